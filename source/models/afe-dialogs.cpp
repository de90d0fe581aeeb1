// afe-dialogs: the model dialogs' field table and rules.
#include "afe-dialogs.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "CUTILS.h"
#include "UNITS.h"
#include "Utils.h"
#include "editor-services.h"
#include "error-trap.h"
#include "item-dialogs.h"
#include "list-fills.h"
#include "show-message.h"
#include "wutils.h"

namespace {

// Drives the flow element dialogs from tables that tie control ids to slots in the element's float
// array v and short array s, with unit kind, combo and bounds. AfeDialogOpen fills the controls;
// the field, unit and click handlers write edits straight into the element of s->ctx; AfeDialogOk
// checks the name and lets AfeDerive accept or refuse the data. Rows that depend on the element's
// state, the leakage value and two shaft bounds, are resolved by ruleNow. Open must run first, as
// it saves the old name that Ok needs.
const float NL = (float)NO_LIMIT;
enum { D1 = UNIT_DIMENSIONLESS, LEN = UNIT_LENGTH, AREA = UNIT_AREA, PRES = UNIT_PRESSURE, PD = UNIT_PRESSURE_DIFF,
       MF = UNIT_MASS_FLOW, VF = UNIT_VOLUME_FLOW };
/* The leakage value's field: its place, unit kind and unit index follow the kind. */
const int8_t LEAK_VALUE = -2;

// A row without units: unit slot -1 and combo 0 mark them as absent. The vu flag comes last here
// but before min and max in UNITS, so arguments can't be copied from one macro to the other
// unchanged.
#define PLAIN(id, v, min, max, vu) {id, v, D1, -1, 0, D1, vu, min, max}
#define UNITS(id, v, kind, unit, combo, comboKind, vu, min, max) {id, v, kind, unit, combo, comboKind, vu, min, max}

// The same slots and bounds as fcn; only the last flag differs, which makes showField write the
// value through fShowValueUnits.
const AfeFieldRule qcn[] = {PLAIN(1189, AFE_TURB, 1e-5f, NL, 1), PLAIN(1191, AFE_EXPT, 0.5f, 1.0f, 1)};
const AfeFieldRule fcn[] = {PLAIN(1189, AFE_TURB, 1e-5f, NL, 0), PLAIN(1191, AFE_EXPT, 0.5f, 1.0f, 0)};
const AfeFieldRule conn[] = {PLAIN(1189, AFE_CONN_COEF, 0.1f, 1.0f, 0),
                             UNITS(1017, AFE_CONN_AREA, AREA, AFE_CONN_UAREA, 1440, AREA, 0, 1e-8f, NL)};
// Area and diameter are both stored, and orificePair recomputes one when the other changes.
const AfeFieldRule orfc[] = {UNITS(IDC_ORF_AREA, AFE_ORF_AREA, AREA, AFE_ORF_UAREA, IDC_ORF_AREA_UNITS, AREA, 1, 1e-6f, NL),
                             PLAIN(1191, AFE_EXPT, 0.5f, 1.0f, 1), PLAIN(1189, AFE_ORF_COEF, 0.1f, 1.0f, 1),
                             UNITS(IDC_ORF_DIA, AFE_ORF_DIA, LEN, AFE_ORF_UDIA, IDC_ORF_DIA_UNITS, LEN, 1, 1e-5f, NL),
                             PLAIN(1193, AFE_ORF_RE, 1.0f, NL, 1)};
// The first row's kind and unit slot are only a start: ruleNow replaces them, and LEAK_VALUE,
// before the row is used to reach data.
const AfeFieldRule leak[] = {UNITS(IDC_LEAK_VALUE, LEAK_VALUE, AREA, AFE_LEAK_UITEM, IDC_LEAK_UNITS, AREA, 0, 0.0f, NL),
                             PLAIN(1189, AFE_LEAK_CD, 0.6f, 1.0f, 0), PLAIN(1197, AFE_EXPT, 0.5f, 1.0f, 0),
                             UNITS(1013, AFE_LEAK_DP, PRES, AFE_LEAK_UDP, 1438, PRES, 0, 1.0f, NL)};
const AfeFieldRule crack[] = {UNITS(1207, AFE_CRK_LEN, LEN, AFE_CRK_ULEN, 1482, LEN, 0, 1e-5f, NL),
                              UNITS(1208, AFE_CRK_WID, LEN, AFE_CRK_UWID, 1481, LEN, 0, 1e-5f, NL)};
// The pressure differences are read as pressures in the unit their combo shows: the
// combo's two units (Pa, in. H2O) convert alike in both kinds.
const AfeFieldRule test1[] = {UNITS(1211, AFE_T1_DP, PRES, AFE_T1_UDP, 1714, PD, 0, 1e-4f, NL),
                              UNITS(1014, AFE_T1_F, MF, AFE_T1_UF, 1715, MF, 0, 1e-5f, NL),
                              PLAIN(1197, AFE_EXPT, 0.5f, 1.0f, 0)};
const AfeFieldRule test2[] = {UNITS(1211, AFE_T2_DP1, PRES, AFE_T2_UDP1, 1708, PD, 0, 1e-4f, NL),
                              UNITS(1014, AFE_T2_F1, MF, AFE_T2_UF1, 1709, MF, 0, 1e-5f, NL),
                              UNITS(1213, AFE_T2_DP2, PRES, AFE_T2_UDP2, 1482, PD, 0, 1e-4f, NL),
                              UNITS(1015, AFE_T2_F2, MF, AFE_T2_UF2, 1710, MF, 0, 1e-5f, NL)};
const AfeFieldRule stair[] = {UNITS(1213, AFE_STAIR_DIST, LEN, AFE_STAIR_UDIST, 1716, LEN, 0, 0.01f, NL),
                              UNITS(1017, AFE_STAIR_AREA, AREA, AFE_STAIR_UAREA, 1440, AREA, 0, 0.01f, NL),
                              PLAIN(1214, AFE_STAIR_PEOPLE, 0.0f, 3.0f, 0)};
// The zero minimum of the perimeter and zero maximum of the roughness are placeholders that
// ruleNow overwrites from the stored area.
const AfeFieldRule shaft[] = {UNITS(1213, AFE_SHAFT_DIST, LEN, AFE_SHAFT_UDIST, 1716, LEN, 0, 0.01f, NL),
                              UNITS(1017, AFE_SHAFT_AREA, AREA, AFE_SHAFT_UAREA, 1440, AREA, 0, 0.01f, NL),
                              UNITS(1215, AFE_SHAFT_PERIM, LEN, AFE_SHAFT_UPERIM, 1717, LEN, 0, 0.0f, NL),
                              UNITS(1220, AFE_SHAFT_RGH, LEN, AFE_SHAFT_URGH, 1441, LEN, 0, 0.0f, 0.0f)};
const AfeFieldRule quadratic[] = {PLAIN(1436, AFE_QFR_A, 1e-5f, NL, 0), PLAIN(1437, AFE_QFR_B, 1e-5f, NL, 0)};
// In the bends row v is -1, which marks a whole number: the unit member then holds the index of
// the value itself in the short array, not of a unit.
const AfeFieldRule qcrack[] = {UNITS(1207, AFE_QCRK_LEN, LEN, AFE_QCRK_ULEN, 1481, LEN, 0, 1e-5f, NL),
                               UNITS(1208, AFE_QCRK_WID, LEN, AFE_QCRK_UWID, 1707, LEN, 0, 1e-5f, NL),
                               UNITS(1209, AFE_QCRK_DEPTH, LEN, AFE_QCRK_UDEPTH, 1483, LEN, 0, 1e-5f, NL),
                               {IDC_QCRK_BENDS, -1, D1, AFE_QCRK_BENDS, 0, D1, 0, 0.0f, NL}};
// Has value slots of its own but shares the unit slots of test2.
const AfeFieldRule qtest2[] = {UNITS(1211, AFE_QT2_DP1, PRES, AFE_T2_UDP1, 1708, PD, 0, 0.0f, NL),
                               UNITS(1014, AFE_QT2_F1, MF, AFE_T2_UF1, 1709, MF, 0, 0.0f, NL),
                               UNITS(1213, AFE_QT2_DP2, PRES, AFE_T2_UDP2, 1482, PD, 0, 0.0f, NL),
                               UNITS(1015, AFE_QT2_F2, MF, AFE_T2_UF2, 1710, MF, 0, 0.0f, NL)};
const AfeFieldRule vent[] = {UNITS(2349, AFE_SRV_QMAX, VF, AFE_SRV_UQ, 1772, VF, 1, 0.0f, NL),
                             UNITS(2350, AFE_SRV_P0, PRES, AFE_SRV_UP, 1438, PRES, 1, 0.0f, NL),
                             PLAIN(2351, AFE_SRV_RFRAC, 1e-5f, NL, 1)};
const AfeFieldRule door[] = {UNITS(1163, AFE_DOOR_HT, LEN, AFE_DOOR_UHT, 1480, LEN, 0, 0.001f, NL),
                             UNITS(1208, AFE_DOOR_WD, LEN, AFE_DOOR_UWD, 1481, LEN, 0, 0.001f, NL),
                             PLAIN(1189, AFE_DOOR_CD, 0.001f, 1.0f, 0)};
const AfeFieldRule pl2[] = {UNITS(1163, AFE_DOOR_HT, LEN, AFE_PL2_UHT, 1480, LEN, 0, 0.001f, NL),
                            UNITS(1208, AFE_DOOR_WD, LEN, AFE_PL2_UWD, 1481, LEN, 0, 0.001f, NL),
                            PLAIN(1189, AFE_DOOR_CD, 0.001f, 1.0f, 0)};
const AfeFieldRule damper[] = {PLAIN(1189, AFE_BD_TURBP, 1e-10f, NL, 0), PLAIN(1191, AFE_BD_EXPTP, 0.001f, 1.5f, 0),
                               PLAIN(1425, AFE_BD_TURBM, 1e-10f, NL, 0), PLAIN(1427, AFE_BD_EXPTM, 0.001f, 1.5f, 0)};
const AfeFieldRule cmf[] = {UNITS(1014, AFE_FAN_FLOW, MF, AFE_FAN_UFLOW, 1715, MF, 0, 1e-4f, NL)};
const AfeFieldRule cvf[] = {UNITS(1014, AFE_FAN_FLOW, VF, AFE_FAN_UFLOW, 1715, VF, 0, 1e-4f, NL)};
#undef PLAIN
#undef UNITS

// The count comes from sizeof, so rows must be the array itself; a pointer would give a wrong
// count.
#define FORM(dialog, help, icons, rows) {dialog, help, icons, rows, (int)(sizeof rows / sizeof rows[0])}

}  // namespace

