// project-writer: the project file writer, section by section in the reader's order, and the
// save through "PROJECT.TMP". Every line is the inverse of what the core's reader reads: the
// kind layouts come from the reader's own tables (CseKindTable, AfePedTable). Each section
// writer takes a row of the versions' table (project-writer-versions) and writes what that
// version's file holds: the current row, or an older one for Save As Previous Version. Owns no state
// beyond the stream buffer of one save; the numbers written into chain-held records are the
// only change a failed save leaves behind (with CheckIconList's corrections).
#include "project-writer.h"

#include <cstring>
#include <string>

#include "contaminants.h"
#include "display-state.h"
#include "editor-services.h"
#include "error-trap.h"
#include "levels.h"
#include "ports.h"
#include "prj-afe.h"
#include "prj-file-util.h"
#include "prj-read.h"
#include "project-pack.h"
#include "project-writer-util.h"
#include "project-writer-versions.h"
#include "results-lock.h"
#include "run-control-modes.h"
#include "sim-file.h"
#include "sim-species.h"
#include "sketch-icons.h"
#include "string-util.h"
#include "time-convert.h"


/* ---- shared conventions --------------------------------------------------------------- */

using namespace prjw;

/* Numbers a name-ordered chain 1..n and rebuilds the section's index vector from it, so
 * that the vector, the records and every reference written afterwards agree. */
template <class T> static int32_t numberChain(NamedList &list, IdxVec<T *> &vec, const char *name) {
  // The chain's order alone decides the numbers: the first record becomes 1, the next 2. Calling
  // this again on an unchanged chain gives the same numbers, so the later renumbering in
  // writeChain does not disturb references taken from here.
  int32_t n = 0;
  for (NamedRecord *r = list.first; r; r = r->next) r->nr = ++n;
  // The old vector goes before the new one is made, since records may have been added or removed
  // since it was sized. An empty chain allocates nothing and returns 0, so readers of the vector
  // must go by the count or test the vector first.
  if (vec) vec = free_v(vec, name);
  if (n > 0) {
    vec = alc_v<T *>(1, n, name);
    int32_t i = 0;
    // The cast is valid only while T has its NamedRecord as the first member. Slots are 1-based,
    // so vec[k] is the record whose nr is k.
    for (NamedRecord *r = list.first; r; r = r->next) vec[++i] = reinterpret_cast<T *>(r);
  }
  return n;
}

/* ---- header and run control ----------------------------------------------------------- */

/* The rows line (with the unit code after wH given, which 2.0 narrows) and the date and time
 * lines, each with its comment line, as every version writes them. */
static void writeRowsLine(FILE *f, int16_t uwH) {
  // The unit of wH comes in as a parameter because WriteRunControl has already narrowed it for the
  // version. The casts through uint16_t keep a negative 16-bit value from being widened by the
  // unsigned format: -1 goes out as 65535, not as 4294967295.
  const RunControl *rc = &PrjRunControl;
  fprintf(f, "! rows cols ud uf    T   uT     N     wH  u  Ao    a\n");
  fprintf(f, "%6d %4d %2u %2u %7.3f %d %7.2f %5.2f %d %5.3f %5.3f\n", rc->rows, rc->cols,
          (unsigned)(uint16_t)rc->ud, (unsigned)(uint16_t)rc->uf, rc->T, rc->uT, rc->N, rc->wH, uwH,
          rc->Ao, rc->a);
}

// The pieces printed here end without a newline until the last one, so three date and time pairs
// and three time steps form a single line in the order of the column comment.
static void writeDateLines(FILE *f) {
  const RunControl *rc = &PrjRunControl;
  fprintf(f, "!date_st time_st  date_0 time_0   date_1 time_1    t_step   t_list   t_scrn\n");
  fprintf(f, "%7s %s", dayToDate(rc->date_st), secToTime(rc->time_st));
  fprintf(f, "%7s %s", dayToDate(rc->date_0), secToTime(rc->time_0));
  fprintf(f, "%7s %s", dayToDate(rc->date_1), secToTime(rc->time_1));
  fprintf(f, "  %s", secToTime(rc->t_step));
  fprintf(f, " %s", secToTime(rc->t_list));
  fprintf(f, " %s\n", secToTime(rc->t_scrn));
}

/* The flag line of 21 values that the older files write in place of the current output,
 * density and extra lines; its last value is the version's own (2.x doDlg, else wpctrig). */
static void flagLine21(FILE *f, const PrjWriteVersion &v, int32_t last) {
  // The 21 values are two fixed zeros, the three rz flags, extra[0] to extra[4], four named run
  // control values in the places of extra[5] to extra[8], extra[9] to extra[14] and the caller's
  // last one: 2 + 3 + 5 + 4 + 6 + 1. extra[15] has no column here.
  const RunControl *rc = &PrjRunControl;
  const int32_t *x = rc->extra;
  // The range check comes first, so that an extra value too large for the older 16-bit columns is
  // reported as an error of this save although the line is still printed.
  PrjCheckExtraShorts(v);
  fprintf(f, " 0 %d %d %d 0 %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d\n", rc->rzf, rc->rzm,
          rc->rz1, x[0], x[1], x[2], x[3], x[4], rc->cnvgSS, rc->densZP, rc->stackD, rc->dodMdt, x[9],
          x[10], x[11], x[12], x[13], x[14], last);
}

/* The airflow and contaminant solver lines of 2.1 and 2.0, from sim_af to tsmaxi. */
static void solverLines2x(FILE *f, const PrjWriteVersion &v) {
  // This layout puts the relative solver choice (afrs) after aflcnvg, where solverLines puts it
  // right after the slae column. The two functions cannot share these lines.
  const RunControl *rc = &PrjRunControl;
  fprintf(f, "!sim_af afcalc afmaxi afrcnvg afacnvg afrelax uac\n");
  // The mode is reduced to a flag: Transient gives 1 and any other mode gives 0. The airflow unit
  // has its own limit, uacMax, instead of the general unitMax.
  fprintf(f, "%6d %6d %6d %7g %7g %7.2f %3d\n", af_mode_of(rc->sim_af) == AfMode::Transient ? 1 : 0,
          rc->afcalc, rc->afmaxi, rc->afrcnvg, rc->afacnvg, rc->afrelax, PrjNarrow(rc->uac, v.uacMax));
  fprintf(f, "!   afslae aflmaxi aflcnvg afrseq aflinit Tadj\n");
  fprintf(f, "%9d %7d %7g %6d %7d %4d\n", rc->afslae, rc->aflmaxi, rc->aflcnvg, rc->afrs, rc->aflinit,
          rc->Tadj);
  fprintf(f, "!sim_mf method maxi   relcnvg   abscnvg relax gamma ucc\n");
  // The cyclic solver has no method or gamma value; the blanks in the format keep the remaining
  // numbers under their column titles.
  fprintf(f, "%6d       %6d %9.2e %9.2e %5.3f       %3d ! (cyclic)\n", rc->sim_mf, rc->mfCyclic.maxi,
          rc->mfCyclic.relcnvg, rc->mfCyclic.abscnvg, rc->mfCyclic.relax, rc->mfCyclic.ucc);
  // The non-trace solver must come before the trace one, because the two lines have the same form
  // and are told apart by position; the trailing word is chosen by comparing the pointer with the
  // trace member.
  for (const RcSolver *s : {&rc->mfNonTrace, &rc->mfTrace})
    fprintf(f, "       %6d  %4d %9.2e %9.2e %5.3f %5.3f %3d ! (%s)\n", s->slae, s->maxi, s->relcnvg,
            s->abscnvg, s->relax, s->gamma, s->ucc, s == &rc->mfTrace ? "trace" : "non-trace");
  fprintf(f, "!sim_vt tsdens relax tsmaxi\n");
  fprintf(f, "     0 %6d %6.2f %5d\n", rc->tsdens, rc->relax, rc->tsmaxi);
}

/* The same lines of the current file, 3.0 and 2.4c (these two without the CVODE lines and
 * with the short time step solver as their only choice besides the default). */
static void solverLines(FILE *f, const PrjWriteVersion &v) {
  const RunControl *rc = &PrjRunControl;
  // Everything down to the trace line is common to the current and the two older layouts. The
  // versions part after it, so a column added above this point changes the older files as well.
  bool current = v.runControl == PRJ_RC_CURRENT;
  fprintf(f, "!sim_af afcalc afmaxi afrcnvg afacnvg afrelax uac Pbldg uPb\n");
  fprintf(f, "%6d %6d %6d %7g %7g %7.2f %3d %5.2f %3d\n", rc->sim_af, rc->afcalc, rc->afmaxi,
          rc->afrcnvg, rc->afacnvg, rc->afrelax, rc->uac, rc->Pbldg, rc->uPb);
  fprintf(f, "!   slae rs aflmaxi aflcnvg aflinit Tadj\n");
  fprintf(f, "%7d %3d %6d %7g %6d %4d\n", rc->afslae, rc->afrs, rc->aflmaxi, rc->aflcnvg,
          rc->aflinit, rc->Tadj);
  fprintf(f, "!sim_mf slae rs maxi   relcnvg   abscnvg relax gamma ucc\n");
  fprintf(f, "%5d         %6d %9.2e %9.2e %5.3f       %3d ! (cyclic)\n", rc->sim_mf,
          rc->mfCyclic.maxi, rc->mfCyclic.relcnvg, rc->mfCyclic.abscnvg, rc->mfCyclic.relax,
          rc->mfCyclic.ucc);
  solverLine(f, rc->mfNonTrace, true, "non-trace");
  solverLine(f, rc->mfTrace, true, "trace");
  if (!current) {
    // The short time step solver was the only one besides the default: CVODE becomes 0.
    fprintf(f, "!sim_sts sim_1dz sim_1dd celldx sim_vjt udx\n");
    fprintf(f, "%6d %7d %7d %8.3f %5d %4d\n", mf_solver_of(rc->mf_solver) == MfSolver::ShortStep ? 1 : 0,
            rc->sim_1dz, rc->sim_1dd, rc->celldx, rc->sim_vjt, rc->udx);
    fprintf(f, "!tsdens relax tsmaxi\n");
    fprintf(f, "%6d %6.2f %5d\n", rc->tsdens, rc->relax, rc->tsmaxi);
    // The older layouts end here without cnvgSS, densZP, stackD and dodMdt. Those four are not
    // lost: outputLines writes them through flagLine21.
    return;
  }
  solverLine(f, rc->mfCvode, false, "cvode");
  fprintf(f, "!mf_solver sim_1dz sim_1dd   celldx  sim_vjt udx\n");
  fprintf(f, "%6d %8d %7d    %9.2e %4d %5d\n", rc->mf_solver, rc->sim_1dz, rc->sim_1dd,
          rc->celldx, rc->sim_vjt, rc->udx);
  fprintf(f, "!cvode    rcnvg     acnvg    dtmax\n");
  fprintf(f, "%4d    %9.2e %9.2e %6.2f\n", rc->cvode, rc->rcnvg, rc->acnvg, rc->dtmax);
  fprintf(f, "!tsdens relax tsmaxi cnvgSS densZP stackD dodMdt\n");
  fprintf(f, "%4d  %6.2f %5d %5d  %5d  %5d  %5d\n", rc->tsdens, rc->relax, rc->tsmaxi, rc->cnvgSS,
          rc->densZP, rc->stackD, rc->dodMdt);
}

