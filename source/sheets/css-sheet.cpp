// css-sheet: the three pages of "Source/sink Properties" on the sheet's copy, and the
// model summary table of the source/sink element kinds.
#include "css-sheet.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "CUTILS.h"
#include "UNITS.h"
#include "cfd-check.h"
#include "cse-kinds.h"
#include "editor-services.h"
#include "error-trap.h"
#include "field-io.h"
#include "item-dialogs.h"
#include "library-data.h"
#include "library-manager.h"
#include "list-fills.h"
#include "prj-read.h"
#include "show-message.h"
#include "wutils.h"

// Runs the source/sink sheet on the record SheetSource points to, which must be set before a page
// opens. The element page picks, edits or creates an element; chooseElement then stores it, resets
// the initial concentration if the element changed, and redraws the model summary from the
// cssModels table. The location page edits multiplier, initial concentration, box and CFD ID, and
// the schedule page is described by a parameter table. Units that depend on a species are worked
// out through the global unitSpecies, which is set around such calls and put back afterwards.
// Apply and Leave functions returning int answer 1 to refuse.
SourceSink *SheetSource = nullptr;

/* ---- the model summary ---- */

namespace {

/* A parameter line: its value in CseParams.f (or a marker), the unit kind of the shown
 * unit (0: a blank unit line, the value as stored) and its unit index in CseParams.s. */
enum { CSS_EP = -1, CSS_A_MGH = -2 };   // plm: Ep worked out; a shown in mg/h
enum { NO_UNIT = 0, CONC = -1 };        // CONC: the species' concentration kind
// The values in f and unit are indices into the element's data, except for the negative markers,
// which CssModelSummary must test before indexing.
struct CssParamLine {
  const char *name;
  int8_t f, kind, unit;
};
// Only the first count entries of lines are filled; the rest are zeroed and must not be shown.
struct CssModelRow {
  const char *model, *formula;
  int count;
  CssParamLine lines[4];
};

// Indexed by the element's kind, so the rows must stand in the order of the kind numbers. A unit
// of -1 goes with lines whose branch does not read a stored unit index.
const CssModelRow cssModels[CSE_EDITOR_KINDS] = {
    {"Constant Coefficient", "S(t) = G - D*C(t)", 2,
     {{"Generation Rate (G)", CCF_G, UNIT_SOURCE_STRENGTH, CCF_UG},
      {"Removal Rate (D)", CCF_D, UNIT_DEPOSITION_FLOW, CCF_UD}}},
    {"Pressure Driven", "S(t) = G(dP)^n", 2,
     {{"Generation Rate (G)", PRS_G, UNIT_SOURCE_STRENGTH, PRS_UG}, {"Pressure Exponent (n)", PRS_N, NO_UNIT, -1}}},
    {"Cutoff Concentration", "S(t) = G(1 - C(t)/Ccut)", 2,
     {{"Generation Rate (G)", CUT_G, UNIT_SOURCE_STRENGTH, CUT_UG},
      {"Cutoff Concentration (Ccut)", CUT_CCUT, CONC, CUT_UCCUT}}},
    {"Exponential Decay", "S(t) = Go * exp(-kt)", 2,
     {{"Initial Generation Rate (Go)", EDS_G0, UNIT_SOURCE_STRENGTH, EDS_UG0},
      {"First-order Decay Constant (k)", EDS_K, UNIT_TIME_CONSTANT, EDS_UK}}},
    {"Boundary Layer Diffusion Controlled Adsorption", "S(t) = h*d*A(Ci - Cs/k)", 4,
     {{"Film Mass Transfer Coefficient (h)", BLS_H, UNIT_SPEED, BLS_UH},
      {"Film Density (d)", BLS_D, UNIT_DENSITY, BLS_UD},
      {"Surface Mass", BLS_M, UNIT_MASS, BLS_UM},
      {"Partition Coefficient (k)", BLS_K, NO_UNIT, -1}}},
    {"Burst Source Model", "S(t) = Mass", 1, {{"Mass Added to Zone", BRS_M, UNIT_MASS, BRS_UM}}},
    {"Deposition Velocity Sink Model", "R(t) = Vd*As*Density*C(t)", 2,
     {{"Deposition Velocity", DVS_V, UNIT_SPEED, DVS_UV}, {"Depositon Surface Area", DVS_A, UNIT_AREA, DVS_UA}}},
    {"Deposition Rate Sink Model", "R(t) = Kd*Vz*Density*C(t)", 1,
     {{"Deposition Rate", DRS_K, UNIT_TIME_CONSTANT, DRS_UK}}},
    {"Deposition / Resuspension Model", "R(t) = Vd*Ad*Density*C(t), S(t) = r*Ar*L(t)", 4,
     {{"Deposition Velocity", DVR_V, UNIT_SPEED, DVR_UV},
      {"Deposition Surface Area", DVR_AD, UNIT_AREA, DVR_UAD},
      {"Resuspension Rate", DVR_R, UNIT_TIME_CONSTANT, DVR_UR},
      {"Resuspension Surface Area", DVR_AR, UNIT_AREA, DVR_UAR}}},
    {"Super Source/Sink", "N/A", 1,
     {{"Edit the super element for details on which contaminants and models are used.", 0, NO_UNIT, -1}}},
    {"NRC Power Law", "E = a*tp^-b", 4,
     {{"Initial Emission Factor (Ep)", CSS_EP, UNIT_SOURCE_STRENGTH, PLM_UE},
      {"Coefficient (a)", CSS_A_MGH, NO_UNIT, -1},
      {"Exponent (b)", PLM_B, NO_UNIT, -1},
      {"PL Model Time (tp)", PLM_TP, UNIT_TIME, PLM_UTP}}},
    {"NRC Peak", "E = a * exp(-0.5*((1/b)*ln(t/tp))^2)", 3,
     {{"Peak Emission Factor (a)", PKM_A, UNIT_SOURCE_STRENGTH, PKM_UA},
      {"Fitting Parameter (b)", PKM_B, NO_UNIT, -1},
      {"Time of Peak (tp)", PKM_TP, UNIT_TIME, PKM_UTP}}},
};

/* An SI value shown in unit (kind, stored index); without a species a species-dependent
 * unit cannot be worked out, and the value stays SI. */
void addValue(CssModelText &t, const SourceSinkElement *e, double si, int kind, int stored) {
  // Works on the index after ShownUnitIndex, so the fallback to 0 for a missing species overrides
  // whatever unit the element has stored.
  int index = ShownUnitIndex(kind, stored);
  if (!e->spcs && (kind == UNIT_SOURCE_STRENGTH || (kind >= UNIT_CONC_FIRST && kind <= UNIT_CONC_LAST))) index = 0;
  // Index 0 is the SI unit, so that value skips the conversion. Value and unit each add one line,
  // which keeps them level with the name.
  t.values += std::string(fFormatReal(index ? ConvertUnits(si, 1, kind, index) : si, 5)) + "\n";
  t.units += std::string(UnitName(kind, index)) + "\n";
}

}  // namespace

