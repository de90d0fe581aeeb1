// prj-read-lib: readers of the library-type sections ahead of the flow elements: species
// and the contaminant list, day and week schedules, wind pressure profiles, kinetic
// reactions, filter elements, filters and source/sink elements, with their kind tables.
#include <cmath>
#include <cstring>

#include "prj-read-util.h"
#include "wind-fit.h"

const char *const FilterKindKeywords[] = {"cef", "pf0", "gf0", "uv1", "spf", ""};
const char *const CseKindKeywords[] = {"ccf", "prs", "cut", "eds", "bls", "brs", "dvs",
                                       "drs", "dvr", "sup", "plm", "pkm", "sxd", "dxd", ""};

/* Index vector 1..count of a library-type section (none when the count is 0). */
template <class T> static void allocLibVec(PrjList<T> &l, int32_t count, const char *name) {
  l.count = count;
  if (count > 0) l.vec = alc_v<T *>(1, count, name);
}

static Species *speciesRef(NamedList *species, const char *name) {
  return reinterpret_cast<Species *>(prjFindName(species, name));
}

/* ---- species ------------------------------------------------------------------------- */

int readSpecies(NamedList *list, BlockPool **pool, int project) {
  IdxVec<int32_t> ctmnr;
  if (Ctm) Ctm = free_v(Ctm, "Ctm");
  if (CBlock) CBlock = blk_free(CBlock, "cblock");
  nctm = 0;
  CtmH2O = -1;
  AmbientZone.CC0 = nullptr;
  if (project) {
    nctm = rdCount("contaminant");
    if (nctm > 0) {
      // Blocks of 2000 bytes, or larger when one concentration vector needs more.
      size_t need = sizeof(BlockHeader) + ((sizeof(float) * (size_t)nctm + 7) & ~(size_t)7);
      CBlock = blk_new(need > 2000 ? need : 2000, "cblock");
      Ctm = alc_v<Species *>(0, nctm - 1, "Ctm");
      ctmnr = alc_v<int32_t>(0, nctm - 1, "ctmnr");
      for (int32_t i = 0; i < nctm; i++) ctmnr[i] = readInt(RD_NEXT);
    }
  } else {
    (void)readShort(RD_LINE_START);
  }

  int32_t count = rdCount("species");
  allocLibVec(SpcsLst, count, "SpcsLst");
  int errors = prjErrors();
  for (int32_t i = 1; i <= count; i++) {
    Species *sp = static_cast<Species *>(blk_alc(pool, sizeof(Species), "Spcs"));
    sp->head.nr = readInt(RD_LINE_START);
    rdNumber(sp->head.nr, i, "Species number mis-match: ");
    sp->s = readShort(RD_NEXT);
    sp->t = readShort(RD_NEXT);
    sp->molwt = readFloat(RD_NEXT);
    sp->mdiam = readFloat(RD_NEXT);
    sp->edens = readFloat(RD_NEXT);
    sp->decay = readFloat(RD_NEXT);
    sp->Dm = readFloat(RD_NEXT);
    sp->CCdef = readFloat(RD_NEXT);
    sp->Cp = readFloat(RD_NEXT);
    sp->Kuv = readFloat(RD_NEXT);
    for (int k = 0; k < 5; k++) sp->u[k] = readShort(RD_NEXT);
    rdName(sp->head.name, NAMELEN, RD_NEXT, "species name");
    rdLine(sp->head.desc, DESCLEN, "species description");
    for (int32_t k = 0; k < nctm; k++)
      if (ctmnr[k] == sp->head.nr) sp->s = 1;
    SpcsLst.vec[i] = sp;
    if (prjErrors() == errors) prjSpeciesUnits(sp);
    prjLinkSorted(list, &sp->head);
    if (prjErrors() > errors) break;
  }

  if (nctm > 0) {
    if (prjErrors() == errors) {
      for (int32_t k = 0; k < nctm; k++) {
        if (!refOk(ctmnr[k], 1, count, "Invalid contaminant number, contaminant ", k + 1)) break;
        Ctm[k] = SpcsLst.vec[ctmnr[k]];
        if (strcmp(Ctm[k]->head.name, "H2O") == 0) CtmH2O = k;
      }
    }
    if (prjErrors() == errors) {
      AmbientZone.CC0 = static_cast<float *>(blk_alc(&CBlock, sizeof(float) * nctm, "CC0"));
      for (int32_t k = 0; k < nctm; k++) AmbientZone.CC0[k] = Ctm[k]->CCdef;
    }
    ctmnr = free_v(ctmnr, "ctmnr");
  }
  rdEndTest("Species");
  return count;
}

