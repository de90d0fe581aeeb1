// sketch-grid: the sketchpad's cell model. While a level is current its icons live in
// per-cell arrays, one per layer (SketchGrid), and the level below it in a second set, so
// drawing, painting and the model checks address a cell directly. Owns loading a level's
// icon list into a set and storing it back, the derived content that is never stored
// (wall, duct and link line pieces, zone regions, duct segment numbers along duct lines),
// the zone fills and a zone's floor area, and the cursor and view (SketchView) with its
// position stack. The arrays follow the project's sketch size (AllocSketchArrays).
#ifndef NORVEL_SKETCH_GRID_H
#define NORVEL_SKETCH_GRID_H
#include <cstddef>
#include <cstdint>

#include "heap.h"

struct Level;

/* One set of the layered arrays, [row][column] over the whole grid. */
struct CellSet {
  IdxMat<uint8_t> sketch, walls, ducts, links;  // kind in the cell per layer, 0 none
  IdxMat<int32_t> zones;  // region: zone number, -1 ambient, -2 undefined zone, -3 wall, 0 no zone
  IdxMat<int32_t> paths;  // item number of the sketch- or duct-layer icon (along a duct: its segment)
  IdxMat<int32_t> ctrls;  // control node number at sensors, nodes and along their links
};
enum { SET_CURRENT = 0, SET_BELOW = 1 };

struct SketchGridT {
  int32_t rows, cols;           // the size the arrays hold (0 while none are allocated)
  size_t cells, bytes32;        // rows x cols; 4 x that (one 32-bit array)
  IdxMat<uint8_t> scolors;      // palette slot of each cell (program-config PAL_...)
  IdxMat<uint8_t> sselect;      // delete selection marks
  CellSet cur, below;
};
extern SketchGridT SketchGrid;
CellSet &CellsOf(int which);

/* The sketch window's view of the grid. rows and cols are the project's sketch size. */
enum { VIEW_STACK = 5 };
struct SketchViewT {
  int rows, cols, cursorRow, cursorCol, topRow, leftCol, visRows, visCols, cellSize;
  int viewStep;    // 16: cells the view moves per adjustment step
  int16_t cellJump;
  struct { int row, col, top, left; } stack[VIEW_STACK];
  int depth;
};
extern SketchViewT SketchView;

/* Sketch sizes a file may ask for: 3..32767 rows and columns, at most this many cells. */
enum : int64_t { SKETCH_MAX_CELLS = 53290000 };
int SketchSizeValid(int64_t rows, int64_t cols);

/* The sixteen arrays for SketchView.rows x cols. Alloc on existing arrays: ERROR "Clear
 * SketchPad arrays", nothing allocated; every cell starts empty (Zones -1, the background
 * colour). Free leaves every array empty. */
void AllocSketchArrays(void);
void FreeSketchArrays(void);

void ClearCellArrays(int which);
void LoadLevelCells(Level *level, int which);
void ProjectLevelIcons(Level *level, int which);
void StoreLevelIcons(Level *level);
void CopyCellsToBelow(void);
void CopyBelowToCells(void);
void MarkWallCells(int which);
/* Set when the wall tools wrote or deleted wall pieces; MarkWallCells clears it. */
extern int WallsChanged;
int FillZones(int which, int report);
int ZoneSeedFill(int row, int col, int32_t value, IdxMat<int32_t> &zones);
void ClearZoneCells(void);
float ZoneFloorArea(int row, int col);
void FillDuctLines(int which);
int32_t TraceDuct(int dir, IdxMat<uint8_t> &ducts, IdxMat<int32_t> &paths, int row, int col, int32_t value);
/* The cell where the current level's duct line leaving (row, col) in direction dir ends:
 * the first cell the line does not pass through (a junction or terminal, an empty cell, a
 * piece that does not join on). False when the line runs off the grid. */
bool DuctLineEnd(int row, int col, int dir, int *endRow, int *endCol);
/* The current level's duct piece beside (row, col) in direction dir joins the cell: a line
 * piece, segment icon or crossing there that connects back toward it. Junctions and
 * terminals join nothing by themselves: a duct line joins them. */
bool DuctJoinsFrom(int row, int col, int dir);
/* How many of the four sides of (row, col) a duct joins from (DuctJoinsFrom): the ducts a
 * junction or terminal there connects to on its own level. */
int DuctJoinCount(int row, int col);
/* (row, col) taken to the nearest drawable cell (rows 1..rows-2, columns 1..cols-2): where a
 * problem or a found item that a scan met in the frame, or a line run off the sketch, is
 * shown. */
void NearestDrawableCell(int *row, int *col);
float DuctLength(int row, int col);
void FillLinkLines(int which);

/* Most stack segments the last seed fill held at once (the fill grows its stack as it
 * needs, from 256). */
extern size_t SeedFillPeakSegments;

void SetCursorCell(int row, int col);
int KeepCursorInView(void);
/* 0 push, 1 pop; pushes beyond the five entries and pops of an empty stack do nothing. */
void SaveRestoreCursorView(int pop);
void MarkCellError(int row, int col);

#endif
