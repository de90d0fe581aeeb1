// ctrl-sensors: defining sensors at their sensor positions, dialogs 236, 237 and 282, and
// the report defaults of a sensor or schedule at the head of an input chain.
#include "ctrl-sensors.h"

#include <cstdio>
#include <cstring>

#include "CUTILS.h"
#include "UNITS.h"
#include "Utils.h"
#include "editor-services.h"
#include "error-trap.h"
#include "find-item.h"
#include "item-dialogs.h"
#include "list-fills.h"
#include "placed-lists.h"
#include "prj-read.h"
#include "show-message.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-port.h"
#include "wutils.h"

namespace {

// Defines the sensors drawn on the sketchpad and works out the units a report node should start
// with. DefineSensor looks at the cell a sensor position points to, picks the item's sort and
// number, and hands them to the zone, path or exposure variant. Each of these prepares a
// SensorEdit working copy, binds it to the item and runs a dialog, and the building list changes
// only when that dialog is confirmed. The dialog handlers share the state in ss, which the open
// handler must fill before any other handler runs. ReportDefaultUnits stands apart: it follows a
// report's input chain back to a sensor or schedule.
enum { KIND_SENSOR = 0, KIND_SCHEDULE = 1, SENSOR_CODE_FIRST = 181, SENSOR_CODE_LAST = 184 };

int32_t addToBuilding(const ControlNode *n) {
  return AddPlacedCopy(CtLst, n, "CtLst", "ctrl");
}
void storeInBuilding(const ControlNode *n, int32_t nr) {
  // Overwrites the record in place, so pointers to the node stay valid; a number without a record
  // is ignored.
  if (ControlNode *at = ListedItem(CtLst, nr)) *at = *n;
}
int buildingMode(void) { return 0; }

bool inGrid(int r, int c) { return r >= 0 && c >= 0 && r < SketchGrid.rows && c < SketchGrid.cols; }

/* ---- report defaults ---- */

/* The temperature unit index of the zone or junction a sensor senses; -1 for another
 * target (or none bound). */
int temperatureUnitOf(const CtrlSns &s) {
  // The casts below rely on type alone, so type and target must be set together, as the Define
  // functions do.
  if (!s.target) return -1;
  if (s.type == SNS_ZONE) return static_cast<const Zone *>(s.target)->u[1];
  if (s.type == SNS_JUNCTION || s.type == SNS_TERMINAL) return static_cast<const Junction *>(s.target)->u[1];
  return -1;
}

// The initial values are the neutral result: no unit, offset 0 and gain 1. A null units means that
// the name is looked up from kind and index.
struct Defaults {
  int kind = UNIT_DIMENSIONLESS, index = 0;
  float offset = 0.0f, gain = 1.0f;
  const char *header = "", *units = nullptr;
};

// The gain is what 1.0 becomes in the shown unit. This works only for units that differ by a
// factor, so temperatures, which also need an offset, are handled apart.
float gainTo(int kind, int index) { return ConvertUnits(1.0, 1, kind, ShownUnitIndex(kind, index)); }

/* The sensor's defaults by measure; false for a measure or target that has none. */
bool sensorDefaults(const CtrlSns &s, Defaults &out) {
  switch (s.measure) {
  case SNS_MASS_FRACTION: {
    if (!s.spcs) return false;
    // A global, set ahead of the unit calls for this species; keep it first.
    unitSpecies = s.spcs;
    out.kind = ConcUnitKind(s.spcs);
    out.index = ShownUnitIndex(out.kind, s.spcs->u[0]);
    out.gain = gainTo(out.kind, out.index);
    out.header = "MassFraction";
    return true;
  }
  case SNS_TEMPERATURE: {
    const int index = temperatureUnitOf(s);
    if (index < 0) return false;
    out.kind = UNIT_TEMPERATURE;
    out.index = ShownUnitIndex(UNIT_TEMPERATURE, index);
    // The offset is taken off in kelvin before the gain applies. For 293.15 K, index 2 gives
    // 293.15 - 273.15 = 20 °C, and index 3 gives (293.15 - 255.37222) x 1.8 = 68 °F. Index 0 keeps
    // offset 0 and gain 1.
    if (out.index == 1) out.gain = 1.8f;
    if (out.index == 2) out.offset = 273.15f;
    if (out.index == 3) out.offset = 255.37222f, out.gain = 1.8f;
    out.header = "Temperature";
    return true;
  }
  case SNS_FLOW:
    out.kind = UNIT_MASS_FLOW;
    // Flow and pressure units come from the project's run control, not from the sensed item as
    // temperatures do.
    out.index = ShownUnitIndex(out.kind, PrjRunControl.uf);
    out.gain = gainTo(out.kind, out.index);
    out.header = "FlowRate";
    return true;
  case SNS_DROP:
  case SNS_GAGE:
    out.kind = UNIT_PRESSURE_DIFF;
    out.index = ShownUnitIndex(out.kind, PrjRunControl.ud);
    out.gain = gainTo(out.kind, out.index);
    out.header = s.measure == SNS_DROP ? "DiffPressure" : "GagePressure";
    return true;
  case SNS_OCCUPANCY:
    out.header = "Occupants";
    // A head count has no unit, so the text is given here and the lookup by kind is skipped.
    out.units = "n/a";
    return true;
  default: return false;
  }
}

// Only dimensionless and temperature schedules give defaults. Index, offset and gain stay neutral,
// so the header and unit kind are all that a schedule contributes.
bool scheduleDefaults(const CtrlSch *d, Defaults &out) {
  if (!d || !d->sch) return false;
  if (d->sch->utyp == UNIT_DIMENSIONLESS) out.header = "NoUnits";
  else if (d->sch->utyp == UNIT_TEMPERATURE) out.header = "Temperature";
  else return false;
  out.kind = d->sch->utyp;
  return true;
}

/* The node that a link arriving at the cursor cell comes from: the arrow cells above,
 * right, below and left in this order, the last that carries a number. */
ControlNode *linkedIntoCursor(void) {
  const CellSet &g = SketchGrid.cur;
  if (!g.links || !g.ctrls) return nullptr;
  const int row = SketchView.cursorRow, col = SketchView.cursorCol;
  // Each neighbour must hold the arrow that points at the cursor: the cell above needs the down
  // arrow 179, the cell to the right the left arrow 180, and so on.
  static const struct {
    int dr, dc, arrow;
  } from[] = {{-1, 0, 179}, {0, 1, 180}, {1, 0, 177}, {0, -1, 178}};
  int32_t nr = 0;
  for (const auto &f : from) {
    const int r = row + f.dr, c = col + f.dc;
    if (inGrid(r, c) && g.links(r, c) == f.arrow && g.ctrls(r, c) > 0) nr = g.ctrls(r, c);
  }
  return nr > 0 ? ListedItem(CtLst, nr) : nullptr;
}

/* ---- the sensor dialogs ---- */

struct SensorState {
  // Points at the SensorEdit of the running Define call, so it is valid only while that dialog is
  // open. There is a single state, hence one sensor dialog at a time.
  SensorEdit *edit;
  int dialog;
  bool zone1D;          // the sensed zone is one-dimensional
} ss;

// The working copy's data, not the stored block; handlers may change it freely because cancelling
// drops it.
CtrlSns &sns(void) { return ss.edit->data; }
bool zoneSensor(void) { return sns().type == SNS_ZONE; }
// Item -1 stands for the ambient zone, which has no number in the zone list.
bool onAmbient(void) { return zoneSensor() && sns().item == -1; }
bool anyZone(void) { return zoneSensor() && !onAmbient() && (sns().item >= 1 || ss.edit->mode != 0); }

// Pairs of button and measure. The last two belong to the path dialog, the others to the zone
// dialog; SensorButton keeps them apart.
const int MeasureButtons[][2] = {{IDC_SNS_TEMPERATURE, SNS_TEMPERATURE}, {IDC_SNS_MASS_FRACTION, SNS_MASS_FRACTION},
                                 {IDC_SNS_GAGE, SNS_GAGE},               {IDC_SNS_OCCUPANCY, SNS_OCCUPANCY},
                                 {IDC_SNS_FLOW, SNS_FLOW},               {IDC_SNS_DROP, SNS_DROP}};

// The member pointer lets one loop show, enable and read all three coordinates.
struct LocationField {
  int id;
  float CtrlSns::*value;
};
const LocationField LocationFields[] = {{IDC_SNS_X, &CtrlSns::X}, {IDC_SNS_Y, &CtrlSns::Y}, {IDC_SNS_HEIGHT, &CtrlSns::relHt}};

struct ScaleField {
  int id;
  float CtrlSns::*value;
  float min, max;
};
// Gives the field and its limits for a control id. The gain has a positive lower limit, 0.0001 in
// the path dialog and 1e-16 in the zone dialog. An id of 0 in the result means that the control is
// not a scale field, which SensorFieldLeft tests.
ScaleField scaleField(int id) {
  const float gainMin = ss.dialog == DLG_PATH_SENSOR ? 0.0001f : 1e-16f;
  if (id == IDC_SNS_GAIN) return {id, &CtrlSns::gain, gainMin, (float)NO_LIMIT};
  if (id == IDC_SNS_OFFSET) return {id, &CtrlSns::offset, (float)NO_LIMIT, (float)NO_LIMIT};
  if (id == IDC_SNS_TAU) return {id, &CtrlSns::tau, 0.0f, 86400.0f};
  return {0, nullptr, 0, 0};
}

void showScaleFields(void *d) {
  for (int id : {IDC_SNS_GAIN, IDC_SNS_OFFSET, IDC_SNS_TAU}) {
    ScaleField f = scaleField(id);
    // Gain, offset and time constant are shown as plain numbers, without any unit conversion.
    RealEdit e = {dlgItem(d, id), &(sns().*f.value), 0, UNIT_DIMENSIONLESS};
    fShowRealField(&e, e.value);
  }
  fieldSet(dlgItem(d, IDC_SNS_DESC), ss.edit->node.desc);
}

// Shows the three coordinates in the chosen length unit. They can be edited only for a sensor in a
// real zone in mode 0, but are shown even when disabled. Calling it again after sns().u changes
// redraws the same stored values in the new unit.
void showLocation(void *d) {
  const bool on = zoneSensor() && !onAmbient() && ss.edit->mode == 0;
  for (const LocationField &f : LocationFields) {
    RealEdit e = {dlgItem(d, f.id), &(sns().*f.value), sns().u, UNIT_LENGTH};
    fShowRealField(&e, e.value);
    fieldEnable(e.field, on);
  }
  fFillUnitsCombo(dlgItem(d, IDC_SNS_LOCATION_UNITS), UNIT_LENGTH, UnitNameList(UNIT_LENGTH),
                  UnitName(UNIT_LENGTH, ShownUnitIndex(UNIT_LENGTH, sns().u)));
  fieldEnable(dlgItem(d, IDC_SNS_LOCATION_UNITS), on);
}

/* The species combo and the 1D buttons follow the measure. */
void measureFollows(void *d, bool opening) {
  const bool massFraction = sns().measure == SNS_MASS_FRACTION;
  fieldEnable(dlgItem(d, IDC_SNS_SPECIES), massFraction && SpcsLst.count > 0);
  const bool cells = massFraction && anyZone() && (!opening || ss.zone1D);
  fieldEnable(dlgItem(d, IDC_SNS_CELL), cells);
  fieldEnable(dlgItem(d, IDC_SNS_AVERAGE), cells);
  // The two buttons show one flag bit, so exactly one of them is checked.
  fieldCheck(dlgItem(d, IDC_SNS_CELL), (ss.edit->node.f & SNS_1D_CELL) != 0);
  fieldCheck(dlgItem(d, IDC_SNS_AVERAGE), (ss.edit->node.f & SNS_1D_CELL) == 0);
  for (const auto &b : MeasureButtons) fieldCheck(dlgItem(d, b[0]), sns().measure == b[1]);
}

void takeSpeciesSelection(void *d) {
  FieldHandle combo = dlgItem(d, IDC_SNS_SPECIES);
  int sel = listSelection(combo);
  // An empty species list means the combo holds only its placeholder text, which must not be
  // looked up as a name.
  if (sel < 0 || SpcsLst.count == 0) return;
  char name[NAMELEN];
  listText(combo, sel, name, sizeof name);
  // The entry is found by name and cast back to its species. A name that is not found keeps the
  // species chosen before.
  if (NamedRecord *r = LookupElement(SpcsLst.sorted.first, name)) sns().spcs = reinterpret_cast<Species *>(r);
}

/* ---- storing ---- */

int32_t existingNumber(int row, int col) {
  const CellSet &g = SketchGrid.cur;
  // Without a grid, or outside it, the answer is 0, which startEdit treats as a new sensor.
  return g.ctrls && inGrid(row, col) ? g.ctrls(row, col) : 0;
}

/* The dialog run on edit; on OK a new sensor gets its data block and number, an existing
 * one its data copied back. */
int runAndStore(void *parent, int dialogId, SensorEdit &e, int32_t existing, CtrlSns *existingData) {
  // Any result but 1 leaves list, grid and stored data as they were, since the dialog worked on e
  // alone.
  if (RunModelDialog(dialogId, parent, &e) != 1) return 0;
  if (existing > 0 && existingData) {
    *existingData = e.data;
    // The node must point at its permanent block before it is stored; otherwise the record would
    // keep the address of the working copy, which ends with the caller.
    e.node.data = existingData;
    storeInBuilding(&e.node, existing);
    ProjectModified = 1;
    return 1;
  }
  ProjectPool();
  CtrlSns *block = static_cast<CtrlSns *>(blk_alc(&PrjPool, sizeof(CtrlSns), "sns"));
  *block = e.data;
  // Same reason as above, here with the block just taken from the pool.
  e.node.data = block;
  const int32_t nr = addToBuilding(&e.node);
  const int row = SketchView.cursorRow, col = SketchView.cursorCol;
  // The number goes into the cursor cell, so the cursor must stand on the sensor being defined.
  if (SketchGrid.cur.ctrls && inGrid(row, col)) SketchGrid.cur.ctrls(row, col) = nr;
  ProjectModified = 1;
  return 1;
}

/* A new sensor node, or a copy of the existing one with a copy of its data; the existing
 * record's data block through *data (null for a new sensor). */
SensorEdit startEdit(int32_t existing, CtrlSns **data) {
  SensorEdit e = {};
  e.mode = buildingMode();
  *data = nullptr;
  const ControlNode *n = existing > 0 ? ListedItem(CtLst, existing) : nullptr;
  // A number whose node is missing, is not a sensor or has no data is treated like a new sensor,
  // and the caller sees null in *data.
  if (n && n->kind == KIND_SENSOR && n->data) {
    e.node = *n;
    *data = static_cast<CtrlSns *>(n->data);
    e.data = **data;
  } else {
    e.node.kind = KIND_SENSOR;
    snprintf(e.node.name, sizeof e.node.name, "%s", "<none>");
    // The rest of the data is zero; gain alone needs another start value, because 1 leaves the
    // reading unscaled.
    e.data.gain = 1.0f;
  }
  e.node.data = &e.data;
  return e;
}

// The ambient zone is a separate object outside ZnLst, so -1 cannot go through the list lookup.
void *sensedZone(int32_t zone) { return zone == -1 ? static_cast<void *>(&AmbientZone) : ListedItem(ZnLst, zone); }

}  // namespace