// Fills names, values and units as three parallel columns, one line per parameter. No element
// gives empty texts, and a kind outside the table gives only the model text.
CssModelText CssModelSummary(const SourceSinkElement *e) {
  CssModelText t;
  if (!e) return t;
  if (e->kind < 0 || e->kind >= CSE_EDITOR_KINDS) {
    t.model = "INVALID TYPE";
    return t;
  }
  const CssModelRow &row = cssModels[e->kind];
  t.model = row.model;
  t.formula = row.formula;
  const CseParams *p = static_cast<const CseParams *>(e->data);
  // Kept so that the caller's species can be put back at the end. The loop uses continue and has
  // no return, so the restoring line is reached.
  const Species *previous = unitSpecies;
  unitSpecies = e->spcs;
  for (int i = 0; i < row.count; i++) {
    const CssParamLine &l = row.lines[i];
    t.names += std::string(l.name) + "\n";
    // Also covers an element without data, whose parameter names are listed with the other two
    // columns left empty.
    if (e->kind == CSE_KIND_SUP || !p) continue;  // the super kind: no values at all
    if (l.f == CSS_EP) {
      // Ep = a (tp / 1 h)^-b with a in mg/h, in the element's unit of E.
      const double a = ConvertUnits(p->f[PLM_A], 1, UNIT_SOURCE_STRENGTH, CSE_UNIT_MG_PER_H);
      // PLM_TP is in seconds, hence the division by 3600. With a = 10 mg/h, b = 0.5 and tp = 14400
      // s the ratio is 4, 4^-0.5 is 0.5, and Ep is 5 mg/h.
      const double ep = a * pow(p->f[PLM_TP] / 3600.0, -(double)p->f[PLM_B]);
      // addValue expects SI, so the mg/h result is converted back before it is shown in the
      // element's own unit.
      addValue(t, e, ConvertUnits(ep, 0, UNIT_SOURCE_STRENGTH, CSE_UNIT_MG_PER_H), l.kind, p->s[l.unit]);
    } else if (l.f == CSS_A_MGH) {
      // Shown in mg/h whatever unit the element has stored, because the formula takes tp in hours
      // and a in that unit.
      t.values += std::string(fFormatReal(ConvertUnits(p->f[PLM_A], 1, UNIT_SOURCE_STRENGTH, CSE_UNIT_MG_PER_H), 5)) + "\n";
      // The blank line keeps the units column level with the names and values.
      t.units += "\n";
    } else if (l.kind == NO_UNIT) {
      t.values += std::string(fFormatReal(p->f[l.f], 5)) + "\n";
      t.units += "\n";
    } else {
      // CONC is only a marker; the real unit kind depends on how the element's species is
      // expressed and is looked up here.
      addValue(t, e, p->f[l.f], l.kind == CONC ? ConcUnitKind(e->spcs) : l.kind, p->s[l.unit]);
    }
  }
  unitSpecies = previous;
  return t;
}

