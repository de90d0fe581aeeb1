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

#include "icon-clipboard-state.h"

/* Empties the clipboard and the records it holds. */
void ClearIconClipboard(void);

/* At the cursor cell: 1 when the clipboard took the item (or the paste was made), 0 when
 * nothing happened (a beep, a refusal box, a No to an overwrite question, an unsuitable
 * cell). Paste relies on the caller's enabling (PasteAllowed) for the cell's fit. */
int ClipboardCopy(void);
int ClipboardCut(void);
int ClipboardPaste(void);

#endif
