// Texts, numbers, paths and files as the whole system handles them.
//
// Texts are std::string of single bytes in Windows-1252, the code page of the
// Brain Database; they may hold any byte, NUL included. Positions in texts
// count from 1 wherever a routine takes or returns one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// ---- Fixed lengths --------------------------------------------------------
inline constexpr size_t kCellTextMax = 254;   // a text field of a cell
inline constexpr size_t kTextMax = 255;       // an ordinary text variable
inline constexpr size_t kScrollLineMax = 250; // one scroll/log line
inline constexpr size_t kInputMax = 200;      // one input line

// Cuts a text to at most `max` bytes.
std::string Cut(std::string_view text, size_t max);

// ---- Numbers to text and back ---------------------------------------------
// " 7", " -3"; a number that is not whole gets two decimals: " 1.50".
std::string NumText(long long value);
inline std::string NumText(int value) { return NumText(static_cast<long long>(value)); }
inline std::string NumText(long value) { return NumText(static_cast<long long>(value)); }
std::string NumText(double value);
// The same with the given number of decimals (" 0.333" for 3).
std::string NumText(double value, int decimals);
// The digits without the leading blank ("7", "-3").
std::string BareNum(long long value);
inline std::string BareNum(int value) { return BareNum(static_cast<long long>(value)); }
inline std::string BareNum(long value) { return BareNum(static_cast<long long>(value)); }

// Reads the leading number of a text: blanks and tabs skipped, an optional
// sign, digits, optionally "." and more digits; anything else ends it; a text
// without digits reads as 0.
double TextToNumber(std::string_view text);
// The same, rounded half to even into a whole number.
long long TextToInt(std::string_view text);
// Rounds half to even ("banker's rounding").
long long RoundHalfEven(double value);
// The same, held to the 32-bit range.
std::int32_t RoundToInt32(double value);

// A code of "0" and "1": each weight from `weight` down to 1 is taken off
// the rest when it can ("1") or not ("0"). A value above the largest code
// gives all "1", a negative one all "0". The 9-bit code of cells is
// BinaryDigits(v, 256): 100 gives "001100100".
std::string BinaryDigits(std::int64_t rest, std::int64_t weight);

// ---- Texts ------------------------------------------------------------------
// Case folding for Windows-1252 (the accented letters fold too).
char LowerChar(char c);
char UpperChar(char c);
std::string Lower(std::string_view text);
std::string Upper(std::string_view text);

// Trimming removes blanks and tabs.
std::string Trim(std::string_view text);
// Every control character of Windows-1252 (below 32, 127, and the five bytes
// from 128 to 159 that stand for C1 controls) becomes a blank: outside input
// is one line of plain text. `keepTabs` keeps tabs (the log's own lines use
// them).
std::string BlankControls(std::string_view text, bool keepTabs = false);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
// True for an input that is a word ending or restarting the Ai ("exitai",
// "coalhole", "rerelaunch"), blanks and tabs around it or not.
bool IsStopWord(std::string_view text);

// 1-based position of `what` in `text` from position `start`, 0 when absent.
// The empty text is found nowhere.
size_t InStr(std::string_view text, std::string_view what, size_t start = 1);
// 1-based position of the last `what`, 0 when absent.
size_t InStrRev(std::string_view text, std::string_view what);
// True when `what` is a non-empty, case-sensitive part of `text`.
bool Contains(std::string_view text, std::string_view what);
// Substring from 1-based `start`, `length` bytes (npos: to the end).
std::string Mid(std::string_view text, size_t start, size_t length = std::string_view::npos);
std::string Left(std::string_view text, size_t length);
std::string Right(std::string_view text, size_t length);
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
// Outside text shown on an HTML page: "&", "<", ">" and '"' become their
// entities, so the text brings no markup of its own.
std::string HtmlEscaped(std::string_view text);
// Splits on one separator byte; "a,,b" gives three parts.
std::vector<std::string> Split(std::string_view text, char separator);
// Outside text going into a web address as data: every byte but the
// unreserved characters (letters, digits, "-", "_", ".", "~") is written as
// "%" and two hex digits, so it can't add parameters, paths or fragments.
std::string PercentEncode(std::string_view text);
// The parts of the text between separators, each percent-encoded, joined by
// "+" (the words of a web search query).
std::string PercentEncodeWords(std::string_view text, char separator);
// The bytes a query value stands for: "%" and two hex digits give that byte
// (NUL too), "+" a blank; a "%" without two hex digits stays as it is.
std::string PercentDecode(std::string_view text);

