// The User Window's tags and lists, and the export of its cells.
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "common/common.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "senses/senses.h"
#include "shell/test_periphery.h"
#include "testing/test_mind.h"

namespace {

// Checks User Window behaviour on an in-memory UI, where controls, drawn texts and pixels can be
// read back. One fixture writes the cells and the list file first and then opens the window, so
// the controls come from those cells. Its tests run a tag function with its cell in the record
// buffer, or call the list command directly, and then inspect the controls, the reply in ToPrint
// and the saved files. The export tests open no window: they write tagged cells and read the saved
// file back by lines.
constexpr std::int32_t kList = 2005, kText = 2006, kTags = 2007;

class UserWindowTags : public PeripheryTest {
 protected:
  void SetUp() override {
    PeripheryTest::SetUp();
    sh.LearnSwitch[5] = 1;
    EditCell(933, [](CellRecord& r) {
      r.Translation3 = 640;
      r.Translation4 = 480;
      r.Translation11 = "User";
    });
    // The file has to exist before OpenUserWindow below, because UWListCreate fills the list from
    // it while the window is being built.
    ASSERT_TRUE(common::WriteLines(t.Path("fruit.txt"), {"pear", "apple", "grape"}));
    EditCell(kList, [](CellRecord& r) {
      r.WeightsMiscVar04 = "<uwlist>";
      r.Translation1 = 10;
      r.Translation2 = 10;
      r.Translation3 = 120;
      r.Translation4 = 100;
      r.Translation7 = "Fruit";
      r.Translation9 = "fruit.txt";
    });
    EditCell(kText, [](CellRecord& r) {
      r.WeightsMiscVar04 = "<uwtextin>";
      r.Translation1 = 200;
      r.Translation3 = 100;
      r.Translation4 = 40;
    });
    OpenUserWindow(ai);
    w = ai.senses.UserWin;
  }
  // Runs one tag on the cell, as the activation does with the cell in the buffer.
  void Run(void (*tag)(Mind&), std::int32_t cell) {
    // Tags take only the Mind, so the cell reaches them by two ways that must agree: its number
    // here and its fields in the record buffer.
    ai.cells.ProcessCellNumber = cell;
    ReadCellOrEmpty(ai, cell);
    tag(ai);
  }
  std::vector<std::string> Items() { return ui.Items(w, kList); }
  plat::WindowId w = 0;
};

TEST_F(UserWindowTags, AListHoldsItsFilesLinesUnderItsTitle) {
  const plat::MemoryControl* list = ui.Control(w, kList);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->desc.kind, plat::ControlKind::ListView);
  EXPECT_EQ(list->columns, std::vector<std::string>{"Fruit"});
  // The column is 20 narrower than the cell's width: 120 - 20 = 100.
  EXPECT_EQ(list->firstColumnWidth, 100);
  EXPECT_EQ(Items(), (std::vector<std::string>{"pear", "apple", "grape"}));
  // Enter in a list shows its id and the code on the status line.
  ui.PressEnter(w, kList);
  EXPECT_EQ(ui.StatusText(w, 1, 0), "Control id: 2005, notify code: 2560");
  // A double click activates the cell with the item as the reply.
  ui.Select(w, kList, 1);
  ui.DoubleClickItem(w, kList, 1);
  EXPECT_EQ(Activated("UWH_ListViewCLICK"), std::vector<int32_t>{kList});
  EXPECT_EQ(Cell(kList).InputCode, "110000000");
}