// Returns 1 when a sensor supplied the defaults, 2 for a schedule and 0 for none. The node must be
// a report with its data block, as the cast is not checked. Offset, gain, units and the flag are
// reset on every call.
int ReportDefaultUnits(ControlNode *report) {
  CtrlLog &log = *static_cast<CtrlLog *>(report->data);
  log.offset = 0.0f;
  log.gain = 1.0f;
  report->f = 0;
  Defaults dflt;
  int found = 0;
  // A new report has no pc1 while its dialog runs, because CreateControlNode wires it only
  // afterwards. The arrow drawn into the cursor cell stands in for it.
  ControlNode *n = report->pc1 ? report->pc1 : linkedIntoCursor();
  // A loop of nodes (a circular network read from a file) ends the walk with nothing: a
  // second walker at half the pace meets the first inside any loop.
  const ControlNode *slow = n;
  // n moves one node per step, slow one node every second step. In a loop of two nodes A and B, n
  // is at A, B, A, B while slow is compared at A, B, B, so they meet at step 3 and the walk ends.
  for (int32_t steps = 0; n; steps++, n = n->pc1) {
    if (steps > 0 && n == slow) break;
    if (steps % 2 == 1) slow = slow->pc1;
    // Tested before the kind, so it also stops at a sensor that is scaled itself. After a second
    // input or a scaling, the value no longer has the plain units of its source.
    if (n->pc2 || n->c2 || (n->f & SNS_SCALED)) break;
    if (n->kind == KIND_SENSOR) {
      found = n->data && sensorDefaults(*static_cast<const CtrlSns *>(n->data), dflt) ? 1 : 0;
      break;
    }
    if (n->kind == KIND_SCHEDULE) {
      found = scheduleDefaults(static_cast<const CtrlSch *>(n->data), dflt) ? 2 : 0;
      break;
    }
  }
  // Without a source the report falls back to offset 0, gain 1 and the dimensionless unit name.
  if (!found) dflt = Defaults();
  log.offset = dflt.offset;
  log.gain = dflt.gain;
  // The header is replaced only when a source was found, so existing text survives a failed
  // search.
  if (found) snprintf(log.header, sizeof log.header, "%s", dflt.header);
  const char *units = dflt.units ? dflt.units : UnitTextName(dflt.kind, dflt.index);
  snprintf(log.units, sizeof log.units, "%s", units && units[0] ? units : "n/a");
  // The flag tells whether offset or gain does anything. A temperature shown in °C has offset
  // 273.15 and sets it; one shown in kelvin leaves it 0.
  if (log.offset != 0.0f || log.gain != 1.0f) report->f = 1;
  return found;
}