/* The output, density and extra lines of the current file; the older files' flag line. */
static void outputLines(FILE *f, const PrjWriteVersion &v) {
  const RunControl *rc = &PrjRunControl;
  // The 2.x list line has no doDlg column, so its value is carried as the last number of the flag
  // line instead. The format comes from the version's row and must take exactly four integers:
  // list, pfsave, zfsave and zcsave.
  if (v.runControl == PRJ_RC_2X) {
    fprintf(f, "!list pfsave zfsave zcsave\n");
    fprintf(f, v.listFormat, rc->list, rc->pfsave, rc->zfsave, rc->zcsave);
  } else {
    fprintf(f, "!list doDlg pfsave zfsave zcsave\n");
    fprintf(f, "%4d %5d %6d %6d %6d\n", rc->list, rc->doDlg, rc->pfsave, rc->zfsave, rc->zcsave);
  }
  fprintf(f, "%s", v.volComment);
  fprintf(f, "%3d %3d %3d %3d %3d %3d %3d %3d\n", rc->vol, rc->ach, rc->achBW, rc->cbw, rc->exp,
          rc->expBW, rc->age, rc->ageBW);
  // The empty line belongs to the 2.0 layout and sits between the age and exposure flags and the
  // flag line's comment, so it has to be printed before the older layouts branch off below.
  if (v.blankAfterVol) fprintf(f, "\n");
  if (v.runControl != PRJ_RC_CURRENT) {
    bool x2 = v.runControl == PRJ_RC_2X;
    fprintf(f, x2 ? "!... _doDlg\n" : "!...\n");
    // The last value is whichever one the version's earlier lines had no room for: doDlg in 2.x,
    // whose list line lacks it, and wpctrig in the others, whose wind pressure line is written
    // without that column.
    flagLine21(f, v, x2 ? rc->doDlg : rc->wpctrig);
    return;
  }
  fprintf(f, "!rzf rzm rz1 csm srf log\n");
  fprintf(f, "%3d %3d %3d %3d %3d %3d\n", rc->rzf, rc->rzm, rc->rz1, rc->csm, rc->srf, rc->log);
  fprintf(f, "!bcx dcx pfq zfq zcq\n");
  fprintf(f, "%3d %3d %3d %3d %3d\n", rc->bcx, rc->dcx, rc->pfq, rc->zfq, rc->zcq);
  fprintf(f, "!dens   grav\n");
  fprintf(f, " %6.4f %6.4f\n", rc->dens, rc->grav);
  fprintf(f, "! 0  1  2  3  4  5  6  7  8  9  10 11 12 13 14 15 <- extra[]\n");
  // Sixteen values are written whatever they hold, matching the index row printed above them. The
  // older files carry part of this array in the flag line instead.
  for (int i = 0; i < 16; i++) fprintf(f, " %2d", rc->extra[i]);
  fprintf(f, "\n");
}

void WriteRunControl(FILE *f, const PrjWriteVersion &v) {
  // The run control is written from the global record, with the version's row choosing among whole
  // groups of lines: runControl selects the solver and output layouts, while valueFileLines,
  // rvalsMin and cfdLine switch further lines on or off. The record is not const because the WPC
  // trigger can be cleared on the way.
  RunControl *rc = &PrjRunControl;
  bool current = v.runControl == PRJ_RC_CURRENT;
  fprintf(f, "NorvelW %s %d\n", v.header, PrjEcho);
  putDesc(f, PrjDescription);
  // Narrowing replaces a code above the limit by 0 and does not convert the value that goes with
  // it. With a limit of 1, code 1 stays 1 and code 2 becomes 0, while wH itself is printed
  // unchanged.
  writeRowsLine(f, PrjNarrow(rc->uwH, v.unitMax));
  if (current) {
    fprintf(f, "!  scale     us  orgRow  orgCol  invYaxis showGeom\n");
    fprintf(f, " %10.3e  %2d   %5d   %5d    %2d       %2d\n", rc->scale, rc->us, rc->orgRow,
            rc->orgCol, rc->invYaxis, rc->showGeom);
  }
  fprintf(f, "! Ta       Pb      Ws    Wd    rh  day u..\n");
  weatherLine(f, rc->ssWeather, "steady simulation");
  weatherLine(f, rc->wptWeather, "wind pressure test");
  fileNameLine(f, rc->wthFile, "weather file");
  fileNameLine(f, rc->ctmFile, "contaminant file");
  if (v.valueFileLines) {
    fileNameLine(f, rc->cvfFile, "continuous values file");
    fileNameLine(f, rc->dvfFile, "discrete values file");
    // An empty WPC or EWC name is written "null" too: written empty, the reader would take
    // the next line for the name. No WPC file means no WPC trigger (the older files keep
    // the trigger as it is).
    if (current && (strcmp(rc->wpcFile, "null") == 0 || !rc->wpcFile[0])) rc->wpctrig = 0;
    // The trigger has to be settled before this point because it is printed a few lines further
    // down; clearing it later would leave the file and the record saying different things.
    fileNameLine(f, rc->wpcFile, "WPC file");
    fileNameLine(f, rc->ewcFile, "EWC file");
    putDesc(f, rc->wpcDesc);
    fprintf(f, "!  Xref    Yref    Zref   angle u\n");
    fprintf(f, " %7.3f %7.3f %7.3f %6.2f %d\n", rc->Xref, rc->Yref, rc->Zref, rc->angle, rc->uXref);
    fprintf(f, "! epsP epsS  tShift  dStart dEnd wp mf%s\n", current ? " wpctrig" : "");
    fprintf(f, "  %.2f %.2f %s %5s %5s %2d %2d", rc->epsP, rc->epsS, secToTime(rc->tShift),
            dayToMmdd(rc->dStart), dayToMmdd(rc->dEnd), rc->wp, rc->mf);
    // This column and its title in the comment line above depend on the same condition, so the two
    // must be changed together. The older files get wpctrig through flagLine21.
    if (current) fprintf(f, " %2d", rc->wpctrig);
    fprintf(f, "\n");
  }
  fprintf(f, "! latd  longtd   tznr  altd  Tgrnd u..\n");
  // The altitude's unit goes out as stored; only the ground temperature's unit is narrowed for the
  // version.
  fprintf(f, "%6.2f %7.2f %6.2f %5.0f %6.2f %d %d\n", rc->latd, rc->longtd, rc->tznr, rc->altd,
          rc->Tgrnd, rc->ualtd, PrjNarrow(rc->uTgrnd, v.unitMax));
  if (v.runControl == PRJ_RC_2X) solverLines2x(f, v);
  else solverLines(f, v);
  writeDateLines(f);
  fprintf(f, "!restart  date  time\n");
  // Both formats take the same three arguments and differ only in spacing, so an added value has
  // to go into both strings.
  fprintf(f, current ? "%5d    %5s %s\n" : "%7d  %5s %s\n", rc->restart, dayToDate(rc->rstDate),
          secToTime(rc->rstTime));
  // The order from the solver lines to here is that of the file: solver, dates, restart, output.
  // The 2.x files then skip the extra values and the valZ line altogether.
  outputLines(f, v);
  if (v.runControl != PRJ_RC_2X) {
    // The 2.4 reader takes a count below 2 for valZ: fewer values are left out, and the
    // upgrade gives air density and gravity in their place.
    int nrvals = rc->rvals ? rc->nrvals : 0;
    // A missing array counts as zero values. With a minimum of 0 an empty list still gets its
    // count line, and the row of numbers is left out; with a minimum of 2 a single value is
    // dropped together with its count line, and valZ follows directly.
    if (nrvals >= v.rvalsMin) {
      countLine(f, nrvals, "rvals");
      if (nrvals > 0) {
        for (int i = 0; i < nrvals; i++) fprintf(f, "%g ", rc->rvals[i]);
        fprintf(f, "\n");
      }
    }
    fprintf(f, "!valZ valD valC\n");
    fprintf(f, "%4d %4d %4d\n", rc->valZ, rc->valD, rc->valC);
  }
  // A cfdLine of 0 matches neither branch and leaves the section without a CFD line. In both forms
  // the zref column is a constant 0, kept so that the columns after it stay in place.
  if (v.cfdLine == 1) {
    fprintf(f, "!ctype conv var zref imax dtcmo\n");
    fprintf(f, "%4d %5f %4d %4d %4d %4d\n", rc->cfd, rc->cfdcnvg, rc->var, 0, rc->maxi, rc->dtcmo);
  } else if (v.cfdLine == 2) {
    fprintf(f, "!cfd   cfdcnvg  var zref maxi dtcmo solv smooth   cnvgUVW     cnvgT\n");
    fprintf(f, "%4d %9.2e %4d  %3d %4d  %4d %4d   %4d %9.2e %9.2e\n", rc->cfd, rc->cfdcnvg, rc->var,
            0, rc->maxi, rc->dtcmo, rc->solv, rc->smooth, rc->cnvgUVW, rc->cnvgT);
  }
  endLine(f);
}

/* ---- species and the library-type sections --------------------------------------------- */

int WriteSpecies(NamedRecord *first, FILE *f, int project, const PrjWriteVersion &v) {
  // The chain is walked once before anything is printed, because the counts stand ahead of the
  // records and the contaminant line below refers to species by the numbers given here.
  int32_t n = 0, simulated = 0;
  for (NamedRecord *r = first; r; r = r->next) {
    r->nr = ++n;
    if (reinterpret_cast<Species *>(r)->s) simulated++;
  }
  // For a project the number of species marked as simulated must equal nctm, the number of
  // contaminant columns in memory. Otherwise the marks themselves are cleared in the records, so
  // the file says 0 contaminants, has no column line and shows 0 in each species' second column.
  if (project) {
    if (simulated != nctm) errorReport(ERROR_SEV, __FILE__, __LINE__, " nctm mis-match", "");
  } else {
    for (NamedRecord *r = first; r; r = r->next) reinterpret_cast<Species *>(r)->s = 0;
    simulated = 0;
  }
  countLine(f, simulated, "contaminants");
  if (simulated > 0) {
    // The file's own column order, which results made from it follow.
    fprintf(f, "  ");
    std::vector<int32_t> columns = ContaminantFileColumns();
    // The loop is bounded by both the marked species and the column list, so a mismatch reported
    // above cannot lead it past the end of the list. Ctm is indexed by the memory column, and the
    // number printed is that species' place in the chain.
    for (size_t c = 0; (int32_t)c < simulated && c < columns.size(); c++) fprintf(f, " %d", Ctm[columns[c]]->head.nr);
    fprintf(f, "\n");
  }
  countLine(f, n, "species");
  if (n > 0) fprintf(f, "%s", v.speciesComment);
  for (NamedRecord *r = first; r; r = r->next) {
    Species *sp = reinterpret_cast<Species *>(r);
    fprintf(f, "%3d %d %d %8.4f", r->nr, sp->s, sp->t, sp->molwt);
    if (v.speciesParticle) fprintf(f, " %11.4e %11.4e", sp->mdiam, sp->edens);
    fprintf(f, " %11.4e", sp->decay);
    if (v.speciesDm) fprintf(f, " %11.4e", sp->Dm);
    fprintf(f, " %11.4e", sp->CCdef);
    // The version's format supplies the leading space and the precision of this column and must
    // take one floating-point value.
    fprintf(f, v.cpFormat, sp->Cp);
    if (v.speciesKuv) fprintf(f, " %11.4e", sp->Kuv);
    // The first unit is the concentration unit and goes through PrjConcUnit; the others are
    // written as stored. A version with speciesUnits 3 writes u[0] to u[2], and one with 1 writes
    // u[0] alone.
    for (int k = 0; k < v.speciesUnits; k++) fprintf(f, " %d", k ? sp->u[k] : PrjConcUnit(v, sp, sp->u[0]));
    fprintf(f, " %s\n", tok(r->name));
    putDesc(f, r->desc);
  }
  endLine(f);
  return n;
}

