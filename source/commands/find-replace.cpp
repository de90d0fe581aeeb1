// find-replace: the Find & Replace kinds, their property table and the search, replace
// and panel over it. Every property is one row: its find test and replacement follow one
// of the shared rules (C/DVF type, node name, colour, reference, filter, contains, truth)
// or are its own; a numeric property reads and writes one float in SI.
#include "find-replace.h"

#include <cstdio>
#include <cstring>

#include "UNITS.h"
#include "color-table.h"
#include "editor-services.h"
#include "filter-list.h"
#include "find-item.h"
#include "heap.h"
#include "levels.h"
#include "placed-lists.h"
#include "prj-afe.h"
#include "prj-read.h"
#include "sketch-grid.h"
#include "values-file.h"

// Finds records by a choice property, a numeric property or both, changes them in bulk and
// describes one record as text. Table holds a row per property and kind, with functions that test,
// read and write it; criteria and replacements point at such rows. SearchItems fills SearchList, a
// refining search thins it out, and ReplaceItems works on what is left, after dropping entries
// whose record is gone. Several kinds share a record list, so a number is looked up raw and then
// checked against its kind. Records are borrowed; the list owns its nodes.
const char FrKindNames[FR_KINDS][16] = {"AHS",         "AHS Return", "AHS Supply", "Airflow Path",
                                        "Control Node", "Duct Junction", "Duct Segment", "Occupant",
                                        "Source/Sink", "Terminal",   "Zone",       "Annotation"};

// Nodes are allocated by newNode and released with free_e; rec points at a record of the project
// and is not freed here. The list does not store the kind, so the caller has to pass the kind it
// was searched with.
SearchNode *SearchList;

namespace {

const char *const None = "<none>";
enum { ICON_SUPPLY = 128, ICON_RETURN = 129, ICON_AHS = 130, CTRL_SUPER = 35, CSE_BURST = 5 };

/* ---- Records of a kind ---- */

bool excluded(int kind, const void *rec) {
  // Paths, AHS returns and AHS supplies lie in one list, and so do junctions and terminals; this
  // tells them apart by the path's icn or the junction's t. A path with icn 0 belongs to none of
  // the three path kinds. Kinds with a list of their own exclude nothing.
  switch (kind) {
  case FR_AHS_RETURN: return static_cast<const FlowPath *>(rec)->icn != ICON_RETURN;
  case FR_AHS_SUPPLY: return static_cast<const FlowPath *>(rec)->icn != ICON_SUPPLY;
  case FR_PATH: {
    const int icn = static_cast<const FlowPath *>(rec)->icn;
    return icn == 0 || icn == ICON_SUPPLY || icn == ICON_RETURN;
  }
  case FR_JUNCTION: return static_cast<const Junction *>(rec)->t != 0;
  case FR_TERMINAL: return static_cast<const Junction *>(rec)->t == 0;
  }
  return false;
}

// The length of the list the kind's records lie in, not the number of records of the kind. With 40
// flow paths of which 3 are returns, FR_AHS_RETURN gives 40, so loops over it must still apply
// excluded().
int32_t listCount(int kind) {
  switch (kind) {
  case FR_AHS: return AhsLst.count;
  case FR_AHS_RETURN:
  case FR_AHS_SUPPLY:
  case FR_PATH: return PthLst.count;
  case FR_CONTROL: return CtLst.count;
  case FR_JUNCTION:
  case FR_TERMINAL: return JctLst.count;
  case FR_DUCT: return DctLst.count;
  case FR_OCCUPANT: return PxLst.count;
  case FR_SOURCE: return CssLst.count;
  case FR_ZONE: return ZnLst.count;
  case FR_NOTE: return NtLst.count;
  }
  return 0;
}

/* ---- Shared rules ---- */

bool contains(const char *name, const char *text) { return name && strstr(name, text) != nullptr; }
bool isNone(const char *text) { return strcmp(text, None) == 0; }

bool cdvfTest(int16_t type, const char *text) {
  const int want = strcmp(text, "CVF") == 0 ? 1 : strcmp(text, "DVF") == 0 ? 2 : 0;
  return type == want;
}
// Uses the same codes as cdvfTest; a change to one has to be made in both, or a replaced value
// would not be found again.
int16_t cdvfValue(const char *text) { return (int16_t)(strcmp(text, "CVF") == 0 ? 1 : strcmp(text, "DVF") == 0 ? 2 : 0); }
bool nodeTest(const char *name, const char *text) { return isNone(text) ? name[0] == '\0' : strcmp(name, text) == 0; }
void nodeSet(char *name, const char *text) {
  if (isNone(text)) name[0] = '\0';
  else snprintf(name, NAMELEN, "%s", text);  // at most 15 characters
}
bool refTest(const NamedRecord *r, const char *text) { return isNone(text) ? r == nullptr : r && contains(r->name, text); }
bool reqRefTest(const NamedRecord *r, const char *text) { return r && contains(r->name, text); }
bool filterTest(const Filter *f, const char *text) {
  return isNone(text) ? f == nullptr : f && f->elem && contains(f->elem->head.name, text);
}
bool truthTest(bool set, const char *text) {
  return strcmp(text, "True") == 0 ? set : strcmp(text, "False") == 0 ? !set : false;
}

// Gives the first record with exactly this name, or null. The cast back to T holds because the
// list links the NamedRecord at the start of each record, which T must therefore have as its first
// member.
template <class T> T *lookup(const NamedList &l, const char *name) {
  for (NamedRecord *r = l.first; r; r = r->next)
    if (strcmp(r->name, name) == 0) return reinterpret_cast<T *>(r);
  return nullptr;
}
template <class T> T *refValue(const NamedList &l, const char *text) { return isNone(text) ? nullptr : lookup<T>(l, text); }
const NamedRecord *head(const void *r) { return static_cast<const NamedRecord *>(r); }

/* ---- Value lists ---- */

typedef void (*AddFn)(const char *text, void *ctx);
// Names the source of a property's choices for listValues. L_NONE has no case there and so offers
// nothing, which suits colours, free text and numbers.
enum ListKind {
  L_NONE, L_CDVF, L_NODE, L_TRUTH, L_FRACTIONAL, L_TEMPERATURE, L_ALL_SCHEDULES, L_REACTIONS, L_AFE, L_DFE, L_CSE,
  L_FILTERS, L_AHS, L_SPECIES, L_WP_OPTION, L_WP_PROFILES, L_CONTROL_KINDS, L_NOTES, L_PLAIN_ZONES
};

// The position is the control node's kind, so entries must keep their places: 3 is CVF, 4 is DVF
// and 35 the super node. The empty entry at 36 holds its place and is left out of the choices.
const char *const ControlKindNames[49] = {
    "Sensor", "Value from Schedule", "Constant Value", "CVF", "DVF", "Report a Value", "Signal Splitter", "Modifier",
    "Hysteresis", "Absolute Value", "Binary", "Scheduled Delay", "Exponential Delay", "Integrate Over Time",
    "Running Average", "NOT", "AND", "OR", "XOR", "Add", "Subtract", "Multiply", "Divide", "Sum", "Average",
    "Maximum", "Minimum", "Lower Limit Switch", "Upper Limit Switch", "Lower Band Switch", "Upper Band Switch",
    "Lower Limit Control", "Upper Limit Control", "Proportional Control", "P/I Controller", "Super Node", "",
    "Exponent", "Natural Log", "Log Base 10", "Raise to a Power", "Square Root", "Polynomial", "Sine", "Cosine",
    "Tangent", "modulo", "Ceiling", "Floor"};
const char *controlKindName(int kind) { return kind >= 0 && kind < 49 ? ControlKindNames[kind] : ""; }

void addNamed(const NamedList &l, AddFn add, void *ctx) {
  for (NamedRecord *r = l.first; r; r = r->next) add(r->name, ctx);
}
// Limits the schedules to one unit type, so that temperature and fraction schedules are not
// offered for each other's properties; a utyp below 0 takes them all.
void addSchedules(int utyp, AddFn add, void *ctx) {
  add(None, ctx);
  for (NamedRecord *r = WshLst.sorted.first; r; r = r->next)
    if (utyp < 0 || reinterpret_cast<WeekSchedule *>(r)->utyp == utyp) add(r->name, ctx);
}

typedef const CdvfHeader *HeaderPair[2];

// Calls add for each choice in the order of the list behind it. side is 0 for the find field and
// non-zero for the replacement; of these lists the WP option alone depends on it.
void listValues(int list, int side, AddFn add, void *ctx) {
  switch (list) {
  case L_CDVF: add(None, ctx), add("CVF", ctx), add("DVF", ctx); break;
  case L_NODE:
    add(None, ctx);
    for (const CdvfHeader *h : HeaderPair{&ProjectCvfHeader, &ProjectDvfHeader})
      for (int32_t k = 0; h->names && k < h->count; k++) add(h->names[k], ctx);
    break;
  case L_TRUTH: add("True", ctx), add("False", ctx); break;
  case L_FRACTIONAL: addSchedules(UNIT_DIMENSIONLESS, add, ctx); break;
  case L_TEMPERATURE: addSchedules(UNIT_TEMPERATURE, add, ctx); break;
  case L_ALL_SCHEDULES: addSchedules(-1, add, ctx); break;
  case L_REACTIONS: add(None, ctx), addNamed(KnrLst.sorted, add, ctx); break;
  case L_AFE: addNamed(AfeSorted, add, ctx); break;
  case L_DFE: addNamed(DfeSorted, add, ctx); break;
  case L_CSE: addNamed(CseLst.sorted, add, ctx); break;
  case L_FILTERS: add(None, ctx), addNamed(FlteLst.sorted, add, ctx); break;
  case L_AHS:
    for (int32_t i = 1; i <= AhsLst.count; i++)
      if (SimpleAhs *a = ListedItem(AhsLst, i)) add(a->head.name, ctx);
    break;
  case L_SPECIES: addNamed(SpcsLst.sorted, add, ctx); break;
  case L_WP_OPTION:
    // Replacing can only take the wind pressure away, so one choice is offered. The replacement
    // functions ignore the text, and so its spelling, which differs from the "none" the find test
    // compares, has no effect.
    if (side) add("None", ctx);
    else add("none", ctx), add("constant", ctx), add("variable", ctx);
    break;
  case L_WP_PROFILES: add(None, ctx), addNamed(WpfLst.sorted, add, ctx); break;
  case L_CONTROL_KINDS:
    for (const char *n : ControlKindNames)
      if (n[0]) add(n, ctx);
    break;
  case L_NOTES:
    for (int32_t i = 1; i <= NtLst.count; i++)
      if (Note *n = ListedItem(NtLst, i)) add(n->text, ctx);
    break;
  case L_PLAIN_ZONES:
    // Zones with bit 0x08 in f are left out of the names offered, though the Name property's test
    // does not exclude them.
    for (int32_t i = 1; i <= ZnLst.count; i++)
      if (Zone *z = ListedItem(ZnLst, i))
        if (!(z->f & 0x08)) add(z->name, ctx);
    break;
  }
}

}  // namespace

