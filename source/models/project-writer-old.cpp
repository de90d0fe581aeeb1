// project-writer-old: the project written in the layouts of older versions. 3.0, 2.4c,
// 2.1 and 2.0 go through the current writer's section writers, each reading the version's
// row of the table in project-writer-versions; 1.0, a layout of its own (each section ended
// by the next one's title, names and descriptions cut, concentrations per item), is written
// here. What the upgrade chain (common-src/C10toC20 .. C33toC34) reads is the measure of
// every line written.
#include "project-writer-old.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "editor-services.h"
#include "error-trap.h"
#include "levels.h"
#include "prj-afe.h"
#include "project-writer-util.h"
#include "project-writer.h"
#include "run-control-modes.h"
#include "time-convert.h"

using namespace prjw;

// Writes the open project as text in the layout of an older version. WriteProjectFileVersion hands
// the versions that share the current layout to WriteProjectFileAs with their table row, and sends
// 1.0 through the section functions here. Each of those prints its list counts and records and
// closes a section with the next one's title, so writeFile10 must call them in that order.
// SaveProjectVersion runs the writer through a temporary file and passes the version in the static
// saveVersion. VersionLosses and ConfirmVersionLosses work apart from the save, which does not
// call them: a caller that wants the user warned asks first.
static const PrjWriteVersion &v10(void) { return *PrjWriteVersionOf(PRJ_OLD_10); }

/* The filter element of a placed filter (0: none), as the 1.0 file names it. */
static int32_t filterElementNr(const Filter *flt) { return flt ? headNr(flt->elem) : 0; }

/* ---- the 1.0 file -------------------------------------------------------------------------------- */

/* A 1.0 section's end: -999 and the next section's title on its line. */
static void end10(FILE *f, const char *next) { fprintf(f, "-999 %s\n", next); }

/* A name cut to what the 1.0 reader takes (12 characters; zones and levels 4). */
static const char *name10(const char *name, int max) {
  // Four buffers used in turn let several cut names stand in one fprintf. A returned pointer holds
  // its text through the next three calls; the fourth overwrites it, so it must not be kept. A max
  // above 15 would still be cut to 15 by the buffer size.
  static char ring[4][16];
  static int next = 0;
  char *out = ring[next];
  next = (next + 1) % 4;
  snprintf(out, sizeof ring[0], "%.*s", max, tok(name));
  return out;
}

/* A description cut to the 1.0 reader's line (66 or 67 characters). */
static void desc10(FILE *f, const char *text, int max) {
  // A text that begins with '!' gets a blank before it, so that the line does not start like the
  // '!' heading lines of the later layouts. The blank counts towards max: with max 66, at most 65
  // characters of such a text follow it.
  fprintf(f, "%s%.*s\n", text[0] == '!' ? " " : "", text[0] == '!' ? max - 1 : max, text);
}

/* The contaminant position (0..nctm-1) of a species, -1 when it is none. */
static int32_t ctmIndex(const Species *sp) {
  // Species are compared by address, so the argument must be the very record held in Ctm, not a
  // copy with the same name.
  for (int32_t k = 0; k < nctm; k++)
    if (Ctm[k] == sp) return k;
  return -1;
}

