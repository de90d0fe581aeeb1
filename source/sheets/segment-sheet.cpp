// segment-sheet: pages 165 and 166 of "Duct Segment Properties" on the sheet's segment
// copy, their two summaries, and the Schedule and Filter page parameters of the segment and
// junction sheets. Values are held in SI and shown in the segment's and element's units.
#include "segment-sheet.h"

#include <cstdio>
#include <cstring>

#include "CUTILS.h"
#include "UNITS.h"
#include "Utils.h"
#include "duct-elements.h"
#include "duct-shape.h"
#include "editor-services.h"
#include "error-trap.h"
#include "field-io.h"
#include "item-dialogs.h"
#include "library-data.h"
#include "library-manager.h"
#include "list-fills.h"
#include "prj-afe.h"
#include "prj-read.h"
#include "show-message.h"
#include "string-util.h"
#include "wutils.h"

// Fills and reads the two duct segment pages through one shared pointer, SheetSegment, which must
// point at the sheet's copy before any page function runs because seg() dereferences it unchecked.
// Commands and field changes write straight into that copy, then redraw the summary that depends
// on it. The summaries are first built as text from an element or a segment and then put into
// fields, so the building part needs no dialog. The parameter tables let shared schedule and
// filter pages reach the fields of a segment or junction through callbacks on an untyped record.
DuctSegment *SheetSegment = nullptr;

