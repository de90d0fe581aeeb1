// check-model: the level, connectivity, value-name and one-dimensional zone checks.
#include "check-model.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "check-problems.h"
#include "ctrl-links.h"
#include "error-trap.h"
#include "find-item.h"
#include "levels.h"
#include "ports.h"
#include "prj-afe.h"
#include "prj-read.h"
#include "program-config.h"
#include "project-path.h"
#include "run-control-modes.h"
#include "show-message.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "time-convert.h"
#include "values-file.h"
#include "vertical-path.h"

namespace {

// Finds undefined, unlinked and misplaced items in the project and lists each at a level and cell.
// CheckLevel works on the current level's grids and calls CheckDuctLayer, which calls
// CheckJunctionLinks; CheckConnectivity, CheckCdvfNames and Check1DZones walk the project's lists
// instead. Those list walks turn numbers into records with the bounds test here, which gives null
// for 0, negative or too large numbers. Results differ in sense: Check1DZones returns 1 when it
// passes, while the other checks return 0.
template <class T> T *listed(PrjList<T> &l, int32_t n) {
  return l.vec && n >= 1 && n <= l.vec.hi ? l.vec[n] : nullptr;
}

// Both conditions are needed: a transient mode with the default solver does not count. CheckLevel
// looks for zero volumes only when this holds.
bool mfTransient(void) { return mf_mode_of(PrjRunControl.sim_mf) >= MfMode::Transient &&
                           mf_solver_of(PrjRunControl.mf_solver) != MfSolver::Default; }

// The same cell can hold an icon on the sketch layer and one on the duct layer, so the caller says
// which layer k came from. Null means that no text fits, and no entry is then listed.
const char *undefinedIcon(int layerSketch, int k) {
  if (layerSketch) {
    if (k == IK_ZONE) return "Error: Undefined zone.";
    if ((k >= 23 && k <= 25) || (k >= 27 && k <= 31)) return "Error: Undefined airflow path.";
    if (k == IK_NOTE) return "Error: Undefined annotation.";
    if (k == IK_SUPPLY) return "Error: Undefined AHS supply.";
    if (k == IK_RETURN) return "Error: Undefined AHS return.";
    if (k == IK_AHS) return "Error: Undefined simple AHS.";
    if (k == IK_OCCUPANT) return "Error: Undefined occupant.";
    if (k == IK_SOURCE) return "Error: Undefined source/sink.";
    return nullptr;
  }
  if (k >= 154 && k <= 157) return "Error: Undefined duct segment.";
  if (k >= 158 && k <= 161) return "Error: Undefined duct junction.";
  if (k >= 162 && k <= 164) return "Error: Undefined duct terminal.";
  return nullptr;
}

const char *undefinedControl(int k) {
  if (k >= 181 && k <= 184) return "Error: Undefined control sensor.";
  if (k == 185 || k == 186) return "Error: Undefined control node.";
  if (k == 187) return "Error: Undefined super control node.";
  return nullptr;
}

/* A node of kind cvf or dvf whose value name its file's header lacks. */
const char *valueNodeMissing(const ControlNode *n) {
  enum { CT_CVF = 3, CT_DVF = 4 };
  if (!n || (n->kind != CT_CVF && n->kind != CT_DVF) || !n->data) return nullptr;
  const char *name = static_cast<const CtrlCdv *>(n->data)->name;
  // A file not in the project's folder holds no names to miss (CheckCdvfNames names its path).
  if (n->kind == CT_CVF && !ValuesFileThere(PrjRunControl.cvfFile) && strcmp(PrjRunControl.cvfFile, "null") != 0 &&
      PrjRunControl.cvfFile[0])
    return "Error: Control node uses cvf name but the cvf file was not found.";
  if (n->kind == CT_DVF && !ValuesFileThere(PrjRunControl.dvfFile) && strcmp(PrjRunControl.dvfFile, "null") != 0 &&
      PrjRunControl.dvfFile[0])
    return "Error: Control node uses dvf name but the dvf file was not found.";
  // A file name that is empty or "null" passes the two tests above and arrives here, where the
  // name is looked up in the header of its kind.
  if (n->kind == CT_CVF)
    return CdvfNameMissing(&ProjectCvfHeader, name) ? "Error: Undefined CVF control node." : nullptr;
  return CdvfNameMissing(&ProjectDvfHeader, name) ? "Error: Undefined DVF control node." : nullptr;
}

}  // namespace

