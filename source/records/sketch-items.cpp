// sketch-items: the item table, one row per kind of placed item, and the calls through it.
// A row's names and clipboard kind are here; its operations are filled in at start-up by
// item-rows (InstallItemRows).
#include "sketch-items.h"

#include "error-trap.h"
#include "icon-clipboard-state.h"
#include "show-message.h"

// Each row: name, deleting, clipKind, cancelled; the operations are item-rows' (InstallItemRows).
ItemOps itemOps[ITEM_KIND_COUNT] = {
    /* ITEM_ZONE */ {"Zone", nullptr, CLIP_ZONE, 0},
    /* ITEM_PATH */ {"Airflow path", nullptr, CLIP_PATH, 0},
    /* ITEM_SUPPLY_RETURN */ {"Supply and return point", nullptr, CLIP_PATH, 0},
    /* ITEM_AHS */ {"Simple air-handling system", nullptr, CLIP_AHS, 0},
    /* ITEM_SOURCE */ {"Source/sink", nullptr, CLIP_SOURCE, 0},
    /* ITEM_EXPOSURE */ {"Occupant exposure", nullptr, CLIP_EXPOSURE, 0},
    /* ITEM_NOTE */ {"Annotation", nullptr, CLIP_NOTE, 0},
    /* ITEM_DUCT */ {"Duct segment", nullptr, CLIP_DUCT, 0},
    /* ITEM_DUCT_LINE */ {"Duct line", "Deleting duct lines", CLIP_EMPTY, 0},
    /* ITEM_JUNCTION */ {"Duct junction and terminal", nullptr, CLIP_JUNCTION, 0},
    /* ITEM_SENSOR */ {"Control sensor", "Deleting control links and nodes", CLIP_EMPTY, 0},
    /* ITEM_CONTROL */ {"Control node", "Deleting control links and nodes", CLIP_EMPTY, -1},
};

static const ItemOps *row(int kind) { return kind >= 0 && kind < ITEM_KIND_COUNT ? &itemOps[kind] : nullptr; }

static int dialog(int kind, int (*ItemOps::*op)(void *, const ItemAt &), void *window, const ItemAt &at) {
  const ItemOps *r = row(kind);
  if (!r) return 0;
  if (r->*op) return (r->*op)(window, at);
  ShowMessage(NOTE, r->name, " editing is not available in this build.", "");
  return r->cancelled;
}

int DefineItem(int kind, void *window, const ItemAt &at) { return dialog(kind, &ItemOps::define, window, at); }
int EditItem(int kind, void *window, const ItemAt &at) { return dialog(kind, &ItemOps::edit, window, at); }

int DeleteItem(int kind, int ask) {
  const ItemOps *r = row(kind);
  if (!r) return 1;
  if (r->remove) return r->remove(ask);
  ShowMessage(NOTE, r->deleting ? r->deleting : r->name, " is not available in this build.", "");
  return 1;
}

void CountItemReferences(int type) {
  for (const ItemOps &r : itemOps)
    if (r.countRefs) r.countRefs(type);
}

void RelinkItem(int kind, const ItemAt &at) {
  const ItemOps *r = row(kind);
  if (r && r->relink) r->relink(at);
}

void ForgetItem(int kind, int32_t number) {
  const ItemOps *r = row(kind);
  if (r && r->clipKind != CLIP_EMPTY) ClipboardForget(r->clipKind, number);
}