namespace {

DuctSegment &seg() { return *SheetSegment; }

/* Lines of the three summary columns. */
struct Lines {
  // References to the caller's strings, so rows land directly in the result. Each row adds exactly
  // one newline to all three; that is what keeps a name, its value and its unit level across three
  // separate text fields.
  std::string &names, &values, &units;
  void row(const char *name, const std::string &value, const char *unit) {
    names += std::string(name) + "\n";
    values += value + "\n";
    units += std::string(unit) + "\n";
  }
  void heading(const char *name) { row(name, "", ""); }
  void plain(const char *name, double v) { row(name, fFormatReal(v, 6), ""); }
  void unit(const char *name, double si, int kind, int index) {
    // The index is replaced before both uses below, so the converted number and the unit name
    // beside it always come from the same unit.
    index = ShownUnitIndex(kind, index);
    row(name, fFormatReal(ConvertUnits(si, 1, kind, index), 6), UnitName(kind, index));
  }
};

struct KindName {
  const char *type, *formula;
};
// Indexed by kind minus AFE_DCT_DWC, so the order must follow the element kind constants. A kind
// added inside the range without an entry here would leave null pointers, which must not be
// assigned to a std::string.
const KindName kindNames[AFE_DCT_PSQ - AFE_DCT_DWC + 1] = {
    {"Darcy-Colebrook resistance", ""},     {"Orifice resistance model", ""},
    {"Powerlaw model - Mass flow", "F = C(dP)^n"}, {"Powerlaw model - Volume flow", "Q = C(dP)^n"},
    {"Fan element", "Cubic polynomial fit"}, {"Constant mass flow", ""},
    {"Constant volume flow", ""},           {"Backdraft damper - Volume flow", "Q = C(dP)^n"},
    {"Backdraft damper - Mass flow", "F = C(dP)^n"}, {"Cubic Spline Fit", "F vs P"},
    {"Cubic Spline Fit", "Q vs P"},         {"Cubic Spline Fit", "P vs F"},
    {"Cubic Spline Fit", "P vs Q"}};

void shapeLines(Lines &l, const DuctShape &s) {
  static const char *const shapes[4] = {"circle", "rectangle", "oval", "other"};
  // A shape outside 0..3 is named "other" and also takes the default branch below, which shows
  // perimeter and flow area in place of dimensions.
  l.row("Shape", s.shape >= 0 && s.shape <= 3 ? shapes[s.shape] : "other", "");
  switch (s.shape) {
  case DUCT_CIRCLE: l.unit("  Diameter", s.Dh, UNIT_LENGTH, s.diaUnit); break;
  case DUCT_RECTANGLE:
    l.unit("  Width", s.major, UNIT_LENGTH, s.majorUnit);
    l.unit("  Height", s.minor, UNIT_LENGTH, s.minorUnit);
    break;
  case DUCT_OVAL:
    l.unit("  Major dimension", s.major, UNIT_LENGTH, s.majorUnit);
    l.unit("  Minor dimension", s.minor, UNIT_LENGTH, s.minorUnit);
    break;
  default:
    l.unit("  Perimeter", s.perimeter, UNIT_LENGTH, s.perimUnit);
    l.unit("  Flow area", s.area, UNIT_AREA, s.areaUnit);
    break;
  }
  l.unit("Leakage rate", s.leakRate, UNIT_DUCT_LEAKAGE, s.leakSystem);
  l.unit("  at dP static of", s.leakDp, UNIT_PRESSURE_DIFF, s.leakDpUnit);
  // The class is derived for display only: nothing is stored, and without a positive
  // pressure difference there is none.
  const DuctLeakClass c = DuctLeakageClass(&s);
  // leakSystem does two jobs: it is the unit index of the leakage rate above and picks IP
  // (nonzero) or SI (zero) here. With leakDp 0 the value reads "n/a" but the system is still
  // shown.
  l.row("Leakage class", s.leakDp > 0.0f ? fFormatReal(c.leakClass, 6) : std::string("n/a"), s.leakSystem ? "IP" : "SI");
}

constexpr auto realEdit = fRealItem;

void fillElements(void *d) {
  FieldHandle combo = dlgItem(d, IDC_SEG_ELEMENT);
  const FlowElement *e = seg().elem;
  // The list is rebuilt on each call because the edit, new and library commands may have changed
  // the elements or their names. Without an element, " <required>" stands in as the current name.
  fFillNameCombo(combo, DfeSorted.first, e ? e->head.name : " <required>", 0);
  fieldEnable(dlgItem(d, IDC_SEG_EDIT), e != nullptr);
  fieldSet(dlgItem(d, IDC_SEG_DESC), e ? e->head.desc : " ");
  ShowDuctModelSummary(d, &seg());
}

void showNumber(void *d) {
  char t[16];
  snprintf(t, sizeof t, "%d", (int)seg().nr);
  fieldSet(dlgItem(d, IDC_SEG_NUMBER), t);
}

bool isDwc(const DuctSegment &s) { return s.elem && s.elem->kind == AFE_DCT_DWC; }

// The record arrives untyped and is cast without a check, so this callback may only be paired with
// a page that is given a DuctSegment. Addresses of sched and cdvf are handed out, so the page can
// replace them in the record itself.
ScheduleFields segmentScheduleFields(void *record) {
  DuctSegment *s = static_cast<DuctSegment *>(record);
  return ScheduleFields{&s->sched, &s->cdvf, s->cdvfName, s->ctrl};
}
Filter **segmentFilter(void *record, int) { return &static_cast<DuctSegment *>(record)->filter; }
ScheduleFields junctionScheduleFields(void *record) {
  Junction *j = static_cast<Junction *>(record);
  return ScheduleFields{&j->sched, &j->cdvf, j->cdvfName, j->ctrl};
}
// A junction keeps its filter inside term, unlike a segment, which holds it directly.
Filter **junctionFilter(void *record, int) { return &static_cast<Junction *>(record)->term.filter; }

}  // namespace

const SchedulePageParams SegmentSchedulePage = {DLG_SEG_SCHEDULE, 1310, 1, segmentScheduleFields, nullptr, 0};
const FilterPageParams SegmentFilterPage = {
    DLG_SEG_FILTER, 1312, 1, {{IDC_FILTER_NEW, IDC_FILTER_DELETE, IDC_FILTER_NAME, IDC_FILTER_DESC}, {0, 0, 0, 0}}, segmentFilter, 0};
const SchedulePageParams JunctionSchedulePage = {283, 1326, 5, junctionScheduleFields, nullptr, 0};
const FilterPageParams JunctionFilterPage = {
    281, 1327, 1, {{IDC_FILTER_NEW, IDC_FILTER_DELETE, IDC_FILTER_NAME, IDC_FILTER_DESC}, {0, 0, 0, 0}}, junctionFilter, 0};