// Prints no record numbers, which is why writeFile10 can call it before the numbering. It ends by
// opening the contaminants section that writeSketch10 fills.
static void writeRunControl10(FILE *f) {
  RunControl *rc = &PrjRunControl;
  fprintf(f, "%s\n", PrjDescription);
  // The cast to uint16_t keeps a negative value within 16 bits: -1 is printed as 65535, not as
  // 4294967295.
  fprintf(f, "5 %d %d %u %u 3\n", rc->rows, rc->cols, (unsigned)(uint16_t)rc->ud, (unsigned)(uint16_t)rc->uf);
  fprintf(f, "%g %d %g %g %d %g %g\n", rc->T, rc->uT, rc->N, rc->wH, PrjNarrow(rc->uwH, 5), rc->Ao, rc->a);
  end10(f, "run control:");
  const RcWeather &s = rc->ssWeather, &w = rc->wptWeather;
  fprintf(f, "%g %d %g %d %g %d %g %d %d %s\n", s.Ta, s.uTa, s.Pb, s.uPb, s.Ws, s.uWs, s.Wd, s.uWd, s.day,
          tok(rc->wthFile));
  fprintf(f, "%g %d %g %d %g %d %g %d %d\n", w.Ta, w.uTa, w.Pb, w.uPb, w.Ws, w.uWs, w.Wd, w.uWd, w.day);
  // The 1.0 reader counts longitude and time zone positive to the west.
  fprintf(f, "%g %g %g %g %g 1 %d %d\n", rc->latd, -rc->longtd, 0.0, -rc->tznr, rc->altd, rc->ualtd,
          PrjNarrow(rc->uTgrnd, 5));
  // Twelve equal constants fill this line; the project's data do not enter it.
  for (int i = 0; i < 12; i++) fprintf(f, " 283.15");
  fprintf(f, "\n");
  fprintf(f, "%d %d %d %d %g %d %g %g %g %d %d\n", rc->list, rc->sim_af, rc->afslae, rc->aflmaxi, rc->aflcnvg,
          rc->afmaxi, rc->afrelax, rc->afrcnvg, rc->afacnvg, rc->uac, rc->Tadj);
  const RcSolver &t = rc->mfTrace, &c = rc->mfCyclic;
  fprintf(f, "%d %d %d %g %g %g %d %g %g %g %d\n", rc->sim_mf, t.slae, t.maxi, t.relax, t.relcnvg, t.abscnvg,
          c.maxi, c.relax, c.relcnvg, c.abscnvg, rc->mfNonTrace.ucc);
  fprintf(f, "%d %d %d %ld %ld %ld %d %d %ld\n", rc->date_st, rc->date_0, rc->date_1, (long)rc->time_st,
          (long)rc->time_0, (long)rc->time_1, rc->t_step, rc->t_list, (long)rc->t_scrn);
  const int32_t *x = rc->extra;
  // Reports extra values too large for the line below but does not change them. It skips extra[5]
  // to extra[8], as does the line, which has cnvgSS, densZP, stackD and dodMdt between x[4] and
  // x[9].
  PrjCheckExtraShorts(v10());
  fprintf(f, " %d %d %d %d %d %d %d %d %d %d %d 0 %d %d %d 0 %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d\n",
          rc->pfsave, rc->zfsave, rc->zcsave, rc->vol, rc->ach, rc->achBW, rc->cbw, rc->exp, rc->expBW, rc->age,
          rc->ageBW, rc->rzf, rc->rzm, rc->rz1, x[0], x[1], x[2], x[3], x[4], rc->cnvgSS, rc->densZP,
          rc->stackD, rc->dodMdt, x[9], x[10], x[11], x[12], x[13], x[14], rc->doDlg);
  end10(f, "contaminants:");
}

/* The contaminants (in their order) and the levels with their icons (no control links). */
static void writeSketch10(FILE *f) {
  fprintf(f, "%d\n", nctm);
  // The order of this loop defines the contaminant positions that later sections rely on: the
  // reaction matrix, the filter efficiencies, the start concentrations and the generation lines
  // all run over Ctm in the same order without naming the species.
  for (int32_t k = 0; k < nctm; k++) {
    const Species *sp = Ctm[k];
    // The stored unit code is converted by the rule of the 1.0 row, under which a converted code
    // of 40 or more becomes 0.
    int16_t u = PrjConcUnit(v10(), sp, sp->u[0]);
    fprintf(f, "%s %g %g %g %d\n", name10(sp->head.name, 12), sp->molwt, sp->decay, sp->CCdef, u);
  }
  end10(f, "sketch data:");

  int32_t nlev = IndexLevels();
  fprintf(f, "%d\n", nlev);
  for (Level *lev = LevFirst; lev; lev = lev->next) {
    // Icons of kind 168 and above are left out. This count and the loop that prints the icons must
    // use the same test, or the number on the level's line would not match the icon lines after
    // it.
    int32_t ni = 0;
    for (const SketchIcon *ic = lev->icons; ic; ic = ic->next) ni += ic->kind < 168;
    fprintf(f, "%d %g %g %d %d %d %s ! level\n", lev->nr, lev->refHt, lev->delHt, PrjNarrow(lev->u[0], 5),
            PrjNarrow(lev->u[1], 5), ni, name10(lev->name, 4));
    // For an icon of kind 7 the last column holds 32766 instead of the icon's own number.
    for (const SketchIcon *ic = lev->icons; ic; ic = ic->next)
      if (ic->kind < 168) fprintf(f, "%d %d %d %d\n", ic->kind, ic->col, ic->row, ic->kind == 7 ? 32766 : ic->nr);
  }
  end10(f, "day-schedules:");
}