// An item that has no icon to be found is still listed, without a level and at cell 0, 0, so that
// the problem is not lost.
void AddCheckErrorAt(int32_t nr, int kind, const char *text) {
  FoundItem *f = FindItemByNumber(nr, kind);
  if (f) AddCheckError(f->level, f->row, f->col, text);
  else AddCheckError(nullptr, 0, 0, text);
}

// Runs in two ways. During the building check each problem goes to the list and the tests go on,
// so one cell can give several entries; otherwise the first problem is shown in a box and ends the
// function. The current cell is compared with the same cell one level down, then its horizontal
// ducts are counted.
int CheckJunctionLinks(int row, int col) {
  const CellSet &s = SketchGrid.cur, &b = SketchGrid.below;
  int icon = s.ducts(row, col);
  // Without a level below the icon counts as 0, so a downward icon on the lowest level is refused.
  int belowIcon = Levels.below && b.ducts ? b.ducts(row, col) : 0;
  // Icons 160, 161 and 164 reach down; 159, 161 and 163 reach up, so 161 does both. A 164 above a
  // 163 satisfies both tests, while a 164 above a 160 fails the first.
  bool down = icon == 160 || icon == 161 || icon == 164;
  bool belowUp = belowIcon == 159 || belowIcon == 161 || belowIcon == 163;
  // Hands back 1 in either case, so that a caller can store it straight as its result.
  auto refuse = [&](const char *problem, const char *box, int severity = WARNING) {
    if (BuildingCheckActive) AddCheckError(Levels.current, row, col, problem);
    else ShowMessage(severity, box, "");
    return 1;
  };
  int result = 0;
  if (down && !belowUp) {
    result = refuse(icon == 164 ? "Error: Terminal requires an upward junction from the level below."
                                : "Error: Junction requires an upward junction from the level below.",
                    "Icon requires an upward junction on the sublevel");
    if (!BuildingCheckActive) return result;
  }
  if (belowUp && !down)
    result = refuse(belowIcon == 159 ? "Error: Junction requires a downward junction from the level above."
                                     : "Error: Terminal requires a downward junction from the level above.",
                    "Icon on the sublevel requires a downward junction");
  if (result && !BuildingCheckActive) return result;

  // Ducts drawn on this level that join the cell: a line that passes by beside it, or that
  // turns away before it, is no connection.
  const int h = DuctJoinCount(row, col);
  int few = 0;
  // The count needed depends on the icon: 158 wants two or more, 159 and 160 at least one, 162
  // exactly one. The vertical icons 161, 163 and 164 have no horizontal requirement here.
  if (icon == 158 && h <= 1)
    few = refuse("Error: Junction must connect to at least two horizontal ducts.",
                 "Junction must connect to at least two horizontal ducts");
  else if ((icon == 159 || icon == 160) && h == 0)
    few = refuse("Error: Junction must connect to at least one horizontal duct",
                 "Junction must connect to at least one horizontal duct", ERROR_SEV);
  else if (icon == 162 && h != 1)  // one duct: a second one joining it would make it a junction
    few = refuse("Error: Terminal must connect to one horizontal duct.", "Terminal must connect to one horizontal duct");
  if (few) {
    result = 1;
    if (!BuildingCheckActive) return result;
  }

  // Nothing lies above the top level to connect to.
  bool top = Levels.current && !Levels.current->next;
  if (top && (icon == 159 || icon == 161 || icon == 163))
    result = refuse(icon == 163 ? "A terminal cannot connect upward from highest level"
                                : "Error: Junction cannot connect upward from highest level",
                    "Junction cannot connect upward from highest level");
  return result;
}