/* ---- The property table ---- */

typedef bool (*TestFn)(const void *rec, const char *text, int16_t colour);
typedef bool (*ReplaceFn)(void *rec, const char *text, int16_t colour);  // false: the record cannot take it
typedef float (*GetFn)(const void *rec);
typedef bool (*SetFn)(void *rec, float value);                          // false: the record cannot take it
typedef bool (*HasFn)(const void *rec);                                 // the numeric value applies

// One searchable property of one kind. A choice row has unitKind 0 and uses test and replaceFn; a
// numeric row has a unit kind, limits, get and set. find and replace say on which side it is
// offered, and a choice row without replaceFn is for finding only. colour marks rows whose value
// comes as a colour index instead of a text. A null has means that the number applies to each
// record of the kind.
struct FrProperty {
  int kind;
  const char *name;
  uint8_t find, replace, colour;
  int list;
  TestFn test;
  ReplaceFn replaceFn;
  int unitKind;  // numeric properties: non-zero
  float lower, upper;
  GetFn get;
  SetFn set;
  HasFn has;
};

namespace {

const float NoLimit = -999.0f;

// Both casts expect the record to be called rec where they are used, and check nothing: the row's
// kind must go with T.
#define REC(T) static_cast<const T *>(rec)
#define MREC(T) static_cast<T *>(rec)

/* Choice property rows of the shared rules, for a record type with the usual fields. */
#define CDVF_ROWS(K, T)                                                                                          \
  {K, "C/DVF control", 1, 1, 0, L_CDVF, [](const void *rec, const char *t, int16_t) { return cdvfTest(REC(T)->cdvf, t); }, \
   [](void *rec, const char *t, int16_t) { return MREC(T)->cdvf = cdvfValue(t), true; }, 0, 0, 0, nullptr, nullptr, nullptr}, \
  {K, "C/DVF Node Name", 1, 1, 0, L_NODE,                                                                        \
   [](const void *rec, const char *t, int16_t) { return nodeTest(REC(T)->cdvfName, t); },                        \
   [](void *rec, const char *t, int16_t) { return nodeSet(MREC(T)->cdvfName, t), true; }, 0, 0, 0, nullptr, nullptr, nullptr}
// Compares and stores the colour index as given and ignores the text, which is why ReplaceItems
// lets a colour property through without one.
#define COLOUR_ROW(K, T, F)                                                                                      \
  {K, "Color", 1, 1, 1, L_NONE, [](const void *rec, const char *, int16_t c) { return REC(T)->F == c; },          \
   [](void *rec, const char *, int16_t c) { return MREC(T)->F = c, true; }, 0, 0, 0, nullptr, nullptr, nullptr}
#define REF_ROW(K, NAME, T, F, RT, LIST, NAMED)                                                                  \
  {K, NAME, 1, 1, 0, LIST, [](const void *rec, const char *t, int16_t) { return refTest(head(REC(T)->F), t); },   \
   [](void *rec, const char *t, int16_t) { return MREC(T)->F = refValue<RT>(NAMED, t), true; }, 0, 0, 0, nullptr, nullptr, nullptr}
// For elements a record cannot do without: a name that is not in the list leaves the old element
// and returns false, so the record is not counted as changed.
#define REQ_ROW(K, NAME, T, F, RT, LIST, NAMED)                                                                  \
  {K, NAME, 1, 1, 0, LIST, [](const void *rec, const char *t, int16_t) { return reqRefTest(head(REC(T)->F), t); }, \
   [](void *rec, const char *t, int16_t) {                                                                       \
     RT *r = lookup<RT>(NAMED, t);                                                                               \
     if (r) MREC(T)->F = r;                                                                                      \
     return r != nullptr;                                                                                        \
   }, 0, 0, 0, nullptr, nullptr, nullptr}
// SetFilterElement may make a new filter, free the old one or return the same one, so its result
// has to be stored back in the field.
#define FILTER_ROW(K, NAME, T, F)                                                                                \
  {K, NAME, 1, 1, 0, L_FILTERS, [](const void *rec, const char *t, int16_t) { return filterTest(REC(T)->F, t); },  \
   [](void *rec, const char *t, int16_t) { return MREC(T)->F = SetFilterElement(MREC(T)->F, t), true; }, 0, 0, 0, \
   nullptr, nullptr, nullptr}
// R is 0 for a property that can be found but not replaced, as the terminal's duct area. The
// setter does not compare with LO and HI; they are handed out by FrPropertyLower and
// FrPropertyUpper for the caller to apply.
#define NUM_ROW(K, NAME, R, T, F, UNIT, LO, HI)                                                                  \
  {K, NAME, 1, R, 0, L_NONE, nullptr, nullptr, UNIT, LO, HI, [](const void *rec) { return (float)REC(T)->F; },   \
   [](void *rec, float v) { return MREC(T)->F = v, true; }, nullptr}

/* Paths of every kind that holds flow paths. */
#define PATH_COMMON(K)                                                                                           \
  CDVF_ROWS(K, FlowPath), COLOUR_ROW(K, FlowPath, clr), FILTER_ROW(K, "Filter", FlowPath, filter),              \
      REF_ROW(K, "Schedule", FlowPath, sched, WeekSchedule, L_FRACTIONAL, WshLst.sorted)

bool ambientPath(const FlowPath *p) { return p->from == &AmbientZone || p->to == &AmbientZone; }

/* A system's own paths and zones: 0 outdoor air (ps#), 1 recirculation (pr#); 0 return
 * zone (zr#), 1 supply zone (zs#). */
FlowPath *ahsPath(const void *rec, int recirculation) {
  const SimpleAhs *a = static_cast<const SimpleAhs *>(rec);
  // The system holds numbers, not pointers; a number without a record gives null, which the
  // table's functions turn into "not found" or "cannot take it".
  return ListedItem(PthLst, recirculation ? a->pr : a->ps);
}
Zone *ahsZone(const void *rec, int supply) {
  const SimpleAhs *a = static_cast<const SimpleAhs *>(rec);
  return ListedItem(ZnLst, supply ? a->zs : a->zr);
}

/* Terminal type 3: its cell lies in the ambient. */
bool ambientTerminal(const Junction *j) { return j->t == 3; }
/* Source/sink elements with an initial concentration: kinds 4 ("bls") and 8 ("dvr"). */
bool hasInitialConcentration(const SourceSink *x) { return x->elem && (x->elem->kind == 4 || x->elem->kind == 8); }

bool ahsTest(const void *rec, const char *t, int16_t) {
  const SimpleAhs *a = static_cast<const FlowPath *>(rec)->ahs;
  return a && contains(a->head.name, t);
}

/* A return (supply) point given the system of that name: its to-zone (from-zone) becomes
 * the system's return (supply) zone. */
bool moveToAhs(FlowPath *p, const char *name, int supply) {
  for (int32_t i = 1; i <= AhsLst.count; i++)
    if (SimpleAhs *a = ListedItem(AhsLst, i))
      if (strcmp(a->head.name, name) == 0) {
        p->ahs = a;
        // The conditional picks the end to change and is then assigned to. For a supply point of a
        // system with zs 12 the path's from becomes zone 12; for a return point its to becomes the
        // zone numbered zr. If that zone is missing, the system is still changed and the end
        // stays.
        if (Zone *z = ListedItem(ZnLst, supply ? a->zs : a->zr)) (supply ? p->from : p->to) = z;
        return true;
      }
  return false;
}

// The order of the rows is the order in which FrPropertyAt hands them out, and names must be
// unique within a kind, because FrPropertyNamed stops at the first. The macros expand to rows in
// place, so their position counts as well. The panel finds its numbers through these names too.
const FrProperty Table[] = {
    // AHS: the outdoor-air path ps#, the recirculation path pr#, the zones zr# and zs#.
    {FR_AHS, "Color", 1, 1, 1, L_NONE, [](const void *rec, const char *, int16_t c) { return REC(SimpleAhs)->clr == c; },
     [](void *rec, const char *, int16_t c) { return MREC(SimpleAhs)->clr = c, true; }, 0, 0, 0, nullptr, nullptr, nullptr},
    {FR_AHS, "Name", 1, 0, 0, L_NONE, [](const void *rec, const char *t, int16_t) { return contains(REC(SimpleAhs)->head.name, t); },
     nullptr, 0, 0, 0, nullptr, nullptr, nullptr},
    {FR_AHS, "C/DVF control", 1, 1, 0, L_CDVF,
     [](const void *rec, const char *t, int16_t) { FlowPath *p = ahsPath(rec, 0); return p && cdvfTest(p->cdvf, t); },
     [](void *rec, const char *t, int16_t) { FlowPath *p = ahsPath(rec, 0); return p ? (p->cdvf = cdvfValue(t), true) : false; },
     0, 0, 0, nullptr, nullptr, nullptr},
    {FR_AHS, "C/DVF Node Name", 1, 1, 0, L_NODE,
     [](const void *rec, const char *t, int16_t) { FlowPath *p = ahsPath(rec, 0); return p && nodeTest(p->cdvfName, t); },
     [](void *rec, const char *t, int16_t) { FlowPath *p = ahsPath(rec, 0); return p ? (nodeSet(p->cdvfName, t), true) : false; },
     0, 0, 0, nullptr, nullptr, nullptr},
    {FR_AHS, "Kin Rxn - Ret", 1, 1, 0, L_REACTIONS,
     [](const void *rec, const char *t, int16_t) { Zone *z = ahsZone(rec, 0); return z && refTest(head(z->reaction), t); },
     [](void *rec, const char *t, int16_t) {
       Zone *z = ahsZone(rec, 0);
       return z ? (z->reaction = refValue<KineticReaction>(KnrLst.sorted, t), true) : false;
     }, 0, 0, 0, nullptr, nullptr, nullptr},
    {FR_AHS, "Kin Rxn - Sup", 1, 1, 0, L_REACTIONS,
     [](const void *rec, const char *t, int16_t) { Zone *z = ahsZone(rec, 1); return z && refTest(head(z->reaction), t); },
     [](void *rec, const char *t, int16_t) {
       Zone *z = ahsZone(rec, 1);
       return z ? (z->reaction = refValue<KineticReaction>(KnrLst.sorted, t), true) : false;
     }, 0, 0, 0, nullptr, nullptr, nullptr},
    {FR_AHS, "OA Filter", 1, 1, 0, L_FILTERS,
     [](const void *rec, const char *t, int16_t) { FlowPath *p = ahsPath(rec, 0); return p && filterTest(p->filter, t); },
     [](void *rec, const char *t, int16_t) { FlowPath *p = ahsPath(rec, 0); return p ? (p->filter = SetFilterElement(p->filter, t), true) : false; },
     0, 0, 0, nullptr, nullptr, nullptr},
    {FR_AHS, "RA Filter", 1, 1, 0, L_FILTERS,
     [](const void *rec, const char *t, int16_t) { FlowPath *p = ahsPath(rec, 1); return p && filterTest(p->filter, t); },
     [](void *rec, const char *t, int16_t) { FlowPath *p = ahsPath(rec, 1); return p ? (p->filter = SetFilterElement(p->filter, t), true) : false; },
     0, 0, 0, nullptr, nullptr, nullptr},
    {FR_AHS, "Schedule", 1, 1, 0, L_FRACTIONAL,
     [](const void *rec, const char *t, int16_t) { FlowPath *p = ahsPath(rec, 1); return p && refTest(head(p->sched), t); },
     [](void *rec, const char *t, int16_t) {
       // The system's schedule and minimum outdoor air are kept on the recirculation path, its
       // C/DVF on the outdoor-air path, so rows of one system write to different records.
       FlowPath *p = ahsPath(rec, 1);
       return p ? (p->sched = refValue<WeekSchedule>(WshLst.sorted, t), true) : false;
     }, 0, 0, 0, nullptr, nullptr, nullptr},
    {FR_AHS, "Min OA", 1, 1, 0, L_NONE, nullptr, nullptr, UNIT_MASS_FLOW, 0.0f, NoLimit,
     [](const void *rec) { FlowPath *p = ListedItem(PthLst, REC(SimpleAhs)->pr); return p ? p->Fahs : 0.0f; },
     [](void *rec, float v) { FlowPath *p = ListedItem(PthLst, MREC(SimpleAhs)->pr); return p ? (p->Fahs = v, true) : false; },
     [](const void *rec) { return ListedItem(PthLst, REC(SimpleAhs)->pr) != nullptr; }},
    {FR_AHS, "System Vol - Ret", 1, 1, 0, L_NONE, nullptr, nullptr, UNIT_VOLUME, 0.0f, NoLimit,
     [](const void *rec) { Zone *z = ListedItem(ZnLst, REC(SimpleAhs)->zr); return z ? z->Vol : 0.0f; },
     [](void *rec, float v) { Zone *z = ListedItem(ZnLst, MREC(SimpleAhs)->zr); return z ? (z->Vol = v, true) : false; },
     [](const void *rec) { return ListedItem(ZnLst, REC(SimpleAhs)->zr) != nullptr; }},
    {FR_AHS, "System Vol - Sup", 1, 1, 0, L_NONE, nullptr, nullptr, UNIT_VOLUME, 0.0f, NoLimit,
     [](const void *rec) { Zone *z = ListedItem(ZnLst, REC(SimpleAhs)->zs); return z ? z->Vol : 0.0f; },
     [](void *rec, float v) { Zone *z = ListedItem(ZnLst, MREC(SimpleAhs)->zs); return z ? (z->Vol = v, true) : false; },
     [](const void *rec) { return ListedItem(ZnLst, REC(SimpleAhs)->zs) != nullptr; }},

    // AHS return and supply points: the path's AHS; a new AHS moves the point's zone.
    {FR_AHS_RETURN, "AHS", 1, 1, 0, L_AHS, ahsTest, [](void *rec, const char *t, int16_t) { return moveToAhs(MREC(FlowPath), t, 0); },
     0, 0, 0, nullptr, nullptr, nullptr},
    PATH_COMMON(FR_AHS_RETURN),
    NUM_ROW(FR_AHS_RETURN, "Flow Rate", 1, FlowPath, Fahs, UNIT_MASS_FLOW, 0.0f, NoLimit),
    {FR_AHS_SUPPLY, "AHS", 1, 1, 0, L_AHS, ahsTest, [](void *rec, const char *t, int16_t) { return moveToAhs(MREC(FlowPath), t, 1); },
     0, 0, 0, nullptr, nullptr, nullptr},
    PATH_COMMON(FR_AHS_SUPPLY),
    NUM_ROW(FR_AHS_SUPPLY, "Flow Rate", 1, FlowPath, Fahs, UNIT_MASS_FLOW, 0.0f, NoLimit),

    // Airflow paths. The azimuth angle comes first among the numeric properties (the
    // replacement field's upper limit 360 goes with it).
    PATH_COMMON(FR_PATH),
    REQ_ROW(FR_PATH, "Element", FlowPath, elem, FlowElement, L_AFE, AfeSorted),
    {FR_PATH, "WP Option", 1, 1, 0, L_WP_OPTION,
     [](const void *rec, const char *t, int16_t) {
       // The option is not stored but read from two fields: f 0 means none, otherwise the presence
       // of a profile tells variable from constant. The texts are the lower-case ones listValues
       // offers for finding.
       const FlowPath *p = REC(FlowPath);
       if (strcmp(t, "none") == 0) return p->f == 0;
       if (strcmp(t, "constant") == 0) return p->f != 0 && !p->wpf;
       if (strcmp(t, "variable") == 0) return p->f != 0 && p->wpf != nullptr;
       return false;
     },
     [](void *rec, const char *, int16_t) {
       // Whatever the text, wind pressure is switched off: bit 0x01 goes and the modifier, profile
       // and constant are cleared with it, so that no old value returns when the bit is set again.
       FlowPath *p = MREC(FlowPath);
       p->f = (int16_t)(p->f & ~0x01);
       p->wPmod = 0.0f;
       p->wpf = nullptr;
       p->wPset = 0.0f;
       return true;
     }, 0, 0, 0, nullptr, nullptr, nullptr},
    {FR_PATH, "WP Profile", 1, 1, 0, L_WP_PROFILES,
     [](const void *rec, const char *t, int16_t) { return refTest(head(REC(FlowPath)->wpf), t); },
     [](void *rec, const char *t, int16_t) {
       FlowPath *p = MREC(FlowPath);
       p->wPset = 0.0f;
       WindProfile *w = ambientPath(p) ? refValue<WindProfile>(WpfLst.sorted, t) : nullptr;
       if (!w) {
         p->wpf = nullptr;
         p->f = (int16_t)(p->f & ~0x01);
         p->wPmod = 0.0f;
         p->wazm = -1.0f;
         return true;
       }
       p->wpf = w;
       p->f = (int16_t)(p->f | 0x01);
       p->wPmod = PrjRunControl.a;  // the project's default wind speed modifier
       return true;
     }, 0, 0, 0, nullptr, nullptr, nullptr},
    NUM_ROW(FR_PATH, "Azimuth Angle", 1, FlowPath, wazm, UNIT_DIMENSIONLESS, 0.0f, 360.0f),
    NUM_ROW(FR_PATH, "Multiplier", 1, FlowPath, mult, UNIT_DIMENSIONLESS, NoLimit, NoLimit),
    NUM_ROW(FR_PATH, "Relative Elevation", 1, FlowPath, relHt, UNIT_LENGTH, 0.0f, NoLimit),
    {FR_PATH, "WP Constant Value", 1, 1, 0, L_NONE, nullptr, nullptr, UNIT_PRESSURE, NoLimit, NoLimit,
     [](const void *rec) { return REC(FlowPath)->wPset; },
     [](void *rec, float v) {
       FlowPath *p = MREC(FlowPath);
       // Setting a constant turns the wind pressure on with bit 0x01, so a path without the
       // ambient on either side has to be refused first.
       if (!ambientPath(p)) return false;
       p->f = (int16_t)(p->f | 0x01);
       p->wPset = v;
       return true;
     }, nullptr},
    {FR_PATH, "WS Modifier", 1, 1, 0, L_NONE, nullptr, nullptr, UNIT_DIMENSIONLESS, NoLimit, NoLimit,
     [](const void *rec) { return REC(FlowPath)->wPmod; },
     [](void *rec, float v) { return ambientPath(MREC(FlowPath)) ? (MREC(FlowPath)->wPmod = v, true) : false; }, nullptr},

    // Control nodes: found by their kind's name only.
    {FR_CONTROL, "Type", 1, 0, 0, L_CONTROL_KINDS,
     [](const void *rec, const char *t, int16_t) { return contains(controlKindName(REC(ControlNode)->kind), t); },
     nullptr, 0, 0, 0, nullptr, nullptr, nullptr},

    // Duct junctions.
    CDVF_ROWS(FR_JUNCTION, Junction), COLOUR_ROW(FR_JUNCTION, Junction, clr),
    REF_ROW(FR_JUNCTION, "Schedule", Junction, sched, WeekSchedule, L_TEMPERATURE, WshLst.sorted),
    NUM_ROW(FR_JUNCTION, "Relative Elevation", 1, Junction, relHt, UNIT_LENGTH, NoLimit, NoLimit),
    NUM_ROW(FR_JUNCTION, "Temperature", 1, Junction, T0, UNIT_TEMPERATURE, NoLimit, NoLimit),

    // Duct segments; the loss coefficient only of "dct_dwc" elements.
    CDVF_ROWS(FR_DUCT, DuctSegment), COLOUR_ROW(FR_DUCT, DuctSegment, clr),
    REQ_ROW(FR_DUCT, "Element", DuctSegment, elem, FlowElement, L_DFE, DfeSorted),
    FILTER_ROW(FR_DUCT, "Filter", DuctSegment, filter),
    REF_ROW(FR_DUCT, "Schedule", DuctSegment, sched, WeekSchedule, L_FRACTIONAL, WshLst.sorted),
    NUM_ROW(FR_DUCT, "Length", 1, DuctSegment, len, UNIT_LENGTH, 0.0f, NoLimit),
    {FR_DUCT, "Loss Coefficient", 1, 1, 0, L_NONE, nullptr, nullptr, UNIT_DIMENSIONLESS, 0.0f, NoLimit,
     [](const void *rec) { return REC(DuctSegment)->sllc; },
     [](void *rec, float v) {
       // The kind is an index of AfeKindKeywords and the keyword decides; has below repeats the
       // test, so that other segments are neither found by the number nor shown with it in the
       // panel.
       const FlowElement *e = MREC(DuctSegment)->elem;
       if (!e || strcmp(AfeKindKeywords[e->kind], "dct_dwc") != 0) return false;
       return MREC(DuctSegment)->sllc = v, true;
     },
     [](const void *rec) {
       const FlowElement *e = REC(DuctSegment)->elem;
       return e && strcmp(AfeKindKeywords[e->kind], "dct_dwc") == 0;
     }},

    // Occupants: the exposure record holds no colour of its own, so only the multiplier.
    NUM_ROW(FR_OCCUPANT, "Multiplier", 1, Exposure, mult, UNIT_MASS, 1.0f, NoLimit),

    // Source/sinks; a burst element needs a schedule.
    CDVF_ROWS(FR_SOURCE, SourceSink), COLOUR_ROW(FR_SOURCE, SourceSink, clr),
    {FR_SOURCE, "Element", 1, 1, 0, L_CSE,
     [](const void *rec, const char *t, int16_t) { return reqRefTest(head(REC(SourceSink)->elem), t); },
     [](void *rec, const char *t, int16_t) {
       SourceSinkElement *e = lookup<SourceSinkElement>(CseLst.sorted, t);
       // A burst element without a schedule is refused and the old element stays; ReplaceItems
       // tells the user about it. When both are wanted, the schedule therefore has to be given
       // first.
       if (!e || (e->kind == CSE_BURST && !MREC(SourceSink)->sched)) return false;
       return MREC(SourceSink)->elem = e, true;
     }, 0, 0, 0, nullptr, nullptr, nullptr},
    REF_ROW(FR_SOURCE, "Schedule", SourceSink, sched, WeekSchedule, L_FRACTIONAL, WshLst.sorted),
    {FR_SOURCE, "Species", 1, 0, 0, L_SPECIES,
     [](const void *rec, const char *t, int16_t) {
       const SourceSinkElement *e = REC(SourceSink)->elem;
       return e && e->spcs && contains(e->spcs->head.name, t);
     }, nullptr, 0, 0, 0, nullptr, nullptr, nullptr},
    {FR_SOURCE, "Initial Concentration", 1, 1, 0, L_NONE, nullptr, nullptr, UNIT_DIMENSIONLESS, 0.0f, NoLimit,
     [](const void *rec) { return REC(SourceSink)->CC0; },
     [](void *rec, float v) { return hasInitialConcentration(MREC(SourceSink)) ? (MREC(SourceSink)->CC0 = v, true) : false; },
     [](const void *rec) { return hasInitialConcentration(REC(SourceSink)); }},
    NUM_ROW(FR_SOURCE, "Multiplier", 1, SourceSink, mult, UNIT_DIMENSIONLESS, 0.0f, NoLimit),

    // Terminals.
    {FR_TERMINAL, "Balanced", 1, 1, 0, L_TRUTH,
     [](const void *rec, const char *t, int16_t) { return truthTest(REC(Junction)->term.balance == 1, t); },
     [](void *rec, const char *t, int16_t) { return MREC(Junction)->term.balance = strcmp(t, "True") == 0, true; }, 0,
     0, 0, nullptr, nullptr, nullptr},
    CDVF_ROWS(FR_TERMINAL, Junction), COLOUR_ROW(FR_TERMINAL, Junction, clr),
    FILTER_ROW(FR_TERMINAL, "Filter", Junction, term.filter),
    REF_ROW(FR_TERMINAL, "Schedule", Junction, sched, WeekSchedule, L_ALL_SCHEDULES, WshLst.sorted),
    {FR_TERMINAL, "WP Option", 1, 1, 0, L_WP_OPTION,
     [](const void *rec, const char *t, int16_t) {
       const Junction *j = REC(Junction);
       if (strcmp(t, "none") == 0) return j->f == 0;
       if (strcmp(t, "constant") == 0) return j->f != 0 && !j->term.wpf;
       if (strcmp(t, "variable") == 0) return j->f != 0 && j->term.wpf != nullptr;
       return false;
     },
     [](void *rec, const char *, int16_t) {
       Junction *j = MREC(Junction);
       j->f = (int16_t)(j->f & ~0x01);
       j->term.wPmod = j->term.wPset = 0.0f;
       j->term.wpf = nullptr;
       return true;
     }, 0, 0, 0, nullptr, nullptr, nullptr},
    {FR_TERMINAL, "WP Profile", 1, 1, 0, L_WP_PROFILES,
     [](const void *rec, const char *t, int16_t) { return refTest(head(REC(Junction)->term.wpf), t); },
     [](void *rec, const char *t, int16_t) {
       Junction *j = MREC(Junction);
       j->term.wPset = 0.0f;
       // Terminals outside the ambient lose their profile and still report success, as paths do.
       // Two things differ from paths: the modifier keeps its value when a profile is set, and the
       // azimuth is left alone when it is removed.
       WindProfile *w = ambientTerminal(j) ? refValue<WindProfile>(WpfLst.sorted, t) : nullptr;
       j->term.wpf = w;
       if (w) j->f = (int16_t)(j->f | 0x01);
       else j->term.wPmod = 0.0f, j->f = (int16_t)(j->f & ~0x01);
       return true;
     }, 0, 0, 0, nullptr, nullptr, nullptr},
    {FR_TERMINAL, "WP Constant Value", 1, 1, 0, L_NONE, nullptr, nullptr, UNIT_PRESSURE, NoLimit, NoLimit,
     [](const void *rec) { return REC(Junction)->term.wPset; },
     [](void *rec, float v) {
       Junction *j = MREC(Junction);
       if (!ambientTerminal(j)) return false;
       j->f = (int16_t)(j->f | 0x01);
       return j->term.wPset = v, true;
     }, nullptr},
    {FR_TERMINAL, "WS Modifier", 1, 1, 0, L_NONE, nullptr, nullptr, UNIT_DIMENSIONLESS, NoLimit, NoLimit,
     [](const void *rec) { return REC(Junction)->term.wPmod; },
     [](void *rec, float v) { return ambientTerminal(MREC(Junction)) ? (MREC(Junction)->term.wPmod = v, true) : false; },
     nullptr},
    NUM_ROW(FR_TERMINAL, "Azimuth Angle", 1, Junction, term.wazm, UNIT_DIMENSIONLESS, 0.0f, 360.0f),
    NUM_ROW(FR_TERMINAL, "Balance Loss Coef", 1, Junction, term.Cb, UNIT_DIMENSIONLESS, NoLimit, NoLimit),
    NUM_ROW(FR_TERMINAL, "Design Flow Rate", 1, Junction, term.Qd, UNIT_MASS_FLOW, NoLimit, NoLimit),
    NUM_ROW(FR_TERMINAL, "Duct Area", 0, Junction, term.Ad, UNIT_AREA, 0.0001f, NoLimit),
    NUM_ROW(FR_TERMINAL, "Free Face Area", 1, Junction, term.Af, UNIT_AREA, NoLimit, NoLimit),
    NUM_ROW(FR_TERMINAL, "Relative Elevation", 1, Junction, relHt, UNIT_LENGTH, 0.0001f, NoLimit),
    NUM_ROW(FR_TERMINAL, "Temperature", 1, Junction, T0, UNIT_TEMPERATURE, NoLimit, NoLimit),
    NUM_ROW(FR_TERMINAL, "Terminal Loss Coef", 1, Junction, term.Ct, UNIT_DIMENSIONLESS, 0.01f, NoLimit),

    // Zones; the floor area is the volume over the height of the zone's level.
    {FR_ZONE, "1D Zone", 1, 1, 0, L_TRUTH,
     [](const void *rec, const char *t, int16_t) { return truthTest(REC(Zone)->axs > 0, t); },
     [](void *rec, const char *t, int16_t) { return MREC(Zone)->axs = strcmp(t, "True") == 0, true; }, 0, 0, 0,
     nullptr, nullptr, nullptr},
    CDVF_ROWS(FR_ZONE, Zone), COLOUR_ROW(FR_ZONE, Zone, clr),
    REF_ROW(FR_ZONE, "Kinetic Reaction", Zone, reaction, KineticReaction, L_REACTIONS, KnrLst.sorted),
    {FR_ZONE, "Name", 1, 0, 0, L_PLAIN_ZONES, [](const void *rec, const char *t, int16_t) { return contains(REC(Zone)->name, t); },
     nullptr, 0, 0, 0, nullptr, nullptr, nullptr},
    REF_ROW(FR_ZONE, "Schedule", Zone, sched, WeekSchedule, L_TEMPERATURE, WshLst.sorted),
    {FR_ZONE, "Floor Area", 1, 1, 0, L_NONE, nullptr, nullptr, UNIT_AREA, 0.0f, NoLimit,
     [](const void *rec) { const Zone *z = REC(Zone); return z->level && z->level->delHt > 0 ? z->Vol / z->level->delHt : 0.0f; },
     [](void *rec, float v) { Zone *z = MREC(Zone); return z->level ? (z->Vol = v * z->level->delHt, true) : false; },
     [](const void *rec) { return REC(Zone)->level != nullptr; }},
    NUM_ROW(FR_ZONE, "Temperature", 1, Zone, T0, UNIT_TEMPERATURE, 0.0f, NoLimit),
    NUM_ROW(FR_ZONE, "Volume", 1, Zone, Vol, UNIT_VOLUME, NoLimit, NoLimit),

    // Annotations.
    COLOUR_ROW(FR_NOTE, Note, clr),
    {FR_NOTE, "Contents", 1, 0, 0, L_NOTES, [](const void *rec, const char *t, int16_t) { return contains(REC(Note)->text, t); },
     nullptr, 0, 0, 0, nullptr, nullptr, nullptr},
};
const int TableCount = (int)(sizeof Table / sizeof Table[0]);

// A non-zero side asks for the replacement field. Rows with replace 0, such as names, are missing
// there, so one index can mean different rows on the two sides.
bool offered(const FrProperty &p, int side) { return side ? p.replace : p.find; }

// Bounds are inclusive and in the unit the record is stored in. With low 2 and high 5, FR_AT_MOST
// accepts 1 and 5, FR_AT_LEAST accepts 2 and 9, and the default accepts 2 to 5. A record the
// property does not apply to is rejected first, because its getter may give 0, which could pass as
// a real value.
bool numericMatches(const FrProperty &p, const void *rec, const FrCriteria &c) {
  if (p.has && !p.has(rec)) return false;
  const float v = p.get(rec);
  switch (c.comparison) {
  case FR_AT_MOST: return v <= c.high;
  case FR_AT_LEAST: return v >= c.low;
  default: return c.low <= v && v <= c.high;
  }
}

// Looks the number up in the list of the kind without asking whether the record is of that kind:
// FR_TERMINAL with a junction's number gives the junction. Callers apply excluded() where it
// matters.
void *rawRecord(int kind, int32_t nr) {
  switch (kind) {
  case FR_AHS: return ListedItem(AhsLst, nr);
  case FR_AHS_RETURN:
  case FR_AHS_SUPPLY:
  case FR_PATH: return ListedItem(PthLst, nr);
  case FR_CONTROL: return ListedItem(CtLst, nr);
  case FR_JUNCTION:
  case FR_TERMINAL: return ListedItem(JctLst, nr);
  case FR_DUCT: return ListedItem(DctLst, nr);
  case FR_OCCUPANT: return ListedItem(PxLst, nr);
  case FR_SOURCE: return ListedItem(CssLst, nr);
  case FR_ZONE: return ListedItem(ZnLst, nr);
  case FR_NOTE: return ListedItem(NtLst, nr);
  }
  return nullptr;
}

SearchNode *newNode(void *rec, SearchNode *next) {
  SearchNode *n = static_cast<SearchNode *>(alc_e(sizeof(SearchNode), "Search List"));
  n->rec = rec;
  n->next = next;
  return n;
}

/* Records a current-level cell stands for (up to two: a junction icon also carries its
 * segment). */
int cellRecords(int kind, int r, int c, void *out[2]) {
  // A cell has separate layers for sketch, duct and link icons. The number in paths serves the
  // sketch and the duct icon, controls have theirs in ctrls and zone icons in zones, so the icon
  // has to be tested before the number is used. A number without a record puts null in out, which
  // FrRecordMatches turns away.
  const CellSet &s = SketchGrid.cur;
  const int k = s.sketch(r, c), d = s.ducts(r, c), l = s.links(r, c);
  const int32_t nr = s.paths(r, c);
  int n = 0;
  switch (kind) {
  case FR_AHS: if (k == ICON_AHS) out[n++] = rawRecord(kind, nr); break;
  case FR_AHS_RETURN: if (k == ICON_RETURN) out[n++] = rawRecord(kind, nr); break;
  case FR_AHS_SUPPLY: if (k == ICON_SUPPLY) out[n++] = rawRecord(kind, nr); break;
  case FR_PATH: if (k >= 23 && k <= 31) out[n++] = rawRecord(kind, nr); break;
  case FR_CONTROL: if (l >= 181 && l <= 187) out[n++] = rawRecord(kind, s.ctrls(r, c)); break;
  // The range takes in the terminal icons 162 to 164; what is not a plain junction is dropped
  // later by excluded(), which looks at t.
  case FR_JUNCTION: if (d >= 158 && d <= 164) out[n++] = rawRecord(kind, nr); break;
  case FR_DUCT:
    // Icons 154 to 157 are the segment's own. With 160, 161 and 164 the cell's number is a
    // junction's, and the segment is the one in its dct, which may be null.
    if (d >= 154 && d <= 157) out[n++] = rawRecord(kind, nr);
    else if (d == 160 || d == 161 || d == 164)
      if (Junction *j = ListedItem(JctLst, nr)) out[n++] = j->dct;
    break;
  case FR_OCCUPANT: if (k == 131) out[n++] = rawRecord(kind, nr); break;
  case FR_SOURCE: if (k == 133) out[n++] = rawRecord(kind, nr); break;
  case FR_TERMINAL: if (d >= 162 && d <= 164) out[n++] = rawRecord(kind, nr); break;
  case FR_ZONE: if (k == 5) out[n++] = rawRecord(kind, s.zones(r, c)); break;
  case FR_NOTE: if (k == 42) out[n++] = rawRecord(kind, nr); break;
  }
  return n;
}

/* The sub-nodes of a super node icon, for the control kind on the current level. */
template <class F> void superSubNodes(int32_t nr, F f) {
  ControlNode *n = ListedItem(CtLst, nr);
  if (!n || n->kind != CTRL_SUPER || !n->data) return;
  // The sub-nodes follow their super node in number: node 12 with nn 3 owns 13, 14 and 15. They
  // have to be reached this way because the cell names the super node alone.
  const CtrlSup *d = static_cast<const CtrlSup *>(n->data);
  for (int32_t i = 1; d->se && i <= d->se->nn; i++)
    if (ControlNode *sub = ListedItem(CtLst, nr + i)) f(sub);
}

}  // namespace