DuctModelText DuctModelSummary(const FlowElement *e) {
  DuctModelText t;
  if (!e) return t;
  // The range test must come before kindNames is indexed, and the data test before the branches
  // below read the element's data. A null element has already returned with all texts empty.
  if (e->kind < AFE_DCT_DWC || e->kind > AFE_DCT_PSQ || !e->data) {
    t.type = "INVALID TYPE";
    return t;
  }
  const KindName &k = kindNames[e->kind - AFE_DCT_DWC];
  t.type = k.type;
  t.formula = k.formula;
  Lines l{t.names, t.values, t.units};
  switch (e->kind) {
  case AFE_DCT_DWC: {
    const AfeData *a = afeData(e);
    // v holds the SI values and s the unit index chosen for each; the other branches read the same
    // pair of arrays, except the fan, which has its own structure.
    l.unit("Roughness", a->v[AFE_DWC_RGH], UNIT_LENGTH, a->s[0]);
    break;
  }
  case AFE_DCT_PLR: {
    const AfeData *a = afeData(e);
    l.unit("Cross sectional area", a->v[AFE_DPLR_AREA], UNIT_AREA, a->s[0]);
    l.unit("Hydraulic diameter", a->v[AFE_DPLR_DIA], UNIT_LENGTH, a->s[1]);
    l.plain("Flow exponent", a->v[AFE_EXPT]);
    l.plain("Discharge coefficient", a->v[5]);
    break;
  }
  case AFE_DCT_FCN:
  // Mass and volume power laws share these rows; only the type and formula texts taken from the
  // table tell them apart.
  case AFE_DCT_QCN: {
    const AfeData *a = afeData(e);
    l.plain("Flow coefficient (C)", a->v[AFE_TURB]);
    l.plain("Flow exponent (n)", a->v[AFE_EXPT]);
    break;
  }
  case AFE_DCT_FAN: {
    const AfeFanData *f = afeFan(e);
    l.heading("Fan-off Conditions");
    l.plain("  Cut-off ratio", f->off);
    l.unit("  Equivalent orifice area", f->eqArea, UNIT_AREA, f->eqAreaUnit);
    break;
  }
  case AFE_DCT_CMF: {
    const AfeData *a = afeData(e);
    l.unit("Design maximum flow rate", a->v[AFE_FAN_FLOW], UNIT_MASS_FLOW, a->s[AFE_FAN_UFLOW]);
    break;
  }
  case AFE_DCT_CVF: {
    const AfeData *a = afeData(e);
    l.unit("Design maximum flow rate", a->v[AFE_FAN_FLOW], UNIT_VOLUME_FLOW, a->s[AFE_FAN_UFLOW]);
    break;
  }
  case AFE_DCT_BDQ:
  case AFE_DCT_BDF: {
    const AfeData *a = afeData(e);
    l.heading("dP > 0");
    l.plain("  Flow coefficient (C)", a->v[AFE_BD_TURBP]);
    l.plain("  Flow exponent (n)", a->v[AFE_BD_EXPTP]);
    l.heading("dP < 0");
    l.plain("  Flow coefficient (C)", a->v[AFE_BD_TURBM]);
    l.plain("  Flow exponent (n)", a->v[AFE_BD_EXPTM]);
    break;
  }
  // The cubic spline kinds add no rows of their own, so they show type, formula and any shape
  // lines that follow.
  default: break;
  }
  if (const DuctTrailer *s = afeDuctTrailer(e)) shapeLines(l, *s);
  return t;
}

void ShowDuctModelSummary(void *d, const DuctSegment *s) {
  // A null segment or element gives empty texts, and writing them clears whatever the five fields
  // showed before.
  const DuctModelText t = DuctModelSummary(s ? s->elem : nullptr);
  fieldSet(dlgItem(d, IDC_SEG_TYPE), t.type.c_str());
  fieldSet(dlgItem(d, IDC_SEG_FORMULA), t.formula.c_str());
  fieldSet(dlgItem(d, IDC_SEG_NAMES), t.names.c_str());
  fieldSet(dlgItem(d, IDC_SEG_VALUES), t.values.c_str());
  fieldSet(dlgItem(d, IDC_SEG_UNITS), t.units.c_str());
}

