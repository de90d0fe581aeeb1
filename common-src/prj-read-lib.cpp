// prj-read-lib: readers of the library-type sections ahead of the flow elements: species
// and the contaminant list, day and week schedules, wind pressure profiles, kinetic
// reactions, filter elements, filters and source/sink elements, with their kind tables;
// in the engine build also the simulation data derived from them (species constants,
// filter masses, curves and loads, source/sink models).
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "contaminant-order.h"
#include "prj-afe.h"
#include "prj-read-util.h"
#include "species-rule.h"
#include "wind-fit.h"

const char *const FilterKindKeywords[] = {"cef", "pf0", "gf0", "uv1", "spf", ""};
const char *const CseKindKeywords[] = {"ccf", "prs", "cut", "eds", "bls", "brs", "dvs",
                                       "drs", "dvr", "sup", "plm", "pkm", "sxd", "dxd", ""};

/* Index vector 1..count of a library-type section (none when the count is 0). */
template <class T> static void allocLibVec(PrjList<T> &l, int32_t count, const char *name) {
  l.count = count;
  if (count > 0) l.vec = alc_v<T *>(1, count, name);
}

// Engine: the names of every species of the species section, simulated or not (the engine
// keeps the records of the simulated ones only).
static std::vector<std::string> listedSpecies;
static int namesNotFound = 0;

int prjNamesNotFound(void) { return namesNotFound; }

/* A species named by a reaction, filter element, filter or source/sink element. A name the
 * species list lacks gives the editor's "Name not found: " message (the engine's as a
 * WARNING naming the line: line, when the reader has gone past the name's line since, else
 * the line the stream stands on) and null; a species of the list that the run does not simulate
 * gives null silently: its data has nothing to act on. */
static Species *speciesRef(NamedList *species, const char *name, int line = 0) {
  Species *sp = prjSpeciesRef(species, name);
  if (PRJ_ENGINE && !sp && std::find(listedSpecies.begin(), listedSpecies.end(), name) == listedSpecies.end()) {
    if (line > 0) errorReportf(WARNING, __FILE__, __LINE__, "Name not found: %s (line %d of %s)", name, line, nxtPath());
    else errorReport(WARNING, __FILE__, __LINE__, "Name not found: ", name, prjWhere(), "");
    namesNotFound++;
  }
  return sp;
}

int prjSpeciesListed(const char *name) {
  if (!PRJ_ENGINE) return prjLookupName(&SpcsLst.sorted, name) != nullptr;
  return std::find(listedSpecies.begin(), listedSpecies.end(), name) != listedSpecies.end();
}

int32_t prjSpeciesIndex(const Species *sp) {
  for (int32_t k = 0; sp && k < nctm; k++)
    if (Ctm[k] == sp) return k;
  return nctm;
}

std::vector<Species *> prjContaminantOrder(const NamedList *species) {
  std::vector<Species *> nonTrace, trace;
  for (NamedRecord *r = species ? species->first : nullptr; r; r = r->next) {
    Species *sp = reinterpret_cast<Species *>(r);
    if (!sp->s) continue;
    if (!sp->t) {
      trace.push_back(sp);
      continue;
    }
    size_t at = 0;
    while (at < nonTrace.size() && nonTrace[at]->CCdef >= sp->CCdef) at++;
    nonTrace.insert(nonTrace.begin() + (ptrdiff_t)at, sp);
  }
  nonTrace.insert(nonTrace.end(), trace.begin(), trace.end());
  return nonTrace;
}

/* One table of nctm values put in the new column order (from[k]: its old column). */
static void reorderColumns(float *values, const std::vector<int32_t> &from) {
  if (!values) return;
  std::vector<float> old(values, values + from.size());
  for (size_t k = 0; k < from.size(); k++) values[k] = old[(size_t)from[k]];
}