int CheckDuctLayer(void) {
  Level *lev = Levels.current;
  const CellSet &s = SketchGrid.cur, &b = SketchGrid.below;
  if (!lev || !s.ducts) return 0;
  const int rows = SketchGrid.rows, cols = SketchGrid.cols;
  int error = 0;
  // Every end of every line piece must join the next piece or a junction or terminal; the
  // lines run to the sketch's edge too, so every cell is looked at.
  for (int r = 0; r < rows; r++)
    for (int c = 0; c < cols; c++) {
      int k = s.ducts(r, c);
      // Junctions and terminals are left to the second pass; only line pieces are followed here.
      if (!k || IconHas(k, ICON_JUNCTION)) continue;
      for (int d = 0; d < 4; d++) {
        // The low four bits of the icon's flags are its open directions, one per d from 0 to 3. A
        // piece with bits 0 and 2 set is tested towards two neighbours and can give two entries.
        if (!(IconKindFlags[k] & (1 << d))) continue;
        int nr = r + DirRow(d), nc = c + DirCol(d);
        bool inside = nr >= 0 && nc >= 0 && nr < rows && nc < cols;
        // The bounds test must come first, since it guards the read of the neighbour. A neighbour
        // off the grid always leaves the end open.
        if (inside && (IconHas(s.ducts(nr, nc), ICON_JUNCTION) || DuctJoinsFrom(r, c, d))) continue;
        char t[96];
        if (s.paths(r, c) > 0) snprintf(t, sizeof t, "Error: Duct segment %d has an open end.", (int)s.paths(r, c));
        else snprintf(t, sizeof t, "Error: Duct line has an open end.");
        // A line run off the sketch is shown where it leaves the cells the cursor reaches.
        int er = r, ec = c;
        NearestDrawableCell(&er, &ec);
        AddCheckError(lev, er, ec, t);
        error = 1;
      }
    }
  // Then the junctions and terminals: the list shows them first.
  for (int r = rows - 2; r >= 1; r--)
    for (int c = cols - 1; c >= 1; c--) {
      // The cell below is looked at too, so an upward junction is found even where this level has
      // nothing drawn above it.
      int below = Levels.below && b.ducts ? b.ducts(r, c) : 0;
      if ((IconHas(s.ducts(r, c), ICON_JUNCTION) || IconHas(below, ICON_JUNCTION)) && CheckJunctionLinks(r, c)) error = 1;
    }
  return error;
}