/* ---- defining ---- */

int DefineZoneSensor(void *parent, int32_t existing, int32_t zone, int32_t junction, int32_t terminal) {
  CtrlSns *old = nullptr;
  SensorEdit e = startEdit(existing, &old);
  // Defaults are for new sensors only; an existing one keeps its description, measure, species and
  // flags.
  if (!old) {
    snprintf(e.node.desc, sizeof e.node.desc, "%s", "zone sensor");
    // Mass fraction needs a species, so a project without species starts with temperature.
    e.data.measure = SpcsLst.count > 0 ? SNS_MASS_FRACTION : SNS_TEMPERATURE;
    const Zone *z = zone >= 1 ? ListedItem(ZnLst, zone) : nullptr;
    // A new sensor in a zone with an axis starts on the single cell reading; in other zones it
    // starts on the average.
    if (SpcsLst.count > 0 && z && z->axs >= 1) e.node.f |= SNS_1D_CELL;
    if (SpcsLst.count > 0) e.data.spcs = reinterpret_cast<Species *>(SpcsLst.sorted.first);
  }
  // The binding is set anew on every call, also for an existing sensor, so it follows the item
  // that stands beside the sensor now. A zone goes before a junction, and a junction before a
  // terminal.
  if (zone >= 1 || zone == -1) {
    e.data.type = SNS_ZONE, e.data.item = zone, e.data.target = sensedZone(zone);
  } else if (junction >= 1) {
    e.data.type = SNS_JUNCTION, e.data.item = junction, e.data.target = ListedItem(JctLst, junction);
  } else if (terminal >= 1) {
    e.data.type = SNS_TERMINAL, e.data.item = terminal, e.data.target = ListedItem(JctLst, terminal);
  } else if (e.mode == 0) {
    // Reached when all three numbers are 0, for example when the icon is drawn but its item is not
    // defined yet. Nothing is stored.
    ShowMessage(WARNING, "You must first define the zone or icon with which the sensor will be associated.", "");
    return 0;
  } else {
    e.data.type = SNS_ZONE;
    if (e.mode == 2 || e.data.item < 1) e.data.item = 0, e.data.target = nullptr;
  }
  return runAndStore(parent, DLG_ZONE_SENSOR, e, existing, old);
}

