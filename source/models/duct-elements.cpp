// duct-elements: the duct kinds' table, defaults and handlers, chooser 164, the model
// pages' rules and New and Edit of duct elements.
#include "duct-elements.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "CUTILS.h"
#include "UNITS.h"
#include "Utils.h"
#include "afe-dialogs.h"
#include "editor-services.h"
#include "error-trap.h"
#include "fan-curve.h"
#include "heap.h"
#include "item-dialogs.h"
#include "library-manager.h"
#include "list-fills.h"
#include "prj-read.h"
#include "show-message.h"
#include "spline-data.h"
#include "string-util.h"
#include "wutils.h"

// Creates and edits the duct flow elements, with one table row, one set of field rules and one
// defaults case per kind instead of a dialog class for each. New and Edit build a DuctSheet and
// run it through ductPorts; the page functions then read and write the block that the sheet points
// at. A new element is edited in a static block and copied to a pool on apply, while an existing
// one is edited in a temporary copy that is written back after OK. Derived coefficients are
// computed at apply, before the block is copied, so they match the fields last entered.
DuctPorts ductPorts;
int DuctChooserRemembered = 0;

#define KIND(kind, page, title, tag, help, size) {kind, page, title, tag, help, (int32_t)sizeof(size)}
// Rows must stay in the numeric order of the kinds, because lookups use kind - AFE_DCT_DWC as the
// index and do not compare the kind column. A row out of place would hand a kind another one's
// page, tag and block size.
const DuctKindPage DuctKindPages[DUCT_KIND_COUNT] = {
    KIND(AFE_DCT_DWC, 169, "Darcey-Colebrook Model", "dwc", 1313, AfeData),
    KIND(AFE_DCT_PLR, 173, "Powerlaw Model: Orifice Area", "plr", 1314, AfeData),
    KIND(AFE_DCT_FCN, 175, "Powerlaw Model: F=C(dP)^n", "fcn", 1316, AfeData),
    KIND(AFE_DCT_QCN, 174, "Powerlaw Model: Q=C(dP)^n", "qcn", 1315, AfeData),
    KIND(AFE_DCT_FAN, 170, "Fan Curve Model", "fan", 1317, FanData),
    KIND(AFE_DCT_CMF, 171, "Constant Mass Flow Model", "cmf", 1318, AfeData),
    KIND(AFE_DCT_CVF, 172, "Constant Volume Flow Model", "cvf", 1319, AfeData),
    KIND(AFE_DCT_BDQ, 177, "Backdraft Damper:  Q=C(dP)^n", "bdq", 1320, AfeData),
    KIND(AFE_DCT_BDF, 176, "Backdraft Damper:  F=C(dP)^n", "bdf", 1321, AfeData),
    KIND(AFE_DCT_FSP, 280, "Cubic Spline Fit: F vs P", "csf", 1141, SplineData),
    KIND(AFE_DCT_QSP, 280, "Cubic Spline Fit: Q vs P", "csf", 1141, SplineData),
    KIND(AFE_DCT_PSF, 280, "Cubic Spline Fit: P vs F", "csf", 1141, SplineData),
    KIND(AFE_DCT_PSQ, 280, "Cubic Spline Fit: P vs Q", "csf", 1141, SplineData),
};
#undef KIND

// This is the range check for kinds that come from outside. The other tables here are indexed
// directly, so a kind has to pass this test, or the same comparison, before a sheet is built for
// it.
const DuctKindPage *DuctKindPageOf(int kind) {
  return kind >= AFE_DCT_DWC && kind <= AFE_DCT_PSQ ? &DuctKindPages[kind - AFE_DCT_DWC] : nullptr;
}

