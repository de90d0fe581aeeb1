// library-items: the copy, comparison and reference count of every data type. A copy always
// allocates on the target side; referenced items follow by name (reused when the target side
// has them, copied when it does not), and the user is asked once per item before a
// different one of the same name on the target side is replaced.
#include "library-items.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CUTILS.h"
#include "Utils.h"
#include "editor-services.h"
#include "error-trap.h"
#include "prj-read.h"
#include "string-util.h"

/* ---- the target side ------------------------------------------------------------------- */

static int toProject(int direction) { return direction & COPY_TO_PROJECT; }
// SidePool is asked for the address of the side's pool pointer, not the pool, because the
// allocation calls below take a BlockPool ** and so work on the side's own pointer.
static BlockPool **targetPool(int direction) { return SidePool(toProject(direction)); }

// Allocates count records of T in the target side's pool. A count of zero gives null, so callers
// can pass the size of an empty array unchecked. Code further down leaves link ends and vector
// slots unset after carving, so it counts on the block arriving zeroed. The cost of a copy is
// charged to the side that receives it, and the memory goes when that pool goes.
template <class T> static T *carve(int direction, const char *tag, size_t count = 1) {
  if (count == 0) return nullptr;
  return static_cast<T *>(blk_alc_any(targetPool(direction), sizeof(T) * count, tag));
}

// Looks the name up in the target side's list for the type; a side without such a list gives null,
// the same answer as a name not found. The cast between NamedRecord and T holds because each item
// type starts with its head, so a new type must keep head as its first member.
template <class T> static T *findOn(int type, int direction, const char *name) {
  NamedList *l = SideList(type, toProject(direction));
  return l ? reinterpret_cast<T *>(LookupElement(l->first, name)) : nullptr;
}

/* The record of src's name on the target side with src's fields (its list link and count
 * kept when it was there): inserted in name order when missing. Library-side inserts leave
 * the project's modified flag as it was. */
template <class T> static T *placeCopy(int type, const T *src, int direction) {
  // This is a shallow copy: afterwards the pointer fields of t still lead to the source side. Each
  // caller must replace them with target-side copies or null, or the target would hold pointers
  // into a pool that can be freed without it. An existing record is overwritten where it lies, so
  // pointers to it elsewhere on the target side stay valid.
  T *t = findOn<T>(type, direction, src->head.name);
  if (t) {
    // The assignment below also overwrites head, so the link and the count are saved first;
    // without this the target list would continue into the source's list.
    NamedRecord *next = t->head.next;
    int32_t used = t->head.used;
    *t = *src;
    t->head.next = next;
    t->head.used = used;
    return t;
  }
  // The flag is saved around the insertion and put back for the library side, since only a change
  // to the project should mark the project as modified.
  int32_t modified = ProjectModified;
  t = reinterpret_cast<T *>(InsertElement(SideList(type, toProject(direction)), src, sizeof(T),
                                          targetPool(direction)));
  if (!toProject(direction)) ProjectModified = modified;
  // The inserted record came with the source's reference count, which says nothing about this
  // side; nothing here refers to the new record yet.
  t->head.used = 0;
  return t;
}

// A bytewise copy for arrays of plain values. Null or empty input gives null. If T holds pointers,
// the copy shares what they lead to, and the caller has to replace them, as copyFlowElement does
// for curve data.
template <class T> static T *copyArray(const T *src, size_t n, int direction, const char *tag) {
  if (!src || n == 0) return nullptr;
  T *d = carve<T>(direction, tag, n);
  memcpy(d, src, sizeof(T) * n);
  return d;
}

/* Asks, once per name, whether each differing item of the target side is replaced by the
 * source's; yes copies it over. */
template <class T>
static void askReplace(const std::vector<const T *> &items, int type, int direction, const char *what,
                       int (*differ)(const T *, const T *), T *(*copy)(const T *, int)) {
  // Names already dealt with in this call, kept so that a species named by several terms of one
  // reaction brings up one question, not several. The answer is not stored: a refusal simply
  // leaves the target's record as it is.
  std::vector<std::string> asked;
  for (const T *s : items) {
    if (!s) continue;
    std::string name = s->head.name;
    bool seen = false;
    for (const std::string &a : asked) seen = seen || a == name;
    if (seen) continue;
    asked.push_back(name);
    const T *t = findOn<T>(type, direction, s->head.name);
    // No question for a name the target lacks, or for one whose record is equal. The missing ones
    // are added afterwards, when the caller fetches its references with COPY_REUSE.
    if (!t || !differ(s, t)) continue;
    std::string q = std::string(what) + "\"" + name + "\" ?";
    // The mask drops COPY_REUSE from the direction. With that flag still set, the copy function
    // would find the existing record and return it unchanged, although the user had agreed to
    // replace it.
    if (AskLibraryQuestion(q.c_str())) copy(s, direction & COPY_TO_PROJECT);
  }
}

static void askSpecies(const std::vector<const Species *> &spcs, int direction) {
  askReplace<Species>(spcs, LIB_SPECIES, direction, "Replace species: ", SpeciesDiffer, CopySpecies);
}

// Turns a source-side species into the target's species of the same name. COPY_REUSE makes
// CopySpecies return an existing record whatever its contents, so a refusal given in askSpecies is
// respected; a missing species is copied over. Null stays null.
static Species *targetSpecies(const Species *s, int direction) {
  return s ? CopySpecies(s, toProject(direction) | COPY_REUSE) : nullptr;
}

/* ---- species and schedules ------------------------------------------------------------- */

Species *CopySpecies(const Species *s, int direction) {
  if (!s) return nullptr;
  Species *t = findOn<Species>(LIB_SPECIES, direction, s->head.name);
  // An equal record is returned untouched, so copying a species twice changes nothing. With
  // COPY_REUSE the contents are not even compared.
  if (t && ((direction & COPY_REUSE) || !SpeciesDiffer(s, t))) return t;
  // A copy changes what a species is, never what is simulated: a project species replaced
  // stays a contaminant when it was one (its column of the contaminants line and its initial
  // concentrations go with its record), a species new to the project arrives not simulated,
  // and a library holds no contaminants.
  int16_t simulated = t && toProject(direction) ? t->s : 0;
  t = placeCopy(LIB_SPECIES, s, direction);
  // placeCopy has just overwritten this field with the source's value, which is why the target's
  // own was read before the call.
  t->s = simulated;
  return t;
}

DaySchedule *CopyDaySchedule(const DaySchedule *d, int direction) {
  // Copies a day schedule with its two parallel arrays, time and ctvl. As with species, an equal
  // target record, or any record of the name under COPY_REUSE, is returned as it stands.
  if (!d) return nullptr;
  DaySchedule *t = findOn<DaySchedule>(LIB_DAY_SCHEDULES, direction, d->head.name);
  if (t && ((direction & COPY_REUSE) || !DaySchedulesDiffer(d, t))) return t;
  // The target's arrays and their capacity are noted before placeCopy overwrites the fields with
  // the source's pointers. They can then be filled again, which avoids leaving a dead pair of
  // arrays in the pool at each replacement.
  int32_t *time = t ? t->time : nullptr;
  float *ctvl = t ? t->ctvl : nullptr;
  int16_t nmax = t ? t->nmax : 0;
  t = placeCopy(LIB_DAY_SCHEDULES, d, direction);
  // The point count is taken as zero unless both arrays exist, so npts never promises points that
  // could not be copied.
  int16_t n = d->npts > 0 && d->time && d->ctvl ? d->npts : 0;
  // nmax is the capacity and npts the number in use. With a target capacity of 8, a source of 5
  // points fills the old arrays and leaves nmax 8 and npts 5; a source of 12 gets new arrays and
  // nmax 12. For a new record without points, carve returns null and both counts are 0.
  if (!time || !ctvl || nmax < n) {
    time = carve<int32_t>(direction, "time", (size_t)n);
    ctvl = carve<float>(direction, "ctrl", (size_t)n);
    nmax = n;
  }
  // All four fields have to be set here in either case, because placeCopy left the source's
  // pointers and counts in t.
  t->time = time;
  t->ctvl = ctvl;
  t->nmax = nmax;
  t->npts = n;
  if (n) {
    memcpy(t->time, d->time, sizeof(int32_t) * n);
    memcpy(t->ctvl, d->ctvl, sizeof(float) * n);
  }
  return t;
}