/* ---- schedules ----------------------------------------------------------------------- */

int readDaySchedules(NamedList *list, BlockPool **pool) {
  int32_t count = rdCount("day-schedule");
  allocLibVec(DshLst, count, "DshLst");
  int errors = prjErrors();
  for (int32_t i = 1; i <= count; i++) {
    DaySchedule *d = static_cast<DaySchedule *>(blk_alc(pool, sizeof(DaySchedule), "dsch"));
    d->head.nr = readInt(RD_LINE_START);
    rdNumber(d->head.nr, i, "Day-schedule number mis-match: ");
    d->npts = readShort(RD_NEXT);
    d->shap = readShort(RD_NEXT);
    d->utyp = readShort(RD_NEXT);
    d->ucnv = readShort(RD_NEXT);
    rdName(d->head.name, NAMELEN, RD_NEXT, "day-schedule name");
    rdLine(d->head.desc, DESCLEN, "day-schedule description");
    if (d->npts < 0) {
      prjError("Invalid point count, day-schedule ", i);
      d->npts = 0;
    }
    d->nmax = d->npts;
    d->time = static_cast<int32_t *>(prjAlloc(pool, sizeof(int32_t) * d->npts, "time"));
    d->ctvl = static_cast<float *>(prjAlloc(pool, sizeof(float) * d->npts, "ctvl"));
    if (d->npts && (!d->time || !d->ctvl)) d->npts = d->nmax = 0;
    for (int k = 0; k < d->npts; k++) {
      d->time[k] = readTime(RD_LINE_START);
      d->ctvl[k] = readFloat(RD_NEXT);
    }
    DshLst.vec[i] = d;
    prjLinkSorted(list, &d->head);
    if (prjErrors() > errors) break;
  }
  rdEndTest("Day Schedule");
  return count;
}

int readWeekSchedules(NamedList *list, int dayCount, BlockPool **pool) {
  int32_t count = rdCount("week-schedule");
  allocLibVec(WshLst, count, "WshLst");
  int errors = prjErrors();
  for (int32_t i = 1; i <= count; i++) {
    WeekSchedule *w = static_cast<WeekSchedule *>(blk_alc(pool, sizeof(WeekSchedule), "wsch"));
    w->head.nr = readInt(RD_LINE_START);
    rdNumber(w->head.nr, i, "Week-schedule number mis-match: ");
    w->utyp = readShort(RD_NEXT);
    if (w->utyp == 0) w->utyp = 1;
    w->ucnv = readShort(RD_NEXT);
    rdName(w->head.name, NAMELEN, RD_NEXT, "week-schedule name");
    rdLine(w->head.desc, DESCLEN, "week-schedule description");
    for (int k = 0; k < 12; k++) {
      int32_t nr = readInt(k == 0 ? RD_LINE_START : RD_NEXT);
      if (nr < 1 || nr > dayCount || !DshLst.vec) {
        prjError("Bad day-schedule: ", nr);
        continue;
      }
      w->dsch[k] = DshLst.vec[nr];
      w->dsch[k]->head.used = 1;
    }
    WshLst.vec[i] = w;
    prjLinkSorted(list, &w->head);
    if (prjErrors() > errors) break;
  }
  rdEndTest("Week Schedule");
  return count;
}