// With no source or no element the summary is empty, so the same calls also clear what was shown
// before.
void ShowSourceSinkModel(void *d, const SourceSink *s) {
  const SourceSinkElement *e = s ? s->elem : nullptr;
  const CssModelText t = CssModelSummary(e);
  fieldSet(dlgItem(d, IDC_CSS_MODEL), t.model.c_str());
  fieldSet(dlgItem(d, IDC_CSS_FORMULA), t.formula.c_str());
  fieldSet(dlgItem(d, IDC_CSS_NAMES), t.names.c_str());
  fieldSet(dlgItem(d, IDC_CSS_VALUES), t.values.c_str());
  fieldSet(dlgItem(d, IDC_CSS_UNITS), t.units.c_str());
  // The super kind is shown without a species, as its parameters belong to other elements.
  fFillSpeciesCombo(dlgItem(d, IDC_CSS_SPECIES), e && e->kind != CSE_KIND_SUP ? e->spcs : nullptr, 1);
}

/* ---- page 134: Source/sink Element ---- */

namespace {

SourceSink &src() { return *SheetSource; }

void showNumber(void *d) {
  char text[16];
  snprintf(text, sizeof text, "%d", (int)src().nr);
  fieldSet(dlgItem(d, IDC_CSS_NUMBER), text);
}

void fillPicker(void *d) {
  const ElementPicker p = {d, IDC_CSS_NAME, IDC_CSS_DESC, IDC_CSS_NEW, IDC_CSS_EDIT};
  fFillSpeciesElemCombo(&p, src().elem ? &src().elem->head : nullptr, CseLst.sorted.first, 0);
  // The library button stays disabled until the project has at least one species.
  fieldEnable(dlgItem(d, IDC_CSS_LIBRARY), SpcsLst.count > 0);
}

// Accepts a null element and answers 0, so callers need no test of their own.
int isKind(const SourceSinkElement *e, int kind) { return e && e->kind == kind; }

/* The record's element becomes e; a change of element sets the initial concentration. */
void chooseElement(void *d, SourceSinkElement *e) {
  SourceSink &s = src();
  // Choosing the same element again, as after an edit, keeps the initial concentration the user
  // entered.
  if (e != s.elem) {
    s.elem = e;
    const CseParams *p = e ? static_cast<const CseParams *>(e->data) : nullptr;
    // For bls the start value is the species' default concentration times the partition
    // coefficient: 0.002 with K = 50 gives 0.1. Without species or data it is 0. Changing to dvr
    // or to no element keeps the old value, and other kinds set it to 0.
    if (isKind(e, CSE_KIND_BLS))
      s.CC0 = e->spcs && p ? e->spcs->CCdef * p->f[BLS_K] : 0.0f;
    else if (e && !isKind(e, CSE_KIND_DVR))
      s.CC0 = 0.0f;
  }
  // Done even when the element is unchanged, since an edit may have altered its name, description
  // or parameters.
  fillPicker(d);
  ShowSourceSinkModel(d, &s);
}

// The cast relies on the name header being at the start of SourceSinkElement.
SourceSinkElement *elementNamed(const char *name) {
  return reinterpret_cast<SourceSinkElement *>(FindElement(CseLst.sorted.first, name));
}

// Answers 1, after a warning, for a burst element without a schedule. For a burst with one it also
// marks the project modified; other kinds pass with 0 and no effect.
int burstWithoutSchedule(void) {
  if (!isKind(src().elem, CSE_KIND_BRS)) return 0;
  if (!src().sched) {
    ShowMessage(WARNING, "Burst source requires a schedule. You can either associate a schedule, or CANCEL", "");
    return 1;
  }
  ProjectModified = 1;
  return 0;
}

}  // namespace