// The passes build on each other: FillZones first gives the cells their zone numbers, then come
// zones and volumes, icons in the ambient zone, vertical paths, ducts, and icons without a record.
// Actuator links come last. A failed fill ends the check at once.
int CheckLevel(void) {
  Level *lev = Levels.current;
  CellSet &s = SketchGrid.cur;
  if (!lev || !s.sketch) return 0;
  const int rows = SketchGrid.rows, cols = SketchGrid.cols;
  if (FillZones(SET_CURRENT, 1)) return 1;
  memset(SketchGrid.scolors.data, PAL_BACKGROUND, SketchGrid.cells);
  windowEvents.cellMarked(0, 0);
  int error = 0;
  // An undefined zone can cover many cells, so the level gets one entry for the first cell met,
  // while each such cell still sets the error.
  bool undefinedZoneSaid = false;
  for (int r = 1; r <= rows - 2; r++)
    for (int c = 1; c <= cols - 1; c++) {
      int32_t z = s.zones(r, c);
      if (z == 0 || z == -2) {
        if (!undefinedZoneSaid) {
          char t[96];
          snprintf(t, sizeof t, "Error: At least one zone is not defined on level: %s", lev->name);
          AddCheckError(lev, r, c, t);
          undefinedZoneSaid = true;
        }
        error = 1;
      }
      // From here on paths(r, c) is used as the number of the cell's item, so cells without one
      // are passed over.
      if (!mfTransient() || s.paths(r, c) <= 0) continue;
      int k = s.sketch(r, c);
      if (k == IK_ZONE) {
        Zone *zn = listed(ZnLst, s.paths(r, c));
        if (zn && zn->Vol <= 0.0f) AddCheckError(lev, r, c, "Error: Zone has zero volume."), error = 1;
      } else if (k == IK_AHS) {
        SimpleAhs *a = listed(AhsLst, s.paths(r, c));
        // A simple AHS has no volume of its own; its return and supply systems are separate zones,
        // each tested. A number that leads to no zone gives null and is skipped.
        Zone *zr = a ? listed(ZnLst, a->zr) : nullptr, *zs = a ? listed(ZnLst, a->zs) : nullptr;
        if (zr && zr->Vol <= 0.0f) AddCheckError(lev, r, c, "Error: Return system volume of simple AHS is zero."), error = 1;
        if (zs && zs->Vol <= 0.0f) AddCheckError(lev, r, c, "Error: Supply system volume of simple AHS is zero."), error = 1;
      }
    }
  for (int r = rows - 2; r >= 1; r--)
    for (int c = cols - 1; c >= 1; c--) {
      int k = s.sketch(r, c);
      // A zone value of -1 stands for ambient, where supplies, returns and sources are refused.
      if (k && s.zones(r, c) == -1) {
        if (k == IK_SUPPLY || k == IK_RETURN)
          AddCheckError(lev, r, c, "Error: Supplies and Returns of simple AHS are not permitted in the ambient zone."),
              error = 1;
        else if (IconHas(k, ICON_SOURCE))
          AddCheckError(lev, r, c, "Error: Contaminant source not permitted in the ambient zone."), error = 1;
      }
      // Supplies, returns and the AHS icon are excluded because they are drawn as paths or systems
      // but are not part of the vertical path test.
      if (IconHas(k, ICON_PATH) && k != IK_SUPPLY && k != IK_RETURN && k != IK_AHS && CheckVerticalPath(r, c)) error = 1;
    }
  if (CheckDuctLayer()) error = 1;
  for (int r = 1; r <= rows - 2; r++)
    for (int c = 1; c <= cols - 1; c++) {
      // A value of 0 means that the icon in the cell has no record yet.
      if (s.paths(r, c) == 0) {
        for (int layer = 1; layer >= 0; layer--) {
          int k = layer ? s.sketch(r, c) : s.ducts(r, c);
          // Duct lines, phantom and ambient icons may stand without a record, so they are no error
          // here; walls are passed over by the next test.
          if (!k || (!layer && k >= IK_DUCT_LINE_H && k <= IK_DUCT_CROSS) || (layer && (k == IK_PHANTOM || k == IK_AMBIENT)))
            continue;
          if (layer && IconHas(k, ICON_WALL)) continue;
          if (const char *t = undefinedIcon(layer, k)) AddCheckError(lev, r, c, t);
          error = 1;
        }
      }
      // Controls keep their number in ctrls, apart from the paths value above. Only a node that
      // has a number goes on to the value name test.
      int l = s.links(r, c);
      if (l >= 181 && l <= 187 && s.ctrls(r, c) == 0) {
        if (const char *t = undefinedControl(l)) AddCheckError(lev, r, c, t);
        error = 1;
      } else if (l == 185) {
        if (const char *t = valueNodeMissing(listed(CtLst, s.ctrls(r, c)))) AddCheckError(lev, r, c, t), error = 1;
      }
    }
  // Actuator links are followed only when the earlier passes found nothing.
  if (error) return error;
  for (int r = rows - 2; r >= 1; r--)
    for (int c = cols - 1; c >= 1; c--)
      if (s.links(r, c) && CheckActuatorLink(r, c)) error = 1;
  return error;
}

