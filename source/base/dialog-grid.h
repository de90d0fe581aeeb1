/* dialog-grid: where a row of editor-dialogs.def lands in a dialog, in dialog units. The
 * resource script builds the templates with these macros and editor-dialogs.cpp lays the
 * same rows out into rectangles, so the two cannot differ. Plain macros only: the resource
 * compiler reads this file too. */
#ifndef NORVEL_DIALOG_GRID_H
#define NORVEL_DIALOG_GRID_H

/* 14-unit rows, 56-unit columns, 7-unit margins; a control leaves 4 units to the next column. */
#define DG_ROW 14
#define DG_COLUMN 56
#define DG_MARGIN 7
#define DG_GAP 4
#define DG_DIALOG_W(columns) (2 * DG_MARGIN + (columns) * DG_COLUMN)
#define DG_DIALOG_H(rows) (2 * DG_MARGIN + (rows) * DG_ROW)
#define DG_X(column) (DG_MARGIN + (column) * DG_COLUMN)
#define DG_Y(row) (DG_MARGIN + (row) * DG_ROW)
#define DG_W(span) ((span) * DG_COLUMN - DG_GAP)
/* A group box: its caption in its first row, its controls in the rows after. Its frame
 * runs 2 units outside its controls' columns, so boxes side by side meet without crossing,
 * and its top and bottom 2 units below its first row's and the row after its last row's
 * tops: the caption clears the controls above it, the frame a drop-down or button of its
 * last row. A box one under another starts where the first ends; other controls leave the
 * row after a box free. */
#define DG_BOX_X(column) (DG_MARGIN - 2 + (column) * DG_COLUMN)
#define DG_BOX_Y(row) (DG_Y(row) + 2)
#define DG_BOX_W(span) ((span) * DG_COLUMN)
#define DG_BOX_H(rows) ((rows) * DG_ROW)

/* Each kind's template height; a drop-down's is its open list. */
#define KH_K_LABEL 10
#define KH_K_LABELR 10
#define KH_K_EDIT 12
#define KH_K_BUTTON 14
#define KH_K_DEFBUTTON 14
#define KH_K_RADIO 10
#define KH_K_CHECK 10
#define KH_K_COMBO 120
#define KH_K_SAMPLE 26
#define KH_K_SWATCH 10
#define KH_K_MEMO 26
#define KH_K_LIST 96
#define KH_K_MULTILIST 96
#define KH_K_TABLIST 96
#define KH_K_TABMULTILIST 96
#define KH_K_LISTVIEW 116
#define KH_K_COMBOEDIT 120
#define KH_K_COMBOSORT 120
#define KH_K_PANEL 124
#define KH_K_CHART 124
#define KH_K_RESULTTEXT 82
#define KH_K_UPDOWN 12
#define KH_K_PICTURE 24
#define KH_K_PATHLABEL 10

#endif
