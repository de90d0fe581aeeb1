// icon-placing: the placing commands over the cell model.
#include "icon-placing.h"

#include "editor-services.h"
#include "error-trap.h"
#include "levels.h"
#include "prj-read.h"
#include "show-message.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-port.h"
#include "sketch-services.h"
#include "vertical-path.h"
#include "zones.h"

namespace {
int R, C;  // the cursor cell of the command running

// Marks the project modified at once, so a command that can refuse must finish its checks before
// calling this.
void put(int kind) {
  SketchGrid.cur.sketch(R, C) = (uint8_t)kind;
  ProjectModified = 1;
}
void fill(int32_t value) { ZoneSeedFill(R, C, value, SketchGrid.cur.zones); }

int placeZone(void) {
  put(IK_ZONE);
  SketchGrid.cur.paths(R, C) = -2;  // undefined until its zone is defined
  fill(-2);
  return 1;
}

int placeAmbient(void) {
  put(IK_AMBIENT);
  fill(-1);
  ClearZoneColor();
  // The icon's own number matches the -1 just filled into its zone.
  SketchGrid.cur.paths(R, C) = -1;
  return 1;
}

/* A phantom zone stands for the zone of the level below at its cell. */
int placePhantom(void) {
  put(IK_PHANTOM);
  int32_t b = Levels.below && SketchGrid.below.zones ? SketchGrid.below.zones(R, C) : 0;
  // No level below, an unfilled cell and the negative zone values all give an undefined zone: 7
  // below fills 7, while -1 below fills -2.
  if (b < 1) {
    fill(-2);
  } else {
    fill(b);
    ClearZoneColor();
    SketchGrid.cur.paths(R, C) = b;
  }
  SketchRepaint();
  return 1;
}

int placePath(void) {
  // A non-zero result means the position was refused, and nothing has been written to the cell
  // yet.
  if (CheckVerticalPath(R, C)) return 0;
  put(IK_PATH);
  return 1;
}

// The comma expression places the icon and then yields 1, as these kinds have no condition of
// their own.
int placeAhs(void) { return put(IK_AHS), 1; }
int placeSupply(void) { return put(IK_SUPPLY), 1; }
int placeReturn(void) { return put(IK_RETURN), 1; }

int placeSource(void) {
  if (SpcsLst.count < 1) {
    ShowMessage(WARNING, "You must first define at least one Species prior to creating a source/sink.", "");
    return 0;
  }
  put(IK_SOURCE);
  return 1;
}

int placeExposure(void) {
  // Species are tested before zones, so with neither defined only the species warning appears.
  if (SpcsLst.count < 1) {
    ShowMessage(WARNING, "You must first define at least one Species prior to creating an exposure element.", "");
    return 0;
  }
  if (ZnLst.count < 1) {
    ShowMessage(WARNING, "You must first define at least one Zone prior to creating an exposure element.", "");
    return 0;
  }
  put(IK_OCCUPANT);
  return 1;
}

int placeNote(void) {
  SketchFloatingStatus(0);
  int made = sketchPort.noteDialog(0);
  // The status comes back before the result is tested, so a cancelled dialog restores it too.
  SketchFloatingStatus(1);
  if (!made) return 0;
  put(IK_NOTE);
  return 1;
}

// Indexed by id - 4001.
int (*const Placers[PLACE_LAST - PLACE_FIRST + 1])(void) = {placeAmbient, placePhantom, placePath,   placeZone,
                                                             placeAhs,     placeSupply,  placeReturn, placeSource,
                                                             placeExposure, placeNote};
}  // namespace

// The placers take no arguments, so the cursor cell must be in R and C before the table is called.
// Id 4004 gives index 3, the zone placer; table order and command ids must stay in step.
int PlaceIconCommand(int id) {
  if (id < PLACE_FIRST || id > PLACE_LAST) return -1;
  R = SketchView.cursorRow;
  C = SketchView.cursorCol;
  // Border cells are refused here as well, whatever the menu state was.
  if (!SketchGrid.cur.sketch || R < 1 || C < 1 || R > SketchGrid.rows - 2 || C > SketchGrid.cols - 2) return 0;
  int placed = Placers[id - PLACE_FIRST]();
  // A refused command skips the navigator repaint.
  if (placed) SketchRepaintNavigator();
  return placed;
}