/* ---- wind pressure profiles ---------------------------------------------------------- */

int readWindProfiles(NamedList *list, BlockPool **pool) {
  int32_t count = rdCount("wind pressure profile");
  allocLibVec(WpfLst, count, "WpfLst");
  int errors = prjErrors();
  for (int32_t i = 1; i <= count; i++) {
    WindProfile *w = static_cast<WindProfile *>(blk_alc(pool, sizeof(WindProfile), "wpf"));
    w->head.nr = readInt(RD_LINE_START);
    rdNumber(w->head.nr, i, "Wind number mis-match: ");
    w->npts = readShort(RD_NEXT);
    w->type = readShort(RD_NEXT);
    rdName(w->head.name, NAMELEN, RD_NEXT, "wind profile name");
    rdLine(w->head.desc, DESCLEN, "wind profile description");
    WpfLst.vec[i] = w;
    prjLinkSorted(list, &w->head);
    if (w->npts < 0 || w->npts > WPF_MAXPTS) {
      // The record holds 17 points; more would be read past its arrays.
      prjError("Invalid point count (at most 17), wind profile ", i);
      w->npts = 0;
      break;
    }
    for (int k = 0; k < w->npts; k++) {
      w->azm[k] = readFloat(RD_LINE_START);
      w->coef[k] = readFloat(RD_NEXT);
    }
    for (int k = w->npts; k < WPF_MAXPTS; k++) w->azm[k] = 360.0f;
    if (w->npts > 0) w->coef[w->npts - 1] = w->coef[0];   // closes the profile at 360 degrees
    if (prjErrors() > errors) break;
    if (w->type == 2) {
      w->a = static_cast<float **>(prjAlloc(pool, sizeof(float *) * (w->npts ? w->npts : 1), "a"));
      for (int k = 0; k < w->npts; k++)
        w->a[k] = static_cast<float *>(blk_alc(pool, 5 * sizeof(float), "aa"));
      if (!wpf_spline(w->npts, w->azm, w->coef, w->a)) w->type = 1;
    } else if (w->type == 3) {
      w->cp = static_cast<float *>(blk_alc(pool, 4 * sizeof(float), "cp"));
      wpf_trig(w->npts, w->azm, w->coef, w->cp);
    } else {
      w->type = 1;
    }
    if (prjErrors() > errors) break;
  }
  rdEndTest("WindP Profile");
  return count;
}

/* ---- kinetic reactions --------------------------------------------------------------- */

int readReactions(NamedList *list, NamedList *species, BlockPool **pool) {
  int32_t count = rdCount("kinetic reaction");
  allocLibVec(KnrLst, count, "KnrLst");
  int errors = prjErrors();
  for (int32_t i = 1; i <= count; i++) {
    KineticReaction *r =
        static_cast<KineticReaction *>(blk_alc(pool, sizeof(KineticReaction), "knr"));
    r->head.nr = readInt(RD_LINE_START);
    rdNumber(r->head.nr, i, "Reaction number mis-match: ");
    int32_t nterms = readInt(RD_NEXT);
    rdName(r->head.name, NAMELEN, RD_NEXT, "reaction name");
    rdLine(r->head.desc, DESCLEN, "reaction description");
    KnrLst.vec[i] = r;
    prjLinkSorted(list, &r->head);
    if (!prjCountOk(nterms, "reaction term")) break;
    KnrTerm **tail = &r->terms;
    for (int32_t k = 0; k < nterms; k++) {
      char product[NAMELEN], source[NAMELEN];
      if (!rdName(product, NAMELEN, RD_LINE_START, "reaction product name")) break;
      if (!rdName(source, NAMELEN, RD_NEXT, "reaction source name")) break;
      KnrTerm *t = static_cast<KnrTerm *>(blk_alc(pool, sizeof(KnrTerm), "pkd"));
      t->product = speciesRef(species, product);
      t->source = speciesRef(species, source);
      t->coef = readFloat(RD_NEXT);
      *tail = t;
      tail = &t->next;
    }
    if (prjErrors() > errors) break;
  }
  rdEndTest("Kinetic Reaction");
  return count;
}