// Dialogs 180 and 181 share one table, as do 186 and 187. The third member picks the icon pair: 0
// for a form without icon buttons, 1 for the ordinary pair, 2 for the two-way pair.
const AfeFormRule AfeForms[] = {
    FORM(124, 1115, 1, qcn),    FORM(125, 1116, 1, fcn),       FORM(126, 1118, 1, conn),   FORM(127, 1119, 1, orfc),
    FORM(128, 1117, 1, leak),   FORM(129, 1120, 0, crack),     FORM(130, 1121, 1, test1),  FORM(131, 1122, 1, test2),
    FORM(132, 1123, 1, stair),  FORM(133, 1124, 1, shaft),     FORM(180, 1126, 1, quadratic), FORM(181, 1127, 1, quadratic),
    FORM(182, 1128, 0, qcrack), FORM(183, 1129, 1, qtest2),    FORM(327, 1147, 1, vent),   FORM(184, 1131, 2, door),
    FORM(185, 1132, 2, pl2),    FORM(186, 1134, 0, damper),    FORM(187, 1135, 0, damper),
    FORM(188, 1137, 0, cmf),    FORM(190, 1138, 0, cvf),
};
#undef FORM
const int AfeFormCount = (int)(sizeof AfeForms / sizeof AfeForms[0]);

