// project-pack: the packing of the placed-item lists from the level icons (levels from the
// top down, icons in list order), the evaluation order of control networks, the icon-list
// check and the WPC marks of openings to the ambient. Owns no state: every pass works on
// the project's lists and icon lists and leaves them consistent.
#include "project-pack.h"

#include <cstdio>
#include <string>
#include <unordered_map>

#include "check-problems.h"
#include "error-trap.h"
#include "find-item.h"
#include "show-message.h"
#include "string-util.h"

/* ---- icon kinds ------------------------------------------------------------------------- */

static bool kindIn(int k, int lo, int hi) { return k >= lo && k <= hi; }
// The kind numbers in these tests decide which list an icon's nr refers to. They must agree with
// the ranges in IconRules, or a number is checked against one list and renumbered from another.
static bool isZoneIcon(int k) { return k == 5; }
static bool isPhantomZoneIcon(int k) { return k == 6; }
// Kind 26 lies between the two ranges but is not a path icon, and IconRules has no row for it.
static bool isPathIcon(int k) { return kindIn(k, 23, 25) || kindIn(k, 27, 31) || k == 128 || k == 129; }
static bool isDuctEnd(int k) { return kindIn(k, 154, 157); }
static bool isJunctionIcon(int k) { return kindIn(k, 158, 164); }
// Kind 186 is left out, so such an icon does not fix a node's place in the order. RenumberControls
// still updates its number in its second pass over the icons.
static bool isNodeIcon(int k) { return kindIn(k, 181, 185) || k == 187; }
enum { ICON_NOTE = 42, ICON_AHS = 130, ICON_EXPOSURE = 131, ICON_SOURCE = 133, ICON_SUPER_NODE = 187 };

/* ---- list rebuilding --------------------------------------------------------------------- */

int32_t reorderFailed(const char *name, int32_t count, const std::vector<const void *> &slots,
                      const std::vector<int32_t> &numbers) {
  FILE *log = errLogStream();
  if (log) {
    fprintf(log, "Error in %sList:\n", name);
    // List numbers start at 1 and the two vectors at 0, so record j is found in slot j - 1.
    for (int32_t j = 1; j <= count; j++) {
      if (slots[(size_t)j - 1])
        fprintf(log, " %3d %3d [%p]\n", j, numbers[(size_t)j - 1], slots[(size_t)j - 1]);
      else
        fprintf(log, " %3d null [0]\n", j);
    }
    // Flushed before the FATAL report, so the dump is on file should that report end the program.
    fflush(log);
  }
  errorReport(FATAL, __FILE__, __LINE__, name, "List reordering error", "");
  return count;
}

/* Records in their new order: each taken once, numbered 1, 2, ... as it is appended. */
template <class T> struct NewOrder {
  // Position i holds the record that will get number i + 1.
  std::vector<T *> order;
  std::unordered_map<const T *, int32_t> number;   // record -> new number
  // Adding a record again returns its first number: records A, B, A give 1, 2, 1. Null gives 0 and
  // takes no number. The record's own nr is left alone until finish, so lookups by old number keep
  // working while the order is being built.
  int32_t add(T *r) {
    if (!r) return 0;
    auto it = number.find(r);
    if (it != number.end()) return it->second;
    order.push_back(r);
    int32_t n = (int32_t)order.size();
    number[r] = n;
    return n;
  }
  /* Records no icon stood for keep their old order after the others: nothing is lost. */
  void addRest(const PrjList<T> &l) {
    for (int32_t i = 1; i <= l.count; i++)
      if (l.vec && i <= l.vec.hi && l.vec[i]) add(l.vec[i]);
  }
  // Must come after the last lookup by old number, because it rewrites every nr and puts the list
  // itself in the new order.
  int32_t finish(PrjList<T> &l, const char *vecName, const char *name) {
    for (size_t i = 0; i < order.size(); i++) order[i]->nr = (int32_t)i + 1;
    return ReorderList(l, order, vecName, name);
  }
};