// Works like DefineZoneSensor, but for items that carry flow: a path goes before a duct, and a
// duct before a terminal. An existing sensor keeps its measure here, and PathSensorOpen corrects
// it if the dialog cannot show it.
int DefinePathSensor(void *parent, int32_t existing, int32_t path, int32_t duct, int32_t terminal) {
  CtrlSns *old = nullptr;
  SensorEdit e = startEdit(existing, &old);
  if (!old) {
    snprintf(e.node.desc, sizeof e.node.desc, "%s", "path sensor");
    e.data.measure = SNS_FLOW;
  }
  if (path != 0) {
    e.data.type = SNS_PATH, e.data.item = path, e.data.target = ListedItem(PthLst, path);
  } else if (duct != 0) {
    e.data.type = SNS_DUCT, e.data.item = duct, e.data.target = ListedItem(DctLst, duct);
  } else if (terminal != 0) {
    e.data.type = SNS_TERMINAL, e.data.item = terminal, e.data.target = ListedItem(JctLst, terminal);
  } else {
    ShowMessage(WARNING, "You must first define the icon that is adjacent to the sensor.", "");
    return 0;
  }
  return runAndStore(parent, DLG_PATH_SENSOR, e, existing, old);
}

static int defineExposureSensor(void *parent, int32_t existing, int32_t occupant) {
  if (occupant < 1) {
    ShowMessage(WARNING, "You must first define the icon that is adjacent to the sensor.", "");
    return 0;
  }
  CtrlSns *old = nullptr;
  SensorEdit e = startEdit(existing, &old);
  if (!old) {
    snprintf(e.node.desc, sizeof e.node.desc, "%s", "exposure sensor");
    e.data.measure = SNS_MASS_FRACTION;
  }
  // Also fills in a species for an existing sensor that has none, as an exposure sensor can
  // measure nothing but mass fraction.
  if (!e.data.spcs && SpcsLst.sorted.first) e.data.spcs = reinterpret_cast<Species *>(SpcsLst.sorted.first);
  e.data.type = SNS_EXPOSURE;
  e.data.item = occupant;
  e.data.target = ListedItem(PxLst, occupant);
  // Shares the zone dialog; ZoneSensorOpen recognises the exposure type and switches off the other
  // measures.
  return runAndStore(parent, DLG_ZONE_SENSOR, e, existing, old);
}

