// prj-read-bldg: readers of the building sections: levels with their sketch icons, zones
// and their initial concentrations, flow paths, junctions and terminals with theirs, duct
// segments, source/sink instances, occupancy schedules and exposures; and fixPathIcons.
// The engine build keeps double initial mass fractions and lists of the kept instances.
#include <cstring>
#include <vector>

#include "air-value-rule.h"
#include "prj-afe.h"
#include "prj-read-util.h"
#include "species-rule.h"

enum { PATH_AHS = 0x08, PATH_AHS_ANY = 0x08 | 0x10 | 0x20 | 0x40, ZONE_CFD = 0x20 };

/* Index vector 1..count+1 of a placed-item section (the spare slot lets the editor append). */
template <class T> static void allocItemVec(PrjList<T> &l, int32_t count, const char *name) {
  l.count = count;
  l.vec = alc_v<T *>(1, count + 1, name);
}

/* Reference into a list: 0 none, -1 the ambient zone where allowed; out of range gives a
 * counted ERROR and null. */
template <class T> static T *refTo(const PrjList<T> &l, int32_t nr, int lo, const char *text,
                                   int32_t position) {
  if (!refOk(nr, lo, l.count, text, position) || nr <= 0) return nullptr;
  return l.vec[nr];
}

static Zone *zoneRef(int32_t nr, int lo, const char *text, int32_t position) {
  if (nr == -1 && lo < 0) return &AmbientZone;
  return refTo(ZnLst, nr, lo < 0 ? 0 : lo, text, position);
}

/* Zone of a path or junction: -1 the ambient; 0 ("none") only in the editor, since the
 * engine cannot place a path or junction nowhere. */
static Zone *placedZoneRef(int32_t nr, const char *text, int32_t position) {
  if (PRJ_ENGINE && nr == 0) {
    prjError(text, position);
    return nullptr;
  }
  return zoneRef(nr, -1, text, position);
}

static WeekSchedule *schedRef(int32_t nr, const char *text, int32_t position) {
  WeekSchedule *w = refTo(WshLst, nr, 0, text, position);
  if (w) w->head.used++;
  return w;
}

/* ---- levels -------------------------------------------------------------------------- */

void readLevelIcons(Level *lev, int32_t ni) {
  SketchIcon *last = nullptr;
  for (int32_t k = 0; k < ni; k++) {
    SketchIcon *ic = prjNewIcon(lev, last);
    ic->kind = rdByte(RD_LINE_START);
    ic->col = readShort(RD_NEXT);
    ic->row = readShort(RD_NEXT);
    ic->nr = readInt(RD_NEXT);
    last = ic;
  }
}

int readLevels(BlockPool **pool) {
  int32_t count = rdCount("level");
  LevLst.count = count;
  LevFirst = LevLast = nullptr;
  if (count < 1) {
    // Every project has at least one level; nothing of the project can be placed without.
    const int errors = prjErrors();
    prjError("A project needs at least one level, level count ", count);
    rdEndTest("Level", errors);
    return count;
  }
  LevLst.vec = alc_v<Level *>(1, count, "LevLst");
  rdRecords(count, "Level number mis-match: ", "Level", [&](int32_t i, int32_t nr) {
    Level *lev = static_cast<Level *>(blk_alc(pool, sizeof(Level), "level"));
    lev->nr = nr;
    lev->refHt = readFloat(RD_NEXT);
    lev->delHt = readFloat(RD_NEXT);
    lev->ni = readInt(RD_NEXT);
    lev->u[0] = readShort(RD_NEXT);
    lev->u[1] = readShort(RD_NEXT);
    rdName(lev->name, NAMELEN, RD_NEXT, "level name");
    lev->prev = LevLast;
    if (LevLast) LevLast->next = lev;
    else LevFirst = lev;
    LevLast = lev;
    LevLst.vec[i] = lev;
    if (!prjCountOk(lev->ni, "icon")) return false;
    readLevelIcons(lev, lev->ni);
    return true;
  });
  return count;
}

/* ---- initial concentrations ---------------------------------------------------------- */