void prjOrderContaminants(void) {
  CtmFileOrder.assign(Ctm ? Ctm.at(0) : nullptr, Ctm ? Ctm.at(0) + nctm : nullptr);
  CtmSimOrder = CtmFileOrder;
  if (nctm <= 0) return;
  std::vector<Species *> order = prjContaminantOrder(&SpcsLst.sorted);
  if ((int32_t)order.size() != nctm) return;
  std::vector<int32_t> from(order.size());
  bool same = true;
  for (size_t k = 0; k < order.size(); k++) {
    from[k] = prjSpeciesIndex(order[k]);
    if (from[k] >= nctm) return;   // a simulated species the line leaves out
    if (from[k] != (int32_t)k) same = false;
  }
  if (same) return;
  reorderColumns(AmbientZone.CC0, from);
  for (int32_t i = 1; i <= ZnLst.count; i++)
    if (ZnLst.vec[i]) reorderColumns(ZnLst.vec[i]->CC0, from);
  for (int32_t i = 1; i <= JctLst.count; i++)
    if (JctLst.vec[i]) reorderColumns(JctLst.vec[i]->CC0, from);
  for (int32_t i = 1; i <= PxLst.count; i++)
    if (PxLst.vec[i]) reorderColumns(PxLst.vec[i]->expos, from);
  CtmH2O = -1;
  for (int32_t k = 0; k < nctm; k++) {
    Ctm[k] = order[(size_t)k];
    if (strcmp(Ctm[k]->head.name, "H2O") == 0) CtmH2O = k;
  }
}

/* Engine: vector lo..hi of the pool (null view when empty or refused). */
template <class T> static T *poolVec(BlockPool **pool, int32_t n, const char *tag) {
  return n > 0 ? static_cast<T *>(prjAlloc(pool, sizeof(T) * (size_t)n, tag)) : nullptr;
}

/* Engine: the simulated species' records, one per entry of the contaminants line and in
 * its order, and the per-species vectors the simulation takes from them. */
static void keepSimulatedSpecies(const Species *sp, const IdxVec<int32_t> &ctmnr,
                                 BlockPool **pool, int line) {
  for (int32_t k = 0; k < nctm; k++) {
    if (ctmnr[k] != sp->head.nr) continue;
    Species *kept = static_cast<Species *>(blk_alc(pool, sizeof(Species), "Spcs"));
    *kept = *sp;
    kept->head.next = nullptr;
    kept->head.desc[0] = '\0';
    kept->s = 1;
    if (species_molar_mass_ok(sp->molwt)) {
      kept->Rs = 8314.41 / sp->molwt;   // J/(kg K) from the universal constant J/(kmol K)
      kept->Cv = sp->Cp - kept->Rs;
    } else {
      prjErrorAtLine(SPECIES_MOLAR_MASS_TEXT, sp->head.nr, line);
    }
    if (const char *refused = species_default_text(sp->CCdef)) prjErrorAtLine(refused, sp->head.nr, line);
    Ctm[k] = kept;
    SpcsLst.vec[k + 1] = kept;
  }
}

/* Engine: Ctm (and SpcsLst) put in the engine's order, and the columns of the contaminants
 * line noted (prj-read.h). The species that carries the air's remainder (Ctm[0]) is the
 * non-trace one of the largest default fraction, of equal ones the first by name (byte-wise,
 * as the name-sorted lists order them, so the editor's first contaminant is the same one): a
 * choice that does not follow where the line puts it, so that no order of the line changes
 * which species' own terms the remainder overrides. */
static bool carriesBefore(const Species *a, const Species *b) {
  if (a->CCdef != b->CCdef) return a->CCdef > b->CCdef;
  return strncmp(a->head.name, b->head.name, sizeof a->head.name) < 0;
}

static void engineSpeciesOrder(void) {
  std::vector<Species *> line(Ctm.at(0), Ctm.at(0) + nctm);
  int32_t carrier = -1;
  for (int32_t c = 0; c < nctm; c++)
    if (line[(size_t)c]->t && (carrier < 0 || carriesBefore(line[(size_t)c], line[(size_t)carrier]))) carrier = c;
  CtmColumn.assign((size_t)nctm, 0);
  CtmAtColumn.assign((size_t)nctm, 0);
  int32_t k = 0;
  auto take = [&](int32_t c) {
    Ctm[k] = line[(size_t)c];
    SpcsLst.vec[k + 1] = Ctm[k];
    CtmColumn[(size_t)k] = c;
    CtmAtColumn[(size_t)c] = k;
    k++;
  };
  if (carrier >= 0) take(carrier);
  for (int nonTrace = 1; nonTrace >= 0; nonTrace--)
    for (int32_t c = 0; c < nctm; c++)
      if ((line[(size_t)c]->t != 0) == (nonTrace != 0) && c != carrier) take(c);
}