void CssElementOpen(void *d) {
  showNumber(d);
  fillPicker(d);
  ShowSourceSinkModel(d, &src());
}

// Each case ends in chooseElement, so record, picker and summary change together. The exception is
// a name choice without species, which returns early.
void CssElementCommand(void *d, int id) {
  switch (id) {
    case IDC_CSS_NAME: {
      char name[TEXT_LIST_CHARS];
      listSelectedText(dlgItem(d, id), name, sizeof name);
      if (SpcsLst.count <= 0) return;  // "No Species defined" names nothing
      chooseElement(d, elementNamed(name));
      break;
    }
    case IDC_CSS_EDIT:
      // The element is edited through its pointer, so choosing it again afterwards serves to
      // redraw the page.
      if (src().elem) EditSourceSinkElement(d, src().elem);
      chooseElement(d, src().elem);
      break;
    case IDC_CSS_NEW: {
      SourceSinkElement *e = NewSourceSinkElement(d);
      // A null result means that no element was made, and the present one is kept.
      chooseElement(d, e ? e : src().elem);
      break;
    }
    case IDC_CSS_LIBRARY: {
      NamedRecord *picked = PickInLibraryManager(d, LIB_SOURCE_ELEMENTS, 0, CseLst.sorted.first, true);
      // Without a pick the current element is kept, but it is then looked up in the project's list
      // and compared by address. Another element that now has the same name does not count as this
      // one.
      SourceSinkElement *e = picked ? reinterpret_cast<SourceSinkElement *>(picked) : src().elem;
      // The element kept may have left the project's list in the manager.
      if (e && LookupElement(CseLst.sorted.first, e->head.name) != &e->head) e = nullptr;
      // With e null the record loses its element, and CssElementLeave refuses until another is
      // chosen.
      chooseElement(d, e);
      break;
    }
  }
}

// Serves both as the page's leave check and as the first check of CssElementApply; it changes
// nothing.
int CssElementLeave(void *) {
  if (src().elem) return 0;
  ShowMessage(WARNING,
              "A Name must be selected. You can do one of the following:\n1) Select from the Name drop-down list,\n2) "
              "Create a new element by clicking the 'New Element' button, or\n3) CANCEL",
              "");
  return 1;
}

// Checks the element, then the burst schedule, then the box, and stops at the first failure, so a
// single warning appears. The element comes first because the burst check lets a missing one pass.
int CssElementApply(void *d) {
  if (CssElementLeave(d)) return 1;
  if (burstWithoutSchedule()) return 1;
  const SourceSink &s = src();
  const struct {
    float lo, hi;
    const char *text;
  } box[3] = {{s.Xmin, s.Xmax, "Xmax must be greater than Xmin"},
              {s.Ymin, s.Ymax, "Ymax must be greater than Ymin"},
              {s.Hmin, s.Hmax, "H Rel max must be greater than HRel min"}};
  // Only a minimum above its maximum is refused: 2 to 1 fails, while 1 to 1 passes, so a box left
  // at equal ends is accepted.
  for (const auto &b : box)
    if (b.lo > b.hi) {
      ShowMessage(WARNING, b.text, "");
      return 1;
    }
  return 0;
}

