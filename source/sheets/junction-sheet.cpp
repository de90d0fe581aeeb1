// junction-sheet: the working state and the rules of pages 197 and 278 of "Duct Junction
// Properties". Values are held in SI and shown in the junction's units.
#include "junction-sheet.h"

#include <algorithm>
#include <cstdio>

#include "UNITS.h"
#include "duct-shape.h"
#include "ducts.h"
#include "editor-services.h"
#include "error-trap.h"
#include "field-io.h"
#include "item-links.h"
#include "item-sheets.h"
#include "levels.h"
#include "list-fills.h"
#include "prj-read.h"
#include "program-config.h"
#include "show-message.h"
#include "sketch-items.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-port.h"
#include "wutils.h"

// Runs the edit of one junction through shared state: RunJunctionSheet fills the state, opens the
// pages and, on OK, copies kind, type, wind settings and ambient zone into the junction. The page
// functions between those two steps work on the same junction through js() and jc(), so they need
// the state to hold a junction pointer. NewJunction and EditJunction wrap the run: they hand it
// local copies of the junction and its downward segment, and store them in the lists and the
// sketch cell only when the run returns nonzero.
JunctionSheetState JunctionSheetNow;

namespace {

JunctionSheetState &js() { return JunctionSheetNow; }
// The pointer is null before the first run and again after each one, so this may be called only
// while the pages are up.
Junction &jc() { return *JunctionSheetNow.j; }

bool terminalKind(int kind) { return kind >= 162 && kind <= 164; }
// Kind 164 is in this set and in terminalKind too: it gets the terminal pages and also needs a
// downward duct.
bool downwardKind(int kind) { return kind == 160 || kind == 161 || kind == 164; }

bool inGrid(int r, int c) { return r >= 0 && c >= 0 && r < SketchGrid.rows && c < SketchGrid.cols; }

// A missing zone grid or a cell outside the grid yields 0; callers test for -1, the ambient, so
// neither case counts as ambient.
int cellZone(void) {
  const CellSet &s = SketchGrid.cur;
  return s.zones && inGrid(js().row, js().col) ? s.zones(js().row, js().col) : 0;
}

/* The terminal's wind settings into the sheet's wind state; the wall is the terminal's
 * direction. */
void loadWind(const Junction &j) {
  // The initializer is positional, with wPmod before wPset, so it must follow the member order of
  // WindPressureOption.
  js().wind.w = WindPressureOption{(uint16_t)j.f, j.term.wpf, j.term.wPmod, j.term.wPset, j.term.wazm, j.term.b1,
                                   j.u[3]};
}

// Entries are indexed by kind - 158: with n = 0 only entries 3, 5 and 6 (kinds 161, 163, 164) stay
// enabled.
void markDisabled(int n) {
  for (int k = JCT_FIRST_KIND; k <= JCT_LAST_KIND; k++) js().disabled[k - JCT_FIRST_KIND] = !JunctionKindAllowed(k, n);
}

// Page order can change here. A sheet opened on an ambient terminal holds 197, 278, 198, 283, 281;
// choosing a junction kind leaves 197, 283, 281, and going back to a terminal kind gives 197, 283,
// 281, 278, 198. A sheet opened for a junction kind keeps its pages whatever is chosen.
void adjustPages(void) {
  std::vector<int> &p = js().pages;
  if (!js().openedTerminal) return;
  auto drop = [&](int id) { p.erase(std::remove(p.begin(), p.end(), id), p.end()); };
  auto has = [&](int id) { return std::find(p.begin(), p.end(), id) != p.end(); };
  if (!terminalKind(js().kind)) {
    drop(DLG_JCT_TERMINAL);
    drop(DLG_JCT_WIND);
  } else {
    if (!has(DLG_JCT_TERMINAL)) p.push_back(DLG_JCT_TERMINAL);
    if (js().openedAmbient && !has(DLG_JCT_WIND)) p.push_back(DLG_JCT_WIND);
  }
}

constexpr auto realEdit = fRealItem;
constexpr auto showReal = fShowRealItem;
constexpr auto fillUnits = fFillUnitsItem;
void showNumber(void *d) {
  char t[16];
  snprintf(t, sizeof t, "%d", (int)jc().nr);
  fieldSet(dlgItem(d, IDC_JS_NUMBER), t);
}

void showTemperature(void *d) {
  if (terminalKind(js().kind)) {
    fShowNA(dlgItem(d, IDC_JS_T0), 1);
    fieldEnable(dlgItem(d, IDC_JS_T0_UNIT), 0);
  } else {
    fShowNA(dlgItem(d, IDC_JS_T0), 0);
    showReal(d, IDC_JS_T0, &jc().T0, jc().u[2], UNIT_TEMPERATURE);
    fieldEnable(dlgItem(d, IDC_JS_T0_UNIT), 1);
  }
}

void showKinds(void *d) {
  for (int k = JCT_FIRST_KIND; k <= JCT_LAST_KIND; k++) {
    // The radio ids run parallel to the kinds: 158 + 1309 = 1467, which is IDC_JS_KIND_FIRST.
    FieldHandle f = dlgItem(d, k + 1309);
    fieldEnable(f, !js().disabled[k - JCT_FIRST_KIND]);
    fieldCheck(f, k == js().kind);
  }
  fieldEnable(dlgItem(d, IDC_JS_DOWN_DUCT), js().connectedDown);
}

}  // namespace

