// afe-model-text: model names and the parameter summary of airflow elements.
#include "afe-model-text.h"

#include <cstdio>

#include "UNITS.h"
#include "field-io.h"
#include "prj-types.h"
#include "wutils.h"

namespace {

// Turns an airflow element into display text: a model family, a formula and three parallel lists
// of parameter names, values and units. AfeModelSummary looks up the first two by kind, then lets
// summary() fill the lists through Rows, which adds one line to each list at a time. summary()
// picks the rows by kind, because the kind also decides how the element's data block is laid out.
// ShowElementModel writes all five texts to a dialog, ShowAfeModelName just the family and
// formula. The element itself is only read.
const char *const POWERLAW = "One-way flow using powerlaw", *const QUADRATIC = "One-way flow using quadratic";
struct ModelName {
  const char *type, *formula;
};
// Indexed directly by kind, so the order must follow the kind constants: entry 19 is the
// one-opening door, entry 23 the fan performance curve. A missing entry would leave null pointers
// that std::string cannot take. Some literals are split, as in "a\xB7" "F", because F is a hex
// digit and would otherwise be read as part of the escape.
const ModelName modelNames[AFE_SUP_AFE] = {
    {POWERLAW, "Orifice area data"},
    {POWERLAW, "Leakage area data (per item)"},
    {POWERLAW, "Leakage area data (per unit length)"},
    {POWERLAW, "Leakage area data (per unit area)"},
    {POWERLAW, "Connection (Torva) data"},
    {POWERLAW, "Q = C(dP)^n"},
    {POWERLAW, "F = C(dP)^n"},
    {POWERLAW, "Test data (1 point)"},
    {POWERLAW, "Test data (2 points)"},
    {POWERLAW, "Crack description"},
    {POWERLAW, "Stairwell description"},
    {POWERLAW, "Shaft description"},
    {"Backdraft damper", "Q = C(dP)^n"},
    {"Backdraft damper", "F = C(dP)^n"},
    {"Self-Regulating Vent", "Q = Qo[1-exp(-dP/dPo)]"},
    {QUADRATIC, "dP = a\xB7Q + b\xB7Q\xB2"},
    {QUADRATIC, "dP = a\xB7" "F + b\xB7" "F\xB2"},
    {QUADRATIC, "Crack description"},
    {QUADRATIC, "Test data (2 points)"},
    {"Two-way flow", "One-opening"},
    {"Two-way flow", "Two-opening"},
    {"Fan and forced flow", "Constant mass flow"},
    {"Fan and forced flow", "Constant volume flow"},
    {"Fan and forced flow", "Fan performance curve"},
    {"Cubic Spline Fit", "F vs P"},
    {"Cubic Spline Fit", "Q vs P"},
    {"Cubic Spline Fit", "P vs F"},
    {"Cubic Spline Fit", "P vs Q"},
};

/* The rows under construction. */
struct Rows {
  // Refers to the caller's text, which must outlive this object.
  AfeModelText &t;
  // The only place that appends to the lists. Every call ends one line in each of them, even for
  // an empty value or unit, so line n of the names, values and units always belongs to the same
  // parameter.
  void row(const char *name, const std::string &value, const char *unit) {
    t.names += std::string(name) + "\n";
    t.values += value + "\n";
    t.units += std::string(unit) + "\n";
  }
  void heading(const char *name) { row(name, "", ""); }
  void plain(const char *name, double v) { row(name, fFormatReal(v, 6), ""); }
  // The value is shown as stored, without conversion; the unit is just a label, so it must already
  // be the unit of the stored value.
  void fixed(const char *name, double v, const char *unit) { row(name, fFormatReal(v, 6), unit); }
  /* An SI value in the element's display unit for it. */
  void unit(const char *name, double si, int kind, int index) {
    // The index is replaced before both uses below, so the number and the unit name beside it
    // always come from the same unit.
    index = ShownUnitIndex(kind, index);
    row(name, fFormatReal(ConvertUnits(si, 1, kind, index), 6), UnitName(kind, index));
  }
};

const char *const M3 = "m\xB3/s/Pa^n", *const KG = "kg/s/Pa^n";

// Needs a non-null data block, which AfeModelSummary checks first. Kinds without a case add no
// rows.
void summary(Rows &r, const FlowElement *e) {
  const int k = e->kind;
  // The fan curve has its own block type, AfeFanData, so it must be handled before the data is
  // read as AfeData below.
  if (k == AFE_FAN_FAN) {
    const AfeFanData *f = afeFan(e);
    r.heading("Fan off conditions:");
    r.plain("   Cut-off ratio", f->off);
    r.unit("   Equivelent orifice area", f->eqArea, UNIT_AREA, f->eqAreaUnit);
    // The stored count is clamped to the size of the point arrays, so a bad count cannot index
    // past them: -3 gives 0 points and no rows. The heading shows the clamped count.
    const int n = f->npts < 0 ? 0 : f->npts > AFE_FAN_MAXPTS ? (int)AFE_FAN_MAXPTS : f->npts;
    char text[64];
    snprintf(text, sizeof text, "Fan performance data (%2d pts)", n);
    r.heading(text);
    // Row 0 of pts and ptu holds flows and row 1 pressures; each point carries its own unit index
    // for both. The text buffer can be reused because row() copies it.
    for (int i = 0; i < n; i++) {
      snprintf(text, sizeof text, "   Flow Rate[%2d]", i);
      r.unit(text, f->pts[0][i], UNIT_MASS_FLOW, f->ptu[0][i]);
      snprintf(text, sizeof text, "   Pressure Rise[%2d]", i);
      r.unit(text, f->pts[1][i], UNIT_PRESSURE_DIFF, f->ptu[1][i]);
    }
    return;
  }
  if (k > AFE_FAN_FAN) return;   // curve fits and super elements: no rows
  const AfeData *d = afeData(e);
  const float *v = d->v;
  // v holds the values as floats; s holds their unit indices and also small integers such as the
  // stair tread type and the number of bends.
  const int16_t *s = d->s;
  switch (k) {
    case AFE_PLR_ORFC:
      r.unit("Cross sectional area", v[AFE_ORF_AREA], UNIT_AREA, s[AFE_ORF_UAREA]);
      r.unit("Hydraulic diameter", v[AFE_ORF_DIA], UNIT_LENGTH, s[AFE_ORF_UDIA]);
      r.plain("Transition Reynolds number", v[AFE_ORF_RE]);
      r.plain("Discharge coefficient", v[AFE_ORF_COEF]);
      r.plain("Flow exponent", v[AFE_EXPT]);
      break;
    // The three kinds differ only in which leakage area is shown; the reference rows that follow
    // are common to them.
    case AFE_PLR_LEAK1:
    case AFE_PLR_LEAK2:
    case AFE_PLR_LEAK3:
      if (k == AFE_PLR_LEAK1) r.unit("Leakage area per item", v[AFE_LEAK_ITEM], UNIT_AREA, s[AFE_LEAK_UITEM]);
      if (k == AFE_PLR_LEAK2) r.unit("Leakage area per unit length", v[AFE_LEAK_LEN], UNIT_PER_LENGTH, s[AFE_LEAK_ULEN]);
      if (k == AFE_PLR_LEAK3) r.unit("Leakage area per unit area", v[AFE_LEAK_AREA], UNIT_PER_AREA, s[AFE_LEAK_UAREA]);
      r.heading("Reference parameters:");
      r.unit("   Pressure drop", v[AFE_LEAK_DP], UNIT_PRESSURE, s[AFE_LEAK_UDP]);
      r.plain("   Discharge coefficient", v[AFE_LEAK_CD]);
      r.plain("   Flow exponent", v[AFE_EXPT]);
      break;
    case AFE_PLR_CONN:
      r.unit("Flow area", v[AFE_CONN_AREA], UNIT_AREA, s[AFE_CONN_UAREA]);
      r.plain("Flow coefficient", v[AFE_CONN_COEF]);
      r.plain("Flow exponent", v[AFE_EXPT]);
      break;
    case AFE_PLR_QCN:
    case AFE_PLR_FCN:
      // The Q form is a volume flow and the F form a mass flow, so the same coefficient slot needs
      // a different unit label.
      r.fixed("Flow coefficient (C)", v[AFE_TURB], k == AFE_PLR_QCN ? M3 : KG);
      r.plain("Flow exponent (n)", v[AFE_EXPT]);
      break;
    case AFE_PLR_TEST1:
      r.unit("Pressure drop", v[AFE_T1_DP], UNIT_PRESSURE_DIFF, s[AFE_T1_UDP]);
      r.unit("Flow rate", v[AFE_T1_F], UNIT_MASS_FLOW, s[AFE_T1_UF]);
      r.plain("Flow exponent", v[AFE_EXPT]);
      break;
    case AFE_PLR_TEST2:
    case AFE_QFR_TEST2: {
      // The four test values lie next to each other, so p1 + 2 is the second pressure drop and p1
      // + 3 the second flow. The two kinds start at different float slots but share the unit
      // slots; moving any of these constants breaks the offsets.
      const int p1 = k == AFE_PLR_TEST2 ? AFE_T2_DP1 : AFE_QT2_DP1;   // dP1, F1, dP2, F2 in a row
      r.heading("First data point:");
      r.unit("   Pressure drop", v[p1], UNIT_PRESSURE_DIFF, s[AFE_T2_UDP1]);
      r.unit("   Flow rate", v[p1 + 1], UNIT_MASS_FLOW, s[AFE_T2_UF1]);
      r.heading("Second data point:");
      r.unit("   Pressure drop", v[p1 + 2], UNIT_PRESSURE_DIFF, s[AFE_T2_UDP2]);
      r.unit("   Flow rate", v[p1 + 3], UNIT_MASS_FLOW, s[AFE_T2_UF2]);
      // The powerlaw fit is described by one exponent, the quadratic fit by its two coefficients a
      // and b.
      if (k == AFE_PLR_TEST2) {
        r.plain("Flow exponent", v[AFE_EXPT]);
      } else {
        r.plain("Coefficient (a)", v[AFE_QFR_A]);
        r.plain("Coefficient (b)", v[AFE_QFR_B]);
      }
      break;
    }
    case AFE_PLR_CRACK:
      r.unit("Crack length", v[AFE_CRK_LEN], UNIT_LENGTH, s[AFE_CRK_ULEN]);
      r.unit("Crack width", v[AFE_CRK_WID], UNIT_LENGTH, s[AFE_CRK_UWID]);
      r.plain("Flow exponent", v[AFE_EXPT]);
      break;
    case AFE_PLR_STAIR:
      r.unit("Distance between levels", v[AFE_STAIR_DIST], UNIT_LENGTH, s[AFE_STAIR_UDIST]);
      r.unit("Cross-sectional area", v[AFE_STAIR_AREA], UNIT_AREA, s[AFE_STAIR_UAREA]);
      r.fixed("Density of people", v[AFE_STAIR_PEOPLE], "pers/m\xB2");
      r.row("Type of stair treads", s[AFE_STAIR_TREADS] ? "open" : "closed", "");
      r.plain("Flow exponent", v[AFE_EXPT]);
      break;
    case AFE_PLR_SHAFT:
      r.unit("Distance between levels", v[AFE_SHAFT_DIST], UNIT_LENGTH, s[AFE_SHAFT_UDIST]);
      r.unit("Cross-sectional area", v[AFE_SHAFT_AREA], UNIT_AREA, s[AFE_SHAFT_UAREA]);
      r.unit("Perimeter", v[AFE_SHAFT_PERIM], UNIT_LENGTH, s[AFE_SHAFT_UPERIM]);
      r.unit("Roughness", v[AFE_SHAFT_RGH], UNIT_LENGTH, s[AFE_SHAFT_URGH]);
      r.plain("Flow exponent", v[AFE_EXPT]);
      break;
    // The damper has a separate coefficient and exponent for each flow direction, P for a positive
    // pressure difference and M for a negative one.
    case AFE_PLR_BDQ:
    case AFE_PLR_BDF: {
      const char *unit = k == AFE_PLR_BDQ ? M3 : KG;
      r.heading("Delta P > 0");
      r.fixed("   Coefficient (C)", v[AFE_BD_TURBP], unit);
      r.plain("   Exponent (n)", v[AFE_BD_EXPTP]);
      r.heading("Delta P < 0");
      r.fixed("   Coefficient (C)", v[AFE_BD_TURBM], unit);
      r.plain("   Exponent (n)", v[AFE_BD_EXPTM]);
      break;
    }
    case AFE_SRV_TKB:
      r.unit("Max Flow Rate", v[AFE_SRV_QMAX], UNIT_VOLUME_FLOW, s[AFE_SRV_UQ]);
      r.unit("Regulating Pressure", v[AFE_SRV_P0], UNIT_PRESSURE, s[AFE_SRV_UP]);
      r.plain("Reverse Flow Fraction", v[AFE_SRV_RFRAC]);
      break;
    case AFE_QFR_QAB:
    case AFE_QFR_FAB:
      r.plain("Coefficient (a)", v[AFE_QFR_A]);
      r.plain("Coefficient (b)", v[AFE_QFR_B]);
      break;
    case AFE_QFR_CRACK: {
      r.unit("Crack length", v[AFE_QCRK_LEN], UNIT_LENGTH, s[AFE_QCRK_ULEN]);
      r.unit("Crack width", v[AFE_QCRK_WID], UNIT_LENGTH, s[AFE_QCRK_UWID]);
      r.unit("Crack depth", v[AFE_QCRK_DEPTH], UNIT_LENGTH, s[AFE_QCRK_UDEPTH]);
      // An int16_t needs at most six characters, as in -32768, plus the terminator.
      char bends[16];
      snprintf(bends, sizeof bends, "%d", s[AFE_QCRK_BENDS]);
      r.row("Number of bends", bends, "");
      r.plain("Coefficient (a)", v[AFE_QFR_A]);
      r.plain("Coefficient (b)", v[AFE_QFR_B]);
      break;
    }
    case AFE_DOR_DOOR:
      r.unit("Height", v[AFE_DOOR_HT], UNIT_LENGTH, s[AFE_DOOR_UHT]);
      r.unit("Width", v[AFE_DOOR_WD], UNIT_LENGTH, s[AFE_DOOR_UWD]);
      r.plain("Discharge coefficient", v[AFE_DOOR_CD]);
      r.plain("Exponent", v[AFE_EXPT]);
      break;
    // Height, width and discharge coefficient use the same float slots as the one-opening door,
    // but the unit indices have slots of their own. The midpoint distance is shown in the height's
    // unit.
    case AFE_DOR_PL2:
      r.unit("Height", v[AFE_DOOR_HT], UNIT_LENGTH, s[AFE_PL2_UHT]);
      r.unit("Width", v[AFE_DOOR_WD], UNIT_LENGTH, s[AFE_PL2_UWD]);
      r.unit("Distance above/below midpoint", v[AFE_PL2_DH], UNIT_LENGTH, s[AFE_PL2_UHT]);
      r.plain("Discharge coefficient", v[AFE_DOOR_CD]);
      r.plain("Flow coefficient", v[AFE_TURB]);
      r.plain("Exponent", v[AFE_EXPT]);
      break;
    // Both constant-flow fans keep their flow in the same slot; the kind alone tells whether it is
    // a mass flow or, in the next case, a volume flow.
    case AFE_FAN_CMF:
      r.unit("Design maximum flow rate", v[AFE_FAN_FLOW], UNIT_MASS_FLOW, s[AFE_FAN_UFLOW]);
      break;
    case AFE_FAN_CVF:
      r.unit("Design maximum flow rate", v[AFE_FAN_FLOW], UNIT_VOLUME_FLOW, s[AFE_FAN_UFLOW]);
      break;
  }
}

}  // namespace