/* The day and week schedules and the wind profiles: times in seconds. */
static void writeSchedules10(FILE *f) {
  fprintf(f, "%d\n", DshLst.count);
  for (NamedRecord *r = DshLst.sorted.first; r; r = r->next) {
    DaySchedule *d = reinterpret_cast<DaySchedule *>(r);
    // Without both arrays the schedule is written with 0 points, so the count on its line agrees
    // with the point lines and neither null array is read.
    int npts = d->time && d->ctvl ? d->npts : 0;
    fprintf(f, "%d %d %d %d %d %s\n", r->nr, npts, d->shap, d->utyp, d->ucnv, name10(r->name, 12));
    desc10(f, r->desc, 66);
    for (int k = 0; k < npts; k++) fprintf(f, " %ld %g\n", (long)d->time[k], d->ctvl[k]);
  }
  end10(f, "week-schedules:");

  fprintf(f, "%d\n", WshLst.count);
  for (NamedRecord *r = WshLst.sorted.first; r; r = r->next) {
    WeekSchedule *w = reinterpret_cast<WeekSchedule *>(r);
    fprintf(f, "%d %s\n", r->nr, name10(r->name, 12));
    desc10(f, r->desc, 67);
    // A number outside 1..DshLst.count is still printed, so the line keeps its twelve values. The
    // flag delays the report until the line is complete and gives one error per schedule, however
    // many of its days are bad.
    bool bad = false;
    for (int k = 0; k < 12; k++) {
      int32_t nr = headNr(w->dsch[k]);
      if (nr < 1 || nr > DshLst.count) bad = true;
      fprintf(f, " %d", nr);
    }
    fprintf(f, "\n");
    if (bad) errorReport(ERROR_SEV, __FILE__, __LINE__, "Bad week-schedule: ", r->name, "");
  }
  end10(f, "wind profiles:");

  fprintf(f, "%d\n", WpfLst.count);
  for (NamedRecord *r = WpfLst.sorted.first; r; r = r->next) {
    WindProfile *w = reinterpret_cast<WindProfile *>(r);
    // The limited count is both printed and used for the loop, so the two agree: an npts of -3
    // gives 0 points, and one above WPF_MAXPTS gives WPF_MAXPTS.
    int npts = w->npts < 0 ? 0 : w->npts > (int)WPF_MAXPTS ? (int)WPF_MAXPTS : w->npts;
    fprintf(f, "%d %d %d %s\n", r->nr, npts, w->type, name10(r->name, 12));
    desc10(f, r->desc, 67);
    for (int k = 0; k < npts; k++) fprintf(f, " %g %g\n", w->azm[k], w->coef[k]);
  }
  end10(f, "reactions:");
}