/* The count line must hold items x nctm; then one line per item: its number and nctm
 * values into the item's CC0 and, in the engine, as doubles into mf[(i + first - 1) nctm
 * + k] (mf null in the editor). Returns the line of the first negative value, 0 when
 * there is none. */
static std::vector<int32_t> concLines[2];   // by zone, junction number: the record's line

int32_t prjInitialConcLine(int junction, int32_t nr) {
  const std::vector<int32_t> &lines = concLines[junction ? 1 : 0];
  return nr >= 1 && (size_t)nr < lines.size() ? lines[(size_t)nr] : 0;
}

template <class T> static int readInitialConc(PrjList<T> &l, const char *countText,
                                              const char *numberText, const char *logName,
                                              IdxVec<double> mf, int32_t first, SpeciesValueFault *fault) {
  std::vector<int32_t> &lines = concLines[first ? 0 : 1];
  lines.assign(l.count > 0 ? (size_t)l.count + 1 : 1, 0);
  int refused = 0;   // the line of the first value the species rule refuses
  const int errors = prjErrors();
  int32_t n = readInt(RD_LINE_START);
  if ((int64_t)n != (int64_t)l.count * nctm) {
    prjError(countText, n);
  } else if (n > 0) {
    rdRecordLoop(l.count, numberText, [&](int32_t i, int32_t) {
      lines[(size_t)i] = nxtLineNo();
      float *cc = l.vec[i]->CC0;
      for (int32_t c = 0; c < nctm; c++) {
        const int32_t k = ctmAtColumn(c);   // the file's columns follow the contaminants line
        // The engine keeps the file's digits in double; a value no float holds is refused in
        // both builds alike.
        double v = PRJ_ENGINE ? readFloatAsDouble(RD_NEXT) : readFloat(RD_NEXT);
        // A value no float tells from 0 (-1e-300) is 0 to the editor and in the results, and
        // so to the engine: the two builds give it one verdict.
        if ((float)v == 0.0f) v = 0.0;
        if (cc) cc[k] = (float)v;
        if (mf) mf[(i + first - 1) * nctm + k] = v;
        SpeciesValueFault f = species_initial_value_fault(v);
        if (f != SpeciesValueFault::None && !refused) {
          refused = nxtLineNo() > 0 ? nxtLineNo() : 1;   // its line
          *fault = f;
        }
      }
      return true;
    });
  }
  rdEndTest(logName, errors);
  return refused;
}

/* The first refused initial value of a section: ERROR with the species rule's message and
 * its line. */
static void refusedInitialValue(int line, SpeciesValueFault fault, bool junction) {
  prjNoteErrorLine(line);
  errorReportf(ERROR_SEV, __FILE__, __LINE__, "%s (line %d of %s)", species_initial_value_text(fault, junction), line,
               nxtPath());
}

/* Engine: mass fractions of items 0..items-1 (nctm each), and their copy as read. */
static void newMassFractions(IdxVec<double> *mf, IdxVec<double> *mfi, int32_t items,
                             const char *name, const char *copyName) {
  int64_t n = (int64_t)items * nctm;
  if (n <= 0) return;
  *mf = alc_v<double>(0, (int)(n - 1), name);
  *mfi = alc_v<double>(0, (int)(n - 1), copyName);
}

static void copyMassFractions(const IdxVec<double> &mf, IdxVec<double> &mfi) {
  for (int i = mf.lo; mf && i <= mf.hi; i++) mfi[i] = mf[i];
}

static float *newConcVector(const char *tag) {
  if (nctm <= 0 || !CBlock) return nullptr;
  return static_cast<float *>(blk_alc(&CBlock, sizeof(float) * nctm, tag));
}

/* ---- zones --------------------------------------------------------------------------- */