int DefineSensor(void *parent, int row, int col) {
  const CellSet &g = SketchGrid.cur;
  if (!g.links || !inGrid(row, col)) return 0;
  const int code = g.links(row, col);
  int r = row, c = col;
  if (code >= SENSOR_CODE_FIRST && code <= SENSOR_CODE_LAST) {
    static const int dr[4] = {-1, 0, 1, 0}, dc[4] = {0, 1, 0, -1};
    // The code tells which side the sensed item is on: 181 up, 182 right, 183 down, 184 left. A
    // sensor with code 182 at (5, 7) looks at (5, 8).
    r += dr[code - SENSOR_CODE_FIRST];
    c += dc[code - SENSOR_CODE_FIRST];
  } else {
    ShowMessage(ERROR_SEV, " Icon is not at a sensor", "");
  }
  const bool beside = (r != row || c != col) && inGrid(r, c);
  // The sketch layer goes first and the duct layer is used only where it is empty.
  const int icon = beside ? (g.sketch(r, c) ? g.sketch(r, c) : g.ducts(r, c)) : 0;
  // The number alone does not say what the item is; the icon decides which list it indexes.
  const int32_t nr = beside ? g.paths(r, c) : 0;
  const int32_t existing = existingNumber(row, col);
  if (icon == IK_ZONE || icon == IK_PHANTOM || icon == IK_AMBIENT) return DefineZoneSensor(parent, existing, nr, 0, 0);
  if ((icon >= 23 && icon <= 25) || (icon >= 27 && icon <= 31) || icon == IK_SUPPLY || icon == IK_RETURN)
    return DefinePathSensor(parent, existing, nr, 0, 0);
  // The air handling system's own icon cannot be sensed, while its supply and return icons were
  // accepted as paths above.
  if (icon == IK_AHS) {
    ShowMessage(ERROR_SEV, " Sensor is not adjacent to sensible icon", "");
    return 0;
  }
  if (icon == IK_OCCUPANT) return defineExposureSensor(parent, existing, nr);
  if (icon >= IK_SEGMENT_UP && icon <= IK_SEGMENT_UP + 3) return DefinePathSensor(parent, existing, 0, nr, 0);
  // Junctions open the zone dialog and duct segments the path dialog, though both are duct icons.
  if (icon >= 158 && icon <= 161) return DefineZoneSensor(parent, existing, 0, nr, 0);
  if (icon >= 162 && icon <= 164) {
    const ControlNode *n = existing > 0 ? ListedItem(CtLst, existing) : nullptr;
    const CtrlSns *s = n && n->kind == KIND_SENSOR ? static_cast<const CtrlSns *>(n->data) : nullptr;
    int choice;
    // A terminal can be sensed like a zone or like a path. An existing sensor answers by its
    // measure, for example a flow sensor gives 1 and goes to the path dialog; only a new one asks
    // the user.
    if (s) choice = s->measure == SNS_MASS_FRACTION || s->measure == SNS_TEMPERATURE || s->measure == SNS_GAGE ? 0 : 1;
    else choice = RunModelDialog(DLG_TERMINAL_SENSOR, parent, nullptr);
    if (choice == 0) return DefineZoneSensor(parent, existing, 0, 0, nr);
    if (choice == 1) return DefinePathSensor(parent, existing, 0, 0, nr);
    return 0;
  }
  // Nothing beside the sensor: the zone it stands in.
  if (buildingMode() == 2) return DefineZoneSensor(parent, existing, 0, 0, 0);
  // -2 is refused here. A zone of 0, also used when there is no zone layer, goes on to
  // DefineZoneSensor, which shows its own warning.
  const int zone = g.zones ? g.zones(row, col) : 0;
  if (zone == -2) {
    ShowMessage(ERROR_SEV, " Sensor is not within a defined zone", "");
    return 0;
  }
  return DefineZoneSensor(parent, existing, zone, 0, 0);
}