bool JunctionKindAllowed(int kind, int n) {
  if (n >= 2) return kind >= 158 && kind <= 161;
  if (n == 1) return kind >= 159 && kind <= 162;
  return kind == 161 || kind == 163 || kind == 164;
}

int RunJunctionSheet(void *parent, Junction *j, DuctSegment *down, int row, int col) {
  JunctionSheetState &s = js();
  // A fresh state clears the flags, pages and wind settings of the previous run, since the same
  // global is used each time.
  s = JunctionSheetState();
  s.j = j;
  s.down = down;
  s.row = row;
  s.col = col;
  // During the run dct points at the caller's working copy, or is null while that copy has no
  // element. JunctionDataLeave and TerminalDuctArea test it in this form, and the caller must swap
  // it for a listed segment before storing the junction.
  j->dct = down->elem ? down : nullptr;
  const int n = DuctJoinCount(row, col);
  markDisabled(n);
  const CellSet &cells = SketchGrid.cur;
  s.kind = cells.ducts && inGrid(row, col) ? cells.ducts(row, col) : 0;
  // A kind that no longer fits the ducts around the cell is replaced: kind 158 with one duct left
  // becomes 162, with none it becomes 164, and an unfit kind with two or more becomes 158.
  if (s.kind < JCT_FIRST_KIND || s.kind > JCT_LAST_KIND || !JunctionKindAllowed(s.kind, n))
    s.kind = n == 1 ? 162 : n == 0 ? 164 : 158;
  s.connectedDown = downwardKind(s.kind);
  s.inAmbient = terminalKind(s.kind) && cellZone() == -1;
  // These two flags record how the sheet opened and stay fixed for the run; kind and inAmbient
  // follow the user's choice.
  s.openedTerminal = terminalKind(s.kind);
  s.openedAmbient = s.inAmbient;
  s.pages = {DLG_JCT_DATA};
  if (s.openedTerminal) s.pages.push_back(DLG_JCT_TERMINAL);
  if (s.openedAmbient) s.pages.push_back(DLG_JCT_WIND);
  s.pages.push_back(DLG_JCT_SCHEDULE);
  if (s.openedTerminal) s.pages.push_back(DLG_JCT_FILTER);
  loadWind(*j);
  const Junction before = *j;
  // Cancel puts back only icon, type and dct. Other values the pages wrote stay in j, so the
  // caller has to discard the record, as both callers here do with their local copies.
  if (!itemSheets.junctionPages(parent)) {
    j->icon = before.icon;
    j->t = before.t;
    j->dct = before.dct;
    s.j = nullptr;
    return 0;
  }
  ProjectModified = 1;
  if (s.kind == before.icon) {
    // The Junction page derives the directions for the cell as it opens; they stand only
    // with a kind the user chose, so an unchanged kind keeps the codes as they were.
    j->term.b1 = before.term.b1;
    j->term.b2 = before.term.b2;
  }
  j->icon = (uint8_t)s.kind;
  // Type 0 is a plain junction, 3 a terminal in the ambient and 1 a terminal elsewhere.
  j->t = !terminalKind(s.kind) ? 0 : s.inAmbient ? 3 : 1;
  // Outside the ambient the junction's wind fields keep their old values. The direction held in
  // the wind state is not copied back, as b1 is settled above.
  if (s.inAmbient) {
    const WindPressureOption &w = s.wind.w;
    j->f = (int16_t)w.flags;
    j->term.wpf = w.profile;
    j->term.wPset = w.wPset;
    j->term.wPmod = w.wPmod;
    j->term.wazm = w.wazm;
    j->u[3] = w.unit;
  }
  // Clearing dct for a kind without a downward connection is what tells EditJunction to free the
  // old segment.
  if (!s.connectedDown) j->dct = nullptr;
  if (cellZone() == -1) j->zone = &AmbientZone;
  s.j = nullptr;
  return 1;
}

