// icon-clipboard: the editor's own clipboard of one sketch icon and its item (never the
// system clipboard). Holds what Cut and Copy took: the kind of item, whether it is a
// pending move (cut) with its cell and level, the icon kind, the numbers the paste rules
// compare and a copy of the item's record. Cut, Copy and Paste work on the cursor cell of
// the current level; the sketchpad's menus read this state to enable Paste (icon-menu),
// and every deletion of an item empties the clipboard when it holds that item
// (ClipboardForget). Junctions and terminals are copied, never cut.
#ifndef NORVEL_ICON_CLIPBOARD_H
#define NORVEL_ICON_CLIPBOARD_H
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

void ClearIconClipboard(void);

/* At the cursor cell: 1 when the clipboard took the item (or the paste was made), 0 when
 * nothing happened (a beep, a refusal box, a No to an overwrite question, an unsuitable
 * cell). Paste relies on the caller's enabling (PasteAllowed) for the cell's fit. */
int ClipboardCopy(void);
int ClipboardCut(void);
int ClipboardPaste(void);
/* Empties the clipboard when it holds the item number of kind (paths also as kind 128). */
void ClipboardForget(int kind, int32_t number);

#endif