// Spreads a mark from ambient along the links until nothing more can be reached. A mark of 1 is
// reached, 0 is not yet reached and -1 is left out. What remains 0 goes to the error log; only
// items on the highest level concerned are also listed at their icons. Returns 1 when anything
// remained unreached.
int CheckConnectivity(void) {
  const int32_t nz = ZnLst.count, nj = JctLst.count;
  std::vector<int> zones((size_t)nz + 1, 0), jctns((size_t)nj + 1, 0);
  // Index 0 is ambient, the start of the spread; zones and junctions count from 1, which is why
  // both vectors have one extra place.
  zones[0] = 1;
  // A zone with bit 0x01 clear starts as reached, so it needs no link and can also pass the mark
  // on to its neighbours.
  for (int32_t i = 1; i <= nz; i++)
    if (Zone *z = listed(ZnLst, i)) zones[(size_t)i] = (z->f & 0x01) ? 0 : 1;
  // Terminals get -1 because a duct that ends at one is linked to the terminal's zone instead.
  for (int32_t i = 1; i <= nj; i++)
    if (Junction *j = listed(JctLst, i)) jctns[(size_t)i] = j->t ? -1 : 0;
  // Ambient has number -1 and becomes index 0; a missing zone becomes -1, which drops the link.
  auto zoneIndex = [](const Zone *z) { return !z ? -1 : z->nr == -1 ? 0 : z->nr; };
  // A link between two marks: a zone is its index, a junction its number + nz + 1.
  std::vector<std::pair<int32_t, int32_t>> links;
  for (int32_t i = 1; i <= PthLst.count; i++) {
    FlowPath *p = listed(PthLst, i);
    // Paths with one of the flag bits 0x78 or an element of kind 21 to 23 do not count as links,
    // so a zone joined only by these stays unreached.
    if (!p || (p->f & 0x78) || (p->elem && p->elem->kind >= 21 && p->elem->kind <= 23)) continue;
    int32_t a = zoneIndex(p->from), b = zoneIndex(p->to);
    if (a >= 0 && b >= 0) links.push_back({a, b});
  }
  for (int32_t i = 1; i <= DctLst.count; i++) {
    DuctSegment *d = listed(DctLst, i);
    if (!d || !d->from || !d->to || (d->elem && d->elem->kind >= 33 && d->elem->kind <= 35)) continue;
    // With nz = 5, junction 2 becomes 2 + 5 + 1 = 8, and mark(8) turns it back into jctns[2].
    // Zones keep 0 to 5, so the two ranges cannot meet.
    auto end = [&](const Junction *j) { return j->t ? zoneIndex(j->zone) : j->nr + nz + 1; };
    int32_t a = end(d->from), b = end(d->to);
    if (a >= 0 && b >= 0) links.push_back({a, b});
  }
  auto mark = [&](int32_t m) -> int & { return m <= nz ? zones[(size_t)m] : jctns[(size_t)(m - nz - 1)]; };
  // The links are in no useful order, so one pass may miss some: with links B-C and then
  // ambient-B, C is reached in the second pass. Each change turns a 0 into a 1 for good, so the
  // loop must end.
  for (bool changed = true; changed;) {
    changed = false;
    for (auto &l : links) {
      int &a = mark(l.first), &b = mark(l.second);
      if ((a == 1 && b == 0) || (a == 0 && b == 1)) {
        a = b = 1;
        changed = true;
      }
    }
  }
  Level *top = nullptr;
  bool any = false;
  FILE *log = errLogFile ? *errLogFile : nullptr;
  // Each unlinked item into the log; the highest level holding one.
  auto unlinked = [&](const char *what, int32_t i, Level *l) {
    if (log && !any) fprintf(log, "Error: Unlinked nodes:\n");
    any = true;
    if (log) fprintf(log, "%s: %3d\n", what, i);
    if (l && (!top || l->nr > top->nr)) top = l;
  };
  for (int32_t i = 1; i <= nz; i++)
    if (zones[(size_t)i] == 0) unlinked("     zone", i, listed(ZnLst, i)->level);
  for (int32_t i = 1; i <= nj; i++)
    if (jctns[(size_t)i] == 0) unlinked(" junction", i, listed(JctLst, i)->level);
  if (!any) return 0;
  if (log) fflush(log);
  if (top && SketchGrid.cur.sketch) {
    // The sketch grids hold the current level only, so the level is switched before they are read.
    // It stays switched after the return.
    SetCurrentLevel(top);
    const CellSet &s = SketchGrid.cur;
    for (int r = SketchGrid.rows - 2; r >= 1; r--)
      for (int c = SketchGrid.cols - 1; c >= 1; c--) {
        int32_t n = s.paths(r, c);
        if (n <= 0) continue;
        int k = s.sketch(r, c), d = s.ducts(r, c);
        // The number alone does not tell a zone from a junction, as both count from 1; the icon
        // decides which marks to look in.
        if ((k == IK_ZONE || k == IK_PHANTOM) && n <= nz && zones[(size_t)n] == 0)
          AddCheckError(top, r, c, "Error: Zone not connected to ambient by variable flow link.");
        else if (!k && d >= 158 && d <= 161 && n <= nj && jctns[(size_t)n] == 0)
          AddCheckError(top, r, c, "Error: Junction not connected to ambient by variable flow link.");
      }
  }
  return 1;
}