static void simulatedSpeciesVectors(void) {
  if (nctm <= 0) return;
  CtmRs = alc_v<double>(0, nctm - 1, "Rs");
  CtmCp = alc_v<double>(0, nctm - 1, "Cp");
  CtmPenf = alc_v<float>(0, nctm - 1, "penf");
  nctmNonTrace = 0;
  for (int32_t k = 0; k < nctm; k++) {
    CtmRs[k] = Ctm[k]->Rs;
    CtmCp[k] = Ctm[k]->Cp;
    CtmPenf[k] = 1.0f;
    if (Ctm[k]->t) nctmNonTrace++;
  }
}

/* ---- species ------------------------------------------------------------------------- */

int readSpecies(NamedList *list, BlockPool **pool, int project) {
  IdxVec<int32_t> ctmnr;
  if (Ctm) Ctm = free_v(Ctm, "Ctm");
  if (CBlock) CBlock = blk_free(CBlock, "cblock");
  nctm = 0;
  CtmH2O = -1;
  AmbientZone.CC0 = nullptr;
  listedSpecies.clear();
  namesNotFound = 0;
  if (project) {
    nctm = rdCount("contaminant");
    if (nctm > 0) {
      // Blocks of 2000 bytes, or larger when one concentration vector needs more.
      size_t need = sizeof(BlockHeader) + ((sizeof(float) * (size_t)nctm + 7) & ~(size_t)7);
      CBlock = blk_new(need > 2000 ? need : 2000, "cblock");
      Ctm = alc_v<Species *>(0, nctm - 1, "Ctm");
      ctmnr = alc_v<int32_t>(0, nctm - 1, "ctmnr");
      for (int32_t i = 0; i < nctm; i++) ctmnr[i] = prjValueChecks() ? readShort(RD_NEXT) : readInt(RD_NEXT);
      // A species listed twice would be carried as two species with one name.
      std::vector<int32_t> sorted(ctmnr.at(0), ctmnr.at(nctm));
      std::sort(sorted.begin(), sorted.end());
      for (size_t i = 1; i < sorted.size(); i++)
        if (sorted[i] == sorted[i - 1]) {
          prjError("Contaminant number listed twice: ", sorted[i]);
          break;
        }
    }
  } else {
    (void)readShort(RD_LINE_START);
  }

  int32_t count = rdCount("species");
  // The engine keeps the simulated species only: SpcsLst.vec[k+1] is Ctm[k].
  if (PRJ_ENGINE) {
    SpcsLst.count = nctm;
    if (nctm > 0) SpcsLst.vec = alc_v<Species *>(1, nctm, "SpcsLst");
  } else {
    allocLibVec(SpcsLst, count, "SpcsLst");
  }
  const int errors = prjErrors();
  const char *numberText =
      PRJ_ENGINE ? "Contaminant number mis-match: " : "Species number mis-match: ";
  rdRecordLoop(count, numberText, [&](int32_t i, int32_t nr) {
    static Species scratch;
    Species *sp = &scratch;
    if (PRJ_ENGINE) scratch = Species();
    else sp = static_cast<Species *>(blk_alc(pool, sizeof(Species), "Spcs"));
    sp->head.nr = nr;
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
    const int valuesLine = nxtLineNo();
    rdLine(sp->head.desc, DESCLEN, "species description");
    if (PRJ_ENGINE) {
      listedSpecies.push_back(sp->head.name);
      if (prjErrors() == errors) keepSimulatedSpecies(sp, ctmnr, pool, valuesLine);
      return true;
    }
    for (int32_t k = 0; k < nctm; k++)
      if (ctmnr[k] == sp->head.nr) sp->s = 1;
    SpcsLst.vec[i] = sp;
    if (prjErrors() == errors) prjSpeciesUnits(sp);
    prjLinkSorted(list, &sp->head);
    return true;
  });

  if (PRJ_ENGINE && nctm > 0 && prjErrors() == errors) {
    // Every listed number must have found its species.
    for (int32_t k = 0; k < nctm; k++)
      if (!Ctm[k]) {
        prjError("Contaminant number mis-match: ", ctmnr[k]);
        break;
      }
    if (prjErrors() == errors) {
      engineSpeciesOrder();
      for (int32_t k = 0; k < nctm; k++)
        if (strcmp(Ctm[k]->head.name, "H2O") == 0) CtmH2O = k;
      simulatedSpeciesVectors();
    }
  }
  if (nctm > 0) {
    if (!PRJ_ENGINE && prjErrors() == errors) {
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
  rdEndTest("Species", errors);
  return PRJ_ENGINE ? SpcsLst.count : count;   // the engine's list holds the simulated ones
}

/* ---- schedules ----------------------------------------------------------------------- */

int readDaySchedules(NamedList *list, BlockPool **pool) {
  int32_t count = rdCount("day-schedule");
  allocLibVec(DshLst, count, "DshLst");
  rdRecords(count, "Day-schedule number mis-match: ", "Day Schedule", [&](int32_t i, int32_t nr) {
    DaySchedule *d = static_cast<DaySchedule *>(blk_alc(pool, sizeof(DaySchedule), "dsch"));
    d->head.nr = nr;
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
      // The schedule is searched forward through the day: a point earlier than the one
      // before it would be skipped and the values around it taken from the wrong points.
      if (k > 0 && d->time[k] < d->time[k - 1]) prjError("Day-schedule times go back in time, day-schedule ", i);
    }
    DshLst.vec[i] = d;
    prjLinkSorted(list, &d->head);
    return true;
  });
  return count;
}

int readWeekSchedules(NamedList *list, int dayCount, BlockPool **pool) {
  int32_t count = rdCount("week-schedule");
  allocLibVec(WshLst, count, "WshLst");
  rdRecords(count, "Week-schedule number mis-match: ", "Week Schedule", [&](int32_t i, int32_t nr) {
    WeekSchedule *w = static_cast<WeekSchedule *>(blk_alc(pool, sizeof(WeekSchedule), "wsch"));
    w->head.nr = nr;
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
    return true;
  });
  return count;
}

/* ---- wind pressure profiles ---------------------------------------------------------- */

int readWindProfiles(NamedList *list, BlockPool **pool) {
  int32_t count = rdCount("wind pressure profile");
  allocLibVec(WpfLst, count, "WpfLst");
  const int errors = prjErrors();
  rdRecords(count, "Wind number mis-match: ", "WindP Profile", [&](int32_t i, int32_t nr) {
    WindProfile *w = static_cast<WindProfile *>(blk_alc(pool, sizeof(WindProfile), "wpf"));
    w->head.nr = nr;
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
      return false;
    }
    for (int k = 0; k < w->npts; k++) {
      w->azm[k] = readFloat(RD_LINE_START);
      w->coef[k] = readFloat(RD_NEXT);
    }
    if (!PRJ_ENGINE) {
      // The editor closes the profile at 360 degrees; the engine takes the points as they
      // are, so its fit reports a profile that does not close.
      for (int k = w->npts; k < WPF_MAXPTS; k++) w->azm[k] = 360.0f;
      if (w->npts > 0) w->coef[w->npts - 1] = w->coef[0];
    }
    if (prjErrors() > errors) return false;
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
    return true;
  });
  return count;
}