namespace {

const float NL = (float)NO_LIMIT;
const double SQRT_RHO_HALF = 0.7759188778024178;   // sqrt(1.2041 / 2)
/* dct_plr's discharge coefficient and unit slots; dct_dwc's roughness unit. */
enum { DPLR_CD = 5, DPLR_UAREA = 0, DPLR_UDIA = 1, DWC_URGH = 0, IDC_DFAN_CUTOFF = 1415, IDC_DFAN_AREA_UNITS = 1440 };
enum { D1 = UNIT_DIMENSIONLESS, LEN = UNIT_LENGTH, AREA = UNIT_AREA, MF = UNIT_MASS_FLOW, VF = UNIT_VOLUME_FLOW };

// A PLAIN row has no unit: slot -1 makes editOf use unit index 0, and combo 0 makes the page skip
// the unit list. A UNITS row names the slot in s[] that holds its unit and the combo that chooses
// it, and has no upper limit.
#define PLAIN(id, v, min, max) {id, v, D1, -1, 0, D1, 0, min, max}
#define UNITS(id, v, kind, unit, combo, min) {id, v, kind, unit, combo, kind, 0, min, NL}
const AfeFieldRule dwc[] = {UNITS(1220, AFE_DWC_RGH, LEN, DWC_URGH, 1441, 0.0f)};
const AfeFieldRule plr[] = {UNITS(1017, AFE_DPLR_AREA, AREA, DPLR_UAREA, 1440, 1e-5f),
                            UNITS(1192, AFE_DPLR_DIA, LEN, DPLR_UDIA, 1441, 1e-5f), PLAIN(1189, DPLR_CD, 0.1f, 1.0f),
                            PLAIN(1191, AFE_EXPT, 0.5f, 1.0f)};
const AfeFieldRule law[] = {PLAIN(1189, AFE_TURB, 1e-5f, NL), PLAIN(1191, AFE_EXPT, 0.5f, 1.0f)};
const AfeFieldRule cmf[] = {UNITS(1431, AFE_FAN_FLOW, MF, AFE_FAN_UFLOW, 1715, 1e-4f)};
const AfeFieldRule cvf[] = {UNITS(1431, AFE_FAN_FLOW, VF, AFE_FAN_UFLOW, 1715, 1e-4f)};
const AfeFieldRule damper[] = {PLAIN(1189, AFE_BD_TURBP, 1e-10f, NL), PLAIN(1191, AFE_BD_EXPTP, 0.001f, 1.5f),
                               PLAIN(1425, AFE_BD_TURBM, 1e-10f, NL), PLAIN(1427, AFE_BD_EXPTM, 0.001f, 1.5f)};
#undef PLAIN
#undef UNITS

struct PageFields {
  const AfeFieldRule *rows;
  int count;
  const char *unitLabel;   // the coefficient's unit, shown beside it
};
#define ROWS(r) {r, (int)(sizeof r / sizeof r[0]), nullptr}
// Indexed like DuctKindPages. The fan and the splines have no rows because their blocks are not
// AfeData; the page functions branch on those kinds before they reach the rows.
const PageFields pageFields[DUCT_KIND_COUNT] = {
    ROWS(dwc), ROWS(plr), {law, 2, "kg/s/Pa^n"}, {law, 2, "m^3/s/Pa^n"}, {nullptr, 0, nullptr}, ROWS(cmf), ROWS(cvf),
    ROWS(damper), ROWS(damper), {nullptr, 0, nullptr}, {nullptr, 0, nullptr}, {nullptr, 0, nullptr}, {nullptr, 0, nullptr}};
#undef ROWS

bool isFan(int kind) { return kind == AFE_DCT_FAN; }
bool isSpline(int kind) { return kind >= AFE_DCT_FSP && kind <= AFE_DCT_PSQ; }
AfeData *pedOf(DuctSheet *s) { return static_cast<AfeData *>(s->block); }
FanData *fanOf(DuctSheet *s) { return static_cast<FanData *>(s->block); }
const PageFields &fieldsOf(DuctSheet *s) { return pageFields[s->elem->kind - AFE_DCT_DWC]; }

// The shape part sits at a different place in each block type, so the block must be cast by its
// kind first. The result points into the block and lives no longer than it does.
DuctShape *shapeIn(int kind, void *block) {
  if (isFan(kind)) return &static_cast<FanData *>(block)->duct;
  if (isSpline(kind)) return &static_cast<SplineData *>(block)->duct;
  return &static_cast<AfeData *>(block)->duct;
}

/* Room for the largest kind's block: each handler's static block. */
union KindBlock {
  AfeData ped;
  FanData fan;
  SplineData csf;
};
// A new element's data points here until the first apply. There is one block per kind, so a second
// New of the same kind overwrites what the first one left.
KindBlock handlerBlocks[DUCT_KIND_COUNT];

// Opening points both the element and the sheet at the static block. Apply moves the element's
// data to a fresh pool copy but leaves s->block on the static one, so later page edits still land
// there and the next apply makes a newer, complete copy. An edited element returns at once, since
// editElement has already supplied its block.
int kindHandler(DuctSheet *s, int code) {
  if (!s->isNew) return 1;
  const int kind = s->elem->kind;
  KindBlock *b = &handlerBlocks[kind - AFE_DCT_DWC];
  const DuctKindPage &k = DuctKindPages[kind - AFE_DCT_DWC];
  if (code == DUCT_CODE_OPEN) {
    DuctDefaults(kind, b);
    s->elem->data = b;
    s->elem->dataSize = k.size;
    s->block = b;
    s->shape = shapeIn(kind, b);
  } else if (code == DUCT_CODE_APPLY) {
    void *stored = blk_alc(SidePool(!UseLibraryLists), (size_t)k.size, k.tag);
    memcpy(stored, b, (size_t)k.size);
    s->elem->data = stored;
    s->elem->dataSize = k.size;
  }
  return 1;
}

/* ---- fields ---- */

RealEdit editOf(void *page, DuctSheet *s, const AfeFieldRule &r) {
  AfeData *d = pedOf(s);
  const int16_t unit = r.unit >= 0 ? (int16_t)ShownUnitIndex(r.kind, d->s[r.unit]) : (int16_t)0;
  return RealEdit{dlgItem(page, r.id), &d->v[r.v], unit, r.kind};
}

// Searches by field id or by combo id, so the same rows serve both a field that is left and a unit
// that is chosen. Null means that the id has no rule on this kind's page, and callers then do
// nothing.
const AfeFieldRule *findRule(DuctSheet *s, int id, int byCombo) {
  const PageFields &f = fieldsOf(s);
  for (int i = 0; i < f.count; i++)
    if ((byCombo ? f.rows[i].combo : f.rows[i].id) == id) return &f.rows[i];
  return nullptr;
}

RealEdit fanAreaEdit(void *page, FanData *f) {
  return RealEdit{dlgItem(page, IDC_FAN_AREA), &f->eqArea, (int16_t)ShownUnitIndex(AREA, f->eqAreaUnit), AREA};
}

/* The orifice page's area and diameter are one value in two forms (their unit lists run
 * parallel): entering one shows the other in the entered one's unit. */
void orificePair(void *page, DuctSheet *s, int changedId) {
  // Uses the circle relation area = pi/4 * d^2 in either direction: an area of 0.01 gives
  // sqrt(0.04 / 3.1415927) = 0.112838, the same pair that DuctDefaults sets. The unit slot is
  // copied before the other field is shown, because editOf reads the slot to choose the display
  // unit.
  AfeData *d = pedOf(s);
  const int area = changedId == 1017;
  if (area) {
    d->v[AFE_DPLR_DIA] = sqrtf(4.0f * d->v[AFE_DPLR_AREA] / 3.1415927f);
    d->s[DPLR_UDIA] = d->s[DPLR_UAREA];
  } else {
    d->v[AFE_DPLR_AREA] = 0.785398175f * d->v[AFE_DPLR_DIA] * d->v[AFE_DPLR_DIA];
    d->s[DPLR_UAREA] = d->s[DPLR_UDIA];
  }
  const AfeFieldRule &other = plr[area ? 1 : 0];
  RealEdit e = editOf(page, s, other);
  fShowRealField(&e, e.value);
  listSelect(dlgItem(page, other.combo), ShownUnitIndex(other.kind, d->s[other.unit]));
}

/* Derived values of the kind from what the pages hold. */
void derive(DuctSheet *s) {
  // Must run before the block is copied into a pool, or the copy would hold old coefficients.
  // Splines have nothing to derive, and the constant flow kinds fall through to the default case.
  const int kind = s->elem->kind;
  if (isFan(kind)) {
    FanStoreCurve(fanOf(s));
    FanOffOrifice(fanOf(s));
    return;
  }
  if (isSpline(kind)) return;
  AfeData *d = pedOf(s);
  float *v = d->v;
  switch (kind) {
    case AFE_DCT_DWC:
      v[AFE_DWC_DH] = s->shape->Dh;
      v[AFE_DWC_AREA] = s->shape->area;
      // Relative roughness is roughness over hydraulic diameter, for example 0.00009 / 0.2 =
      // 0.00045. A zero diameter gives 0 instead of a division by zero.
      v[AFE_DWC_RELRGH] = s->shape->Dh > 0.0f ? v[AFE_DWC_RGH] / s->shape->Dh : 0.0f;
      break;
    case AFE_DCT_PLR:
      // The turbulent coefficient is Cd * sqrt(2) * area: with the defaults, 0.6 * 1.4142135 *
      // 0.01 = 0.008485. The laminar coefficient takes it as input, so this line comes first.
      v[AFE_TURB] = v[DPLR_CD] * 1.4142135f * v[AFE_DPLR_AREA];
      v[AFE_LAM] = CalcLaminarCoef(v[AFE_TURB], v[AFE_EXPT], v[AFE_DPLR_AREA], v[AFE_DPLR_DIA], 30.0f, 1);
      break;
    case AFE_DCT_FCN:
    case AFE_DCT_QCN:
    case AFE_DCT_BDF:
    case AFE_DCT_BDQ: {
      const float C = v[AFE_TURB], n = v[AFE_EXPT];   // the dP > 0 law of the dampers
      // These kinds have no area of their own, so an equivalent orifice is worked back from the
      // coefficient with a discharge coefficient of 0.6. For C = 0.01 that is 0.01 / 0.6 * 0.77592
      // = 0.01293, and its square root stands in for the diameter.
      const float Ae = (float)(C / 0.6 * SQRT_RHO_HALF);
      const int form = kind == AFE_DCT_QCN || kind == AFE_DCT_BDQ ? 0 : 2;
      v[AFE_LAM] = CalcLaminarCoef(C, n, Ae, sqrtf(Ae), 30.0f, form);
      break;
    }
    default:
      break;
  }
}

}  // namespace