void JunctionKindChosen(int kind) {
  JunctionSheetState &s = js();
  // The range tests come first because they guard the index into the seven-entry disabled array.
  if (kind < JCT_FIRST_KIND || kind > JCT_LAST_KIND || s.disabled[kind - JCT_FIRST_KIND]) return;
  s.kind = kind;
  s.connectedDown = downwardKind(kind);
  if (terminalKind(kind) && s.j) {
    const int dir = JunctionDirection(kind, s.row, s.col);
    // A direction of 0 leaves the code already in b1. The reverse code in b2 lies three further
    // on, wrapped past 6: 2 gives 5, and 5 gives 8 - 6 = 2.
    if (dir) s.j->term.b1 = (uint8_t)dir;
    const int rev = s.j->term.b1 + 3;
    s.j->term.b2 = (uint8_t)(rev > 6 ? rev - 6 : rev);
  }
  s.inAmbient = terminalKind(kind) && cellZone() == -1;
  adjustPages();
}

/* ---- page 197 ---- */

void JunctionDataOpen(void *d) {
  showNumber(d);
  showReal(d, IDC_JS_RELHT, &jc().relHt, jc().u[1], UNIT_LENGTH);
  showReal(d, IDC_JS_X, &jc().X, jc().u[0], UNIT_LENGTH);
  showReal(d, IDC_JS_Y, &jc().Y, jc().u[0], UNIT_LENGTH);
  showTemperature(d);
  showKinds(d);
  SetJunctionDirection(&jc(), js().row, js().col);
  fillUnits(d, IDC_JS_RELHT_UNIT, UNIT_LENGTH, jc().u[1]);
  fillUnits(d, IDC_JS_T0_UNIT, UNIT_TEMPERATURE, jc().u[2]);
  fillUnits(d, IDC_JS_XY_UNIT, UNIT_LENGTH, jc().u[0]);
}

void JunctionDataField(void *d, int id) {
  const struct {
    int id;
    float *v;
    int16_t unit;
    int kind;
  } fields[] = {{IDC_JS_RELHT, &jc().relHt, jc().u[1], UNIT_LENGTH},
                {IDC_JS_T0, &jc().T0, jc().u[2], UNIT_TEMPERATURE},
                {IDC_JS_X, &jc().X, jc().u[0], UNIT_LENGTH},
                {IDC_JS_Y, &jc().Y, jc().u[0], UNIT_LENGTH}};
  for (const auto &f : fields) {
    if (f.id != id) continue;
    if (id == IDC_JS_T0 && terminalKind(js().kind)) return;  // " N/A"
    RealEdit e = realEdit(d, id, f.v, f.unit, f.kind);
    fReadRealField(&e, -999.0f, -999.0f, -999.0f);
  }
  // Only a radio that is now checked acts. The temperature is shown again because a terminal kind
  // has none to edit.
  if (id >= IDC_JS_KIND_FIRST && id < IDC_JS_KIND_FIRST + 7 && fieldChecked(dlgItem(d, id))) {
    JunctionKindChosen(id - 1309);
    showKinds(d);
    showTemperature(d);
  }
}

void JunctionDataUnits(void *d, int comboId) {
  const int index = listSelection(dlgItem(d, comboId));
  if (index < 0) return;
  if (comboId == IDC_JS_RELHT_UNIT) {
    UnitsCombo u = {IDC_JS_RELHT_UNIT, IDC_JS_RELHT, UNIT_LENGTH, &jc().relHt, &jc().u[1]};
    fChangeUnits(d, &u, index);
  } else if (comboId == IDC_JS_T0_UNIT) {
    UnitsCombo u = {IDC_JS_T0_UNIT, IDC_JS_T0, UNIT_TEMPERATURE, &jc().T0, &jc().u[2]};
    fChangeUnits(d, &u, index);
  } else if (comboId == IDC_JS_XY_UNIT) {
    // One unit for X and Y.
    UnitsCombo x = {IDC_JS_XY_UNIT, IDC_JS_X, UNIT_LENGTH, &jc().X, &jc().u[0]};
    fChangeUnits(d, &x, index);
    // Y has no combo of its own, so its text must be redrawn after u[0] has changed; the stored
    // value stays in SI.
    showReal(d, IDC_JS_Y, &jc().Y, jc().u[0], UNIT_LENGTH);
  }
}

int JunctionDataLeave(void *) {
  if (js().connectedDown && !jc().dct) {
    ShowMessage(WARNING, "The duct segment must be defined", "");
    return 1;
  }
  return 0;
}