// Gives null for a dialog that has no form, which the callers test before they use the rows.
const AfeFormRule *AfeFormOf(int dialog) {
  for (const AfeFormRule &f : AfeForms)
    if (f.dialog == dialog) return &f;
  return nullptr;
}

namespace {

// Points into the element itself, so whatever is written through it takes effect at once and not
// only at OK.
AfeData *dataOf(AfeDialogState *s) { return afeData(s->ctx.elem); }

/* The leakage kind's value: its place, unit kind and unit index slot. */
struct LeakSlot {
  int v, kind, unit;
};
// Each kind keeps its value and its unit in separate slots, so a unit chosen for one kind is still
// there when the user returns to it.
LeakSlot leakSlot(int kind) {
  switch (kind) {
    case AFE_PLR_LEAK2: return {AFE_LEAK_LEN, UNIT_PER_LENGTH, AFE_LEAK_ULEN};
    case AFE_PLR_LEAK3: return {AFE_LEAK_AREA, UNIT_PER_AREA, AFE_LEAK_UAREA};
    default: return {AFE_LEAK_ITEM, UNIT_AREA, AFE_LEAK_UITEM};
  }
}

/* A field's rule as it applies now: the leakage value follows the kind; the shaft's
 * perimeter and roughness bounds follow the stored area. */
AfeFieldRule ruleNow(AfeDialogState *s, const AfeFieldRule &r) {
  // Works on a copy, because the table is constant and shared by all openings of the dialog.
  AfeFieldRule n = r;
  const AfeData *d = dataOf(s);
  if (n.v == LEAK_VALUE) {
    LeakSlot l = leakSlot(s->ctx.elem->kind);
    n.v = (int8_t)l.v, n.kind = n.comboKind = (int8_t)l.kind, n.unit = (int8_t)l.unit;
  }
  if (s->dialog == 133 && n.v == AFE_SHAFT_PERIM) n.min = 4.0f * sqrtf(d->v[AFE_SHAFT_AREA]) / 3.1415927f;
  // Half the side of a square of the same area: an area of 4 caps the roughness at 1. The cap is
  // worked out anew at each read, so a roughness entered earlier isn't checked again when the area
  // changes.
  if (s->dialog == 133 && n.v == AFE_SHAFT_RGH) n.max = 0.5f * sqrtf(d->v[AFE_SHAFT_AREA]);
  return n;
}

// Returns the raw table row, so a caller whose row may depend on the element has to pass it
// through ruleNow. Rows without a combo hold 0 there, so a search by combo needs a nonzero id.
const AfeFieldRule *findRule(AfeDialogState *s, int id, int byCombo) {
  const AfeFormRule *f = AfeFormOf(s->dialog);
  for (int i = 0; f && i < f->count; i++)
    if ((byCombo ? f->fields[i].combo : f->fields[i].id) == id) return &f->fields[i];
  return nullptr;
}

// Null means the row has no unit slot, and callers then use index 0. It is not meant for the
// whole-number row, whose unit member indexes a value.
int16_t *unitOf(AfeDialogState *s, const AfeFieldRule &r) { return r.unit >= 0 ? &dataOf(s)->s[r.unit] : nullptr; }

// The edit holds a pointer to the stored value but the unit index as it is now, so it is built
// afresh for each use and not kept across a change of unit.
RealEdit editOf(void *dialog, AfeDialogState *s, const AfeFieldRule &r) {
  int16_t *u = unitOf(s, r);
  return RealEdit{dlgItem(dialog, r.id), &dataOf(s)->v[r.v], u ? *u : (int16_t)0, r.kind};
}

// Picks one of three ways to show a value: a whole number from the short array, a value written
// along with its units, or a plain real field. Expects a row already resolved, as LEAK_VALUE is no
// valid index into v.
void showField(void *dialog, AfeDialogState *s, const AfeFieldRule &r) {
  AfeData *d = dataOf(s);
  if (r.v == -1) {
    ShortEdit e = {dlgItem(dialog, r.id), &d->s[r.unit]};
    fShowShortField(&e, &d->s[r.unit]);
    return;
  }
  int16_t *u = unitOf(s, r);
  if (r.valueUnits) {
    fShowValueUnits(dialog, d->v[r.v], r.kind, u ? *u : 0, r.id, 0);
    return;
  }
  RealEdit e = editOf(dialog, s, r);
  fShowRealField(&e, &d->v[r.v]);
}

void fillCombo(void *dialog, AfeDialogState *s, const AfeFieldRule &r) {
  if (!r.combo) return;
  const int16_t *u = unitOf(s, r);
  const int shown = ShownUnitIndex(r.comboKind, u ? *u : 0);
  fFillUnitsCombo(dlgItem(dialog, r.combo), r.comboKind, UnitNameList(r.comboKind), UnitName(r.comboKind, shown));
}

int iconOf(int icons, int large) {
  if (icons == 2) return large ? AFE_ICON_TWOWAY_LARGE : AFE_ICON_TWOWAY_SMALL;
  return large ? AFE_ICON_LARGE : AFE_ICON_SMALL;
}

// Sets the buttons from the stored element and not from the click, so they can't drift from the
// data. An icon that isn't the small one counts as large.
void showRadios(void *dialog, AfeDialogState *s) {
  const AfeFormRule *f = AfeFormOf(s->dialog);
  if (f->icons) {
    const int small = s->ctx.elem->icon == iconOf(f->icons, 0);
    fieldCheck(dlgItem(dialog, IDC_AFE_SMALL), small);
    fieldCheck(dlgItem(dialog, IDC_AFE_LARGE), !small);
  }
  if (s->dialog == 128)
    for (int k = AFE_PLR_LEAK1; k <= AFE_PLR_LEAK3; k++)
      fieldCheck(dlgItem(dialog, IDC_LEAK_ITEM + k - AFE_PLR_LEAK1), s->ctx.elem->kind == k);
  if (s->dialog == 132) {
    const int open = dataOf(s)->s[AFE_STAIR_TREADS] != 0;
    fieldCheck(dlgItem(dialog, IDC_STAIR_OPEN), open);
    fieldCheck(dlgItem(dialog, IDC_STAIR_CLOSED), !open);
  }
}

/* Orifice: area and hydraulic diameter are one value in two forms, shown in matching units
 * (the Area and Length lists run parallel). */
void orificePair(void *dialog, AfeDialogState *s, int changedId) {
  AfeData *d = dataOf(s);
  if (changedId == IDC_ORF_AREA) {
    // Diameter of the circle with this area, D = sqrt(4A / pi): 0.01 gives about 0.1128. The other
    // branch inverts it with pi / 4, and 0.1128 squared times 0.7854 is 0.01 again.
    d->v[AFE_ORF_DIA] = sqrtf(d->v[AFE_ORF_AREA] * 4.0f / 3.1415927f);
    // The unit index is copied before the edit is built, as the edit takes the index along and
    // would otherwise show the new value in the old unit.
    d->s[AFE_ORF_UDIA] = d->s[AFE_ORF_UAREA];
    RealEdit e = {dlgItem(dialog, IDC_ORF_DIA), &d->v[AFE_ORF_DIA], d->s[AFE_ORF_UDIA], UNIT_LENGTH};
    fShowRealField(&e, &d->v[AFE_ORF_DIA]);
    listSelect(dlgItem(dialog, IDC_ORF_DIA_UNITS), ShownUnitIndex(UNIT_LENGTH, d->s[AFE_ORF_UDIA]));
  } else {
    d->v[AFE_ORF_AREA] = d->v[AFE_ORF_DIA] * 0.785398175f * d->v[AFE_ORF_DIA];
    d->s[AFE_ORF_UAREA] = d->s[AFE_ORF_UDIA];
    RealEdit e = {dlgItem(dialog, IDC_ORF_AREA), &d->v[AFE_ORF_AREA], d->s[AFE_ORF_UAREA], UNIT_AREA};
    fShowRealField(&e, &d->v[AFE_ORF_AREA]);
    listSelect(dlgItem(dialog, IDC_ORF_AREA_UNITS), ShownUnitIndex(UNIT_AREA, d->s[AFE_ORF_UAREA]));
  }
}

/* Reads one field; 1 when a new value was stored. */
int readField(void *dialog, AfeDialogState *s, const AfeFieldRule &rule) {
  AfeData *d = dataOf(s);
  const AfeFieldRule r = ruleNow(s, rule);
  if (r.v == -1) {
    ShortEdit e = {dlgItem(dialog, r.id), &d->s[r.unit]};
    int16_t before = d->s[r.unit];
    fReadShortField(&e, (int16_t)r.min, NO_LIMIT, NO_LIMIT);
    return d->s[r.unit] != before;
  }
  // The read stores through the pointer in the edit, so comparing the slot before and after tells
  // whether a different value arrived; typing the same value again counts as no change.
  const float before = d->v[r.v];
  RealEdit e = editOf(dialog, s, r);
  fReadRealField(&e, r.min, r.max, NL);
  return d->v[r.v] != before;
}

void leakKindChosen(void *dialog, AfeDialogState *s, int kind) {
  FlowElement *e = s->ctx.elem;
  // Clicking the kind already chosen must change nothing, as the steps below clear and rewrite the
  // values.
  if (kind == e->kind) return;
  AfeData *d = dataOf(s);
  const LeakSlot to = leakSlot(kind);
  float value = 0.0f;
  // Reads the number on screen in the unit of the new kind, so the typed figure is carried over as
  // it stands and not converted from the old kind.
  RealEdit r = {dlgItem(dialog, IDC_LEAK_VALUE), &value, d->s[to.unit], (int16_t)to.kind};
  fReadRealField(&r, 0.0f, NL, NL);
  // Only the chosen kind may keep a value, since AfeDialogOpen works out the kind from which of
  // the slots is above zero.
  d->v[AFE_LEAK_ITEM] = d->v[AFE_LEAK_LEN] = d->v[AFE_LEAK_AREA] = 0.0f;
  d->v[to.v] = value;
  // Has to precede ruleNow, which picks the slot by the element's kind. The combo is then refilled
  // because the new kind has another list of units.
  e->kind = (int16_t)kind;
  const AfeFieldRule now = ruleNow(s, *findRule(s, IDC_LEAK_VALUE, 0));
  fillCombo(dialog, s, now);
  showField(dialog, s, now);
}

}  // namespace

