// shaft-report: the pick, the table and dialog 218's rules. The table reads the shown
// step's path records through sim-file and evaluates them as the sketchpad's lines do.
#include "shaft-report.h"

#include <cstdarg>
#include <cmath>
#include <cstring>

#include "display-state.h"
#include "draw-tools.h"
#include "editor-services.h"
#include "error-trap.h"
#include "export-dialog.h"
#include "flow-report.h"
#include "levels.h"
#include "list-fills.h"
#include "ports.h"
#include "prj-read.h"
#include "show-message.h"
#include "sim-file.h"
#include "sim-sketch.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-port.h"
#include "UNITS.h"

// Turns three sketchpad clicks into a shaft table, shows it in a dialog and writes it to a text
// file. ShaftReportPick returns the next step and leaves storing it to its caller, while
// ShaftReportCancel sets the state itself. The pick keeps cells and levels, not zones or paths:
// the table searches each level of the shaft again at those cells, so a level shows its own zone
// and its own paths. Each side is read for the shown time step, evaluated by FillPathResultEntry
// and converted to the program-wide units.
int ShaftReportState = -1;
ShaftPick shaftPick;

namespace {

enum { TABLE_COLUMNS = 68 };
const char *const Border = "                    +---------------------------+                 ";
const char *const Between = "                    |------               ------|                 ";

/* The icon of the level in a cell that the test accepts. */
template <class Test>
const SketchIcon *iconAt(const Level *l, int row, int col, Test test) {
  // ShaftReportPick can pass a Levels.current that is null, which has to count as "no icon here".
  if (!l) return nullptr;
  for (const SketchIcon *ic = l->icons; ic; ic = ic->next)
    if (ic->row == row && ic->col == col && test(ic->kind)) return ic;
  return nullptr;
}
bool zoneKind(int kind) { return kind == IK_ZONE || kind == IK_PHANTOM; }
/* A flow path's own icon (not an air-handling system's, whose number is no path's). */
bool pathKind(int kind) { return IconKindFlags[kind & 0xFF] == ICON_PATH && kind != IK_AHS; }

// The shaft is one cell on several levels, and each level has its own zone there, so the record is
// looked up again per level. Null when the cell has no zone icon or its number has no placed
// record.
Zone *shaftZoneOn(const Level *l) {
  const SketchIcon *z = iconAt(l, shaftPick.zoneRow, shaftPick.zoneCol, zoneKind);
  return z ? PlacedRecord(ZnLst, z->nr) : nullptr;
}

/* The path of the path icon at the cursor when it opens into the shaft zone on the
 * current level; null otherwise. */
FlowPath *pickedPath(int row, int col) {
  // The path is tested against the zone on the current level, which need not be the level of the
  // first click, since only the path's cell is kept.
  const Level *l = Levels.current;
  Zone *shaft = shaftZoneOn(l);
  const SketchIcon *ic = iconAt(l, row, col, pathKind);
  FlowPath *p = ic ? PlacedRecord(PthLst, ic->nr) : nullptr;
  if (!shaft || !p || (p->from != shaft && p->to != shaft)) return nullptr;
  return p;
}

// The walk goes up by next and down by prev and stops at the first level without a zone icon in
// the cell, so a zone beyond a gap is not part of the shaft. top and bottom must already hold the
// level of the first click, because they are dereferenced at once.
void extendShaft(void) {
  ShaftPick &s = shaftPick;
  while (s.top->next && iconAt(s.top->next, s.zoneRow, s.zoneCol, zoneKind)) s.top = s.top->next;
  while (s.bottom->prev && iconAt(s.bottom->prev, s.zoneRow, s.zoneCol, zoneKind)) s.bottom = s.bottom->prev;
  s.levels = 1;
  // With the bottom on the second level and the top on the fourth, the count starts at 1 and grows
  // for the second and third: 3 levels.
  for (const Level *l = s.bottom; l && l != s.top; l = l->next) s.levels++;
}

void openReport(void) {
  extendShaft();
  windowEvents.shaftReport();
}

/* Appends printf text to a line, never beyond the table's width. */
#if defined(__GNUC__)
void put(std::string &line, const char *format, ...) __attribute__((format(printf, 2, 3)));
#endif
// Two cuts apply: vsnprintf limits one piece to 68 characters, then the resize limits the sum, so
// a line of 60 with 11 more ends at 68.
void put(std::string &line, const char *format, ...) {
  char piece[TABLE_COLUMNS + 1];
  va_list ap;
  va_start(ap, format);
  vsnprintf(piece, sizeof piece, format, ap);
  va_end(ap);
  line += piece;
  if (line.size() > TABLE_COLUMNS) line.resize(TABLE_COLUMNS);
}

// Indexed by the flow unit, which must be 0 to 8. Only the decimals differ; the width stays 11 so
// that the columns after the flow do not move.
const char *const FlowFormats[9] = {"%-11.4f", "%-11.2f", "%-11.2f", "%-11.4f", "%-11.2f",
                                    "%-11.1f", "%-11.0f", "%-11.0f", "%-11.2f"};

/* One side of a level's line: the path's flow seen from the shaft. */
struct Side {
  char other[8];
  double dP, flow;   // |dP| and |flow 0 + flow 1| in the display units
  char mark, arrow;
};

/* Reads and evaluates the path at the cell on the level; -1 when the record cannot be
 * read, 0 without a path there, 1 with the side filled. leaving: the arrow when the flow
 * leaves the shaft. */
int readSide(const Level *l, int row, int col, const Zone *shaft, char leaving, int fu, int pu, Side *s) {
  // Row 0 is what a cancel at the last step leaves for the second path; that side is then blank on
  // each level.
  if (row <= 0) return 0;
  const SketchIcon *ic = iconAt(l, row, col, [](int k) { return IconKindFlags[k & 0xFF] == ICON_PATH; });
  if (!ic || ic->kind == IK_AHS) return 0;
  const FlowPath *p = PlacedRecord(PthLst, ic->nr);
  if (!p) return 0;
  SimPathRecord rec{};
  if (!read_path_flow(p->simPath, ResultsState.timeIndex, &rec)) return -1;
  SimResultsT &R = SimResults;
  // The record just read also refreshes the shared step table, when that table reaches this index.
  if (R.fdat && p->simPath <= R.fdat.hi) R.fdat[p->simPath] = rec;
  SketchResultEntry e{};
  FillPathResultEntry(&rec, &e, p);
  // The far end is whichever end is not the shaft; a null end is printed as "ambt".
  const Zone *other = p->from == shaft ? p->to : p->from;
  if (other)
    snprintf(s->other, sizeof s->other, "%-4.4s ", other->name);
  else
    snprintf(s->other, sizeof s->other, "ambt ");
  // The flows are added with their signs, so two-way flow shows its net: 0.5 and -0.2 give 0.3.
  const double total = (double)e.flow0 + (double)e.flow1;
  // A positive total runs from p->from to p->to. On the right side, where leaving is '>', a path
  // from the shaft with total 0.3 gets '>' and with -0.3 gets '<'. A total of zero takes the
  // entering arrow.
  const bool leaves = (p->from == shaft && total > 0) || (p->to == shaft && total < 0);
  s->arrow = leaves ? leaving : (leaving == '<' ? '>' : '<');
  s->mark = e.limit ? '*' : ' ';
  s->dP = ConvertUnits(std::fabs((double)e.dP), 1, UNIT_PRESSURE_DIFF, pu);
  s->flow = ConvertUnits(std::fabs(total), 1, UNIT_MASS_FLOW, fu);
  return 1;
}

// A side is 27 characters: name 5, pressure 8, marks and arrow 3, flow 11. With 6 for the level
// and 6 for the shaft zone the line is 6 + 27 + 6 + 27 = 66, so a side without a path must be
// padded with exactly 27 blanks.
void formatLevel(std::string &line, const Level *l, int fu, int pu, int *failed) {
  const ShaftPick &k = shaftPick;
  const Zone *shaft = shaftZoneOn(l);
  const char *pf = pu ? "%8.3f" : "%8.1f";
  line.clear();
  put(line, " %4.4s/", l->name);
  Side s{};
  int r = readSide(l, k.pathRow[0], k.pathCol[0], shaft, '<', fu, pu, &s);
  if (r < 0) return void(*failed = 1);
  if (r > 0) {
    put(line, "%s", s.other);
    put(line, pf, s.dP);
    put(line, "%c%c%c", s.mark, s.arrow, s.mark);
    put(line, FlowFormats[fu], s.flow);
  } else {
    put(line, "%27s", "");
  }
  put(line, " %-4.4s ", shaft ? shaft->name : "");
  // The right side is printed in mirrored order, so the names of the far zones stand at the outer
  // edges.
  r = readSide(l, k.pathRow[1], k.pathCol[1], shaft, '>', fu, pu, &s);
  if (r < 0) return void(*failed = 1);
  if (r > 0) {
    put(line, pf, s.dP);
    put(line, "%c%c%c", s.mark, s.arrow, s.mark);
    put(line, FlowFormats[fu], s.flow);
    put(line, "%s", s.other);
  } else {
    put(line, "%27s", "");
  }
}

}  // namespace

