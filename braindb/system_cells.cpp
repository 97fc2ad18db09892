// The system cells: the cells rewritten at every start, the defaults filled
// into empty fields, the fixed word cells 2001 to 2007, and the start-path
// marker.
#include <vector>

#include "braindb/braindb.h"
#include "braindb/internal.h"
#include "common/common.h"
#include "keywords/keywords.h"
#include "log/log.h"
#include "mind/mind.h"

using namespace braindb;

namespace {

constexpr const char* kStartPathMarker = "<getstartpath>";

// The home page the defaults point at.
constexpr const char* kHomePage = "https://www.example.org/";

// One value of a default: a number for fields 1 to 4, a text for 5 to 12.
struct Fill {
  int field;
  std::string text;
  std::int32_t number = 0;
};

// Fills are made, as a group, when the test field is empty.
struct DefaultGroup {
  int testField;
  std::vector<Fill> fills;
};

struct CellDefaults {
  std::int32_t cell;
  std::vector<DefaultGroup> groups;
};

DefaultGroup Text(int field, const char* text) { return {field, {{field, text}}}; }
Fill Num(int field, std::int32_t value) { return {field, "", value}; }

std::vector<CellDefaults> DefaultsTable() {
  return {
      {809, {Text(9, "o-o")}},
      {810, {Text(10, kHomePage)}},
      {815,
       {Text(7, "I'm confused by "), Text(8, "I dont understand "), Text(10, "I have no comment on that"),
        Text(11, "Timer !")}},
      {818, {Text(8, "the answer is "), Text(10, "only the fist two numbers were used ")}},
      // One digit per RQ slider, 28 in all.
      {822, {Text(11, "rq:4321423241000322420003332220")}},
      {841,
       {{11,
         {Num(4, 67), {8, "subject one translates as to do with the sea aquatic"},
          {11, "sea water ocean ship boat fish fishing aqua lobsters hydro "}}}}},
      {860, {{8, {Num(3, 3), {8, "common word in input"}}}}},
      {861, {{8, {Num(3, 3), {8, "am i <noun> me a computer program"}, {11, "you a"}}}}},
      {920,
       {Text(7, "i have no feelings about that"), Text(8, "ok"), Text(9, "how else would you desctribe that"),
        Text(10, "please teach me more"), Text(11, "i have nothing funny to say about that")}},
      {922,
       {Text(8,
             "has no word type TF entry field 4 = 0 please enter the word type number e.g 2=noun  3=adjec  "
             "4=verb  5=adverb")}},
      {923,
       {Text(8, "give me another word to associate with"), Text(9, "how do you feel about"),
        Text(10, "what more can you tell me about the words")}},
      {924, {Text(11, " 32 60 72 96 118 131 132 120 40 102 103 450 ")}},
      {931, {{8, {{8, kDictionaryQuery}, {7, "1."}, Num(2, 1)}}}},
      {932, {{8, {{8, kWebSearchQuery}, {7, "answers about"}, Num(1, 7), Num(2, 1)}}}},
  };
}

// The cells that a reset empties.
constexpr std::int32_t kDefaultBearing[] = {809, 810, 815, 818, 819, 822, 841, 860, 861, 910, 920,
                                            922, 923, 924, 931, 932, 2000, 2001, 2002, 2003, 2004};

void FillDefaults(Mind& ai) {
  for (const CellDefaults& entry : DefaultsTable()) {
    ReadCellOrEmpty(ai, entry.cell);
    CellRecord& cell = ai.bd.NNExpandedFields;
    for (const DefaultGroup& group : entry.groups) {
      if (!cell.TextField(group.testField).Empty()) continue;
      for (const Fill& fill : group.fills) {
        if (fill.field <= 4)
          cell.NumberField(fill.field) = fill.number;
        else
          cell.TextField(fill.field) = fill.text;
      }
    }
    WriteCell(ai, entry.cell);
  }
}

// Empties the text fields given, in the buffer.
void Empty(CellRecord& cell, std::initializer_list<int> fields) {
  for (int k : fields) cell.TextField(k) = "";
}

void SetLogCell(Mind& ai) {
  ReadCellOrEmpty(ai, 802);
  CellRecord& c = ai.bd.NNExpandedFields;
  c.Translation1 = 2000;
  c.Translation2 = 1;
  c.Translation4 = 40;
  Empty(c, {5, 7, 8, 10, 11});
  c.Translation6 = "log";
  c.Translation9 = DailyLogPath(ai);
  c.Translation12 = "Events are recorded in the log if ticked in settings";
  WriteCell(ai, 802);
}

void SetNameCell(Mind& ai) {
  ReadCellOrEmpty(ai, 803);
  CellRecord& c = ai.bd.NNExpandedFields;
  const Shell& sh = ai.shell;
  c.Translation4 = 2;
  c.Translation5 = "";
  c.Translation6 = "name";
  c.Translation7 = sh.AiName + " " + sh.ComputerName;
  c.Translation12 = "my name is " + sh.AiName + " on computer " + sh.ComputerName;
  WriteCell(ai, 803);
}

void SetPathCells(Mind& ai) {
  ReadCellOrEmpty(ai, 806);
  CellRecord& c = ai.bd.NNExpandedFields;
  c.Translation1 = c.Translation2 = c.Translation3 = 0;
  c.Translation4 = 40;
  Empty(c, {5, 7, 8, 10, 11});
  c.Translation6 = "start_path";
  c.Translation9 = ai.StartFolder;
  c.Translation12 = "start-path is the Ai start path the directory Ai is in";
  WriteCell(ai, 806);

  ReadCellOrEmpty(ai, 807);
  c.Translation1 = 2003;
  c.Translation2 = 1;
  c.Translation4 = 2;
  c.Translation6 = "help";
  c.Translation9 = StartFile(ai, "help\\AiHelp.chm");
  c.Translation12 = "the help file is in the help folder called AiHelp.chm";
  WriteCell(ai, 807);

  ReadCellOrEmpty(ai, 808);
  c.Translation1 = 0;
  c.Translation2 = 1;
  c.Translation3 = 0;
  c.Translation4 = 40;
  Empty(c, {5, 7, 8, 10, 11});
  c.Translation6 = "train_nn";
  c.Translation9 = StartFile(ai, "data\\train.txt");
  c.Translation12 = "train_nn is train Neural Net type open train_nn";
  WriteCell(ai, 808);
}

void SetFontCell(Mind& ai) {
  ReadCellOrEmpty(ai, 816);
  CellRecord& c = ai.bd.NNExpandedFields;
  c.Translation1 = 10;
  c.Translation2 = 300;
  c.Translation3 = 0;
  c.Translation4 = 255;
  Empty(c, {5, 9});
  c.Translation6 = "font";
  if (c.Translation7.Empty()) c.Translation7 = "rgb:0,255,0";
  if (c.Translation8.Empty()) c.Translation8 = "rgb:0,255,0";
  if (c.Translation11.Empty()) c.Translation11 = "Courier New  MS Sans Serif  Palace Script MT";
  if (c.Translation12.Empty()) c.Translation12 = "Courier New";
  WriteCell(ai, 816);
}

void ReadTrayLabels(Mind& ai) {
  ReadCellOrEmpty(ai, 905);
  ai.shell.TrayMenuText1 = ai.bd.NNExpandedFields.Translation7;
  ReadCellOrEmpty(ai, 906);
  ai.shell.TrayMenuText2 = ai.bd.NNExpandedFields.Translation7;
}

void ClearFtpStatusCell(Mind& ai) {
  ReadCellOrEmpty(ai, 1502);
  CellRecord& c = ai.bd.NNExpandedFields;
  for (int k = 1; k <= 4; ++k) c.NumberField(k) = 0;
  for (int k = 5; k <= 12; ++k) c.TextField(k) = "";
  c.Node01ToCell = 0;
  WriteCell(ai, 1502);
}

// The fixed word cells 2001 to 2004 are built only where they would not
// overwrite another word: after a sort those numbers may hold any word cell.
bool FixedWordCellFree(Mind& ai, std::int32_t n, const char* word) {
  const CellRecord staged = ai.bd.NNExpandedFields;
  ReadCellOrEmpty(ai, n);
  const bool free = ai.bd.NNExpandedFields.Translation6.Empty() || ai.bd.NNExpandedFields.Translation6 == word;
  ai.bd.NNExpandedFields = staged;
  if (!free) Scrole(ai, "GO:         cell" + common::NumText(n) + " holds another word, \"" + word + "\" is not built there");
  return free;
}

// Cells 2003 ("fileindex") and 2004 ("updatebrain"), built on an emptied
// cell 2000, and the file index that 2003 names.
void BuildCommandCells(Mind& ai) {
  CellRecord& c = ai.bd.NNExpandedFields;
  ReadCellOrEmpty(ai, 2000);
  ClearCellFields(ai);
  WriteCell(ai, 2000);
  c.Translation4 = 40;
  c.Translation5 = c.Translation6 = "updatebrain";
  c.Translation9 = StartFile(ai, "data\\BrainData.txt");
  c.Translation12 = "updates the Brain Database with new information from the text file BrainData.txt in the data folder";
  if (FixedWordCellFree(ai, 2004, "updatebrain")) WriteCell(ai, 2004);

  ReadCellOrEmpty(ai, 2000);
  c.Translation4 = 40;
  c.Translation5 = c.Translation6 = "fileindex";
  Empty(c, {7, 8});
  c.Translation9 = StartFile(ai, "text\\*.*");
  c.Translation10 = StartFile(ai, "data\\indexfiles.txt");
  c.Translation11 = " TXT txt ";
  c.Translation12 = "builds an index file so various routines have data to work with";
  if (FixedWordCellFree(ai, 2003, "fileindex")) WriteCell(ai, 2003);

  Keywords& kw = ai.kw;
  kw.KeywordCell = 2003;
  kw.SendToCreateAReply02.clear();
  kw.KeywordF10.clear();
  kw.KeywordF11.clear();
  MakeFileIndex(ai);
}

// The articles of a new brain, beside "what" and "is". Without them the
// first word a new brain does not know in "what is a zebra" is "a", which the
// learning would look up instead of "zebra", and the word question of "what
// is an okapi" would ask about "an". Type 21: its sentence-code character "8"
// is the one the word question passes over, as it passes over a word of one
// letter.
struct FixedWord {
  std::int32_t cell;
  const char* word;
};
constexpr FixedWord kArticles[] = {{2005, "a"}, {2006, "an"}, {2007, "the"}};
constexpr std::int32_t kArticleType = 21;
constexpr std::int32_t kLastFixedWordCell = 2007;

void BuildWordCells(Mind& ai) {
  CellRecord& c = ai.bd.NNExpandedFields;
  for (const FixedWord& article : kArticles) {
    ReadCellOrEmpty(ai, 2000);
    c.Translation6 = article.word;
    c.Translation4 = kArticleType;
    c.Translation12 = "";
    c.WeightsFile = common::BareNum(article.cell) + ".nnt";
    if (FixedWordCellFree(ai, article.cell, article.word)) WriteCell(ai, article.cell);
  }
  ReadCellOrEmpty(ai, 2000);
  c.Translation6 = "what";
  c.Translation4 = 34;
  c.Translation12 = "Which thing or concept";
  if (FixedWordCellFree(ai, 2002, "what")) WriteCell(ai, 2002);
  ReadCellOrEmpty(ai, 2000);
  c.Translation6 = "is";
  c.Translation4 = 47;
  c.Translation12 = "have the quality of being used with an adjective or a predicate noun";
  if (FixedWordCellFree(ai, 2001, "is")) WriteCell(ai, 2001);
}

// Walks cells 2 to the last cell and rewrites fields 8 to 11 that begin with
// `from` to begin with `to` instead.
void ReplaceFieldStarts(Mind& ai, const std::string& from, const std::string& to) {
  Hold hold(ai);
  BrainDb& bd = ai.bd;
  ReadCell(ai, 1);
  const std::int32_t last = bd.NNExpandedFields.Node01ToCell;
  for (bd.TFSearchCell = 2; bd.TFSearchCell <= last; ++bd.TFSearchCell) {
    ReadCell(ai, bd.TFSearchCell);
    bool changed = false;
    for (int k = 8; k <= 11; ++k) {
      CellText& field = bd.NNExpandedFields.TextField(k);
      if (from.empty() || !field.View().starts_with(from)) continue;
      field = to + std::string(field.View().substr(from.size()));
      changed = true;
    }
    if (changed) WriteCell(ai, bd.TFSearchCell);
  }
}

}  // namespace

