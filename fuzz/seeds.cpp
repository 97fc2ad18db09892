// Writes the seed corpus of every fuzz target: small valid inputs, made by the
// program's own writers where it has one (the Brain Database, the settings
// file, the CSV export, the tagged text, the UDP sender), and otherwise taken
// from the texts the program's own tests and tables use (tag programs,
// keywords, channel texts).
//
//   fuzz_seeds OUT_FOLDER SOURCE_FOLDER
//
// Each target gets OUT_FOLDER/<target>/seed-N files.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "braindb/settings_format.h"
#include "common/common.h"
#include "engine/test_engine.h"
#include "fuzz/fuzz_kit.h"
#include "messaging/internal.h"
#include "messaging/messaging.h"
#include "platform/memory/recording_midi.h"
#include "platform/posix/channel_socket.h"
#include "senses/senses.h"
#include "testing/udp_test_kit.h"
#include "tools/midibridge/midibridge.h"

namespace fs = std::filesystem;

namespace {

class Seeds {
 public:
  Seeds(std::string out, std::string target) : folder_(fs::path(out) / target) { fs::create_directories(folder_); }
  void Add(const std::string& bytes) {
    std::ofstream(folder_ / ("seed-" + std::to_string(++count_)), std::ios::binary) << bytes;
  }
  int count() const { return count_; }

 private:
  fs::path folder_;
  int count_ = 0;
};

std::string FileText(const std::string& path) {
  std::string bytes;
  common::ReadFileBytes(path, bytes);
  return bytes;
}

// The string literals that follow `call` in the sources of a folder's tests.
std::vector<std::string> Literals(const fs::path& folder, const std::string& call) {
  std::vector<std::string> found;
  const std::regex literal(call + "\\(\"((?:[^\"\\\\]|\\\\.)*)\"");
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.size() < 9 || name.substr(name.size() - 9) != "_test.cpp") continue;
    const std::string text = FileText(entry.path().string());
    for (std::sregex_iterator m(text.begin(), text.end(), literal), end; m != end; ++m) {
      std::string s = (*m)[1].str();
      // The escapes the tests use.
      for (const auto& [from, to] : {std::pair<std::string, std::string>{"\\\"", "\""}, {"\\\\", "\\"},
                                     {"\\r", "\r"}, {"\\n", "\n"}}) {
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
          s.replace(at, from.size(), to);
      }
      found.push_back(s);
    }
  }
  return found;
}

void BrainDatabase(const std::string& out) {
  Seeds seeds(out, "brain_database");
  fuzzkit::Fixed<TestBrain> brain;
  brain.SetLastCell(7);
  brain.PutWord(2, "cat", 40, "n");
  brain.PutWord(3, "dog", 40, "n");
  brain.EditCell(4, [](CellRecord& c) {
    c.Translation5 = "time";
    c.Node01ToCell = 2;
    c.Node01ToNode = 1;
    c.WeightsMiscVar04 = "<f7-ifa>";
  });
  CloseBrainDatabase(brain.mind());
  seeds.Add(FileText(brain.test().Path("data/BrainDatabase.dat")));
  seeds.Add(FileText(brain.test().Path("data/BrainDatabase.dat")).substr(0, 3 * 5108 + 17));
}

void SettingsFile(const std::string& out, const std::string& source) {
  Seeds seeds(out, "settings_file");
  TempFolder folder;
  std::string report;
  if (WriteFirstSettings(source + "/shell/first_settings.txt", folder.Path("settings.dat"), report))
    seeds.Add(FileText(folder.Path("settings.dat")));
  else
    std::cerr << "fuzz_seeds: no settings file: " << report << "\n";
}