int ShaftFlowUnit(void) { return ShownUnitIndex(UNIT_MASS_FLOW, PrjRunControl.uf); }
int ShaftPressureUnit(void) { return ShownUnitIndex(UNIT_PRESSURE_DIFF, PrjRunControl.ud); }

int ShaftReportPick(int step) {
  if (Levels.current) StoreLevelIcons(Levels.current);
  const int row = SketchView.cursorRow, col = SketchView.cursorCol;
  ShaftPick &s = shaftPick;
  switch (step) {
    case 0:
      s = ShaftPick{};
      return 1;
    case 1:
      if (!iconAt(Levels.current, row, col, zoneKind)) break;
      s.zoneRow = row, s.zoneCol = col;
      // Both start at the clicked level; extendShaft widens them only when the report opens.
      s.top = s.bottom = Levels.current;
      return 2;
    case 2:
    case 3:
      if (!pickedPath(row, col)) break;
      // Step 2 fills index 0, the left side of the table, and step 3 index 1, the right side.
      s.pathRow[step - 2] = row, s.pathCol[step - 2] = col;
      if (step == 2) return 3;
      openReport();
      return 0;
  }
  // Reached only by a break, that is by a refused cell, or by a step outside 0 to 3.
  SketchBeepSound(BEEP_DEFAULT);
  return step;
}