void JunctionDefineDownward(void *parent) {
  if (!js().down) return;
  // If the segment sheet returns 0, dct stays as it was. A segment without an element counts as
  // undefined and sets it to null, which makes JunctionDataLeave refuse.
  if (DuctSegmentPropSheet(parent, js().down)) jc().dct = js().down->elem ? js().down : nullptr;
}

/* ---- page 278 ---- */

float TerminalDuctArea(const Junction *j, const DuctSegment *down, int row, int col) {
  // The downward copy counts only while dct points at it; otherwise the search goes on to the
  // neighbours and then the level above.
  const DuctSegment *seg = j->dct && down && j->dct == down ? down : nullptr;
  const CellSet &s = SketchGrid.cur;
  for (int d = 0; !seg && s.paths && d < 4; d++) {
    int r = row + DirRow(d), c = col + DirCol(d);
    if (!DuctJoinsFrom(row, col, d) || s.paths(r, c) < 1) continue;  // a line passing by is not its duct
    int32_t n = s.paths(r, c);
    if (DctLst.vec && n <= DctLst.vec.hi && DctLst.vec[n]) seg = DctLst.vec[n];
  }
  if (!seg && Levels.current && Levels.current->next) {
    // A junction connected downward in the same cell of the level above.
    for (SketchIcon *ic = Levels.current->next->icons; ic; ic = ic->next)
      if (ic->row == row && ic->col == col && downwardKind(ic->kind) && ic->nr > 0 && JctLst.vec &&
          ic->nr <= JctLst.vec.hi && JctLst.vec[ic->nr] && JctLst.vec[ic->nr]->dct) {
        seg = JctLst.vec[ic->nr]->dct;
        break;
      }
  }
  DuctSegmentFlow f;
  // The search ends at the first segment found: if that one has no element or no positive area,
  // the default is returned without trying another.
  if (seg && seg->elem && DuctSegmentFlowData(seg, &f) && f.area > 0.0f) return f.area;
  return 0.0314f;
}

void TerminalDataOpen(void *d) {
  TerminalData &t = jc().term;
  // The duct area is derived anew at each opening and overwrites the stored one; TerminalDataField
  // has no case for it, so typing cannot change it.
  t.Ad = TerminalDuctArea(&jc(), js().down, js().row, js().col);
  showNumber(d);
  showReal(d, IDC_JS_AD, &t.Ad, t.uA, UNIT_AREA);
  showReal(d, IDC_JS_AF, &t.Af, t.uA, UNIT_AREA);
  showReal(d, IDC_JS_FDES, &t.Qd, t.uQ, UNIT_MASS_FLOW);
  showReal(d, IDC_JS_CT, &t.Ct, 0, UNIT_DIMENSIONLESS);
  showReal(d, IDC_JS_CB, &t.Cb, 0, UNIT_DIMENSIONLESS);
  showReal(d, IDC_JS_CBMAX, &t.Cbmax, 0, UNIT_DIMENSIONLESS);
  fieldCheck(dlgItem(d, IDC_JS_BALANCE), t.balance != 0);
  fillUnits(d, IDC_JS_AREA_UNIT, UNIT_AREA, t.uA);
  fillUnits(d, IDC_JS_FLOW_UNIT, UNIT_MASS_FLOW, t.uQ);
}

void TerminalDataField(void *d, int id) {
  TerminalData &t = jc().term;
  float *v = nullptr, min = -999.0f;
  int16_t unit = 0;
  int kind = UNIT_DIMENSIONLESS;
  switch (id) {
  case IDC_JS_AF: v = &t.Af, min = 0.0001f, unit = t.uA, kind = UNIT_AREA; break;
  case IDC_JS_FDES: v = &t.Qd, unit = t.uQ, kind = UNIT_MASS_FLOW; break;
  case IDC_JS_CT: v = &t.Ct, min = 0.001f; break;
  case IDC_JS_CB:
    // Answering no redraws the stored coefficient, which discards the typed text.
    if (!SketchAskYesNo("Are you sure you want to change this value?")) {
      showReal(d, IDC_JS_CB, &t.Cb, 0, UNIT_DIMENSIONLESS);
      return;
    }
    v = &t.Cb, min = 0.0f;
    break;
  case IDC_JS_CBMAX: v = &t.Cbmax; break;
  default: return;
  }
  RealEdit e = realEdit(d, id, v, unit, kind);
  fReadRealField(&e, min, -999.0f, -999.0f);
}