TEST_F(UserWindowTags, ListTagOperationsBySwopVar) {
  ai.cells.SwopVar = "";
  Run(NNETagsUWList, kList);
  EXPECT_EQ(Items().size(), 3u);
  // With 3 the reply in ToPrint goes in ahead of the present items. SwopVar is emptied by the run,
  // so the next operation has to be set anew.
  ai.cells.SwopVar = "3";
  ai.engine.ToPrint = "apple";
  Run(NNETagsUWList, kList);
  EXPECT_EQ(Items().front(), "apple");
  EXPECT_EQ(Items().size(), 4u);
  EXPECT_EQ(ai.cells.SwopVar, "");
  ai.cells.SwopVar = "1";  // reload from the file
  Run(NNETagsUWList, kList);
  // The reload replaces the items instead of appending: the added apple is gone and four items are
  // three again.
  EXPECT_EQ(Items(), (std::vector<std::string>{"pear", "apple", "grape"}));
  EXPECT_TRUE(Traced("NNETagsUWList...ProcessCellNumber: 2005"));
}

TEST_F(UserWindowTags, SaveFindAndTakeOnTheList) {
  // UWListCommand takes the file name from Translation9 in the record buffer, so the list's cell
  // must be read first.
  ReadCellOrEmpty(ai, kList);
  // A save returns the last item's text. It writes to the list's file name with an x added, so
  // fruit.txt itself is not overwritten.
  EXPECT_EQ(UWListCommand(ai, kList, 1), "grape");
  EXPECT_EQ(FileLines(t.Path("fruit.txtx")), (std::vector<std::string>{"pear", "apple", "grape"}));
  // A find matches any part of an item and selects the first hit: app is found in apple, at index
  // 1.
  ai.engine.ToPrint = "app";
  EXPECT_EQ(UWListCommand(ai, kList, 6), "apple");
  EXPECT_EQ(ui.Selected(w, kList), 1);
  ai.engine.ToPrint = "kiwi";
  // A miss leaves the selection at index 1, which the empty find below depends on.
  EXPECT_EQ(UWListCommand(ai, kList, 6), "");
  EXPECT_EQ(ui.Selected(w, kList), 1);
  ai.engine.ToPrint = "";  // an empty find reads the selected item
  EXPECT_EQ(UWListCommand(ai, kList, 6), "apple");
  EXPECT_EQ(UWListCommand(ai, kList, 7), "apple");
  EXPECT_EQ(Items(), (std::vector<std::string>{"pear", "grape"}));
  ui.Select(w, kList, -1);
  EXPECT_EQ(UWListCommand(ai, kList, 7), "");  // nothing chosen, nothing taken
  EXPECT_EQ(UWListCommand(ai, kList, 0), "");
  EXPECT_EQ(Items().size(), 2u);
}

TEST_F(UserWindowTags, ASaveThatCantBeWrittenKeepsTheOldFile) {
  ReadCellOrEmpty(ai, kList);
  ASSERT_TRUE(common::WriteLines(t.Path("fruit.txtx"), {"old"}));
  // The three items with their line ends come to 20 characters (6 + 7 + 7), over the cap of 4, so
  // ReplaceFile fails and the empty result becomes code 0.
  const int code = WithFilesCappedAt(4, [&] { return UWListCommand(ai, kList, 1).empty() ? 0 : 1; });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(FileLines(t.Path("fruit.txtx")), std::vector<std::string>{"old"});
}

TEST_F(UserWindowTags, TextInTakesTheBoxsTextUnlessToldToKeepIt) {
  ui.TypeText(w, kText, "hello");
  ai.engine.ToPrint = "hi";
  Run(NNETagsUWTextIn, kText);
  // The box's text is appended to the reply already in ToPrint, not put in its place.
  EXPECT_EQ(ai.engine.ToPrint, "hihello");
  EXPECT_EQ(ui.Text(w, kText), "");
  EXPECT_EQ(ui.FocusedControl(w), kText);
  ui.TypeText(w, kText, "hello");
  EditCell(kText, [](CellRecord& r) { r.WeightsMiscVar02 = "<ex:2>"; });
  Run(NNETagsUWTextIn, kText);
  EXPECT_EQ(ui.Text(w, kText), "hello");
}

