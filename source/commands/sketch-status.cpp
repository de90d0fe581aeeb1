// sketch-status: the cursor cell's description for the status bar and the popup. The text
// is a title followed by line pieces; a piece that starts with "; " begins a new popup
// line, any other piece continues the line before it.
#include "sketch-status.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "UNITS.h"
#include "display-state.h"
#include "draw-tools.h"
#include "editor-commands.h"
#include "error-trap.h"
#include "flow-arrow.h"
#include "item-links.h"
#include "levels.h"
#include "prj-afe.h"
#include "prj-read.h"
#include "program-config.h"
#include "sim-results.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-port.h"
#include "string-util.h"

/* ---- units ---- */

namespace {

// Converts a stored SI value for display. ShownUnitIndex maps the record's unit index to the one
// on show, and unit() uses the same mapping, so a value and its unit name must be asked for with
// the same kind and index or they will disagree.
double shown(double si, int kind, int index) { return ConvertUnits(si, 1, kind, ShownUnitIndex(kind, index)); }
const char *unit(int kind, int index) { return UnitName(kind, ShownUnitIndex(kind, index)); }

const RunControl &rc() { return PrjRunControl; }

/* ---- the text under construction ---- */

struct StatusPieces {
  // The title shares its size with the final joined text, so a title always fits the output
  // buffer. Slots beyond used must stay empty strings, because the joining loop tests each slot's
  // length and does not look at used.
  char title[STATUS_TITLE_SIZE];
  char slot[STATUS_SLOTS][STATUS_SLOT_SIZE];
  int used;
};
// The build in progress. SketchStatusText points it at a local StatusPieces around buildText and
// then restores the previous value, so title() and piece() may only run inside such a build;
// outside one it is null and they would dereference it.
StatusPieces *cur = nullptr;

void title(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Writes the whole title anew, so a second call replaces the first. Text longer than the buffer is
// cut by vsnprintf and stays terminated.
void title(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  vsnprintf(cur->title, sizeof cur->title, format, ap);
  va_end(ap);
}

void piece(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Takes the next free slot and cuts the text to the slot size. Once all slots are taken, a further
// piece is reported and dropped, while the earlier ones stay as they are.
void piece(const char *format, ...) {
  if (cur->used >= STATUS_SLOTS) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Too many status strings.", "");
    return;
  }
  va_list ap;
  va_start(ap, format);
  vsnprintf(cur->slot[cur->used++], STATUS_SLOT_SIZE, format, ap);
  va_end(ap);
}

/* ---- the project's records ---- */

template <class T> T *item(const PrjList<T> &list, int32_t n) {
  // Callers pass numbers straight from grid cells, where 0 and negative codes occur, so the range
  // is checked before indexing. The result can still be null for a number in range whose entry is
  // empty; callers have to test it.
  if (n < 1 || !list.vec || n < list.vec.lo || n > list.vec.hi) return nullptr;
  return list.vec[n];
}

const char *elemName(const FlowElement *e) { return e ? e->head.name : "<none>"; }

// The ambient is recognised by the address of AmbientZone or by zone number -1. A null zone is not
// ambient, so a path with no zone linked yet does not count as an outside path.
bool isAmbient(const Zone *z) { return z && (z == &AmbientZone || z->nr == -1); }

float levelElevation(const Level *l) {
  // A null level stands for the current one, which ambientText uses on purpose. With no current
  // level either, the elevation is 0.
  if (!l) l = Levels.current;
  return l ? l->refHt : 0.0f;
}

const PathResult *linkResult(int which, int32_t n) { return resultViewer.link(which, n); }
const NodeResult *nodeResult(int which, int32_t n) { return resultViewer.node(which, n); }
const TimeResult *timeResult(void) { return resultViewer.time(); }
void refreshDisplay(int kind) {
  resultViewer.refreshDisplay(kind);
}
int windPressure(int which, int32_t n, float *p) {
  *p = 0;
  // The value is zeroed before the service is asked. Callers print it only when the result is
  // nonzero, so a path without a wind pressure simply loses that piece and keeps the rest of its
  // text.
  return windService.windPressure(which, n, p) != 0;
}

bool results() { return SketchMode == MODE_RESULTS; }
bool design() { return SketchMode == MODE_DESIGN; }
bool wind() { return SketchMode == MODE_WIND; }
// Result lines need both the results mode and the matching kind of results loaded. When one of the
// two is lacking, the callers fall through to their design or title-only text.
bool pathResults() { return results() && ResultsState.pfres; }
bool zoneResults() { return results() && ResultsState.zfres; }

/* ---- lines shared by several kinds ---- */

void filterLine(const char *label, const Filter *f) {
  piece("; %s: %s", label, f && f->elem ? f->elem->head.name : "<none>");
}

/* The control line: the control node, else the CVF/DVF value, else the week schedule
 * (no line for a missing schedule when noneLine is 0). */
void controlLine(const ControlNode *c, int cdvf, const char *cdvfName, const WeekSchedule *s, int noneLine) {
  if (c) {
    if (strcmp(c->name, "<none>") == 0)
      piece("; Controlled");
    else
      piece("; Controlled: %s", c->name);
  } else if (cdvf == 1 || cdvf == 2) {
    piece(cdvf == 1 ? "; CVF: %s" : "; DVF: %s", cdvfName[0] ? cdvfName : "<none>");
  } else if (s) {
    piece("; Sched: %s", s->head.name);
  } else if (noneLine) {
    piece("; Sched: <none>");
  }
}

void position(const char *format, float x, float y, float h, int unitIndex) {
  // The format must take three floating-point values and then one string, in that order. It
  // arrives as a variable, so the compiler cannot check it against the arguments as it does for
  // literal formats. All three coordinates share one unit index, hence the single unit name.
  piece(format, shown(x, UNIT_LENGTH, unitIndex), shown(y, UNIT_LENGTH, unitIndex), shown(h, UNIT_LENGTH, unitIndex),
        unit(UNIT_LENGTH, unitIndex));
}

// The text in after is glued to the value within the same slot. Callers pass ";" when another
// figure follows on the same popup line; as it stands at the end of a piece, it does not start a
// new line.
void flowPiece(int code, double flow, const char *after = "") {
  char b[64];
  piece("%s%s", FormatFlow(b, code, flow), after);
}
void pressurePiece(int code, double dP, const char *after = "") {
  char b[64];
  piece("%s%s", FormatPressureDiff(b, code, dP), after);
}

/* Temperature, gauge pressure and density of a node record. */
void nodeLines(const NodeResult &n) {
  piece("; T: %.2f %s", shown(n.T, UNIT_TEMPERATURE, rc().uT), unit(UNIT_TEMPERATURE, rc().uT));
  piece("; Pg: %g %s ", shown(n.Pg, UNIT_PRESSURE, rc().ud), unit(UNIT_PRESSURE, rc().ud));
  piece("; Density: %g %s ", shown(n.density, UNIT_DENSITY, rc().ud), unit(UNIT_DENSITY, rc().ud));
}

/* Flow area [m2] of a duct segment from its element's duct data; 0 when it has none. */
int ductFlowArea(const DuctSegment *s, double *area) {
  // The area is written in every case, 0 when the segment, its element or the duct data is
  // lacking, so callers may read it after a 0 return as well.
  const DuctTrailer *t = s && s->elem ? afeDuctTrailer(s->elem) : nullptr;
  *area = t ? t->area : 0.0;
  return *area > 0.0;
}

void velocityLine(double flow, double density, double area) {
  // Speed is mass flow over density times area: 0.12 kg/s at 1.2 kg/m3 through 0.1 m2 gives 1 m/s.
  // The line is left out when density or area is not positive, which also avoids a division by
  // zero. The sign of the flow is kept.
  if (density > 0.0 && area > 0.0)
    piece("; Vel: %.3g %s", shown(flow / (density * area), UNIT_SPEED, rc().ud), unit(UNIT_SPEED, rc().ud));
}

void ductResults(const DuctSegment *s, const PathResult &r) {
  pressurePiece(s->dir, r.dP, ";");
  flowPiece(s->dir, r.flow0);
  // The density comes from the junction at the segment's from end. Without that junction, its node
  // result or a flow area, only the pressure and flow pieces appear.
  const NodeResult *n = s->from ? nodeResult(NODE_JUNCTION, s->from->nr) : nullptr;
  double area;
  if (n && ductFlowArea(s, &area)) velocityLine(r.flow0, n->density, area);
}

/* The name of the segment a junction or terminal at (row, col) holds: "Downward Duct" only
 * for the one it sends down to the level below; a segment on its own level (a terminal's
 * duct) by the side its line joins the cell from ("Duct from Left"), plain "Duct" when no
 * line of that segment joins the cell. */
const char *heldDuctName(const DuctSegment *s, int row, int col) {
  // The entries follow the direction index d that DirRow, DirCol and DuctJoinsFrom take, so their
  // order must change together with that numbering.
  static const char *const from[4] = {"Duct from Top", "Duct from Right", "Duct from Bottom", "Duct from Left"};
  if (DuctBetweenLevels(s)) return "Downward Duct";
  const CellSet &g = SketchGrid.cur;
  // A side counts only if a line enters the cell from there and carries this segment's number. The
  // join test comes first, so the neighbour's number is read only where a duct does join. This
  // keeps a different segment ending at the same junction from lending its side to the name.
  for (int d = 0; d < 4; d++)
    if (DuctJoinsFrom(row, col, d) && g.paths(row + DirRow(d), col + DirCol(d)) == s->nr) return from[d];
  return "Duct";
}

/* The lines of the segment a junction or terminal holds, by its name. */
void heldDuct(const Junction *j, int row, int col, int inResults) {
  const DuctSegment *s = j->dct;
  if (!s) return;
  const char *name = heldDuctName(s, row, col);
  // The results form ends with ";" because the pressure and flow follow on the same popup line.
  // Without a result record for the segment, the name and element are still shown.
  if (inResults) {
    piece("; %s(%d): %s;", name, (int)s->nr, elemName(s->elem));
    const PathResult *r = linkResult(LINK_DUCT, s->nr);
    if (r) ductResults(s, *r);
    return;
  }
  piece("; %s(%d): %s", name, (int)s->nr, elemName(s->elem));
  piece("; L: %.2f %s", shown(s->len, UNIT_LENGTH, s->u[0]), unit(UNIT_LENGTH, s->u[0]));
  double area;
  if (ductFlowArea(s, &area)) piece(", Af: %.2f %s", shown(area, UNIT_AREA, rc().ud), unit(UNIT_AREA, rc().ud));
  filterLine("Flt", s->filter);
  controlLine(s->ctrl, s->cdvf, s->cdvfName, s->sched, 1);
}

/* ---- kinds ---- */

void drawingSize(void) {
  // The box starts as the cursor cell alone and grows over every cell coloured as part of the line
  // being drawn. With no such cell it stays one cell wide and high.
  int r0 = SketchView.cursorRow, r1 = r0, c0 = SketchView.cursorCol, c1 = c0;
  for (int r = 0; r < SketchGrid.rows; r++) {
    const uint8_t *row = SketchGrid.scolors.row(r);
    for (int c = 0; c < SketchGrid.cols; c++)
      if (row[c] == PAL_DRAW_LINE) {
        if (r < r0) r0 = r;
        if (r > r1) r1 = r;
        if (c < c0) c0 = c;
        if (c > c1) c1 = c;
      }
  }
  // With geometry on, the size is measured between cell centres; otherwise the cells are counted
  // with both ends included. A line from column 4 to column 9 gives 5 times the scale in the first
  // form and 6 cells in the second.
  if (rc().showGeom) {
    int u = rc().ud;
    title("{dx: %g %s, dy %g %s}", shown((c1 - c0) * (double)rc().scale, UNIT_LENGTH, u), unit(UNIT_LENGTH, u),
          shown((r1 - r0) * (double)rc().scale, UNIT_LENGTH, u), unit(UNIT_LENGTH, u));
  } else {
    title("dx: %g %s, dy %g %s", (double)(c1 - c0 + 1), "cells", (double)(r1 - r0 + 1), "cells");
  }
}

void ahsText(int32_t n) {
  const SimpleAhs *a = item(AhsLst, n);
  if (!a) {
    title("Undefined flow icon");
    return;
  }
  const FlowPath *ps = item(PthLst, a->ps), *pr = item(PthLst, a->pr);
  if (wind() && ps && (ps->f & 0x03)) {
    title(" System(%d): %s;", (int)n, a->head.name);
    float p;
    char b[64];
    if (windPressure(WIND_PATH, ps->nr, &p)) piece("%s", FormatWindPressure(b, ps->dir, p));
    piece("; Azimuth %g", ps->wazm);
    // The wind text gives an absolute height, the level's elevation plus the height above that
    // level: 6 m and 1.5 m show as 7.5 m. The design text further down gives the relative height
    // alone.
    position("; Absolute (%g, %g, %g) %s", ps->X, ps->Y, levelElevation(ps->level) + ps->relHt, ps->u[1]);
    return;
  }
  title(" System(%d): %s", (int)n, a->head.name);
  if (pathResults()) {
    double sup, ret;
    SumAhsFlows(a, 0, &sup, &ret);
    auto flowOf = [](int32_t p) {
      const PathResult *r = p > 0 ? linkResult(LINK_PATH, p) : nullptr;
      return r ? (double)r->flow0 : 0.0;
    };
    double oa = flowOf(a->ps);
    double big = ret > sup ? ret : sup;
    // The larger of the two sums fixes the digit count for all five figures so that they line up.
    // The floor of 0.0001 keeps the logarithm finite at zero or negative flow and makes the
    // smallest count 0. For 0.25 the argument is 2500, its logarithm about 3.4, and d becomes 3.
    if (big < 0.0001) big = 0.0001;
    int d = (int)floor(log10(big * 10000.0));
    char b[64];
    // The unit is printed once as a heading because FormatFixedFlow writes bare numbers.
    piece(";     %s", unit(UNIT_MASS_FLOW, rc().uf));
    piece("; Sup:%s", FormatFixedFlow(b, d, sup));
    piece("; Ret:%s", FormatFixedFlow(b, d, ret));
    piece("; OA: %s", FormatFixedFlow(b, d, oa));
    piece("; Rec:%s", FormatFixedFlow(b, d, flowOf(a->pr)));
    piece("; Exh:%s", FormatFixedFlow(b, d, flowOf(a->px)));
    if (sup > 0.0)
      piece("; %%OA: %4.2f", oa / sup);
    else
      piece("; %%OA: n/a");
    return;
  }
  if (!design()) return;
  double sup, ret;
  SumAhsFlows(a, 1, &sup, &ret);
  if (a->head.desc[0]) piece("; %s", a->head.desc);
  piece("; Sup:");
  flowPiece(0, sup);
  piece("; Ret:");
  flowPiece(0, ret);
  if (pr) {
    if (pr->cdvf == 1 || pr->cdvf == 2)
      piece(pr->cdvf == 1 ? "; OA CVF: %s" : "; OA DVF: %s", pr->cdvfName[0] ? pr->cdvfName : "<none>");
    else
      piece("; OA Sched: %s", pr->sched ? pr->sched->head.name : "<none>");
  }
  if (ps) filterLine("OA Flt", ps->filter);
  if (pr) filterLine("Rec Flt", pr->filter);
  const Zone *zs = item(ZnLst, a->zs), *zr = item(ZnLst, a->zr);
  if (zs) piece("; Vsup: %.2f %s", shown(zs->Vol, UNIT_VOLUME, rc().ud), unit(UNIT_VOLUME, rc().ud));
  if (zr) piece("; Vret: %.2f %s", shown(zr->Vol, UNIT_VOLUME, rc().ud), unit(UNIT_VOLUME, rc().ud));
  if (ps) position("; OA Inlet (%g, %g, %g) %s", ps->X, ps->Y, ps->relHt, ps->u[1]);
}

void supplyReturnText(int kind, const FlowPath *p) {
  const char *ahs = p->ahs ? p->ahs->head.name : "<none>";
  if (kind == IK_SUPPLY)
    title(" Supply(%d) from %s: ", (int)p->nr, ahs);
  else
    title("Return(%d) to %s: ", (int)p->nr, ahs);
  // Flows here use direction code 0, which prints the magnitude without an arrow, since the title
  // already says which way the air goes. In wind mode neither branch applies and only the title is
  // left.
  if (pathResults()) {
    const PathResult *r = linkResult(LINK_PATH, p->nr);
    if (r) flowPiece(0, r->flow0);
  } else if (design()) {
    flowPiece(0, p->Fahs);
    filterLine("Flt", p->filter);
    controlLine(p->ctrl, p->cdvf, p->cdvfName, p->sched, 1);
    position("; (%g, %g, %g) %s", p->X, p->Y, p->relHt, p->u[1]);
  }
}

/* Half the opening height of the two-way door models, where their pressures act. */
float doorHalfHeight(const FlowElement *e) {
  if (!e || !e->data) return 0.0f;
  if (e->kind == AFE_DOR_DOOR) return 0.5f * afeData(e)->v[AFE_DOOR_HT];
  if (e->kind == AFE_DOR_PL2) return 0.5f * afeData(e)->v[AFE_PL2_DH];
  return 0.0f;
}

void pathText(const FlowPath *p) {
  const char *name = elemName(p->elem);
  // Wind acts only on paths with the ambient on one side. In wind mode any other path skips this
  // block and the results block and ends with its title alone.
  if (wind() && (isAmbient(p->from) || isAmbient(p->to))) {
    title(" Path(%d): %s;", (int)p->nr, name);
    float w;
    char b[64];
    if (windPressure(WIND_PATH, p->nr, &w)) piece("%s", FormatWindPressure(b, p->dir, w));
    piece("; Azimuth: %g", p->wazm);
    if (p->wpf) {
      piece("; Profile: %s", p->wpf->head.name);
      piece("; Modifier: %g", p->wPmod);
    }
    position("; Absolute: (%g, %g, %g) %s", p->X, p->Y, levelElevation(p->level) + p->relHt + doorHalfHeight(p->elem),
             rc().ud);
    return;
  }
  if (pathResults()) {
    title(" Path(%d): %s;", (int)p->nr, name);
    const PathResult *r = linkResult(LINK_PATH, p->nr);
    if (!r) return;
    pressurePiece(p->dir, r->dP, ";");
    flowPiece(p->dir, r->flow0);
    // A second flow is shown only when it is nonzero, and its arrow is worked out from its own
    // sign, so flows in opposite directions through one opening get opposite arrows.
    if (r->flow1 != 0.0f) flowPiece(p->dir, r->flow1);
    return;
  }
  title(" Path(%d): %s", (int)p->nr, name);
  if (!design()) return;
  // A path without an element gets kind -1, which matches no element kind, so its multiplier is
  // printed as a plain number. For the two leakage kinds below, the multiplier is a length or an
  // area and has to be converted to the shown unit.
  int kind = p->elem ? p->elem->kind : -1;
  if (kind == AFE_PLR_LEAK2)
    piece("; Mult: %g %s", shown(p->mult, UNIT_LENGTH, rc().ud), unit(UNIT_LENGTH, rc().ud));
  else if (kind == AFE_PLR_LEAK3)
    piece("; Mult: %g %s", shown(p->mult, UNIT_AREA, rc().ud), unit(UNIT_AREA, rc().ud));
  else
    piece("; Mult: %g", p->mult);
  if (p->wpf) piece("; Azm %.1f", p->wazm);
  filterLine("Flt", p->filter);
  controlLine(p->ctrl, p->cdvf, p->cdvfName, p->sched, 1);
  position("; (%g, %g, %g) %s", p->X, p->Y, p->relHt, rc().ud);
}

void flowIconText(int kind, int32_t n) {
  if (n < 1) {
    title("Undefined flow icon");
    return;
  }
  // The paths layer holds numbers from several lists and the icon says which one applies. For an
  // AHS icon the number indexes AhsLst; for the others it indexes PthLst. Looking it up without
  // checking the icon first would describe an unrelated record.
  if (kind == IK_AHS) {
    ahsText(n);
    return;
  }
  const FlowPath *p = item(PthLst, n);
  if (!p) {
    title("Undefined flow icon");
    return;
  }
  if (kind == IK_SUPPLY || kind == IK_RETURN)
    supplyReturnText(kind, p);
  else
    pathText(p);
}

void sourceText(int32_t n) {
  const SourceSink *s = item(CssLst, n);
  if (!s) {
    title("Undefined source/sink icon");
    return;
  }
  title(" Source/Sink(%d): %s", (int)n, s->elem ? s->elem->head.name : "<none>");
  if (!design()) return;
  piece("; Mult: %g", s->mult);
  controlLine(s->ctrl, s->cdvf, s->cdvfName, s->sched, 1);
  position("; Min (%g, %g, %g) %s", s->Xmin, s->Ymin, s->Hmin, s->u[0]);
  position("; Max (%g, %g, %g) %s ", s->Xmax, s->Ymax, s->Hmax, s->u[0]);
}

void occupantText(int32_t n) {
  const Exposure *x = item(PxLst, n);
  if (!x) {
    title("Undefined exposure icon");
    return;
  }
  title(" Exposure(%d)", (int)n);
  if (design()) {
    if (x->desc[0]) piece("; %s", x->desc);
    piece("; Mult: %g", x->mult);
    if (x->osch[0]) piece("; Sched[Sunday]: %s", x->osch[0]->head.name);
  }
  refreshDisplay(131);
}

void noteText(int32_t n) {
  const Note *note = item(NtLst, n);
  if (!note) {
    title(" Undefined annotation");
    return;
  }
  title("NOTE(%d): %s", (int)n, note->text);  // cut to the title's size
}

void junctionText(const Junction *j, int row, int col) {
  title(" Junction(%d)", (int)j->nr);
  if (results()) {
    // Node values and flows are loaded separately, so each has its own test; a junction may show
    // its temperature without flows, or flows without its temperature.
    const NodeResult *node = ResultsState.zfres ? nodeResult(NODE_JUNCTION, j->nr) : nullptr;
    if (node) nodeLines(*node);
    if (ResultsState.pfres) {
      if (const PathResult *t = linkResult(LINK_TERMINAL, j->nr)) {
        piece("; duct ");
        flowPiece(3, t->flow0);
      }
      const PathResult *leak = linkResult(LINK_LEAK, j->nr);
      // Leaks smaller than 1e-6 are treated as none. The sign is turned into the word out or in,
      // so the flow is printed with code 0 and no arrow: -0.002 reads as "Leak in" followed by the
      // magnitude.
      if (leak && fabs(leak->flow0) >= 1e-6) {
        piece(leak->flow0 >= 0 ? "; Leak out " : "; Leak in ");
        flowPiece(0, leak->flow0);
      }
      heldDuct(j, row, col, 1);
    }
    refreshDisplay(1024);
  } else if (design()) {
    piece("; T: %.2f %s", shown(j->T0, UNIT_TEMPERATURE, rc().uT), unit(UNIT_TEMPERATURE, rc().uT));
    controlLine(j->ctrl, j->cdvf, j->cdvfName, j->sched, 0);
    position("; (%g, %g, %g) %s ", j->X, j->Y, j->relHt, j->u[0]);
    heldDuct(j, row, col, 0);
  }
}

void terminalText(const Junction *j, int row, int col) {
  const TerminalData &t = j->term;
  int dir = t.b1;  // the terminal's direction code
  // A terminal with t below 2 has no wind text. In wind mode it drops to the last branch, where
  // the design test fails and only the title is written.
  if (wind() && j->t >= 2) {
    title(" Terminal point(%d)", (int)j->nr);
    float w;
    if (windPressure(WIND_TERMINAL, j->nr, &w)) pressurePiece(dir, w);
    piece("; Azimuth: %g", t.wazm);
    if (t.wpf) {
      piece("; Profile: %s", t.wpf->head.name);
      piece("; Modifier: %g", t.wPmod);
    }
    position("; Absolute: (%g, %g, %g) %s", j->X, j->Y, levelElevation(j->level) + j->relHt, rc().ud);
  } else if (pathResults()) {
    title(" Terminal point(%d);", (int)j->nr);
    const PathResult *r = linkResult(LINK_TERMINAL, j->nr);
    const NodeResult *node = nodeResult(NODE_JUNCTION, j->nr);
    // A missing flow record counts as zero flow. The flow piece is then left out, but the velocity
    // line can still appear with 0 if the node has a result.
    double flow = r ? r->flow0 : 0.0;
    if (r) flowPiece(dir, flow);
    if (t.Qd != 0.0f) {
      piece("; Fdes: ");
      flowPiece(0, t.Qd);
      piece("; Cl: %.3g, Cb: %.3g", t.Ct, t.Cb);
    }
    if (node) {
      velocityLine(flow, node->density, t.Af);
      nodeLines(*node);
    }
    heldDuct(j, row, col, 1);
  } else {
    title(" Terminal point(%d)", (int)j->nr);
    if (design()) {
      piece("; T: %.2f %s", shown(j->T0, UNIT_TEMPERATURE, rc().uT), unit(UNIT_TEMPERATURE, rc().uT));
      filterLine("Flt", t.filter);
      controlLine(j->ctrl, j->cdvf, j->cdvfName, j->sched, 1);
      position("; (%g, %g, %g) %s ", j->X, j->Y, j->relHt, rc().ud);
      piece("; Cl: %.3g, Cb: %.3g", t.Ct, t.Cb);
      piece("; Af: %.3g %s", shown(t.Af, UNIT_AREA, t.uA), unit(UNIT_AREA, t.uA));
      if (t.Qd != 0.0f) piece("; Fdes: %.3g %s", shown(t.Qd, UNIT_MASS_FLOW, t.uQ), unit(UNIT_MASS_FLOW, t.uQ));
      heldDuct(j, row, col, 0);
    }
  }
  refreshDisplay(1024);
}

void ductLengthLine(int r, int c) {
  // The braces mark figures measured from the drawing, as in the drawing size, wall and floor area
  // texts, to tell them from the values stored in the records. All of them depend on showGeom.
  piece("; {Length: %.3g %s}", shown(DuctLength(r, c), UNIT_LENGTH, rc().ud), unit(UNIT_LENGTH, rc().ud));
}

void ductText(int kind, int32_t n, int r, int c) {
  // The icon range selects the list: junction and terminal icons index JctLst, segment icons
  // DctLst. The range must therefore be settled before the number is looked up.
  if (kind >= 158 && kind <= 161) {
    if (const Junction *j = item(JctLst, n))
      junctionText(j, r, c);
    else
      title(" Undefined duct junction");
    return;
  }
  if (kind >= 162 && kind <= 164) {
    if (const Junction *j = item(JctLst, n))
      terminalText(j, r, c);
    else
      title(" Undefined duct terminal point");
    return;
  }
  if (kind < 143 || kind > 157) return;  // other duct-layer kinds say nothing
  const DuctSegment *s = item(DctLst, n);
  if (!s) {
    title(" Undefined duct segment");
    if (rc().showGeom) ductLengthLine(r, c);
    return;
  }
  title(" Duct (%d): %s;", (int)n, elemName(s->elem));
  if (pathResults()) {
    if (const PathResult *res = linkResult(LINK_DUCT, n)) ductResults(s, *res);
  } else if (design()) {
    piece(" L: %.2f %s", shown(s->len, UNIT_LENGTH, s->u[0]), unit(UNIT_LENGTH, s->u[0]));
    double area;
    if (ductFlowArea(s, &area)) piece("; Af: %.2f %s", shown(area, UNIT_AREA, rc().ud), unit(UNIT_AREA, rc().ud));
    if (s->elem && s->elem->kind == AFE_DCT_DWC) piece("; Cl: %.3g", s->sllc);
    filterLine("Flt", s->filter);
    controlLine(s->ctrl, s->cdvf, s->cdvfName, s->sched, 1);
    if (rc().showGeom) ductLengthLine(r, c);
  }
}

void controlText(int kind, int32_t n) {
  bool sensor = kind >= 181 && kind <= 184;
  const ControlNode *node = item(CtLst, n);
  if (!node) {
    title(sensor ? "Undefined control sensor icon" : "Undefined control node icon");
    return;
  }
  title(" Control(%d)", (int)n);
  if (strcmp(node->name, "<none>") != 0) piece("; %s", node->name);
  if (node->desc[0]) piece("; %s", node->desc);
  // The data pointer is untyped and its record type depends on the node's kind, so the test for
  // kind 0 has to come before the cast to CtrlSns.
  if (sensor && design() && node->kind == 0 && node->data) {
    const CtrlSns *s = static_cast<const CtrlSns *>(node->data);
    position("; (%g, %g, %g) %s", s->X, s->Y, s->relHt, s->u);
  }
}

void oneDimAxis(const Zone *z) {
  if (!z->axs) return;
  int u = z->u1D[0];
  // The axis is written in two pieces. The second has no leading "; " and so continues the same
  // popup line, and its unit name serves both points.
  piece("; 1D axis (%g, %g, %g):", shown(z->X1, UNIT_LENGTH, u), shown(z->Y1, UNIT_LENGTH, u), shown(z->H1, UNIT_LENGTH, u));
  position("(%g, %g, %g) %s ", z->X2, z->Y2, z->H2, u);
}

const char *levelName(const Zone *z) { return z->level ? z->level->name : ""; }

void zoneResultsText(const Zone *z) {
  title(" Zone(%d): %s / %s", (int)z->nr, z->name, levelName(z));
  const NodeResult *n = nodeResult(NODE_ZONE, z->nr);
  if (n) {
    piece("; T: %.2f %s", shown(n->T, UNIT_TEMPERATURE, rc().uT), unit(UNIT_TEMPERATURE, rc().uT));
    piece("; Pg: %g %s ", shown(n->Pg, UNIT_PRESSURE, rc().ud), unit(UNIT_PRESSURE, rc().ud));
    const TimeResult *t = timeResult();
    float conc[64];
    // Humidity needs the water contaminant, loaded concentrations and the time record for the
    // barometric pressure. The bounds on CtmH2O and nctm keep both the read and the fill inside
    // the 64 entries of conc, so they must change with its size. Any failed condition drops only
    // this piece.
    if (CtmH2O >= 0 && CtmH2O < 64 && nctm <= 64 && ResultsState.zcres && t &&
        resultViewer.zoneConc(z->nr, conc, nctm) == 0) {
      double w = conc[CtmH2O], p = t->Pb + n->Pg;
      double rh = resultViewer.relativeHumidity(w, n->T, p);
      // The concentration is a share of the whole mixture, while the dew point is asked for with
      // the ratio to the rest of it: 0.01 becomes 0.01 / 0.99, about 0.0101.
      double tdp = resultViewer.dewPoint(w / (1.0 - w), p);
      piece("; RH %3.0f%%; Tdp %.2f %s", rh * 100.0, shown(tdp, UNIT_TEMPERATURE, rc().uT),
            unit(UNIT_TEMPERATURE, rc().uT));
    }
    piece("; Density: %g %s ", shown(n->density, UNIT_DENSITY, rc().ud), unit(UNIT_DENSITY, rc().ud));
  }
  oneDimAxis(z);
  refreshDisplay(32);
}

void ambientText(void) {
  title(" Zone: Ambt");
  const RcWeather &ss = rc().ssWeather;
  if (wind()) {
    const RcWeather &wt = rc().wptWeather;
    // Each wind source keeps its data elsewhere: the project's own weather settings, the weather
    // record, or a record with pressure and density but no wind speed here. When the service has
    // no record, the title stands alone.
    if (WindPressureSource == 0) {
      piece("; wind speed = %g %s", shown(wt.Ws, UNIT_SPEED, wt.uWs), unit(UNIT_SPEED, wt.uWs));
      piece("; direction = %g deg", wt.Wd);
    } else if (WindPressureSource == 1) {
      if (const WindRecord *w = windService.weatherRecord()) {
        piece("; wind speed = %g %s", shown(w->ws, UNIT_SPEED, wt.uWs), unit(UNIT_SPEED, wt.uWs));
        piece("; direction = %g deg", w->wd);
      }
    } else if (const WindRecord *w = windService.wpcRecord()) {
      piece("; Pbar = %g %s", shown(w->Pb, UNIT_PRESSURE, rc().ud), unit(UNIT_PRESSURE, rc().ud));
      piece("; Density: %g %s", shown(w->density, UNIT_DENSITY, rc().ud), unit(UNIT_DENSITY, rc().ud));
    }
  } else if (zoneResults() && timeResult()) {
    const TimeResult &t = *timeResult();
    // Density follows from the ideal gas law: 101325 Pa at 293.15 K gives about 1.204 kg/m3. A
    // temperature that is not positive gives 0 rather than a division by zero.
    double rho = t.Ta > 0 ? t.Pb / (287.055 * t.Ta) : 0.0;
    // The weight of the air column between the reference height and the current level. At 3 m and
    // 1.204 kg/m3 the pressure is about -35.4 Pa, so it falls as the level rises.
    double pAmbt = -9.8055 * rho * levelElevation(nullptr);
    piece("; T: %.2f %s", shown(t.Ta, UNIT_TEMPERATURE, ss.uTa), unit(UNIT_TEMPERATURE, ss.uTa));
    piece("; Pambt: %g %s", shown(pAmbt, UNIT_PRESSURE, rc().ud), unit(UNIT_PRESSURE, rc().ud));
    if (!rc().wpcUse && !rc().wp && !rc().mf) {
      piece("; ws: %.1f %s", shown(t.ws, UNIT_SPEED, ss.uWs), unit(UNIT_SPEED, ss.uWs));
      piece(" @ %.0f deg", t.wd);
    }
    piece("; Density: %g %s ", shown(rho, UNIT_DENSITY, rc().ud), unit(UNIT_DENSITY, rc().ud));
  } else {
    piece("; T: %.2f %s", shown(ss.Ta, UNIT_TEMPERATURE, ss.uTa), unit(UNIT_TEMPERATURE, ss.uTa));
    piece("; P: %g %s", shown(ss.Pb, UNIT_PRESSURE, ss.uPb), unit(UNIT_PRESSURE, ss.uPb));
  }
  if (results() && (ResultsState.zfres || ResultsState.zcres)) refreshDisplay(32);
}

/* Cells of the straight wall run of kind through (r, c), this one included. */
int wallRun(int r, int c, int kind) {
  const IdxMat<uint8_t> &w = SketchGrid.cur.walls;
  // The comparisons give a step of one row for a vertical wall and one column for a horizontal
  // one. The kind must be one of these two: with any other the step is 0 and the loops would never
  // leave the starting cell.
  int dr = kind == IK_WALL_V, dc = kind == IK_WALL_H, n = 1;
  // The grid limits are tested before the cell is read, so a run that reaches the edge simply ends
  // there. The starting cell is counted by n = 1 and skipped by both loops.
  for (int i = r + dr, j = c + dc; i < SketchGrid.rows && j < SketchGrid.cols && w(i, j) == kind; i += dr, j += dc) n++;
  for (int i = r - dr, j = c - dc; i >= 0 && j >= 0 && w(i, j) == kind; i -= dr, j -= dc) n++;
  return n;
}

void wallText(int r, int c) {
  int kind = SketchGrid.cur.walls(r, c);
  if ((kind == IK_WALL_H || kind == IK_WALL_V) && rc().showGeom) {
    // One more than the run is used because the wall reaches to the centres of the cells at either
    // end: 4 wall cells between two corners span 5 cell widths. The area takes the height of the
    // current level, or 0 when there is none.
    double length = (wallRun(r, c, kind) + 1) * (double)rc().scale;
    double area = length * (Levels.current ? Levels.current->delHt : 0.0f);
    title("{Wall Length: %g %s, Area: %g %s}", shown(length, UNIT_LENGTH, rc().ud), unit(UNIT_LENGTH, rc().ud),
          shown(area, UNIT_AREA, rc().ud), unit(UNIT_AREA, rc().ud));
  } else {
    title("Wall");
  }
}

void zoneText(const Zone *z, int r, int c) {
  title(" Zone(%d): %s / %s", (int)z->nr, z->name, levelName(z));
  if (design()) {
    if (!(z->f & 0x01))
      piece("; CONSTANT PRESSURE ZONE: %g %s", shown(z->P0, UNIT_PRESSURE, rc().ud), unit(UNIT_PRESSURE, rc().ud));
    piece("; Tconst: %.2f %s", shown(z->T0, UNIT_TEMPERATURE, rc().uT), unit(UNIT_TEMPERATURE, rc().uT));
    // The shared control line is used only for a control node. A schedule is worded differently
    // here, as a temperature schedule, and its piece has no "; " so that it stays on the line of
    // the constant temperature.
    if (z->ctrl)
      controlLine(z->ctrl, 0, "", nullptr, 0);
    else if (z->cdvf)
      piece(z->cdvf == 1 ? "; CVF: %s" : "; DVF: %s", z->cdvfName[0] ? z->cdvfName : "<none>");
    else if (z->sched)
      piece("  Tsched: %s", z->sched->head.name);
    float height = z->level ? z->level->delHt : 0.0f;
    int u = rc().ud;
    // The floor area is derived from the stored volume and the level height, so 75 m3 at 3 m shows
    // 25 m2; a height of 0 shows an area of 0. The figure in braces after it is measured from the
    // drawing and may differ.
    piece("; Vol: %.0f %s  Area: %.0f %s  Ht: %.1f %s", shown(z->Vol, UNIT_VOLUME, u), unit(UNIT_VOLUME, u),
          shown(height > 0 ? z->Vol / height : 0.0, UNIT_AREA, u), unit(UNIT_AREA, u), shown(height, UNIT_LENGTH, u),
          unit(UNIT_LENGTH, u));
    if (rc().showGeom) piece("; {Area: %.0f %s}", shown(ZoneFloorArea(r, c), UNIT_AREA, u), unit(UNIT_AREA, u));
    oneDimAxis(z);
  }
  if (results() && ResultsState.zcres) refreshDisplay(32);
}

void zoneValueText(int32_t zv, int r, int c) {
  if (zv == -1)
    ambientText();
  else if (zv == -3)
    wallText(r, c);
  else if (zv == -2)
    title("Undefined zone icon");
  else if (zv == 0)
    title("Undefined zone");
  else if (const Zone *z = item(ZnLst, zv))
    zoneText(z, r, c);
  else
    title("Undefined zone");
}

void buildText(int r, int c) {
  const CellSet &cells = SketchGrid.cur;
  int sk = cells.sketch(r, c), dk = cells.ducts(r, c), lk = cells.links(r, c);
  int32_t n = cells.paths(r, c), zv = cells.zones(r, c);
  int tool = ActiveTool();
  // The order sets which layer speaks for a cell. A line being drawn comes first, then the sketch
  // icon, the duct layer, the control links, and last the zone underneath. An earlier branch hides
  // the later ones even when it writes little or nothing.
  if (DrawTool.drawing && (tool == TOOL_WALLS || tool == TOOL_BOXES || tool == TOOL_DUCTS)) {
    drawingSize();
  } else if (sk && IconHas(sk, ICON_PATH)) {
    flowIconText(sk, n);
  } else if (sk && IconHas(sk, ICON_SOURCE)) {
    if (n < 1)
      title("Undefined source/sink icon");
    else
      sourceText(n);
  } else if (sk == IK_OCCUPANT) {
    if (n < 1)
      title("Undefined exposure icon");
    else
      occupantText(n);
  } else if (sk == IK_NOTE) {
    noteText(n);
  } else if (dk) {
    ductText(dk, n, r, c);
  } else if (lk) {
    if (viewFlags.controlLinks && lk >= 181 && lk <= 189) controlText(lk, cells.ctrls(r, c));
  } else if (zoneResults() && zv > 0 && (sk == 0 || sk == IK_ZONE || sk == IK_PHANTOM || sk == IK_AMBIENT)) {
    if (const Zone *z = item(ZnLst, zv)) zoneResultsText(z);
  } else {
    zoneValueText(zv, r, c);
  }
}

int somethingToShow(int r, int c) {
  const CellSet &cells = SketchGrid.cur;
  int sk = cells.sketch(r, c), dk = cells.ducts(r, c), lk = cells.links(r, c);
  int32_t n = cells.paths(r, c);
  // The result tells the publisher whether the cell holds a numbered item or the ambient icon. It
  // is separate from the text: a bare wall or zone cell gets a description but returns 0.
  if (sk && n >= 1) return 1;
  if (dk >= 154 && dk <= 164 && n >= 1) return 1;
  if (viewFlags.controlLinks && lk >= 181 && cells.ctrls(r, c) >= 1) return 1;
  return sk == IK_AMBIENT;
}

}  // namespace

/* ---- formatters ---- */

static char *formatSigned(char *buf, int code, double value, int kind, int index) {
  // The buffer must hold 64 characters. The value is printed as a magnitude, and the arrow alone
  // carries its sign, so with code 0 the direction is lost and the caller has to express it in
  // words if it matters.
  int len = 0;
  if (code != 0) {
    char arrow[2] = {FlowArrow(code, value), 0};
    len = snprintf(buf, 64, " %s", arrow);
  }
  snprintf(buf + len, (size_t)(64 - len), " %s %s", fmtFloat(shown(fabs(value), kind, index), 5), unit(kind, index));
  return buf;
}

char *FormatFlow(char *buf, int code, double flow) {
  return formatSigned(buf, code, flow, UNIT_MASS_FLOW, PrjRunControl.uf);
}

char *FormatPressureDiff(char *buf, int code, double dP) {
  return formatSigned(buf, code, dP, UNIT_PRESSURE_DIFF, PrjRunControl.ud);
}

char *FormatFixedFlow(char *buf, int digits, double flow) {
  int uf = ShownUnitIndex(UNIT_MASS_FLOW, PrjRunControl.uf);
  // k sets the decimals for the shown flow unit, so units that give small numbers get more of
  // them. The precision is k + 1 and the width digits + k + 2. With unit index 0 and digits 3 the
  // format is 8 wide with 4 decimals, and 0.25 is padded with two blanks. The sign is dropped.
  int k = uf == 0 ? 3 : uf == 1 ? 1 : uf == 2 ? 2 : uf == 3 || uf == 5 ? 4 : 0;
  snprintf(buf, 64, "%*.*f", digits + k + 2, k + 1, shown(fabs(flow), UNIT_MASS_FLOW, uf));
  return buf;
}

char *FormatWindPressure(char *buf, int code, double p) {
  int len = 0;
  if (code != 0) {
    // The side on which the ambient lies is read from the zones around the cursor cell, so the
    // arrow is right only for the item under the cursor.
    int r = SketchView.cursorRow, c = SketchView.cursorCol;
    const IdxMat<int32_t> &z = SketchGrid.cur.zones;
    bool neg = p < 0;
    char arrow = 0;
    if (code == 3 || code == 6) {
      arrow = neg ? '^' : 'v';
    } else if (code == 2 || code == 5) {
      // Positive pressure points from the ambient side into the building. With the ambient or the
      // grid's edge on the left, +3 gives '>' and -3 gives '<'; otherwise the ambient is taken to
      // be on the right and the arrows swap. The vertical case below works the same way with the
      // cell above.
      bool left = c <= 0 || z(r, c - 1) == -1;
      arrow = left ? (neg ? '<' : '>') : (neg ? '>' : '<');
    } else if (code == 1 || code == 4) {
      bool above = r <= 0 || z(r - 1, c) == -1;
      arrow = above ? (neg ? '^' : 'v') : (neg ? 'v' : '^');
    }
    char text[2] = {arrow, 0};
    len = snprintf(buf, 64, " %s", text);
  }
  int ud = PrjRunControl.ud;
  snprintf(buf + len, (size_t)(64 - len), " %s %s", fmtFloat(shown(fabs(p), UNIT_PRESSURE_DIFF, ud), 5),
           unit(UNIT_PRESSURE_DIFF, ud));
  return buf;
}

void SumAhsFlows(const SimpleAhs *ahs, int design, double *supply, double *ret) {
  *supply = *ret = 0.0;
  if (!PthLst.vec) return;
  for (int i = PthLst.vec.lo; i <= PthLst.vec.hi; i++) {
    const FlowPath *p = PthLst.vec[i];
    // Only paths that belong to this system and carry flag 0x08 are summed.
    if (!p || p->ahs != ahs || !(p->f & 0x08)) continue;
    double flow = p->Fahs;
    if (!design) {
      const PathResult *r = resultViewer.link(LINK_PATH, p->nr);
      flow = r ? r->flow0 : 0.0;
    }
    // The zone flag 0x08 tells the two sums apart: a path leaving such a zone is supply, one
    // entering it is return. The from side is tested first, so a path with the flag at both ends
    // counts once, as supply. Flows are added with their sign, and a missing result adds 0.
    if (p->from && (p->from->f & 0x08))
      *supply += flow;
    else if (p->to && (p->to->f & 0x08))
      *ret += flow;
  }
}

/* ---- building and publishing ---- */

int SketchStatusText(char *out) {
  out[0] = '\0';
  int r = SketchView.cursorRow, c = SketchView.cursorCol;
  // The output is emptied before this test, so with no grid or a cursor outside it the caller gets
  // an empty string and 0. The out buffer must hold STATUS_TITLE_SIZE characters.
  if (!SketchGrid.cur.sketch.data || r < 0 || c < 0 || r >= SketchGrid.rows || c >= SketchGrid.cols) return 0;
  StatusPieces pieces;
  pieces.title[0] = '\0';
  memset(pieces.slot, 0, sizeof pieces.slot);
  pieces.used = 0;
  // The previous build is put back afterwards, so a build started within another one returns the
  // outer call to its own pieces.
  StatusPieces *outer = cur;
  cur = &pieces;
  buildText(r, c);
  cur = outer;

  size_t len = strlen(pieces.title);
  memcpy(out, pieces.title, len + 1);
  for (int i = 0; i < STATUS_SLOTS; i++) {
    size_t n = strlen(pieces.slot[i]);
    if (!n) continue;
    // The comparison leaves room for the terminator: with a size of 100 and 90 characters used, a
    // piece of 9 fits and one of 10 does not. A piece that is too long is reported and skipped
    // whole, and a shorter one after it may still be added.
    if (len + n >= STATUS_TITLE_SIZE) {
      errorReport(ERROR_SEV, __FILE__, __LINE__, "tooltip too long", "");
      continue;
    }
    memcpy(out + len, pieces.slot[i], n + 1);
    len += n;
  }
  return somethingToShow(r, c);
}

void BuildSketchStatusText(void) {
  // A report box raised while the text is built brings the popup back when it closes, which
  // builds the text again: that inner call does nothing, or the boxes would never end.
  static int building = 0;
  if (building) return;
  building = 1;
  char text[STATUS_TITLE_SIZE];
  int show = SketchStatusText(text);
  building = 0;
  // The flag is cleared before publishing, so only calls made during the build are ignored; one
  // that arises from publishing builds the text again. An ignored call publishes nothing, and the
  // outer one delivers the text.
  PublishSketchStatus(text, show);
}