const DuctKindHandler DuctKindPageHandlers[DUCT_KIND_COUNT] = {kindHandler, kindHandler, kindHandler, kindHandler, kindHandler,
                                                               kindHandler, kindHandler, kindHandler, kindHandler, kindHandler,
                                                               kindHandler, kindHandler, kindHandler};

// The block must have room for the kind's full size, since all of it is cleared first; an unknown
// kind leaves it untouched. Fields not set below stay 0, which for a spline means everything but
// the shape.
void DuctDefaults(int kind, void *block) {
  const DuctKindPage *k = DuctKindPageOf(kind);
  if (!k) return;
  memset(block, 0, (size_t)k->size);
  const int16_t ud = PrjRunControl.ud ? 1 : 0, uf = PrjRunControl.uf;
  if (isFan(kind)) {
    FanDefaults(static_cast<FanData *>(block), 1);
  } else if (!isSpline(kind)) {
    AfeData *d = static_cast<AfeData *>(block);
    float *v = d->v;
    int16_t *s = d->s;
    switch (kind) {
      case AFE_DCT_DWC: v[AFE_DWC_RGH] = 0.00009f, s[DWC_URGH] = ud ? 3 : 4; break;
      case AFE_DCT_PLR:
        v[AFE_EXPT] = 0.5f, v[AFE_DPLR_AREA] = 0.01f, v[AFE_DPLR_DIA] = 0.112838f, v[DPLR_CD] = 0.6f;
        s[DPLR_UAREA] = s[DPLR_UDIA] = ud;
        break;
      case AFE_DCT_FCN:
      case AFE_DCT_QCN: v[AFE_TURB] = 0.01f, v[AFE_EXPT] = 0.5f; break;
      case AFE_DCT_CMF: v[AFE_FAN_FLOW] = 1.0f, s[AFE_FAN_UFLOW] = uf; break;
      case AFE_DCT_CVF: v[AFE_FAN_FLOW] = 1.0f, s[AFE_FAN_UFLOW] = ud; break;
      case AFE_DCT_BDQ:
      case AFE_DCT_BDF:
        v[AFE_BD_TURBP] = 0.01f, v[AFE_BD_EXPTP] = 0.5f, v[AFE_BD_TURBM] = 0.0001f, v[AFE_BD_EXPTM] = 0.5f;
        break;
      default: break;
    }
  }
  DuctShape *shape = shapeIn(kind, block);
  InitDuctShape(shape);
  // This has to follow InitDuctShape, which supplies the diameter and area copied here. Its
  // diameter of 0.2 also keeps the roughness division away from zero.
  if (kind == AFE_DCT_DWC) {
    AfeData *d = static_cast<AfeData *>(block);
    d->v[AFE_DWC_DH] = shape->Dh, d->v[AFE_DWC_AREA] = shape->area, d->v[AFE_DWC_RELRGH] = d->v[AFE_DWC_RGH] / shape->Dh;
  }
}

