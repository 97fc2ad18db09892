// The library as its callers see it: the shared object, its dynamic symbols,
// and the exports called through it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "toolbelt/library.h"
#include "toolbelt/toolbelt.h"
#include "testing/temp_folder.h"

namespace {

// Compared with the symbol table as a whole set, so adding, renaming or dropping an export means
// changing this list too.
const std::set<std::string> kExports = {
    "AddCellToCell",     "BDVariableSwop", "Convert9bitBase2ToB10", "ConvertBase2ToB10", "ConvertToBinary",
    "ConvertToBinary09", "ConvertToBinary24", "FileCopyAdd",       "FileShuffler",      "HexToDec",
    "HtmlExtractor",     "ICSFunction",    "InputFiltreNew",        "MiDiInStopInput",   "MiDiInVars",
    "MidiInStartUp",     "MidiOpen",       "MinAddToTime",          "NewNote",           "RC4",
    "RC4MixUp",          "Reverse",
};

// The file of the loaded library.
std::string LibraryFile() {
  // Starting from the address of an export finds the file this process really loaded, with no path
  // to configure. The result is empty when the lookup fails.
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&::ConvertToBinary09), &info) || !info.dli_fname) return {};
  return info.dli_fname;
}

TEST(Exports, TheLibraryIsASharedObjectOfItsOwn) {
  std::string file = LibraryFile();
  // If the exports were linked straight into the test program, the lookup would name the program's
  // own file and fail here.
  ASSERT_NE(file.find("libTOOLBELT.so"), std::string::npos) << file;
}

TEST(Exports, DynamicSymbolsAreExactlyTheTwentyTwoNames) {
  std::string file = LibraryFile();
  ASSERT_FALSE(file.empty());
  // The option -D reads the dynamic symbols, and --defined-only leaves out those the library
  // merely imports.
  FILE* nm = popen(("nm -D --defined-only '" + file + "'").c_str(), "r");
  ASSERT_NE(nm, nullptr);
  std::set<std::string> names;
  char line[512];
  while (std::fgets(line, sizeof line, nm)) {
    char address[64], kind[8], name[400];
    // A defined symbol prints as address, kind and name. Each width is one less than its buffer,
    // leaving room for the closing NUL.
    if (std::sscanf(line, "%63s %7s %399s", address, kind, name) == 3) names.insert(name);
  }
  // A failed nm is reported here, before its incomplete output could be mistaken for a wrong set
  // of exports.
  ASSERT_EQ(pclose(nm), 0);
  EXPECT_EQ(names, kExports);
}