SegmentSummaryText SegmentSummary(const DuctSegment *d) {
  SegmentSummaryText t;
  t.names = "Duct segment volume\nDuct flow area\nSurface area\n\nLeakage rate\n  at given static pressure\n\n-or- "
            "Leakage class\n";
  DuctSegmentFlow f;
  if (!d || !d->elem || !DuctSegmentFlowData(d, &f)) {
    // Eight lines with blanks at the fourth and seventh, matching the names above; the three texts
    // must keep the same line count or values slide away from their labels.
    t.values = "n/a\nn/a\nn/a\n\nn/a\nn/a\n\nn/a\n";
    t.units = t.values;
    return t;
  }
  auto value = [](int kind, int index, double si) {
    index = ShownUnitIndex(kind, index);
    return std::string(fmtFloat(ConvertUnits(si, 1, kind, index), 3)) + "\n";
  };
  auto unit = [](int kind, int index) { return std::string(UnitName(kind, ShownUnitIndex(kind, index))) + "\n"; };
  // u[0], the index set by the length unit combo, also selects the volume and area units, so
  // changing the length unit can change these lines too.
  t.values = value(UNIT_VOLUME, d->u[0], f.volume) + value(UNIT_AREA, d->u[0], f.area) +
             value(UNIT_AREA, d->u[0], f.surface) + "\n" + value(UNIT_DUCT_LEAKAGE, f.leakSystem, f.leakRate) +
             value(UNIT_PRESSURE_DIFF, f.leakDpUnit, f.leakDp) + "\n" +
             (f.leakDp > 0.0f ? std::string(fmtFloat(f.leakClass, 3)) + "\n" : std::string("n/a\n"));
  t.units = unit(UNIT_VOLUME, d->u[0]) + unit(UNIT_AREA, d->u[0]) + unit(UNIT_AREA, d->u[0]) + "\n" +
            unit(UNIT_DUCT_LEAKAGE, f.leakSystem) + unit(UNIT_PRESSURE_DIFF, f.leakDpUnit) + "\n\n";
  return t;
}

void ShowSegmentSummary(void *d, const DuctSegment *s) {
  const SegmentSummaryText t = SegmentSummary(s);
  fieldSet(dlgItem(d, IDC_SEG_SUM_NAMES), t.names.c_str());
  fieldSet(dlgItem(d, IDC_SEG_SUM_VALUES), t.values.c_str());
  fieldSet(dlgItem(d, IDC_SEG_SUM_UNITS), t.units.c_str());
}

/* ---- page 165 ---- */

void SegmentElementOpen(void *d) {
  showNumber(d);
  fillElements(d);
}

void SegmentElementCommand(void *d, int id) {
  switch (id) {
  case IDC_SEG_ELEMENT: {
    char name[TEXT_LIST_CHARS];
    listSelectedText(dlgItem(d, id), name, sizeof name);
    // The lookup goes by the displayed text. A name that is not found, such as the " <required>"
    // placeholder, leaves the present element in place, and the refill restores the display.
    if (FlowElement *e = reinterpret_cast<FlowElement *>(FindElement(DfeSorted.first, name))) seg().elem = e;
    fillElements(d);
    break;
  }
  case IDC_SEG_EDIT:
    if (seg().elem) EditDuctElement(d, seg().elem);
    fillElements(d);
    break;
  case IDC_SEG_NEW:
    SetLibraryDataType(LIB_DUCT_ELEMENTS, 0, 0, nullptr);
    // A null result, when no element was made, keeps the earlier choice; the library pick below
    // follows the same rule.
    if (FlowElement *e = NewDuctElement(d)) seg().elem = e;
    fillElements(d);
    break;
  case IDC_SEG_LIBRARY: {
    if (NamedRecord *e = PickInLibraryManager(d, LIB_DUCT_ELEMENTS, 0, DfeSorted.first, true))
      seg().elem = reinterpret_cast<FlowElement *>(e);
    fillElements(d);
    break;
  }
  default: break;
  }
}

// Returns 0 when the page may be left and 1 after the warning, the reverse of RunPageLeave in
// run-sheet.h.
int SegmentElementLeave(void *) {
  if (seg().elem) return 0;
  ShowMessage(WARNING,
              "A Name must be selected. You can do one of the following:\n1) Select from the Name drop-down list,\n2) "
              "Create a new element by clicking the 'New Element' button, or\n3) CANCEL",
              "");
  return 1;
}