// Any number outside the list gives null, including 0 and the negative numbers zone icons may
// hold. Callers therefore test the pointer instead of the range.
template <class T> static T *listItem(const PrjList<T> &l, int32_t nr) {
  return l.vec && nr >= 1 && nr <= l.count && nr <= l.vec.hi ? l.vec[nr] : nullptr;
}

/* Levels from the top down, every icon of each in list order. */
template <class F> static void topDown(F &&visit) {
  // The visitor may change an icon's nr, since the walk depends only on the links.
  for (Level *lev = LevLast; lev; lev = lev->prev)
    for (SketchIcon *ic = lev->icons; ic; ic = ic->next) visit(ic);
}

/* ---- zones -------------------------------------------------------------------------------- */

void RenumberZones(void) {
  // A zone's new number comes from its first zone icon, seen from the top level down. Phantom
  // icons and undrawn systems only follow that numbering, so they are updated after every zone has
  // a number.
  NewOrder<Zone> zones;
  std::unordered_map<const SimpleAhs *, bool> numbered;   // systems whose zones are done
  for (Level *lev = LevLast; lev; lev = lev->prev) {
    // The systems of a level, in icon order; their two zones follow the level's own zones.
    // No fixed limit: a limit would make every later save fail.
    std::vector<SimpleAhs *> systems;
    for (SketchIcon *ic = lev->icons; ic; ic = ic->next) {
      if (ic->nr <= 0) continue;
      if (isZoneIcon(ic->kind)) {
        // The icon is rewritten at once. Each icon is visited a single time, so its new number is
        // never taken for an old one. Further icons of the same zone receive the same number.
        if (Zone *z = listItem(ZnLst, ic->nr)) ic->nr = zones.add(z);
      } else if (ic->kind == ICON_AHS) {
        SimpleAhs *a = listItem(AhsLst, ic->nr);
        // A system with several icons is taken at the first one; its zones are not moved by the
        // others.
        if (a && !numbered[a]) {
          numbered[a] = true;
          systems.push_back(a);
        }
      }
    }
    // Runs after all icons of the level: with two zones and one system on the top level, the zones
    // get 1 and 2, and the system's zr and zs get 3 and 4.
    for (SimpleAhs *a : systems) {
      Zone *zr = listItem(ZnLst, a->zr), *zs = listItem(ZnLst, a->zs);
      if (zr) a->zr = zones.add(zr);
      if (zs) a->zs = zones.add(zs);
    }
  }
  // Phantom icons, and systems no icon stands for, by their zones' new numbers.
  std::unordered_map<int32_t, Zone *> old;
  // Keyed by old number. ZnLst still has its old order here, since only finish rearranges it.
  for (int32_t i = 1; i <= ZnLst.count; i++)
    if (Zone *z = listItem(ZnLst, i)) old[i] = z;
  // Must precede the renumbering below, so that every zone in the old map already has a new number
  // to be found.
  zones.addRest(ZnLst);
  // A number that is not in the old list, such as -1 or -2, is left as it is.
  auto renumber = [&](int32_t &nr) {
    auto it = old.find(nr);
    if (it != old.end()) nr = zones.number[it->second];
  };
  topDown([&](SketchIcon *ic) {
    if (ic->nr > 0 && isPhantomZoneIcon(ic->kind)) renumber(ic->nr);
  });
  for (int32_t i = 1; i <= AhsLst.count; i++) {
    SimpleAhs *a = listItem(AhsLst, i);
    // Systems handled at their icon already hold new numbers. Translating them again would read a
    // new number as an old one and could point the system at another zone.
    if (!a || numbered[a]) continue;
    renumber(a->zr);
    renumber(a->zs);
  }
  zones.finish(ZnLst, "ZnLst", "Zone");
}

/* ---- paths, filters, junctions, ducts, sources, exposures, notes ---------------------------- */