/* ---- chooser 164 ---- */

int DuctChooserOpen(const FlowElement *preselect) {
  // Radio ids and kinds differ by a fixed offset: kind 29 is radio 29 + 1356 = 1385, and kind 41
  // is radio 1397. Without a usable preselection the remembered radio is taken, and its initial 0
  // falls back to the first one.
  if (preselect && preselect->kind >= AFE_DCT_DWC && preselect->kind <= AFE_DCT_PSQ) return preselect->kind + DUCT_RADIO_BASE;
  const int r = DuctChooserRemembered;
  return r >= IDC_DCHOOSE_FIRST && r <= IDC_DCHOOSE_LAST ? r : IDC_DCHOOSE_FIRST;
}

int DuctChooserOk(int radio) {
  DuctChooserRemembered = radio;
  return radio - DUCT_RADIO_BASE;
}

/* ---- the model pages ---- */

void DuctModelPageOpen(void *page, DuctSheet *s) {
  FlowElement *e = s->elem;
  fieldSet(dlgItem(page, IDC_AFE_NAME), e->head.name);
  fieldSet(dlgItem(page, IDC_AFE_DESC), e->head.desc);
  if (isFan(e->kind)) {
    FanData *f = fanOf(s);
    fieldSet(dlgItem(page, IDC_DFAN_CUTOFF), fFormatReal(f->off, 6));
    RealEdit a = fanAreaEdit(page, f);
    fShowRealField(&a, a.value);
    fFillUnitsCombo(dlgItem(page, IDC_DFAN_AREA_UNITS), AREA, UnitNameList(AREA), UnitName(AREA, ShownUnitIndex(AREA, f->eqAreaUnit)));
    return;
  }
  if (isSpline(e->kind)) return;
  const PageFields &f = fieldsOf(s);
  AfeData *d = pedOf(s);
  for (int i = 0; i < f.count; i++) {
    const AfeFieldRule &r = f.rows[i];
    RealEdit ed = editOf(page, s, r);
    fShowRealField(&ed, ed.value);
    if (r.combo) {
      const int shown = ShownUnitIndex(r.kind, d->s[r.unit]);
      fFillUnitsCombo(dlgItem(page, r.combo), r.kind, UnitNameList(r.kind), UnitName(r.kind, shown));
    }
  }
  if (f.unitLabel) fieldSet(dlgItem(page, IDC_DPAGE_UNIT_LABEL), f.unitLabel);
}