/* The reactions, filter, source/sink and flow elements, by contaminant position. */
static void writeElements10(FILE *f) {
  // The n x n matrix of a reaction by contaminant position: row of the product, column of
  // the source, as the 1.0 reader takes it.
  fprintf(f, "%d\n", KnrLst.count);
  for (NamedRecord *r = KnrLst.sorted.first; r; r = r->next) {
    KineticReaction *kr = reinterpret_cast<KineticReaction *>(r);
    fprintf(f, "%d %s\n", r->nr, name10(r->name, 12));
    desc10(f, r->desc, 66);
    // With 3 contaminants this gives three lines of three values. A term with product Ctm[2],
    // source Ctm[0] and coefficient 0.5 puts 0.5 in the first column of the third line.
    for (int32_t row = 0; row < nctm; row++) {
      for (int32_t col = 0; col < nctm; col++) {
        // Stays 0 where no term joins the pair. A term whose species is not a contaminant has
        // index -1, which equals no row or column, so it leaves no trace in the matrix. If two
        // terms name the same pair, the later one in the list is written.
        float k = 0;
        for (const KnrTerm *t = kr->terms; t; t = t->next)
          if (ctmIndex(t->product) == row && ctmIndex(t->source) == col) k = t->coef;
        fprintf(f, " %g", k);
      }
      fprintf(f, "\n");
    }
  }
  end10(f, "filters:");

  // One efficiency per contaminant, in contaminant order (0 where the element names none).
  fprintf(f, "%d\n", FlteLst.count);
  for (NamedRecord *r = FlteLst.sorted.first; r; r = r->next) {
    FilterElement *e = reinterpret_cast<FilterElement *>(r);
    fprintf(f, "%d %s\n", r->nr, name10(r->name, 12));
    desc10(f, r->desc, 66);
    // The data pointer is read as FltCef for kind 0 alone, because the layout behind it depends on
    // the kind. For another kind, or for missing data, d is null: an error is reported and the
    // line is filled with zeros, one per contaminant.
    const FltCef *d = e->kind == 0 ? static_cast<const FltCef *>(e->data) : nullptr;
    if (!d) writeError("Invalid element type ", e->kind);
    for (int32_t k = 0; k < nctm; k++) {
      float eff = 0;
      // The element lists its species in an order of its own, so each contaminant is looked up by
      // address. The test of d comes first because d->n must not be read when d is null.
      for (int32_t j = 0; d && j < d->n; j++)
        if (d->spcs[j] == Ctm[k]) eff = d->eff[j];
      fprintf(f, " %g", eff);
    }
    fprintf(f, "\n");
  }
  end10(f, "source/sink elements:");

  fprintf(f, "%d\n", CseLst.count);
  for (NamedRecord *r = CseLst.sorted.first; r; r = r->next) {
    SourceSinkElement *e = reinterpret_cast<SourceSinkElement *>(r);
    // Guards the keyword table against a kind outside its range; the word "null" is printed in
    // that case. The number before the keyword is the contaminant position counted from 0, or -1
    // when the element's species is not a contaminant.
    bool known = e->kind >= 0 && e->kind < CSE_KINDS;
    fprintf(f, "%d %d %s %s\n", r->nr, ctmIndex(e->spcs), known ? CseKindKeywords[e->kind] : "null",
            name10(r->name, 12));
    desc10(f, r->desc, 71);
    // The writer returns false for a kind it does not write in this version. The line end keeps
    // the next element on a line of its own, and the error makes the save fail as a whole.
    if (!WriteSourceElementData(f, e, v10())) {
      fprintf(f, "\n");
      writeError("Invalid element type ", e->kind);
    }
  }
  // Flow and duct elements share one title in this layout, with the airflow elements written first
  // and the duct elements after them.
  end10(f, "flow|duct elements:");
  WriteFlowElements(AfeSorted.first, f, 0, v10());
  WriteFlowElements(DfeSorted.first, f, 1, v10());
}