int readZones(BlockPool **pool) {
  int32_t count = rdCount("zone");
  allocItemVec(ZnLst, count, "ZnLst");
  CfdZoneCount = 0;
  RdSection sec = rdRecords(count, "Zone number mis-match: ", "Zone", [&](int32_t i, int32_t nr) {
    Zone *z = static_cast<Zone *>(blk_alc(pool, sizeof(Zone), "zone"));
    z->nr = nr;
    z->f = (int16_t)(readUShort(RD_NEXT) & 0x3f);
    if (z->f & ZONE_CFD) CfdZoneCount++;
    z->sched = schedRef(readInt(RD_NEXT), "Invalid schedule number, zone ", i);
    z->ctrl = refTo(CtLst, readInt(RD_NEXT), 0, "Invalid control node number, zone ", i);
    z->reaction = refTo(KnrLst, readInt(RD_NEXT), 0, "Invalid reaction number, zone ", i);
    z->level = refTo(LevLst, readInt(RD_NEXT), 1, "Invalid level number, zone ", i);
    z->relHt = readFloat(RD_NEXT);
    z->Vol = readFloat(RD_NEXT);
    if (prjValueChecks() && !air_zone_volume_ok(z->Vol)) prjError(AIR_ZONE_VOLUME_TEXT, nr);
    z->T0 = readFloat(RD_NEXT);
    if (prjValueChecks())
      if (const char *refused = air_temperature_text(z->T0, AirNode::Zone)) prjError(refused, nr);
    z->P0 = readFloat(RD_NEXT);
    rdName(z->name, ZONE_NAMELEN, RD_NEXT, "zone name");
    z->clr = readShort(RD_NEXT);
    for (int k = 0; k < 4; k++) z->u[k] = readShort(RD_NEXT);
    z->axs = readShort(RD_NEXT);
    rdCdvf(&z->cdvf, z->cdvfName);
    z->cfd = readShort(RD_NEXT);
    if (z->cfd) rdName(z->cfdName, NAMELEN, RD_NEXT, "zone CFD name");
    if (z->axs) {
      char tag[NAMELEN];
      rdName(tag, NAMELEN, RD_NEXT, "one-dimensional zone data");   // "1D:"
      z->X1 = readFloat(RD_NEXT);
      z->Y1 = readFloat(RD_NEXT);
      z->H1 = readFloat(RD_NEXT);
      z->X2 = readFloat(RD_NEXT);
      z->Y2 = readFloat(RD_NEXT);
      z->H2 = readFloat(RD_NEXT);
      z->celldx = readFloat(RD_NEXT);
      z->Dax = readFloat(RD_NEXT);
      z->u1D[0] = readShort(RD_NEXT);
      z->u1D[1] = readShort(RD_NEXT);
    }
    // Without one-dimensional zones in the run every zone is well mixed.
    if (PRJ_ENGINE && PrjRunControl.sim_1dz == 0) z->axs = 0;
    rdTilvarExtraLine();
    z->CC0 = newConcVector("CC0");
    ZnLst.vec[i] = z;
    return true;
  });
  if (sec.failed()) return count;
  if (PRJ_ENGINE) {
    // The ambient zone's block first, from the species' defaults.
    newMassFractions(&MfZ, &MfZi, count + 1, "MfZ", "MfZi");
    for (int32_t k = 0; MfZ && k < nctm; k++) MfZ[k] = AmbientZone.CC0 ? AmbientZone.CC0[k] : 0.0;
  }
  SpeciesValueFault fault = SpeciesValueFault::None;
  int refused = readInitialConc(ZnLst, "Zones*contaminant count mis-match: ",
                                "Zone number mis-match: ", "Zone CC", MfZ, 1, &fault);
  copyMassFractions(MfZ, MfZi);
  if (prjValueChecks() && refused && prjErrors() == sec.errors) refusedInitialValue(refused, fault, false);
  return count;
}

/* ---- flow paths ---------------------------------------------------------------------- */

const char *PathZonesFault(const Zone *from, const Zone *to) {
  // Both ends in one zone: the link's flow would leave and enter the same mass balance,
  // its derivative land twice on one diagonal, and the solution be wrong.
  return from && from == to ? "Path from a zone to itself, path " : nullptr;
}