/* Count line, column comment when there are records, each record, end line. */
template <class T, class F>
static int32_t writeChain(FILE *f, NamedRecord *first, const char *words, const char *comment,
                          F &&record) {
  int32_t n = 0;
  // The whole chain is numbered before the first record is written. A record may therefore name
  // another of the same chain that comes later, as super elements do with their sub-elements, and
  // still give its final number.
  for (NamedRecord *r = first; r; r = r->next) r->nr = ++n;
  countLine(f, n, words);
  if (n > 0 && comment) fprintf(f, "%s", comment);
  // The cast has the same condition as in numberChain: T must begin with its NamedRecord. The
  // callback writes everything between the column comment and the end line, its description
  // included.
  for (NamedRecord *r = first; r; r = r->next) record(reinterpret_cast<T *>(r));
  endLine(f);
  return n;
}

int WriteDaySchedules(NamedRecord *first, FILE *f) {
  return writeChain<DaySchedule>(f, first, "day-schedules", "! # npts shap utyp ucnv name\n",
                                 [&](DaySchedule *d) {
    // Without both arrays the schedule is written with 0 points. The count printed is the one the
    // loop uses, so the heading and the number of point lines agree.
    int npts = d->time && d->ctvl ? d->npts : 0;
    fprintf(f, "%3d %4d %4d %4d %4d %s\n", d->head.nr, npts, d->shap, d->utyp, d->ucnv,
            tok(d->head.name));
    putDesc(f, d->head.desc);
    for (int k = 0; k < npts; k++) fprintf(f, " %s %g\n", secToTime(d->time[k]), d->ctvl[k]);
  });
}

int WriteWeekSchedules(NamedRecord *first, int dayCount, FILE *f) {
  // The twelve entries are written as numbers, so the day schedules must have been numbered
  // already. dayCount has to be the length of that same chain, as WriteProjectFileAs passes it.
  return writeChain<WeekSchedule>(f, first, "week-schedules", "! # utyp ucnv name\n",
                                  [&](WeekSchedule *w) {
    fprintf(f, "%3d %4d %4d %s\n", w->head.nr, w->utyp, w->ucnv, tok(w->head.name));
    putDesc(f, w->head.desc);
    bool bad = false;
    for (int k = 0; k < 12; k++) {
      int32_t nr = headNr(w->dsch[k]);
      // Valid numbers run from 1 to dayCount: with 5 day schedules, both 0 and 6 are bad. The
      // number is still printed, which keeps twelve entries on the line.
      if (nr < 1 || nr > dayCount) bad = true;
      fprintf(f, " %d", nr);
    }
    fprintf(f, "\n");
    // The report waits until the line is complete, so a schedule with several bad days gives one
    // error instead of one per day.
    if (bad) errorReport(ERROR_SEV, __FILE__, __LINE__, "Bad week-schedule: ", w->head.name, "");
  });
}

int WriteWindProfiles(NamedRecord *first, FILE *f, const PrjWriteVersion &v) {
  return writeChain<WindProfile>(f, first, "wind pressure profiles", nullptr, [&](WindProfile *w) {
    // The count is held between 0 and WPF_MAXPTS before it is printed, so a damaged count cannot
    // send the loop past the fixed point arrays, and the file states the number of points that
    // really follow.
    int npts = w->npts < 0 ? 0 : w->npts > (int)WPF_MAXPTS ? (int)WPF_MAXPTS : w->npts;
    fprintf(f, "%d %d %d %s\n", w->head.nr, npts, w->type, tok(w->head.name));
    putDesc(f, w->head.desc);
    for (int k = 0; k < npts; k++) fprintf(f, v.wpfPoint, w->azm[k], w->coef[k]);
  });
}

int WriteReactions(NamedRecord *first, FILE *f) {
  return writeChain<KineticReaction>(f, first, "kinetic reactions", nullptr, [&](KineticReaction *r) {
    // The terms are a linked list without a stored length, so they are counted first: the heading
    // carries the count and comes before the term lines.
    int32_t nterms = 0;
    for (KnrTerm *t = r->terms; t; t = t->next) nterms++;
    fprintf(f, "%d %d %s\n", r->head.nr, nterms, tok(r->head.name));
    putDesc(f, r->head.desc);
    for (KnrTerm *t = r->terms; t; t = t->next)
      fprintf(f, " %s %s %g\n", speciesName(t->product), speciesName(t->source), t->coef);
  });
}

/* ---- filter elements and filters --------------------------------------------------------- */

static void fltCef(FILE *f, const void *p) {
  const FltCef *d = static_cast<const FltCef *>(p);
  fprintf(f, "%3d\n", d->n);
  for (int32_t k = 0; k < d->n; k++) fprintf(f, "  %s %g\n", speciesName(d->spcs[k]), d->eff[k]);
}
static void fltPf0(FILE *f, const void *p) {
  const FltPf0 *d = static_cast<const FltPf0 *>(p);
  fprintf(f, " %d %d\n", d->n, d->usize);
  for (int k = 0; k < d->n; k++) fprintf(f, "  %g %g\n", d->size[k], d->eff[k]);
}
static void fltGf0(FILE *f, const void *p) {
  const FltGf0 *d = static_cast<const FltGf0 *>(p);
  fprintf(f, " %d\n", d->n);
  for (int32_t k = 0; k < d->n; k++) {
    // Each species has its own loading table, so its heading carries the number of points that
    // follow, and its pairs are finished before the next species begins.
    fprintf(f, "  %s %g %d\n", speciesName(d->spcs[k]), d->bthru[k], d->npts[k]);
    for (int j = 0; j < d->npts[k]; j++) fprintf(f, "  %g %g\n", d->load[k][j], d->eff[k][j]);
  }
}
static void fltUv1(FILE *f, const void *p) {
  const FltUv1 *d = static_cast<const FltUv1 *>(p);
  fprintf(f, " %g %g %g %g %d %g %g %g %g %g %g %g %d %d\n", d->survive, d->velocity, d->massFlow,
          d->rate, d->ageModel, d->C0, d->C1, d->C2, d->C3, d->C4, d->K0, d->K1, d->u[0], d->u[1]);
}
static void fltSpf(FILE *f, const void *p) {
  const FltSpf *d = static_cast<const FltSpf *>(p);
  // The sub-elements go on one line as numbers in list order. An empty list still gets its 0 and
  // an empty line after it.
  int16_t n = 0;
  for (const FltSubLink *l = d->first; l; l = l->next) n++;
  fprintf(f, "%d\n", n);
  for (const FltSubLink *l = d->first; l; l = l->next) fprintf(f, " %d", headNr(l->elem));
  fprintf(f, "\n");
}
typedef void (*FltKindWriter)(FILE *f, const void *data);
// The position in this table is the element's kind, so the order must follow the kind codes. Entry
// 0 is the constant-efficiency form, the same kind that writeFilterElementsCef tests for.
static const FltKindWriter FltKindWriters[FLT_KINDS] = {fltCef, fltPf0, fltGf0, fltUv1, fltSpf};

/* The filter elements of 2.x, under "filters": each one's species and efficiencies; only
 * constant-efficiency elements have that form. */
static int32_t writeFilterElementsCef(NamedRecord *first, FILE *f) {
  return writeChain<FilterElement>(f, first, "filters", nullptr, [&](FilterElement *e) {
    // The data is read as FltCef only after the kind is known to be 0, since other kinds store
    // other structures behind the same pointer. A different kind, or missing data, leaves d null:
    // the element then gets a heading with 0 species and an error.
    const FltCef *d = e->kind == 0 ? static_cast<const FltCef *>(e->data) : nullptr;
    fprintf(f, "%d %d %s\n", e->head.nr, d ? d->n : 0, tok(e->head.name));
    putDesc(f, e->head.desc);
    if (!d) {
      writeError("Invalid element type ", e->kind);
      return;
    }
    for (int32_t k = 0; k < d->n; k++) fprintf(f, " %s %g\n", speciesName(d->spcs[k]), d->eff[k]);
  });
}

int WriteFilterElements(NamedRecord *first, FILE *f, const PrjWriteVersion &v) {
  if (v.filterElementsCef) return writeFilterElementsCef(first, f);
  return writeChain<FilterElement>(f, first, "filter elements", nullptr, [&](FilterElement *e) {
    // An unknown kind is still given a complete heading, with "null" as its keyword. The test also
    // protects the two table lookups that use the kind as an index.
    bool known = e->kind >= 0 && e->kind < FLT_KINDS;
    fprintf(f, "%d %s %g %g %g %d %d %s\n", e->head.nr, known ? FilterKindKeywords[e->kind] : "null",
            e->area, e->depth, e->density, e->uAD, e->uDM, tok(e->head.name));
    putDesc(f, e->head.desc);
    // The range test must stand first, because shifting by a negative kind would be undefined.
    // Each bit of the mask is one kind: a mask of 8 has bit 3 set and refuses kind 3 alone.
    if (!known || !e->data || (v.refusedFilterKinds >> e->kind) & 1u) {
      writeError("Invalid element type ", e->kind);
      return;
    }
    FltKindWriters[e->kind](f, e->data);
  });
}

void WriteFilters(FILE *f) {
  countLine(f, FltLst.count, "filters");
  for (int32_t i = 1; i <= FltLst.count; i++) {
    Filter *flt = slot(FltLst.vec, i);
    if (!flt) continue;
    // Loads and the species within each load are two nested lists, and each is counted before it
    // is written so that its count precedes its lines.
    int32_t nload = 0;
    for (FltLoad *ld = flt->loads; ld; ld = ld->next) nload++;
    // The element's number is read from the record, so the filter elements must be numbered before
    // this section. Paths, ducts and terminals in turn refer to a filter by its own number, the
    // first one on this line.
    fprintf(f, "%3d %3d %3d\n", flt->nr, headNr(flt->elem), nload);
    for (FltLoad *ld = flt->loads; ld; ld = ld->next) {
      int32_t ns = 0;
      for (FltSpcLoad *sl = ld->spcs; sl; sl = sl->next) ns++;
      fprintf(f, "   %g %d\n", ld->relLoad, ns);
      for (FltSpcLoad *sl = ld->spcs; sl; sl = sl->next)
        fprintf(f, "   %s %g\n", speciesName(sl->spcs), sl->load);
    }
  }
  endLine(f);
}

/* ---- source/sink elements ----------------------------------------------------------------- */

bool WriteSourceElementData(FILE *f, const SourceSinkElement *e, const PrjWriteVersion &v) {
  // The checks are made before anything is printed, so a false return means no part of the data
  // line is in the file. WriteSourceElements turns that result into an error after the heading.
  if (e->kind < 0 || e->kind >= CSE_KINDS || !e->data || PrjKindRefused(v.refusedSourceKinds, e->kind))
    return false;
  // The super element holds a list of sub-elements instead of numeric parameters, so it has to be
  // handled before the data is read as CseParams below.
  if (e->kind == CSE_SUP) {
    const CseSup *d = static_cast<const CseSup *>(e->data);
    int16_t n = 0;
    for (const CseSubLink *l = d->first; l; l = l->next) n++;
    fprintf(f, "%d\n", n);
    for (const CseSubLink *l = d->first; l; l = l->next) fprintf(f, " %d", headNr(l->elem));
    fprintf(f, "\n");
    return true;
  }
  const CseKindInfo &info = CseKindTable[e->kind];
  const CseParams *d = static_cast<const CseParams *>(e->data);
  // The kind's table entry fixes the line: first nf floating-point parameters, then ns unit codes,
  // each taken from the start of its array. Changing an entry changes what the reader expects as
  // well, since both use the same table.
  for (int k = 0; k < info.nf; k++) fprintf(f, " %g", d->f[k]);
  for (int k = 0; k < info.ns; k++) {
    // A unit code takes one of three ways: the concentration unit of kind 2, a limit from the
    // version's table, or unchanged. The table covers kinds 0 to 5 and three codes, so those
    // bounds are tested before it is indexed. With a limit of 3, code 3 stays and code 5 becomes
    // 0; a limit of -1 leaves the code alone.
    int16_t u = d->s[k];
    if (e->kind == 2 && k == 1) u = PrjConcUnit(v, e->spcs, u);   // "cut": its concentration unit
    else if (v.sourceUnitMax && e->kind < 6 && k < 3 && v.sourceUnitMax[e->kind][k] >= 0)
      u = PrjNarrow(u, v.sourceUnitMax[e->kind][k]);
    fprintf(f, " %d", u);
  }
  fprintf(f, "\n");
  return true;
}