WeekSchedule *CopyWeekSchedule(const WeekSchedule *w, int direction) {
  // Copies a week schedule together with the day schedules it names. Unlike a day schedule, an
  // existing record of the name is overwritten without a comparison unless COPY_REUSE is given, so
  // the decision to replace it lies with the caller.
  if (!w) return nullptr;
  WeekSchedule *t = findOn<WeekSchedule>(LIB_WEEK_SCHEDULES, direction, w->head.name);
  if (t && (direction & COPY_REUSE)) return t;
  // The twelve slots often name the same day schedule repeatedly and may be null; askReplace
  // passes over both repeats and nulls.
  std::vector<const DaySchedule *> days(w->dsch, w->dsch + 12);
  askReplace<DaySchedule>(days, LIB_DAY_SCHEDULES, direction, "Replace day schedule: ", DaySchedulesDiffer,
                          CopyDaySchedule);
  t = placeCopy(LIB_WEEK_SCHEDULES, w, direction);
  // After placeCopy the slots still point to the source's day schedules. Each is exchanged for the
  // target's record of that name, which is by now either replaced or kept as the user chose, and
  // is created here if it was missing. An empty slot stays empty.
  for (int k = 0; k < 12; k++) t->dsch[k] = CopyDaySchedule(w->dsch[k], toProject(direction) | COPY_REUSE);
  return t;
}

WindProfile *CopyWindProfile(const WindProfile *w, int direction) {
  // Copies a wind profile. It names no other items, so nothing is asked; what needs care is the
  // separately allocated data, whose shape depends on the type.
  if (!w) return nullptr;
  WindProfile *t = findOn<WindProfile>(LIB_WIND_PROFILES, direction, w->head.name);
  if (t && (direction & COPY_REUSE)) return t;
  t = placeCopy(LIB_WIND_PROFILES, w, direction);
  // Both pointers came over from the source. They are cleared so that a type without such data, or
  // one whose data is absent, does not end up sharing source memory.
  t->a = nullptr;
  t->cp = nullptr;
  // Type 2 keeps an array of row pointers, one for each point, with five values to a row: npts 6
  // gives 6 pointers and 30 values. Type 3 keeps a single block of four values. The rows have to
  // be copied one by one, since copying the pointer array alone would leave the rows on the source
  // side.
  if (w->type == 2 && w->a && w->npts > 0) {
    t->a = carve<float *>(direction, "a", (size_t)w->npts);
    for (int k = 0; k < w->npts; k++) t->a[k] = copyArray(w->a[k], 5, direction, "aa");
  } else if (w->type == 3 && w->cp) {
    t->cp = copyArray(w->cp, 4, direction, "cp");
  }
  return t;
}

/* ---- airflow and duct elements ---------------------------------------------------------- */

static FlowElement *copyFlowElement(const FlowElement *e, int direction, int type) {
  // Serves airflow and duct elements alike; type selects the list that is searched and added to,
  // and it is passed on to the members so that they land in the same list. There are three data
  // shapes: a super element's member chain, a block holding pointers to curve arrays, and a plain
  // block.
  if (!e) return nullptr;
  FlowElement *t = findOn<FlowElement>(type, direction, e->head.name);
  if (t && (direction & COPY_REUSE)) return t;
  t = placeCopy(type, e, direction);
  t->data = nullptr;
  if (!e->data) return t;
  if (e->kind == AFE_SUP_AFE) {
    const AfeSupData *s = afeSup(e);
    AfeSupData *d = carve<AfeSupData>(direction, "afe_sup");
    *d = *s;
    // The struct assignment brought the source's chain along. It is cut off here and rebuilt
    // through tail, which points at the link to fill next, so the members keep their order.
    d->first = nullptr;
    AfeSubElement **tail = &d->first;
    for (const AfeSubElement *m = s->first; m; m = m->next) {
      AfeSubElement *n = carve<AfeSubElement>(direction, "afe_sll");
      *n = *m;
      n->next = nullptr;
      // Members are copied without COPY_REUSE, so a target element of the same name is overwritten
      // with the source's version and no question is asked. The recursion ends because a member
      // chain is expected not to lead back to the element that holds it.
      n->elem = copyFlowElement(m->elem, direction & COPY_TO_PROJECT, type);
      *tail = n;
      tail = &n->next;
    }
    t->data = d;
    return t;
  }
  // Elements that record no size of their own are taken to hold an AfeData. The size used is
  // stored in the copy, so copying that one again takes the same number of bytes.
  size_t size = e->dataSize > 0 ? (size_t)e->dataSize : sizeof(AfeData);
  t->data = copyArray(static_cast<const char *>(e->data), size, direction, "ped");
  t->dataSize = (int32_t)size;
  if (afeIsCurveKind(e->kind)) {
    const AfeCsfData *s = afeCsf(e);
    AfeCsfData *d = afeCsf(t);
    size_t n = s->npts > 0 ? (size_t)s->npts : 0;
    // The byte copy of the block duplicated the X and Y pointers, not the points. Both arrays are
    // allocated anew with npts values each; with no points both become null.
    d->X = copyArray(s->X, n, direction, "X");
    d->Y = copyArray(s->Y, n, direction, "Y");
    // Not carried over: the byte copy left the source's pointer here, and null keeps the copy from
    // reaching into the other side.
    d->pts = nullptr;
  }
  return t;
}

FlowElement *CopyAirflowElement(const FlowElement *e, int direction) {
  return copyFlowElement(e, direction, LIB_AIRFLOW_ELEMENTS);
}
FlowElement *CopyDuctElement(const FlowElement *e, int direction) {
  return copyFlowElement(e, direction, LIB_DUCT_ELEMENTS);
}

/* A super element's member chain on the target side, each member copied there too (in the
 * same direction, so a member that changed in the source changes on the target). */
template <class Link, class Elem>
static Link *copyMembers(const Link *first, int direction, const char *tag, Elem *(*copy)(const Elem *, int)) {
  // The next field of the last link is not written, so the end of the chain rests on carve handing
  // out zeroed memory. A link whose element is null is still copied, which keeps the chain as long
  // as the source's count n says.
  Link *head = nullptr, **tail = &head;
  for (const Link *m = first; m; m = m->next) {
    Link *l = carve<Link>(direction, tag);
    l->elem = copy(m->elem, direction & COPY_TO_PROJECT);
    *tail = l;
    tail = &l->next;
  }
  return head;
}

/* ---- source/sink and filter elements, reactions ------------------------------------------ */

SourceSinkElement *CopySourceElement(const SourceSinkElement *e, int direction) {
  // Copies a source/sink element with its species. The order is to ask about a differing species,
  // write the record, then exchange the species pointer for the target's.
  if (!e) return nullptr;
  SourceSinkElement *t = findOn<SourceSinkElement>(LIB_SOURCE_ELEMENTS, direction, e->head.name);
  if (t && (direction & COPY_REUSE)) return t;
  // A super element is left out because its members carry the species; each member asks for its
  // own when copyMembers brings it across.
  if (e->kind != CSE_SUP) askSpecies({e->spcs}, direction);
  t = placeCopy(LIB_SOURCE_ELEMENTS, e, direction);
  t->spcs = targetSpecies(e->spcs, direction);
  t->data = nullptr;
  if (!e->data) return t;
  if (e->kind == CSE_SUP) {
    const CseSup *s = static_cast<const CseSup *>(e->data);
    // Built field by field rather than by assignment, so that the source's member chain never
    // enters the copy.
    CseSup *d = carve<CseSup>(direction, "cse");
    d->n = s->n;
    d->first = copyMembers(s->first, direction, "cse_sll", CopySourceElement);
    t->data = d;
  } else {
    t->data = copyArray(static_cast<const CseParams *>(e->data), 1, direction, "cse");
  }
  return t;
}