namespace {

// One common form for the five kinds of item that can use a value name. A cdvf of 1 asks for the
// cvf file and 2 for the dvf file. The texts are pointers, so an entry must not outlive its
// record.
struct CdvfItem {
  const char *what;
  int kind;  // Find kind
  int16_t cdvf;
  const char *name;
  int32_t nr;
};

}  // namespace

// Gathers the items first, then goes through them once for each of the two files. For an item the
// outcome is one of three: no file set, file not there, or name not in the header. The box about a
// missing file is shown at most once per file, while each item that needs the file gets its own
// entry.
int CheckCdvfNames(void) {
  std::vector<CdvfItem> items;
  EachListedItem(ZnLst, [&](Zone *z) { items.push_back({"Zone", FIND_ZONE, z->cdvf, z->cdvfName, z->nr}); });
  EachListedItem(PthLst, [&](FlowPath *p) { items.push_back({"Path", FIND_PATH, p->cdvf, p->cdvfName, p->nr}); });
  EachListedItem(CssLst, [&](SourceSink *x) { items.push_back({"Source/Sink", FIND_SOURCE, x->cdvf, x->cdvfName, x->nr}); });
  EachListedItem(DctLst, [&](DuctSegment *d) { items.push_back({"Duct", FIND_DUCT, d->cdvf, d->cdvfName, d->nr}); });
  EachListedItem(JctLst, [&](Junction *j) {
    items.push_back({"Junction/Terminal", FIND_JUNCTION, j->cdvf, j->cdvfName, j->nr});
  });
  int result = 0;
  for (int discrete = 0; discrete <= 1; discrete++) {
    const char *file = discrete ? PrjRunControl.dvfFile : PrjRunControl.cvfFile;
    const char *ext = discrete ? "dvf" : "cvf";
    bool none = strcmp(file, "null") == 0 || file[0] == '\0';
    // A file named but not in the project's folder (left behind by a Save As elsewhere) holds
    // no names to miss: the user is told where it was looked for, once, and each item that
    // needs it is listed.
    bool gone = !none && !ValuesFileThere(file), told = false;
    // Control nodes of the file's kind take their values from it too (their entries come
    // from the level check).
    bool nodesUse = false;
    // Node kinds 3 and 4 match discrete 0 and 1.
    EachListedItem(CtLst, [&](ControlNode *n) { nodesUse = nodesUse || (n->kind == 3 + discrete && n->data); });
    // Without this a project where only control nodes use the file would get no box that says
    // where it was looked for.
    if (gone && nodesUse) {
      ShowMessage(ERROR_SEV, discrete ? "DVF file not found.\n" : "CVF file not found.\n",
                  ProjectInputShownPath(file).c_str(), "");
      told = true;
      result = 1;
    }
    for (const CdvfItem &it : items) {
      if (it.cdvf != discrete + 1) continue;
      // The header is consulted only when a file is set and present; in the other two cases the
      // item is listed without a lookup.
      bool missing = !none && !gone && CdvfNameMissing(discrete ? &ProjectDvfHeader : &ProjectCvfHeader, it.name);
      if (!none && !gone && !missing) continue;
      if (gone && !told) {
        ShowMessage(ERROR_SEV, discrete ? "DVF file not found.\n" : "CVF file not found.\n",
                    ProjectInputShownPath(file).c_str(), "");
        told = true;
      }
      char t[160];
      if (none) snprintf(t, sizeof t, "Error: %s uses %s name but no %s file is set for the project.", it.what, ext, ext);
      else if (gone) snprintf(t, sizeof t, "Error: %s uses %s name but the %s file was not found.", it.what, ext, ext);
      else snprintf(t, sizeof t, "Error: %s uses %s name but it is not found in the %s file.", it.what, ext, ext);
      AddCheckErrorAt(it.nr, it.kind, t);
      result = 1;
    }
  }
  return result;
}

