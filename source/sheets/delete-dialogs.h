// delete-dialogs: the rules of the two deletion dialogs, "Delete by SketchPad Coordinates"
// (the rectangle of points A and B, kept between uses, and marking its outline) and
// "Multiple Icon Deletion Options" (the eleven kind boxes with their ticking rules, the
// level list); the dialog procedures (delete-dialogs-win32) only move these to controls.
#ifndef NORVEL_DELETE_DIALOGS_H
#define NORVEL_DELETE_DIALOGS_H
#include <cstdint>

/* The eleven choices of the "Multiple Icon Deletion Options" dialog (1 chosen); the area
 * deletion (area-delete) deletes the kinds chosen. */
struct DeletionOptions {
  int16_t wall, zone, path, ahsSupply, ahsReturn, simpleAhs, duct, control, sourceSink, occupant, annotation;
};

/* ---- Delete by SketchPad Coordinates (dialog 295) ---- */
struct DeleteRect {
  int32_t aRow, aCol, bRow, bCol;  // grid cells, 1..rows-2 and 1..columns-2
};
extern DeleteRect deleteRect;  // 1 in every field at start

/* Each pair ordered so that A is not greater than B. */
void OrderDeleteRect(DeleteRect *r);
/* Clears the selection marks and marks the rectangle's outline (its first and last column
 * on every row, its first and last row on every column); a one-cell rectangle marks that
 * cell. Cells outside the grid are left alone. */
void MarkDeleteRectOutline(const DeleteRect *r);
/* The largest value of a field shown beside it: the count - 2 followed by two blanks. */
void DeleteRectLimitText(int count, char *out, int size);

/* ---- Multiple Icon Deletion Options (dialog 296) ---- */
enum DeletionBox {
  BOX_WALL, BOX_ZONE, BOX_PATH, BOX_SIMPLE_AHS, BOX_AHS_SUPPLY, BOX_AHS_RETURN, BOX_DUCT,
  BOX_SOURCE_SINK, BOX_OCCUPANT, BOX_CONTROL, BOX_ANNOTATION, BOX_COUNT
};
/* Label of each box, in BOX_ order ("&Wall", "&Zone", ...). */
extern const char *const DeletionBoxText[BOX_COUNT];

/* The boxes as the dialog shows them: ticked and enabled. */
struct DeletionForm {
  int16_t ticked[BOX_COUNT];
  int16_t enabled[BOX_COUNT];
};
/* From the kept options, the rules applied (a ticked Wall holds Zone ...). */
void DeletionFormFromOptions(DeletionForm *f, const DeletionOptions *o);
/* The user ticks (1) or clears (0) a box. Wall ticks and disables Zone, since deleting
 * walls deletes the zones they enclose; clearing it enables Zone again. Simple AHS does
 * the same to AHS Supply and AHS Return. A disabled box does not change. */
void DeletionFormTick(DeletionForm *f, int box, int ticked);
/* "Select All Icons": every box ticked through the rules above. */
void DeletionFormSelectAll(DeletionForm *f);
void DeletionFormToOptions(const DeletionForm *f, DeletionOptions *o);

/* The level list: one line "%3d %15s" (level number, name) per row from the top level
 * down; 0 past the last row. */
int DeletionLevelRow(int row, char *out, int size);
/* Chosen list rows (selected[row] nonzero) into levels (index level number - 1). */
void ChosenLevelsFromRows(const int *selected, int *levels);

#endif