int WriteSourceElements(NamedRecord *first, FILE *f, const PrjWriteVersion &v) {
  return writeChain<SourceSinkElement>(f, first, "source/sink elements", nullptr,
                                       [&](SourceSinkElement *e) {
    bool known = e->kind >= 0 && e->kind < CSE_KINDS;
    // A super element has no species of its own, so the word "null" fills the column and keeps the
    // keyword and the name in their places.
    fprintf(f, "%d %s %s %s\n", e->head.nr, e->kind == CSE_SUP ? "null" : speciesName(e->spcs),
            known ? CseKindKeywords[e->kind] : "null", tok(e->head.name));
    putDesc(f, e->head.desc);
    if (!WriteSourceElementData(f, e, v)) writeError("Invalid element type ", e->kind);
  });
}

/* ---- flow and duct elements ---------------------------------------------------------------- */

/* The duct trailer: the narrowed versions narrow its major and minor dimensions' units. */
static void WriteDuctShape(const DuctTrailer *t, FILE *f, const PrjWriteVersion &v) {
  fprintf(f, " %g %g %g %g %g %g %g %g\n", t->Dh, t->perimeter, t->area, t->major, t->minor,
          t->reserved, t->leakRate, t->leakDp);
  fprintf(f, " %d %d %d %d %d %d %d %d", t->shape, t->diaUnit, t->perimUnit, t->areaUnit,
          PrjNarrow(t->majorUnit, v.unitMax), PrjNarrow(t->minorUnit, v.unitMax), t->leakSystem, t->leakDpUnit);
  fprintf(f, "\n");
}

static void writeFan(FILE *f, const AfeFanData *d, const PrjWriteVersion &v) {
  fprintf(f, " %g %g %g %g %g %g %g\n", d->lam, d->turb, d->expt, d->rdens, d->fdf, d->sop, d->off);
  // The count is held between 0 and AFE_FAN_MAXPTS, the room in the point arrays, and the held
  // value is what the next line prints. The coefficients stand on the line with the count, ahead
  // of the measured points.
  int npts = d->npts < 0 ? 0 : d->npts > (int)AFE_FAN_MAXPTS ? (int)AFE_FAN_MAXPTS : d->npts;
  fprintf(f, " %g %g %g %g %d %g %d\n", d->a[0], d->a[1], d->a[2], d->a[3], npts, d->eqArea,
          PrjNarrow(d->eqAreaUnit, v.unitMax));
  for (int i = 0; i < npts; i++)
    fprintf(f, "  %g %d %g %d %g %d\n", d->pts[0][i], d->ptu[0][i], d->pts[1][i], d->ptu[1][i],
            d->pts[2][i], d->ptu[2][i]);
}

static void writeCurve(FILE *f, const AfeCsfData *d) {
  // A curve with either array missing is written with 0 points, so the loop below does not touch a
  // null pointer and the count still matches the lines.
  int npts = d->X && d->Y ? d->npts : 0;
  fprintf(f, " %d %d %d\n", npts, d->u[0], d->u[1]);
  for (int i = 0; i < npts; i++) fprintf(f, "  %g %g\n", d->X[i], d->Y[i]);
}

static void writeSuper(FILE *f, const AfeSupData *d) {
  int16_t n = 0;
  int32_t flagged = 0;
  for (const AfeSubElement *s = d->first; s; s = s->next) {
    n++;
    // The heading names the flagged sub-element by number, 0 when none is flagged. If several
    // carry the flag, the last in the list is the one written.
    if (s->flagged) flagged = s->elem ? s->elem->head.nr : s->nr;
  }
  fprintf(f, "  %d %d %d\n", n, flagged, d->s);
  for (const AfeSubElement *s = d->first; s; s = s->next)
    fprintf(f, "  %d %g %d\n", s->elem ? s->elem->head.nr : s->nr, s->value, s->s);
}

static void writePed(FILE *f, const FlowElement *e, const PrjWriteVersion &v) {
  // The layout table gives the run of values to print: nf values from index v0 on, then ns unit
  // codes from the start. Values outside that run do not reach the file.
  const AfePedLayout &L = AfePedTable[e->kind];
  const AfeData *d = afeData(e);
  unsigned mask = v.flowUnitMask ? v.flowUnitMask[e->kind] : 0;
  for (int i = 0; i < L.nf; i++) fprintf(f, " %g", d->v[L.v0 + i]);
  // Bit i of the mask stands for unit code i. A mask of 5 (bits 0 and 2) narrows the first and
  // third codes and leaves the second as it is; a version without a mask table has mask 0 and
  // narrows none.
  for (int i = 0; i < L.ns; i++) fprintf(f, " %d", mask & (1u << i) ? PrjNarrow(d->s[i], v.unitMax) : d->s[i]);
  fprintf(f, "\n");
}

int WriteFlowElements(NamedRecord *first, FILE *f, int duct, const PrjWriteVersion &v) {
  // Flow and duct elements share this writer and its kind tables; the duct argument does no more
  // than choose the words on the count line.
  return writeChain<FlowElement>(f, first, duct ? v.ductWords : v.flowWords, nullptr,
                                 [&](FlowElement *e) {
    bool known = e->kind >= 0 && e->kind < AFE_FILE_KINDS;
    fprintf(f, "%d %u %s %s\n", e->head.nr, (unsigned)e->icon, known ? AfeKindKeywords[e->kind] : "null",
            tok(e->head.name));
    putDesc(f, e->head.desc);
    // Everything below reads the data through a type chosen by kind, so an unknown kind, missing
    // data or a kind the version refuses must stop here, after a heading that is already complete.
    if (!known || !e->data || PrjKindRefused(v.refusedFlowKinds, e->kind)) {
      writeError("Invalid element type ", e->kind);
      return;
    }
    // Fans, curves and super elements have data shapes of their own and must be sorted out first.
    // The remaining kinds are plain runs of values described by AfePedTable, which writePed
    // prints.
    if (afeIsFanKind(e->kind))
      writeFan(f, afeFan(e), v);
    else if (afeIsCurveKind(e->kind))
      writeCurve(f, afeCsf(e));
    else if (e->kind == AFE_SUP_AFE)
      writeSuper(f, afeSup(e));
    else
      writePed(f, e, v);
    // The duct shape follows the element's own data and is written when the element has a trailer,
    // whichever branch wrote that data.
    if (const DuctTrailer *t = afeDuctTrailer(e)) WriteDuctShape(t, f, v);
  });
}

/* ---- control nodes and super elements -------------------------------------------------------- */

/* The number a sensor writes for what it senses: -1 for the ambient zone, the current
 * number of a resolved target, else the number as stored (sub-nodes of a super element
 * are not resolved). */
static int32_t sensedNumber(const CtrlSns *d) {
  if (!d->target) return d->item;
  switch (d->type) {
  case 1: {
    const Zone *z = static_cast<const Zone *>(d->target);
    // A stored item of 0 is kept as 0 even though a zone is linked; otherwise the zone's present
    // number replaces the stored one. sensor2x departs from this rule.
    return z == &AmbientZone ? -1 : (d->item == 0 ? 0 : z->nr);
  }
  case 2: return static_cast<const FlowPath *>(d->target)->nr;
  case 3:
  case 6: return static_cast<const Junction *>(d->target)->nr;
  case 4: return static_cast<const DuctSegment *>(d->target)->nr;
  case 5: return static_cast<const Exposure *>(d->target)->nr;
  }
  // A type outside 1 to 6 falls through to the stored number. The callers report such a type as an
  // error themselves.
  return d->item;
}

/* A sensor's line in 2.x: no place; sensed zones by their number whatever item says, and
 * types 1..5 only. */
static void sensor2x(FILE *f, const CtrlSns *d) {
  // Type 6, which the current format accepts and treats like a junction, is an error here. The
  // line is still written, with the stored item for that type.
  if (d->type < 1 || d->type > 5) errorReport(ERROR_SEV, __FILE__, __LINE__, " Unidentified sensor pointer", "");
  int32_t item = d->type <= 5 ? sensedNumber(d) : d->item;
  // This overrides the zone result of sensedNumber. For a sensor with item 0 linked to zone 4, the
  // current format writes 0 and 2.x writes 4; the ambient zone is -1 in both.
  if (d->target && d->type == 1) item = d->target == &AmbientZone ? -1 : static_cast<const Zone *>(d->target)->nr;
  fprintf(f, " %g %g %g %g %d %d %d %s\n", d->offset, d->gain, d->tau, d->spare, item, d->type, d->measure,
          d->measure == 0 && d->spcs ? tok(d->spcs->head.name) : "none");
}