/* ---- Search list ---- */

SearchNode *FreeSearchList(void) {
  // Releases the nodes and leaves the records alone. The head is moved on before its node is
  // freed, so SearchList is valid at each turn and null at the end.
  while (SearchList) {
    SearchNode *n = SearchList;
    SearchList = n->next;
    free_e(n, sizeof(SearchNode));
  }
  return nullptr;
}

void AddSearchItem(void *rec) { SearchList = newNode(rec, SearchList); }

int SearchListLength(void) {
  int n = 0;
  for (SearchNode *s = SearchList; s; s = s->next) n++;
  return n;
}

int32_t FrRecordNumber(int kind, const void *rec) {
  // kind must be the one the record was found under; the cast is not checked, and another kind
  // would read the number from the wrong place.
  switch (kind) {
  case FR_AHS: return REC(SimpleAhs)->head.nr;
  case FR_AHS_RETURN:
  case FR_AHS_SUPPLY:
  case FR_PATH: return REC(FlowPath)->nr;
  case FR_CONTROL: return REC(ControlNode)->nr;
  case FR_JUNCTION:
  case FR_TERMINAL: return REC(Junction)->nr;
  case FR_DUCT: return REC(DuctSegment)->nr;
  case FR_OCCUPANT: return REC(Exposure)->nr;
  case FR_SOURCE: return REC(SourceSink)->nr;
  case FR_ZONE: return REC(Zone)->nr;
  case FR_NOTE: return REC(Note)->nr;
  }
  return 0;
}