// The description is stored here, cut to 70 characters, but the name is not: it has to be checked
// first, which takeName does when the page is left. For fields with a rule, the limits come from
// the row.
void DuctModelFieldLeft(void *page, DuctSheet *s, int id) {
  FlowElement *e = s->elem;
  if (id == IDC_AFE_DESC) {
    char text[DESCLEN + 64] = "";
    fieldGet(dlgItem(page, id), text, sizeof text);
    snprintf(e->head.desc, 71, "%.70s", text);
    return;
  }
  if (isFan(e->kind)) {
    FanData *f = fanOf(s);
    if (id == IDC_FAN_AREA) {
      RealEdit a = fanAreaEdit(page, f);
      fReadRealField(&a, 1e-4f, NL, NL);
    } else if (id == IDC_DFAN_CUTOFF) {
      RealEdit c = {dlgItem(page, id), &f->off, 0, D1};
      fReadRealField(&c, 0.001f, 0.95f, NL);
    }
    return;
  }
  const AfeFieldRule *r = findRule(s, id, 0);
  if (!r) return;
  RealEdit ed = editOf(page, s, *r);
  // The old value is kept so that passing through an orifice field without changing it does not
  // recompute its partner.
  const float before = *ed.value;
  fReadRealField(&ed, r->min, r->max, NL);
  if (e->kind == AFE_DCT_PLR && (id == 1017 || id == 1192) && *ed.value != before) orificePair(page, s, id);
}