namespace {

/* Where a point lies along a zone's axis (m from its first end) and the axis length. */
struct Axis {
  float x1, y1, h1, dx, dy, dh, L;
  // The members are set in the order they are declared, so dx, dy and dh are ready when L is
  // computed from them. L must stay the last one.
  explicit Axis(const Zone *z)
      : x1(z->X1), y1(z->Y1), h1(z->H1), dx(z->X2 - z->X1), dy(z->Y2 - z->Y1), dh(z->H2 - z->H1),
        L(std::sqrt(dx * dx + dy * dy + dh * dh)) {}
  // Projects the point on the axis and tests only the distance along it. For an axis from (0,0,0)
  // to (4,0,0), the point (2,3,0) gives 8 / 4 = 2 and holds, however far it lies to the side;
  // (5,0,0) gives 5 and fails against 4.005.
  bool holds(float x, float y, float h) const {
    const float tol = 0.005f;  // m
    // An axis of length 0 would divide by zero; the point is then taken to lie at its start.
    float along = L > 0.0f ? ((x - x1) * dx + (y - y1) * dy + (h - h1) * dh) / L : 0.0f;
    return along >= -tol && along <= L + tol;
  }
};

// Accepts null, so callers can pass the zone of an item without testing it first.
bool oneD(const Zone *z) { return z && z != &AmbientZone && z->axs; }

// True only when an entry was listed. Items in ordinary zones, in ambient or without a zone do not
// fail.
bool pointFails(int32_t nr, int kind, const char *who, const char *what, const Zone *z, float x, float y, float h) {
  if (!oneD(z) || Axis(z).holds(x, y, h)) return false;
  char t[200];
  snprintf(t, sizeof t, "%s %d %s", who, (int)nr, what);
  AddCheckErrorAt(nr, kind, t);
  return true;
}

}  // namespace