/* The simple AHS, zones and paths. */
static void writePlaced10(FILE *f) {
  fprintf(f, "%d\n", AhsLst.count);
  // Slots are numbered from 1. An empty slot is reported and gets no line, so the count printed
  // above is then larger than the number of systems that follow.
  for (int32_t i = 1; i <= AhsLst.count; i++) {
    SimpleAhs *a = slot(AhsLst.vec, i);
    if (!a) {
      writeError("Null pointer - AHS: ", i);
      continue;
    }
    fprintf(f, "%d %d %d %d %d %d %s\n", a->head.nr, a->zr, a->zs, a->pr, a->ps, a->px, name10(a->head.name, 12));
    desc10(f, a->head.desc, 67);
  }
  end10(f, "zone data:");

  fprintf(f, "%d\n", ZnLst.count);
  denseList(ZnLst, "Null pointer - zone: ", "Zone number mis-match: ", [&](Zone *z, int32_t) {
    int32_t r[4];
    // Fills r with the numbers of the records the zone refers to. This layout has columns for r[2]
    // and r[3] only; the latter goes to the end of the line.
    ZoneRefs(z, r);
    // Bit 4 is not taken from the record but set anew from the volume: flags 5 with a volume of 30
    // become 1, and flags 1 with a volume of 0 become 5. Zone flags do not go through
    // PrjItemFlags, unlike those of paths and ducts.
    unsigned flags = ((unsigned)(uint16_t)z->f & ~4u) | (z->Vol <= 0 ? 4u : 0u);
    fprintf(f, "%d %u %g %g %g %g %d %d %d %d %d %s %d\n", z->nr, flags, z->relHt, z->T0, z->P0, z->Vol, r[2],
            z->u[0], z->u[1], z->u[2], PrjNarrow(z->u[3], 5), name10(z->name, 4), r[3]);
    // Without contaminants the concentration line is left out altogether, not written empty. A
    // zone without a CC0 array gets a 0 for each contaminant.
    if (nctm > 0) {
      for (int32_t k = 0; k < nctm; k++) fprintf(f, " %g", z->CC0 ? z->CC0[k] : 0.0f);
      fprintf(f, "\n");
    }
  });
  end10(f, "path data:");

  fprintf(f, "%d\n", PthLst.count);
  denseList(PthLst, "Null pointer - path: ", "Path number mis-match: ", [&](FlowPath *p, int32_t) {
    // The printed order differs from the array: r[6] comes before r[5], and the place after r[2]
    // takes the number of the filter's element, since this layout has no placed filters. r[3] and
    // r[7] are not printed.
    int32_t r[9];
    PathRefs(p, r);
    // Two columns have a double use. With a wind profile they hold wPmod and wazm; without one
    // they hold wPset and Fahs.
    bool wind = p->wpf != nullptr;
    fprintf(f, "%d %u %d %d %d %d %d %d %d ", p->nr, PrjItemFlags(v10(), p->f), r[0], r[1], r[2], filterElementNr(p->filter),
            r[4], r[6], r[5]);
    fprintf(f, "%g %g %g %g %g %g %u %u %d %d %d %d\n", p->mult, p->relHt, wind ? p->wPmod : p->wPset,
            wind ? p->wazm : p->Fahs, p->Xmax, p->Xmin, (unsigned)p->icn, (unsigned)p->dir, PrjNarrow(p->u[0], 5),
            p->u[2], p->u[3], r[8]);
  });
  end10(f, "junction data:");
}

/* The junctions, ducts and source/sinks. */
static void writeDucts10(FILE *f) {
  fprintf(f, "%d\n", JctLst.count);
  denseList(JctLst, "Null pointer - junction: ", "Junction number mis-match: ", [&](Junction *j, int32_t) {
    const TerminalData *t = &j->term;
    int32_t r[6];
    JunctionRefs(j, r);
    // Here the wind profile decides the pressure column alone; wazm is printed in both cases,
    // unlike on the path line.
    bool wind = t->wpf != nullptr;
    // The flags column is built from j->t, not from stored flags: 7 when j->t is nonzero, 3 when
    // it is 0.
    fprintf(f, "%d %u %u %g %g %g %g %g %d %d %d %d %d %d %d %d %d %d\n", j->nr, j->t ? 7u : 3u,
            (unsigned)(uint16_t)j->t, j->relHt, j->T0, j->P0, wind ? t->wPmod : t->wPset, t->wazm, r[0],
            headNr(t->wpf), r[1], r[5], PrjNarrow(j->u[0], 5), j->u[2], j->u[3], j->icon, t->b1, t->b2);
    if (nctm > 0) {
      for (int32_t k = 0; k < nctm; k++) fprintf(f, " %g", j->CC0 ? j->CC0[k] : 0.0f);
      fprintf(f, "\n");
    }
  });
  end10(f, "duct segment data:");

  fprintf(f, "%d\n", DctLst.count);
  denseList(DctLst, "Null pointer - duct: ", "Duct number mis-match: ", [&](DuctSegment *d, int32_t) {
    // r[3] and r[5] are not printed. As for paths, the filter column names the filter element
    // directly, and 0 means no filter.
    int32_t r[6];
    DuctRefs(d, r);
    fprintf(f, "%d %u %d %d %d %d %d %d %g %g %g %g %d %d\n", d->nr, PrjItemFlags(v10(), d->f), r[0], r[1], r[2], r[4],
            filterElementNr(d->filter), d->dir, d->len, d->Ain, d->Aout, d->sllc, PrjNarrow(d->u[0], 5), d->u[1]);
  });
  end10(f, "source/sink data:");

  fprintf(f, "%d\n", CssLst.count);
  denseList(CssLst, "Null pointer - source/sink: ", "S/S number mis-match: ", [&](SourceSink *s, int32_t) {
    int32_t r[4];
    SourceSinkRefs(s, r);
    fprintf(f, "%d %d %d %d %g %g\n", s->nr, r[0], r[1], r[2], s->mult, s->CC0);
  });
  end10(f, "occupancy schedules:");
}