void RenumberItems(void) {
  // All the orders are built together because the lists refer to each other: paths, ducts and
  // terminals bring their filters along. Until the finish calls at the end, every lookup goes
  // through the old numbers.
  NewOrder<FlowPath> paths;
  NewOrder<Filter> filters;
  NewOrder<Junction> junctions;
  NewOrder<DuctSegment> ducts;
  NewOrder<SourceSink> sources;
  NewOrder<Exposure> exposures;
  NewOrder<Note> notes;
  // A super element path's sub-paths are numbered right after it.
  auto addPath = [&](FlowPath *p) {
    int32_t n = paths.add(p);
    // A sub-path is taken only if the path list really holds that same record at its number;
    // otherwise it gets no place in the new order.
    for (const PathSubNode *k = p->subPaths; k; k = k->next)
      if (k->path && listItem(PthLst, k->path->nr) == k->path) paths.add(k->path);
    return n;
  };
  // Returns 0 for a duct that is already numbered as well as for null, so the result cannot serve
  // as the duct's number. The duct-end branch reads the map for that reason.
  auto addDuct = [&](DuctSegment *d) {
    if (!d || ducts.number.count(d)) return 0;
    int32_t n = ducts.add(d);
    filters.add(d->filter);
    return n;
  };
  topDown([&](SketchIcon *ic) {
    if (ic->nr <= 0) return;
    int k = ic->kind;
    if (isPathIcon(k)) {
      if (FlowPath *p = listItem(PthLst, ic->nr)) {
        ic->nr = addPath(p);
        filters.add(p->filter);
      }
    } else if (k == ICON_NOTE) {
      if (Note *n = listItem(NtLst, ic->nr)) ic->nr = notes.add(n);
    } else if (k == ICON_AHS) {
      if (SimpleAhs *a = listItem(AhsLst, ic->nr)) {
        // Only the filters get their place at the system's icon. The paths wait until the drawn
        // ones are numbered, so pr and ps still hold old numbers here.
        if (FlowPath *p = listItem(PthLst, a->pr)) filters.add(p->filter);
        if (FlowPath *p = listItem(PthLst, a->ps)) filters.add(p->filter);
      }
    } else if (k == ICON_EXPOSURE) {
      if (Exposure *x = listItem(PxLst, ic->nr)) ic->nr = exposures.add(x);
    } else if (k == ICON_SOURCE) {
      if (SourceSink *s = listItem(CssLst, ic->nr)) ic->nr = sources.add(s);
    } else if (isDuctEnd(k)) {
      if (DuctSegment *d = listItem(DctLst, ic->nr)) {
        addDuct(d);
        ic->nr = ducts.number[d];
      }
    } else if (isJunctionIcon(k)) {
      if (Junction *j = listItem(JctLst, ic->nr)) {
        // The icon kind settles t: kinds 158 to 161 force it to 0, while 162 to 164 turn only a 0
        // into 1. A terminal with t = 3 under icon 162 therefore stays 3, which the WPC marking
        // relies on.
        if (k <= 161) j->t = 0;
        else if (j->t == 0) j->t = 1;
        ic->nr = junctions.add(j);
        // A duct reached through its junction is numbered here unless an earlier icon already
        // brought it in.
        addDuct(j->dct);
        filters.add(j->term.filter);
      }
    }
  });
  // The three paths of each system follow the drawn ones, in system order.
  for (int32_t i = 1; i <= AhsLst.count; i++) {
    SimpleAhs *a = listItem(AhsLst, i);
    if (!a) continue;
    // The references are changed in place from old to new numbers. Each system is passed once, so
    // none is translated twice.
    for (int32_t *ref : {&a->pr, &a->ps, &a->px})
      if (FlowPath *p = listItem(PthLst, *ref)) *ref = addPath(p);
  }
  // Paths without an icon or system go last. Going through addPath again is harmless for numbered
  // ones, and keeps the sub-paths of the remaining ones behind them.
  for (int32_t i = 1; i <= PthLst.count; i++)
    if (FlowPath *p = listItem(PthLst, i)) addPath(p);
  junctions.addRest(JctLst);
  for (int32_t i = 1; i <= DctLst.count; i++) addDuct(listItem(DctLst, i));
  // Picks up filters not yet met, such as those on the systems' px paths or on undrawn paths. A
  // filter shared by several users keeps the number of its first one.
  for (int32_t i = 1; i <= PthLst.count; i++)
    if (FlowPath *p = listItem(PthLst, i)) filters.add(p->filter);
  for (int32_t i = 1; i <= JctLst.count; i++)
    if (Junction *j = listItem(JctLst, i)) filters.add(j->term.filter);
  filters.addRest(FltLst);
  sources.addRest(CssLst);
  exposures.addRest(PxLst);
  notes.addRest(NtLst);
  // From here on old numbers are no longer valid, so no lookup by an icon's or system's former
  // number may be added below.
  paths.finish(PthLst, "PthLst", "Path");
  filters.finish(FltLst, "FltLst", "Filter");
  junctions.finish(JctLst, "JctLst", "Jct");
  ducts.finish(DctLst, "DctLst", "Dct");
  sources.finish(CssLst, "CssLst", "Css");
  exposures.finish(PxLst, "PxLst", "Pexp");
  notes.finish(NtLst, "NtLst", "Note");
}