int readPaths(BlockPool **pool) {
  int32_t count = rdCount("flow path");
  allocItemVec(PthLst, count, "PthLst");
  RdSection sec = rdRecords(count, "Path number mis-match: ", "Path", [&](int32_t i, int32_t nr) {
    FlowPath *p = static_cast<FlowPath *>(blk_alc(pool, sizeof(FlowPath), "path"));
    p->nr = nr;
    // The engine keeps the nine flag bits a simulation knows.
    p->f = (int16_t)(readUShort(RD_NEXT) & (PRJ_ENGINE ? 0x1ff : 0x3ff));
    p->from = placedZoneRef(readInt(RD_NEXT), "Invalid zone number, path ", i);
    p->to = placedZoneRef(readInt(RD_NEXT), "Invalid zone number, path ", i);
    if (const char *fault = PathZonesFault(p->from, p->to)) prjError(fault, i);
    int32_t e = readInt(RD_NEXT);
    // Paths of a simple AHS have no element (their number is not used); any other path
    // must name one.
    if (!(p->f & PATH_AHS_ANY) && refOk(e, 1, AfeIdx.count(), "Invalid flow element number, path ", i))
      p->elem = AfeIdx[e];
    p->filter = refTo(FltLst, readInt(RD_NEXT), 0, "Invalid filter number, path ", i);
    p->wpf = refTo(WpfLst, readInt(RD_NEXT), 0, "Invalid wind profile number, path ", i);
    int32_t a = readInt(RD_NEXT);
    if (p->f & PATH_AHS)
      p->ahs = refTo(AhsLst, a, 1, "Invalid AHS number, path ", i);
    else if (a != 0)
      prjError("Invalid AHS number, path ", i);
    p->sched = schedRef(readInt(RD_NEXT), "Invalid week-schedule number, path ", i);
    p->ctrl = refTo(CtLst, readInt(RD_NEXT), 0, "Invalid control node number, path ", i);
    p->level = refTo(LevLst, readInt(RD_NEXT), 1, "Invalid level number, path ", i);
    p->X = readFloat(RD_NEXT);
    p->Y = readFloat(RD_NEXT);
    p->relHt = readFloat(RD_NEXT);
    p->mult = readFloat(RD_NEXT);
    p->wPset = readFloat(RD_NEXT);
    p->wPmod = readFloat(RD_NEXT);
    p->wazm = readFloat(RD_NEXT);
    p->Fahs = readFloat(RD_NEXT);
    p->Xmax = readFloat(RD_NEXT);
    p->Xmin = readFloat(RD_NEXT);
    p->icn = rdByte(RD_NEXT);
    p->dir = rdByte(RD_NEXT);
    p->clr = readShort(RD_NEXT);
    for (int k = 0; k < 4; k++) p->u[k] = readShort(RD_NEXT);
    rdCdvf(&p->cdvf, p->cdvfName);
    p->cfd = readShort(RD_NEXT);
    if (p->cfd == 1) {
      rdName(p->cfdName, NAMELEN, RD_NEXT, "path CFD name");
      for (int k = 0; k < 3; k++) p->cfdData[k] = readShort(RD_NEXT);
    }
    rdTilvarExtraLine();
    PthLst.vec[i] = p;
    return true;
  });
  if (sec.recordsFailed()) return count;
  prjPathElementIcons();
  return count;
}

/* ---- junctions and terminals --------------------------------------------------------- */