/* ---- kinetic reactions --------------------------------------------------------------- */

int readReactions(NamedList *list, NamedList *species, BlockPool **pool) {
  int32_t count = rdCount("kinetic reaction");
  allocLibVec(KnrLst, count, "KnrLst");
  rdRecords(count, "Reaction number mis-match: ", "Kinetic Reaction", [&](int32_t i, int32_t nr) {
    KineticReaction *r =
        static_cast<KineticReaction *>(blk_alc(pool, sizeof(KineticReaction), "knr"));
    r->head.nr = nr;
    int32_t nterms = readInt(RD_NEXT);
    rdName(r->head.name, NAMELEN, RD_NEXT, "reaction name");
    rdLine(r->head.desc, DESCLEN, "reaction description");
    KnrLst.vec[i] = r;
    prjLinkSorted(list, &r->head);
    if (!prjCountOk(nterms, "reaction term")) return false;
    KnrTerm **tail = &r->terms;
    if (PRJ_ENGINE) {
      r->coef = poolVec<float>(pool, nterms, "coef");
      r->prod = poolVec<int32_t>(pool, nterms, "prod");
      r->src = poolVec<int32_t>(pool, nterms, "src");
      if (nterms && (!r->coef || !r->prod || !r->src)) return false;
      r->nterms = nterms;
    }
    for (int32_t k = 0; k < nterms; k++) {
      char product[NAMELEN], source[NAMELEN];
      if (!rdName(product, NAMELEN, RD_LINE_START, "reaction product name")) break;
      if (!rdName(source, NAMELEN, RD_NEXT, "reaction source name")) break;
      KnrTerm *t = static_cast<KnrTerm *>(blk_alc(pool, sizeof(KnrTerm), "pkd"));
      t->product = speciesRef(species, product);
      t->source = speciesRef(species, source);
      t->coef = readFloat(RD_NEXT);
      if (PRJ_ENGINE) {
        // A term between species the run does not carry has no effect.
        if (!t->product)
          errorReport(WARNING, __FILE__, __LINE__, "Reaction product contaminant not simulated: ",
                      product, "");
        if (!t->source)
          errorReport(WARNING, __FILE__, __LINE__, "Reaction source contaminant not simulated: ",
                      source, "");
        if (!t->product || !t->source) t->coef = 0.0f;
        r->prod[k] = prjSpeciesIndex(t->product);
        r->src[k] = prjSpeciesIndex(t->source);
        r->coef[k] = t->coef;
      }
      *tail = t;
      tail = &t->next;
    }
    return true;
  });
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

/* ---- filter elements in the engine ---------------------------------------------------- */

static const char *const NotSuitable = "Spline fit is not suitable for NORVEL";

/* cef: the efficiency of every simulated species (0 for those not listed). */
static void engineCef(FilterElement *e, int32_t position, BlockPool **pool) {
  FltCef *d = static_cast<FltCef *>(e->data);
  for (int32_t k = 0; k < d->n; k++) {
    int32_t s = prjSpeciesIndex(d->spcs[k]);
    if (s >= nctm) continue;
    if (!(d->eff[k] >= 0.0f && d->eff[k] <= 1.0f)) {
      prjError("Invalid efficiency for filter element ", position);
      return;
    }
    e->ctmEff[s] = d->eff[k];
  }
  (void)pool;
}

/* pf0: a spline of efficiency over log10 of the particle size, evaluated at each simulated
 * species' mean diameter. */
static void enginePf0(FilterElement *e, BlockPool **pool) {
  FltPf0 *d = static_cast<FltPf0 *>(e->data);
  int n = d->n;
  CsfPoint *pts = poolVec<CsfPoint>(pool, n, "csfd");
  int ok = pts != nullptr;
  for (int j = 0; ok && j < n; j++) {
    if (!(d->size[j] > 0.0f)) ok = 0;   // no logarithm of a size that is not positive
    else {
      pts[j].x = log10((double)d->size[j]);
      pts[j].y = d->eff[j];
    }
  }
  if (!ok || prjSplineFit(n, pts)) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, NotSuitable, "");
    return;
  }
  for (int32_t k = 0; k < nctm; k++) {
    double dia = Ctm[k]->mdiam;   // m
    if (!(dia > 0.0)) continue;
    if (dia < 0.99999 * d->size[0] || dia > 1.00001 * d->size[n - 1])
      errorReport(WARNING, __FILE__, __LINE__, "Particle diameter outside range of fit -\n",
                  "\tspecies: ", Ctm[k]->head.name, "\n\tfilter: ", e->head.name, "");
    e->ctmEff[k] = (float)prjSplineEval(log10(dia), n, pts);
  }
}