// Collects the species a filter element names. Kinds 0 and 2 are the ones that hold a species
// array; the others add nothing. CopyFilterElement uses the result for its questions and
// countElementSpecies for counting, so a new kind that names species must be added here to be
// covered in both. Null entries may be in the list, and both users skip them.
static void filterSpecies(const FilterElement *e, std::vector<const Species *> *out) {
  if (!e->data) return;
  if (e->kind == 0) {
    const FltCef *d = static_cast<const FltCef *>(e->data);
    for (int32_t k = 0; k < d->n; k++) out->push_back(d->spcs[k]);
  } else if (e->kind == 2) {
    const FltGf0 *d = static_cast<const FltGf0 *>(e->data);
    for (int32_t k = 0; k < d->n; k++) out->push_back(d->spcs[k]);
  }
}

// The result keeps the source's order and length, because the efficiencies and load curves of the
// element are matched to species by index.
static Species **targetSpeciesArray(Species *const *s, int32_t n, int direction) {
  Species **d = carve<Species *>(direction, "spcs", (size_t)n);
  for (int32_t k = 0; k < n; k++) d[k] = targetSpecies(s[k], direction);
  return d;
}

// Copies a filter element. The species questions come first, then the record, then data built
// according to the kind. A kind without a case below ends with null data.
FilterElement *CopyFilterElement(const FilterElement *e, int direction) {
  if (!e) return nullptr;
  FilterElement *t = findOn<FilterElement>(LIB_FILTER_ELEMENTS, direction, e->head.name);
  if (t && (direction & COPY_REUSE)) return t;
  std::vector<const Species *> spcs;
  filterSpecies(e, &spcs);
  askSpecies(spcs, direction);
  t = placeCopy(LIB_FILTER_ELEMENTS, e, direction);
  t->data = nullptr;
  if (!e->data) return t;
  switch (e->kind) {
  case 0: {
    const FltCef *s = static_cast<const FltCef *>(e->data);
    FltCef *d = carve<FltCef>(direction, "pe->ped");
    d->n = s->n;
    d->spcs = targetSpeciesArray(s->spcs, s->n, direction);
    d->eff = copyArray(s->eff, (size_t)s->n, direction, "eff");
    t->data = d;
    break;
  }
  case 1: {
    const FltPf0 *s = static_cast<const FltPf0 *>(e->data);
    FltPf0 *d = carve<FltPf0>(direction, "pe->ped");
    *d = *s;
    d->size = copyArray(s->size, (size_t)s->n, direction, "size");
    d->eff = copyArray(s->eff, (size_t)s->n, direction, "eff");
    t->data = d;
    break;
  }
  case 2: {
    const FltGf0 *s = static_cast<const FltGf0 *>(e->data);
    FltGf0 *d = carve<FltGf0>(direction, "pe->ped");
    size_t n = (size_t)s->n;
    d->n = s->n;
    d->spcs = targetSpeciesArray(s->spcs, s->n, direction);
    d->npts = copyArray(s->npts, n, direction, "npts");
    d->bthru = copyArray(s->bthru, n, direction, "bthru");
    // Here load and eff are arrays of pointers, one curve for each species, and curve k has
    // npts[k] points. For two species with npts 3 and 5, load[0] gets 3 values and load[1] gets 5,
    // and eff likewise.
    d->load = carve<float *>(direction, "load", n);
    d->eff = carve<float *>(direction, "eff", n);
    for (size_t k = 0; k < n; k++) {
      d->load[k] = copyArray(s->load[k], (size_t)s->npts[k], direction, "load");
      d->eff[k] = copyArray(s->eff[k], (size_t)s->npts[k], direction, "eff");
    }
    t->data = d;
    break;
  }
  case 3:
    // The ultraviolet filter's values are its data; a copy without them would lose them.
    t->data = copyArray(static_cast<const FltUv1 *>(e->data), 1, direction, "uv1");
    break;
  case FLT_SPF: {
    const FltSpf *s = static_cast<const FltSpf *>(e->data);
    FltSpf *d = carve<FltSpf>(direction, "spf");
    d->n = s->n;
    // The members are filter elements themselves and go through CopyFilterElement, so each asks
    // about its own species; filterSpecies found none for the super element.
    d->first = copyMembers(s->first, direction, "flte_sll", CopyFilterElement);
    t->data = d;
    break;
  }
  }
  return t;
}

KineticReaction *CopyReaction(const KineticReaction *r, int direction) {
  // Copies a reaction and rebuilds its term list in the same order. The species of all terms are
  // gathered beforehand so that one named in several terms is asked about once.
  if (!r) return nullptr;
  KineticReaction *t = findOn<KineticReaction>(LIB_REACTIONS, direction, r->head.name);
  if (t && (direction & COPY_REUSE)) return t;
  std::vector<const Species *> spcs;
  for (const KnrTerm *k = r->terms; k; k = k->next) {
    spcs.push_back(k->product);
    spcs.push_back(k->source);
  }
  askSpecies(spcs, direction);
  t = placeCopy(LIB_REACTIONS, r, direction);
  // Cut loose from the source's terms before the new ones are appended through tail.
  t->terms = nullptr;
  KnrTerm **tail = &t->terms;
  for (const KnrTerm *k = r->terms; k; k = k->next) {
    KnrTerm *n = carve<KnrTerm>(direction, "pkt");
    // Either species may be null in a term, and stays null in the copy.
    n->product = targetSpecies(k->product, direction);
    n->source = targetSpecies(k->source, direction);
    n->coef = k->coef;
    *tail = n;
    tail = &n->next;
  }
  return t;
}

/* ---- control super elements ------------------------------------------------------------ */

enum { CTRL_SNS2 = 36, CTRL_DLS = 11, CTRL_SCH = 1, CTRL_SUM = 23, CTRL_MIN = 26 };

/* Bytes of each control kind's data (0: none), as the reader makes them. */
static size_t ctrlDataSize(int kind) {
  // copyNodeData copies exactly this many bytes, so the size must be that of the struct the kind
  // really uses: a smaller one would cut fields off, a larger one would read past the source's
  // block. A kind that is not listed gives 0, and its node is copied without data.
  switch (kind) {
  case 0: case CTRL_SNS2: return sizeof(CtrlSns);
  case CTRL_SCH: return sizeof(CtrlSch);
  case 2: case 29: case 30: case 33: return sizeof(CtrlValue);
  case 3: case 4: return sizeof(CtrlCdv);
  case 5: return sizeof(CtrlLog);
  case 7: return sizeof(CtrlMod);
  case 8: return sizeof(CtrlHys);
  case CTRL_DLS: return sizeof(CtrlDls);
  case 12: return sizeof(CtrlDlx);
  case 13: case CTRL_KINDS: return sizeof(CtrlInt);
  case 14: return sizeof(CtrlRav);
  case 23: case 24: case 25: case 26: return sizeof(CtrlSum);
  case 34: return sizeof(CtrlPic);
  case CTRL_SUP: return sizeof(CtrlSup);
  case CTRL_PLY: return sizeof(CtrlPoly);
  }
  return 0;
}

static bool isSensor(int kind) { return kind == CTRL_SNS || kind == CTRL_SNS2; }

// The bounds are inclusive, so lo 1 and hi 5 make five slots. With zero set, just the slots are
// allocated and the contents are left out; this is used for node pointers, which cannot be copied
// as they are and get filled in later. An empty vector gives an empty one.
template <class T> static IdxVec<T> copyVec(const IdxVec<T> &v, int direction, const char *tag, bool zero) {
  IdxVec<T> d;
  if (!v) return d;
  size_t n = (size_t)(v.hi - v.lo + 1);
  d.data = carve<T>(direction, tag, n);
  d.lo = v.lo;
  d.hi = v.hi;
  if (!zero) memcpy(d.data, v.data, sizeof(T) * n);
  return d;
}

