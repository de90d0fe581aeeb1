// sketch-icons: the icon kinds of the sketch: the flag table IconKindFlags that tells walls,
// zones, paths, ducts, junctions, control links, sources, occupants and notes apart and says
// toward which neighbours a line piece connects, the layer a kind lives in, and the rule
// by which a trace follows a line of pieces from cell to cell.
#ifndef NORVEL_SKETCH_ICONS_H
#define NORVEL_SKETCH_ICONS_H
#include <cstdint>

enum IconFlag : uint16_t {
  ICON_UP = 0x0001, ICON_RIGHT = 0x0002, ICON_DOWN = 0x0004, ICON_LEFT = 0x0008,
  ICON_WALL = 0x0010, ICON_ZONE = 0x0020, ICON_PATH = 0x0040, ICON_SOURCE = 0x0080,
  ICON_DUCT = 0x0100, ICON_DUCT_SEGMENT = 0x0200, ICON_JUNCTION = 0x0400,
  ICON_OCCUPANT = 0x0800, ICON_CONTROL = 0x1000, ICON_NOTE = 0x8000,
  ICON_DIRECTIONS = 0x000F
};

/* Kind codes the editor's own code names. */
enum IconKind {
  IK_ZONE = 5, IK_PHANTOM = 6, IK_AMBIENT = 7, IK_WALL_H = 11, IK_WALL_V = 12,
  IK_WALL_TEE_URD = 18, IK_WALL_TEE_RDL = 19, IK_WALL_TEE_UDL = 20, IK_WALL_TEE_URL = 21,
  IK_PATH = 23, IK_NOTE = 42, IK_SUPPLY = 128, IK_RETURN = 129, IK_AHS = 130, IK_OCCUPANT = 131,
  IK_SOURCE = 133, IK_DUCT_LINE_H = 143, IK_DUCT_LINE_V = 144, IK_DUCT_H = 145, IK_DUCT_V = 146,
  IK_DUCT_CROSS = 151, IK_SEGMENT_UP = 154, IK_SEGMENT_RIGHT = 155, IK_SEGMENT_DOWN = 156,
  IK_SEGMENT_LEFT = 157, IK_LINK_LINE_H = 168, IK_LINK_LINE_V = 169
};

/* 256 entries indexed by kind code; kinds at or below 15 are never stored in a level. */
extern const uint16_t IconKindFlags[256];

inline bool IconHas(int kind, uint16_t flag) { return (IconKindFlags[kind & 0xFF] & flag) != 0; }
inline bool IconStored(int kind) { return IconKindFlags[kind & 0xFF] > 15; }

/* The per-cell layer that holds a kind: the first of walls, ducts, control links that its
 * flags name, else the sketch layer. */
enum IconLayer { LAYER_WALLS, LAYER_DUCTS, LAYER_LINKS, LAYER_SKETCH };
IconLayer IconKindLayer(int kind);

/* Directions 0 up, 1 right, 2 down, 3 left; the flag bit of d is 1 << d. */
enum { DIR_UP, DIR_RIGHT, DIR_DOWN, DIR_LEFT };
inline int DirRow(int d) { return d == DIR_UP ? -1 : d == DIR_DOWN ? 1 : 0; }
inline int DirCol(int d) { return d == DIR_LEFT ? -1 : d == DIR_RIGHT ? 1 : 0; }
inline int DirOpposite(int d) { return (d + 2) & 3; }

/* One step of the line-following rule: a trace that moved in direction d into a cell
 * holding kind goes on in the direction returned, or stops (-1): a duct crossing is passed
 * straight through; a piece that holds the entry side and exactly one other direction
 * turns to it; anything else (no directions, entry side missing, tee, cross) ends it. */
int TraceOnward(int kind, int d);

#endif