void AfeDialogOpen(void *dialog, AfeDialogState *s) {
  FlowElement *e = s->ctx.elem;
  // Kept for AfeDialogOk: the name check needs the name the element had when the dialog opened,
  // and puts it back in the field after a refusal.
  snprintf(s->oldName, sizeof s->oldName, "%s", e->head.name);
  fieldSet(dlgItem(dialog, IDC_AFE_NAME), e->head.name);
  fieldSet(dlgItem(dialog, IDC_AFE_DESC), e->head.desc);
  // The kind is settled from the stored values before any row is resolved: a length above zero
  // wins, then an area, and otherwise it is the item kind. With length 0 and area 2 the kind
  // becomes AFE_PLR_LEAK3.
  if (s->dialog == 128 && e->kind >= AFE_PLR_LEAK1 && e->kind <= AFE_PLR_LEAK3) {
    const AfeData *d = dataOf(s);
    e->kind = d->v[AFE_LEAK_LEN] > 0.0f ? AFE_PLR_LEAK2 : d->v[AFE_LEAK_AREA] > 0.0f ? AFE_PLR_LEAK3 : AFE_PLR_LEAK1;
  }
  const AfeFormRule *f = AfeFormOf(s->dialog);
  for (int i = 0; f && i < f->count; i++) {
    const AfeFieldRule r = ruleNow(s, f->fields[i]);
    showField(dialog, s, r);
    fillCombo(dialog, s, r);
  }
  if (f) showRadios(dialog, s);
}

