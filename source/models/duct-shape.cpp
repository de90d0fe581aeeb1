// duct-shape: defaults, geometry and leakage of the duct block, page 168's rules and the
// figures of a duct segment.
#include "duct-shape.h"

#include <cmath>
#include <cstdio>

#include "UNITS.h"
#include "Utils.h"
#include "error-trap.h"
#include "list-fills.h"
#include "prj-read.h"
#include "string-util.h"
#include "wutils.h"

namespace {

// Keeps the geometry and leakage figures of a duct consistent and shows them on the shape page.
// Which two dimensions are editable depends on the shape, and UpdateDuctShape derives the rest
// after an entry or a change of shape. Leakage is stored as a rate at a test pressure; the class
// is computed from these for display, and an entered class is turned back into them.
// DuctSegmentFlowData combines the finished figures with a segment's length for the flow
// calculation.
const float PI = 3.1415927f;
const float IP_REF_DP = 248.84f;   // Pa (1 in. H2O): the IP class's reference pressure
const float NL = (float)NO_LIMIT;

/* The class factor of a leakage system: L/s per m2 at 1 Pa (SI) or cfm per 100 ft2 at
 * 1 in. H2O (IP). */
float classFactor(int system) { return system ? 710.37f : 1000.0f; }
float refPressure(int system) { return system ? IP_REF_DP : 1.0f; }

/* The value, unit index and unit kind of a dimension field for the shape. */
struct Dim {
  float *value;
  int16_t *unit;
  int16_t kind;
  const char *label;
};
// Returns pointers into the shape, so reading a field through them changes the block directly. A
// circle has no second dimension and gets null pointers, which callers must test before use.
Dim dimension(DuctShape *s, int second) {
  switch (s->shape) {
    case DUCT_RECTANGLE:
      return second ? Dim{&s->minor, &s->minorUnit, UNIT_LENGTH, "Height:"} : Dim{&s->major, &s->majorUnit, UNIT_LENGTH, "Width:"};
    case DUCT_OVAL:
      return second ? Dim{&s->minor, &s->minorUnit, UNIT_LENGTH, "Minor dimension:"}
                    : Dim{&s->major, &s->majorUnit, UNIT_LENGTH, "Major dimension:"};
    case DUCT_OTHER:
      return second ? Dim{&s->area, &s->areaUnit, UNIT_AREA, "Flow area:"} : Dim{&s->perimeter, &s->perimUnit, UNIT_LENGTH, "Perimeter:"};
    default:
      return second ? Dim{nullptr, nullptr, UNIT_LENGTH, ""} : Dim{&s->Dh, &s->diaUnit, UNIT_LENGTH, "Diameter:"};
  }
}

void showDim(void *page, DuctShape *s, int second) {
  const Dim d = dimension(s, second);
  const int edit = second ? IDC_DS_DIM2 : IDC_DS_DIM1, combo = second ? IDC_DS_DIM2_UNITS : IDC_DS_DIM1_UNITS;
  fieldSet(dlgItem(page, second ? IDC_DS_DIM2_LABEL : IDC_DS_DIM1_LABEL), d.label);
  if (!d.value) {
    fShowNA(dlgItem(page, edit), 1);
    fieldEnable(dlgItem(page, combo), 0);
    return;
  }
  // Both controls are enabled again here because a circle shown earlier will have disabled them.
  fieldEnable(dlgItem(page, edit), 1);
  fieldEnable(dlgItem(page, combo), 1);
  const int shown = ShownUnitIndex(d.kind, *d.unit);
  RealEdit e = {dlgItem(page, edit), d.value, (int16_t)shown, d.kind};
  fShowRealField(&e, d.value);
  fFillUnitsCombo(dlgItem(page, combo), d.kind, UnitNameList(d.kind), UnitName(d.kind, shown));
}

}  // namespace

// The figures are set directly and agree with each other: for a diameter of 0.2 the perimeter is
// 0.6283185 and the area 0.03141593. UpdateDuctShape therefore need not run on a new block.
void InitDuctShape(DuctShape *s) {
  *s = DuctShape{};
  const int16_t ud = PrjRunControl.ud ? 1 : 0;
  s->Dh = 0.2f, s->perimeter = 0.6283185f, s->area = 0.03141593f, s->major = 0.2f, s->minor = 0.2f;
  s->leakDp = ud ? IP_REF_DP : 1.0f;
  s->shape = DUCT_CIRCLE;
  s->diaUnit = s->perimUnit = s->majorUnit = s->minorUnit = ud ? 3 : 4;  // in, mm
  s->areaUnit = ud ? 3 : 2;                                             // in2, cm2
  s->leakSystem = s->leakDpUnit = ud;
}

