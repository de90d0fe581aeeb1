// icon-clipboard-state: what the editor's icon clipboard holds (icon-clipboard's Cut, Copy
// and Paste fill and read it): the kind of item, a pending move with its cell and level,
// the icon and the numbers the paste rules compare; and its emptying when the item it
// holds is deleted (ClipboardForget), which the item lists call as they release records.
#ifndef NORVEL_ICON_CLIPBOARD_STATE_H
#define NORVEL_ICON_CLIPBOARD_STATE_H
#include <cstdint>

struct Level;

/* Clipboard kinds; any other value means empty. */
enum ClipKind {
  CLIP_EMPTY = -999, CLIP_ZONE = 32, CLIP_NOTE = 42, CLIP_PATH = 64, CLIP_AHS_POINT = 128, CLIP_AHS = 130,
  CLIP_EXPOSURE = 131, CLIP_SOURCE = 133, CLIP_DUCT = 512, CLIP_JUNCTION = 1024
};

struct IconClipboardT {
  int kind;          // ClipKind
  int cut;           // a move is pending: the next paste empties the source cell
  int row, col;      // cell of the cut icon
  Level *level;      // level current at the cut; a pending cut pastes only there
  int icon;          // icon kind of the copied or cut cell (Ducts layer for a duct segment)
  int32_t number;    // zones, supply/return points, sources: the cell's Zones value;
                     // a cut AHS or duct segment: the cell's item number
  int32_t item;      // number of the copied record (path, note, exposure, source, segment, junction)
  int dir;           // direction code of a copied path or duct segment
};
extern IconClipboardT IconClipboard;

/* Empties the clipboard when it holds the item number of kind (paths also as kind 128). */
void ClipboardForget(int kind, int32_t number);

#endif
