// Tests of the dialog layout: every template of the dialog table, laid out into rectangles
// as the resource script lays it out, shows every control whole. A control is either wholly
// inside a group box (below its caption, within its frame) or clear of it, two other
// controls never share a unit (but for one shown instead of another, in its place), and
// nothing reaches past the dialog's edge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor-dialogs.h"

namespace {

/* The frame of a group box: its caption's band across the top, a line on the other sides. */
enum { BOX_CAPTION_H = 8, BOX_FRAME = 2 };

bool rectsMeet(const DialogRect &a, const DialogRect &b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
bool rectWithin(const DialogRect &in, const DialogRect &out) {
  return in.left >= out.left && in.right <= out.right && in.top >= out.top && in.bottom <= out.bottom;
}
/* What a control may take of a group box it sits in. */
DialogRect boxInside(const DialogControl &box, const DialogRect &r) {
  int caption = box.text && box.text[0] ? BOX_CAPTION_H : BOX_FRAME;
  return {r.left + BOX_FRAME, r.top + caption, r.right - BOX_FRAME, r.bottom - BOX_FRAME};
}
std::string controlName(const DialogControl &c) {
  std::string s = c.kind == K_GROUPBOX ? "box" : c.id >= 0 ? std::to_string(c.id) : "label";
  if (c.text && c.text[0]) s += " \"" + std::string(c.text) + "\"";
  return s + " (row " + std::to_string(c.row) + ", column " + std::to_string(c.column) + ")";
}

/* Every fault of one template's layout, one line each. */
std::vector<std::string> layoutFaults(const DialogTemplate &t, const std::vector<DialogControl> &controls) {
  std::vector<std::string> faults;
  DialogRect client = DialogClientRect(t);
  std::vector<size_t> place(controls.size());  // controls shown one instead of another share one
  for (size_t i = 0; i < controls.size(); i++) place[i] = controls[i].alternate && i > 0 ? place[i - 1] : i;
  for (size_t i = 0; i < controls.size(); i++) {
    const DialogControl &a = controls[i];
    DialogRect ra = DialogControlRect(a);
    if (!rectWithin(ra, client)) faults.push_back(controlName(a) + " reaches past the dialog's edge");
    for (size_t j = i + 1; j < controls.size(); j++) {
      const DialogControl &b = controls[j];
      DialogRect rb = DialogControlRect(b);
      if (!rectsMeet(ra, rb) || place[i] == place[j]) continue;
      bool aBox = a.kind == K_GROUPBOX, bBox = b.kind == K_GROUPBOX;
      if (aBox && rectWithin(rb, boxInside(a, ra))) continue;
      if (bBox && rectWithin(ra, boxInside(b, rb))) continue;
      if (aBox || bBox)
        faults.push_back(controlName(aBox ? b : a) + " is cut by " + controlName(aBox ? a : b));
      else
        faults.push_back(controlName(a) + " overlaps " + controlName(b));
    }
  }
  return faults;
}

std::vector<DialogControl> controlsOf(int dialog) {
  int n;
  const DialogControl *all = DialogControlList(&n);
  std::vector<DialogControl> out;
  for (int i = 0; i < n; i++)
    if (all[i].dialog == dialog) out.push_back(all[i]);
  return out;
}

DialogControl ctl(DialogKind kind, int row, int column, int span, int rows = 1, const char *text = "",
                  int alternate = 0) {
  return {1, 100, kind, text, row, column, span, rows, alternate};
}

}  // namespace

TEST(DialogLayout, NoTemplateHidesAControl) {
  int offenders = 0;
  std::string report;
  for (int i = 0; i < DialogTableCount; i++) {
    const DialogTemplate &t = DialogTable[i];
    std::vector<std::string> faults = layoutFaults(t, controlsOf(t.id));
    if (faults.empty()) continue;
    offenders++;
    report += "dialog " + std::to_string(t.id) + " \"" + t.caption + "\":\n";
    for (const std::string &f : faults) report += "  " + f + "\n";
  }
  EXPECT_EQ(offenders, 0) << offenders << " of " << DialogTableCount << " dialogs hide controls:\n" << report;
}

/* The rule itself, on small made-up templates: what it lets pass and what it reports. */
TEST(DialogLayout, RuleTellsWholeFromCut) {
  const DialogTemplate t{1, "t", 4, 8};
  struct Case {
    const char *what;
    std::vector<DialogControl> controls;
    int faults;
  } cases[] = {
      {"a row of controls side by side", {ctl(K_LABEL, 0, 0, 1), ctl(K_EDIT, 0, 1, 1), ctl(K_COMBO, 0, 2, 2)}, 0},
      {"controls in the rows of a box", {ctl(K_GROUPBOX, 0, 0, 4, 3, "Box"), ctl(K_RADIO, 1, 0, 1), ctl(K_EDIT, 1, 1, 1)}, 0},
      {"a box inside a box", {ctl(K_GROUPBOX, 0, 0, 4, 6, "Outer"), ctl(K_GROUPBOX, 1, 1, 2, 3, "Inner"),
                              ctl(K_CHECK, 2, 1, 1)}, 0},
      {"a box on the frame of another", {ctl(K_GROUPBOX, 0, 0, 4, 6, "Outer"), ctl(K_GROUPBOX, 1, 0, 2, 3, "Inner")}, 1},
      {"boxes side by side", {ctl(K_GROUPBOX, 0, 0, 2, 3, "Left"), ctl(K_GROUPBOX, 0, 2, 2, 3, "Right"),
                              ctl(K_EDIT, 1, 1, 1), ctl(K_EDIT, 1, 2, 1)}, 0},
      {"boxes one under the other", {ctl(K_GROUPBOX, 0, 0, 4, 3, "Top"), ctl(K_COMBO, 2, 0, 1),
                                     ctl(K_GROUPBOX, 3, 0, 4, 3, "Under"), ctl(K_COMBO, 4, 0, 1)}, 0},
      {"a control in a box's caption row", {ctl(K_GROUPBOX, 0, 0, 4, 3, "Box"), ctl(K_EDIT, 0, 1, 1)}, 1},
      {"a drop-down in the last row of its box", {ctl(K_GROUPBOX, 0, 0, 4, 2, "Box"), ctl(K_COMBO, 1, 0, 1)}, 0},
      {"a button in the last row of its box", {ctl(K_GROUPBOX, 0, 0, 4, 2, "Box"), ctl(K_BUTTON, 1, 3, 1)}, 0},
      {"a label in the row after a box", {ctl(K_GROUPBOX, 0, 0, 4, 2, "Box"), ctl(K_LABEL, 2, 0, 1)}, 1},
      {"a label two rows after a box", {ctl(K_GROUPBOX, 0, 0, 4, 2, "Box"), ctl(K_LABEL, 3, 0, 1)}, 0},
      {"a label in the row after a box, beside it", {ctl(K_GROUPBOX, 0, 0, 2, 2, "Box"), ctl(K_LABEL, 2, 2, 1)}, 0},
      {"a list running out of its box", {ctl(K_GROUPBOX, 0, 0, 4, 3, "Box"), ctl(K_LIST, 1, 0, 2)}, 1},
      {"a list under a label", {ctl(K_LIST, 0, 0, 1), ctl(K_LABEL, 3, 0, 1)}, 1},
      {"two controls in one cell", {ctl(K_EDIT, 2, 1, 1), ctl(K_COMBO, 2, 1, 1)}, 1},
      {"pictures shown one instead of another", {ctl(K_PICTURE, 2, 1, 1), ctl(K_PICTURE, 2, 1, 1, 1, "", 1),
                                                 ctl(K_PICTURE, 2, 1, 1, 1, "", 1), ctl(K_LABEL, 2, 0, 1)}, 0},
      {"a label on the one before the picture", {ctl(K_LABEL, 2, 1, 1), ctl(K_PICTURE, 2, 0, 1),
                                                 ctl(K_PICTURE, 2, 1, 1, 1, "", 1)}, 1},
      {"a control past the right edge", {ctl(K_EDIT, 0, 3, 2)}, 1},
      {"a control past the bottom", {ctl(K_LIST, 5, 0, 1)}, 1},
  };
  for (const Case &c : cases) {
    std::vector<std::string> faults = layoutFaults(t, c.controls);
    std::string all;
    for (const std::string &f : faults) all += f + "; ";
    EXPECT_EQ((int)faults.size(), c.faults) << c.what << ": " << all;
  }
}