/* The occupancy schedules, the exposures and the notes. */
static void writeOccupants10(FILE *f) {
  fprintf(f, "%d\n", OshLst.count);
  for (NamedRecord *r = OshLst.sorted.first; r; r = r->next) {
    OccupancySchedule *o = reinterpret_cast<OccupancySchedule *>(r);
    // Both arrays are needed for a point line, so if either is missing the schedule is written
    // with 0 points.
    int npts = o->time && o->zone ? o->npts : 0;
    fprintf(f, "%d %d %s\n", r->nr, npts, name10(r->name, 12));
    desc10(f, r->desc, 66);
    for (int k = 0; k < npts; k++) {
      // Of each point, just the time and the zone number go into this file. The number is checked
      // against 0..ZnLst.count and then printed as it is.
      int32_t z = zoneNr(o->zone[k]);
      checkRef(z, 0, ZnLst.count, "Invalid zone number, schedule ", r->nr, true);
      fprintf(f, " %ld %d\n", (long)o->time[k], z);
    }
  }
  end10(f, "exposure data:");

  // One generation line per contaminant, in contaminant order (rate 0 where none).
  fprintf(f, "%d\n", PxLst.count);
  denseList(PxLst, "Null pointer - exposure: ", "Exposure number mis-match: ", [&](Exposure *x, int32_t) {
    // The third value and the last four are constants, not data of the exposure.
    fprintf(f, "%d %d %d %g %g %g %d %d\n", x->nr, x->gen, 0, x->mult, 0.0, 0.0, 0, 0);
    desc10(f, x->desc, 67);
    for (int k = 0; k < 12; k++) fprintf(f, " %d", headNr(x->osch[k]));
    fprintf(f, "\n");
    for (int32_t k = 0; k < nctm; k++) {
      // Finds the first generation item for this contaminant. With 3 contaminants and a single
      // item for Ctm[1], the first and third lines read "0 0 0". An item whose species is not in
      // Ctm gets no line.
      const OccGeneration *g = x->gens;
      while (g && g->spcs != Ctm[k]) g = g->next;
      fprintf(f, " %g %d %d\n", g ? g->rate : 0.0f, g ? headNr(g->sched) : 0, g ? PrjNarrow(g->u, 35) : 0);
    }
  });
  end10(f, "annotation data:");

  fprintf(f, "%d\n", NtLst.count);
  denseList(NtLst, "Null pointer - note: ", "Note number mis-match: ",
            [&](Note *n, int32_t) { fprintf(f, "%d %.67s\n", n->nr, n->text); });
  // The last title closes the file, as no section follows it.
  end10(f, "end project file.");
}

// Numbering must come before writeSketch10, because from there on the sections print records'
// numbers and refer to other records by them. The calls follow the titles each section prints for
// the next.
static void writeFile10(FILE *f) {
  writeRunControl10(f);
  NumberSpecies();
  NumberProjectChains();
  writeSketch10(f);
  writeSchedules10(f);
  writeElements10(f);
  writePlaced10(f);
  writeDucts10(f);
  writeOccupants10(f);
}

// Asks for the table row only when the version is not 1.0. The current version is refused like an
// unknown number: an error is reported and nothing is written to the stream.
void WriteProjectFileVersion(FILE *f, int version) {
  const PrjWriteVersion *v = version == PRJ_OLD_10 ? nullptr : PrjWriteVersionOf(version);
  if (version == PRJ_OLD_10) writeFile10(f);
  else if (v && v != &PrjWriteCurrent) WriteProjectFileAs(f, *v);
  else errorReport(ERROR_SEV, __FILE__, __LINE__, "Unknown project version", "");
}

