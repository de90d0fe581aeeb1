// sketch-items: the item table, one row per kind of placed item, and the calls through it.
// Rows name the operations the sketch services hold today; an editor of a kind fills in
// its define and edit (and whatever else its kind needs) in its row.
#include "sketch-items.h"

#include "css-list.h"
#include "ahs.h"
#include "ctrl-draw.h"
#include "exposure-list.h"
#include "ctrl-sensors.h"
#include "duct-draw.h"
#include "ducts.h"
#include "error-trap.h"
#include "icon-clipboard.h"
#include "show-message.h"
#include "paths.h"
#include "sketch-services.h"
#include "supply-return.h"
#include "zones.h"

/* A sensor position is defined and edited alike (the sensor at the cell, or a new one). */
static int DefineSensorAt(void *window, const ItemAt &at) { return DefineSensor(window, at.row, at.col); }

// Each row: name, deleting, clipKind, cancelled; then define, edit, remove, countRefs, relink.
ItemOps itemOps[ITEM_KIND_COUNT] = {
    /* ITEM_ZONE */ {"Zone", nullptr, CLIP_ZONE, 0,
        NewZone, EditZone, DeleteZoneIcon, nullptr, RelinkZone},
    /* ITEM_PATH */ {"Airflow path", nullptr, CLIP_PATH, 0,
        NewPathAtCursor, EditPathAtCursor, DeletePathIcon, nullptr, RelinkPath},
    /* ITEM_SUPPLY_RETURN */ {"Supply and return point", nullptr, CLIP_PATH, 0,
        DefineSupplyReturnAt, EditSupplyReturnAt, DeleteSupplyReturnIcon, nullptr, RelinkSupplyReturn},
    /* ITEM_AHS */ {"Simple air-handling system", nullptr, CLIP_AHS, 0,
        DefineAhsAt, EditAhsAt, DeleteAhsIcon, nullptr, nullptr},
    /* ITEM_SOURCE */ {"Source/sink", nullptr, CLIP_SOURCE, 0,
        NewSourceSink, EditSourceSink, DeleteSourceSinkIcon, nullptr, RelinkSourceSink},
    /* ITEM_EXPOSURE */ {"Occupant exposure", nullptr, CLIP_EXPOSURE, 0,
        NewExposure, EditExposure, DeleteExposureIcon, CountExposureRefs, nullptr},
    /* ITEM_NOTE */ {"Annotation", nullptr, CLIP_NOTE, 0,
        NoteDialog, NoteDialog, DeleteNoteIcon, nullptr, nullptr},
    /* ITEM_DUCT */ {"Duct segment", nullptr, CLIP_DUCT, 0,
        NewDuct, EditDuct, UndefineDuct, nullptr, RelinkDuct},
    /* ITEM_DUCT_LINE */ {"Duct line", "Deleting duct lines", CLIP_EMPTY, 0,
        nullptr, nullptr, DeleteDuctIcon, nullptr, nullptr},
    /* ITEM_JUNCTION */ {"Duct junction and terminal", nullptr, CLIP_JUNCTION, 0,
        NewJunction, EditJunction, UndefineJunction, nullptr, RelinkJunctionIcon},
    /* ITEM_SENSOR */ {"Control sensor", "Deleting control links and nodes", CLIP_EMPTY, 0,
        DefineSensorAt, DefineSensorAt, DeleteCtrlIcon, nullptr, nullptr},
    /* ITEM_CONTROL */ {"Control node", "Deleting control links and nodes", CLIP_EMPTY, -1,
        DefineControlNode, EditControlNode, DeleteCtrlIcon, nullptr, nullptr},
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