/* gf0: per simulated species its curve of efficiency over relative loading. */
static void engineGf0(FilterElement *e, BlockPool **pool) {
  FltGf0 *d = static_cast<FltGf0 *>(e->data);
  d->fit = poolVec<CsfPoint *>(pool, nctm, "gf0_fit");
  d->fitN = poolVec<int16_t>(pool, nctm, "gf0_n");
  d->fitSeg = poolVec<int32_t>(pool, nctm, "gf0_seg");
  d->spcBthru = poolVec<float>(pool, nctm, "bthru");
  if (nctm > 0 && (!d->fit || !d->fitN || !d->fitSeg || !d->spcBthru)) return;
  for (int32_t k = 0; k < d->n; k++) {
    int32_t s = prjSpeciesIndex(d->spcs[k]);
    if (s >= nctm) continue;
    int m = d->npts[k];
    CsfPoint *pts = poolVec<CsfPoint>(pool, m, "gf0_fit");
    for (int j = 0; pts && j < m; j++) {
      pts[j].x = d->load[k][j];
      pts[j].y = d->eff[k][j];
    }
    if (!pts || prjSplineFit(m, pts)) {
      errorReport(ERROR_SEV, __FILE__, __LINE__, NotSuitable, "");
      return;
    }
    d->fit[s] = pts;
    d->fitN[s] = (int16_t)m;
    d->spcBthru[s] = d->bthru[k];
    if (d->bthru[k] > 0.0f) e->breakthrough = 1;
  }
}