static void ctlNone(FILE *f, const ControlNode *) { fprintf(f, "\n"); }
static void ctlSns(FILE *f, const ControlNode *n) {
  const CtrlSns *d = static_cast<const CtrlSns *>(n->data);
  if (d->type < 1 || d->type > 6) errorReport(ERROR_SEV, __FILE__, __LINE__, " Unidentified sensor pointer", "");
  // The species counts only when measure is 0. In the other cases the word "none" is written, so
  // the last column is never left out.
  fprintf(f, " %g %g %g %g %d %d %d %7.3f %7.3f %7.3f %d %s\n", d->offset, d->gain, d->tau, d->spare,
          sensedNumber(d), d->type, d->measure, d->X, d->Y, d->relHt, d->u,
          d->measure == 0 && d->spcs ? tok(d->spcs->head.name) : "none");
}
static void ctlSch(FILE *f, const ControlNode *n) {
  fprintf(f, " %d\n", headNr(static_cast<const CtrlSch *>(n->data)->sch));
}
static void ctlValue(FILE *f, const ControlNode *n) {
  fprintf(f, " %g\n", static_cast<const CtrlValue *>(n->data)->value);
}
static void ctlCdv(FILE *f, const ControlNode *n) {
  fprintf(f, " %s\n", tok(static_cast<const CtrlCdv *>(n->data)->name));
}
static void ctlLog(FILE *f, const ControlNode *n) {
  const CtrlLog *d = static_cast<const CtrlLog *>(n->data);
  fprintf(f, " %g %g %d %s %s\n", d->offset, d->gain, d->flag, tok(d->header), tok(d->units));
}
static void ctlMod(FILE *f, const ControlNode *n) {
  const CtrlMod *d = static_cast<const CtrlMod *>(n->data);
  fprintf(f, " %g %g\n", d->offset, d->gain);
}
static void ctlHys(FILE *f, const ControlNode *n) {
  const CtrlHys *d = static_cast<const CtrlHys *>(n->data);
  fprintf(f, " %g %g %g\n", d->slack, d->gain, d->position);
}
static void ctlDls(FILE *f, const ControlNode *n) {
  const CtrlDls *d = static_cast<const CtrlDls *>(n->data);
  fprintf(f, " %d %d\n", headNr(d->rise), headNr(d->fall));
}
static void ctlDlx(FILE *f, const ControlNode *n) {
  const CtrlDlx *d = static_cast<const CtrlDlx *>(n->data);
  fprintf(f, " %s %s\n", secToTime(d->rise), secToTime(d->fall));
}
static void ctlRav(FILE *f, const ControlNode *n) {
  fprintf(f, " %s\n", secToTime(static_cast<const CtrlRav *>(n->data)->span));
}
static void ctlSum(FILE *f, const ControlNode *n) {
  const CtrlSum *d = static_cast<const CtrlSum *>(n->data);
  // The count m is followed by m numbers whatever is linked: a linked node's number, else the
  // stored one, else 0. The inputs are 1-based, and the test against pc.hi keeps a count larger
  // than the link vector from reading past its end.
  fprintf(f, " %d ", d->m);
  for (int32_t k = 1; k <= d->m; k++) {
    // Linked inputs by their current numbers; a super element's unlinked ones as read.
    const ControlNode *in = d->pc && k <= d->pc.hi ? d->pc[k] : nullptr;
    fprintf(f, " %d", in ? in->nr : (d->cnode ? d->cnode[k] : 0));
  }
  fprintf(f, "\n");
}
static void ctlPic(FILE *f, const ControlNode *n) {
  const CtrlPic *d = static_cast<const CtrlPic *>(n->data);
  fprintf(f, " %g %g %g %g\n", d->Kp, d->Ki, d->prevOut, d->prevIn);
}
static void ctlSup(FILE *f, const ControlNode *n) {
  const CtrlSup *d = static_cast<const CtrlSup *>(n->data);
  // Both end nodes fall back on their stored numbers when no link exists. The super element itself
  // is named through its record, so that chain must be numbered before control nodes are written.
  fprintf(f, " %d %d %d %d\n", d->value, headNr(d->se), d->inNode ? d->inNode->nr : d->inNr,
          d->outNode ? d->outNode->nr : d->outNr);
}
static void ctlPly(FILE *f, const ControlNode *n) {
  const CtrlPoly *d = static_cast<const CtrlPoly *>(n->data);
  // A polynomial of order n has n + 1 coefficients, so the highest order that fits the array is
  // PLY_MAXCOEF - 1. Order 2 writes three coefficients, and a negative order is written as 0 with
  // one.
  int32_t order = d->order < 0 ? 0 : d->order > PLY_MAXCOEF - 1 ? PLY_MAXCOEF - 1 : d->order;
  fprintf(f, " %d", order);
  for (int32_t k = 0; k <= order; k++) fprintf(f, " %g", d->coef[k]);
  fprintf(f, "\n");
}

// The table built from this type is indexed by the node's kind. Its writers read n->data without
// testing it, apart from ctlNone, which ignores the node; WriteControlNodes makes the test for
// them.
typedef void (*CtrlDataWriter)(FILE *f, const ControlNode *n);
/* Data line writer of each kind, the inverse of the reader's table; null: not writable. */
static const CtrlDataWriter CtrlDataWriters[CTRL_KINDS] = {
    ctlSns,  ctlSch,  ctlValue, ctlCdv,  ctlCdv,  ctlLog,  ctlNone, ctlMod,  ctlHys,  ctlNone,  // 0-9
    ctlNone, ctlDls,  ctlDlx,   ctlNone, ctlRav,  ctlNone, ctlNone, ctlNone, ctlNone, ctlNone,  // 10-19
    ctlNone, ctlNone, ctlNone,  ctlSum,  ctlSum,  ctlSum,  ctlSum,  ctlNone, ctlNone, ctlValue, // 20-29
    ctlValue, ctlNone, ctlNone, ctlValue, ctlPic, ctlSup,  nullptr, ctlNone, ctlNone, ctlNone,  // 30-39
    ctlNone, ctlNone, ctlPly,   ctlNone, ctlNone, ctlNone, ctlNone, ctlNone, ctlNone, ctlNone}; // 40-49

void WriteControlNodes(FILE *f, int count, const IdxVec<ControlNode *> &nodes, int subNodes,
                       const PrjWriteVersion &v) {
  // Two callers share this loop: the project's own list, with subNodes 0, and a super element's
  // nodes, with subNodes 1. The flag changes the count line's words, how unlinked inputs are
  // treated and whether an end line closes the list.
  countLine(f, count, subNodes ? "sub-nodes" : "control nodes");
  if (count > 0) fprintf(f, "%s", v.ctrlComment);
  for (int32_t i = 1; i <= count; i++) {
    ControlNode *n = slot(nodes, i);
    if (!n) {
      // A hole means the list was not packed: nothing sound can be written in its place.
      writeError("Null pointer - control: ", i);
      continue;
    }
    // Other lines refer to a node by its number, so the number has to equal the position in the
    // list. A difference is reported, and the node is still written with the number it has.
    if (n->nr != i) errorReport(ERROR_SEV, __FILE__, __LINE__, "Controls out of order", "");
    // The inputs by their links' current numbers, kept in the node; unlinked ones as read.
    if (n->pc1 || !subNodes) n->c1 = itemNr(n->pc1);
    if (n->pc2 || !subNodes) n->c2 = itemNr(n->pc2);
    // A kind inside the range can still have no writer: entry 36 is null. Such a node counts as
    // unknown, gets the keyword "null" and ends in the error below.
    bool known = n->kind >= 0 && n->kind < CTRL_KINDS && CtrlDataWriters[n->kind];
    fprintf(f, "%3d %3s %3d %1u %1d %3d %3d %s\n", n->nr, known ? CtrlKindKeywords[n->kind] : "null",
            n->seq, (unsigned)(uint16_t)n->f, n->n, n->c1, n->c2, tok(n->name));
    putDesc(f, n->desc);
    // Missing data is accepted for the kinds written by ctlNone, which prints an empty line
    // without reading it. For the others this test is what keeps their writer from following a
    // null pointer.
    if (!known || (n->kind != 13 && !n->data && CtrlDataWriters[n->kind] != ctlNone) ||
        PrjKindRefused(v.refusedCtrlKinds, n->kind)) {
      writeError("Invalid element type ", n->kind);
      continue;
    }
    if (v.shortSensors && n->kind == CTRL_SNS) sensor2x(f, static_cast<const CtrlSns *>(n->data));
    else CtrlDataWriters[n->kind](f, n);
  }
  // Sub-nodes get no end line because they stand in the middle of a super element's record: its
  // icons follow directly.
  if (!subNodes) endLine(f);
}

static void writeIcons(FILE *f, const SketchIcon *icons) {
  for (const SketchIcon *ic = icons; ic; ic = ic->next)
    fprintf(f, " %3d %3d %3d %3d\n", ic->kind, ic->col, ic->row, ic->nr);
}

static int32_t iconCount(const SketchIcon *icons) {
  int32_t n = 0;
  for (const SketchIcon *ic = icons; ic; ic = ic->next) n++;
  return n;
}

int WriteSuperElements(NamedRecord *first, FILE *f, const PrjWriteVersion &v) {
  return writeChain<ControlSuperElement>(f, first, "control super elements",
                                         "! #   f  in out  nn  ni name\n", [&](ControlSuperElement *se) {
    // A super element may have no sketch. It then has an icon count of 0 in its heading and no
    // icon lines after its nodes.
    const SketchIcon *icons = se->sketch ? se->sketch->icons : nullptr;
    fprintf(f, "%3d %3u", se->head.nr, (unsigned)(uint16_t)se->f);
    fprintf(f, " %3d", itemNr(se->inNode));
    fprintf(f, " %3d", itemNr(se->outNode));
    fprintf(f, " %3d %3d %s\n", se->nn, iconCount(icons), tok(se->head.name));
    putDesc(f, se->desc);
    // The nested order is fixed by the heading, which gives the number of nodes before the number
    // of icons: the nodes come first, with their own count line, then the icons.
    WriteControlNodes(f, se->nn, se->nodes, 1, v);
    writeIcons(f, icons);
  });
}

/* ---- levels ---------------------------------------------------------------------------------- */

int32_t WriteLevelsAs(FILE *f, int16_t unitMax, int32_t ambientNr) {
  int32_t n = IndexLevels();
  countLine(f, n, "levels plus icon data");
  fprintf(f, "! #  refHt   delHt  ni  u  name\n");
  for (Level *lev = LevFirst; lev; lev = lev->next) {
    // The stored icon count is refreshed from the list before it is printed, so the heading agrees
    // with the icon lines even if icons were added or removed since.
    lev->ni = iconCount(lev->icons);
    // The same rule as PrjNarrow: a code above the version's limit becomes 0, others stay.
    int16_t u0 = lev->u[0] > unitMax ? 0 : lev->u[0], u1 = lev->u[1] > unitMax ? 0 : lev->u[1];
    fprintf(f, "%3d %7.3f %7.3f %d %d %d %s\n", lev->nr, lev->refHt, lev->delHt, lev->ni, u0, u1,
            tok(lev->name));
    fprintf(f, "!icn col row  #\n");
    // Icons of kind 7 take the version's ambient number when that is not 0; the substitution is
    // made in the output alone and the icon record keeps its own number. Icons of other kinds are
    // written as stored.
    for (const SketchIcon *ic = lev->icons; ic; ic = ic->next)
      fprintf(f, " %3d %3d %3d %3d\n", ic->kind, ic->col, ic->row, ic->kind == 7 && ambientNr ? ambientNr : ic->nr);
  }
  endLine(f);
  return n;
}


/* ---- placed items ----------------------------------------------------------------------------- */

/* ---- references of the placed items, checked (every version's writer) ------------------- */

void ZoneRefs(const Zone *z, int32_t r[4]) {
  // The numbers are collected first and checked afterwards, and they are handed back even when a
  // check reports an error. A lower limit of 0 lets the zone do without a schedule, control or
  // reaction; the level's limit of 1 makes a level compulsory.
  r[0] = headNr(z->sched), r[1] = itemNr(z->ctrl), r[2] = headNr(z->reaction), r[3] = itemNr(z->level);
  checkRef(r[0], 0, WshLst.count, "Invalid schedule number, zone ", z->nr);
  checkRef(r[1], 0, CtLst.count, "Invalid control node number, zone ", z->nr);
  checkRef(r[2], 0, KnrLst.count, "Invalid reaction number, zone ", z->nr);
  checkRef(r[3], 1, LevLst.count, "Invalid level number, zone ", z->nr);
}

// With a level set, the loop looks at that level alone, since its step expression then ends it;
// without one it goes through all levels from the first. The first matching icon gives the text,
// and "no icon" is the result when none matches.
void PathCellText(const FlowPath *p, char *out, int size) {
  // The path's icon (a simple AHS icon holds the system's number, not a path's).
  for (const Level *l = p->level ? p->level : LevFirst; l; l = p->level ? nullptr : l->next)
    for (const SketchIcon *ic = l->icons; ic; ic = ic->next)
      if (ic->nr == p->nr && ic->kind != IK_AHS && IconHas(ic->kind, ICON_PATH)) {
        snprintf(out, (size_t)size, "level %s, row %d, column %d", l->name, ic->row, ic->col);
        return;
      }
  snprintf(out, (size_t)size, "level %s, no icon", p->level ? p->level->name : "none");
}