/* ---- filter elements ----------------------------------------------------------------- */

static void *rdFltCef(NamedList *species, BlockPool **pool) {
  FltCef *d = static_cast<FltCef *>(blk_alc(pool, sizeof(FltCef), "cef"));
  int32_t n = readInt(RD_LINE_START);
  if (!prjCountOk(n, "filter species")) return d;
  d->spcs = static_cast<Species **>(prjAlloc(pool, sizeof(Species *) * n, "spcs"));
  d->eff = static_cast<float *>(prjAlloc(pool, sizeof(float) * n, "eff"));
  if (n && (!d->spcs || !d->eff)) return d;
  for (int32_t k = 0; k < n; k++) {
    char name[NAMELEN];
    if (!rdName(name, NAMELEN, RD_LINE_START, "filter species name")) return d;
    d->spcs[k] = speciesRef(species, name);
    d->eff[k] = readFloat(RD_NEXT);
    d->n = k + 1;
  }
  return d;
}

static void *rdFltPf0(NamedList *, BlockPool **pool) {
  FltPf0 *d = static_cast<FltPf0 *>(blk_alc(pool, sizeof(FltPf0), "pf0"));
  int16_t n = readShort(RD_LINE_START);
  d->usize = readShort(RD_NEXT);
  if (!prjCountOk(n, "filter point")) return d;
  d->size = static_cast<float *>(prjAlloc(pool, sizeof(float) * n, "size"));
  d->eff = static_cast<float *>(prjAlloc(pool, sizeof(float) * n, "eff"));
  if (n && (!d->size || !d->eff)) return d;
  d->n = n;
  for (int k = 0; k < n; k++) {
    d->size[k] = readFloat(RD_LINE_START);
    d->eff[k] = readFloat(RD_NEXT);
  }
  return d;
}

static void *rdFltGf0(NamedList *species, BlockPool **pool) {
  FltGf0 *d = static_cast<FltGf0 *>(blk_alc(pool, sizeof(FltGf0), "gf0"));
  int32_t n = readInt(RD_LINE_START);
  if (!prjCountOk(n, "filter species")) return d;
  d->spcs = static_cast<Species **>(prjAlloc(pool, sizeof(Species *) * n, "spcs"));
  d->bthru = static_cast<float *>(prjAlloc(pool, sizeof(float) * n, "bthru"));
  d->npts = static_cast<int16_t *>(prjAlloc(pool, sizeof(int16_t) * n, "npts"));
  d->load = static_cast<float **>(prjAlloc(pool, sizeof(float *) * n, "load"));
  d->eff = static_cast<float **>(prjAlloc(pool, sizeof(float *) * n, "eff"));
  if (n && (!d->spcs || !d->bthru || !d->npts || !d->load || !d->eff)) return d;
  for (int32_t k = 0; k < n; k++) {
    char name[NAMELEN];
    if (!rdName(name, NAMELEN, RD_LINE_START, "filter species name")) return d;
    d->spcs[k] = speciesRef(species, name);
    d->bthru[k] = readFloat(RD_NEXT);
    int16_t m = readShort(RD_NEXT);
    d->n = k + 1;
    if (!prjCountOk(m, "filter loading point")) return d;
    d->load[k] = static_cast<float *>(prjAlloc(pool, sizeof(float) * m, "load"));
    d->eff[k] = static_cast<float *>(prjAlloc(pool, sizeof(float) * m, "eff"));
    if (m && (!d->load[k] || !d->eff[k])) return d;
    d->npts[k] = m;
    for (int j = 0; j < m; j++) {
      d->load[k][j] = readFloat(RD_LINE_START);
      d->eff[k][j] = readFloat(RD_NEXT);
    }
  }
  return d;
}