// Recomputes what the current shape does not take as input. A rectangle of 0.4 by 0.2 gets area
// 0.08, perimeter 1.2 and an equivalent diameter of about 0.305. An oval is a rectangle of length
// a - b between two half circles of diameter b, so equal dimensions give a circle's area and
// perimeter. The free shape uses 4 * area / perimeter, and keeps its old diameter while the
// perimeter is 0.
void UpdateDuctShape(DuctShape *s) {
  const float a = s->major, b = s->minor;
  switch (s->shape) {
    case DUCT_CIRCLE:
      s->perimeter = PI * s->Dh;
      s->area = s->perimeter * 0.25f * s->Dh;
      break;
    case DUCT_RECTANGLE:
      s->area = a * b;
      s->Dh = (float)(1.3 * pow((double)a * b, 0.625) / pow((double)a + b, 0.25));
      s->perimeter = 2.0f * (a + b);
      break;
    case DUCT_OVAL:
      s->perimeter = 2.0f * (a - b) + PI * b;
      s->area = (a - b) * b + 0.785398175f * b * b;
      s->Dh = (float)(1.55 * pow((double)s->area, 0.625) / pow((double)s->perimeter, 0.25));
      break;
    case DUCT_OTHER:
      if (s->perimeter > 0.0f) s->Dh = 4.0f * s->area / s->perimeter;
      break;
    default:
      break;
  }
}

// The class is the rate scaled to the system's units and divided by pressure^0.65. In SI a rate of
// 0.006 at 1 Pa gives 0.006 * 1000 / 1 = 6. The pressure returned with it is the system's
// reference, not the test pressure in the block.
DuctLeakClass DuctLeakageClass(const DuctShape *s) {
  const int sys = s->leakSystem ? 1 : 0;
  DuctLeakClass c = {0.0f, refPressure(sys)};
  // A file may give 0 Pa (the field asks at least 1 Pa): no class rather than a division by 0.
  if (s->leakDp > 0.0f) c.leakClass = (float)(s->leakRate * classFactor(sys) / pow((double)s->leakDp, 0.65));
  return c;
}

DuctLeakClass ShowDuctLeakage(void *page, const DuctShape *s) {
  const int rateUnit = s->leakSystem ? 1 : 0, dpUnit = ShownUnitIndex(UNIT_PRESSURE_DIFF, s->leakDpUnit);
  fieldSet(dlgItem(page, IDC_DS_LEAK_RATE), fFormatReal(ConvertUnits(s->leakRate, 1, UNIT_DUCT_LEAKAGE, rateUnit), 6));
  fieldSet(dlgItem(page, IDC_DS_LEAK_RATE_UNIT), UnitName(UNIT_DUCT_LEAKAGE, rateUnit));
  fieldSet(dlgItem(page, IDC_DS_LEAK_DP), fFormatReal(ConvertUnits(s->leakDp, 1, UNIT_PRESSURE_DIFF, dpUnit), 6));
  fieldSet(dlgItem(page, IDC_DS_LEAK_DP_UNIT), UnitName(UNIT_PRESSURE_DIFF, dpUnit));
  const DuctLeakClass c = DuctLeakageClass(s);
  fieldSet(dlgItem(page, IDC_DS_LEAK_CLASS), fFormatReal(c.leakClass, 6));
  return c;
}

void ShowDuctDimensions(void *page, const DuctShape *s) {
  DuctShape *w = const_cast<DuctShape *>(s);   // the bindings point into the block
  showDim(page, w, 0);
  showDim(page, w, 1);
}

void DuctShapePageOpen(void *page, DuctShape *s) {
  // Relies on the four radio ids being consecutive and in the order of the shape numbers;
  // DuctShapeClicked subtracts the same base to get the shape back.
  for (int k = DUCT_CIRCLE; k <= DUCT_OTHER; k++) fieldCheck(dlgItem(page, IDC_DS_CIRCLE + k), s->shape == k);
  ShowDuctDimensions(page, s);
  ShowDuctLeakage(page, s);
  fieldCheck(dlgItem(page, IDC_DS_SI), !s->leakSystem);
  fieldCheck(dlgItem(page, IDC_DS_IP), s->leakSystem != 0);
}

void DuctShapeFieldLeft(void *page, DuctShape *s, int id) {
  if (id == IDC_DS_DIM1 || id == IDC_DS_DIM2) {
    const Dim d = dimension(s, id == IDC_DS_DIM2);
    if (!d.value) return;
    RealEdit e = {dlgItem(page, id), d.value, (int16_t)ShownUnitIndex(d.kind, *d.unit), d.kind};
    fReadRealField(&e, 1e-4f, NL, NL);
    UpdateDuctShape(s);
    return;
  }
  const int sys = s->leakSystem ? 1 : 0;
  if (id == IDC_DS_LEAK_RATE) {
    RealEdit e = {dlgItem(page, id), &s->leakRate, (int16_t)sys, UNIT_DUCT_LEAKAGE};
    fReadRealField(&e, 0.0f, NL, NL);
  } else if (id == IDC_DS_LEAK_CLASS) {
    // The class has no place in the block, so it is edited in a local that starts from the current
    // value.
    float cls = DuctLeakageClass(s).leakClass;
    RealEdit e = {dlgItem(page, id), &cls, 0, UNIT_DIMENSIONLESS};
    fReadRealField(&e, 0.0f, NL, NL);
    // A class alone does not fix both rate and pressure, so the pressure is set to the system's
    // reference and the rate solved from it. In SI a class of 6 gives 1 * 6 / 1000 = 0.006. The
    // pressure must be set first because the next line uses it.
    s->leakDp = refPressure(sys);
    s->leakRate = (float)(pow((double)s->leakDp, 0.65) * cls / classFactor(sys));
  } else if (id == IDC_DS_LEAK_DP) {
    RealEdit e = {dlgItem(page, id), &s->leakDp, (int16_t)ShownUnitIndex(UNIT_PRESSURE_DIFF, s->leakDpUnit), UNIT_PRESSURE_DIFF};
    fReadRealField(&e, 1.0f, NL, NL);
  } else {
    return;
  }
  ShowDuctLeakage(page, s);
}