void *FrRecordOf(int kind, int32_t nr) {
  // A number may still exist but name a record of a sibling kind; FR_PATH with the number of a
  // supply point gives null.
  void *r = rawRecord(kind, nr);
  return r && !excluded(kind, r) ? r : nullptr;
}

int FrKindHasItems(int kind) {
  for (int32_t nr = 1; nr <= listCount(kind); nr++)
    if (FrRecordOf(kind, nr)) return 1;
  return 0;
}

int RemoveListedItem(int kind, int32_t nr) {
  // at points to the link that leads to the node, first SearchList itself and then each next, so
  // taking out the head needs no case of its own. Only the first entry with the number goes.
  for (SearchNode **at = &SearchList; *at; at = &(*at)->next)
    if (FrRecordNumber(kind, (*at)->rec) == nr) {
      SearchNode *n = *at;
      *at = n->next;
      free_e(n, sizeof(SearchNode));
      return 1;
    }
  return 0;
}

const char *FrMissingWarning(int kind) {
  static const char *const w[FR_KINDS] = {
      "This AHS is no longer in the project.",         "This AHS return/supply is no longer in the project.",
      "This AHS return/supply is no longer in the project.", "This airflow path is no longer in the project.",
      "This control is no longer in the project.",     "This junction is no longer in the project.",
      "This duct segment is no longer in the project.", "This occupant is no longer in the project.",
      "This source/sink is no longer in the project.", "This terminal is no longer in the project.",
      "This zone is no longer in the project.",        "This annotation is no longer in the project."};
  return kind >= 0 && kind < FR_KINDS ? w[kind] : "";
}