void CsvAndTaggedText(const std::string& out) {
  Seeds csv(out, "csv_import");
  Seeds tagged(out, "tagged_text");
  fuzzkit::Fixed<TestBrain> brain;
  Mind& ai = brain.mind();
  brain.SetLastCell(2004);
  brain.FillWords(2000, 2003);
  brain.EditCell(2002, [](CellRecord& c) {
    c.Translation7 = "seven, with a comma";
    c.Node01ToCell = 2001;
    c.Node01ToNode = 1;
    c.InputCode = "110000000";
    c.WeightsFile = "2002.nnt";
    c.WeightsMiscVar04 = "<activate cell:2001>";
  });
  ExportBrainToCSV(ai);
  csv.Add(FileText(brain.test().Path("TFToCSV.csv")));
  for (std::int32_t n : {2000, 2002, 2003}) {
    ReadCell(ai, n);
    ai.bd.BrainEditorCell = n;
    NewTFToText(ai, "text\\cells.txt", "a");
  }
  tagged.Add(FileText(brain.test().Path("text/cells.txt")));
}

void TagsAndKeywords(const std::string& out, const std::string& source) {
  Seeds tags(out, "tag_program");
  for (const std::string& program : Literals(fs::path(source) / "cells", "Walk")) tags.Add(program + "\nfield seven\n");
  Seeds keywords(out, "keyword_cell");
  const std::string chain = FileText(source + "/keywords/interpreter.cpp");
  const std::regex word("\\{\"([a-z0-9 ]+)\", Family::");
  for (std::sregex_iterator m(chain.begin(), chain.end(), word), end; m != end; ++m)
    keywords.Add((*m)[1].str() + "\nsix\nseven\n2001\n");
  for (const std::string& word : Literals(fs::path(source) / "keywords", "Run")) keywords.Add(word + "\nsix\nseven\n");
  // An activated cell: its numbers and links, a training file, its tag
  // program, codes and fields, and a second cell its first node links to.
  Seeds activation(out, "cell_activation");
  for (const std::string& program : Literals(fs::path(source) / "cells", "Walk"))
    activation.Add("1 0 0 0 2006 1\nt.nnt\n\n\n\n" + program + "\n110000000\n001100000\nna\nsix\nseven\n"
                   "--\n2006\n0 0 0 0 2005 1\n\n\n\n\n<uwlist>\n");
  for (std::sregex_iterator m(chain.begin(), chain.end(), word), end; m != end; ++m)
    activation.Add("0\n\n\n\n\n\n\n\n" + (*m)[1].str() + "\nsix\nseven\n2001\n");
}

void TrainingAndMatrix(const std::string& out) {
  Seeds training(out, "training_file");
  training.Add("110000000:001100000\r\n");
  training.Add("110000000:001100000\r\n000000111:111000000\r\n\r\n100000001:010000010\r\n");
  Seeds matrix(out, "matrix_file");
  matrix.Add("2001\r\n2002\r\n");
  matrix.Add("2002\r\n\r\n2001\r\n3999\r\n");
}

// What the UDP sender of a Mind puts on the wire, as its peer receives it.
void UdpPackets(const std::string& out) {
  Seeds packets(out, "udp_packet");
  fuzzkit::Fixed<EngineTest> brain;
  Mind& ai = brain.mind();
  udptest::Configure(ai, "192.168.1.20", "192.168.1.10", 7000, "theirs", "Secret");
  for (int i = 0; i < 5; ++i) DoUDP(ai);
  for (const char* verb : {"i-i", "o-o", "i-o", "o-i", "ret", "qtf"})
    packets.Add(msgkit::UDPPacket(ai, std::string("what is a cat ") + verb, verb));
  for (const char* verb : {"i-i", "o-o", "i-o", "ret", "rxtotx", "qtf"})
    packets.Add(std::string("cat pw:Secretdo:") + verb + "ip:192.168.1.20en:");
  packets.Add("one pw:Secretdo:i-iip:192.168.1.20en:\x1etwo pw:Secretdo:o-oip:192.168.1.20en:");
}

