// Two small keyword tools: the input words picked by position, and the
// numbered copy of a file.
#include <string>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "common/common.h"
#include "keywords/internal.h"
#include "keywords/keywords.h"
#include "log/log.h"
#include "mind/mind.h"
#include "platform/whole_file.h"

// Both functions work on arguments put in place before the call. InputFilter takes its numbers and
// separator from the cell already in the shared buffer ai.bd.NNExpandedFields, and leaves its
// words in ToPrint or SwopVar. FileCopyNewName uses the strings in ai.kw and raises the counter
// kept in field 7 of the keyword cell with each copy.
void InputFilter(Mind& ai) {
  Engine& en = ai.engine;
  const CellRecord& cell = ai.bd.NNExpandedFields;
  const std::string separator = cell.Translation11.View().empty() ? " " : cell.Translation11.Str();
  const std::int32_t mode = cell.Translation1;
  const std::int32_t from = cell.Translation2;
  const std::int32_t more = cell.Translation3;
  // Words count from index 1, so the last usable index is size - 1, whatever InputWordCount says.
  const std::int32_t words = std::min<std::int32_t>(en.InputWordCount, static_cast<std::int32_t>(en.InputWords.size()) - 1);
  std::string result;
  if (more == 0) {
    if (from >= 1 && from <= words) result = en.InputWords[from];
  } else {
    // The range includes both ends: from 2 with 2 more gives words 2, 3 and 4. The sum is made in
    // 64 bits so that it can't overflow.
    const std::int64_t last = std::min<std::int64_t>(std::int64_t{from} + more, words);
    for (std::int64_t i = std::max(from, 1); i <= last; ++i)
      if (!en.InputWords[i].empty()) result += en.InputWords[i] + separator;
  }
  if (!result.empty()) {
    if (mode == 0 || mode == 2) {
      en.ToPrint = common::Cut(result, common::kTextMax);
    } else {
      ai.cells.SwopVar = common::Cut(result, common::kTextMax);
    }
  }
  // Runs even when no word was picked.
  if (mode > 1) NNActivateCell(ai, ai.kw.KeywordCell, "InputFilter");
}

void FileCopyNewName(Mind& ai) {
  Keywords& kw = ai.kw;
  if (kw.SendToCreateAReply02.empty()) return;
  const std::string source = keywords::CompletePath(ai, kw.SendToCreateAReply02);
  // The extension is what follows the last full stop of the file's own name.
  const std::string name = source.substr(source.find_last_of('/') + 1);
  const size_t stop = name.rfind('.');
  const std::string extension = stop == std::string::npos ? "" : "." + name.substr(stop + 1);

  // With field 7 "4", field 11 "bak" and the source "a.tar.gz" the target is "bak5.gz". The number
  // is stored before the copy, so a failed copy uses it up too.
  const std::string number = common::BareNum(common::TextToInt(kw.KeywordF7) + 1);
  {
    plat::Hold hold(ai.BDHold);
    ReadCell(ai, kw.KeywordCell);
    ai.bd.NNExpandedFields.Translation7 = number;
    WriteCell(ai, kw.KeywordCell);
  }
  kw.KeywordF7 = number;
  const std::string target = kw.KeywordF11.empty() ? common::StartPath(ai.StartFolder, number + extension)
                                                   : keywords::CompletePath(ai, kw.KeywordF11 + number + extension);
  if (target == source) return;
  std::string bytes;
  if (common::ReadFileBytes(source, bytes)) plat::ReplaceFile(target, bytes);
}
