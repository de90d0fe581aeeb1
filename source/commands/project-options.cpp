// project-options: limits and apply step of the Project Configuration sheet.
#include "project-options.h"

#include <algorithm>

#include "config-save.h"
#include "editor-services.h"
#include "levels.h"
#include "prj-read.h"
#include "sketch-grid.h"

ProjectOptions ProjectOptionsOfProject(void) {
  const RunControl &rc = PrjRunControl;
  // The values are matched by position, so their order must follow the fields of ProjectOptions.
  // The size is that of the sketch view, not the run control.
  return {rc.ud, rc.uf, rc.T, rc.uT, SketchView.rows, SketchView.cols, rc.orgCol, rc.orgRow, rc.scale, rc.us,
          rc.showGeom, rc.invYaxis};
}

void UsedSketchExtent(const ProjectOptions &o, int32_t *maxRow, int32_t *maxCol) {
  if (Levels.current) StoreLevelIcons(Levels.current);
  int32_t r = o.orgRow, c = o.orgCol;
  for (Level *lev = LevFirst; lev; lev = lev->next)
    for (const SketchIcon *ic = lev->icons; ic; ic = ic->next) {
      r = std::max<int32_t>(r, ic->row);
      c = std::max<int32_t>(c, ic->col);
    }
  *maxRow = r;
  *maxCol = c;
}

// A margin of 5 is kept past the last used row and column: maxRow 60 gives minRows 65, while 40
// gives the floor of 58. Each maximum depends on the other dimension, so that rows times columns
// stays within SKETCH_MAX_CELLS; the inner max avoids dividing by zero.
SketchSizeLimits SketchSizeLimitsOf(const ProjectOptions &o, int32_t maxRow, int32_t maxCol) {
  SketchSizeLimits l;
  l.minCols = std::max<int32_t>(66, maxCol + 5);
  l.minRows = std::max<int32_t>(58, maxRow + 5);
  l.maxCols = (int32_t)std::min<int64_t>(SKETCH_MAX_CELLS / std::max<int32_t>(o.rows, 1), 32767);
  l.maxRows = (int32_t)std::min<int64_t>(SKETCH_MAX_CELLS / std::max<int32_t>(o.cols, 1), 32767);
  return l;
}

const char *OriginOffGrid(const ProjectOptions &o) {
  // Positions count from 0, so with 66 columns the last valid origin column is 65.
  if (o.orgCol >= o.cols) return "Origin Column is not on the SketchPad.";
  if (o.orgRow >= o.rows) return "Origin Row is not on the SketchPad.";
  return nullptr;
}

int ApplyProjectOptions(const ProjectOptions &o, int (*ask)(const char *question)) {
  // Must come before the arrays are freed, or edits held only in the cells would be lost.
  if (Levels.current) StoreLevelIcons(Levels.current);
  const int resized = o.rows != SketchView.rows || o.cols != SketchView.cols;
  if (resized) {
    FreeSketchArrays();
    SketchView.rows = o.rows;
    SketchView.cols = o.cols;
    AllocSketchArrays();
  }
  RunControl &rc = PrjRunControl;
  rc.rows = o.rows;
  rc.cols = o.cols;
  rc.orgCol = o.orgCol;
  rc.orgRow = o.orgRow;
  rc.invYaxis = o.invYaxis;
  rc.showGeom = o.showGeom;
  rc.scale = o.scale;
  rc.us = o.us;
  if (Levels.current) {
    // Done whether or not the size changed, and after the new arrays exist.
    LoadLevelCells(Levels.below, SET_BELOW);
    LoadLevelCells(Levels.current, SET_CURRENT);
  }
  // Needs both the old and the new temperature, so it runs before rc.T is overwritten.
  if (o.T != rc.T) ApplyDefaultTemperature(rc.T, o.T, ask);
  rc.ud = o.ud;
  rc.uf = o.uf;
  rc.T = o.T;
  rc.uT = o.uT;
  // Set on every apply, even when no value differs.
  ProjectModified = 1;
  return resized;
}