/* What the engine derives from a filter element once its data is read. */
static void engineFilterElement(FilterElement *e, int32_t position, BlockPool **pool) {
  e->mass = e->area * e->depth * e->density;   // m2 m kg/m3 = kg
  if (!(e->mass >= 1e-6f)) {
    prjErrorText("Mass required for filter: ", e->head.name);
    return;
  }
  e->massInv = 1.0f / e->mass;
  e->ctmEff = poolVec<float>(pool, nctm, "eff");
  if (nctm > 0 && !e->ctmEff) return;
  switch (e->kind) {
    case 0: engineCef(e, position, pool); break;
    case 1: enginePf0(e, pool); break;
    case 2: engineGf0(e, pool); break;
    default: break;
  }
  prjBindFilterElement(e);
}

/* The editor's read of a converted project: the values the engine's read refuses in a
 * filter element (its mass, a constant efficiency of a simulated species outside 0..1). */
static void checkFilterElement(const FilterElement *e, int32_t position) {
  if (!(e->area * e->depth * e->density >= 1e-6f)) {
    prjErrorText("Mass required for filter: ", e->head.name);
    return;
  }
  if (e->kind != 0 || !e->data) return;
  const FltCef *d = static_cast<const FltCef *>(e->data);
  for (int32_t k = 0; k < d->n; k++)
    if (prjSpeciesIndex(d->spcs[k]) < nctm && !(d->eff[k] >= 0.0f && d->eff[k] <= 1.0f)) {
      prjError("Invalid efficiency for filter element ", position);
      return;
    }
}

/* A super filter element reports breakthroughs when any of its sub-elements does. */
static void superBreakthrough(void) {
  for (int32_t i = 1; i <= FlteLst.count; i++) {
    FilterElement *e = FlteLst.vec[i];
    if (!e || e->kind != FLT_SPF || !e->data) continue;
    for (FltSubLink *l = static_cast<FltSpf *>(e->data)->first; l; l = l->next)
      if (l->elem && l->elem->breakthrough) e->breakthrough = 1;
  }
}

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
      FltSubLink *l = static_cast<FltSubLink *>(blk_alc(prjLibPool(), sizeof(FltSubLink), "flte_sll"));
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
  const int errors = prjErrors();
  RdSection sec = rdRecords(count, "Filter element number mis-match: ", "Filter Element", [&](int32_t i, int32_t nr) {
    FilterElement *e = static_cast<FilterElement *>(blk_alc(pool, sizeof(FilterElement), "flte"));
    e->head.nr = nr;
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
      return false;
    }
    e->data = FltKindReaders[e->kind](species, pool);
    if (PRJ_ENGINE && prjErrors() == errors) engineFilterElement(e, i, pool);
    if (!PRJ_ENGINE && prjStrictValues && prjErrors() == errors) checkFilterElement(e, i);
    prjLinkSorted(list, &e->head);
    return true;
  });
  linkFilterSupers(!sec.endFailed && prjErrors() == errors);
  if (PRJ_ENGINE && prjErrors() == errors) superBreakthrough();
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