int readJunctions(BlockPool **pool) {
  int32_t count = rdCount("duct junction");
  allocItemVec(JctLst, count, "JctLst");
  RdSection sec = rdRecords(count, "Junction number mis-match: ", "Duct Junction",
                            [&](int32_t i, int32_t nr) {
    Junction *j = static_cast<Junction *>(blk_alc(pool, sizeof(Junction), "jct"));
    j->nr = nr;
    j->f = (int16_t)readUShort(RD_NEXT);
    j->t = (int16_t)readUShort(RD_NEXT);
    j->zone = placedZoneRef(readInt(RD_NEXT), "Invalid zone number, junction ", i);
    j->dctNr = readInt(RD_NEXT);
    j->reaction = refTo(KnrLst, readInt(RD_NEXT), 0, "Invalid reaction number, junction ", i);
    j->sched = schedRef(readInt(RD_NEXT), "Invalid schedule number, junction ", i);
    j->ctrl = refTo(CtLst, readInt(RD_NEXT), 0, "Invalid control node number, junction ", i);
    j->level = refTo(LevLst, readInt(RD_NEXT), 1, "Invalid level number, junction ", i);
    j->X = readFloat(RD_NEXT);
    j->Y = readFloat(RD_NEXT);
    j->relHt = readFloat(RD_NEXT);
    j->T0 = readFloat(RD_NEXT);
    if (prjValueChecks())
      if (const char *refused = air_temperature_text(j->T0, AirNode::Junction)) prjError(refused, nr);
    j->P0 = readFloat(RD_NEXT);
    j->icon = rdByte(RD_NEXT);
    j->clr = readShort(RD_NEXT);
    for (int k = 0; k < 4; k++) j->u[k] = readShort(RD_NEXT);
    rdCdvf(&j->cdvf, j->cdvfName);
    if (j->t) {
      TerminalData *t = &j->term;
      char tag[NAMELEN];
      rdName(tag, NAMELEN, RD_NEXT, "terminal data");   // "T:"
      t->filter = refTo(FltLst, readInt(RD_NEXT), 0, "Invalid filter number, junction ", i);
      t->wpf = refTo(WpfLst, readInt(RD_NEXT), 0, "Invalid wind profile number, junction ", i);
      t->wPset = readFloat(RD_NEXT);
      t->wPmod = readFloat(RD_NEXT);
      t->wazm = readFloat(RD_NEXT);
      t->balance = readShort(RD_NEXT);
      t->Ad = readFloat(RD_NEXT);
      t->Af = readFloat(RD_NEXT);
      t->Qd = readFloat(RD_NEXT);
      t->Ct = readFloat(RD_NEXT);
      t->Cb = readFloat(RD_NEXT);
      t->Cbmax = readFloat(RD_NEXT);
      t->uA = readShort(RD_NEXT);
      t->uQ = readShort(RD_NEXT);
      t->b1 = rdByte(RD_NEXT);
      t->b2 = rdByte(RD_NEXT);
    }
    rdTilvarExtraLine();
    j->CC0 = newConcVector("CC0");
    JctLst.vec[i] = j;
    return true;
  });
  if (sec.failed()) return count;
  if (PRJ_ENGINE) newMassFractions(&MfJ, &MfJi, count, "MfJ", "MfJi");
  SpeciesValueFault fault = SpeciesValueFault::None;
  int refused = readInitialConc(JctLst, "Junctions*contaminant count mis-match: ",
                                "Junction number mis-match: ", "Duct Junction CC", MfJ, 0, &fault);
  copyMassFractions(MfJ, MfJi);
  if (prjValueChecks() && refused && prjErrors() == sec.errors) refusedInitialValue(refused, fault, true);
  return count;
}

/* ---- duct segments ------------------------------------------------------------------- */

int readDuctSegments(BlockPool **pool) {
  int32_t count = rdCount("duct segment");
  allocItemVec(DctLst, count, "DctLst");
  rdRecords(count, "Duct number mis-match: ", "Duct Segment", [&](int32_t i, int32_t nr) {
    DuctSegment *d = static_cast<DuctSegment *>(blk_alc(pool, sizeof(DuctSegment), "dct"));
    d->nr = nr;
    d->f = (int16_t)readUShort(RD_NEXT);
    d->from = refTo(JctLst, readInt(RD_NEXT), 0, "Invalid junction number, duct ", i);
    d->to = refTo(JctLst, readInt(RD_NEXT), 0, "Invalid junction number, duct ", i);
    d->elem = nullptr;
    int32_t e = readInt(RD_NEXT);
    if (refOk(e, 1, DfeIdx.count(), "Invalid duct element number, duct ", i)) d->elem = DfeIdx[e];
    d->filter = refTo(FltLst, readInt(RD_NEXT), 0, "Invalid filter number, duct ", i);
    d->sched = schedRef(readInt(RD_NEXT), "Invalid week-schedule number, duct ", i);
    d->ctrl = refTo(CtLst, readInt(RD_NEXT), 0, "Invalid control node number, duct ", i);
    d->dir = rdByte(RD_NEXT);
    d->len = readFloat(RD_NEXT);
    d->Ain = readFloat(RD_NEXT);
    d->Aout = readFloat(RD_NEXT);
    d->sllc = readFloat(RD_NEXT);
    d->clr = readShort(RD_NEXT);
    d->u[0] = readShort(RD_NEXT);
    d->u[1] = readShort(RD_NEXT);
    rdCdvf(&d->cdvf, d->cdvfName);
    rdTilvarExtraLine();
    // The editor lets the user fix such a duct later; a simulation cannot run it.
    if (d->elem && d->elem->kind == AFE_DCT_DWC && d->len <= 0.0f && d->sllc <= 0.0f)
      errorReport(PRJ_ENGINE ? ERROR_SEV : WARNING, __FILE__, __LINE__, "Duct ", fmtInt(i),
                  " with DWC element has neither length nor loss coefficient", "");
    DctLst.vec[i] = d;
    return true;
  });
  return count;
}