/* ---- control nodes --------------------------------------------------------------------------- */

void RenumberControls(void) {
  // Works in two passes over the icons. The first only sets the order of the nodes; the second
  // rewrites icon numbers once every node has its new one, because link icons refer to nodes that
  // may be drawn later.
  NewOrder<ControlNode> nodes;
  auto addNode = [&](ControlNode *n) {
    // A node already placed, for instance as a sub-node of an earlier super node, keeps its place.
    if (!n || nodes.number.count(n)) return;
    nodes.add(n);
    // A super node's sub-nodes follow it.
    if (n->kind == CTRL_SUP && n->data) {
      CtrlSup *d = static_cast<CtrlSup *>(n->data);
      int32_t nn = d->se ? d->se->nn : 0;
      // The vector is indexed from 1, and both the element's node count and the vector's upper
      // bound limit the walk.
      for (int32_t k = 1; d->sub && k <= nn && k <= d->sub.hi; k++) nodes.add(d->sub[k]);
    }
  };
  topDown([&](SketchIcon *ic) {
    if (ic->nr > 0 && isNodeIcon(ic->kind)) addNode(listItem(CtLst, ic->nr));
  });
  // One slot more than the count, so that an old number serves directly as the index; slot 0 stays
  // null.
  std::vector<ControlNode *> old(CtLst.vec.data ? (size_t)CtLst.count + 1 : 1, nullptr);
  for (int32_t i = 1; i <= CtLst.count; i++) old[(size_t)i] = listItem(CtLst, i);
  for (int32_t i = 1; i <= CtLst.count; i++) addNode(old[(size_t)i]);
  // Covers links (168 to 180) as well as nodes, since both hold control numbers. An icon whose old
  // number names no record is left unchanged.
  topDown([&](SketchIcon *ic) {
    if (ic->nr > 0 && kindIn(ic->kind, 168, 187) && ic->nr < (int32_t)old.size() && old[(size_t)ic->nr])
      ic->nr = nodes.number[old[(size_t)ic->nr]];
  });
  nodes.finish(CtLst, "CtLst", "Ctrl");
}

/* ---- control sequencing ------------------------------------------------------------------------ */

/* The input of a node: its link, or for an unlinked sub-node its number in the list. */
static ControlNode *inputOf(const ControlNode *n, int which, const IdxVec<ControlNode *> &list, int32_t count) {
  ControlNode *p = which == 1 ? n->pc1 : n->pc2;
  int32_t c = which == 1 ? n->c1 : n->c2;
  // The link wins when both are present; the number is only a fallback, and out of range it gives
  // null.
  if (p) return p;
  return c >= 1 && c <= count && list && c <= list.hi ? list[c] : nullptr;
}