// Translates a pointer between nodes of the source element into the matching pointer in the copy.
// The node's position is what links them: if n is the source's nodes[3], the answer is copies[3].
// A node that does not belong to the element gives null, so no pointer into the source survives.
static ControlNode *mapNode(const ControlSuperElement *se, const IdxVec<ControlNode *> &copies, const ControlNode *n) {
  if (!n) return nullptr;
  for (int32_t k = 1; k <= se->nn; k++)
    if (se->nodes[k] == n) return copies[k];
  return nullptr;
}

// Copies a node's data block bytewise, then repairs the pointers inside it according to the kind.
// Two repairs are left to CopySuperElement: the input nodes of kinds 23 to 26, which need all
// nodes to exist, and the species of sensors, which need the user's answers.
static void copyNodeData(ControlNode *n, const ControlNode *s, int direction) {
  size_t size = ctrlDataSize(s->kind);
  n->data = size && s->data ? copyArray(static_cast<const char *>(s->data), size, direction, "pcd") : nullptr;
  if (!n->data) return;
  int kind = s->kind;
  if (kind >= CTRL_SUM && kind <= CTRL_MIN) {
    const CtrlSum *sd = static_cast<const CtrlSum *>(s->data);
    CtrlSum *d = static_cast<CtrlSum *>(n->data);
    // The input pointers get empty slots for the moment, while the input numbers in cnode are
    // plain values and are copied at once. vals is reset because it would otherwise refer to the
    // source's memory.
    d->pc = copyVec(sd->pc, direction, "pc_sum", true);
    d->cnode = copyVec(sd->cnode, direction, "cnode", false);
    d->vals = IdxVec<float>();
  } else if (kind == CTRL_DLS) {
    const CtrlDls *sd = static_cast<const CtrlDls *>(s->data);
    CtrlDls *d = static_cast<CtrlDls *>(n->data);
    // COPY_REUSE is left out here, so a target day schedule of the same name that differs is
    // replaced without a question.
    d->rise = CopyDaySchedule(sd->rise, direction & COPY_TO_PROJECT);
    d->fall = CopyDaySchedule(sd->fall, direction & COPY_TO_PROJECT);
  } else if (kind == CTRL_SCH) {
    CtrlSch *d = static_cast<CtrlSch *>(n->data);
    d->sch = nullptr;   // a library holds no week schedules: the node names none
  } else if (kind == CTRL_SUP) {
    const CtrlSup *sd = static_cast<const CtrlSup *>(s->data);
    CtrlSup *d = static_cast<CtrlSup *>(n->data);
    // A nested super element is taken from the target side when it has one of that name, and
    // copied only if missing. The node's sub nodes and its input and output pointers belong to the
    // source, so they start out empty in the copy.
    d->se = sd->se ? CopySuperElement(sd->se, toProject(direction) | COPY_REUSE) : nullptr;
    d->sub = IdxVec<ControlNode *>();
    d->inNode = d->outNode = nullptr;
  }
}

// Copies a super element in four stages: its nodes with their data, the pointers among those
// nodes, the sketch with its icons, and last the sensor species. The second stage depends on the
// first being complete. An existing target record is overwritten, not compared.
ControlSuperElement *CopySuperElement(const ControlSuperElement *se, int direction) {
  if (!se) return nullptr;
  ControlSuperElement *t = findOn<ControlSuperElement>(LIB_SUPER_ELEMENTS, direction, se->head.name);
  if (t && (direction & COPY_REUSE)) return t;
  // This must come before placeCopy, which overwrites t->sketch and with it the last way to reach
  // these icons. Project icons come from NewLevelIcon rather than from the pool, so they are freed
  // one chain at a time.
  if (t && t->sketch && toProject(direction)) FreeLevelIcons(t->sketch->icons);
  // (library-side nodes and icons go with the library pool)
  t = placeCopy(LIB_SUPER_ELEMENTS, se, direction);
  t->inNode = t->outNode = nullptr;
  t->sketch = nullptr;
  t->nodes = IdxVec<ControlNode *>();
  if (se->nodes) {
    // Just the slots are made here; copying the contents would put the source's nodes into the
    // copy. Numbering starts at 1, as in the source, because mapNode matches nodes by index.
    t->nodes = copyVec(se->nodes, direction, "SEnodes", true);
    for (int32_t k = 1; k <= se->nn; k++) {
      const ControlNode *s = se->nodes[k];
      if (!s) continue;
      ControlNode *n = carve<ControlNode>(direction, "ctrl");
      *n = *s;
      copyNodeData(n, s, direction);
      t->nodes[k] = n;
    }
    // A second pass, because a node may take its input from a later one: if node 2 reads from node
    // 5, the copy of node 5 does not exist yet while node 2 is being copied.
    for (int32_t k = 1; k <= se->nn; k++) {
      ControlNode *n = t->nodes[k];
      if (!n) continue;
      n->pc1 = mapNode(se, t->nodes, se->nodes[k]->pc1);
      n->pc2 = mapNode(se, t->nodes, se->nodes[k]->pc2);
      if (n->kind >= CTRL_SUM && n->kind <= CTRL_MIN && n->data) {
        const CtrlSum *sd = static_cast<const CtrlSum *>(se->nodes[k]->data);
        CtrlSum *d = static_cast<CtrlSum *>(n->data);
        // The inputs are numbered from 1 to m, and the bound pc.hi keeps the loop inside the
        // vector if m is larger.
        for (int32_t j = 1; d->pc && sd->pc && j <= d->m && j <= d->pc.hi; j++) d->pc[j] = mapNode(se, t->nodes, sd->pc[j]);
      }
    }
    t->inNode = mapNode(se, t->nodes, se->inNode);
    t->outNode = mapNode(se, t->nodes, se->outNode);
  }
  if (se->sketch) {
    Level *lev = carve<Level>(direction, "SElevel");
    *lev = *se->sketch;
    // The sketch stands alone and is no part of a chain of levels, so neighbours brought in by the
    // assignment are dropped.
    lev->prev = lev->next = nullptr;
    snprintf(lev->name, NAMELEN, "%s", "SEsketch");
    lev->icons = nullptr;
    SketchIcon *prev = nullptr;
    for (const SketchIcon *ic = se->sketch->icons; ic; ic = ic->next) {
      // Project icons have to come from NewLevelIcon, since FreeLevelIcons releases them when the
      // element is next replaced; library icons live in the library's pool.
      SketchIcon *n = toProject(direction) ? NewLevelIcon(nullptr) : carve<SketchIcon>(direction, "icon");
      n->row = ic->row;
      n->col = ic->col;
      n->kind = ic->kind;
      n->nr = ic->nr;
      n->next = nullptr;
      if (prev) prev->next = n;
      else lev->icons = n;
      prev = n;
    }
    t->sketch = lev;
  }
  // The species of the contaminant sensors, asked about once each, then the target's.
  std::vector<const Species *> spcs;
  // The species pointers are read from the source's nodes, before those in the copy are exchanged.
  for (int32_t k = 1; se->nodes && k <= se->nn; k++)
    if (se->nodes[k] && isSensor(se->nodes[k]->kind) && se->nodes[k]->data)
      spcs.push_back(static_cast<const CtrlSns *>(se->nodes[k]->data)->spcs);
  askSpecies(spcs, direction);
  for (int32_t k = 1; t->nodes && k <= t->nn; k++) {
    ControlNode *n = t->nodes[k];
    if (n && isSensor(n->kind) && n->data) {
      CtrlSns *d = static_cast<CtrlSns *>(n->data);
      // Up to this line the copied data still holds the source's species pointer, which serves as
      // the key to find the target's species. The sensor's target pointer is cleared with it, as
      // it too came from the other side.
      d->spcs = targetSpecies(d->spcs, direction);
      d->target = nullptr;
    }
  }
  return t;
}

/* ---- comparisons ----------------------------------------------------------------------- */