void ShaftReportCancel(void) {
  if (ShaftReportState == 3) {
    shaftPick.pathRow[1] = shaftPick.pathCol[1] = 0;
    ShaftReportState = 0;
    openReport();
    return;
  }
  if (ShaftReportState > 0) ShaftReportState = -1;
}

int GenerateShaftReportCommand(void) {
  for (int32_t &on : DrawTool.on) on = 0;
  DrawTool.drawing = 0;
  if (ShaftReportState > 0) return 1;
  ShowMessage(NOTE, "Steps to Creating a Shaft Report\n",
              "1. Left-click on the shaft zone icon.\n2. Left-click on first path icon.\n"
              "3. Left-click on second path icon.\n\n",
              "NOTE: Esc or Right-click to cancel during steps 1 and 2\n or to select no path during step 3.", "");
  ShaftReportState = 0;
  ShaftReportState = ShaftReportPick(0);
  return 1;
}

void FormatShaftTable(std::vector<std::string> &lines, int flowUnit, int pressureUnit) {
  const ShaftPick &k = shaftPick;
  const int fu = ShownUnitIndex(UNIT_MASS_FLOW, flowUnit), pu = ShownUnitIndex(UNIT_PRESSURE_DIFF, pressureUnit);
  const int d = k.levels > 0 ? k.levels : 1;
  lines.resize((size_t)(2 * d + 1));
  lines[0] = Border;
  lines[2 * d] = Border;
  int n = 0;
  for (const Level *l = k.top; l && n < d; l = l->prev, n++) {
    if (n > 0) lines[2 * n] = Between;
    int failed = 0;
    std::string line;
    formatLevel(line, l, fu, pu, &failed);
    // The level is built in a local string, so a half-formatted line never reaches the table.
    if (failed) return;
    lines[2 * n + 1] = line;
    if (l == k.bottom) break;
  }
}