TEST(Exports, EveryNameResolvesInTheLoadedLibrary) {
  // RTLD_NOLOAD gives a handle only if the library is already loaded, so no second copy comes in.
  // The handle still counts as a reference, which dlclose gives back.
  void* handle = dlopen(LibraryFile().c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(handle, nullptr);
  for (const auto& name : kExports) EXPECT_NE(dlsym(handle, name.c_str()), nullptr) << name;
  EXPECT_EQ(dlsym(handle, "SendTextToWindow"), nullptr);
  EXPECT_EQ(dlsym(handle, "MidiInCallback"), nullptr);
  dlclose(handle);
}

TEST(Exports, EachResultStaysUntilTheNextCallOfItsExport) {
  // The three pointers are kept across later calls on purpose: every export has its own result
  // block, so ConvertToBinary must not disturb what ConvertToBinary09 returned.
  const char* nine = ConvertToBinary09(300);
  const char* eight = ConvertToBinary(300);
  const char* reversed = Reverse("abc", 0);
  EXPECT_STREQ(nine, "100101100");
  EXPECT_STREQ(eight, "00101100");
  EXPECT_STREQ(reversed, "cba");
  EXPECT_EQ(Convert9bitBase2ToB10(nine), 300);
  EXPECT_EQ(ConvertBase2ToB10("101"), 320);
  EXPECT_STREQ(MinAddToTime(5, "09:05:00"), "09 10");
  EXPECT_STREQ(InputFiltreNew("Hi, there!"), "Hi  there ");
  EXPECT_STREQ(HtmlExtractor("<b>Hello</b>", "<b>"), "Hello");
  EXPECT_EQ(ICSFunction(16777215, 249), 255);
  EXPECT_EQ(HexToDec("5"), 25);
  EXPECT_STREQ(ConvertToBinary24(5), "000000000000000000000101");
}

TEST(Exports, TextArgumentsAreReadUpTo255Characters) {
  std::string longText(300, 'x');
  EXPECT_EQ(std::strlen(Reverse(longText.c_str(), 0)), 255u);
  // A null text is taken as an empty one, and with flag 1 the result is a single blank.
  EXPECT_STREQ(Reverse(nullptr, 1), " ");
  // The same key applied twice restores the text. The std::string keeps the first result, whose
  // block the second call writes over.
  std::string once = RC4("Attack at dawn", "Secret");
  EXPECT_STREQ(RC4(once.c_str(), "Secret"), "Attack at dawn");
  std::string mixed = RC4MixUp("The reply of the Ai, scrambled.", "k3y");
  EXPECT_STREQ(RC4MixUp(mixed.c_str(), "k3y"), "The reply of the Ai, scrambled.");
}

TEST(Exports, RecordsAreEditedInPlaceAndCopied) {
  toolbelt::Record record{};
  // With link 2 taken, the new cell must go to link 1, the first free one.
  toolbelt::SetRecordInt(record.data(), toolbelt::NodeToCellOffset(2), 55);
  const unsigned char* copy = AddCellToCell(record.data(), 1234, ">");
  EXPECT_EQ(toolbelt::RecordInt(record.data(), toolbelt::NodeToCellOffset(1)), 1234);
  EXPECT_EQ(std::memcmp(copy, record.data(), toolbelt::kRecordSize), 0);
  // The returned block belongs to the library, so later edits of the caller's record do not show
  // in it.
  EXPECT_NE(copy, record.data());
}

TEST(Exports, FileToolsWorkOnFilesGivenByFullPath) {
  TempFolder made{"toolbelt_exports"};
  ASSERT_FALSE(made.path.empty());
  const std::string folder = made.Dir();
  std::string source = std::string(folder) + "/in.txt", target = std::string(folder) + "/out.txt";
  FILE* f = std::fopen(source.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("a\r\nb\r\n", f);
  std::fclose(f);
  EXPECT_EQ(FileCopyAdd(source.c_str(), target.c_str(), "<", ">", 0), 0);
  // Only the start of the status is compared, since the random and insertion counts after it
  // depend on the draws.
  EXPECT_EQ(std::string(FileShuffler(source.c_str(), "", "")).rfind("FileShuffle number of lines: 2", 0), 0u);
  // The source is opened before the target, so a missing source gives -1 and leaves the earlier
  // copy as it was.
  EXPECT_EQ(FileCopyAdd((std::string(folder) + "/none").c_str(), target.c_str(), "", "", 0), -1);
  // FileShuffler puts its two results beside the list, under the list's name with "x" and "z"
  // added.
  for (const char* name : {"/in.txt", "/out.txt", "/in.txtx", "/in.txtz"}) {
    std::remove((std::string(folder) + name).c_str());
  }
}

// Without a sequencer on the machine the MIDI exports report "no device"
// and keep going; with one they play.
TEST(Exports, MidiWithoutDeviceDoesNotBreak) {
  // These calls share one library instance, so what MidiOpen reports decides what NewNote can be
  // held to: its result is checked only when no device was opened.
  std::int32_t opened = MidiOpen();
  EXPECT_TRUE(opened == 0 || opened == 1);
  if (opened == 0) {
    EXPECT_STREQ(NewNote(10, 60, 0, 0), "");
  }
  EXPECT_EQ(MiDiInVars("Nobody", 1630), 0);
  std::string started = MidiInStartUp();
  EXPECT_EQ(started.rfind(" 0 ", 0), 0u) << started;
  std::string stopped = MiDiInStopInput();
  EXPECT_FALSE(stopped.empty());
}

}  // namespace