static bool textsDiffer(const char *a, const char *b) { return strcmp(a, b) != 0; }
static bool headsDiffer(const NamedRecord &a, const NamedRecord &b) {
  return textsDiffer(a.name, b.name) || textsDiffer(a.desc, b.desc);
}
// Compares through ValuesDiffer rather than bytewise, so that function alone decides when two
// values count as different. A count of zero or less finds no difference.
static bool realsDiffer(const float *a, const float *b, int n) {
  for (int k = 0; k < n; k++)
    if (ValuesDiffer(a[k], b[k])) return true;
  return false;
}
// Compares exactly, bit for bit, as these are codes and not measured values. The count must not be
// negative, since it goes into a byte size.
static bool shortsDiffer(const int16_t *a, const int16_t *b, int n) { return memcmp(a, b, sizeof(int16_t) * n) != 0; }

// The field s is left out on purpose of what CopySpecies does with it: whether a species is
// simulated belongs to the side, not to the species, so a difference there raises no question.
int SpeciesDiffer(const Species *a, const Species *b) {
  if (headsDiffer(a->head, b->head) || a->t != b->t || a->u[0] != b->u[0]) return 1;
  const float fa[] = {a->molwt, a->mdiam, a->edens, a->decay, a->Dm, a->CCdef, a->Cp};
  const float fb[] = {b->molwt, b->mdiam, b->edens, b->decay, b->Dm, b->CCdef, b->Cp};
  return realsDiffer(fa, fb, 7);
}

// The counts are compared first, so the loop can index both schedules by the length of one. Times
// must match exactly, while control values go through ValuesDiffer.
static bool dayPointsDiffer(const DaySchedule *a, const DaySchedule *b) {
  if (a->npts != b->npts) return true;
  for (int k = 0; k < a->npts; k++)
    if (a->time[k] != b->time[k] || ValuesDiffer(a->ctvl[k], b->ctvl[k])) return true;
  return false;
}

int DaySchedulesDiffer(const DaySchedule *a, const DaySchedule *b) {
  return headsDiffer(a->head, b->head) || dayPointsDiffer(a, b);
}

int WeekSchedulesDiffer(const WeekSchedule *a, const WeekSchedule *b) {
  if (headsDiffer(a->head, b->head) || a->utyp != b->utyp || a->ucnv != b->ucnv) return 1;
  for (int k = 0; k < 12; k++) {
    const DaySchedule *x = a->dsch[k], *y = b->dsch[k];
    // When at least one of the two is null, the pointers are equal only if both are, so a slot
    // filled on one side alone is a difference. This pattern recurs in the comparisons below.
    if (!x || !y) {
      if (x != y) return 1;
      continue;
    }
    // Contents are compared, not addresses: the two sides hold separate records even for the same
    // schedule.
    if (DaySchedulesDiffer(x, y)) return 1;
  }
  return 0;
}

int WindProfilesDiffer(const WindProfile *a, const WindProfile *b) {
  if (headsDiffer(a->head, b->head) || a->npts != b->npts || a->type != b->type) return 1;
  // The count is limited to the range 0 to WPF_MAXPTS, so that an odd npts cannot lead the
  // comparison past the arrays.
  int n = a->npts < 0 ? 0 : a->npts > (int)WPF_MAXPTS ? (int)WPF_MAXPTS : a->npts;
  return realsDiffer(a->azm, b->azm, n) || realsDiffer(a->coef, b->coef, n);
}

// Each list pairs the same fields in the same order for a and b, and the count 8 must match its
// length; a field added to one list has to go into both.
int DuctShapesDiffer(const DuctTrailer *a, const DuctTrailer *b) {
  const float fa[] = {a->Dh, a->perimeter, a->area, a->major, a->minor, a->reserved, a->leakRate, a->leakDp};
  const float fb[] = {b->Dh, b->perimeter, b->area, b->major, b->minor, b->reserved, b->leakRate, b->leakDp};
  const int16_t ua[] = {a->shape, a->diaUnit, a->perimUnit, a->areaUnit, a->majorUnit, a->minorUnit, a->leakSystem, a->leakDpUnit};
  const int16_t ub[] = {b->shape, b->diaUnit, b->perimUnit, b->areaUnit, b->majorUnit, b->minorUnit, b->leakSystem, b->leakDpUnit};
  return realsDiffer(fa, fb, 8) || shortsDiffer(ua, ub, 8);
}

// The kinds allowed run from lo to hi inclusive, and one outside is FATAL. The check comes first
// because the kind later serves as an index into AfePedTable. Once head, kind and icon agree, the
// data is compared in the shape that belongs to the kind.
static int flowElementsDiffer(const FlowElement *a, const FlowElement *b, int lo, int hi) {
  for (const FlowElement *e : {a, b})
    if (e->kind < lo || e->kind > hi)
      errorReport(FATAL, __FILE__, __LINE__, "Invalid element type ", fmtInt(e->kind), "");
  if (headsDiffer(a->head, b->head) || a->kind != b->kind || a->icon != b->icon) return 1;
  // If either has no data, the two are equal only when both have none.
  if (!a->data || !b->data) return a->data != b->data;
  if (afeIsFanKind(a->kind)) {
    const AfeFanData *x = afeFan(a), *y = afeFan(b);
    const float fa[] = {x->lam, x->turb, x->expt, x->rdens, x->fdf, x->sop, x->off, x->a[0], x->a[1], x->a[2], x->a[3], x->eqArea};
    const float fb[] = {y->lam, y->turb, y->expt, y->rdens, y->fdf, y->sop, y->off, y->a[0], y->a[1], y->a[2], y->a[3], y->eqArea};
    if (realsDiffer(fa, fb, 12) || x->npts != y->npts || x->eqAreaUnit != y->eqAreaUnit) return 1;
    // Both counts are known to be equal here, so one limited value serves for both elements. It is
    // then used on each of the three columns of points and their units.
    int n = x->npts < 0 ? 0 : x->npts > (int)AFE_FAN_MAXPTS ? (int)AFE_FAN_MAXPTS : x->npts;
    for (int j = 0; j < 3; j++)
      if (realsDiffer(x->pts[j], y->pts[j], n) || shortsDiffer(x->ptu[j], y->ptu[j], n)) return 1;
  } else if (afeIsCurveKind(a->kind)) {
    const AfeCsfData *x = afeCsf(a), *y = afeCsf(b);
    if (x->npts != y->npts || shortsDiffer(x->u, y->u, 2)) return 1;
    if (x->npts > 0 && x->X && y->X && (realsDiffer(x->X, y->X, x->npts) || realsDiffer(x->Y, y->Y, x->npts)))
      return 1;
  } else if (a->kind == AFE_SUP_AFE) {
    // Members are compared by name, value and flags in chain order, not by their contents. A
    // member that was itself edited therefore does not make the super element different; the same
    // members in another order do.
    const AfeSubElement *x = afeSup(a)->first, *y = afeSup(b)->first;
    if (afeSup(a)->s != afeSup(b)->s) return 1;
    for (; x && y; x = x->next, y = y->next) {
      const char *nx = x->elem ? x->elem->head.name : "", *ny = y->elem ? y->elem->head.name : "";
      if (textsDiffer(nx, ny) || ValuesDiffer(x->value, y->value) || x->s != y->s || x->flagged != y->flagged) return 1;
    }
    if (x || y) return 1;   // member lists of different length
  } else {
    const AfeData *x = afeData(a), *y = afeData(b);
    // The layout entry tells which part of the data the kind really uses: floats from v0 on, nf of
    // them, and the first ns shorts. With v0 1 and nf 3, v[1] to v[3] are compared. The rest of
    // the block is ignored, so unused values cause no difference.
    const AfePedLayout &L = AfePedTable[a->kind];
    if (realsDiffer(x->v + L.v0, y->v + L.v0, L.nf) || shortsDiffer(x->s, y->s, L.ns)) return 1;
  }
  // Reached when the kind's own values agree. The kinds are equal by now, so if a has a duct
  // trailer, b is asked for its own as well.
  if (const DuctTrailer *t = afeDuctTrailer(a)) return DuctShapesDiffer(t, afeDuctTrailer(b));
  return 0;
}

int AirflowElementsDiffer(const FlowElement *a, const FlowElement *b) {
  return flowElementsDiffer(a, b, 0, AFE_SUP_AFE);
}
int DuctElementsDiffer(const FlowElement *a, const FlowElement *b) {
  return flowElementsDiffer(a, b, AFE_DCT_DWC, AFE_FILE_KINDS - 1);
}