void AfeDialogFieldLeft(void *dialog, AfeDialogState *s, int id) {
  if (id == IDC_AFE_DESC) {
    TakeDescription(dialog, id, s->ctx.elem->head.desc);
    return;
  }
  // Controls without a row, such as buttons, give null and are ignored here.
  const AfeFieldRule *r = findRule(s, id, 0);
  if (!r) return;
  const int changed = readField(dialog, s, *r);
  // Without the test for a change, merely passing through a field would recompute its partner and
  // let rounding creep into a value nobody touched.
  if (s->dialog == 127 && changed && (id == IDC_ORF_AREA || id == IDC_ORF_DIA)) orificePair(dialog, s, id);
}

void AfeDialogUnitChosen(void *dialog, AfeDialogState *s, int comboId, int index) {
  const AfeFieldRule *rule = findRule(s, comboId, 1);
  // A negative index means no selection, so the unit stays as it is.
  if (!rule || index < 0) return;
  const AfeFieldRule r = ruleNow(s, *rule);
  AfeData *d = dataOf(s);
  UnitsCombo u = {(uint16_t)r.combo, (uint16_t)r.id, r.comboKind, &d->v[r.v], unitOf(s, r)};
  fChangeUnits(dialog, &u, index);
  // This form has just two combos, so a row found here belongs to the pair and its partner exists.
  // The one index serves both because the area and length lists run parallel.
  if (s->dialog == 127) {
    // The other half of the pair follows in the matching unit.
    const AfeFieldRule *other = findRule(s, comboId == IDC_ORF_AREA_UNITS ? IDC_ORF_DIA_UNITS : IDC_ORF_AREA_UNITS, 1);
    listSelect(dlgItem(dialog, other->combo), index);
    UnitsCombo o = {(uint16_t)other->combo, (uint16_t)other->id, other->comboKind, &d->v[other->v], unitOf(s, *other)};
    fChangeUnits(dialog, &o, index);
  }
}