TEST_F(UserWindowTags, TheFileRequesterOnlyWithMessageBoxesOn) {
  ai.engine.ToPrint = "kept";
  sh.MessageBoxOn = 0;
  Run(NNETagsUWFile, kTags);
  EXPECT_EQ(ai.engine.ToPrint, "kept");
  EXPECT_TRUE(ui.fileRequests.empty());
  sh.MessageBoxOn = 1;
  // Two answers are queued: a chosen path for the next run and an empty one, standing for a
  // cancel, for the run after it.
  ui.fileAnswers = {"/home/me/a.txt", ""};
  Run(NNETagsUWFile, kTags);
  EXPECT_EQ(ai.engine.ToPrint, "/home/me/a.txt");
  ASSERT_EQ(ui.fileRequests.size(), 1u);
  EXPECT_EQ(ui.fileRequests[0].title, "File");
  Run(NNETagsUWFile, kTags);  // cancelled
  // A cancel empties the reply; the earlier path does not stay behind.
  EXPECT_EQ(ai.engine.ToPrint, "");
}

TEST_F(UserWindowTags, PicturesByPathAndSize) {
  plat::Image red;
  red.Resize(4, 2, plat::MakeRgb(255, 0, 0));
  std::vector<std::string> loaded;
  // The loader records the path it is asked for and hands back the 4 by 2 red picture, so no image
  // file is needed.
  ui.imageLoader = [&](const std::string& path, plat::Image& out) {
    loaded.push_back(path);
    out = red;
    return true;
  };
  struct Case {
    const char* file;
    std::string path;
    int w, h;
    int drawnW, drawnH;
  };
  // Size 0, 0 keeps the picture's own 4 by 2, while 10 by 6 stretches it. A leading slash keeps
  // the path as given; c:pic.jpg counts as a relative name and goes under the start folder.
  const Case cases[] = {
      {"pic.jpg", t.Path("pic.jpg"), 0, 0, 4, 2},
      {"/pics/pic.jpg", "/pics/pic.jpg", 10, 6, 10, 6},
      {"c:pic.jpg", t.folder.path + "c:pic.jpg", 0, 0, 4, 2},
  };
  for (const Case& c : cases) {
    loaded.clear();
    EditCell(kTags, [&](CellRecord& r) {
      r.Translation1 = 300;
      r.Translation2 = 200;
      r.Translation3 = c.w;
      r.Translation4 = c.h;
      r.Translation9 = c.file;
    });
    Run(NNETagsUWImage, kTags);
    ASSERT_EQ(loaded.size(), 1u) << c.file;
    EXPECT_EQ(loaded[0], c.path);
    const plat::Image surface = ui.Control(w, kUserWinSurface)->image;
    // The probe is the last pixel the picture should cover, for 4 by 2 at (300, 200) the one at
    // (303, 201).
    EXPECT_EQ(surface.At(300 + c.drawnW - 1, 200 + c.drawnH - 1), plat::MakeRgb(255, 0, 0)) << c.file;
  }
  // Width 0 and a height: stretched over the whole window.
  EditCell(kTags, [](CellRecord& r) {
    r.Translation1 = 0;
    r.Translation2 = 0;
    r.Translation3 = 0;
    r.Translation4 = 1;
  });
  Run(NNETagsUWImage, kTags);
  // An unstretched 4 by 2 picture at (0, 0) would end far short of this point.
  EXPECT_EQ(ui.Control(w, kUserWinSurface)->image.At(600, 400), plat::MakeRgb(255, 0, 0));
}

TEST_F(UserWindowTags, PrintDrawsTheReplyInItsColourAtItsPlace) {
  EditCell(kTags, [](CellRecord& r) {
    r.Translation1 = 40;
    r.Translation2 = 300;
    r.Translation3 = 12;
    r.Translation4 = 700;
    r.Translation7 = "rgb:255,0,0";
    r.Translation11 = "DejaVu Sans";
  });
  ai.engine.ToPrint = "red words";
  Run(NNETagsUWPrint, kTags);
  const std::vector<plat::DrawnText> drawn = ui.Control(w, kUserWinSurface)->drawnTexts;
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].x, 40);
  EXPECT_EQ(drawn[0].y, 300);
  EXPECT_EQ(drawn[0].text, "red words");
  EXPECT_EQ(drawn[0].colour, plat::MakeRgb(255, 0, 0));
  EXPECT_EQ(drawn[0].background, plat::kDefaultColour);
  EXPECT_EQ(drawn[0].font.name, "DejaVu Sans");
  EXPECT_EQ(drawn[0].font.size, 12);
}