void PathRefs(const FlowPath *p, int32_t r[9]) {
  // A side with no zone (its room deleted, or none drawn) is written 0, which the editor
  // reads back and the building check refuses before a run; the save names such paths.
  r[0] = zoneNr(p->from), r[1] = zoneNr(p->to);
  checkRef(r[0], 0, ZnLst.count, "Invalid zone number, path ", p->nr, true);
  checkRef(r[1], 0, ZnLst.count, "Invalid zone number, path ", p->nr, true);
  // What the reader refuses is never written: a file that does not open again.
  if (const char *fault = PathZonesFault(p->from, p->to)) {
    char cell[128];
    PathCellText(p, cell, (int)sizeof cell);
    errorReport(ERROR_SEV, __FILE__, __LINE__, fault, fmtInt(p->nr), " (", cell, ")", "");
  }
  // The order of r is the order of the columns, because WritePaths prints the array in one loop. A
  // reference moved here moves in the file.
  r[2] = headNr(p->elem), r[3] = itemNr(p->filter), r[4] = headNr(p->wpf), r[5] = headNr(p->ahs);
  r[6] = headNr(p->sched), r[7] = itemNr(p->ctrl), r[8] = itemNr(p->level);
  // The flow element index carries its own length instead of a separate count. When there are no
  // elements the index is empty and the limit is 0, so any element number above 0 is out of range.
  checkRef(r[2], 0, AfeIdx ? AfeIdx.count() : 0, "Invalid flow element number, path ", p->nr);
  checkRef(r[3], 0, FltLst.count, "Invalid filter number, path ", p->nr);
  checkRef(r[4], 0, WpfLst.count, "Invalid wind profile number, path ", p->nr);
  checkRef(r[5], 0, AhsLst.count, "Invalid AHS number, path ", p->nr);
  checkRef(r[6], 0, WshLst.count, "Invalid week-schedule number, path ", p->nr);
  checkRef(r[7], 0, CtLst.count, "Invalid control node number, path ", p->nr);
  checkRef(r[8], 1, LevLst.count, "Invalid level number, path ", p->nr);
}

void JunctionRefs(const Junction *j, int32_t r[6]) {
  // The six numbers returned are shared by both junction layouts. The terminal's wind profile and
  // filter are not among them, since each layout puts them elsewhere or leaves them out.
  const TerminalData *t = &j->term;
  r[0] = zoneNr(j->zone), r[1] = itemNr(j->dct), r[2] = headNr(j->reaction), r[3] = headNr(j->sched);
  r[4] = itemNr(j->ctrl), r[5] = itemNr(j->level);
  checkRef(r[0], 0, ZnLst.count, "Invalid zone number, junction ", j->nr, true);
  checkRef(r[1], 0, DctLst.count, "Invalid duct number, junction ", j->nr);
  checkRef(r[2], 0, KnrLst.count, "Invalid kinetic reaction number, junction ", j->nr);
  checkRef(r[3], 0, WshLst.count, "Invalid week-schedule number, junction ", j->nr);
  checkRef(r[4], 0, CtLst.count, "Invalid control node number, junction ", j->nr);
  checkRef(r[5], 1, LevLst.count, "Invalid level number, junction ", j->nr);
  // The terminal's references are checked only for a junction marked as a terminal.
  if (j->t) {
    checkRef(headNr(t->wpf), 0, WpfLst.count, "Invalid wind profile number, junction ", j->nr);
    checkRef(itemNr(t->filter), 0, FltLst.count, "Invalid filter number, junction ", j->nr);
  }
}

void DuctRefs(const DuctSegment *d, int32_t r[6]) {
  r[0] = itemNr(d->from), r[1] = itemNr(d->to), r[2] = headNr(d->elem), r[3] = itemNr(d->filter);
  r[4] = headNr(d->sched), r[5] = itemNr(d->ctrl);
  // A duct needs a junction at both ends and an element, hence the lower limit of 1 on these
  // three. Filter, schedule and control may be 0.
  checkRef(r[0], 1, JctLst.count, "Invalid junction number, duct ", d->nr);
  checkRef(r[1], 1, JctLst.count, "Invalid junction number, duct ", d->nr);
  checkRef(r[2], 1, DfeIdx ? DfeIdx.count() : 0, "Invalid duct element number, duct ", d->nr);
  checkRef(r[3], 0, FltLst.count, "Invalid filter number, duct ", d->nr);
  checkRef(r[4], 0, WshLst.count, "Invalid week-schedule number, duct ", d->nr);
  checkRef(r[5], 0, CtLst.count, "Invalid control node number, duct ", d->nr);
}

void SourceSinkRefs(const SourceSink *s, int32_t r[4]) {
  r[0] = itemNr(s->zone), r[1] = headNr(s->elem), r[2] = headNr(s->sched), r[3] = itemNr(s->ctrl);
  // The element is compulsory, the schedule and control are optional.
  checkRef(r[1], 1, CseLst.count, "Invalid element number, source ", s->nr);
  checkRef(r[2], 0, WshLst.count, "Invalid week-schedule number, source ", s->nr);
  checkRef(r[3], 0, CtLst.count, "Invalid control node number, source ", s->nr);
}

void WriteAhs(FILE *f, const PrjWriteVersion &v) {
  countLine(f, AhsLst.count, "simple AHS");
  if (AhsLst.count > 0) fprintf(f, "! # zr# zs# pr# ps# px# name\n");
  for (int32_t i = 1; i <= AhsLst.count; i++) {
    SimpleAhs *a = slot(AhsLst.vec, i);
    if (!a) {
      writeError("Null pointer - AHS: ", i);
      continue;
    }
    // The system stores plain numbers for its two zones and three paths instead of links, so they
    // are printed as they stand. All five must exist, which the lower limit of 1 expresses.
    checkRef(a->zr, 1, ZnLst.count, "Invalid zone number, AHS ", a->head.nr);
    checkRef(a->zs, 1, ZnLst.count, "Invalid zone number, AHS ", a->head.nr);
    checkRef(a->pr, 1, PthLst.count, "Invalid path number, AHS ", a->head.nr);
    checkRef(a->ps, 1, PthLst.count, "Invalid path number, AHS ", a->head.nr);
    checkRef(a->px, 1, PthLst.count, "Invalid path number, AHS ", a->head.nr);
    fprintf(f, "%3d %3d %3d %3d %3d %3d", a->head.nr, a->zr, a->zs, a->pr, a->ps, a->px);
    // The colour column appears only for versions that write colours on everything. The middle
    // setting keeps colours on zones, junctions and ducts, so this line has none there.
    if (v.colours == PRJ_CLR_ALL) fprintf(f, " %d", a->clr);
    fprintf(f, " %s\n", tok(a->head.name));
    putDesc(f, a->head.desc);
  }
  endLine(f);
}

/* The initial concentration table of zones or junctions: one column per contaminant in the
 * file's column order, its title the species name cut to 10 characters; one row per item,
 * begun on a new line. */
template <class T> static void writeConcentrations(FILE *f, const PrjList<T> &l, const char *words,
                                                   const char *title) {
  // The count line gives table cells, not rows: 3 zones with 2 contaminants make 6. Without items
  // or without contaminants the count is 0 and the table is left out.
  int32_t cells = l.count * nctm;
  countLine(f, cells, words);
  if (cells > 0) {
    const std::vector<int32_t> columns = ContaminantFileColumns();
    fprintf(f, "%s", title);
    // The title and the rows go through the same column list, so a value stays under its species.
    // The list holds memory columns in file order, as in the contaminant line of WriteSpecies.
    for (int32_t k : columns) fprintf(f, " %10.10s", Ctm[k] ? Ctm[k]->head.name : "");
    for (int32_t i = 1; i <= l.count; i++) {
      T *item = slot(l.vec, i);
      fprintf(f, "\n%4d", i);
      // A missing item or one without concentrations gets zeros, so its row keeps one value per
      // contaminant and the cell count above stays true.
      for (int32_t k : columns) fprintf(f, " %10.3e", item && item->CC0 ? item->CC0[k] : 0.0f);
    }
    fprintf(f, "\n");
  }
  endLine(f);
}

static void writeZoneConcentrations(FILE *f, const char *words) { writeConcentrations(f, ZnLst, words, "! Z#"); }
static void writeJunctionConcentrations(FILE *f, const char *words) {
  writeConcentrations(f, JctLst, words, "! J#");
}

/* A sketch colour as the version writes it (when it writes one). */
static int colourOf(const PrjWriteVersion &v, int16_t clr) {
  return v.colours == PRJ_CLR_FIRST40 ? MapColorToOld(clr) : clr;
}

/* The CDVF and CFD columns of a placed item, each when the version writes it. */
static void cdvfColumns(FILE *f, const PrjWriteVersion &v, int16_t cdvf, const char *name) {
  if (v.cdvf) putCdvf(f, cdvf, name);
}
static void cfdColumns(FILE *f, const PrjWriteVersion &v, const char *name) {
  // The first number tells whether a name follows: 0 stands alone, 1 is followed by the name.
  // Versions without CFD links get neither.
  if (!v.cfdLinks) return;
  if (name[0]) fprintf(f, " 1 %s", name);
  else fprintf(f, " 0");
}

/* The filter element of a placed filter (0: none), as files without placed filters name it. */
static int32_t filterElementNr(const Filter *flt) { return flt ? headNr(flt->elem) : 0; }

void WriteZones(FILE *f, const PrjWriteVersion &v) {
  bool x2 = v.placed == PRJ_PLACED_2X;
  countLine(f, ZnLst.count, "zones");
  if (ZnLst.count > 0) fprintf(f, "%s", v.zoneComment);
  denseList(ZnLst, "Null pointer - zone: ", "Zone number mis-match: ", [&](Zone *z, int32_t) {
    int32_t r[4];
    ZoneRefs(z, r);
    fprintf(f, "%4d %2u %3d %3d %3d %3d %7.3f %5g %6g", z->nr, (unsigned)(uint16_t)z->f, r[0], r[1], r[2], r[3],
            z->relHt, z->Vol, z->T0);
    // The two formats differ in the width of P0 alone and take the same arguments.
    fprintf(f, x2 ? " %7g %s" : " %g %s", z->P0, tok(z->name));
    if (v.colours != PRJ_CLR_NONE) fprintf(f, " %d", colourOf(v, z->clr));
    fprintf(f, " %d %d %d %d", z->u[0], z->u[1], z->u[2], PrjNarrow(z->u[3], v.unitMax));
    if (!x2) {
      fprintf(f, " %d", z->axs);
      cdvfColumns(f, v, z->cdvf, z->cdvfName);
      cfdColumns(f, v, z->cfdName);
      // The one-dimensional block depends on the axs value already printed on this line, so a
      // reader knows from that column whether "1D:" and its ten values follow.
      if (z->axs)
        fprintf(f, " 1D: %7.3f %7.3f %7.3f %7.3f %7.3f %7.3f %g %g %d %d", z->X1, z->Y1, z->H1, z->X2,
                z->Y2, z->H2, z->celldx, z->Dax, z->u1D[0], z->u1D[1]);
    }
    fprintf(f, "\n");
  });
  endLine(f);
  // The concentrations are a separate section with its own count and end line, and must directly
  // follow the zones because their rows refer to zones by position.
  writeZoneConcentrations(f, v.zoneConcWords);
}