/* ---- source/sink instances ----------------------------------------------------------- */

/* Engine: one kept instance of element e, a copy of the row read; the newest first in the
 * project-wide list. */
static SourceSink *keepInstance(const SourceSink *row, SourceSinkElement *e, BlockPool **pool,
                                int32_t *kept) {
  SourceSink *s = static_cast<SourceSink *>(blk_alc(pool, sizeof(SourceSink), "css"));
  *s = *row;
  s->elem = e;
  s->spcsIdx = e->spcsIdx;
  if (s->sched) s->sched->head.used++;
  s->next = CssFirst;
  CssFirst = s;
  (*kept)++;
  return s;
}

/* Engine: the instances of a row that a simulation carries: the row's own when its species
 * is simulated; for a super element one per sub-element whose species is. */
static void keepInstances(const SourceSink *row, BlockPool **pool, int32_t *kept) {
  SourceSinkElement *e = row->elem;
  if (!e) return;
  if (e->kind != CSE_SUP) {
    if (e->spcsIdx < nctm) keepInstance(row, e, pool, kept);
    return;
  }
  const CseSup *d = static_cast<const CseSup *>(e->data);
  for (const CseSubLink *l = d ? d->first : nullptr; l; l = l->next)
    if (l->elem && l->elem->kind != CSE_SUP && l->elem->spcsIdx < nctm)
      keepInstance(row, l->elem, pool, kept);
}

int readSrcSinks(BlockPool **pool) {
  int32_t count = rdCount("source/sink");
  allocItemVec(CssLst, count, "CssLst");
  const int errors = prjErrors();
  int32_t kept = 0;
  rdRecords(count, "S/S number mis-match", "Source/Sink", [&](int32_t i, int32_t nr) {
    static SourceSink row;
    SourceSink *s = &row;
    if (PRJ_ENGINE) row = SourceSink();
    else s = static_cast<SourceSink *>(blk_alc(pool, sizeof(SourceSink), "css"));
    s->nr = nr;
    // The engine needs a zone; the editor keeps a source that is not placed yet.
    s->zone = refTo(ZnLst, readInt(RD_NEXT), PRJ_ENGINE ? 1 : 0, "Invalid zone number, source ", i);
    s->elem = refTo(CseLst, readInt(RD_NEXT), 1, "Invalid element number, source ", i);
    int32_t sched = readInt(RD_NEXT);
    s->sched = PRJ_ENGINE ? refTo(WshLst, sched, 0, "Invalid week-schedule number, source ", i)
                          : schedRef(sched, "Invalid week-schedule number, source ", i);
    s->ctrl = refTo(CtLst, readInt(RD_NEXT), 0, "Invalid control node number, source ", i);
    s->mult = readFloat(RD_NEXT);
    s->CC0 = readFloat(RD_NEXT);
    s->Xmin = readFloat(RD_NEXT);
    s->Ymin = readFloat(RD_NEXT);
    s->Hmin = readFloat(RD_NEXT);
    s->Xmax = readFloat(RD_NEXT);
    s->Ymax = readFloat(RD_NEXT);
    s->Hmax = readFloat(RD_NEXT);
    s->clr = readShort(RD_NEXT);
    s->u[0] = readShort(RD_NEXT);
    rdCdvf(&s->cdvf, s->cdvfName);
    s->cfd = readShort(RD_NEXT);
    if (s->cfd) rdName(s->cfdName, NAMELEN, RD_NEXT, "source CFD name");
    if (PRJ_ENGINE) {
      // A control node and a value file on one instance: the node's output drives it.
      if (s->ctrl && s->cdvf) s->cdvf = 3;
      if (prjErrors() == errors) keepInstances(s, pool, &kept);
    } else {
      CssLst.vec[i] = s;
    }
    return true;
  });
  if (PRJ_ENGINE) {
    // The list runs newest first; the vector holds the kept instances in file order.
    CssLst.vec = free_v(CssLst.vec, "CssLst");
    allocItemVec(CssLst, kept, "CssLst");
    int32_t k = kept;
    for (SourceSink *s = CssFirst; s && k >= 1; s = s->next) CssLst.vec[k--] = s;
  }
  return count;
}