void SetUpSystemCells(Mind& ai) {
  Hold hold(ai);
  BrainDb& bd = ai.bd;
  FindNNELastEntry(ai);
  CellRecord& header = bd.NNExpandedFields;
  header.Translation1 = bd.BDLastEntry;
  header.Translation6 = "brain_length";
  header.Translation12 = "WARNING NODE 1 CELL NUMBER CONTROLS SIZE OF BRAIN";
  WriteCell(ai, 1);
  bd.ScanLastCell = header.Node01ToCell;
  ai.engine.MiscVar = StartFile(ai, "logs\\");

  SetLogCell(ai);
  SetNameCell(ai);
  WriteDateCell(ai);
  SetPathCells(ai);
  SetFontCell(ai);
  ReadTrayLabels(ai);
  ClearFtpStatusCell(ai);
}

std::int32_t CheckFix(Mind& ai, const std::string& mode) {
  Hold hold(ai);
  CellRecord& c = ai.bd.NNExpandedFields;
  ReadCell(ai, 1);
  const std::int32_t result = mode == "keyword" ? 2000 : c.Node01ToCell;

  int level = mode == "cfr" ? 1 : 0;
  ReadCellOrEmpty(ai, 814);
  if (c.Translation7 == "reset") {
    c.Translation7 = "";
    WriteCell(ai, 814);
    level = 2;
  } else if (c.Translation7 == "resetalways") {
    level = 2;
  }

  if (level > 0) {
    for (std::int32_t n : kDefaultBearing) {
      ReadCellOrEmpty(ai, n);
      ClearCellFields(ai);
      WriteCell(ai, n);
    }
  }
  // A cell that already names its own training file is left as it is; the
  // last cell is read all the same, the record buffer left as the walk
  // leaves it.
  const CellStore& file = ai.bd.BrainDatabaseFile;
  const std::int32_t lastFixed = std::min(result, cellfmt::kMaxCell);
  const bool mapped = file.SizeHolds();
  for (std::int32_t n = 1999; n <= lastFixed; ++n) {
    if (mapped && n < lastFixed && n <= file.RecordCount() &&
        file.Facts(n).ownTrainingFile)
      continue;
    ReadCellOrEmpty(ai, n);
    c.WeightsFile = common::BareNum(n) + ".nnt";
    WriteCell(ai, n);
  }
  FillDefaults(ai);

  if (result == 2000 || level == 2) BuildCommandCells(ai);
  if (result != 2000) return result;
  BuildWordCells(ai);

  if (mode != "keyword") {
    ReadCell(ai, 1);
    if (c.Node01ToCell < kLastFixedWordCell) c.Node01ToCell = kLastFixedWordCell;
    WriteCell(ai, 1);
  }
  return result;
}

void ClearCellFields(Mind& ai) {
  CellRecord& c = ai.bd.NNExpandedFields;
  for (int k = 1; k <= 4; ++k) c.NumberField(k) = 0;
  for (int k = 5; k <= 12; ++k) c.TextField(k) = "";
  c.WeightsFile = "";
  c.WeightsMiscVar01 = "";
  c.WeightsMiscVar02 = "";
  c.WeightsMiscVar03 = "";
  c.WeightsMiscVar04 = "";
}

void ChangeToGetStartPath(Mind& ai) {
  ReplaceFieldStarts(ai, ai.StartFolder, kStartPathMarker);
}

void ChangeGetStartPath(Mind& ai) {
  ReplaceFieldStarts(ai, kStartPathMarker, ai.StartFolder);
}