// Gives every node a seq higher than those of the inputs it waits for. Nodes that need no input
// start, then repeated passes number each node whose inputs are numbered. Returns 0 only when the
// count reaches expected and nothing is left waiting. With se set it works on that element's own
// nodes, otherwise on the project's list.
int SequenceControls(int32_t expected, ControlSuperElement *se, int mark) {
  const IdxVec<ControlNode *> &list = se ? se->nodes : CtLst.vec;
  int32_t count = se ? se->nn : CtLst.count;
  ControlNode *input = se ? se->inNode : nullptr;
  std::vector<ControlNode *> waiting;
  int32_t seq = 0;
  auto sequenced = [](const ControlNode *p) { return p && p->seq > 0; };
  for (int32_t i = 1; i <= count; i++) {
    ControlNode *n = list && i <= list.hi ? list[i] : nullptr;
    if (!n) continue;
    // A super element's input node may start whatever its own input count is, since its value
    // comes from outside the element. A CTRL_SPH node never starts on a zero input count alone.
    bool isFree = (input && n == input) || (n->n == 0 && n->kind != CTRL_SPH);
    // The reset to 0 matters: a seq from an earlier run would make a waiting node look finished.
    n->seq = isFree ? ++seq : 0;
    if (!isFree) waiting.push_back(n);
  }
  // An empty project list also ends here, as it has no starting node either.
  if (seq == 0) {
    if (!se) {
      // A user's network without a start: the check fails, the project stays open.
      errorReport(ERROR_SEV, __FILE__, __LINE__, "No initial controls", "");
      return 1;
    }
    if (!input) {
      errorReport(ERROR_SEV, __FILE__, __LINE__,
                  "Super Element has no initial controls or Input node", "");
      return 1;
    }
  }
  bool progress = true;
  // Each pass must number at least one node or the loop stops, so a circle cannot keep it running.
  while (!waiting.empty() && progress) {
    progress = false;
    std::vector<ControlNode *> still;
    // Numbers given earlier in a pass count at once. With list order A, C, B, where B reads A and
    // C reads B, A starts as 1, the first pass gives B 2 and the second gives C 3.
    for (ControlNode *n : waiting) {
      ControlNode *in1 = inputOf(n, 1, list, count), *in2 = inputOf(n, 2, list, count);
      bool ready = false;
      if (n->kind == CTRL_SPH) {
        // Inside a super element this kind waits for nothing; in the project it waits for its
        // first input.
        ready = se ? true : sequenced(in1);
      } else if (n->n == 1) {
        ready = n == input || sequenced(in1);
      } else if (n->n == 2) {
        ready = (sequenced(in1) && sequenced(in2)) || (n == input && sequenced(in2));
      } else if (n->n > 2) {
        const CtrlSum *d = static_cast<const CtrlSum *>(n->data);
        // Without its data the inputs are unknown, so the node stays waiting and is reported at
        // the end.
        ready = d != nullptr;
        for (int32_t k = 1; d && k <= d->m; k++) {
          ControlNode *p = d->pc && k <= d->pc.hi ? d->pc[k] : nullptr;
          // As in inputOf, the number is used only when the pointer is missing.
          if (!p && d->cnode && d->cnode[k] >= 1 && d->cnode[k] <= count) p = list[d->cnode[k]];
          if (!sequenced(p)) ready = false;
        }
      }
      if (ready) {
        n->seq = ++seq;
        progress = true;
      } else {
        still.push_back(n);
      }
    }
    waiting.swap(still);
  }
  // Both conditions are needed: a null slot in the list leaves nothing waiting but can still keep
  // seq below expected.
  if (seq == expected && waiting.empty()) return 0;
  if (!se) {
    for (ControlNode *n : waiting) {
      // With mark 0 the caller gets only the result, and no problem entries are made.
      if (!mark) break;
      FoundItem *at = FindItemByNumber(n->nr, FIND_CONTROL);
      // A node without an icon gets no entry, but the function still returns 1.
      if (at)
        AddCheckError(at->level, at->row, at->col,
                      "Error: This control cannot be sequenced because it is part of a circular "
                      "control network.");
    }
    return 1;
  }
  errorReport(ERROR_SEV, __FILE__, __LINE__, "Circular control network in Super Control Element: ",
              se->head.name, "");
  if (FILE *log = errLogStream()) {
    fprintf(log, "  Unsequenced controls: ");
    for (ControlNode *n : waiting) fprintf(log, "%d ", n->nr);
    fprintf(log, "\n");
    fflush(log);
  }
  std::string text = "Unsequenced control nodes:\n";
  int shown = 0;
  for (ControlNode *n : waiting) {
    std::string piece = std::to_string(n->nr) + " ";
    // The heading takes 27 characters, so eleven numbers stay well below 256 and the count is what
    // normally ends the list. The log above names every node.
    if (shown >= 11 || text.size() + piece.size() >= 256) break;
    text += piece;
    shown++;
  }
  ShowMessage(WARNING, text.c_str(), "");
  return 1;
}