// Here an invalid kind is reported as an ordinary error and the elements are then taken as equal,
// unlike the FATAL for airflow and duct elements. The return also keeps the kind from being used
// as an index into CseKindTable.
int SourceElementsDiffer(const SourceSinkElement *a, const SourceSinkElement *b) {
  for (const SourceSinkElement *e : {a, b})
    if (e->kind < 0 || e->kind >= CSE_KINDS) {
      errorReport(ERROR_SEV, __FILE__, __LINE__, "Invalid element type ", fmtInt(e->kind), "");
      return 0;
    }
  if (headsDiffer(a->head, b->head) || a->kind != b->kind) return 1;
  // Species are compared by their properties, so two elements that name a species alike but
  // describe it differently are different. A super element has its species in the members.
  if (a->kind != CSE_SUP) {
    if (!a->spcs || !b->spcs) {
      if (a->spcs != b->spcs) return 1;
    } else if (SpeciesDiffer(a->spcs, b->spcs)) {
      return 1;
    }
  }
  if (!a->data || !b->data) return a->data != b->data;
  if (a->kind == CSE_SUP) {
    const CseSubLink *x = static_cast<const CseSup *>(a->data)->first, *y = static_cast<const CseSup *>(b->data)->first;
    // Members are compared in full by recursion, in chain order. If one list ends before the
    // other, the leftover link makes the result 1.
    for (; x && y; x = x->next, y = y->next)
      if (!x->elem || !y->elem ? x->elem != y->elem : SourceElementsDiffer(x->elem, y->elem)) return 1;
    return x || y;
  }
  const CseKindInfo &info = CseKindTable[a->kind];
  const CseParams *x = static_cast<const CseParams *>(a->data), *y = static_cast<const CseParams *>(b->data);
  return realsDiffer(x->f, y->f, info.nf) || shortsDiffer(x->s, y->s, info.ns);
}

static bool speciesRefsDiffer(const Species *a, const Species *b) {
  if (!a || !b) return a != b;
  return SpeciesDiffer(a, b);
}

int FilterElementsDiffer(const FilterElement *a, const FilterElement *b) {
  if (headsDiffer(a->head, b->head) || a->kind != b->kind) return 1;
  // The dimensions and their units are skipped for a super element, which is judged by its members
  // alone.
  if (a->kind != FLT_SPF) {
    const float fa[] = {a->area, a->depth, a->density}, fb[] = {b->area, b->depth, b->density};
    if (realsDiffer(fa, fb, 3) || a->uAD != b->uAD || a->uDM != b->uDM) return 1;
  }
  if (!a->data || !b->data) return a->data != b->data;
  switch (a->kind) {
  case 0: {
    const FltCef *x = static_cast<const FltCef *>(a->data), *y = static_cast<const FltCef *>(b->data);
    if (x->n != y->n) return 1;
    // Entries are matched by position, so the same species in another order counts as a
    // difference.
    for (int32_t k = 0; k < x->n; k++)
      if (speciesRefsDiffer(x->spcs[k], y->spcs[k]) || ValuesDiffer(x->eff[k], y->eff[k])) return 1;
    return 0;
  }
  case 1: {
    const FltPf0 *x = static_cast<const FltPf0 *>(a->data), *y = static_cast<const FltPf0 *>(b->data);
    // The order of the tests matters: n must be known to be equal before it is used as the length
    // of both arrays.
    return x->n != y->n || x->usize != y->usize || realsDiffer(x->size, y->size, x->n) ||
           realsDiffer(x->eff, y->eff, x->n);
  }
  case 2: {
    const FltGf0 *x = static_cast<const FltGf0 *>(a->data), *y = static_cast<const FltGf0 *>(b->data);
    if (x->n != y->n) return 1;
    // Within an entry, npts[k] is compared before the curves, because it then gives the length for
    // the load and eff values of both elements.
    for (int32_t k = 0; k < x->n; k++)
      if (speciesRefsDiffer(x->spcs[k], y->spcs[k]) || x->npts[k] != y->npts[k] ||
          ValuesDiffer(x->bthru[k], y->bthru[k]) || realsDiffer(x->load[k], y->load[k], x->npts[k]) ||
          realsDiffer(x->eff[k], y->eff[k], x->npts[k]))
        return 1;
    return 0;
  }
  case 3: {
    const FltUv1 *x = static_cast<const FltUv1 *>(a->data), *y = static_cast<const FltUv1 *>(b->data);
    const float fa[] = {x->survive, x->velocity, x->massFlow, x->rate, x->C0, x->C1, x->C2, x->C3, x->C4, x->K0, x->K1};
    const float fb[] = {y->survive, y->velocity, y->massFlow, y->rate, y->C0, y->C1, y->C2, y->C3, y->C4, y->K0, y->K1};
    return realsDiffer(fa, fb, 11) || x->ageModel != y->ageModel || shortsDiffer(x->u, y->u, 2);
  }
  case FLT_SPF: {
    const FltSubLink *x = static_cast<const FltSpf *>(a->data)->first, *y = static_cast<const FltSpf *>(b->data)->first;
    for (; x && y; x = x->next, y = y->next)
      if (!x->elem || !y->elem ? x->elem != y->elem : FilterElementsDiffer(x->elem, y->elem)) return 1;
    return x || y;
  }
  }
  return 0;
}

// Terms are compared in list order, and a term left over on either side means different.
int ReactionsDiffer(const KineticReaction *a, const KineticReaction *b) {
  if (headsDiffer(a->head, b->head)) return 1;
  const KnrTerm *x = a->terms, *y = b->terms;
  for (; x && y; x = x->next, y = y->next)
    if (speciesRefsDiffer(x->product, y->product) || speciesRefsDiffer(x->source, y->source) ||
        ValuesDiffer(x->coef, y->coef))
      return 1;
  return x || y;
}