/* ---- dialogs 236 and 237 ---- */

void ZoneSensorOpen(void *d, SensorEdit *edit) {
  // Filled first, since sns() and the helpers below all read through ss.
  ss.edit = edit;
  ss.dialog = DLG_ZONE_SENSOR;
  const Zone *z = zoneSensor() && sns().item >= 1 ? ListedItem(ZnLst, sns().item) : nullptr;
  ss.zone1D = z && z->axs >= 1;
  const bool exposure = sns().type == SNS_EXPOSURE;
  // Forced before the buttons are set, so that measureFollows checks the right one and enables the
  // species combo.
  if (exposure) sns().measure = SNS_MASS_FRACTION;
  fieldEnable(dlgItem(d, IDC_SNS_MASS_FRACTION), SpcsLst.count > 0);
  fieldEnable(dlgItem(d, IDC_SNS_TEMPERATURE), !exposure);
  // A gage pressure cannot be chosen for the ambient zone in mode 0, and the same holds for
  // occupancy below, which in addition needs a zone.
  fieldEnable(dlgItem(d, IDC_SNS_GAGE), !exposure && !(onAmbient() && edit->mode == 0));
  fieldEnable(dlgItem(d, IDC_SNS_OCCUPANCY), zoneSensor() && !(onAmbient() && edit->mode == 0));
  FieldHandle combo = dlgItem(d, IDC_SNS_SPECIES);
  if (SpcsLst.count > 0) {
    fFillNameCombo(combo, SpcsLst.sorted.first, sns().spcs ? sns().spcs->head.name : "", 0);
  } else {
    listReset(combo);
    listAdd(combo, "No Species defined");
    listSelect(combo, 0);
  }
  measureFollows(d, true);
  showLocation(d);
  showScaleFields(d);
}