void WritePaths(FILE *f, const PrjWriteVersion &v) {
  countLine(f, PthLst.count, "flow paths");
  if (PthLst.count > 0) fprintf(f, "%s", v.pathComment);
  denseList(PthLst, "Null pointer - path: ", "Path number mis-match: ", [&](FlowPath *p, int32_t) {
    int32_t r[9];
    PathRefs(p, r);
    // PathRefs has already checked the placed filter's number, so the exchange must come after it.
    // From here on r[3] is the number of the filter's element, for files that have no placed
    // filters to refer to.
    if (!v.placedFilters) r[3] = filterElementNr(p->filter);
    fprintf(f, v.placed == PRJ_PLACED_2X ? "%4d %2u" : "%4d %4u", p->nr, PrjItemFlags(v, p->f));
    for (int32_t x : r) fprintf(f, " %3d", x);
    fprintf(f, " ");
    if (v.placedXY) fprintf(f, "%7.3f %7.3f ", p->X, p->Y);
    fprintf(f, "%7.3f %g %g %g %g %g %g %g ", p->relHt, p->mult, p->wPset, p->wPmod, p->wazm, p->Fahs,
            p->Xmax, p->Xmin);
    fprintf(f, "%3u %2u", (unsigned)p->icn, (unsigned)p->dir);
    if (v.colours == PRJ_CLR_ALL) fprintf(f, " %d", p->clr);
    fprintf(f, " %d", PrjNarrow(p->u[0], v.unitMax));
    // X, Y and this second unit depend on the same setting, so a version either has the three
    // together or none of them.
    if (v.placedXY) fprintf(f, " %d", p->u[1]);
    fprintf(f, " %d %d", p->u[2], p->u[3]);
    cdvfColumns(f, v, p->cdvf, p->cdvfName);
    // A path's CFD link carries three more numbers after the name, so it is written here and not
    // through cfdColumns, which writes the flag and name alone.
    if (v.cfdLinks) {
      if (p->cfdName[0])
        fprintf(f, " 1 %s %d %d %d", p->cfdName, p->cfdData[0], p->cfdData[1], p->cfdData[2]);
      else
        fprintf(f, " 0");
    }
    fprintf(f, "\n");
  });
  endLine(f);
}

/* A junction's line in 2.1 and 2.0: a fixed flag, the wind profile beside the zone, the
 * wind pressure columns and the balance flags after the icon; no terminal data. */
static void junction2x(FILE *f, const PrjWriteVersion &v, const Junction *j, const int32_t r[6]) {
  const TerminalData *t = &j->term;
  // The six references keep their order, but the wind profile is put between the zone and the
  // duct. The terminal values are printed whether or not the junction is a terminal, since this
  // layout has fixed columns and no optional part.
  fprintf(f, "%4d  3 %1u %3d %3d %3d %3d %3d %3d %3d ", j->nr, (unsigned)(uint16_t)j->t, r[0], headNr(t->wpf),
          r[1], r[2], r[3], r[4], r[5]);
  if (v.placedXY) fprintf(f, "%7.3f %7.3f ", j->X, j->Y);
  fprintf(f, "%7.3f %g %g %g %g %g %d", j->relHt, j->T0, j->P0, t->wPset, t->wPmod, t->wazm,
          PrjNarrow(j->u[0], v.unitMax));
  if (v.placedXY) fprintf(f, " %d", j->u[1]);
  fprintf(f, " %d %d %d %d %d\n", j->u[2], j->u[3], j->icon, t->b1, t->b2);
}

void WriteJunctions(FILE *f, const PrjWriteVersion &v) {
  countLine(f, JctLst.count, "duct junctions");
  if (JctLst.count > 0) fprintf(f, "%s", v.junctionComment);
  denseList(JctLst, "Null pointer - junction: ", "Junction number mis-match: ", [&](Junction *j, int32_t) {
    const TerminalData *t = &j->term;
    int32_t r[6];
    // The check comes before the layouts part, so the short 2.x line goes through the same
    // reference checks as the current one.
    JunctionRefs(j, r);
    if (v.placed == PRJ_PLACED_2X) {
      junction2x(f, v, j, r);
      return;
    }
    int32_t z = r[0], d = r[1], k = r[2], s = r[3], c = r[4], l = r[5];
    fprintf(f, "%4d %2u %1u %3d %3d %3d %3d %3d %3d", j->nr, (unsigned)(uint16_t)j->f,
            (unsigned)(uint16_t)j->t, z, d, k, s, c, l);
    fprintf(f, " %7.3f %7.3f %7.3f %g %g", j->X, j->Y, j->relHt, j->T0, j->P0);
    fprintf(f, " %d %d %d %d %d %d", j->icon, colourOf(v, j->clr), j->u[0], j->u[1], j->u[2], j->u[3]);
    cdvfColumns(f, v, j->cdvf, j->cdvfName);
    // The terminal data is an optional tail opened by the mark "T:". The junction's t value,
    // already printed as the third column, tells a reader whether to expect it.
    if (j->t) {
      fprintf(f, " T: %d %d %g %g %g %d %g %g %g", itemNr(t->filter), headNr(t->wpf), t->wPset,
              t->wPmod, t->wazm, t->balance, t->Ad, t->Af, t->Qd);
      fprintf(f, " %g %g %g %d %d %d %d", t->Ct, t->Cb, t->Cbmax, t->uA, t->uQ, t->b1, t->b2);
    }
    fprintf(f, "\n");
  });
  endLine(f);
  writeJunctionConcentrations(f, v.junctionConcWords);
}

void WriteDuctSegments(FILE *f, const PrjWriteVersion &v) {
  countLine(f, DctLst.count, "duct segments");
  if (DctLst.count > 0) fprintf(f, "%s", v.ductComment);
  denseList(DctLst, "Null pointer - duct: ", "Duct number mis-match: ", [&](DuctSegment *d, int32_t) {
    int32_t r[6];
    DuctRefs(d, r);
    // As for paths: the checked number of the placed filter gives way to its element's number in
    // files without a filters section.
    if (!v.placedFilters) r[3] = filterElementNr(d->filter);
    fprintf(f, "%4d %2u %3d %3d %3d %3d %3d %3d %3d %g %g %g %g", d->nr, PrjItemFlags(v, d->f), r[0], r[1], r[2],
            r[3], r[4], r[5], d->dir, d->len, d->Ain, d->Aout, d->sllc);
    if (v.colours != PRJ_CLR_NONE) fprintf(f, " %d", colourOf(v, d->clr));
    fprintf(f, " %d %d", PrjNarrow(d->u[0], v.unitMax), d->u[1]);
    cdvfColumns(f, v, d->cdvf, d->cdvfName);
    fprintf(f, "\n");
  });
  endLine(f);
}

void WriteSourceSinks(FILE *f, const PrjWriteVersion &v) {
  countLine(f, CssLst.count, "source/sinks");
  if (CssLst.count > 0) fprintf(f, "%s", v.sourceComment);
  denseList(CssLst, "Null pointer - source/sink: ", "S/S number mis-match: ", [&](SourceSink *s, int32_t) {
    int32_t r[4];
    SourceSinkRefs(s, r);
    fprintf(f, "%3d %3d %3d %3d %3d", s->nr, r[0], r[1], r[2], r[3]);
    // The short line stops at the multiplier and the concentration. The position limits, colour,
    // unit and link columns belong to the longer layout below.
    if (v.placed == PRJ_PLACED_2X) {
      fprintf(f, " %g %g\n", s->mult, s->CC0);
      return;
    }
    fprintf(f, " %5g %5g  %g %g %g  %g %g %g", s->mult, s->CC0, s->Xmin, s->Ymin, s->Hmin, s->Xmax, s->Ymax,
            s->Hmax);
    // The unit is written in both cases; without colours it simply takes the first place after the
    // limits.
    if (v.colours == PRJ_CLR_ALL) fprintf(f, " %d %d", s->clr, s->u[0]);
    else fprintf(f, "  %d", s->u[0]);
    cdvfColumns(f, v, s->cdvf, s->cdvfName);
    cfdColumns(f, v, s->cfdName);
    fprintf(f, "\n");
  });
  endLine(f);
}

int32_t WriteOccSchedules(FILE *f, const PrjWriteVersion &v) {
  return writeChain<OccupancySchedule>(f, OshLst.sorted.first, "occupancy schedules", nullptr,
                                       [&](OccupancySchedule *o) {
    // Time and zone are both needed for a point, so a schedule lacking either is written with 0
    // points.
    int npts = o->time && o->zone ? o->npts : 0;
    fprintf(f, "%d %d", o->head.nr, npts);
    if (v.occupantPlaces) fprintf(f, " %d", o->u);
    fprintf(f, " %s\n", tok(o->head.name));
    putDesc(f, o->head.desc);
    for (int k = 0; k < npts; k++) {
      int32_t z = zoneNr(o->zone[k]);
      checkRef(z, 0, ZnLst.count, "Invalid zone number, schedule ", o->head.nr, true);
      fprintf(f, " %s %d", secToTime(o->time[k]), z);
      // The place arrays are optional one by one: a missing one gives 0 for its coordinate, so the
      // line keeps three numbers.
      if (v.occupantPlaces)
        fprintf(f, " %7.3f %7.3f %7.3f", o->X ? o->X[k] : 0.0f, o->Y ? o->Y[k] : 0.0f, o->relHt ? o->relHt[k] : 0.0f);
      fprintf(f, "\n");
    }
  });
}

void WriteExposures(FILE *f, const PrjWriteVersion &v) {
  countLine(f, PxLst.count, "exposures");
  denseList(PxLst, "Null pointer - exposure: ", "Exposure number mis-match: ", [&](Exposure *x, int32_t) {
    int32_t ngen = 0;
    for (OccGeneration *g = x->gens; g; g = g->next) ngen++;
    // The older line ends in five constant zeros where the current one has the exposure's unit, so
    // x->u does not reach those files.
    if (v.exposureDefaults)
      fprintf(f, "%d %d %d %g %g %d %g %d %d\n", x->nr, x->gen, ngen, x->mult, 0.0, 0, 0.0, 0, 0);
    else
      fprintf(f, "%d %d %d %g %d\n", x->nr, x->gen, ngen, x->mult, x->u);
    putDesc(f, x->desc);
    // The twelve occupancy schedules are written by number, which requires that chain to be
    // numbered first; NumberProjectChains has done so by the time a whole project gets here.
    for (int k = 0; k < 12; k++) fprintf(f, " %d", headNr(x->osch[k]));
    fprintf(f, " ! occ. schd\n");
    for (OccGeneration *g = x->gens; g; g = g->next) {
      fprintf(f, " %s %d %g %d", speciesName(g->spcs), headNr(g->sched), g->rate, PrjNarrow(g->u, v.occGenUnitMax));
      cdvfColumns(f, v, g->cdvf, g->cdvfName);
      fprintf(f, " ! occ. gen\n");
    }
  });
  endLine(f);
}

static void writeNotes(FILE *f, const PrjWriteVersion &v) {
  countLine(f, NtLst.count, "annotations");
  denseList(NtLst, "Null pointer - note: ", "Note number mis-match: ", [&](Note *n, int32_t) {
    // The text is the last thing on the line and is printed as it is, without passing through tok
    // as names do.
    if (v.colours == PRJ_CLR_ALL) fprintf(f, "%d %d %s\n", n->nr, n->clr, n->text);
    else fprintf(f, "%d %s\n", n->nr, n->text);
  });
  endLine(f);
}

/* ---- the whole file and the save ------------------------------------------------------------- */

void NumberSpecies(void) { SpcsLst.count = numberChain(SpcsLst.sorted, SpcsLst.vec, "SpcsLst"); }