// Links between nodes are compared by the numbers c1 and c2, not by the pointers pc1 and pc2,
// which can never be equal between two sides.
int ControlNodesDiffer(const ControlNode *a, const ControlNode *b, int flags) {
  (void)flags;
  if (textsDiffer(a->name, b->name) || textsDiffer(a->desc, b->desc) || a->kind != b->kind || a->seq != b->seq ||
      a->f != b->f || a->n != b->n || a->c1 != b->c1 || a->c2 != b->c2)
    return 1;
  if (!a->data || !b->data) return a->data != b->data;
  const void *x = a->data, *y = b->data;
  switch (a->kind) {
  case 0: case CTRL_SNS2: {
    const CtrlSns *p = static_cast<const CtrlSns *>(x), *q = static_cast<const CtrlSns *>(y);
    const float fa[] = {p->offset, p->gain, p->tau, p->spare, p->X, p->Y, p->relHt};
    const float fb[] = {q->offset, q->gain, q->tau, q->spare, q->X, q->Y, q->relHt};
    if (realsDiffer(fa, fb, 7) || p->item != q->item || p->type != q->type || p->measure != q->measure || p->u != q->u)
      return 1;
    // The species matters only when measure is 0; for other measures a differing species is
    // ignored.
    return p->measure == 0 && speciesRefsDiffer(p->spcs, q->spcs);
  }
  case CTRL_SCH: {
    const WeekSchedule *p = static_cast<const CtrlSch *>(x)->sch, *q = static_cast<const CtrlSch *>(y)->sch;
    return !p || !q ? p != q : WeekSchedulesDiffer(p, q);
  }
  case 2: case 29: case 30: case 33:
    return ValuesDiffer(static_cast<const CtrlValue *>(x)->value, static_cast<const CtrlValue *>(y)->value);
  case 3: case 4: return textsDiffer(static_cast<const CtrlCdv *>(x)->name, static_cast<const CtrlCdv *>(y)->name);
  case 5: {
    const CtrlLog *p = static_cast<const CtrlLog *>(x), *q = static_cast<const CtrlLog *>(y);
    return ValuesDiffer(p->offset, q->offset) || ValuesDiffer(p->gain, q->gain) || textsDiffer(p->header, q->header) ||
           textsDiffer(p->units, q->units) || p->flag != q->flag;
  }
  // Kind 34 is read through CtrlMod as well, which requires CtrlPic to have its offset and gain in
  // the same places.
  case 7: case 34: {
    const CtrlMod *p = static_cast<const CtrlMod *>(x), *q = static_cast<const CtrlMod *>(y);
    return ValuesDiffer(p->offset, q->offset) || ValuesDiffer(p->gain, q->gain);
  }
  case 8: {
    const CtrlHys *p = static_cast<const CtrlHys *>(x), *q = static_cast<const CtrlHys *>(y);
    return ValuesDiffer(p->slack, q->slack) || ValuesDiffer(p->gain, q->gain);
  }
  case CTRL_DLS: {
    const CtrlDls *p = static_cast<const CtrlDls *>(x), *q = static_cast<const CtrlDls *>(y);
    for (auto pair : {std::make_pair(p->rise, q->rise), std::make_pair(p->fall, q->fall)})
      if (!pair.first || !pair.second ? pair.first != pair.second : DaySchedulesDiffer(pair.first, pair.second))
        return 1;
    return 0;
  }
  case 12: {
    const CtrlDlx *p = static_cast<const CtrlDlx *>(x), *q = static_cast<const CtrlDlx *>(y);
    return p->rise != q->rise || p->fall != q->fall;
  }
  case 14: return static_cast<const CtrlRav *>(x)->span != static_cast<const CtrlRav *>(y)->span;
  case 23: case 24: case 25: case 26: {
    const CtrlSum *p = static_cast<const CtrlSum *>(x), *q = static_cast<const CtrlSum *>(y);
    if (p->m != q->m) return 1;
    for (int32_t k = 1; k <= p->m; k++) {
      // An input is identified by the number of the node it points to or, where no pointer is set,
      // by the number stored in cnode. That lets an element with resolved pointers be compared
      // with one that has just the numbers; with neither, the number is 0.
      int32_t u = p->pc && p->pc[k] ? p->pc[k]->nr : p->cnode ? p->cnode[k] : 0;
      int32_t v = q->pc && q->pc[k] ? q->pc[k]->nr : q->cnode ? q->cnode[k] : 0;
      if (u != v) return 1;
    }
    return 0;
  }
  case CTRL_PLY: {
    const CtrlPoly *p = static_cast<const CtrlPoly *>(x), *q = static_cast<const CtrlPoly *>(y);
    // A polynomial of order 2 has three coefficients, hence order + 1, limited to PLY_MAXCOEF so
    // that the array is not overrun. A negative order compares none.
    int n = p->order < 0 ? 0 : p->order + 1 > PLY_MAXCOEF ? PLY_MAXCOEF : p->order + 1;
    return p->order != q->order || realsDiffer(p->coef, q->coef, n);
  }
  }
  // Kinds without a case, such as 13, count as equal once the node fields above agree.
  return 0;
}

// Of the sketch, just its presence is compared, so moving icons about does not make two elements
// different. Nodes are compared in pairs by index, which is valid because nn has been found equal.
int SuperElementsDiffer(const ControlSuperElement *a, const ControlSuperElement *b) {
  if (headsDiffer(a->head, b->head) || textsDiffer(a->desc, b->desc) || (a->sketch != nullptr) != (b->sketch != nullptr) ||
      a->nn != b->nn || a->f != b->f || a->hasInput != b->hasInput)
    return 1;
  for (int32_t k = 1; k <= a->nn; k++) {
    const ControlNode *x = a->nodes ? a->nodes[k] : nullptr, *y = b->nodes ? b->nodes[k] : nullptr;
    if (!x || !y ? x != y : ControlNodesDiffer(x, y, 0)) return 1;
  }
  return 0;
}

/* ---- the table ------------------------------------------------------------------------- */

template <class T, T *(*Copy)(const T *, int)> static NamedRecord *copyHead(const NamedRecord *r, int direction) {
  // Gives a typed copy function the common NamedRecord signature of the table. The casts rely on
  // head being the first member of T, and the direction is passed through with its flags.
  return reinterpret_cast<NamedRecord *>(Copy(reinterpret_cast<const T *>(r), direction));
}
template <class T, int (*Differ)(const T *, const T *)> static int differHead(const NamedRecord *a, const NamedRecord *b) {
  return Differ(reinterpret_cast<const T *>(a), reinterpret_cast<const T *>(b));
}
// The functions are template arguments, so each row gets its own pair of adapters with the right
// types, and a function that does not match T fails to compile.
#define LIB_ROW(T, copy, differ) {copyHead<T, copy>, differHead<T, differ>}

// Indexed by the LIB_ type number, so the rows must stay in that numbering. Types start at 1,
// which leaves row 0 empty, and occupancy schedules have no functions either; whoever calls
// through the table must allow for null.
const LibraryItemOps LibraryItemTable[LIB_TYPE_COUNT + 1] = {
    {nullptr, nullptr},
    LIB_ROW(Species, CopySpecies, SpeciesDiffer),
    LIB_ROW(WeekSchedule, CopyWeekSchedule, WeekSchedulesDiffer),
    LIB_ROW(WindProfile, CopyWindProfile, WindProfilesDiffer),
    LIB_ROW(FlowElement, CopyAirflowElement, AirflowElementsDiffer),
    LIB_ROW(FlowElement, CopyDuctElement, DuctElementsDiffer),
    LIB_ROW(SourceSinkElement, CopySourceElement, SourceElementsDiffer),
    LIB_ROW(FilterElement, CopyFilterElement, FilterElementsDiffer),
    LIB_ROW(KineticReaction, CopyReaction, ReactionsDiffer),
    LIB_ROW(DaySchedule, CopyDaySchedule, DaySchedulesDiffer),
    {nullptr, nullptr},
    LIB_ROW(ControlSuperElement, CopySuperElement, SuperElementsDiffer),
};

/* ---- reference counts ------------------------------------------------------------------ */

static void zeroCounts(NamedList *l) {
  for (NamedRecord *r = l ? l->first : nullptr; r; r = r->next) r->used = 0;
}
template <class T> static void use(T *r) {
  if (r) r->head.used++;
}
// Visits the filled slots from lo to hi inclusive and skips null ones. An empty vector is not
// entered at all.
template <class T, class F> static void eachSlot(const PrjList<T> &l, F &&f) {
  for (int32_t i = l.vec ? l.vec.lo : 1; l.vec && i <= l.vec.hi; i++)
    if (l.vec[i]) f(l.vec[i]);
}
// The next link is read after f returns, so f may change the record but must not unlink it.
template <class F> static void eachChain(const NamedList &l, F &&f) {
  for (NamedRecord *r = l.first; r; r = r->next) f(r);
}

/* Every control node of the project: the network's and those of the super elements. */
template <class F> static void eachControlNode(const NamedList &supers, bool network, F &&f) {
  // With network false just the nodes inside super elements are visited, which is what a library
  // needs, since the network CtLst belongs to the project.
  if (network) eachSlot(CtLst, f);
  eachChain(supers, [&](NamedRecord *r) {
    auto *se = reinterpret_cast<ControlSuperElement *>(r);
    for (int32_t k = 1; se->nodes && k <= se->nn; k++)
      if (se->nodes[k]) f(se->nodes[k]);
  });
}

// Counts each mention, not each element: a reaction with the same species as product of two terms
// adds 2. The lists come as arguments so that the project and the library share this code.
static void countElementSpecies(const NamedList &sources, const NamedList &reactions, const NamedList &filters) {
  eachChain(sources, [](NamedRecord *r) {
    auto *e = reinterpret_cast<SourceSinkElement *>(r);
    if (e->kind != CSE_SUP) use(e->spcs);
  });
  eachChain(reactions, [](NamedRecord *r) {
    for (KnrTerm *t = reinterpret_cast<KineticReaction *>(r)->terms; t; t = t->next) {
      use(t->product);
      use(t->source);
    }
  });
  eachChain(filters, [](NamedRecord *r) {
    std::vector<const Species *> spcs;
    filterSpecies(reinterpret_cast<FilterElement *>(r), &spcs);
    // filterSpecies hands out const pointers because copying only reads them, but the count sits
    // in the species record itself.
    for (const Species *s : spcs) use(const_cast<Species *>(s));
  });
}

