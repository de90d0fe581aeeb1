// project-options: the Project Configuration sheet's rules: the working copy of the open
// project's units, default temperature and sketchpad size, origin and scale; the limits of
// the size and origin fields (the grid never shrinks below the drawing, so every icon
// keeps its cell); and the apply step, which reallocates the cell arrays only when the
// size changes. The sheet (pages 341 and 342) is the window side's.
#ifndef NORVEL_PROJECT_OPTIONS_H
#define NORVEL_PROJECT_OPTIONS_H

#include <cstdint>

struct ProjectOptions {
  int16_t ud, uf;     // unit system, flow unit
  float T;            // default zone and junction temperature [K]
  int16_t uT;
  int32_t rows, cols;
  int16_t orgCol, orgRow;
  float scale;        // [m per cell]
  int16_t us, showGeom, invYaxis;
};
ProjectOptions ProjectOptionsOfProject(void);

/* Largest row and column used by an icon on any level (the current level's cells stored
 * first), each raised to at least the origin row and column of o. */
void UsedSketchExtent(const ProjectOptions &o, int32_t *maxRow, int32_t *maxCol);

/* Limits of the SketchPad Dimensions fields. */
struct SketchSizeLimits {
  int32_t minCols, maxCols, minRows, maxRows;
};
SketchSizeLimits SketchSizeLimitsOf(const ProjectOptions &o, int32_t maxRow, int32_t maxCol);
/* The error that keeps the user on the page ("Origin Column is not on the SketchPad." or
 * the row's), null when the origin lies on the grid. */
const char *OriginOffGrid(const ProjectOptions &o);

/* Applies the working copy: the cell arrays reallocated when the size changed, the current
 * level and the level below loaded again, the temperature questions (ask, 1 = Yes) when
 * the default temperature changed, the units taken. 1 when the arrays were reallocated. */
int ApplyProjectOptions(const ProjectOptions &o, int (*ask)(const char *question));

#endif