void DuctShapeClicked(void *page, DuctShape *s, int id) {
  if (id >= IDC_DS_CIRCLE && id <= IDC_DS_OTHER) {
    // A new shape starts from the figures of the old one. The 0.4 by 0.2 rectangle turned into the
    // free shape keeps its area and perimeter, while its diameter becomes 4 * 0.08 / 1.2 = 0.267.
    if (s->shape != id - IDC_DS_CIRCLE) {
      s->shape = (int16_t)(id - IDC_DS_CIRCLE);
      UpdateDuctShape(s);
    }
    ShowDuctDimensions(page, s);
  } else if (id == IDC_DS_SI || id == IDC_DS_IP) {
    const int16_t sys = id == IDC_DS_IP;
    // Stored rate and pressure stay as they are; units and class factor change. A rate of 0.006 at
    // 1 Pa shows class 6 in SI and 0.006 * 710.37 = 4.26 in IP.
    if (s->leakSystem != sys) s->leakSystem = s->leakDpUnit = sys;
    ShowDuctLeakage(page, s);
  }
}

void DuctShapeUnitChosen(void *page, DuctShape *s, int comboId, int index) {
  if (index < 0 || (comboId != IDC_DS_DIM1_UNITS && comboId != IDC_DS_DIM2_UNITS)) return;
  const int second = comboId == IDC_DS_DIM2_UNITS;
  const Dim d = dimension(s, second);
  if (!d.value) return;
  UnitsCombo u = {(uint16_t)comboId, (uint16_t)(second ? IDC_DS_DIM2 : IDC_DS_DIM1), d.kind, d.value, d.unit};
  fChangeUnits(page, &u, index);
}

// A segment without an element gives 0 silently, while a wrong kind or missing data is also
// reported. In both cases *out is left untouched.
int DuctSegmentFlowData(const DuctSegment *seg, DuctSegmentFlow *out) {
  const FlowElement *e = seg ? seg->elem : nullptr;
  if (!e) return 0;
  if (e->kind < AFE_DCT_DWC || e->kind > AFE_DCT_PSQ || !e->data) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Invalid element type ", fmtInt(e->kind), "");
    return 0;
  }
  const DuctShape *s = afeDuctTrailer(e);
  const float L = seg->len;
  DuctSegmentFlow r = {};
  if (e->kind == AFE_DCT_DWC) {
    const AfeData *d = afeData(e);
    // These are the copies kept in the kind's data, not the shape's own fields, which is why
    // DuctShapeApply has to refresh them.
    const double D = d->v[AFE_DWC_DH], A = d->v[AFE_DWC_AREA];
    if (D > 0.0 && A > 0.0) {
      // The factor is 30 times the viscosity 1.81625e-5, so a duct of diameter 0.2 and area
      // 0.0314159 gives 8.56e-5 kg/s. The pressure drop at this flow then fixes the laminar
      // coefficient, and its floor of 1e-10 prevents a division by zero when length and losses are
      // both 0.
      const double Ft = 5.44875e-4 * A / D;   // flow at Reynolds number 30 (kg/s)
      const double f = DuctFrictionFactor(d->v[AFE_DWC_RELRGH], 30.0, 0.0);
      const double dPt = (f * L / D + seg->sllc) * Ft * Ft / (2.0 * A * A * 1.2041);
      r.lam = (float)(Ft * 1.81625e-5 / (fmax(1e-10, dPt) * 1.2041));
    }
  }
  // For the orifice kind the flow area is that of the opening; volume and surface still come from
  // the duct around it.
  r.area = e->kind == AFE_DCT_PLR ? afeData(e)->v[AFE_DPLR_AREA] : s->area;
  r.volume = s->area * L;
  r.surface = s->perimeter * L;
  r.leakRate = s->leakRate;
  r.leakDp = s->leakDp;
  if (s->leakDp > 0.0f) {
    const double p = pow((double)s->leakDp, 0.65);
    r.leakClass = (float)(s->leakRate * 710.37 / p);
    r.leakCoef = (float)(s->leakRate * 0.001 * r.surface / p);
  }
  r.lengthUnit = seg->u[0];
  r.leakSystem = s->leakSystem;
  r.leakDpUnit = s->leakDpUnit;
  *out = r;
  return 1;
}