static void *rdFltUv1(NamedList *, BlockPool **pool) {
  FltUv1 *d = static_cast<FltUv1 *>(blk_alc(pool, sizeof(FltUv1), "uv1"));
  d->survive = readFloat(RD_LINE_START);
  d->velocity = readFloat(RD_NEXT);
  d->massFlow = readFloat(RD_NEXT);
  d->rate = readFloat(RD_NEXT);
  d->ageModel = readShort(RD_NEXT);
  d->C0 = readFloat(RD_NEXT);
  d->C1 = readFloat(RD_NEXT);
  d->C2 = readFloat(RD_NEXT);
  d->C3 = readFloat(RD_NEXT);
  d->C4 = readFloat(RD_NEXT);
  d->K0 = readFloat(RD_NEXT);
  d->K1 = readFloat(RD_NEXT);
  d->u[0] = readShort(RD_NEXT);
  d->u[1] = readShort(RD_NEXT);
  // Face area [m2] = design mass flow [kg/s] / (velocity [m/s] * 1.2041 kg/m3);
  // design dose [J/m2] = -ln(survivability) / rate constant [m2/J].
  if (d->velocity != 0.0f) d->faceArea = d->massFlow / (d->velocity * 1.2041f);
  if (d->rate != 0.0f && d->survive > 0.0f) d->designDose = -logf(d->survive) / d->rate;
  return d;
}

static void *rdFltSpf(NamedList *, BlockPool **pool) {
  FltSpf *d = static_cast<FltSpf *>(blk_alc(pool, sizeof(FltSpf), "spf"));
  int16_t n = readShort(RD_LINE_START);
  if (!prjCountOk(n, "sub-element")) return d;
  d->n = n;
  if (n > 0) d->subNr = alc_v<int32_t>(0, n - 1, "spf_nr");
  for (int k = 0; k < n; k++) d->subNr[k] = readShort(RD_NEXT);
  return d;
}

typedef void *(*FltKindReader)(NamedList *species, BlockPool **pool);
static const FltKindReader FltKindReaders[FLT_KINDS] = {rdFltCef, rdFltPf0, rdFltGf0, rdFltUv1,
                                                        rdFltSpf};

/* Super elements name their sub-elements by number while the section is read (they may
 * come later); afterwards the numbers become a chain of references. */
static void linkFilterSupers(int resolve) {
  for (int32_t i = 1; i <= FlteLst.count; i++) {
    FilterElement *e = FlteLst.vec[i];
    if (!e || e->kind != FLT_SPF || !e->data) continue;
    FltSpf *d = static_cast<FltSpf *>(e->data);
    if (!d->subNr) continue;
    FltSubLink **tail = &d->first;
    for (int k = 0; resolve && k < d->n; k++) {
      int32_t nr = d->subNr[k];
      if (!refOk(nr, 1, FlteLst.count, "Invalid sub-element number, filter element ", i)) break;
      FltSubLink *l = static_cast<FltSubLink *>(blk_alc(&PrjPool, sizeof(FltSubLink), "flte_sll"));
      l->elem = FlteLst.vec[nr];
      *tail = l;
      tail = &l->next;
    }
    d->subNr = free_v(d->subNr, "spf_nr");
  }
}

