// item-rows: the item table's rows filled with each kind's operations.
#include "item-rows.h"

#include "ahs.h"
#include "css-list.h"
#include "ctrl-draw.h"
#include "ctrl-node-dialogs.h"
#include "ctrl-nodes.h"
#include "ctrl-ports.h"
#include "ctrl-sensors.h"
#include "duct-draw.h"
#include "ducts.h"
#include "exposure-list.h"
#include "junction-sheet.h"
#include "paths.h"
#include "sketch-items.h"
#include "sketch-services.h"
#include "supply-return.h"
#include "wind-pressures.h"
#include "zones.h"

namespace {

/* A sensor position is defined and edited alike (the sensor at the cell, or a new one). */
int DefineSensorAt(void *window, const ItemAt &at) { return DefineSensor(window, at.row, at.col); }

/* A row's operations: define, edit, remove, countRefs, relink. */
struct RowOps {
  int (*define)(void *window, const ItemAt &at);
  int (*edit)(void *window, const ItemAt &at);
  int (*remove)(int ask);
  void (*countRefs)(int type);
  void (*relink)(const ItemAt &at);
};

const RowOps rows[ITEM_KIND_COUNT] = {
    /* ITEM_ZONE */ {NewZone, EditZone, DeleteZoneIcon, nullptr, RelinkZone},
    /* ITEM_PATH */ {NewPathAtCursor, EditPathAtCursor, DeletePathIcon, nullptr, RelinkPath},
    /* ITEM_SUPPLY_RETURN */ {DefineSupplyReturnAt, EditSupplyReturnAt, DeleteSupplyReturnIcon, nullptr, RelinkSupplyReturn},
    /* ITEM_AHS */ {DefineAhsAt, EditAhsAt, DeleteAhsIcon, nullptr, nullptr},
    /* ITEM_SOURCE */ {NewSourceSink, EditSourceSink, DeleteSourceSinkIcon, nullptr, RelinkSourceSink},
    /* ITEM_EXPOSURE */ {NewExposure, EditExposure, DeleteExposureIcon, CountExposureRefs, nullptr},
    /* ITEM_NOTE */ {NoteDialog, NoteDialog, DeleteNoteIcon, nullptr, nullptr},
    /* ITEM_DUCT */ {NewDuct, EditDuct, UndefineDuct, nullptr, RelinkDuct},
    /* ITEM_DUCT_LINE */ {nullptr, nullptr, DeleteDuctIcon, nullptr, nullptr},
    /* ITEM_JUNCTION */ {NewJunction, EditJunction, UndefineJunction, nullptr, RelinkJunctionIcon},
    /* ITEM_SENSOR */ {DefineSensorAt, DefineSensorAt, DeleteCtrlIcon, nullptr, nullptr},
    /* ITEM_CONTROL */ {DefineControlNode, EditControlNode, DeleteCtrlIcon, nullptr, nullptr},
};

}  // namespace

void InstallItemRows(void) {
  for (int k = 0; k < ITEM_KIND_COUNT; k++) {
    ItemOps &r = itemOps[k];
    r.define = rows[k].define;
    r.edit = rows[k].edit;
    r.remove = rows[k].remove;
    r.countRefs = rows[k].countRefs;
    r.relink = rows[k].relink;
  }
  pathsPort.windPressure = PathWindPressure;
}