/* Engine: simulation data of one filter or sub-filter, per-species vectors over the
 * simulated species. */
static FilterData *newFilterData(FilterElement *e, BlockPool **pool, const char *tag) {
  FilterData *d = static_cast<FilterData *>(blk_alc(pool, sizeof(FilterData), tag));
  d->elem = e;
  d->recompute = 1;
  d->loads = poolVec<double>(pool, nctm, "loads");
  d->Min = poolVec<double>(pool, nctm, "Min");
  d->Mout = poolVec<double>(pool, nctm, "Mout");
  d->penf = poolVec<float>(pool, nctm, "penf");
  d->loadi = poolVec<float>(pool, nctm, "loadi");
  d->eff = poolVec<float>(pool, nctm, "eff");
  d->bkday = poolVec<int32_t>(pool, nctm, "bkday");
  d->bktime = poolVec<int32_t>(pool, nctm, "bktime");
  for (int32_t k = 0; d->penf && k < nctm; k++) d->penf[k] = 1.0f;
  return d;
}

/* Initial loadings of the simulated species (kg/kg of filter) times the mass of the element
 * the (sub-)filter loads. */
static void initialLoads(FilterData *d, const FltLoad *ld) {
  d->relLoad = ld->relLoad;
  float mass = d->elem ? d->elem->mass : 0.0f;
  for (const FltSpcLoad *sl = ld->spcs; sl; sl = sl->next) {
    int32_t k = prjSpeciesIndex(sl->spcs);
    if (k >= nctm || !d->loadi) continue;
    d->loadi[k] = sl->load * mass;   // kg
    d->loads[k] = d->loadi[k];
  }
}

static void engineFilter(Filter *f, BlockPool **pool) {
  int spf = f->elem->kind == FLT_SPF && f->elem->data;
  int expected = spf ? static_cast<FltSpf *>(f->elem->data)->n : 1;
  if (f->nsub != expected) {
    errorReport(ERROR_SEV, __FILE__, __LINE__,
                "Number of sub-filter loads does not mach filter element", prjWhere(), "");
    return;
  }
  f->sim = newFilterData(f->elem, pool, "flt_dat");
  if (!spf) {
    if (f->loads) initialLoads(f->sim, f->loads);
    return;
  }
  // One record per sub-filter after the top one: next in forward flow order, prev back.
  // Each loads the sub-element of its position, also when the super element has only one
  // (the record's own element would then be the super element, which cannot filter).
  FilterData *last = nullptr;
  int k = 0;
  for (const FltLoad *ld = f->loads; ld; ld = ld->next, k++) {
    FilterData *d = newFilterData(subFilterElement(f->elem, 0, k), pool, "pfd");
    initialLoads(d, ld);
    if (last) last->next = d;
    else f->sim->next = d;
    d->prev = last;
    last = d;
  }
}

int readFilters(NamedList *species, BlockPool **pool) {
  int32_t count = rdCount("filter");
  FltLst.count = count;
  FltLst.vec = alc_v<Filter *>(1, count + 1, "FltLst");
  const int errors = prjErrors();
  rdRecords(count, "Filter number mis-match: ", "Filter", [&](int32_t i, int32_t nr) {
    Filter *f = static_cast<Filter *>(blk_alc(pool, sizeof(Filter), "filter"));
    f->nr = nr;
    int32_t elem = readInt(RD_NEXT);
    f->nsub = readShort(RD_NEXT);
    FltLst.vec[i] = f;
    if (elem < 1 || elem > FlteLst.count) {
      prjError("Invalid filter element number: ", elem);
      return false;
    }
    f->elem = FlteLst.vec[elem];
    if (!prjCountOk(f->nsub, "sub-filter")) return false;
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
    if (PRJ_ENGINE && prjErrors() == errors) engineFilter(f, pool);
    return true;
  });
  return count;
}

/* ---- source/sink elements ------------------------------------------------------------ */