int SegmentElementApply(void *) {
  if (seg().elem) FlattenLines(seg().elem->head.desc);
  // Refused only when both are exactly zero: length 0 with a loss sum of 0.5 passes, as does
  // length 3 with no losses. Other element kinds pass with zero length. On refusal ProjectModified
  // is not set, though the description has already been flattened.
  if (isDwc(seg()) && seg().sllc == 0.0f && seg().len == 0.0f) {
    ShowMessage(WARNING,
                "Darcy-Colebrook duct elements require that you set either the Length or\nthe Sum of Loss Coefficients "
                "ofthe duct segment to be greater than 0.0.",
                "");
    return 1;
  }
  ProjectModified = 1;
  return 0;
}

/* ---- page 166 ---- */

void SegmentDataOpen(void *d) {
  showNumber(d);
  RealEdit len = realEdit(d, IDC_SEG_LENGTH, &seg().len, seg().u[0], UNIT_LENGTH);
  fShowRealField(&len, &seg().len);
  FieldHandle loss = dlgItem(d, IDC_SEG_LOSS);
  if (isDwc(seg())) {
    // The N/A state is lifted before the number is written. The loss sum is shown only for
    // Darcy-Colebrook elements; for others the stored value stays untouched but hidden.
    fShowNA(loss, 0);
    RealEdit e = realEdit(d, IDC_SEG_LOSS, &seg().sllc, 0, UNIT_DIMENSIONLESS);
    fShowRealField(&e, &seg().sllc);
  } else {
    fShowNA(loss, 1);
  }
  // Directions up to 3 are forward and those above are reverse, with the two codes of one
  // orientation 3 apart. So 2 and 5 are the horizontal pair, and they enable left and right
  // instead of up and down.
  const bool horizontal = seg().dir == 2 || seg().dir == 5;
  fieldEnable(dlgItem(d, IDC_SEG_UP), !horizontal);
  fieldEnable(dlgItem(d, IDC_SEG_DOWN), !horizontal);
  fieldEnable(dlgItem(d, IDC_SEG_LEFT), horizontal);
  fieldEnable(dlgItem(d, IDC_SEG_RIGHT), horizontal);
  fieldCheck(dlgItem(d, IDC_SEG_FORWARD), seg().dir <= 3);
  fieldCheck(dlgItem(d, IDC_SEG_REVERSE), seg().dir > 3);
  fFillUnitsCombo(dlgItem(d, IDC_SEG_LENGTH_UNIT), UNIT_LENGTH, UnitNameList(UNIT_LENGTH),
                  UnitName(UNIT_LENGTH, ShownUnitIndex(UNIT_LENGTH, seg().u[0])));
  ShowSegmentSummary(d, &seg());
}

void SegmentDataField(void *d, int id) {
  if (id == IDC_SEG_LENGTH) {
    RealEdit e = realEdit(d, id, &seg().len, seg().u[0], UNIT_LENGTH);
    fReadRealField(&e, 0.0f, -999.0f, -999.0f);
  } else if (id == IDC_SEG_LOSS && isDwc(seg())) {
    RealEdit e = realEdit(d, id, &seg().sllc, 0, UNIT_DIMENSIONLESS);
    fReadRealField(&e, 0.0f, -999.0f, -999.0f);
  } else {
    return;
  }
  ShowSegmentSummary(d, &seg());
}

void SegmentDataUnits(void *d, int comboId) {
  if (comboId != IDC_SEG_LENGTH_UNIT) return;
  const int index = listSelection(dlgItem(d, comboId));
  if (index < 0) return;
  // Passes the addresses of both the length and its unit index, so fChangeUnits works on the
  // segment copy; the summary is redrawn afterwards because it reads u[0].
  UnitsCombo u = {IDC_SEG_LENGTH_UNIT, IDC_SEG_LENGTH, UNIT_LENGTH, &seg().len, &seg().u[0]};
  fChangeUnits(d, &u, index);
  ShowSegmentSummary(d, &seg());
}

void SegmentDataCommand(void *, int id) {
  // The range tests make a repeated click harmless: 5 becomes 2, and a second click leaves 2
  // alone. Without them 2 - 3 would wrap to 255 in the uint8_t. Moving by 3 keeps the orientation,
  // so the enabled arrows need no refresh.
  if (id == IDC_SEG_FORWARD && seg().dir > 3) seg().dir = (uint8_t)(seg().dir - 3);
  if (id == IDC_SEG_REVERSE && seg().dir <= 3) seg().dir = (uint8_t)(seg().dir + 3);
}