// ---- Code pages -------------------------------------------------------------
std::string Cp1252ToUtf8(std::string_view text);
// Characters with no Windows-1252 byte become "?".
std::string Utf8ToCp1252(std::string_view text);

// ---- Paths --------------------------------------------------------------
// Turns every backslash into "/", collapses doubled separators and joins the
// name to the start folder unless it is absolute (starts with "/" or holds
// ":"). The start folder ends with "/".
std::string StartPath(std::string_view startFolder, std::string_view name);
// The folder of the running program file, with a trailing "/".
std::string ProgramFolder();
bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);
bool MakeFolder(const std::string& path);

// ---- Text files -------------------------------------------------------------
// Reads every line; CR, LF or CR LF end a line. False when the file can't be
// opened.
bool ReadLines(const std::string& path, std::vector<std::string>& lines);
// Writes every line, each ending in CR LF ("w": anew, "a": at the end).
bool WriteLines(const std::string& path, const std::vector<std::string>& lines,
                std::string_view mode = "w");
// Reads the lines of the first `cap` bytes of a regular file; a line cut by
// the cap is left out. False for a device, a FIFO, a folder or a file that
// can't be opened; it never waits for a writer.
bool ReadRegularFileLines(const std::string& path, std::vector<std::string>& lines, size_t cap);
// Reads or writes a whole file as bytes. Only a regular file of at most
// kNamedFileCap bytes (regular_file.h) is read.
bool ReadFileBytes(const std::string& path, std::string& bytes);
bool WriteFileBytes(const std::string& path, std::string_view bytes);

// A file opened with a mode text: "r" reads, "w" creates anew, "a" opens or
// creates for reading and writing and writes at its end, "R+" opens an
// existing file for reading and writing; case does not matter. "rewrite"
// ends as "w" does, for a work file written anew again and again: the file
// is not emptied at the open but written over from its start and cut at the
// close, so that it keeps its place on the disk (emptying a file gives its
// blocks back, which may cost a wait on the disk each time). A text not
// written whole leaves the file empty.
class TextFile {
 public:
  static constexpr std::uint64_t kReadCap = 1ull << 30;
  static constexpr size_t kLineCap = 1 << 20;

  TextFile() = default;
  TextFile(const std::string& path, std::string_view mode) { Open(path, mode); }
  // A file not closed by the caller is closed here, its failure unseen.
  ~TextFile() { Close(); }
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Only a regular file opens, and never waits (see regular_file.h); a file
  // opened to be read ("r") larger than kReadCap is refused. "a owner"
  // appends as "a" does, and the file, made now or before, is for its owner
  // alone (0600); one that can't be made so is not opened.
  bool Open(const std::string& path, std::string_view mode);
  bool IsOpen() const { return file_ != nullptr; }
  // Closes the file; false when it was not open, or when a write or the
  // close itself failed: what was written may not be in the file.
  bool Close();
  // Reads the next line without its end; false at the end of the file. A
  // line longer than kLineCap is cut there (the rest is skipped). The end is
  // where the file ended at the open, moved on by what was written since: a
  // file that another program keeps appending to is not followed.
  bool ReadLine(std::string& line);
  bool AtEnd();
  // Writes the text followed by CR LF.
  bool WriteLine(std::string_view line);
  // Writes the text as it stands.
  bool Write(std::string_view text);

 private:
  void Turn(bool write);
  // fgetc and ungetc within the bytes left to read.
  int Get();
  void Unget(int c);

  std::FILE* file_ = nullptr;
  std::uint64_t readLeft_ = 0;
  bool writing_ = false;
  bool failed_ = false;
  bool cutAtClose_ = false;
};

}  // namespace common
