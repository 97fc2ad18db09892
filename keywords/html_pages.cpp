// Answer pages built from template cells. CreateHtmlNew reads the template
// that field 9 of a cell names line by line and writes the page that field 10
// names, with the reply text in place of "<aioutput>", the reply of cell N in
// place of "<cell=N>" and the lines of a file in place of a line holding
// "<file=path>".
//
// The page is served to web visitors, and the replies put into it often echo
// what a visitor or a peer typed. So the tags are found only in the template
// line as read; the replies go in afterwards, HTML-escaped, and are never
// searched for tags: a reply can neither read a local file into the page nor
// activate a cell.
//
// The page is made whole in memory and put in place of the old one at once
// (platform/whole_file.h): webgate may be sending the old page to a visitor
// just then, and a page truncated and rewritten under it would reach the
// visitor cut short.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "common/common.h"
#include "engine/engine.h"
#include "keywords/keywords.h"
#include "keywords/line_reader.h"
#include "log/log.h"
#include "mind/mind.h"
#include "platform/whole_file.h"

namespace {

constexpr std::int32_t kDefaultTemplateCell = 831;
constexpr std::string_view kReplyTag = "<aioutput>";
constexpr std::string_view kCellTag = "<cell=";
constexpr std::string_view kFileTag = "<file=";
// A tag's argument is read up to this index of the line (counted from 0).
constexpr size_t kLastArgumentIndex = 250;

// A page line in pieces: template text as written, and replies that go in
// escaped and are never searched for tags.
struct Piece {
  std::string text;
  bool reply = false;
};
using PageLine = std::vector<Piece>;

// Where a tag stands in a template piece: the piece, the tag's start, the
// argument and the end of the tag (after its ">", or the end of the piece).
struct TagAt {
  size_t piece = 0;
  size_t start = 0;
  std::string argument;
  size_t end = 0;
};

std::optional<TagAt> FindTag(const PageLine& line, std::string_view tag) {
  size_t offset = 0;  // index of the piece's first character in the line
  for (size_t i = 0; i < line.size(); offset += line[i].text.size(), ++i) {
    if (line[i].reply) continue;
    const std::string& text = line[i].text;
    const size_t at = text.find(tag);
    if (at == std::string::npos) continue;
    const size_t from = at + tag.size();
    // A tag without an argument ends in its own ">".
    if (tag.back() == '>') return TagAt{i, at, "", from};
    const size_t close = text.find('>', from);
    const size_t stop = close == std::string::npos ? text.size() : close;
    const size_t readable = offset <= kLastArgumentIndex + 1 ? kLastArgumentIndex + 1 - offset : 0;
    const size_t argumentEnd = std::max(from, std::min(stop, readable));
    return TagAt{i, at, text.substr(from, argumentEnd - from), close == std::string::npos ? text.size() : close + 1};
  }
  return std::nullopt;
}

// Puts `reply` in place of the tag.
void PutReply(PageLine& line, const TagAt& tag, std::string_view reply) {
  const std::string text = line[tag.piece].text;
  PageLine pieces{{text.substr(0, tag.start)}, {std::string(reply), true}, {text.substr(tag.end)}};
  line.erase(line.begin() + static_cast<std::ptrdiff_t>(tag.piece));
  line.insert(line.begin() + static_cast<std::ptrdiff_t>(tag.piece), pieces.begin(), pieces.end());
}

// The line as written to the page: replies escaped, cut at 255 characters
// without splitting an entity.
std::string Assembled(const PageLine& line) {
  std::string out;
  for (const Piece& p : line) {
    for (char c : p.text) {
      const std::string add = p.reply ? common::HtmlEscaped(std::string_view(&c, 1)) : std::string(1, c);
      if (out.size() + add.size() > common::kTextMax) return out;
      out += add;
    }
  }
  return out;
}

// The page as it is made: each line ends CR LF.
struct PageText {
  std::string bytes;
  void WriteLine(std::string_view line) {
    bytes += line;
    bytes += "\r\n";
  }
};

// Copies the lines of the file (one empty line for an empty file). False
// when it does not open.
bool CopyFileLines(Mind& ai, const std::string& name, PageText& page, common::ReadBudget& budget) {
  keywords::LineReader file(common::kTextMax, budget);
  if (!file.Open(common::StartPath(ai.StartFolder, name))) return false;
  std::string text;
  bool any = false;
  while (file.ReadLine(text)) {
    page.WriteLine(text);
    any = true;
  }
  if (!any) page.WriteLine("");
  return true;
}

// The reply of the cell that a cell tag names, when it has one.
std::optional<std::string> CellReply(Mind& ai, const std::string& cellText) {
  Trace(ai, "CreateHtmlNew...CellTag cell=" + cellText);
  const std::int32_t n = common::RoundToInt32(common::TextToNumber(cellText));
  if (n <= 2 || n + 1 >= ai.bd.ScanLastCell) return std::nullopt;
  NNActivateCell(ai, n, "CreateHtmlNew");
  if (ai.engine.ToPrint.empty()) return std::nullopt;
  return ai.engine.ToPrint;
}

void WriteTemplateLine(Mind& ai, const std::string& read, PageText& page, common::ReadBudget& budget) {
  PageLine line{{read}};
  if (const auto reply = FindTag(line, kReplyTag)) {
    PutReply(line, *reply, ai.engine.ToPrint);
    Trace(ai, "CreateHtmlNew...AiReply changed to:" + Assembled(line));
  }
  if (const auto cell = FindTag(line, kCellTag)) {
    if (const auto reply = CellReply(ai, cell->argument)) PutReply(line, *cell, *reply);
  }
  if (const auto file = FindTag(line, kFileTag)) {
    if (!file->argument.empty()) CopyFileLines(ai, file->argument, page, budget);
    return;
  }
  page.WriteLine(Assembled(line));
}

}  // namespace

void CreateHtmlNew(Mind& ai, std::int32_t cell) {
  if (cell < 2 || cell > ai.bd.ScanLastCell) cell = kDefaultTemplateCell;
  if (!ReadCell(ai, cell)) return;
  const std::string templateName = ai.bd.NNExpandedFields.Translation9.Str();
  const std::string pageName = ai.bd.NNExpandedFields.Translation10.Str();
  if (templateName.empty() || pageName.empty()) return;

  keywords::NamedReads reads(ai, "CreateHtmlNew");
  keywords::LineReader source(common::kTextMax, reads.Budget());
  if (!source.Open(common::StartPath(ai.StartFolder, templateName))) {
    ShowMessage(ai, "Bad read", "CHFile");
    return;
  }
  // Only a place where a page can be made is written: the cell tags of the
  // template are not run for a page that can't be.
  plat::FileReplacer out;
  if (!out.Begin(common::StartPath(ai.StartFolder, pageName))) {
    ShowMessage(ai, "Bad write", "CHFile");
    return;
  }
  PageText page;
  std::string read;
  bool any = false;
  while (source.ReadLine(read)) {
    WriteTemplateLine(ai, read, page, reads.Budget());
    any = true;
  }
  if (!any) page.WriteLine("");
  // A page that a full disk would cut short is said, and the old one stays;
  // it is remade with every reply, so nothing waits for the disk.
  if (!out.Write(page.bytes) || !out.Commit(false)) ShowMessage(ai, "Bad write", "CHFile");
}