// What the picture sender of a Mind puts on the wire: the changes of a grey
// picture (half packets, and the packets of an overflowing half) and the
// quarters of a whole one.
void ImagePackets(const std::string& out) {
  Seeds packets(out, "image_packet");
  fuzzkit::Fixed<EngineTest> brain;
  Mind& ai = brain.mind();
  udptest::Configure(ai, "192.168.1.20", "192.168.1.10", 7000, "theirs", "Secret");
  for (int i = 0; i < 5; ++i) DoUDP(ai);
  ai.shell.RQSlider[5] = 1;
  ai.senses.DXScreen.Resize(321, 241, 0);
  for (int x = 1; x <= 320; ++x)
    for (int y = 1; y <= 240; ++y) SetBufferPixel(ai, x, y, x < 60 || y < 9 ? 0x808080 : 0);
  ImageChangeSend(ai, 0);
  for (int x = 1; x <= 320; ++x)
    for (int y = 1; y <= 240; ++y) SetBufferPixel(ai, x, y, 0x406080 + x);
  ImageChangeSend(ai, 0);
  ImageChangeSend(ai, 3);
  for (const auto& sent : brain.test().mem.sockets.Sent()) packets.Add(sent.data);
}

void ChannelTexts(const std::string& out, const std::string& source) {
  Seeds texts(out, "window_message");
  for (const std::string& text : Literals(fs::path(source) / "messaging", "Receive")) texts.Add(text);
  texts.Add("one pw: x\x1e" "two pw: x\x1e" "aicell 5 pw");
  // Requests of the channel's own form: whole, for another caption, and cut short.
  const plat::ChannelMessages burst{{1, plat::kBurstStart}, {1, 'h'}, {1, 'i'}};
  const std::string whole = plat::SocketChannel::Request("Ai - ReV021or", plat::kCharMessage, burst);
  texts.Add(whole + "\x1e" + plat::SocketChannel::Request("another", plat::kCharMessage, burst) + "\x1e" +
            whole.substr(0, 12));
}

void Webgate(const std::string& out, const std::string& source) {
  Seeds requests(out, "webgate_request");
  requests.Add("GET /main.html HTTP/1.1\r\nHost: x\r\n\r\n");
  requests.Add("GET /logo.png HTTP/1.1\r\nHost: x\r\nCookie: aicook=sid=42\r\n\r\n");
  requests.Add("POST /chat.html HTTP/1.1\r\nHost: x\r\n\r\npostvar=hello+there&\x1ethe answer -o");
  requests.Add("GET /x1aicell2pw HTTP/1.1\r\n\r\n\x1e<p>done</p> -o");
  Seeds settings(out, "webgate_settings");
  settings.Add("port: 8080\r\nwindow: Ai\r\ndefaultpage: main.html\r\nfile: main.html\r\nflai: chat.html\r\n"
               "timeout: 2500\r\naimode: 1\r\nservername: gate\r\ncookieage: 9\r\n");
  for (const std::string& line : Literals(fs::path(source) / "webgate", "ReadSettingsLine")) settings.Add(line);
}

// The companion programs' files, behind the byte that chooses the program.
void CompanionFiles(const std::string& out) {
  Seeds files(out, "companion_files");
  files.Add(std::string(1, '\0') + "page.html\r\nhttp://example.invalid/page.html\r\n");
  files.Add(std::string(1, '\1') + "127.0.0.1\r\ndata\\PingOutput.txt\r\n");
  TempFolder folder;
  plat::MemoryPlatform mem;
  plat::RecordingMidiIn device;
  midibridge::BridgeState bridge;
  midibridge::OpenBridge(bridge, mem.ui, mem.channel, device, folder.path);
  mem.ui.SetText(bridge.Window, midibridge::kTitle, "Kestrin - DoV019a");
  mem.ui.SetText(bridge.Window, midibridge::kOffset, "2000");
  if (midibridge::SaveBridgeSetup(bridge)) files.Add(std::string(1, '\2') + FileText(folder.Path(midibridge::kSetupFile)));
  midibridge::CloseBridge(bridge);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: fuzz_seeds OUT_FOLDER SOURCE_FOLDER\n";
    return 2;
  }
  const std::string out = argv[1];
  const std::string source = argv[2];
  BrainDatabase(out);
  SettingsFile(out, source);
  CsvAndTaggedText(out);
  TagsAndKeywords(out, source);
  TrainingAndMatrix(out);
  UdpPackets(out);
  ImagePackets(out);
  ChannelTexts(out, source);
  Webgate(out, source);
  CompanionFiles(out);
  return 0;
}