/* ---- occupancy schedules ------------------------------------------------------------- */

int readOccSchedules(NamedList *list, BlockPool **pool) {
  int32_t count = rdCount("occupancy schedule");
  OshLst.count = count;
  if (count > 0) OshLst.vec = alc_v<OccupancySchedule *>(1, count, "OshLst");
  rdRecords(count, "Occpancy-schedule number mis-match: ", "Occupant Day Schedule",
            [&](int32_t i, int32_t nr) {
    OccupancySchedule *o =
        static_cast<OccupancySchedule *>(blk_alc(pool, sizeof(OccupancySchedule), "osch"));
    o->head.nr = nr;
    int16_t npts = readShort(RD_NEXT);
    o->u = readShort(RD_NEXT);
    rdName(o->head.name, NAMELEN, RD_NEXT, "occupancy schedule name");
    rdLine(o->head.desc, DESCLEN, "occupancy schedule description");
    OshLst.vec[i] = o;
    prjLinkSorted(list, &o->head);
    if (!prjCountOk(npts, "occupancy point")) return false;
    o->time = static_cast<int32_t *>(prjAlloc(pool, sizeof(int32_t) * npts, "time"));
    o->zone = static_cast<Zone **>(prjAlloc(pool, sizeof(Zone *) * npts, "zone"));
    o->X = static_cast<float *>(prjAlloc(pool, sizeof(float) * npts, "X"));
    o->Y = static_cast<float *>(prjAlloc(pool, sizeof(float) * npts, "Y"));
    o->relHt = static_cast<float *>(prjAlloc(pool, sizeof(float) * npts, "relHt"));
    if (npts && (!o->time || !o->zone || !o->X || !o->Y || !o->relHt)) return false;
    if (PRJ_ENGINE) {
      // The cell of each point in a one-dimensional zone, found when the zones' cells are.
      o->cell = static_cast<int32_t *>(prjAlloc(pool, sizeof(int32_t) * npts, "cell"));
      if (npts && !o->cell) return false;
    }
    o->npts = o->nmax = npts;
    for (int k = 0; k < npts; k++) {
      o->time[k] = readTime(RD_LINE_START);
      int32_t z = readInt(RD_NEXT);
      // A point at the end of the day without a zone stays where the occupant was.
      if (z == 0 && o->time[k] == 86400 && k > 0)
        o->zone[k] = o->zone[k - 1];
      else
        o->zone[k] = zoneRef(z, -1, "Invalid zone number, Occ ", i);
      o->X[k] = readFloat(RD_NEXT);
      o->Y[k] = readFloat(RD_NEXT);
      o->relHt[k] = readFloat(RD_NEXT);
    }
    return true;
  });
  return count;
}

/* ---- exposures ----------------------------------------------------------------------- */