void DuctModelUnitChosen(void *page, DuctSheet *s, int comboId, int index) {
  if (index < 0) return;
  if (isFan(s->elem->kind)) {
    if (comboId != IDC_DFAN_AREA_UNITS) return;
    FanData *f = fanOf(s);
    UnitsCombo u = {IDC_DFAN_AREA_UNITS, IDC_FAN_AREA, AREA, &f->eqArea, &f->eqAreaUnit};
    fChangeUnits(page, &u, index);
    return;
  }
  const AfeFieldRule *r = findRule(s, comboId, 1);
  if (!r) return;
  AfeData *d = pedOf(s);
  UnitsCombo u = {(uint16_t)r->combo, (uint16_t)r->id, r->kind, &d->v[r->v], &d->s[r->unit]};
  fChangeUnits(page, &u, index);
  if (s->elem->kind == AFE_DCT_PLR) {
    // Both units follow the choice, the other combo too.
    const AfeFieldRule &o = plr[r == &plr[0] ? 1 : 0];
    // The combo is selected before fChangeUnits runs for the partner field. With area and diameter
    // on the same index, orificePair can copy one unit slot to the other.
    listSelect(dlgItem(page, o.combo), index);
    UnitsCombo ou = {(uint16_t)o.combo, (uint16_t)o.id, o.kind, &d->v[o.v], &d->s[o.unit]};
    fChangeUnits(page, &ou, index);
  }
}

namespace {

/* The name of the name field checked; copied into the element when accepted. */
int takeName(void *page, DuctSheet *s) {
  char name[64] = "";
  fieldGet(dlgItem(page, IDC_AFE_NAME), name, sizeof name);
  if (!name[0] || name[0] == ' ') {
    ShowMessage(WARNING, "Empty element name or leading blank in name not permitted.\nYou can either enter a valid name or CANCEL.", "");
    fieldSet(dlgItem(page, IDC_AFE_NAME), s->elem->head.name);
    return 0;
  }
  char checked[NAMELEN];
  if (TakeCheckedName(page, IDC_AFE_NAME, s->list, s->oldName, checked)) return 0;
  snprintf(s->elem->head.name, NAMELEN, "%s", checked);
  return 1;
}

}  // namespace

void DuctModelClicked(void *page, DuctSheet *s, int id, void *owner) {
  if (id != IDC_DPAGE_BUTTON) return;
  if (isFan(s->elem->kind)) {
    EditFanPoints(fanOf(s), owner);
  } else if (isSpline(s->elem->kind)) {
    if (!takeName(page, s)) return;
    // The curve dialog writes count, units and points into the block the sheet edits; its
    // shape part (page 168's) stays whatever the order of the pages.
    FlowElement copy = *s->elem;
    copy.data = s->block;
    // The name was taken first because the dialog receives a copy of the element record. Curve
    // data reaches the sheet through the shared block; from the record itself just the icon is
    // brought back.
    EditSplineElement(&copy, s->list, owner, s->elem->kind);
    s->elem->icon = copy.icon;
  }
}

// The fan test needs at least four points and a zero result from FanCheckCurve. The name is
// already stored in the element by then, even if the fan data keeps the page open.
int DuctModelLeave(void *page, DuctSheet *s) {
  if (!takeName(page, s)) return 0;
  const int kind = s->elem->kind;
  if (isFan(kind)) {
    FanCurve c;
    if (fanOf(s)->npts < 4 || FanCheckCurve(fanOf(s), &c)) {
      ShowMessage(ERROR_SEV, "Valid fan data and curve fit are required.", "");
      return 0;
    }
  }
  return 1;
}

void DuctModelApply(void *page, DuctSheet *s) {
  (void)page;
  derive(s);
  DuctKindPageHandlers[s->elem->kind - AFE_DCT_DWC](s, DUCT_CODE_APPLY);
  FlattenLines(s->elem->head.desc);
  ProjectModified = 1;
}