const CseKindInfo CseKindTable[CSE_KINDS] = {
    {2, 2, 0}, {2, 1, 0}, {2, 2, 0}, {2, 2, 0}, {4, 3, 0}, {1, 1, 0}, {2, 2, 0},
    {1, 1, 1}, {4, 4, 0}, {0, 0, 0}, {3, 2, 0}, {3, 2, 0}, {2, 0, 0}, {4, 0, 0}};

static void *rdCseData(int kind, BlockPool **pool) {
  if (kind == CSE_SUP) {
    // The engine reads the count and the sub-element numbers as 32-bit values.
    CseSup *d = static_cast<CseSup *>(blk_alc(pool, sizeof(CseSup), "cse"));
    int32_t n = PRJ_ENGINE ? readInt(RD_LINE_START) : readShort(RD_LINE_START);
    if (!prjCountOk(n, "sub-element") || n > INT16_MAX) {
      if (n > INT16_MAX) prjError("Invalid sub-element count: ", n);
      return d;
    }
    d->n = (int16_t)n;
    if (n > 0) d->subNr = alc_v<int32_t>(0, n - 1, "sup_nr");
    if (PRJ_ENGINE) d->supn = poolVec<int32_t>(pool, n, "supn");
    for (int k = 0; k < n; k++) {
      d->subNr[k] = PRJ_ENGINE ? readInt(RD_NEXT) : readShort(RD_NEXT);
      if (d->supn) d->supn[k] = d->subNr[k];
    }
    return d;
  }
  const CseKindInfo &info = CseKindTable[kind];
  CseParams *d = static_cast<CseParams *>(blk_alc(pool, sizeof(CseParams), "cse"));
  int mode = info.firstNext ? RD_NEXT : RD_LINE_START;
  for (int k = 0; k < info.nf; k++, mode = RD_NEXT) d->f[k] = readFloat(mode);
  for (int k = 0; k < info.ns; k++, mode = RD_NEXT) d->s[k] = readShort(mode);
  return d;
}

enum { CSE_PKM = 11 };

/* Engine: the species as a simulated index, "pkm" in the form its model takes, the model. */
static void engineSrcSinkElement(SourceSinkElement *e, int32_t position) {
  e->spcsIdx = prjSpeciesIndex(e->spcs);
  if (e->kind == CSE_PKM) {
    // Peak model: the reciprocals of the fitting parameter and of the time of peak (s).
    CseParams *d = static_cast<CseParams *>(e->data);
    if (d->f[1] == 0.0f || d->f[2] == 0.0f) {
      prjError("Zero parameter of a peak model, source/sink element ", position);
      return;
    }
    d->f[1] = 1.0f / d->f[1];
    d->f[2] = 1.0f / d->f[2];
  }
  prjBindSrcSinkElement(e);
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
      CseSubLink *l = static_cast<CseSubLink *>(blk_alc(prjLibPool(), sizeof(CseSubLink), "cse_sll"));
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
  const int errors = prjErrors();
  rdRecords(count, "S/S element number mis-match: ", "Source/Sink Element",
            [&](int32_t i, int32_t nr) {
    SourceSinkElement *e =
        static_cast<SourceSinkElement *>(blk_alc(pool, sizeof(SourceSinkElement), "cse"));
    e->head.nr = nr;
    char spname[NAMELEN];
    rdName(spname, NAMELEN, RD_NEXT, "source/sink species name");
    const int spLine = nxtLineNo();   // both checks below come after the description line
    e->kind = (int16_t)rdKeyword(CseKindKeywords, RD_NEXT);
    rdName(e->head.name, NAMELEN, RD_NEXT, "source/sink element name");
    rdLine(e->head.desc, DESCLEN, "source/sink element description");
    CseLst.vec[i] = e;
    if (e->kind >= CSE_KINDS) {
      prjErrorAtLine("Invalid S/S element type ", e->kind, spLine);
      prjLinkSorted(list, &e->head);
      return false;
    }
    if (e->kind != CSE_SUP) e->spcs = speciesRef(species, spname, spLine);
    e->data = rdCseData(e->kind, pool);
    if (PRJ_ENGINE && prjErrors() == errors) engineSrcSinkElement(e, i);
    prjLinkSorted(list, &e->head);
    return true;
  });
  linkCseSupers();
  return count;
}
