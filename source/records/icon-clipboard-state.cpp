// icon-clipboard-state: the clipboard's state and its emptying when its item goes.
#include "icon-clipboard-state.h"

IconClipboardT IconClipboard = {CLIP_EMPTY, 0, 0, 0, nullptr, 0, 0, 0, 0};

void ClipboardForget(int kind, int32_t number) {
  IconClipboardT &c = IconClipboard;
  bool samePathRecord = kind == CLIP_PATH && c.kind == CLIP_AHS_POINT;
  if ((c.kind == kind || samePathRecord) && c.item == number) {
    c.kind = CLIP_EMPTY;
    c.cut = 0;
  }
}