/* ---- Properties ---- */

int FrPropertyCount(int kind, int numeric, int side) {
  // unitKind splits the two lists: 0 for choice properties, anything else for numeric ones. The
  // test must be the same as in FrPropertyAt, whose index runs from 0 to this count less 1.
  int n = 0;
  for (const FrProperty &p : Table)
    if (p.kind == kind && (p.unitKind != 0) == (numeric != 0) && offered(p, side)) n++;
  return n;
}

const FrProperty *FrPropertyAt(int kind, int numeric, int side, int i) {
  // i is counted down on offered rows alone, because the decrement stands last in the && chain:
  // with i 1 the first match makes it 0 and the second is returned. An index past the end gives
  // null.
  for (const FrProperty &p : Table)
    if (p.kind == kind && (p.unitKind != 0) == (numeric != 0) && offered(p, side) && i-- == 0) return &p;
  return nullptr;
}

const FrProperty *FrPropertyNamed(int kind, const char *name) {
  for (const FrProperty &p : Table)
    if (p.kind == kind && strcmp(p.name, name) == 0) return &p;
  return nullptr;
}

const char *FrPropertyName(const FrProperty *p) { return p ? p->name : ""; }
int FrPropertyUnitKind(const FrProperty *p) { return p ? p->unitKind : 0; }
float FrPropertyLower(const FrProperty *p) { return p ? p->lower : NoLimit; }
// Choice rows have 0 in upper, which would read as a limit of zero; it is turned into NoLimit.
float FrPropertyUpper(const FrProperty *p) { return p && p->upper != 0.0f ? p->upper : NoLimit; }
int FrPropertyIsColour(const FrProperty *p) { return p && p->colour; }