/* ---- page 325: Multiplier and Location ---- */

namespace {

/* The unit the initial concentration is shown in (not stored). */
struct CssLocationState {
  int16_t ccUnit;
} ls;

// The order must match the array in boxValue, as the two are paired by position: 0 to 2 the
// minima, 3 to 5 the maxima.
const int boxIds[6] = {IDC_CSS_XMIN, IDC_CSS_YMIN, IDC_CSS_HMIN, IDC_CSS_XMAX, IDC_CSS_YMAX, IDC_CSS_HMAX};
// Gives a pointer into the record, so a field read through it is stored there; k must be 0 to 5.
float *boxValue(int k) {
  float *v[6] = {&src().Xmin, &src().Ymin, &src().Hmin, &src().Xmax, &src().Ymax, &src().Hmax};
  return v[k];
}

/* The initial concentration's unit kind: the species' concentration kind for bls, the
 * surface mass for dvr; 0 (not used) otherwise. */
int ccKind(void) {
  const SourceSinkElement *e = src().elem;
  if (isKind(e, CSE_KIND_BLS)) return ConcUnitKind(e->spcs);
  if (isKind(e, CSE_KIND_DVR)) return UNIT_SURFACE_MASS;
  return 0;
}

void showReal(void *d, int id, float *v, int16_t unit, int kind) {
  RealEdit e = {dlgItem(d, id), v, unit, (int16_t)kind};
  fShowRealField(&e, v);
}

// The six coordinates share the unit in u[0], so a change of that unit has to redraw them all.
void showBox(void *d) {
  for (int k = 0; k < 6; k++) showReal(d, boxIds[k], boxValue(k), src().u[0], UNIT_LENGTH);
}

}  // namespace

void CssLocationOpen(void *d) {
  SourceSink &s = src();
  showNumber(d);
  showReal(d, IDC_CSS_MULT, &s.mult, 0, UNIT_DIMENSIONLESS);
  const int kind = ccKind();
  const Species *previous = unitSpecies;
  // Must be set before the concentration is shown, because its conversion may need the species'
  // data.
  unitSpecies = s.elem ? s.elem->spcs : nullptr;
  FieldHandle cc = dlgItem(d, IDC_CSS_CC0), ccUnits = dlgItem(d, IDC_CSS_CC0_UNIT);
  if (kind) {
    // A bls element starts in its species' own unit, others at index 0. ShownUnitIndex then turns
    // that into the index really shown, which CssLocationField needs to read the field back.
    ls.ccUnit = isKind(s.elem, CSE_KIND_BLS) && s.elem->spcs ? s.elem->spcs->u[0] : 0;
    ls.ccUnit = (int16_t)ShownUnitIndex(kind, ls.ccUnit);
    showReal(d, IDC_CSS_CC0, &s.CC0, ls.ccUnit, kind);
    fFillUnitsCombo(ccUnits, kind, UnitNameList(kind), UnitName(kind, ls.ccUnit));
  } else {
    // The value has no meaning for this kind of element. The field and its combo are still filled,
    // so nothing from an earlier element stays visible, and are disabled below.
    ls.ccUnit = 0;
    showReal(d, IDC_CSS_CC0, &s.CC0, 0, UNIT_DIMENSIONLESS);
    fFillUnitsCombo(ccUnits, UNIT_CONC_FULL, UnitNameList(UNIT_CONC_FULL), UnitName(UNIT_CONC_FULL, 0));
  }
  unitSpecies = previous;
  fieldEnable(cc, kind != 0);
  fieldEnable(ccUnits, kind != 0);
  showBox(d);
  fFillUnitsCombo(dlgItem(d, IDC_CSS_LENGTH_UNIT), UNIT_LENGTH, UnitNameList(UNIT_LENGTH),
                  UnitName(UNIT_LENGTH, ShownUnitIndex(UNIT_LENGTH, s.u[0])));
  fieldSet(dlgItem(d, IDC_CSS_CFD_ID), s.cfdName);
}