int readFilterElements(NamedList *list, NamedList *species, BlockPool **pool) {
  int32_t count = rdCount("filter element");
  allocLibVec(FlteLst, count, "FlteLst");
  int errors = prjErrors();
  for (int32_t i = 1; i <= count; i++) {
    FilterElement *e = static_cast<FilterElement *>(blk_alc(pool, sizeof(FilterElement), "flte"));
    e->head.nr = readInt(RD_LINE_START);
    rdNumber(e->head.nr, i, "Filter element number mis-match: ");
    e->kind = (int16_t)rdKeyword(FilterKindKeywords, RD_NEXT);
    e->area = readFloat(RD_NEXT);
    e->depth = readFloat(RD_NEXT);
    e->density = readFloat(RD_NEXT);
    e->uAD = readShort(RD_NEXT);
    e->uDM = readShort(RD_NEXT);
    rdName(e->head.name, NAMELEN, RD_NEXT, "filter element name");
    rdLine(e->head.desc, DESCLEN, "filter element description");
    FlteLst.vec[i] = e;
    if (e->kind >= FLT_KINDS) {
      prjError("Invalid filter element type ", e->kind);
      prjLinkSorted(list, &e->head);
      break;
    }
    e->data = FltKindReaders[e->kind](species, pool);
    prjLinkSorted(list, &e->head);
    if (prjErrors() > errors) break;
  }
  int failed = rdEndTest("Filter Element");
  linkFilterSupers(!failed && prjErrors() == errors);
  return count;
}

/* ---- filters ------------------------------------------------------------------------- */

/* The element a sub-filter loads: the filter's own element for one sub-filter, else the
 * k-th (0-based) sub-element of its super element; null when there is none. */
static FilterElement *subFilterElement(FilterElement *e, int nsub, int k) {
  if (nsub == 1) return e;
  if (!e || e->kind != FLT_SPF || !e->data) return nullptr;
  FltSubLink *l = static_cast<FltSpf *>(e->data)->first;
  for (int j = 0; l && j < k; j++) l = l->next;
  return l ? l->elem : nullptr;
}

int readFilters(NamedList *species, BlockPool **pool) {
  int32_t count = rdCount("filter");
  FltLst.count = count;
  FltLst.vec = alc_v<Filter *>(1, count + 1, "FltLst");
  int errors = prjErrors();
  for (int32_t i = 1; i <= count; i++) {
    Filter *f = static_cast<Filter *>(blk_alc(pool, sizeof(Filter), "filter"));
    f->nr = readInt(RD_LINE_START);
    rdNumber(f->nr, i, "Filter number mis-match: ");
    int32_t elem = readInt(RD_NEXT);
    f->nsub = readShort(RD_NEXT);
    FltLst.vec[i] = f;
    if (elem < 1 || elem > FlteLst.count) {
      prjError("Invalid filter element number: ", elem);
      break;
    }
    f->elem = FlteLst.vec[elem];
    if (!prjCountOk(f->nsub, "sub-filter")) break;
    FltLoad **tail = &f->loads;
    for (int k = 0; k < f->nsub; k++) {
      FltLoad *ld = static_cast<FltLoad *>(blk_alc(pool, sizeof(FltLoad), "flt_lds"));
      ld->relLoad = readFloat(RD_LINE_START);
      int32_t nload = readInt(RD_NEXT);
      ld->elem = subFilterElement(f->elem, f->nsub, k);
      *tail = ld;
      tail = &ld->next;
      if (!prjCountOk(nload, "species loading")) break;
      FltSpcLoad **stail = &ld->spcs;
      for (int32_t j = 0; j < nload; j++) {
        char name[NAMELEN];
        if (!rdName(name, NAMELEN, RD_LINE_START, "filter loading species name")) break;
        FltSpcLoad *sl = static_cast<FltSpcLoad *>(blk_alc(pool, sizeof(FltSpcLoad), "flt_ild"));
        sl->spcs = speciesRef(species, name);
        sl->load = readFloat(RD_NEXT);
        *stail = sl;
        stail = &sl->next;
      }
      if (prjErrors() > errors) break;
    }
    if (prjErrors() > errors) break;
  }
  rdEndTest("Filter");
  return count;
}

/* ---- source/sink elements ------------------------------------------------------------ */