// Tests the axes and cells of the zones first, then the places of sources, junctions, paths and
// occupants along them. The first error ends the check with 0, so one run lists at most one error;
// warnings are listed and the check goes on.
int Check1DZones(void) {
  for (int32_t i = 1; i <= ZnLst.count; i++) {
    Zone *z = listed(ZnLst, i);
    if (!oneD(z)) continue;
    char t[200];
    float L = Axis(z).L;
    // A length of 0.005 m is an error and stops the check, 0.5 m only gives the warning below, and
    // 1.0 m gives neither.
    if (L < 0.01f) {
      snprintf(t, sizeof t, "%s %d %s %g %s", "Error: Zone ", (int)z->nr, "1D axis length (", (double)L,
               " m) must be greater than 0.01 m.");
      AddCheckErrorAt(z->nr, FIND_ZONE, t);
      return 0;
    }
    if (L < 1.0f) {
      snprintf(t, sizeof t, "%s %d %s %g %s", "Warning; Zone ", (int)z->nr, "1D axis length (", (double)L,
               " m) is less than 1.0 m.");
      AddCheckErrorAt(z->nr, FIND_ZONE, t);
    }
    if (z->celldx < 0.01f) {
      snprintf(t, sizeof t, "%s %d %s%g %s", "Warning: Zone ", (int)z->nr, "1D cell length (", (double)z->celldx,
               " m) is less than 0.01 m.");
      AddCheckErrorAt(z->nr, FIND_ZONE, t);
    }
    if (z->Dax < 0.0f) {
      snprintf(t, sizeof t, "%s %d %s", "Error: Zone ", (int)z->nr, " axial diffusion coef. must be greater than 0.0.");
      AddCheckErrorAt(z->nr, FIND_ZONE, t);
      return 0;
    }
  }
  for (int32_t i = 1; i <= CssLst.count; i++) {
    SourceSink *x = listed(CssLst, i);
    if (!x) continue;
    // The second point is tested only when the first passed, so a source gives one entry.
    if (pointFails(x->nr, FIND_SOURCE, "Error: Source ", "Min point not located within extent of 1D zone axis.", x->zone,
                   x->Xmin, x->Ymin, x->Hmin) ||
        pointFails(x->nr, FIND_SOURCE, "Error: Source ", "Max point not located within extent of 1D zone axis.", x->zone,
                   x->Xmax, x->Ymax, x->Hmax))
      return 0;
  }
  for (int32_t i = 1; i <= JctLst.count; i++) {
    Junction *j = listed(JctLst, i);
    if (j && pointFails(j->nr, FIND_JUNCTION, j->t ? "Error: Terminal " : "Error: Junction ",
                        "location not within extent of 1D zone axis.", j->zone, j->X, j->Y, j->relHt))
      return 0;
  }
  for (int32_t i = 1; i <= PthLst.count; i++) {
    FlowPath *p = listed(PthLst, i);
    if (!p) continue;
    bool supply = p->icn == IK_SUPPLY, ret = p->icn == IK_RETURN;
    const char *who = supply ? "Error: Supply" : ret ? "Error: Return" : "Error: Path";
    // Both sides are tested, since a path can join two 1D zones and has to lie along each axis.
    for (const Zone *z : {p->from, p->to})
      if (pointFails(p->nr, FIND_PATH, who, "location not within extent of 1D zone axis.", z, p->X, p->Y, p->relHt))
        return 0;
  }
  for (NamedRecord *r = OshLst.sorted.first; r; r = r->next) {
    // The cast relies on the named head being the first member of the schedule record.
    OccupancySchedule *o = reinterpret_cast<OccupancySchedule *>(r);
    // The last point is not tested: with npts = 5 the points 0 to 3 are. A schedule with one point
    // or none is passed over.
    for (int k = 0; k + 1 < o->npts; k++) {
      const Zone *z = o->zone[k];
      if (!oneD(z) || Axis(z).holds(o->X[k], o->Y[k], o->relHt[k])) continue;
      char t[256];
      snprintf(t, sizeof t, "%s %s %s %s %s %s %s %s %s", "Error: Occupancy Schedule:", o->head.name, "at time",
               secToTime(o->time[k]), "Level:", z->level ? z->level->name : "", "Zone:", z->name,
               "\n Location not within extent of 1D zone axis.");
      // The point's place on the drawing is its zone: the message stands at the zone's icon.
      AddCheckErrorAt(z->nr, FIND_ZONE, t);
      return 0;
    }
  }
  return 1;
}
