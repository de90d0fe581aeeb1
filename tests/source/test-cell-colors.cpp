// Tests of cell-colors: stored colour indices outside the table fall back to the default,
// and the colour each kind of icon takes from its item's facts and the view flags.
#include <gtest/gtest.h>

#include "cell-colors.h"

namespace {

// The expected colours below are slots of this default palette, so they hold only while its
// defaults stay as they are.
const SketchPalette Pal = defaultSketchPalette();
const int FG = 0, UNDEF = 1, DUCTS = 26, HIFORE = 34, CONTROLS = 15;  // palette 0

/* One icon, the view flags and the colour it must take. */
struct IconCase {
  // The rows fill this by position: icon, kind bits, item number, then the scheduled, controlled,
  // value file and filtered facts, and last the item's own colour, where -1 means none.
  IconColorFacts item;
  const SketchColorFlags *flags;
  int expect;
  const char *what;
};

TEST(CellColors, StoredIndexOutsideTheTableIsNoColour) {
  // 139 is the last index of the table and 140 the first past it. No valid input here is 7, so a
  // returned 7 can only be the fallback. Stored 0 must come back as 0: it is a real colour, not a
  // missing one.
  struct {
    int stored, expect;
  } cases[] = {{-1, 7}, {0, 0}, {2, 2}, {139, 139}, {140, 7}, {255, 7}, {32767, 7}, {-2, 7}, {-32768, 7}};
  for (auto &c : cases) EXPECT_EQ(itemColor(c.stored, 7), c.expect) << c.stored;

  // Three entries lie outside the table: 500, -1 and 140. The expected 39, 1 and 34 do not occur
  // in this array, so they must come from the default palette, while the valid 2 survives in the
  // foreground slot.
  int16_t bad[PALETTE_COLORS] = {2, 500, 15, -1, 5, 37, 17, 26, 4, 2, 13, 140};
  SketchPalette p = sketchPalette(bad);
  EXPECT_EQ(p.slot[PAL_FOREGROUND], 2);
  EXPECT_EQ(p.slot[PAL_BACKGROUND], 39);   // default palette's white
  EXPECT_EQ(p.slot[PAL_UNDEFINED], 1);
  EXPECT_EQ(p.slot[PAL_HIGHLIGHT_FORE], 34);

  // Red in the high byte and blue in the low one fix the layout as 0xRRGGBB; swapping the two
  // fails here.
  EXPECT_EQ(colorPixel(2), 0xFF0000u);   // Red
  EXPECT_EQ(colorPixel(26), 0x0000FFu);  // Blue
  EXPECT_EQ(colorPixel(13), 0xFFFF00u);  // Yellow
  EXPECT_EQ(colorPixel(140), 0u);
  EXPECT_EQ(colorPixel(-1), 0u);
}

TEST(CellColors, SketchIcons) {
  SketchColorFlags none = {};
  SketchColorFlags own = {};
  own.colorPaths = own.colorAhs = own.colorOccupants = own.colorSources = own.colorNotes = 1;
  // The own colours stay on in this set, so its rows show which rule wins: the filtered path of
  // colour 5 must give 34, but the note with all four facts set keeps its 9.
  SketchColorFlags hi = own;
  hi.highlightScheduled = hi.highlightValueFile = hi.highlightFiltered = hi.highlightControlled = 1;
  // What counts as undefined depends on the kind: -2 for a zone, 0 for a path, note or source. The
  // ambient, numbered -1, and wall pieces, numbered 0, still take the foreground.
  const IconCase cases[] = {
      {{5, 0x20, -2, 0, 0, 0, 0, -1}, &none, UNDEF, "zone not yet defined"},
      {{5, 0x20, 3, 0, 0, 0, 0, -1}, &none, FG, "zone"},
      {{6, 0x20, 3, 1, 0, 0, 0, -1}, &hi, HIFORE, "scheduled phantom zone"},
      {{5, 0x20, 3, 0, 0, 0, 1, -1}, &hi, FG, "a filter does not highlight a zone"},
      {{5, 0x20, 3, 0, 0, 2, 0, -1}, &hi, HIFORE, "zone with a value file"},
      {{7, 0x20, -1, 0, 0, 0, 0, -1}, &none, FG, "ambient"},
      {{23, 0x40, 0, 0, 0, 0, 0, 5}, &own, UNDEF, "undefined path"},
      {{23, 0x40, 4, 0, 0, 0, 0, 5}, &own, 5, "path in its own colour"},
      {{23, 0x40, 4, 0, 0, 0, 0, 5}, &none, FG, "path colours off"},
      {{27, 0x40, 4, 0, 0, 0, 0, 300}, &own, FG, "path colour past the table"},
      {{31, 0x40, 4, 0, 0, 0, 0, -7}, &own, FG, "negative path colour"},
      {{25, 0x40, 4, 0, 0, 0, 1, 5}, &hi, HIFORE, "filtered path"},
      {{24, 0x40, 4, 0, 1, 0, 0, 5}, &hi, HIFORE, "controlled path"},
      {{42, 0x8000, 2, 1, 1, 1, 1, 9}, &hi, 9, "notes are never highlighted"},
      {{42, 0x8000, 0, 0, 0, 0, 0, 9}, &hi, UNDEF, "undefined note"},
      {{128, 0x40, 2, 0, 0, 0, 0, 9}, &own, 9, "supply point"},
      {{129, 0x40, 2, 0, 0, 0, 0, 9}, &none, FG, "return point, AHS colours off"},
      {{130, 0x40, 1, 0, 0, 0, 1, 11}, &hi, HIFORE, "AHS with a filtered path"},
      {{130, 0x40, 1, 0, 0, 0, 0, 4000}, &own, FG, "AHS colour past the table"},
      {{131, 0x800, 1, 1, 0, 0, 0, 12}, &hi, 12, "occupants are never highlighted"},
      {{133, 0x80, 1, 0, 0, 0, 1, 12}, &hi, 12, "a filter does not highlight a source"},
      {{133, 0x80, 1, 0, 1, 0, 0, 12}, &hi, HIFORE, "controlled source"},
      {{133, 0x80, 0, 0, 0, 0, 0, 12}, &hi, UNDEF, "undefined source"},
      {{1, 0x12, 0, 0, 0, 0, 0, -1}, &none, FG, "wall end"},
      {{11, 0x0A, 0, 0, 0, 0, 0, -1}, &none, FG, "wall line piece: direction bits only"},
      {{181, 0x1004, 0, 0, 0, 0, 0, -1}, &none, UNDEF, "other stored kind without a record"},
      {{181, 0x1004, -1, 0, 0, 0, 0, -1}, &none, FG, "other kind numbered -1"},
  };
  for (const IconCase &c : cases) EXPECT_EQ(sketchIconColor(c.item, *c.flags, Pal), c.expect) << c.what;
}

TEST(CellColors, DuctAndControlIcons) {
  SketchColorFlags off = {}, on = {};
  on.colorDucts = 1;
  SketchColorFlags hi = on;
  hi.highlightFiltered = 1;
  // Where a path would fall back to the foreground, these fall back to the duct colour 26: own
  // colour missing, past the table or switched off. Number 0 gives the undefined colour even when
  // an own colour is stored.
  const IconCase cases[] = {
      {{158, 0x500, 0, 0, 0, 0, 0, 5}, &on, UNDEF, "undefined junction"},
      {{158, 0x500, 2, 0, 0, 0, 0, 5}, &on, 5, "junction colour"},
      {{162, 0x500, 2, 0, 0, 0, 0, -1}, &on, DUCTS, "terminal without a colour"},
      {{163, 0x500, 2, 0, 0, 0, 0, 600}, &on, DUCTS, "terminal colour past the table"},
      {{164, 0x500, 2, 0, 0, 0, 0, 5}, &off, DUCTS, "duct colouring off"},
      {{164, 0x500, 2, 0, 0, 0, 1, 5}, &hi, HIFORE, "filtered terminal"},
      {{145, 0x10A, 7, 0, 0, 0, 0, 3}, &on, 3, "segment colour on a piece"},
      {{155, 0x30A, 7, 0, 0, 0, 0, -200}, &on, DUCTS, "segment colour far below -1"},
      {{151, 0x10F, 0, 0, 0, 0, 0, 3}, &on, UNDEF, "crossing half without a number"},
      {{151, 0x10F, 7, 0, 0, 0, 1, 3}, &hi, HIFORE, "crossing half of a filtered segment"},
      {{143, 0x0A, 7, 0, 0, 0, 0, 3}, &on, 3, "duct line fill piece"},
  };
  for (const IconCase &c : cases) EXPECT_EQ(ductIconColor(c.item, *c.flags, Pal), c.expect) << c.what;
  // A negative number still takes the controls colour; 0 is the undefined one.
  EXPECT_EQ(controlIconColor(4, Pal), CONTROLS);
  EXPECT_EQ(controlIconColor(-3, Pal), CONTROLS);
  EXPECT_EQ(controlIconColor(0, Pal), UNDEF);
}

}  // namespace