/* Parameters of each kind: nf floats then ns unit indices on one data line. */
struct CseKindInfo {
  int nf, ns;
  int firstNext;   // the line's first value is read as the next token
};
static const CseKindInfo CseKindTable[CSE_KINDS] = {
    {2, 2, 0}, {2, 1, 0}, {2, 2, 0}, {2, 2, 0}, {4, 3, 0}, {1, 1, 0}, {2, 2, 0},
    {1, 1, 1}, {4, 4, 0}, {0, 0, 0}, {3, 2, 0}, {3, 2, 0}, {2, 0, 0}, {4, 0, 0}};

static void *rdCseData(int kind, BlockPool **pool) {
  if (kind == CSE_SUP) {
    CseSup *d = static_cast<CseSup *>(blk_alc(pool, sizeof(CseSup), "cse"));
    int16_t n = readShort(RD_LINE_START);
    if (!prjCountOk(n, "sub-element")) return d;
    d->n = n;
    if (n > 0) d->subNr = alc_v<int32_t>(0, n - 1, "sup_nr");
    for (int k = 0; k < n; k++) d->subNr[k] = readShort(RD_NEXT);
    return d;
  }
  const CseKindInfo &info = CseKindTable[kind];
  CseParams *d = static_cast<CseParams *>(blk_alc(pool, sizeof(CseParams), "cse"));
  int mode = info.firstNext ? RD_NEXT : RD_LINE_START;
  for (int k = 0; k < info.nf; k++, mode = RD_NEXT) d->f[k] = readFloat(mode);
  for (int k = 0; k < info.ns; k++, mode = RD_NEXT) d->s[k] = readShort(mode);
  return d;
}

static void linkCseSupers(void) {
  for (int32_t i = 1; i <= CseLst.count; i++) {
    SourceSinkElement *e = CseLst.vec[i];
    if (!e || e->kind != CSE_SUP || !e->data) continue;
    CseSup *d = static_cast<CseSup *>(e->data);
    if (!d->subNr) continue;
    CseSubLink **tail = &d->first;
    for (int k = 0; k < d->n; k++) {
      int32_t nr = d->subNr[k];
      if (!refOk(nr, 1, CseLst.count, "Invalid sub-element number, source/sink element ", i)) break;
      if (!CseLst.vec[nr]) break;   // the section stopped before that element
      CseSubLink *l = static_cast<CseSubLink *>(blk_alc(&PrjPool, sizeof(CseSubLink), "cse_sll"));
      l->elem = CseLst.vec[nr];
      *tail = l;
      tail = &l->next;
    }
    d->subNr = free_v(d->subNr, "sup_nr");
  }
}

int readSrcSinkElements(NamedList *list, NamedList *species, BlockPool **pool) {
  int32_t count = rdCount("source/sink element");
  allocLibVec(CseLst, count, "CseLst");
  int errors = prjErrors();
  for (int32_t i = 1; i <= count; i++) {
    SourceSinkElement *e =
        static_cast<SourceSinkElement *>(blk_alc(pool, sizeof(SourceSinkElement), "cse"));
    e->head.nr = readInt(RD_LINE_START);
    rdNumber(e->head.nr, i, "S/S element number mis-match: ");
    char spname[NAMELEN];
    rdName(spname, NAMELEN, RD_NEXT, "source/sink species name");
    e->kind = (int16_t)rdKeyword(CseKindKeywords, RD_NEXT);
    rdName(e->head.name, NAMELEN, RD_NEXT, "source/sink element name");
    rdLine(e->head.desc, DESCLEN, "source/sink element description");
    CseLst.vec[i] = e;
    if (e->kind >= CSE_KINDS) {
      prjError("Invalid S/S element type ", e->kind);
      prjLinkSorted(list, &e->head);
      break;
    }
    if (e->kind != CSE_SUP) e->spcs = speciesRef(species, spname);
    e->data = rdCseData(e->kind, pool);
    prjLinkSorted(list, &e->head);
    if (prjErrors() > errors) break;
  }
  rdEndTest("Source/Sink Element");
  linkCseSupers();
  return count;
}