/* ---- what an older file cannot hold ------------------------------------------------------------ */

/* Items of a placed list that match. */
template <class T, class F> static int32_t countItems(const PrjList<T> &l, F &&match) {
  // Slots run from 1 to count, and an empty one is passed over without being counted.
  int32_t n = 0;
  for (int32_t i = 1; i <= l.count; i++)
    if (const T *x = slot(l.vec, i))
      if (match(x)) n++;
  return n;
}

// Counts each kind of data in the open project first, then lists those the version lacks.
// Yes-or-no settings of the run control enter the table as 0 or 1, so they share the count column
// with real numbers of items.
std::string VersionLosses(int version) {
  const RunControl &rc = PrjRunControl;
  struct Loss {
    int upTo;   // lost by this version and the older ones
    int32_t n;
    const char *what;
  };
  int32_t cdvf = countItems(ZnLst, [](const Zone *z) { return z->cdvf != 0; }) +
                 countItems(PthLst, [](const FlowPath *p) { return p->cdvf != 0; }) +
                 countItems(JctLst, [](const Junction *j) { return j->cdvf != 0; }) +
                 countItems(DctLst, [](const DuctSegment *d) { return d->cdvf != 0; }) +
                 countItems(CssLst, [](const SourceSink *s) { return s->cdvf != 0; });
  // Generation items hang on the exposures rather than in a placed list, so countItems cannot
  // reach them and they are added here.
  for (int32_t i = 1; i <= PxLst.count; i++)
    if (const Exposure *x = slot(PxLst.vec, i))
      for (const OccGeneration *g = x->gens; g; g = g->next) cdvf += g->cdvf != 0;
  int32_t kuv = 0;
  for (NamedRecord *r = SpcsLst.sorted.first; r; r = r->next) kuv += reinterpret_cast<Species *>(r)->Kuv != 0.0f;
  int32_t cfd = countItems(ZnLst, [](const Zone *z) { return z->cfdName[0] != 0; }) +
                countItems(PthLst, [](const FlowPath *p) { return p->cfdName[0] != 0; }) +
                countItems(CssLst, [](const SourceSink *s) { return s->cfdName[0] != 0; });
  // 39 is the last colour that MapColorToOld returns unchanged; this limit and that function must
  // agree.
  int32_t colours = countItems(ZnLst, [](const Zone *z) { return z->clr > 39; }) +
                    countItems(JctLst, [](const Junction *j) { return j->clr > 39; }) +
                    countItems(DctLst, [](const DuctSegment *d) { return d->clr > 39; });
  const Loss losses[] = {
      {PRJ_OLD_30, mf_solver_of(rc.mf_solver) == MfSolver::Cvode, "CVODE choice of the contaminant solver (run control)"},
      {PRJ_OLD_21, mf_solver_of(rc.mf_solver) == MfSolver::ShortStep,
       "short time step choice of the contaminant solver (run control)"},
      {PRJ_OLD_21, rc.sim_1dd != 0, "one-dimensional duct setting of the run control"},
      {PRJ_OLD_30, cdvf, "continuous values (CDVF) inputs of zones, paths, junctions, ducts, sources and occupants"},
      {PRJ_OLD_30, kuv, "species UV deactivation constants (Kuv)"},
      {PRJ_OLD_30, colours, "colours beyond the first 40 (drawn in the nearest of those)"},
      {PRJ_OLD_24, rc.cfd != 0, "CFD setting of the run control"},
      {PRJ_OLD_24, cfd, "CFD links of zones, paths and source/sinks"},
      {PRJ_OLD_21, countItems(JctLst, [](const Junction *j) { return j->t != 0; }),
       "duct terminal data (balance, areas, design flow, loss coefficients, filter)"},
      {PRJ_OLD_21, countItems(ZnLst, [](const Zone *z) { return z->axs != 0; }), "one-dimensional zone data"},
      {PRJ_OLD_21, countItems(CssLst, [](const SourceSink *s) {
         return s->Xmin != 0 || s->Ymin != 0 || s->Hmin != 0 || s->Xmax != 0 || s->Ymax != 0 || s->Hmax != 0;
       }), "source/sink placements within their zones"},
      {PRJ_OLD_21, FltLst.count, "placed filters' loadings (a path or duct keeps only its filter element)"},
      {PRJ_OLD_21, SELst.count, "control super elements"},
      {PRJ_OLD_10, CtLst.count, "control nodes (the 1.0 file has no control network)"},
  };
  // Version numbers grow with age reversed, so version <= upTo picks the losses. For 2.1 (21) the
  // rows marked 30, 24 and 21 apply and the one marked 10 does not. Two zones with a CFD link,
  // saved as 2.4c, give the line "  2 CFD links of zones, paths and source/sinks".
  std::string text;
  for (const Loss &l : losses)
    if (version <= l.upTo && l.n > 0) text += "  " + std::to_string(l.n) + " " + l.what + "\n";
  return text;
}