void PathSensorOpen(void *d, SensorEdit *edit) {
  ss.edit = edit;
  ss.dialog = DLG_PATH_SENSOR;
  // This dialog offers flow and pressure drop only, so any other measure, such as one left from a
  // zone sensor, becomes flow.
  if (sns().measure != SNS_DROP) sns().measure = SNS_FLOW;
  fieldCheck(dlgItem(d, IDC_SNS_FLOW), sns().measure == SNS_FLOW);
  fieldCheck(dlgItem(d, IDC_SNS_DROP), sns().measure == SNS_DROP);
  showScaleFields(d);
}

void SensorButton(void *d, int id) {
  if (id == IDC_SNS_CELL || id == IDC_SNS_AVERAGE) {
    // The choice is kept as a bit in the node's flags, not in the sensor data; SensorOk carries it
    // over when it rebuilds the flags.
    if (id == IDC_SNS_CELL) ss.edit->node.f |= SNS_1D_CELL;
    else ss.edit->node.f &= ~SNS_1D_CELL;
    measureFollows(d, false);
    return;
  }
  for (const auto &b : MeasureButtons)
    if (b[0] == id && (ss.dialog == DLG_PATH_SENSOR) == (id == IDC_SNS_FLOW || id == IDC_SNS_DROP)) {
      sns().measure = (int16_t)b[1];
      // Takes the species the combo already shows, so the sensor gets one even if the user never
      // touches the combo.
      if (b[1] == SNS_MASS_FRACTION) takeSpeciesSelection(d);
      if (ss.dialog == DLG_PATH_SENSOR) {
        fieldCheck(dlgItem(d, IDC_SNS_FLOW), sns().measure == SNS_FLOW);
        fieldCheck(dlgItem(d, IDC_SNS_DROP), sns().measure == SNS_DROP);
      } else {
        measureFollows(d, false);
      }
    }
}