/* ---- the icon-list check ------------------------------------------------------------------------ */

/* What an icon kind's number must be, and what becomes of a bad one. */
struct IconRule {
  int lo, hi;              // kinds
  const char *what;        // "Invalid <what> #"
  int32_t (*count)(void);  // the list's count; null: a fixed number (fixed)
  int32_t fixed;
  // Not used for the zone row, whose valid numbers have a gap at 0, nor for rows with a fixed
  // number.
  int minNr;               // lowest valid number
  int32_t setTo;           // the correction
  int outcome;             // 0 set to undefined, 1 corrected, 2 cannot be undefined
};

static int32_t zoneCount(void) { return ZnLst.count; }
static int32_t pathCount(void) { return PthLst.count; }
static int32_t noteCount(void) { return NtLst.count; }
static int32_t ahsCount(void) { return AhsLst.count; }
static int32_t exposureCount(void) { return PxLst.count; }
static int32_t sourceCount(void) { return CssLst.count; }
static int32_t ductCount(void) { return DctLst.count; }
static int32_t junctionCount(void) { return JctLst.count; }
static int32_t controlCount(void) { return CtLst.count; }

// The values are also indexes into the endings in CheckIconList, so both must keep the same order.
enum { SET_UNDEFINED = 0, CORRECTED = 1, NOT_UNDEFINABLE = 2 };
// The ranges do not overlap, so at most one row fits a kind. A kind without a row is reported as
// an invalid icon.
static const IconRule IconRules[] = {
    {5, 6, "zone", zoneCount, 0, -2, -2, SET_UNDEFINED},
    {7, 7, "AMBT", nullptr, -1, -1, -1, CORRECTED},
    {11, 12, "wall", nullptr, 0, 0, 0, CORRECTED},
    {14, 22, "wall", nullptr, 0, 0, 0, CORRECTED},
    {23, 25, "path", pathCount, 0, 0, 0, SET_UNDEFINED},
    {27, 31, "path", pathCount, 0, 0, 0, SET_UNDEFINED},
    {128, 129, "path", pathCount, 0, 0, 0, SET_UNDEFINED},
    {42, 42, "note", noteCount, 0, 0, 0, SET_UNDEFINED},
    {130, 130, "AHS", ahsCount, 0, 0, 0, SET_UNDEFINED},
    {131, 131, "exposure", exposureCount, 0, 0, 0, SET_UNDEFINED},
    {133, 133, "source", sourceCount, 0, 0, 0, SET_UNDEFINED},
    {145, 151, "duct", ductCount, 0, 0, 0, SET_UNDEFINED},
    {154, 157, "duct", ductCount, 0, 1, 0, NOT_UNDEFINABLE},
    {158, 164, "junction", junctionCount, 0, 0, 0, SET_UNDEFINED},
    {168, 180, "link", controlCount, 0, 0, 0, SET_UNDEFINED},
    {181, 187, "control", controlCount, 0, 0, 0, SET_UNDEFINED},
};