void TerminalDataUnits(void *d, int comboId) {
  const int index = listSelection(dlgItem(d, comboId));
  if (index < 0) return;
  TerminalData &t = jc().term;
  if (comboId == IDC_JS_AREA_UNIT) {
    UnitsCombo u = {IDC_JS_AREA_UNIT, IDC_JS_AF, UNIT_AREA, &t.Af, &t.uA};
    fChangeUnits(d, &u, index);
    // Both areas share uA, so the duct area is redrawn in the unit just chosen for Af.
    showReal(d, IDC_JS_AD, &t.Ad, t.uA, UNIT_AREA);
  } else if (comboId == IDC_JS_FLOW_UNIT) {
    UnitsCombo u = {IDC_JS_FLOW_UNIT, IDC_JS_FDES, UNIT_MASS_FLOW, &t.Qd, &t.uQ};
    fChangeUnits(d, &u, index);
  }
}

void TerminalDataCommand(void *d, int id) {
  if (id == IDC_JS_BALANCE) jc().term.balance = fieldChecked(dlgItem(d, id)) ? 1 : 0;
}

/* ---- page 198 ---- */

void TerminalWindOpen(void *d) {
  showNumber(d);
  loadWind(jc());
  WindPageOpen(d, &js().wind, 1);
}

void TerminalWindField(void *d, int id) { WindPageField(d, &js().wind, id); }

void TerminalWindCombo(void *d, int comboId) { WindPageCombo(d, &js().wind, comboId); }

void TerminalWindCommand(void *d, int id) { WindPageCommand(d, &js().wind, id); }

int TerminalWindLeave(void *) { return WindPageLeave(&js().wind); }

/* ---- the item table's define and edit ---- */

namespace {

bool cellInGrid(int r, int c) { return r >= 0 && c >= 0 && r < SketchGrid.rows && c < SketchGrid.cols; }

// Duct numbers start at 1; zero, a negative number or one past the end gives null.
DuctSegment *listedDuct(int32_t n) { return n >= 1 && DctLst.vec && n <= DctLst.vec.hi ? DctLst.vec[n] : nullptr; }

/* After the sheet: the junction at the cell with its kind, colour and ties (its zone, its
 * downward segment, a terminal's duct area) derived from the cell. */
void placeJunction(const Junction *j, int32_t n, const ItemAt &at) {
  CellSet &s = SketchGrid.cur;
  s.paths(at.row, at.col) = n;
  s.ducts(at.row, at.col) = j->icon;
  if (SketchGrid.scolors && cellInGrid(at.row, at.col)) SketchGrid.scolors(at.row, at.col) = PAL_BACKGROUND;
  // The number and icon must be in the cell before this call, because the ties are derived from
  // the cell.
  RelinkJunction(n, at.row, at.col);
  PlacedItemsModified = 1;
  ProjectModified = 1;
}

}  // namespace

int NewJunction(void *parent, const ItemAt &at) {
  if (!SketchGrid.cur.ducts || !cellInGrid(at.row, at.col)) return 0;
  Junction j;
  DefaultJunction(&j, SketchGrid.cur.ducts(at.row, at.col));
  DuctSegment down;
  DefaultDuctSegment(&down, 0);
  if (!RunJunctionSheet(parent, &j, &down, at.row, at.col)) return 0;
  if (j.t) SetJunctionDirection(&j, at.row, at.col);
  // dct still points at the local segment here. It must be exchanged for the list's entry before
  // AddJunction, or the stored junction would point into a finished stack frame.
  if (j.dct) j.dct = listedDuct(AddDuct(&down));
  const int32_t n = AddJunction(&j);
  LastJunctionHeight = j.relHt;
  placeJunction(&j, n, at);
  return 1;
}

int EditJunction(void *parent, const ItemAt &at) {
  Junction j;
  // Nonzero from GetJunction means there is no junction to edit.
  if (GetJunction(&j, at.number)) return 0;
  DuctSegment *had = j.dct && DuctBetweenLevels(j.dct) ? j.dct : nullptr;
  // A terminal's segment on its own level: the sheet knows only the downward duct.
  DuctSegment *along = had ? nullptr : j.dct;
  DuctSegment down;
  if (had) down = *had;
  else DefaultDuctSegment(&down, 0);
  if (!RunJunctionSheet(parent, &j, &down, at.row, at.col)) return 0;
  if (j.dct) {
    // An existing downward segment keeps its number; a newly defined one is added to the list.
    j.dct = had ? StoreDuct(&down, had->nr) : listedDuct(AddDuct(&down));
  } else {
    if (had) FreeDuct(had->nr);
    // RunJunctionSheet overwrote dct at its start, so a terminal's segment on its own level has to
    // be put back here.
    if (j.t) j.dct = along;
  }
  StoreJunction(&j, at.number);
  placeJunction(&j, at.number, at);
  return 1;
}
