// The sort's plan: every cell's new number, zone by zone, and the
// renumbering of the node links and cell references that follow it.
#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "braindb/braindb.h"
#include "braindb/internal.h"
#include "braindb/sort_internal.h"
#include "common/common.h"

using namespace braindb;

namespace braindb::sorting {

namespace {

// The pass that takes a cell of this type; -1 for a taken cell.
int PassOf(std::int32_t type) {
  if (type == kTakenMark) return -1;
  for (int p = 0; p < kGeneralPass; ++p) {
    if (type >= kZonePasses[p].firstType && type <= kZonePasses[p].lastType) return p;
  }
  return kGeneralPass;
}

// The removal type drops every cell of the zone pass whose types hold it; in
// the general pass only the cells of that very type.
bool Dropped(int pass, std::int32_t type, std::int32_t removal) {
  if (removal <= 0) return false;
  if (pass == kGeneralPass) return type == removal;
  return removal >= kZonePasses[pass].firstType && removal <= kZonePasses[pass].lastType;
}

}  // namespace

int PassProgress(int pass) { return pass == kGeneralPass ? kGeneralProgress : kZonePasses[pass].progress; }

SortPlan MakePlan(const CellStore& store, std::int32_t last, std::int32_t removal) {
  SortPlan plan;
  plan.last = std::max(last, kLastFixedCell);
  plan.newOf.assign(static_cast<size_t>(plan.last) + 1, 0);
  plan.oldOf.reserve(static_cast<size_t>(plan.last) + 1);
  plan.oldOf.push_back(0);
  for (std::int32_t n = 1; n <= kLastFixedCell; ++n) {
    plan.newOf[n] = n;
    plan.oldOf.push_back(n);
  }
  // Each word cell's pass, or -1 when no pass takes it or its pass drops it.
  std::vector<std::int8_t> passOf(plan.newOf.size(), -1);
  const std::int32_t inFile = store.SizeHolds() ? store.RecordCount() : 0;
  for (std::int32_t n = kLastFixedCell + 1; n <= plan.last; ++n) {
    // A cell past the file reads as an empty cell.
    const std::int32_t type = n <= inFile ? store.Facts(n).type : 0;
    const int pass = PassOf(type);
    if (pass >= 0 && !Dropped(pass, type, removal)) passOf[n] = static_cast<std::int8_t>(pass);
  }
  // Within a zone the cells keep the order of their old numbers.
  std::int32_t next = kLastFixedCell + 1;
  for (int pass = 0; pass < kPassCount; ++pass) {
    for (std::int32_t n = kLastFixedCell + 1; n <= plan.last; ++n) {
      if (passOf[n] != pass) continue;
      plan.newOf[n] = next++;
      plan.oldOf.push_back(n);
    }
    plan.zoneEnd[pass] = next - 1;
  }
  plan.newLast = next - 1;
  return plan;
}

namespace {

// The references that the renumbering follows: the tag, the cell number and
// ">". "<activate-cell:" is the editor's spelling of the first.
constexpr std::array<std::string_view, 5> kReferenceTags = {"<activate cell:", "<activate-cell:", "<i=cell:",
                                                            "<ifpi=i-ac:", "<o-udp-cell:"};

size_t TagLengthAt(std::string_view text, size_t at) {
  for (std::string_view tag : kReferenceTags) {
    if (text.compare(at, tag.size(), tag) == 0) return tag.size();
  }
  return 0;
}

// Every reference in the text, renumbered: a reference to a dropped cell
// becomes 0; a number that names no cell of the database stays as it is.
std::string RenumberReferences(std::string_view text, const SortPlan& plan) {
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    const size_t tag = text[at] == '<' ? TagLengthAt(text, at) : 0;
    if (tag == 0) {
      out += text[at++];
      continue;
    }
    out += text.substr(at, tag);
    const size_t begin = at + tag;
    const size_t end = std::min(text.find('>', begin), text.size());
    const std::string_view number = text.substr(begin, end - begin);
    const long long old = common::TextToInt(number);
    if (old >= 1 && old <= plan.last && plan.newOf[old] != old) {
      out += common::BareNum(plan.newOf[old]);
    } else {
      out += number;
    }
    at = end;
  }
  return out;
}

// The texts whose references are renumbered: the tag program, fields 7, 8,
// 10 and 11.
constexpr std::array<int, 5> kRenumberedTexts = {
    cellfmt::kWeightsMiscVar01Offset + 3 * cellfmt::kTextSize, cellfmt::kTranslation5Offset + 2 * cellfmt::kTextSize,
    cellfmt::kTranslation5Offset + 3 * cellfmt::kTextSize, cellfmt::kTranslation5Offset + 5 * cellfmt::kTextSize,
    cellfmt::kTranslation5Offset + 6 * cellfmt::kTextSize};

}  // namespace

CellRecord SortedHeader(const CellRecord& header, const SortPlan& plan) {
  CellRecord head = header;
  head.OldCellNumber = 1;
  head.Node01ToCell = plan.newLast;
  head.Node01ToNode = plan.newLast;
  for (int pass = 0; pass < kGeneralPass; ++pass) head.NodeToCell(kZonePasses[pass].endNode) = plan.zoneEnd[pass];
  return head;
}

void Renumber(unsigned char* record, const SortPlan& plan) {
  for (int k = 1; k <= 9; ++k) {
    const int at = cellfmt::kNodesOffset + 8 * (k - 1);
    const std::int32_t link = CellIntAt(record, at);
    if (link != 0) PutCellInt(record, at, plan.NewNumber(link));
  }
  for (const int at : kRenumberedTexts) {
    const std::string_view text = CellTextOf(record, at);
    if (text.find('<') != std::string_view::npos) PutCellText(record, at, RenumberReferences(text, plan));
  }
}

}  // namespace braindb::sorting

std::string FindReferenceTag(const std::string& text) {
  std::string found;
  for (const char* tag : {"<activate cell:", "<i=cell:", "<ifpi=i-ac:", "<o-udp-cell:"}) {
    if (common::Contains(text, tag)) found = tag;
  }
  return found;
}