// The columns follow formatLevel. Subtracting the length of the pressure unit puts its closing
// bracket in columns 18 and 46 (from 0), under which the pressures end, whatever the unit. The
// flow units start in columns 22 and 50, as the flows do.
std::string ShaftHeading(int flowUnit, int pressureUnit) {
  const int fu = ShownUnitIndex(UNIT_MASS_FLOW, flowUnit), pu = ShownUnitIndex(UNIT_PRESSURE_DIFF, pressureUnit);
  const std::string P = UnitTextName(UNIT_PRESSURE_DIFF, pu), F = UnitTextName(UNIT_MASS_FLOW, fu);
  std::string h = "level/zone        ";
  // Each piece replaces the heading from its column on.
  auto at = [&h](int col, const std::string &text) {
    h.resize((size_t)(col < 0 ? 0 : col), ' ');
    h += text;
  };
  const int p = (int)P.size();
  at(17 - p, "[" + P + "]   [" + F + "]                  ");
  at(45 - p, "[" + P + "]   [" + F + "]     zone ");
  at(61, "zone ");
  return h;
}

int WriteShaftReport(const char *path, const std::vector<std::string> &lines, int flowUnit, int pressureUnit) {
  FILE *f = CreateReportFile(path);
  if (!f) return 1;
  fprintf(f, "project:  %s\n  shaft report\n\n", ProjectName);
  fprintf(f, "%s\n\n", ShaftHeading(flowUnit, pressureUnit).c_str());
  for (const std::string &line : lines) fprintf(f, "%.69s\n", line.c_str());
  fputs("\n\n", f);
  return FinishReportFile(f, path);
}

void ShaftDlgOpen(void *d, std::vector<std::string> &lines) {
  const int fu = ShaftFlowUnit(), pu = ShaftPressureUnit();
  fFillUnitsCombo(dlgItem(d, IDC_SHAFT_FLOW_UNITS), UNIT_MASS_FLOW, UnitNameList(UNIT_MASS_FLOW),
                  UnitName(UNIT_MASS_FLOW, fu));
  fFillUnitsCombo(dlgItem(d, IDC_SHAFT_PRESSURE_UNITS), UNIT_PRESSURE_DIFF, UnitNameList(UNIT_PRESSURE_DIFF),
                  UnitName(UNIT_PRESSURE_DIFF, pu));
  FormatShaftTable(lines, fu, pu);
  std::string text;
  for (size_t i = 0; i < lines.size(); i++) text += (i ? "\r\n" : "") + lines[i];
  fieldSet(dlgItem(d, IDC_SHAFT_TABLE), text.c_str());
}

// The position in the combo is stored as the unit index, so the list must stay in unit order.
// ShaftDlgOpen then refills the same lines.
void ShaftDlgUnits(void *d, std::vector<std::string> &lines, int id) {
  const int sel = listSelection(dlgItem(d, id));
  if (sel < 0) return;
  if (id == IDC_SHAFT_FLOW_UNITS) PrjRunControl.uf = (int16_t)sel;
  if (id == IDC_SHAFT_PRESSURE_UNITS) PrjRunControl.ud = (int16_t)sel;
  ShaftDlgOpen(d, lines);
}

// The lines are written as passed, not formatted again; they match the heading's units because
// ShaftDlgUnits redoes them at each change. A cancelled prompt and a failed write both give 0.
int ShaftDlgSave(void *d, const std::vector<std::string> &lines) {
  char path[1024] = "";
  if (prompts.chooseFile(CHOOSE_SAVE, d, path, sizeof path, "TXT") != FILE_CHOSEN) return 0;
  return WriteShaftReport(path, lines, ShaftFlowUnit(), ShaftPressureUnit()) == 0;
}