static bool iconNumberValid(const IconRule &r, int32_t nr) {
  // Rows without a count accept one number only: 0 for walls, -1 for kind 7.
  if (!r.count) return nr == r.fixed;
  // The first row is recognised by its lowest kind. With four zones the valid numbers are -2, -1
  // and 1 to 4, while 0 and 5 are bad.
  if (r.lo == 5) return nr >= -2 && nr != 0 && nr <= r.count();   // -1 ambient, -2 undefined
  return nr >= r.minNr && nr <= r.count();
}

// Goes through all icons even after an error, so one call reports every bad one. Only an unknown
// kind or a bad duct end makes the result 1; numbers that can be reset are reported and repaired
// without failing the project.
int CheckIconList(void) {
  static const char *const endings[] = {"\nThe icon has been set to undefined.",
                                        "\nThe icon has been corrected.",
                                        "\nThis icon cannot be undefined."};
  int result = 0;
  for (Level *lev = LevFirst; lev; lev = lev->next) {
    for (SketchIcon *ic = lev->icons; ic; ic = ic->next) {
      char where[96];
      // Written before any correction, so the message shows the number that was found.
      snprintf(where, sizeof where, ": level %d icon (%d %d %d %d)", lev->nr, ic->kind, ic->col,
               ic->row, ic->nr);
      const IconRule *rule = nullptr;
      for (const IconRule &r : IconRules)
        if (kindIn(ic->kind, r.lo, r.hi)) rule = &r;
      if (!rule) {
        errorReport(ERROR_SEV, __FILE__, __LINE__, "Invalid icon", where, "");
        result = 1;
        continue;
      }
      if (iconNumberValid(*rule, ic->nr)) continue;
      std::string text = std::string("Invalid ") + rule->what + " #";
      errorReport(ERROR_SEV, __FILE__, __LINE__, text.c_str(), where, endings[rule->outcome], "");
      // With ten paths, a path icon holding 12 is set to 0 and the result stays as it was. A duct
      // end holding 0 keeps its number and fails the check, since those kinds need at least 1.
      if (rule->outcome == NOT_UNDEFINABLE) result = 1;
      else ic->nr = rule->setTo;
    }
  }
  return result;
}

/* ---- WPC marks -------------------------------------------------------------------------------------- */

enum { WPC_BITS = 0x02 | 0x04, PATH_AHS_OA = 0x20, PATH_AHS_OTHER = 0x10 | 0x40, TERMINAL_EXTERIOR = 3 };

// Sets the bits that PLDterm and PLDpath later read, so it has to run before the location list is
// built.
void SetWpcFlags(int wpcFlag) {
  for (int32_t i = 1; i <= PthLst.count; i++) {
    FlowPath *p = listItem(PthLst, i);
    if (!p) continue;
    // Cleared on every path before any test, so a call with wpcFlag 0 removes all marks and a path
    // moved away from the ambient loses its own.
    p->f = (int16_t)(p->f & ~WPC_BITS);
    if (!wpcFlag || (p->from != &AmbientZone && p->to != &AmbientZone)) continue;
    // An ambient path needs an element or the 0x20 bit to be marked. Without either, one with the
    // 0x10 or 0x40 bit is passed over silently, and any other is reported as an error.
    if (p->elem || (p->f & PATH_AHS_OA))
      p->f = (int16_t)(p->f | WPC_BITS);
    else if (!(p->f & PATH_AHS_OTHER))
      errorReport(ERROR_SEV, __FILE__, __LINE__, "WPC definition error for path ", fmtInt(p->nr), "");
  }
  for (int32_t i = 1; i <= JctLst.count; i++) {
    Junction *j = listItem(JctLst, i);
    if (!j) continue;
    j->f = (int16_t)(j->f & ~WPC_BITS);
    // Both conditions must hold, so PLDterm's complaint about a marked terminal outside the
    // ambient arises only if the zone changes after this call or the bits were set elsewhere.
    if (wpcFlag && j->t == TERMINAL_EXTERIOR && j->zone == &AmbientZone) j->f = (int16_t)(j->f | WPC_BITS);
  }
}