// With a null askOkCancel nothing can be asked and the answer is 1, go on. The version must have a
// row in the table, since its word goes into the question.
int ConfirmVersionLosses(int version, int (*askOkCancel)(const char *text)) {
  std::string lost = VersionLosses(version);
  if (lost.empty()) return 1;
  std::string text = std::string("A ") + PrjWriteVersionOf(version)->word + " project file cannot hold:\n" + lost +
                     "These are left out of the file; the open project keeps them.";
  return askOkCancel ? askOkCancel(text.c_str()) : 1;
}

/* ---- the save ---------------------------------------------------------------------------------- */

static int saveVersion;
// SaveThroughTemp takes a function whose only argument is the stream, so the version reaches it
// through saveVersion, which must be set before that call.
static void writeSaveVersion(FILE *f) { WriteProjectFileVersion(f, saveVersion); }

int SaveProjectVersion(int version, const char *path) {
  saveVersion = version;
  FILE *log = errLogStream();
  // The log entry and the time taken are written for 1.0 alone, and only when a log stream is
  // open.
  if (version == PRJ_OLD_10 && log) fprintf(log, "Save PRJ ");
  float start = elapsedSec(0.0f);
  // The project's own file is not written: its changed flags stay as they are, so that
  // closing still asks to save the changes.
  int result = SaveThroughTemp(path, writeSaveVersion) ? 1 : 0;
  if (version == PRJ_OLD_10 && log) fprintf(log, "\nTime to save project file: %6.2f s\n\n", elapsedSec(start));
  return result;
}

int SaveProject30(const char *path) { return SaveProjectVersion(PRJ_OLD_30, path); }
int SaveProject24(const char *path) { return SaveProjectVersion(PRJ_OLD_24, path); }
int SaveProject21(const char *path) { return SaveProjectVersion(PRJ_OLD_21, path); }
int SaveProject20(const char *path) { return SaveProjectVersion(PRJ_OLD_20, path); }
int SaveProject10(const char *path) { return SaveProjectVersion(PRJ_OLD_10, path); }

void ProposedVersionPath(int version, const char *projectPath, char *path, int size, char *title,
                         int titleSize) {
  // Both results are emptied first, so the early return below leaves them empty. The two buffers
  // must hold at least one character.
  path[0] = title[0] = '\0';
  // A drive needs three characters: the letter, the colon and the terminator.
  char drive[3], folder[256], name[256];
  if (pathsplit(projectPath, drive, sizeof drive, folder, sizeof folder, name, sizeof name, nullptr, 0) ||
      !name[0])
    return;
  // A version without a case of its own also ends at "(1.0)".
  const char *suffix = version == PRJ_OLD_30   ? "(3.0)"
                       : version == PRJ_OLD_24 ? "(2.4)"
                       : version == PRJ_OLD_21 ? "(2.1)"
                       : version == PRJ_OLD_20 ? "(2.0)"
                                               : "(1.0)";
  // The title carries no extension: "house.prj" saved as 3.0 gives the title "house(3.0)" and a
  // path ending in "house(3.0).prj". A title too long for its buffer is cut, and the path is then
  // built from the cut title.
  snprintf(title, (size_t)titleSize, "%s%s", name, suffix);
  // If the path cannot be built the title is emptied too, so a caller does not get one without the
  // other.
  if (PathMerge(path, size, drive, folder, title, ".prj") < 0) path[0] = title[0] = '\0';
}