// The super element, kind 28, has no table entry and would give "INVALID TYPE" here, so
// AfeModelSummary names it before calling this.
const char *AfeModelType(int kind) { return kind >= 0 && kind < AFE_SUP_AFE ? modelNames[kind].type : "INVALID TYPE"; }
const char *AfeModelFormula(int kind) { return kind >= 0 && kind < AFE_SUP_AFE ? modelNames[kind].formula : ""; }

AfeModelText AfeModelSummary(const FlowElement *e) {
  AfeModelText t;
  if (!e) return t;
  if (e->kind == AFE_SUP_AFE) {
    t.type = "Super Airflow Element";
    return t;
  }
  t.type = AfeModelType(e->kind);
  t.formula = AfeModelFormula(e->kind);
  // The range test keeps a negative or too large kind from having its data read in a layout it
  // does not have. Without data the type and formula are still returned, with empty lists.
  if (e->kind >= 0 && e->kind < AFE_SUP_AFE && e->data) {
    // r writes straight into t, so the rows are in the text returned below.
    Rows r{t};
    summary(r, e);
  }
  return t;
}

void ShowAfeModelName(void *dialog, const FlowElement *e) {
  fieldSet(dlgItem(dialog, IDC_AFE_TYPE), e ? AfeModelType(e->kind) : "");
  fieldSet(dlgItem(dialog, IDC_AFE_FORMULA), e ? AfeModelFormula(e->kind) : "");
}

// A null path and a path without an element both give an empty summary, and writing it clears all
// five texts left from an earlier path.
int ShowElementModel(void *dialog, const FlowPath *path) {
  const AfeModelText t = AfeModelSummary(path ? path->elem : nullptr);
  fieldSet(dlgItem(dialog, IDC_MODEL_NAMES), t.names.c_str());
  fieldSet(dlgItem(dialog, IDC_MODEL_VALUES), t.values.c_str());
  fieldSet(dlgItem(dialog, IDC_MODEL_UNITS), t.units.c_str());
  fieldSet(dlgItem(dialog, IDC_AFE_TYPE), t.type.c_str());
  fieldSet(dlgItem(dialog, IDC_AFE_FORMULA), t.formula.c_str());
  return 1;
}