TEST_F(UserWindowTags, PrintTakesTheFontWeightAsANumber) {
  struct Case {
    std::int32_t field4;
    int weight;
  };
  // Weights above 1000 are cut to 1000 and negative ones raised to 1, but 0 passes through as 0.
  // The bold flag stays off even at 900, since the number alone carries the weight.
  for (const Case& c : {Case{0, 0}, Case{300, 300}, Case{400, 400}, Case{650, 650}, Case{900, 900},
                        Case{5000, 1000}, Case{-20, 1}}) {
    EditCell(kTags, [&](CellRecord& r) { r.Translation4 = c.field4; });
    const size_t before = ui.Control(w, kUserWinSurface)->drawnTexts.size();
    ai.engine.ToPrint = "words";
    Run(NNETagsUWPrint, kTags);
    const std::vector<plat::DrawnText> drawn = ui.Control(w, kUserWinSurface)->drawnTexts;
    // Drawn texts pile up on the surface from case to case, so each run must add exactly one and
    // the newest is at the back.
    ASSERT_EQ(drawn.size(), before + 1) << c.field4;
    EXPECT_EQ(drawn.back().font.weight, c.weight) << c.field4;
    EXPECT_FALSE(drawn.back().font.bold) << c.field4;
  }
}

class UWSaveTest : public PeripheryTest {
 protected:
  // Writes any tagged cell, not just buttons: the test below passes a text box tag to get a cell
  // that the default search must skip.
  void Button(std::int32_t n, const std::string& caption, const std::string& tags = "<uwbutton>") {
    EditCell(n, [&](CellRecord& r) {
      r.WeightsMiscVar04 = tags;
      r.Translation7 = caption;
    });
  }
};

TEST_F(UWSaveTest, OneLinePerTaggedCellOrEveryUserWindowCellAsTaggedText) {
  Button(2005, "Yes");
  Button(2010, "No");
  Button(2012, "", "<uwtextout>");
  // The empty file name and tag fall back to UWButtonCells.txt and <uwbutton>, so cell 2012 is
  // left out. Mode 1 puts the cell number on both sides of the middle text: A, 2005, B, 2005.
  UWSave(ai, 1, "A", "B", "", "", "");
  EXPECT_EQ(FileLines(t.Path("UWButtonCells.txt")), (std::vector<std::string>{"A2005B2005", "A2010B2010"}));
  EXPECT_TRUE(Traced("KEY:        save user window tags found: 2"));
  // Mode 2 writes the caption from Translation7 where mode 1 repeats the number.
  UWSave(ai, 2, "A", "B", "out.txt", "", "");
  EXPECT_EQ(FileLines(t.Path("out.txt")), (std::vector<std::string>{"A2005BYes", "A2010BNo"}));
  // Other modes match any tag starting with <uw and ignore the tag argument, so cell 2012 counts
  // too and the total becomes 3.
  UWSave(ai, 0, "", "", "all.txt", "", "");
  const std::vector<std::string> lines = FileLines(t.Path("all.txt"));
  std::vector<std::string> entries;
  for (const std::string& line : lines)
    if (line.rfind("entry:", 0) == 0) entries.push_back(line);
  // UWSave points BrainEditorCell at each cell in turn, which is what gives every entry its own
  // number.
  EXPECT_EQ(entries, (std::vector<std::string>{"entry: 2005", "entry: 2010", "entry: 2012"}));
  EXPECT_TRUE(Traced("KEY:        save user window tags found: 3"));
}

}  // namespace
