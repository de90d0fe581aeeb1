// test-notes: the annotation list grows past 512 notes with consecutive numbers, a freed
// note's record is reused, the dialog's two lines become one text, and deleting the note
// of the cursor cell asks first.
#include <gtest/gtest.h>

#include <cstring>

#include "editor-services.h"
#include "notes.h"
#include "prj-read.h"
#include "sketch-grid.h"
#include "test-support.h"

namespace {

class Notes : public ::testing::Test {
protected:
  void SetUp() override { ResetNoteFreeList(); }
  void TearDown() override {
    FreeSketchArrays();
    resetPrjData();
    ResetNoteFreeList();
  }
};

TEST_F(Notes, ListGrowsWithConsecutiveNumbers) {
  Note n{};
  n.clr = -1;
  for (int k = 1; k <= 513; k++) {
    snprintf(n.text, sizeof n.text, "note %d", k);
    ASSERT_EQ(AddNote(&n), k);
  }
  EXPECT_EQ(NtLst.count, 513);
  EXPECT_GE(NtLst.vec.hi, 1024);
  EXPECT_STREQ(NtLst.vec[512]->text, "note 512");
  EXPECT_EQ(NtLst.vec[513]->nr, 513);
  Note *freed = NtLst.vec[7];
  FreeNote(7);
  EXPECT_EQ(NtLst.vec[7], nullptr);
  EXPECT_EQ(PlacedItemsModified, 1);
  strcpy(n.text, "again");
  EXPECT_EQ(AddNote(&n), 514);
  EXPECT_EQ(NtLst.vec[514], freed);  // the released record comes back first
  EXPECT_STREQ(freed->text, "again");
}

TEST_F(Notes, TwoLinesBecomeOneText) {
  const struct {
    const char *edit, *text;
  } cases[] = {{"first\r\nsecond", "firstsecond"}, {"one line", "one line"}, {"a\r\nb\r\nc", "ab"}, {"", ""}};
  for (const auto &c : cases) {
    char out[72];
    NoteTextFromEdit(c.edit, out, (int)sizeof out);
    EXPECT_STREQ(out, c.text) << c.edit;
  }
}

int answerNo(const char *) { return 0; }
int answerYes(const char *) { return 1; }

TEST_F(Notes, DeleteAtCursorAsksFirst) {
  SketchView.rows = 10;
  SketchView.cols = 10;
  AllocSketchArrays();
  Note n{};
  int32_t nr = AddNote(&n);
  SketchGrid.cur.sketch(2, 3) = 42;
  SketchGrid.cur.paths(2, 3) = nr;
  SetCursorCell(2, 3);
  EXPECT_EQ(DeleteNoteAtCursor(1, answerNo), 0);
  EXPECT_NE(NtLst.vec[nr], nullptr);
  EXPECT_EQ(DeleteNoteAtCursor(1, answerYes), 1);
  EXPECT_EQ(NtLst.vec[nr], nullptr);
  EXPECT_EQ(SketchGrid.cur.sketch(2, 3), 0);
  SketchView.rows = 58;
  SketchView.cols = 66;
}

}  // namespace