void FrPropertyValues(const FrProperty *p, int side, void (*add)(const char *text, void *ctx), void *ctx) {
  if (p) listValues(p->list, side, add, ctx);
}

/* ---- Search ---- */

int FrRecordMatches(int kind, const void *rec, const FrCriteria &c) {
  if (!rec || excluded(kind, rec)) return 0;
  // Choice and number must both pass; with neither set, a record of the kind always matches. A
  // property that lacks its test or getter matches nothing.
  if (c.choice && !(c.choice->test && c.choice->test(rec, c.text ? c.text : "", c.colour))) return 0;
  if (c.numeric && !(c.numeric->get && numericMatches(*c.numeric, rec, c))) return 0;
  return 1;
}

void SearchItems(int kind, const FrCriteria &c, int currentLevel, int refine) {
  if (refine) {
    // Refining tests the records already listed and does not visit the project, so currentLevel
    // has no effect. Nodes are moved, not made again, and moving them from head to head turns the
    // order round: 3, 5, 9 with 5 failing becomes 9, 3.
    SearchNode *kept = nullptr;
    while (SearchList) {
      SearchNode *n = SearchList;
      SearchList = n->next;
      if (FrRecordMatches(kind, n->rec, c)) {
        n->next = kept;
        kept = n;
      } else {
        free_e(n, sizeof(SearchNode));
      }
    }
    SearchList = kept;
    return;
  }
  FreeSearchList();
  if (currentLevel) {
    if (!SketchGrid.cur.sketch) return;
    for (int r = 1; r < SketchGrid.rows; r++)
      for (int col = 1; col < SketchGrid.cols; col++) {
        void *recs[2];
        const int n = cellRecords(kind, r, col, recs);
        for (int i = 0; i < n; i++)
          if (FrRecordMatches(kind, recs[i], c)) AddSearchItem(recs[i]);
        // 187 is the super node icon. Its sub-nodes are tested one by one, whether or not the
        // super node itself matched.
        if (kind == FR_CONTROL && SketchGrid.cur.links(r, col) == 187)
          superSubNodes(SketchGrid.cur.ctrls(r, col), [&](ControlNode *sub) {
            if (FrRecordMatches(kind, sub, c)) AddSearchItem(sub);
          });
      }
    return;
  }
  // Going down makes the list ascend, since AddSearchItem works at the head: with 3 records it
  // adds 3, 2 and 1 and the list reads 1, 2, 3. Empty slots and sibling kinds are turned away by
  // FrRecordMatches.
  for (int32_t nr = listCount(kind); nr >= 1; nr--) {
    void *rec = rawRecord(kind, nr);
    if (FrRecordMatches(kind, rec, c)) AddSearchItem(rec);
  }
}

/* ---- Replace ---- */

int FrReplaceAllowed(int kind) { return kind >= 0 && kind < FR_KINDS && kind != FR_CONTROL; }

int ReplaceItems(int kind, const FrReplacement &r, void (*warn)(const char *text)) {
  if (!FrReplaceAllowed(kind)) return 0;
  // A record deleted after the search (its slot empty or holding another record) leaves.
  for (SearchNode **at = &SearchList; *at;) {
    SearchNode *n = *at;
    if (rawRecord(kind, FrRecordNumber(kind, n->rec)) == n->rec) {
      at = &n->next;
      continue;
    }
    if (warn) warn(FrMissingWarning(kind));
    *at = n->next;
    free_e(n, sizeof(SearchNode));
  }
  int changed = 0;
  // A colour property needs no text, other choice properties do; a null text for them means that
  // no choice was made. An unset half leaves the other to work alone.
  const bool text = r.choice && r.choice->replaceFn && r.choice->replace && (r.text || r.choice->colour);
  const bool number = r.numeric && r.numeric->set && r.numeric->replace;
  if (kind == FR_NOTE && text && !r.choice->colour) return 0;  // annotations: the colour only
  for (SearchNode *n = SearchList; n; n = n->next) {
    bool did = false;
    if (text) {
      // The choice goes first, so an element set here is already in place when the numeric
      // property asks has() whether it applies: a source given a "dvr" element can take an initial
      // concentration in the same run.
      did = r.choice->replaceFn(n->rec, r.text ? r.text : "", r.colour);
      if (!did && kind == FR_SOURCE && strcmp(r.choice->name, "Element") == 0 && warn) {
        char t[200];
        snprintf(t, sizeof t, "%s%d%s", "Source/Sink (", (int)FrRecordNumber(kind, n->rec),
                 ")'s element could not be replaced because the replacing Source/Sink element requires a schedule.");
        warn(t);
      }
    }
    // set stands before || so that it runs even when the choice already changed the record; the
    // other way round the number would be skipped. A record changed twice is counted once.
    if (number && (!r.numeric->has || r.numeric->has(n->rec))) did = r.numeric->set(n->rec, r.value) || did;
    if (did) changed++;
  }
  if (changed) ProjectModified = 1;
  return changed;
}