void AfeDialogClicked(void *dialog, AfeDialogState *s, int id) {
  const AfeFormRule *f = AfeFormOf(s->dialog);
  if (f && f->icons && (id == IDC_AFE_SMALL || id == IDC_AFE_LARGE)) s->ctx.elem->icon = (uint8_t)iconOf(f->icons, id == IDC_AFE_LARGE);
  // Maps button to kind by offset, so the ids from IDC_LEAK_ITEM to IDC_LEAK_AREA must stay
  // consecutive and in the order of the kinds.
  if (s->dialog == 128 && id >= IDC_LEAK_ITEM && id <= IDC_LEAK_AREA) leakKindChosen(dialog, s, AFE_PLR_LEAK1 + id - IDC_LEAK_ITEM);
  if (s->dialog == 132 && (id == IDC_STAIR_OPEN || id == IDC_STAIR_CLOSED)) dataOf(s)->s[AFE_STAIR_TREADS] = id == IDC_STAIR_OPEN;
  if (f) showRadios(dialog, s);
}

int AfeDialogOk(void *dialog, AfeDialogState *s) {
  FlowElement *e = s->ctx.elem;
  char name[NAMELEN];
  // The name is checked first, but stored only once the data is accepted too, so a refusal at
  // either step leaves the element's name as it was.
  if (TakeCheckedName(dialog, IDC_AFE_NAME, s->ctx.list, s->oldName, name)) return 0;
  // AfeDerive gets the live data and may have altered it before refusing; this copy undoes that.
  // It goes back to the state at OK, not at opening, so fields edited earlier keep their new
  // values.
  AfeData before = *dataOf(s);
  int severity;
  if (const char *refusal = AfeDerive(e->kind, dataOf(s), &severity)) {
    // An empty refusal still keeps OK from succeeding but shows no message.
    if (*refusal) ShowMessage(severity, refusal, "");
    *dataOf(s) = before;
    return 0;
  }
  snprintf(e->head.name, NAMELEN, "%s", name);
  FlattenLines(e->head.desc);
  // Set only on success, so a refused OK doesn't by itself mark the project as changed.
  ProjectModified = 1;
  return 1;
}
