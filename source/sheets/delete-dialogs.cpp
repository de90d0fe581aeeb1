// delete-dialogs: the coordinates rectangle and the deletion options form.
#include "delete-dialogs.h"

#include <cstdio>

#include "levels.h"
#include "prj-read.h"
#include "sketch-grid.h"

// Keeps the rules of two deletion dialogs apart from their controls. One part works on a rectangle
// of grid cells and marks its outline in SketchGrid.sselect; the other copies DeletionOptions into
// a form of ticked and enabled boxes and back. Loading, ticking and Select All share one holding
// rule, so a held box ends up ticked and disabled by whichever way its holder was ticked.
// OrderDeleteRect has to run before MarkDeleteRectOutline, whose loops count upward from A to B.
DeleteRect deleteRect = {1, 1, 1, 1};

static void order(int32_t *a, int32_t *b) {
  if (*a > *b) {
    int32_t t = *a;
    *a = *b;
    *b = t;
  }
}

void OrderDeleteRect(DeleteRect *r) {
  order(&r->aRow, &r->bRow);
  order(&r->aCol, &r->bCol);
}

void MarkDeleteRectOutline(const DeleteRect *r) {
  IdxMat<uint8_t> &sel = SketchGrid.sselect;
  if (!sel) return;
  for (size_t i = 0; i < SketchGrid.cells; i++) sel.data[i] = 0;
  auto mark = [&](int row, int col) {
    if (row >= 0 && row < SketchGrid.rows && col >= 0 && col < SketchGrid.cols) sel(row, col) = 1;
  };
  // The corners are set by both loops, which is harmless: rows 2..4 and columns 3..6 mark 6 + 8 -
  // 4 = 10 cells.
  for (int row = r->aRow; row <= r->bRow; row++) {
    mark(row, r->aCol);
    mark(row, r->bCol);
  }
  for (int col = r->aCol; col <= r->bCol; col++) {
    mark(r->aRow, col);
    mark(r->bRow, col);
  }
}

void DeleteRectLimitText(int count, char *out, int size) { snprintf(out, (size_t)size, "%d  ", count - 2); }

const char *const DeletionBoxText[BOX_COUNT] = {"&Wall",        "&Zone",     "Airflow &Path", "Simple &AHS",
                                                "AHS S&upply",  "AHS &Return", "&Duct",        "&Source/Sink",
                                                "&Occupant",    "&Control",  "A&nnotation"};

/* The option behind each box. */
static int16_t DeletionOptions::*const BoxOption[BOX_COUNT] = {
    &DeletionOptions::wall,       &DeletionOptions::zone,      &DeletionOptions::path,
    &DeletionOptions::simpleAhs,  &DeletionOptions::ahsSupply, &DeletionOptions::ahsReturn,
    &DeletionOptions::duct,       &DeletionOptions::sourceSink, &DeletionOptions::occupant,
    &DeletionOptions::control,    &DeletionOptions::annotation};

/* A box that, ticked, holds others ticked and disabled. */
static void holdBoxes(DeletionForm *f, int box) {
  static const struct {
    int box, held[2], count;
  } rules[] = {{BOX_WALL, {BOX_ZONE, 0}, 1}, {BOX_SIMPLE_AHS, {BOX_AHS_SUPPLY, BOX_AHS_RETURN}, 2}};
  for (const auto &rule : rules) {
    if (rule.box != box) continue;
    for (int i = 0; i < rule.count; i++) {
      // Ticking the holder overwrites the held box's own state; clearing it enables the held box
      // but leaves it ticked.
      if (f->ticked[box]) f->ticked[rule.held[i]] = 1;
      f->enabled[rule.held[i]] = !f->ticked[box];
    }
  }
}

void DeletionFormTick(DeletionForm *f, int box, int ticked) {
  if (box < 0 || box >= BOX_COUNT || !f->enabled[box]) return;
  f->ticked[box] = ticked ? 1 : 0;
  holdBoxes(f, box);
}

void DeletionFormFromOptions(DeletionForm *f, const DeletionOptions *o) {
  for (int b = 0; b < BOX_COUNT; b++) {
    f->ticked[b] = o->*BoxOption[b] ? 1 : 0;
    f->enabled[b] = 1;
  }
  // Runs after all boxes are loaded and enabled, so a stored Wall without Zone comes out with Zone
  // ticked.
  holdBoxes(f, BOX_WALL);
  holdBoxes(f, BOX_SIMPLE_AHS);
}

void DeletionFormSelectAll(DeletionForm *f) {
  // Holders precede their held boxes in BOX_ order, so the later tick on a disabled box is ignored
  // without loss.
  for (int b = 0; b < BOX_COUNT; b++) DeletionFormTick(f, b, 1);
}

void DeletionFormToOptions(const DeletionForm *f, DeletionOptions *o) {
  for (int b = 0; b < BOX_COUNT; b++) o->*BoxOption[b] = f->ticked[b];
}

int DeletionLevelRow(int row, char *out, int size) {
  Level *l = LevelOfListRow(row);
  if (!l) return 0;
  snprintf(out, (size_t)size, "%3d %15s", LevelCount() - row, l->name);
  return 1;
}

void ChosenLevelsFromRows(const int *selected, int *levels) {
  const int n = LevelCount();
  // List rows run top level first: with 3 levels, row 0 sets levels[2].
  for (int row = 0; row < n; row++) levels[n - 1 - row] = selected[row] ? 1 : 0;
}