void NumberProjectChains(void) {
  // Chain-held records get their numbers before anything refers to them: a week schedule
  // names day schedules, a filter its element, a path its element.
  DshLst.count = numberChain(DshLst.sorted, DshLst.vec, "DshLst");
  WshLst.count = numberChain(WshLst.sorted, WshLst.vec, "WshLst");
  WpfLst.count = numberChain(WpfLst.sorted, WpfLst.vec, "WpfLst");
  KnrLst.count = numberChain(KnrLst.sorted, KnrLst.vec, "KnrLst");
  FlteLst.count = numberChain(FlteLst.sorted, FlteLst.vec, "FlteLst");
  CseLst.count = numberChain(CseLst.sorted, CseLst.vec, "CseLst");
  // These two chains have no separate count to set: the length is kept in the index vector, where
  // PathRefs and DuctRefs read it.
  numberChain(AfeSorted, AfeIdx, "AfeLst");
  numberChain(DfeSorted, DfeIdx, "DfeLst");
  // Super elements are numbered here, ahead of the control nodes, because ctlSup writes the number
  // of the element it belongs to.
  SELst.count = numberChain(SELst.sorted, SELst.vec, "SELst");
  OshLst.count = numberChain(OshLst.sorted, OshLst.vec, "OshLst");
}

/* The icon check of the 2.x files: every icon's number in the range of its kind's list (an
 * ERROR each). */
static void checkIconRanges2x(void) {
  struct Range {
    int lo, hi;
    const char *text;
    int32_t min, max;
  };
  // The table is built on each call because the upper limits are the present list counts. Kinds
  // are inclusive ranges that do not overlap, so the first match settles an icon.
  const Range ranges[] = {{5, 6, "Invalid zone #", -2, ZnLst.count},      {7, 7, "Invalid AMBT #", -1, -1},
                          {11, 12, "Invalid wall #", 0, 0},                {14, 22, "Invalid wall #", 0, 0},
                          {23, 25, "Invalid path #", 0, PthLst.count},     {27, 31, "Invalid path #", 0, PthLst.count},
                          {128, 129, "Invalid path #", 0, PthLst.count},   {42, 42, "Invalid note #", 0, NtLst.count},
                          {130, 130, "Invalid AHS #", 0, AhsLst.count},    {131, 131, "Invalid exposure #", 0, PxLst.count},
                          {133, 133, "Invalid source #", 0, CssLst.count}, {145, 151, "Invalid duct #", 0, DctLst.count},
                          {158, 164, "Invalid junction #", 0, JctLst.count}, {154, 157, "Invalid duct #", 1, DctLst.count},
                          {168, 180, "Invalid link #", 0, CtLst.count},    {181, 186, "Invalid control #", 0, CtLst.count}};
  int32_t levelNr = 0;
  for (Level *lev = LevFirst; lev; lev = lev->next) {
    // Levels are counted by position here because this check runs before WriteLevelsAs, which
    // indexes them; the stored number may not be current yet.
    levelNr++;
    for (const SketchIcon *ic = lev->icons; ic; ic = ic->next) {
      // The text starts as an error and is cleared only by a range that accepts the icon, so a
      // kind found in no range is reported as "Invalid icon".
      const char *text = "Invalid icon";
      for (const Range &r : ranges)
        if (ic->kind >= r.lo && ic->kind <= r.hi) {
          // Zone icons accept -2 and -1 and the zone numbers, but not the 0 between them, which a
          // plain minimum and maximum cannot express. With 4 zones, -2, -1 and 1 to 4 pass, while
          // 0 and 5 are errors.
          bool zoneZero = r.lo == 5 && ic->nr == 0;
          text = ic->nr < r.min || ic->nr > r.max || zoneZero ? r.text : nullptr;
          break;
        }
      if (!text) continue;
      char where[96];
      snprintf(where, sizeof where, ": level %d icon (%d %d %d %d)", levelNr, ic->kind, ic->col, ic->row,
               ic->nr);
      errorReport(ERROR_SEV, __FILE__, __LINE__, text, where, "");
    }
  }
}

void WriteProjectFileAs(FILE *f, const PrjWriteVersion &v) {
  WriteRunControl(f, v);
  // Species are numbered first so that their vector matches the chain; the elements, reactions and
  // concentration titles that name species come later.
  NumberSpecies();
  WriteSpecies(SpcsLst.sorted.first, f, 1, v);
  // The icons must be checked before the levels are written, since CheckIconList may correct them
  // and the corrected icons are what the file should hold.
  if (v.iconRanges2x) checkIconRanges2x();
  else CheckIconList();
  WriteLevelsAs(f, v.unitMax, v.ambientIconNr);
  // The remaining chains are numbered in one step before the first section that refers to them.
  // The writers below number their own chain again in the same order, which is harmless, but they
  // rely on this call for chains written later.
  NumberProjectChains();
  WriteDaySchedules(DshLst.sorted.first, f);
  WriteWeekSchedules(WshLst.sorted.first, DshLst.count, f);
  WriteWindProfiles(WpfLst.sorted.first, f, v);
  WriteReactions(KnrLst.sorted.first, f);
  WriteFilterElements(FlteLst.sorted.first, f, v);
  // A version without this section still keeps the filters of paths and ducts, by naming the
  // filter's element on their lines.
  if (v.placedFilters) WriteFilters(f);
  WriteSourceElements(CseLst.sorted.first, f, v);
  WriteFlowElements(AfeSorted.first, f, 0, v);
  WriteFlowElements(DfeSorted.first, f, 1, v);
  if (v.superElements) WriteSuperElements(SELst.sorted.first, f, v);
  WriteControlNodes(f, CtLst.count, CtLst.vec, 0, v);
  WriteAhs(f, v);
  WriteZones(f, v);
  WritePaths(f, v);
  WriteJunctions(f, v);
  WriteDuctSegments(f, v);
  WriteSourceSinks(f, v);
  WriteOccSchedules(f, v);
  WriteExposures(f, v);
  writeNotes(f, v);
  fprintf(f, "* end project file.\n");
}

// This form without a version has the signature that SaveThroughTemp takes as its callback, so
// SaveProject can pass it directly.
void WriteProjectFile(FILE *f) { WriteProjectFileAs(f, PrjWriteCurrent); }

void NoteUnplacedPaths(void) {
  std::string list;
  int n = 0;
  for (int32_t i = 1; i <= PthLst.count; i++) {
    const FlowPath *p = slot(PthLst.vec, i);
    // A path counts as placed only when both sides are linked to a zone; one missing side is
    // enough to list it.
    if (!p || (p->from && p->to)) continue;
    // The count goes on after the list is full. With 23 such paths, 20 are described and the last
    // line says "and 3 more".
    if (++n > 20) continue;   // counted, not listed
    char cell[128];
    PathCellText(p, cell, (int)sizeof cell);
    list += "\n  path " + std::to_string(p->nr) + " (" + cell + ")";
  }
  if (!n) return;
  if (n > 20) list += "\n  and " + std::to_string(n - 20) + " more";
  errorReport(NOTE, __FILE__, __LINE__, "Saved with airflow paths tied to no zone on one side or both:",
              list.c_str(), "\nDraw the zones beside them or delete them: the building check refuses them before a run.",
              "");
}

static void statusText(const char *text) { statusPort.text(0, text); }

// The result tells how far the save came: 0 means saved, 1 means it ended before the results or
// the target were touched, and 2 means the file was written to the temporary place but setting the
// results aside or copying to the target failed.
int SaveThroughTemp(const char *path, void (*write)(FILE *f)) {
  // A device or a FIFO of the target's name is refused before anything is written.
  if (refuseNotRegularOutput(path)) return 1;
  char tmpPath[PRJ_PATHLEN];
  if (PathMerge(tmpPath, sizeof tmpPath, UserDataDrive, UserDataFolder, "PROJECT", ".TMP") < 0)
    return 1;
  FILE *f = fopen(tmpPath, "w");
  if (!f) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not open temporary file: ", tmpPath, "");
    return 1;
  }
  statusText(" Saving project file");
  errorReport(-2, __FILE__, __LINE__, "");
  // One fully buffered stream: a large project goes out in few system calls.
  static char bigbuf[5120];
  // The buffer must be set before the first output on the stream and must outlive it, hence the
  // static array. Being shared between calls, it also means two saves cannot run at the same time.
  setvbuf(f, bigbuf, _IOFBF, sizeof bigbuf);
  write(f);
  // The error flag has to be read while the stream is still open. Closing writes out what remains
  // in the buffer, so a full disk may show up only in the result of fclose, which is why both are
  // tested.
  bool written = !ferror(f);
  if (fclose(f) != 0) written = false;
  statusText("");
  if (!written)
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not write temporary file: ", tmpPath, "");
  // Errors reported by the section writers stop the save here, even if the temporary file was
  // written without trouble. The target still has its former content at this point.
  if (errorReport(-1, __FILE__, __LINE__, "") > 0) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Did not save project file because of errors", "");
    return 1;
  }
  // Results of other species beside the target go aside with the file they were made with
  // before the new line is written over it; when they cannot, nothing is written.
  ResultsSetAside aside;
  // This has to wait until the temporary file is known to be good, so that results are not moved
  // for a save that is given up, and has to come before the copy replaces the project they belong
  // to.
  if (SetAsideResultsBeside(path, &aside) != 0) return 2;
  char reason[256];
  if (fileCopyWhy(tmpPath, path, errLogStream(), reason, (int)sizeof reason)) {
    // Nothing of the target was created or changed; the user is told why, a read-only folder
    // named as every save names it, with what to do.
    const std::string readOnly = ReadOnlyFolderCause(path);
    if (readOnly.empty())
      errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not save ", path, ": ", reason, "");
    else
      errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not save ", path, ": ", readOnly.c_str(), ". ",
                  ReadOnlySaveAdvice, "");
    // With the target unchanged, the results moved aside above still belong to it and are returned
    // to their place.
    PutResultsBack(aside);
    return 2;
  }
  // The note says "Saved with", so it is given after the copy has succeeded and not while the
  // paths are being written.
  NoteUnplacedPaths();
  return 0;
}

int SaveProject(const char *path) {
  // Results open under another name are that file's: they are not the saved project's.
  const bool samePlace = ProjectPath[0] && sameFile(ProjectPath, path);
  // The comparison of places must be made before this call and before ProjectPath is replaced
  // below; afterwards the old and new names could no longer be told apart.
  int r = SaveThroughTemp(path, WriteProjectFile);
  if (r) {
    // Callers see 1 for either failure. Only result 2, from the stage after the temporary file was
    // finished, marks the project as modified.
    if (r == 2) ProjectModified = 1;
    return 1;
  }
  // The flags are cleared only after a complete save, so an earlier return leaves the project
  // marked as it was, or as modified.
  ProjectModified = 0;
  PlacedItemsModified = 0;
  ProjectConverted = 0;
  ContaminantsWritten();
  // Under a new name the open results no longer belong to the project: the simulation file is
  // closed and results are marked unavailable before those beside the new path are considered.
  // Saving in the same place leaves them open.
  if (!samePlace) {
    if (SimFileIsOpen()) CloseSimFile();
    ResultsState.available = 0;
    ResultsBesideAdopted(path);
  }
  char target[PRJ_PATHLEN];
  snprintf(target, sizeof target, "%s", path);   // path may be ProjectPath itself
  // The name goes through a separate array because snprintf must not read from the buffer it
  // writes to. The drive, folder and name parts are then split from that copy, without the
  // extension.
  snprintf(ProjectPath, sizeof ProjectPath, "%s", target);
  pathsplit(target, ProjectDrive, sizeof ProjectDrive, ProjectFolder, sizeof ProjectFolder,
            ProjectName, sizeof ProjectName, nullptr, 0);
  return 0;
}