void SensorSpeciesChanged(void *d) { takeSpeciesSelection(d); }

void SensorUnitsChanged(void *d) {
  const int sel = listSelection(dlgItem(d, IDC_SNS_LOCATION_UNITS));
  if (sel < 0) return;
  // The position in the combo is the unit index. The stored coordinates do not change, only the
  // unit they are shown and read in.
  sns().u = (int16_t)sel;
  showLocation(d);
}

void SensorFieldLeft(void *d, int id) {
  for (const LocationField &f : LocationFields)
    if (f.id == id) {
      RealEdit e = {dlgItem(d, id), &(sns().*f.value), sns().u, UNIT_LENGTH};
      // Coordinates are read without limits and converted from the unit shown in the combo.
      fReadRealField(&e, (float)NO_LIMIT, (float)NO_LIMIT, NO_LIMIT);
      return;
    }
  if (id == IDC_SNS_DESC) {
    fieldGet(dlgItem(d, id), ss.edit->node.desc, 71);
    return;
  }
  ScaleField f = scaleField(id);
  // Other controls have no value to read.
  if (!f.id) return;
  RealEdit e = {dlgItem(d, id), &(sns().*f.value), 0, UNIT_DIMENSIONLESS};
  fReadRealField(&e, f.min, f.max, NO_LIMIT);
}

int SensorOk(void *) {
  ControlNode &n = ss.edit->node;
  const int keep = n.f & SNS_1D_CELL;
  // The flags are rebuilt from the values, keeping only the 1D bit. Gain 1.8 with offset 0 and a
  // time constant of 0 sets SNS_SCALED alone, and setting gain back to 1 clears it again.
  // ReportDefaultUnits relies on this bit to stop at scaled sensors.
  n.f = (int16_t)(keep | (sns().gain != 1.0f || sns().offset != 0.0f ? SNS_SCALED : 0) | (sns().tau > 0.0f ? SNS_LAGGED : 0));
  FlattenLines(n.desc);
  return 1;
}

// Answers from the working copy and not from the controls; an unknown id gives 0.
int SensorChecked(int id) {
  if (id == IDC_SNS_CELL) return (ss.edit->node.f & SNS_1D_CELL) != 0;
  if (id == IDC_SNS_AVERAGE) return (ss.edit->node.f & SNS_1D_CELL) == 0;
  for (const auto &b : MeasureButtons)
    if (b[0] == id) return sns().measure == b[1];
  return 0;
}