void CssLocationField(void *d, int id) {
  SourceSink &s = src();
  // The multiplier has no unit and may not be negative.
  if (id == IDC_CSS_MULT) {
    RealEdit e = {dlgItem(d, id), &s.mult, 0, UNIT_DIMENSIONLESS};
    fReadRealField(&e, 0.0f, NO_LIMIT, NO_LIMIT);
    return;
  }
  if (id == IDC_CSS_CC0) {
    const int kind = ccKind();
    // Leaves the stored value alone for kinds that do not use it. A nonzero kind also guarantees
    // that s.elem is set, which the line reading its species relies on.
    if (!kind) return;
    const Species *previous = unitSpecies;
    unitSpecies = s.elem->spcs;
    // Read in the unit the page currently shows; any other index would scale the typed number
    // wrongly.
    RealEdit e = {dlgItem(d, id), &s.CC0, ls.ccUnit, (int16_t)kind};
    fReadRealField(&e, 0.0f, NO_LIMIT, NO_LIMIT);
    unitSpecies = previous;
    return;
  }
  // An id outside the box matches nothing and is ignored. Coordinates have no limits here; minimum
  // against maximum is compared in CssElementApply.
  for (int k = 0; k < 6; k++)
    if (boxIds[k] == id) {
      RealEdit e = {dlgItem(d, id), boxValue(k), s.u[0], UNIT_LENGTH};
      fReadRealField(&e, NO_LIMIT, NO_LIMIT, NO_LIMIT);
    }
}

void CssLocationUnits(void *d, int combo) {
  const int index = listSelection(dlgItem(d, combo));
  // Without a selection the units stay as they are.
  if (index < 0) return;
  SourceSink &s = src();
  if (combo == IDC_CSS_LENGTH_UNIT) {
    // The coordinates are not converted in the record; they are only shown again in the new unit.
    s.u[0] = (int16_t)index;
    showBox(d);
  } else if (combo == IDC_CSS_CC0_UNIT) {
    const int kind = ccKind();
    if (!kind) return;
    const Species *previous = unitSpecies;
    unitSpecies = s.elem->spcs;
    // The new index goes to ls.ccUnit and not into the source, so the choice lasts until
    // CssLocationOpen sets it again.
    UnitsCombo u = {IDC_CSS_CC0_UNIT, IDC_CSS_CC0, (int16_t)kind, &s.CC0, &ls.ccUnit};
    fChangeUnits(d, &u, index);
    unitSpecies = previous;
  }
}

// Only checks the ID; it is written to the record by CssLocationApply, so a refused one leaves the
// source unchanged.
int CssLocationLeave(void *d) {
  char id[64] = "";
  fieldGet(dlgItem(d, IDC_CSS_CFD_ID), id, 16);
  return CfdIdRefused(id, src().nr, CfdIdUsedBySource, "The CFD ID given is already used by another Source/sink.");
}

void CssLocationApply(void *d) {
  char id[64] = "";
  fieldGet(dlgItem(d, IDC_CSS_CFD_ID), id, 16);
  snprintf(src().cfdName, sizeof src().cfdName, "%s", id);
  // The flag follows the text: clearing the field also switches cfd off.
  src().cfd = id[0] ? 1 : 0;
}

/* ---- page 106: Schedule ---- */

namespace {
// The record must be a SourceSink. The addresses of sched and cdvf let the shared schedule page
// set them in the sheet's copy, where burstWithoutSchedule looks for the schedule.
ScheduleFields cssScheduleFields(void *record) {
  SourceSink *s = static_cast<SourceSink *>(record);
  return ScheduleFields{&s->sched, &s->cdvf, s->cdvfName, s->ctrl};
}
}  // namespace

const SchedulePageParams CssSchedulePage = {DLG_CSS_SCHEDULE, HELP_TOPIC_CSS_LOCATION, UNIT_DIMENSIONLESS,
                                            cssScheduleFields, nullptr, SP_REINIT_ON_ACTIVE | SP_FOCUS_ON_KILL};

// The burst rule is tested here as well as in CssElementApply, because this page is where the
// schedule can be removed. The project is marked modified only after it passes.
int CssScheduleApply(void) {
  if (burstWithoutSchedule()) return 1;
  ProjectModified = 1;
  return 0;
}