void DuctShapeApply(void *page, DuctSheet *s) {
  (void)page;
  // The other kinds read the shape straight from the block, so a change on the shape page leaves
  // them nothing to recompute here.
  if (s->elem->kind == AFE_DCT_DWC) derive(s);   // the diameter and area copies follow the shape
  DuctKindPageHandlers[s->elem->kind - AFE_DCT_DWC](s, DUCT_CODE_APPLY);
  ProjectModified = 1;
}

/* ---- New and Edit ---- */

namespace {
NamedList *sideList() { return SideList(LIB_DUCT_ELEMENTS, !UseLibraryLists); }
}  // namespace

FlowElement *NewDuctElement(void *parent) {
  const FlowElement *pre = LibraryCtx.type == LIB_DUCT_ELEMENTS ? reinterpret_cast<const FlowElement *>(LibraryCtx.selected) : nullptr;
  const int kind = ductPorts.chooser(parent, pre);
  // A cancelled chooser gives 2, which lies outside 29..41 and ends the call before anything is
  // allocated.
  if (kind < AFE_DCT_DWC || kind > AFE_DCT_PSQ) return nullptr;
  FlowElement rec = {};
  rec.kind = (int16_t)kind;
  rec.icon = AFE_ICON_SMALL;
  DuctSheet s = {};
  s.elem = &rec;
  s.list = sideList();
  s.isNew = 1;
  DuctKindPageHandlers[kind - AFE_DCT_DWC](&s, DUCT_CODE_OPEN);
  // Any result but 1 drops the local record. After OK its data may still be the static block if no
  // page applied, and the apply is then run here; otherwise the inserted element would change with
  // the next New of its kind.
  if (ductPorts.sheet(parent, &s) != 1) return nullptr;
  // The pages' apply carved the block; the last one holds every page's values.
  if (rec.data == s.block) DuctKindPageHandlers[kind - AFE_DCT_DWC](&s, DUCT_CODE_APPLY);
  return reinterpret_cast<FlowElement *>(InsertElement(s.list, &rec, sizeof rec, SidePool(!UseLibraryLists)));
}

namespace {

// Success and return value are kept apart because ReplaceElement also gives 0 after an OK that
// left the name alone. EditDuctElement passes on the result, while DuctEditItem reports ok.
int editElement(void *parent, FlowElement *stored, int *ok) {
  *ok = 0;
  const DuctKindPage *k = stored ? DuctKindPageOf(stored->kind) : nullptr;
  if (!k || !stored->data) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Invalid duct element type ", fmtInt(stored ? stored->kind : -1), "");
    return 0;
  }
  // The working copy is as large as the stored block and the kind's, whichever is larger.
  const size_t stored_size = stored->dataSize > 0 ? (size_t)stored->dataSize : 0;
  // Sized for the larger of the two so that casting to the kind's type stays inside the buffer
  // when the stored block is shorter; the extra bytes are zero.
  std::vector<unsigned char> work(stored_size > (size_t)k->size ? stored_size : (size_t)k->size, 0);
  memcpy(work.data(), stored->data, stored_size);
  FlowElement copy = *stored;
  copy.data = work.data();
  DuctSheet s = {};
  s.elem = &copy;
  s.list = sideList();
  s.block = work.data();
  s.shape = shapeIn(stored->kind, work.data());
  snprintf(s.oldName, sizeof s.oldName, "%s", stored->head.name);
  if (ductPorts.sheet(parent, &s) != 1) return 0;
  memcpy(stored->data, work.data(), stored_size);
  // The record must point at the stored block again before it replaces the old one, since the
  // working buffer is freed on return.
  copy.data = stored->data;
  *ok = 1;
  return ReplaceElement(s.list, &stored->head, &copy, sizeof copy);
}

}  // namespace

int EditDuctElement(void *parent, FlowElement *stored) {
  int ok;
  return editElement(parent, stored, &ok);
}

NamedRecord *DuctNewItem(void *dialog) { return reinterpret_cast<NamedRecord *>(NewDuctElement(dialog)); }
int DuctEditItem(void *dialog, NamedRecord *item) {
  int ok;
  editElement(dialog, reinterpret_cast<FlowElement *>(item), &ok);
  return ok;
}