/* ---- Property panel ---- */

namespace {

/* Appends "text\n" to a 1024-character text, cut at its end. */
void line(char *out, size_t size, const char *text) {
  // used + 1 is the space taken with the end mark; when that fills the buffer the line is dropped,
  // otherwise snprintf cuts it and still ends the text.
  const size_t used = strlen(out);
  if (used + 1 >= size) return;
  snprintf(out + used, size - used, "%s\n", text);
}

/* A panel line's text: null shows "None". */
typedef const char *(*PanelText)(const void *rec, char *buf, size_t n);

// One line of the panel for one kind. The three sources are tried in order: property, then text,
// then the item's number when both are null. Where property is set, the row's own has test can
// drop the line in addition to shown, and unit is not used.
struct PanelLine {
  int kind;
  const char *label;
  const char *property;  // a numeric property: its value and unit
  PanelText text;        // else this text; neither: the item's number
  HasFn shown;           // null: always shown
  uint8_t cut13;         // names cut to 13 characters
  const char *unit;      // the unit column of a text line
};

// Null passes through and ends as "None" in FrItemPanel, so the callers need no test of their own.
const char *nameOf(const void *r) { return r ? head(r)->name : nullptr; }
const char *filterName(const Filter *f) { return f && f->elem ? f->elem->head.name : nullptr; }
// An index outside the table, such as the -1 of a record without a colour, must not reach
// ColorTable.
const char *colourName(int16_t c) { return colorIndexValid(c) ? ColorTable[c].name : "Default Color"; }
const char *cdvfName(int16_t type) { return type == 1 ? "CVF" : type == 2 ? "DVF" : "None"; }
const char *nodeName(const char *name) { return name[0] ? name : nullptr; }
const char *truth(bool set) { return set ? "True" : "False"; }
// Follows the same rule as the WP Option tests in Table, so what the panel shows is what a search
// for the option finds.
template <class T> const char *wpOption(const T *r, const void *wpf) {
  return r->f == 0 ? "None" : wpf ? "Variable" : "Constant";
}

/* The lines shared by records with the usual fields. */
template <class T> const char *schedText(const void *rec, char *, size_t) { return nameOf(REC(T)->sched); }
template <class T> const char *cdvfText(const void *rec, char *, size_t) { return cdvfName(REC(T)->cdvf); }
template <class T> const char *nodeText(const void *rec, char *, size_t) { return nodeName(REC(T)->cdvfName); }
template <class T> const char *colourText(const void *rec, char *, size_t) { return colourName(REC(T)->clr); }
#define TAIL_LINES(K, T)                                                                                         \
  {K, "C/DVF control:", nullptr, cdvfText<T>, nullptr, 0, ""},                                                   \
      {K, "C/DVF node name:", nullptr, nodeText<T>, nullptr, 0, ""},                                             \
      {K, "Color:", nullptr, colourText<T>, nullptr, 0, ""}
#define NUMBER_LINE(K) {K, "Number:", nullptr, nullptr, nullptr, 0, ""}
// PROPERTY must be spelled as in Table for the same kind; FrItemPanel drops the line without
// notice if it finds no such row.
#define NUM_LINE(K, LABEL, PROPERTY) {K, LABEL, PROPERTY, nullptr, nullptr, 0, ""}
// Variadic because a comma in a function body, outside parentheses, would otherwise split it into
// further macro arguments, as in the phantom count below.
#define TEXT_LINE(K, LABEL, ...) {K, LABEL, nullptr, __VA_ARGS__, nullptr, 0, ""}
#define POINT_LINES(K)                                                                                           \
  NUMBER_LINE(K), TEXT_LINE(K, "Air Handling System:", [](const void *rec, char *, size_t) { return nameOf(REC(FlowPath)->ahs); }), \
      TEXT_LINE(K, "Filter:", [](const void *rec, char *, size_t) { return filterName(REC(FlowPath)->filter); }),  \
      NUM_LINE(K, "Flow Rate:", "Flow Rate"), TEXT_LINE(K, "Schedule:", schedText<FlowPath>), TAIL_LINES(K, FlowPath)

// Lines appear in the order given here for their kind. A kind's lines need not stand together,
// since FrItemPanel goes through the whole array.
const PanelLine Panel[] = {
    // AHS: the recirculation path's schedule, flow and filter; the outdoor-air path's
    // filter and C/DVF; the return and supply zones' reactions and volumes.
    TEXT_LINE(FR_AHS, "Name:", [](const void *rec, char *, size_t) { return (const char *)REC(SimpleAhs)->head.name; }),
    NUMBER_LINE(FR_AHS),
    TEXT_LINE(FR_AHS, "OA Schedule:", [](const void *rec, char *, size_t) { FlowPath *p = ahsPath(rec, 1); return p ? nameOf(p->sched) : nullptr; }),
    NUM_LINE(FR_AHS, "Min Outdoor Air:", "Min OA"),
    TEXT_LINE(FR_AHS, "Return Filter:", [](const void *rec, char *, size_t) { FlowPath *p = ahsPath(rec, 1); return p ? filterName(p->filter) : nullptr; }),
    {FR_AHS, "Return KR:", nullptr, [](const void *rec, char *, size_t) { Zone *z = ahsZone(rec, 0); return z ? nameOf(z->reaction) : nullptr; }, nullptr, 1, ""},
    NUM_LINE(FR_AHS, "Return Volume:", "System Vol - Ret"),
    {FR_AHS, "Supply Filter:", nullptr, [](const void *rec, char *, size_t) { FlowPath *p = ahsPath(rec, 0); return p ? filterName(p->filter) : nullptr; }, nullptr, 1, ""},
    {FR_AHS, "Supply KR:", nullptr, [](const void *rec, char *, size_t) { Zone *z = ahsZone(rec, 1); return z ? nameOf(z->reaction) : nullptr; }, nullptr, 1, ""},
    NUM_LINE(FR_AHS, "Supply Volume:", "System Vol - Sup"),
    TEXT_LINE(FR_AHS, "C/DVF control:", [](const void *rec, char *, size_t) { FlowPath *p = ahsPath(rec, 0); return cdvfName(p ? p->cdvf : 0); }),
    TEXT_LINE(FR_AHS, "C/DVF node name:", [](const void *rec, char *, size_t) { FlowPath *p = ahsPath(rec, 0); return p ? nodeName(p->cdvfName) : nullptr; }),
    TEXT_LINE(FR_AHS, "Color:", colourText<SimpleAhs>),

    POINT_LINES(FR_AHS_RETURN),
    POINT_LINES(FR_AHS_SUPPLY),

    NUMBER_LINE(FR_PATH),
    TEXT_LINE(FR_PATH, "Airflow Element:", [](const void *rec, char *, size_t) { return nameOf(REC(FlowPath)->elem); }),
    NUM_LINE(FR_PATH, "Relative Elevation:", "Relative Elevation"),
    TEXT_LINE(FR_PATH, "Filter:", [](const void *rec, char *, size_t) { return filterName(REC(FlowPath)->filter); }),
    NUM_LINE(FR_PATH, "Multiplier:", "Multiplier"),
    TEXT_LINE(FR_PATH, "Schedule:", schedText<FlowPath>),
    TEXT_LINE(FR_PATH, "WP Option:", [](const void *rec, char *, size_t) { return wpOption(REC(FlowPath), REC(FlowPath)->wpf); }),
    NUM_LINE(FR_PATH, "Const WP:", "WP Constant Value"),
    NUM_LINE(FR_PATH, "WS modifier:", "WS Modifier"),
    NUM_LINE(FR_PATH, "Azimuth angle:", "Azimuth Angle"),
    TEXT_LINE(FR_PATH, "WP Profile:", [](const void *rec, char *, size_t) { return nameOf(REC(FlowPath)->wpf); }),
    TAIL_LINES(FR_PATH, FlowPath),

    {FR_CONTROL, "Name:", nullptr, [](const void *rec, char *, size_t) { return (const char *)REC(ControlNode)->name; }, nullptr, 1, ""},
    NUMBER_LINE(FR_CONTROL),
    TEXT_LINE(FR_CONTROL, "# of Phantoms:", [](const void *rec, char *b, size_t n) { return snprintf(b, n, "%d", (int)REC(ControlNode)->nIcons), (const char *)b; }),
    TEXT_LINE(FR_CONTROL, "Type:", [](const void *rec, char *, size_t) {
      // Kind 0 gets a wider name here than the "Sensor" of ControlKindNames, which the search by
      // type still uses.
      const int k = REC(ControlNode)->kind;
      return k == 0 ? "Phantom or Sensor" : controlKindName(k);
    }),

    NUMBER_LINE(FR_JUNCTION),
    TEXT_LINE(FR_JUNCTION, "Type:", [](const void *rec, char *, size_t) { return REC(Junction)->t ? "Terminal" : "Junction"; }),
    NUM_LINE(FR_JUNCTION, "Relative Elevation:", "Relative Elevation"),
    NUM_LINE(FR_JUNCTION, "Temperature:", "Temperature"),
    TEXT_LINE(FR_JUNCTION, "Schedule:", schedText<Junction>),
    TAIL_LINES(FR_JUNCTION, Junction),

    NUMBER_LINE(FR_DUCT),
    TEXT_LINE(FR_DUCT, "Airflow Element:", [](const void *rec, char *, size_t) { return nameOf(REC(DuctSegment)->elem); }),
    TEXT_LINE(FR_DUCT, "Filter:", [](const void *rec, char *, size_t) { return filterName(REC(DuctSegment)->filter); }),
    NUM_LINE(FR_DUCT, "Length:", "Length"),
    NUM_LINE(FR_DUCT, "Loss Coefficient:", "Loss Coefficient"),  // only "dct_dwc" segments (the property's own test)
    TEXT_LINE(FR_DUCT, "Schedule:", schedText<DuctSegment>),
    TAIL_LINES(FR_DUCT, DuctSegment),

    NUMBER_LINE(FR_OCCUPANT),
    TEXT_LINE(FR_OCCUPANT, "Description:", [](const void *rec, char *, size_t) { return (const char *)REC(Exposure)->desc; }),
    NUM_LINE(FR_OCCUPANT, "Multiplier:", "Multiplier"),
    TEXT_LINE(FR_OCCUPANT, "Color:", [](const void *, char *, size_t) { return colourName(-1); }),  // an exposure has none

    NUMBER_LINE(FR_SOURCE),
    NUM_LINE(FR_SOURCE, "Multiplier:", "Multiplier"),
    TEXT_LINE(FR_SOURCE, "Schedule:", schedText<SourceSink>),
    TEXT_LINE(FR_SOURCE, "Source Element:", [](const void *rec, char *, size_t) { return nameOf(REC(SourceSink)->elem); }),
    TEXT_LINE(FR_SOURCE, "Species:", [](const void *rec, char *, size_t) {
      const SourceSinkElement *e = REC(SourceSink)->elem;
      return e ? nameOf(e->spcs) : nullptr;
    }),
    // A "bls" element's initial concentration is a mass fraction, a "dvr" element's a
    // surface density.
    {FR_SOURCE, "Initial Concentration:", nullptr, [](const void *rec, char *b, size_t n) { return snprintf(b, n, "%g", (double)REC(SourceSink)->CC0), (const char *)b; },
     [](const void *rec) { return REC(SourceSink)->elem && REC(SourceSink)->elem->kind == 4; }, 0, "kg/kg"},
    {FR_SOURCE, "Initial Concentration:", nullptr, [](const void *rec, char *b, size_t n) { return snprintf(b, n, "%g", (double)REC(SourceSink)->CC0), (const char *)b; },
     [](const void *rec) { return REC(SourceSink)->elem && REC(SourceSink)->elem->kind == 8; }, 0, "kg/m\xb2"},
    TAIL_LINES(FR_SOURCE, SourceSink),

    NUMBER_LINE(FR_TERMINAL),
    TEXT_LINE(FR_TERMINAL, "Balanced:", [](const void *rec, char *, size_t) { return truth(REC(Junction)->term.balance == 1); }),
    NUM_LINE(FR_TERMINAL, "Relative Elevation:", "Relative Elevation"),
    NUM_LINE(FR_TERMINAL, "Temperature:", "Temperature"),
    NUM_LINE(FR_TERMINAL, "Balance Loss Coef:", "Balance Loss Coef"),
    NUM_LINE(FR_TERMINAL, "Design Flow Rate:", "Design Flow Rate"),
    NUM_LINE(FR_TERMINAL, "Duct Area:", "Duct Area"),
    NUM_LINE(FR_TERMINAL, "Free Face Area:", "Free Face Area"),
    NUM_LINE(FR_TERMINAL, "Terminal Loss Coef:", "Terminal Loss Coef"),
    TEXT_LINE(FR_TERMINAL, "Schedule:", schedText<Junction>),
    TEXT_LINE(FR_TERMINAL, "WP Option:", [](const void *rec, char *, size_t) { return wpOption(REC(Junction), REC(Junction)->term.wpf); }),
    NUM_LINE(FR_TERMINAL, "Const WP:", "WP Constant Value"),
    NUM_LINE(FR_TERMINAL, "WS modifier:", "WS Modifier"),
    NUM_LINE(FR_TERMINAL, "Azimuth angle:", "Azimuth Angle"),
    TEXT_LINE(FR_TERMINAL, "WP Profile:", [](const void *rec, char *, size_t) { return nameOf(REC(Junction)->term.wpf); }),
    TAIL_LINES(FR_TERMINAL, Junction),

    TEXT_LINE(FR_ZONE, "Name:", [](const void *rec, char *, size_t) { return (const char *)REC(Zone)->name; }),
    NUMBER_LINE(FR_ZONE),
    TEXT_LINE(FR_ZONE, "Level #:", [](const void *rec, char *b, size_t n) {
      const Level *l = REC(Zone)->level;
      return l ? (snprintf(b, n, "%d", (int)l->nr), (const char *)b) : nullptr;
    }),
    TEXT_LINE(FR_ZONE, "Level Name:", [](const void *rec, char *, size_t) { const Level *l = REC(Zone)->level; return l ? (const char *)l->name : nullptr; }),
    TEXT_LINE(FR_ZONE, "Is 1D Zone:", [](const void *rec, char *, size_t) { return truth(REC(Zone)->axs > 0); }),
    NUM_LINE(FR_ZONE, "Floor Area:", "Floor Area"),
    TEXT_LINE(FR_ZONE, "Kinetic Reaction:", [](const void *rec, char *, size_t) { return nameOf(REC(Zone)->reaction); }),
    TEXT_LINE(FR_ZONE, "Schedule:", schedText<Zone>),
    NUM_LINE(FR_ZONE, "Temperature:", "Temperature"),
    NUM_LINE(FR_ZONE, "Volume:", "Volume"),
    TAIL_LINES(FR_ZONE, Zone),

    NUMBER_LINE(FR_NOTE),
    TEXT_LINE(FR_NOTE, "Note:", [](const void *rec, char *, size_t) { return (const char *)REC(Note)->text; }),
    TEXT_LINE(FR_NOTE, "Color:", colourText<Note>),
};

}  // namespace