int readExposures(BlockPool **pool) {
  OccGeneration **pxsTail = &PxsFirst;
  int32_t count = rdCount("exposure");
  allocItemVec(PxLst, count, "PxLst");
  const int errors = prjErrors();
  rdRecords(count, "Exposure number mis-match: ", "Occupant Exposure", [&](int32_t i, int32_t nr) {
    Exposure *x = static_cast<Exposure *>(blk_alc(pool, sizeof(Exposure), "pexp"));
    x->nr = nr;
    x->gen = readShort(RD_NEXT);
    int32_t ngen = readInt(RD_NEXT);
    x->mult = readFloat(RD_NEXT);
    x->u = readShort(RD_NEXT);
    rdLine(x->desc, DESCLEN, "exposure description");
    PxLst.vec[i] = x;
    for (int k = 0; k < 12; k++)
      x->osch[k] = refTo(OshLst, readInt(k == 0 ? RD_LINE_START : RD_NEXT), 0,
                         "Invalid occupancy-schedule number, exposure ", i);
    if (!prjCountOk(ngen, "generator")) return false;
    OccGeneration **tail = &x->gens;
    for (int32_t k = 0; k < ngen; k++) {
      if (PRJ_ENGINE && x->gen == 0) {
        // An occupant who generates nothing: the generator lines are not read.
        char skip[RD_BUFLEN];
        nxtItem(skip, RD_LINE_START, sizeof skip);
        continue;
      }
      char name[NAMELEN];
      if (!rdName(name, NAMELEN, RD_LINE_START, "generated species name")) break;
      static OccGeneration row;
      OccGeneration *g = &row;
      row = OccGeneration();
      if (!PRJ_ENGINE) {
        g = static_cast<OccGeneration *>(blk_alc(pool, sizeof(OccGeneration), "ocg"));
        g->spcs = reinterpret_cast<Species *>(prjLookupName(&SpcsLst.sorted, name));
        if (!g->spcs) prjErrorText("Species not found: ", name);
        g->sched = schedRef(readInt(RD_NEXT), "Invalid week-schedule number, exposure ", i);
      } else {
        // Generators of species the run does not carry are dropped without a word; a
        // species the project lacks is an error, as in the editor.
        g->spcs = prjSpeciesRef(&SpcsLst.sorted, name);
        if (!g->spcs && !prjSpeciesListed(name)) prjErrorText("Species not found: ", name);
        g->sched = refTo(WshLst, readInt(RD_NEXT), 0, "Invalid week-schedule number, exposure ", i);
      }
      g->rate = readFloat(RD_NEXT);
      g->u = readShort(RD_NEXT);
      rdCdvf(&g->cdvf, g->cdvfName);
      if (PRJ_ENGINE) {
        if (!g->spcs || prjErrors() > errors) continue;
        OccGeneration *kept = static_cast<OccGeneration *>(blk_alc(pool, sizeof(OccGeneration), "pxs"));
        *kept = row;
        kept->spcsIdx = prjSpeciesIndex(kept->spcs);
        kept->exposure = x;
        if (kept->sched) kept->sched->head.used++;
        *pxsTail = kept;
        pxsTail = &kept->nextAll;
        g = kept;
      }
      *tail = g;
      tail = &g->next;
      x->ngen = (int16_t)(x->ngen + 1);
      if (prjErrors() > errors) break;
    }
    x->expos = newConcVector("expos");
    return true;
  });
  return count;
}

/* ---- path icons ------------------------------------------------------------------------ */

/* A path icon shows its element's icon (after the path section). */
void pathElementIcons(void) {
  for (Level *lev = LevFirst; lev; lev = lev->next)
    for (SketchIcon *ic = lev->icons; ic; ic = ic->next) {
      if (ic->kind < 23 || ic->kind > 27 || ic->nr <= 0) continue;
      if (!refOk(ic->nr, 1, PthLst.count, "Invalid path number, icon on level ", lev->nr)) continue;
      FlowPath *p = PthLst.vec[ic->nr];
      if (p->elem) ic->kind = p->icn = p->elem->icon;
    }
}

void fixPathIcons(void) {
  for (Level *lev = LevFirst; lev; lev = lev->next)
    for (SketchIcon *ic = lev->icons; ic; ic = ic->next) {
      if (ic->nr <= 0 || ic->kind < 23 || ic->kind > 31) continue;
      if (ic->nr > PthLst.count || !PthLst.vec[ic->nr]) continue;   // checked when read
      FlowPath *p = PthLst.vec[ic->nr];
      if (p->icn >= 23 && p->icn <= 25) {
        ic->kind = p->icn;
      } else if (ic->kind > 27 && p->dir >= 1 && p->dir <= 6) {
        // Fan icons point along the wall side of the path.
        static const uint8_t fanIcon[7] = {0, 30, 28, 30, 31, 29, 31};
        ic->kind = fanIcon[p->dir];
      }
    }
}