static void countSensorSpecies(ControlNode *n) {
  if (isSensor(n->kind) && n->data) use(static_cast<CtrlSns *>(n->data)->spcs);
}
static void countDlsSchedules(ControlNode *n) {
  if (n->kind == CTRL_DLS && n->data) {
    use(static_cast<CtrlDls *>(n->data)->rise);
    use(static_cast<CtrlDls *>(n->data)->fall);
  }
}
// Super elements refer to other elements of their own list, so a member counts as used even when
// nothing else names it. One body serves the three types; type tells what the records really are,
// and a wrong one would misread them.
static void countMembers(const NamedList &l, int type) {
  eachChain(l, [type](NamedRecord *r) {
    if (type == LIB_AIRFLOW_ELEMENTS) {
      auto *e = reinterpret_cast<FlowElement *>(r);
      if (e->kind == AFE_SUP_AFE && e->data)
        for (AfeSubElement *m = afeSup(e)->first; m; m = m->next) use(m->elem);
    } else if (type == LIB_SOURCE_ELEMENTS) {
      auto *e = reinterpret_cast<SourceSinkElement *>(r);
      if (e->kind == CSE_SUP && e->data)
        for (CseSubLink *m = static_cast<CseSup *>(e->data)->first; m; m = m->next) use(m->elem);
    } else if (type == LIB_FILTER_ELEMENTS) {
      auto *e = reinterpret_cast<FilterElement *>(r);
      if (e->kind == FLT_SPF && e->data)
        for (FltSubLink *m = static_cast<FltSpf *>(e->data)->first; m; m = m->next) use(m->elem);
    }
  });
}
// One week schedule adds up to twelve to the same day schedule, one for each slot that names it.
static void countWeekDays(const NamedList &weeks) {
  eachChain(weeks, [](NamedRecord *r) {
    for (DaySchedule *d : reinterpret_cast<WeekSchedule *>(r)->dsch) use(d);
  });
}
static void useFilter(Filter *f) {
  if (f) use(f->elem);
}

// Recounts the uses of one project list from scratch. The counts are set to zero first, so calling
// it again gives the same result, and counts of other types are not touched. A type outside 1 to
// LIB_TYPE_COUNT is FATAL.
void CountReferences(int type) {
  if (type < 1 || type > LIB_TYPE_COUNT)
    errorReport(FATAL, __FILE__, __LINE__, "Invalid data type: ", fmtInt(type), "");
  zeroCounts(ProjectList(type));
  switch (type) {
  case LIB_SPECIES:
    countElementSpecies(CseLst.sorted, KnrLst.sorted, FlteLst.sorted);
    // An occupant's generation records name a species here and a week schedule in the case below,
    // so both cases walk the same chain.
    eachSlot(PxLst, [](Exposure *x) {
      for (OccGeneration *g = x->gens; g; g = g->next) use(g->spcs);
    });
    eachControlNode(SELst.sorted, true, countSensorSpecies);
    // The initial loadings of filters name species too; the writer names them.
    eachSlot(FltLst, [](Filter *f) {
      for (FltLoad *l = f->loads; l; l = l->next)
        for (FltSpcLoad *p = l->spcs; p; p = p->next) use(p->spcs);
    });
    break;
  case LIB_WEEK_SCHEDULES:
    eachSlot(PthLst, [](FlowPath *p) { use(p->sched); });
    eachSlot(ZnLst, [](Zone *z) { use(z->sched); });
    eachSlot(DctLst, [](DuctSegment *d) { use(d->sched); });
    eachSlot(JctLst, [](Junction *j) { use(j->sched); });
    eachSlot(CssLst, [](SourceSink *s) { use(s->sched); });
    eachSlot(PxLst, [](Exposure *x) {
      for (OccGeneration *g = x->gens; g; g = g->next) use(g->sched);
    });
    eachControlNode(SELst.sorted, true, [](ControlNode *n) {
      if (n->kind == CTRL_SCH && n->data) use(static_cast<CtrlSch *>(n->data)->sch);
    });
    break;
  case LIB_WIND_PROFILES:
    eachSlot(PthLst, [](FlowPath *p) { use(p->wpf); });
    // The terminal data of a junction is looked at only when t is set; the filter case applies the
    // same condition.
    eachSlot(JctLst, [](Junction *j) {
      if (j->t) use(j->term.wpf);
    });
    break;
  case LIB_AIRFLOW_ELEMENTS:
    eachSlot(PthLst, [](FlowPath *p) { use(p->elem); });
    // Uses by other super elements come on top of those by flow paths, so an element in use as a
    // member does not show a count of zero.
    countMembers(AfeSorted, type);
    break;
  case LIB_DUCT_ELEMENTS: eachSlot(DctLst, [](DuctSegment *d) { use(d->elem); }); break;
  case LIB_SOURCE_ELEMENTS:
    eachSlot(CssLst, [](SourceSink *s) { use(s->elem); });
    countMembers(CseLst.sorted, type);
    break;
  case LIB_FILTER_ELEMENTS:
    eachSlot(PthLst, [](FlowPath *p) { useFilter(p->filter); });
    eachSlot(DctLst, [](DuctSegment *d) { useFilter(d->filter); });
    eachSlot(JctLst, [](Junction *j) {
      if (j->t) useFilter(j->term.filter);
    });
    countMembers(FlteLst.sorted, type);
    break;
  case LIB_REACTIONS:
    eachSlot(ZnLst, [](Zone *z) { use(z->reaction); });
    eachSlot(JctLst, [](Junction *j) { use(j->reaction); });
    break;
  case LIB_DAY_SCHEDULES:
    countWeekDays(WshLst.sorted);
    // Day schedules are reached in two ways: through week schedules, and directly from the rise
    // and fall of delay nodes, both in the network and inside super elements.
    eachControlNode(SELst.sorted, true, countDlsSchedules);
    break;
  case LIB_OCCUPANCY_SCHEDULES:
    eachSlot(PxLst, [](Exposure *x) {
      for (OccupancySchedule *o : x->osch) use(o);
    });
    break;
  case LIB_SUPER_ELEMENTS:
    // Just the nodes of the network are visited here, so a super element named from inside another
    // one adds nothing to the count.
    eachSlot(CtLst, [](ControlNode *n) {
      if (n->kind == CTRL_SUP && n->data) use(static_cast<CtrlSup *>(n->data)->se);
    });
    break;
  }
}

// The library's counterpart to CountReferences, working on the lists of the library side alone.
// Types without a case keep the counts they have.
void CountLibraryReferences(int type) {
  NamedList *l = Library.lists;
  switch (type) {
  case LIB_SPECIES:
    zeroCounts(&l[LIB_SPECIES]);
    countElementSpecies(l[LIB_SOURCE_ELEMENTS], l[LIB_REACTIONS], l[LIB_FILTER_ELEMENTS]);
    // Exposure limits and the sensors of a controls library's super elements name species
    // too: a species they use must not be deleted, or the library would not read back.
    eachChain(Library.limits, [](NamedRecord *r) { use(reinterpret_cast<ExposureLimit *>(r)->spcs); });
    eachControlNode(l[LIB_SUPER_ELEMENTS], false, countSensorSpecies);
    break;
  case LIB_AIRFLOW_ELEMENTS:
  case LIB_SOURCE_ELEMENTS:
  case LIB_FILTER_ELEMENTS:
    zeroCounts(&l[type]);
    // A library has no paths, zones or segments that could use an element, so membership in a
    // super element is the one kind of use there is to count.
    countMembers(l[type], type);
    break;
  case LIB_DAY_SCHEDULES:
    zeroCounts(&l[LIB_DAY_SCHEDULES]);
    countWeekDays(l[LIB_WEEK_SCHEDULES]);
    eachControlNode(l[LIB_SUPER_ELEMENTS], false, countDlsSchedules);
    break;
  }
}