// Fills three texts that are read side by side: line n of names, values and units belongs
// together. A shown line therefore adds one entry to all three, an empty unit too. size holds for
// each of the buffers, which need at least one character because they are emptied first. Returns
// 0, with the texts empty, when the number does not name a record of the kind.
int FrItemPanel(int kind, int32_t nr, const FrProperty *rangeProperty, int searchUnit, char *names, char *values,
                char *units, size_t size) {
  names[0] = values[0] = units[0] = '\0';
  const void *rec = FrRecordOf(kind, nr);
  if (!rec) return 0;
  for (const PanelLine &l : Panel) {
    if (l.kind != kind || (l.shown && !l.shown(rec))) continue;
    char v[96], buf[96];
    const char *unit = l.unit;
    if (l.property) {
      const FrProperty *p = FrPropertyNamed(kind, l.property);
      if (!p || (p->has && !p->has(rec))) continue;  // a value the record does not have
      // The property searched by is shown in the unit the search used, others in unit 0. Rows are
      // compared by address, so rangeProperty has to come from Table through the functions above.
      const int u = p == rangeProperty ? searchUnit : 0;
      snprintf(v, sizeof v, "%g", (double)ConvertUnits(p->get(rec), u, p->unitKind, u));
      unit = UnitName(p->unitKind, u);
    } else if (l.text) {
      const char *t = l.text(rec, buf, sizeof buf);
      // Names longer than 13 characters are cut where cut13 is set: "Carbon_filter_2" shows as
      // "Carbon_filter". Other texts end at the 95 characters v can hold.
      snprintf(v, sizeof v, l.cut13 ? "%.13s" : "%s", t ? t : "None");
    } else {
      snprintf(v, sizeof v, "%d", (int)nr);
    }
    line(names, size, l.label);
    line(values, size, v);
    line(units, size, unit);
  }
  return 1;
}

/* ---- Filters ---- */

Filter *SetFilterElement(Filter *f, const char *name) {
  if (isNone(name)) {
    // The filter is freed if its number really leads back to it in the project's list; one that
    // does not is left alone. Null goes back to the caller, whose field must be overwritten, as it
    // would point at a freed record.
    if (f && f->nr >= 1 && FltLst.vec && f->nr <= FltLst.vec.hi && FltLst.vec[f->nr] == f) FreeFilter(f->nr);
    return nullptr;
  }
  FilterElement *e = lookup<FilterElement>(FlteLst.sorted, name);
  // An unknown name keeps the filter as it was, or null if there was none.
  if (!e) return f;
  // A place without a filter gets a new one here, and only the returned pointer tells the caller,
  // who has to store it.
  if (!f) {
    Filter blank;
    f = AddFilter(ClearFilter(&blank));
  }
  // The loading list: one entry per sub-element of a super filter element, else one.
  FreeFilterLoadings(f->loads);
  // The old loadings belong to the old element and are released above before their pointer is
  // overwritten; element, loadings and count have to change together.
  f->elem = e;
  f->loads = NewFilterLoadings(e);
  // nsub repeats the length of the loads list: 3 for a super filter of three sub-elements, 1 for a
  // plain one.
  int16_t n = 0;
  for (const FltLoad *l = f->loads; l; l = l->next) n++;
  f->nsub = n;
  ProjectModified = 1;
  return f;
}
