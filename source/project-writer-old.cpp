// project-writer-old: the project written in the layouts of older versions. A version's
// file is the current file with the lines that version writes otherwise: those lines are
// here, under the version number `ov`; every section a version writes as the current file
// does goes through the current writer's own section writer. What the upgrade chain
// (common-src/C10toC20 .. C33toC34) reads is the measure of every line written here.
#include "project-writer-old.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "UNITS.h"
#include "editor-services.h"
#include "error-trap.h"
#include "levels.h"
#include "prj-afe.h"
#include "project-pack.h"
#include "project-writer-util.h"
#include "project-writer.h"
#include "run-control-modes.h"
#include "time-convert.h"

using namespace prjw;

/* The version being written (PRJ_OLD_..), for one file at a time. */
static int ov;

/* A unit code limited to 0..max: above it, 0. */
static int16_t lim(int16_t code, int16_t max) { return code > max ? 0 : code; }
/* The same only in a 2.0 or 1.0 file (2.1 writes every code as it is). */
static int16_t lim20(int16_t code, int16_t max) { return ov <= PRJ_OLD_20 ? lim(code, max) : code; }

/* ---- colours and concentration units -------------------------------------------------- */

int16_t MapColorToOld(int16_t color) {
  // Colours 40..139 to the nearest of the first forty ("Azure" 40 -> "Blue-Gray" 31).
  static const int8_t map[100] = {
      31, 27, 20, 25, 26, 21, 27, 22, 27, 26, 30, 17, 17, 28, 27, 30, 17, 18, 28, 27,
      28, 30, 32, 33, 16, 17, 22, 23, 29, 31, 31, 33, 32, 16, 18, 19, 34, 34, 34, 32,
      33, 16, 18, 18, 19, 3,  34, 3,  3,  32, 33, 16, 18, 19, 19, 14, 3,  3,  3,  4,
      12, 12, 12, 9,  4,  3,  33, 33, 10, 12, 13, 9,  8,  7,  34, 33, 5,  12, 7,  6,
      4,  1,  5,  8,  11, 4,  2,  1,  5,  6,  5,  1,  5,  2,  11, 35, 36, 38, 39, 5};
  // Colours 0 to 39 exist in the old palette and pass through unchanged, so a project that uses
  // only those gets the same colour numbers in an older file.
  if (color >= 0 && color < 40) return color;
  // The table starts at colour 40, hence the offset: colour 43 reads map[3] and becomes 25, and
  // colour 139 reads the last entry, map[99], and becomes 5. The upper bound must stay equal to 40
  // plus the table's length, or the index runs past its end.
  if (color >= 40 && color < 140) return map[color - 40];
  // A negative colour, or one of 140 and above, has no entry and is written as -1.
  return -1;
}

/* A concentration unit code of a species counted in the units of kind 25, as 2.x and 2.4c
 * files hold every species' unit. */
static int16_t concUnit25(const Species *sp, int16_t code) {
  // The species decides which kind of unit its code belongs to. A code already counted in kind 25
  // is returned untouched, and one of another kind is converted first, because the same number
  // names a different unit in a different kind.
  int kind = ConcUnitKind(sp);
  return kind == 25 ? code : (int16_t)MapConcUnit(kind, 25, code);
}

/* ---- kinds a version cannot hold ------------------------------------------------------- */

static bool refusedFilterKind(int kind) { return kind == 3; }   // uv1
static bool refusedSourceKind(int kind) {
  if (kind == 12 || kind == 13) return true;                    // sxd, dxd
  return ov <= PRJ_OLD_24 && kind == 8;                         // dvr
}
static bool refusedFlowKind(int kind) { return ov <= PRJ_OLD_24 && kind == AFE_SRV_TKB; }
static bool refusedCtrlKind(int kind) { return ov <= PRJ_OLD_24 && kind == CTRL_PLY; }

/* Each item of a refused kind is one "Invalid element type " ERROR with its kind index,
 * which keeps the file from its target. */
template <class T> static void refuseKinds(NamedRecord *first, bool (*refused)(int)) {
  // The pass only reports. It leaves the list as it is, and the section writer called after it
  // still writes the items, the refused ones included. The cast needs the NamedRecord to lie at
  // the very start of T, since the chain links the records by that part.
  for (NamedRecord *r = first; r; r = r->next) {
    int kind = reinterpret_cast<T *>(r)->kind;
    if (refused(kind)) writeError("Invalid element type ", kind);
  }
}

// Serves both the project's own control list and the node list inside each control super element.
// Numbering starts at 1 and `count` is itself a valid index; empty slots are passed over here
// without a message.
static void refuseCtrlKinds(const IdxVec<ControlNode *> &nodes, int32_t count) {
  for (int32_t i = 1; i <= count; i++)
    if (const ControlNode *n = slot(nodes, i))
      if (refusedCtrlKind(n->kind)) writeError("Invalid element type ", n->kind);
}

// Any value that is not one of the four tested ones yields "1.0", so the caller must pass a known
// version. VersionLosses and its messages take the version as an argument, which is why this does
// not read `ov`.
static const char *versionWord(int v) {
  return v == PRJ_OLD_30 ? "3.0" : v == PRJ_OLD_24 ? "2.4c" : v == PRJ_OLD_21 ? "2.1" : v == PRJ_OLD_20 ? "2.0" : "1.0";
}
static const char *versionText(void) { return versionWord(ov); }

/* The run control's extra values go into the older files' flag lines, whose fields are
 * 16-bit: a value outside that range would be written as it is and then refused by the
 * version's own reader (and by the upgrade back), so it fails the save by name. */
static void checkExtraShorts(void) {
  // Entries 5 to 8 are left out because neither flag line prints them, so a large number there
  // does no harm to the file. An entry of 32767 passes and 32768 is reported; the loop goes on
  // after a hit, so each value out of range gets its own message.
  const int32_t *x = PrjRunControl.extra;
  for (int i = 0; i < 15; i++)
    if ((i < 5 || i > 8) && (x[i] < INT16_MIN || x[i] > INT16_MAX)) {   // the values the flag line holds
      char text[96];
      snprintf(text, sizeof text, "run control extra[%d] = %ld", i, (long)x[i]);
      errorReport(ERROR_SEV, __FILE__, __LINE__, "Value that a ", versionText(), " project file cannot hold: ", text,
                  "", "");
    }
}

/* The flag line of 21 values that 2.x, 2.4c and 3.0 write in place of the current output,
 * density and extra lines; its last value is the version's own (2.x doDlg, else wpctrig). */
static void flagLine21(FILE *f, int32_t last) {
  // The 21 values are a fixed 0, three rz values, another fixed 0, extra[0..4], four solver and
  // density settings, extra[9..14] and `last`. The reader tells them apart by position alone, so a
  // value added or dropped here shifts the meaning of those behind it.
  const RunControl *rc = &PrjRunControl;
  const int32_t *x = rc->extra;
  // The range check comes first but does not hold back the line: the values are printed in either
  // case, and it is the reported error that makes the save fail.
  checkExtraShorts();
  fprintf(f, " 0 %d %d %d 0 %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d\n", rc->rzf, rc->rzm,
          rc->rz1, x[0], x[1], x[2], x[3], x[4], rc->cnvgSS, rc->densZP, rc->stackD, rc->dodMdt, x[9],
          x[10], x[11], x[12], x[13], x[14], last);
}

/* The contaminant lines of 2.x, 2.4c and 3.0 (as current): the count of simulated species
 * and their numbers in contaminant order; the species count. */
static int32_t writeContaminants(FILE *f) {
  // Two counts are taken in one walk: `n` for the whole species list, returned for the heading of
  // the species section that follows, and `simulated` for the species with their `s` flag set,
  // which goes into the contaminant heading.
  int32_t n = 0, simulated = 0;
  for (NamedRecord *r = SpcsLst.sorted.first; r; r = r->next) {
    n++;
    if (reinterpret_cast<Species *>(r)->s) simulated++;
  }
  // The `s` flags and the Ctm table describe the same set in two ways. When they disagree an error
  // is raised, and the loop below stops at the smaller of the two counts so that Ctm is not read
  // past its nctm entries.
  if (simulated != nctm) errorReport(ERROR_SEV, __FILE__, __LINE__, " nctm mis-match", "");
  countLine(f, simulated, "contaminants");
  if (simulated > 0) {
    fprintf(f, "  ");
    for (int32_t k = 0; k < simulated && k < nctm; k++) fprintf(f, " %d", Ctm[k]->head.nr);
    fprintf(f, "\n");
  }
  return n;
}

/* ---- run control (3.0, 2.4c) ----------------------------------------------------------------- */

/* The run control of 3.0 and 2.4c: the current lines without the sketch scale, CVODE and
 * wpctrig columns, the short solver and density lines, the flag line of 21 values. */
static void writeRunControl24(FILE *f) {
  // The lines are positional, and those that begin with "!" are column headings. A line, its
  // heading and its place in the order belong together; the 2.x and 1.0 files have run control
  // functions of their own because their order and columns differ.
  RunControl *rc = &PrjRunControl;
  // The two spaces after "3.0" match the width of "2.4c" and one space, so the echo flag stands in
  // the same column in both headers.
  if (ov == PRJ_OLD_30) fprintf(f, "NorvelW 3.0  %d\n", PrjEcho);
  else fprintf(f, "NorvelW 2.4c %d\n", PrjEcho);
  putDesc(f, PrjDescription);
  WriteRowsLine(f, rc->uwH);
  fprintf(f, "! Ta       Pb      Ws    Wd    rh  day u..\n");
  weatherLine(f, rc->ssWeather, "steady simulation");
  weatherLine(f, rc->wptWeather, "wind pressure test");
  fileNameLine(f, rc->wthFile, "weather file");
  fileNameLine(f, rc->ctmFile, "contaminant file");
  fileNameLine(f, rc->cvfFile, "continuous values file");
  fileNameLine(f, rc->dvfFile, "discrete values file");
  fileNameLine(f, rc->wpcFile, "WPC file");   // wpctrig stays as it is
  fileNameLine(f, rc->ewcFile, "EWC file");
  putDesc(f, rc->wpcDesc);
  fprintf(f, "!  Xref    Yref    Zref   angle u\n");
  fprintf(f, " %7.3f %7.3f %7.3f %6.2f %d\n", rc->Xref, rc->Yref, rc->Zref, rc->angle, rc->uXref);
  fprintf(f, "! epsP epsS  tShift  dStart dEnd wp mf\n");
  fprintf(f, "  %.2f %.2f %s %5s %5s %2d %2d\n", rc->epsP, rc->epsS, secToTime(rc->tShift),
          dayToMmdd(rc->dStart), dayToMmdd(rc->dEnd), rc->wp, rc->mf);
  fprintf(f, "! latd  longtd   tznr  altd  Tgrnd u..\n");
  fprintf(f, "%6.2f %7.2f %6.2f %5.0f %6.2f %d %d\n", rc->latd, rc->longtd, rc->tznr, rc->altd,
          rc->Tgrnd, rc->ualtd, rc->uTgrnd);
  fprintf(f, "!sim_af afcalc afmaxi afrcnvg afacnvg afrelax uac Pbldg uPb\n");
  fprintf(f, "%6d %6d %6d %7g %7g %7.2f %3d %5.2f %3d\n", rc->sim_af, rc->afcalc, rc->afmaxi,
          rc->afrcnvg, rc->afacnvg, rc->afrelax, rc->uac, rc->Pbldg, rc->uPb);
  fprintf(f, "!   slae rs aflmaxi aflcnvg aflinit Tadj\n");
  fprintf(f, "%7d %3d %6d %7g %6d %4d\n", rc->afslae, rc->afrs, rc->aflmaxi, rc->aflcnvg,
          rc->aflinit, rc->Tadj);
  fprintf(f, "!sim_mf slae rs maxi   relcnvg   abscnvg relax gamma ucc\n");
  // The cyclic solver has no slae or gamma value to write. Their columns are left blank, which
  // keeps the remaining numbers under their headings but gives this line fewer values than the
  // heading has names.
  fprintf(f, "%5d         %6d %9.2e %9.2e %5.3f       %3d ! (cyclic)\n", rc->sim_mf,
          rc->mfCyclic.maxi, rc->mfCyclic.relcnvg, rc->mfCyclic.abscnvg, rc->mfCyclic.relax,
          rc->mfCyclic.ucc);
  solverLine(f, rc->mfNonTrace, true, "non-trace");
  solverLine(f, rc->mfTrace, true, "trace");
  // The short time step solver was the only one besides the default: CVODE becomes 0.
  fprintf(f, "!sim_sts sim_1dz sim_1dd celldx sim_vjt udx\n");
  fprintf(f, "%6d %7d %7d %8.3f %5d %4d\n", mf_solver_of(rc->mf_solver) == MfSolver::ShortStep ? 1 : 0, rc->sim_1dz, rc->sim_1dd,
          rc->celldx, rc->sim_vjt, rc->udx);
  fprintf(f, "!tsdens relax tsmaxi\n");
  fprintf(f, "%6d %6.2f %5d\n", rc->tsdens, rc->relax, rc->tsmaxi);
  WriteDateLines(f);
  fprintf(f, "!restart  date  time\n");
  fprintf(f, "%7d  %5s %s\n", rc->restart, dayToDate(rc->rstDate), secToTime(rc->rstTime));
  fprintf(f, "!list doDlg pfsave zfsave zcsave\n");
  fprintf(f, "%4d %5d %6d %6d %6d\n", rc->list, rc->doDlg, rc->pfsave, rc->zfsave, rc->zcsave);
  fprintf(f, "!vol ach -bw cbw exp -bw age -bw\n");
  fprintf(f, "%3d %3d %3d %3d %3d %3d %3d %3d\n", rc->vol, rc->ach, rc->achBW, rc->cbw, rc->exp,
          rc->expBW, rc->age, rc->ageBW);
  fprintf(f, "!...\n");
  // In these versions doDlg already has its column in the list line above, so the last flag is
  // free for wpctrig. The 2.x files have no such column and pass doDlg here.
  flagLine21(f, rc->wpctrig);
  // The 2.4 reader takes a count below 2 for valZ: fewer values are left out, and the
  // upgrade gives air density and gravity in their place.
  int nrvals = rc->rvals ? rc->nrvals : 0;
  // For 2.4c the count line is dropped together with the values: with one value nothing at all is
  // written, with two the count and both values are. A 3.0 file always gets the count line, "0"
  // included, and a missing array counts as 0 whatever nrvals says.
  if (ov == PRJ_OLD_30 || nrvals >= 2) {
    countLine(f, nrvals, "rvals");
    if (nrvals > 0) {
      for (int i = 0; i < nrvals; i++) fprintf(f, "%g ", rc->rvals[i]);
      fprintf(f, "\n");
    }
  }
  fprintf(f, "!valZ valD valC\n");
  fprintf(f, "%4d %4d %4d\n", rc->valZ, rc->valD, rc->valC);
  // The CFD line belongs to 3.0 alone, and its zref column is written as a constant 0. A 2.4c file
  // goes straight from the valZ line to the section end.
  if (ov == PRJ_OLD_30) {
    fprintf(f, "!ctype conv var zref imax dtcmo\n");
    fprintf(f, "%4d %5f %4d %4d %4d %4d\n", rc->cfd, rc->cfdcnvg, rc->var, 0, rc->maxi, rc->dtcmo);
  }
  endLine(f);
}

/* ---- species, profiles, source/sink elements ------------------------------------------------ */

static void writeSpecies24(FILE *f) {
  // The contaminant lines must come before the species section in the file, and writing them also
  // gives the species count needed for the next heading. The species numbers have to be assigned
  // by then, which is why NumberSpecies is called before this.
  int32_t n = writeContaminants(f);
  countLine(f, n, "species");
  if (n > 0)
    fprintf(f, "! # s t   molwt    mdiam       edens       decay       Dm          CCdef        "
               "Cp    u...  name\n");
  for (NamedRecord *r = SpcsLst.sorted.first; r; r = r->next) {
    Species *sp = reinterpret_cast<Species *>(r);
    // Only the first unit code is a concentration unit. A 2.4c file takes it in the units of kind
    // 25, while 3.0 keeps the code in the species' own kind, so the conversion must not be applied
    // to both versions.
    int16_t u0 = ov == PRJ_OLD_24 ? concUnit25(sp, sp->u[0]) : sp->u[0];
    fprintf(f, "%3d %d %d %8.4f %11.4e %11.4e %11.4e %11.4e %11.4e %8.3f %d %d %d %d %d %s\n", r->nr,
            sp->s, sp->t, sp->molwt, sp->mdiam, sp->edens, sp->decay, sp->Dm, sp->CCdef, sp->Cp, u0,
            sp->u[1], sp->u[2], sp->u[3], sp->u[4], tok(r->name));
    putDesc(f, r->desc);
  }
  endLine(f);
}

// Also used for the 2.x files, whose wind profile section has the same form; a change made here
// for 2.4c or 3.0 changes those files too.
static void writeWindProfiles24(FILE *f) {
  int32_t n = 0;
  for (NamedRecord *r = WpfLst.sorted.first; r; r = r->next) n++;
  countLine(f, n, "wind pressure profiles");
  for (NamedRecord *r = WpfLst.sorted.first; r; r = r->next) {
    WindProfile *w = reinterpret_cast<WindProfile *>(r);
    // The point count is brought into 0..WPF_MAXPTS before it is printed, so the number in the
    // header line matches the point lines that follow and the loop stays inside the arrays. A
    // count of -1 gives a profile with 0 points.
    int npts = w->npts < 0 ? 0 : w->npts > (int)WPF_MAXPTS ? (int)WPF_MAXPTS : w->npts;
    fprintf(f, "%d %d %d %s\n", r->nr, npts, w->type, tok(r->name));
    putDesc(f, r->desc);
    for (int k = 0; k < npts; k++) fprintf(f, " %5.1f %6.3f\n", w->azm[k], w->coef[k]);
  }
  endLine(f);
}

/* The source/sink elements of 2.4c: as current, the second unit of a "cut" element counted
 * in the units of kind 25. */
static void writeSourceElements24(FILE *f) {
  int32_t n = 0;
  for (NamedRecord *r = CseLst.sorted.first; r; r = r->next) n++;
  countLine(f, n, "source/sink elements");
  for (NamedRecord *r = CseLst.sorted.first; r; r = r->next) {
    SourceSinkElement *e = reinterpret_cast<SourceSinkElement *>(r);
    // Guards the keyword and layout tables, which are indexed by kind. An unknown kind gets "null"
    // as its keyword here and is turned away below before CseKindTable is read.
    bool known = e->kind >= 0 && e->kind < CSE_KINDS;
    fprintf(f, "%d %s %s %s\n", r->nr, e->kind == CSE_SUP ? "null" : speciesName(e->spcs),
            known ? CseKindKeywords[e->kind] : "null", tok(r->name));
    putDesc(f, r->desc);
    // The header and description of the element are already in the file at this point; only its
    // data line is left out. That is acceptable because the error keeps the file from replacing
    // its target. The order of the tests matters little, but all must pass before `data` is cast.
    if (!known || !e->data || refusedSourceKind(e->kind)) {
      writeError("Invalid element type ", e->kind);
      continue;
    }
    // A super element holds a chain of other elements instead of parameters. The chain is walked
    // twice because the count must stand on a line before the numbers: three links give "3" and
    // then the three element numbers.
    if (e->kind == CSE_SUP) {
      const CseSup *d = static_cast<const CseSup *>(e->data);
      int16_t ns = 0;
      for (const CseSubLink *l = d->first; l; l = l->next) ns++;
      fprintf(f, "%d\n", ns);
      for (const CseSubLink *l = d->first; l; l = l->next) fprintf(f, " %d", headNr(l->elem));
      fprintf(f, "\n");
      continue;
    }
    // The layout table says how many floating-point values and how many unit codes the kind has,
    // so one pair of loops serves all the parameter kinds. The values are written first, then the
    // codes, on one line.
    const CseKindInfo &info = CseKindTable[e->kind];
    const CseParams *d = static_cast<const CseParams *>(e->data);
    for (int k = 0; k < info.nf; k++) fprintf(f, " %g", d->f[k]);
    // In kind 2 the second code, k == 1, is the concentration unit and is converted; other codes
    // are written as stored.
    for (int k = 0; k < info.ns; k++)
      fprintf(f, " %d", e->kind == 2 && k == 1 ? concUnit25(e->spcs, d->s[k]) : d->s[k]);
    fprintf(f, "\n");
  }
  endLine(f);
}

/* ---- placed items (3.0, 2.4c) ----------------------------------------------------------------- */

static void writeAhs24(FILE *f) {
  // Shared by the 3.0, 2.4c and 2.x files. The heading of columns is written only when there is
  // something under it, and the section end is written even for an empty list.
  countLine(f, AhsLst.count, "simple AHS");
  if (AhsLst.count > 0) fprintf(f, "! # zr# zs# pr# ps# px# name\n");
  for (int32_t i = 1; i <= AhsLst.count; i++) {
    // Slots count from 1. An empty slot is an error and not a gap to skip, since the count line
    // has already promised AhsLst.count systems.
    SimpleAhs *a = slot(AhsLst.vec, i);
    if (!a) {
      writeError("Null pointer - AHS: ", i);
      continue;
    }
    // An air handling system stores plain numbers for its two zones and three paths, so nothing
    // but this check ties them to the lists. The lowest number accepted is 1: a reference of 0 is
    // reported as well.
    checkRef(a->zr, 1, ZnLst.count, "Invalid zone number, AHS ", a->head.nr);
    checkRef(a->zs, 1, ZnLst.count, "Invalid zone number, AHS ", a->head.nr);
    checkRef(a->pr, 1, PthLst.count, "Invalid path number, AHS ", a->head.nr);
    checkRef(a->ps, 1, PthLst.count, "Invalid path number, AHS ", a->head.nr);
    checkRef(a->px, 1, PthLst.count, "Invalid path number, AHS ", a->head.nr);
    fprintf(f, "%3d %3d %3d %3d %3d %3d %s\n", a->head.nr, a->zr, a->zs, a->pr, a->ps, a->px,
            tok(a->head.name));
    putDesc(f, a->head.desc);
  }
  endLine(f);
}

static void writeZones24(FILE *f) {
  countLine(f, ZnLst.count, "zones");
  if (ZnLst.count > 0)
    fprintf(f, "! Z#  f  s#  c#  k#  l#  relHt    Vol  T0  P0  name  clr u..  axs  1-D data:\n");
  denseList(ZnLst, "Null pointer - zone: ", "Zone number mis-match: ", [&](Zone *z, int32_t) {
    int32_t r[4];
    // ZoneRefs turns the zone's links into the numbers of the records they point to, in the order
    // of the s#, c#, k# and l# columns. Those numbers must be up to date, so NumberProjectChains
    // runs earlier in the file.
    ZoneRefs(z, r);
    // The flags go through uint16_t before they are widened. Without it a flag word with its top
    // bit set would be sign-extended: -32768 would print as 4294934592 and not as 32768.
    fprintf(f, "%4d %2u %3d %3d %3d %3d %7.3f %5g %6g %g %s %d %d %d %d %d %d", z->nr,
            (unsigned)(uint16_t)z->f, r[0], r[1], r[2], r[3], z->relHt, z->Vol, z->T0, z->P0,
            tok(z->name), MapColorToOld(z->clr), z->u[0], z->u[1], z->u[2], z->u[3], z->axs);
    // A 3.0 zone line always carries a CFD marker, "1" with a name or "0" alone; the marker tells
    // the reader whether a name follows. The 2.4c line has no such field, so even the "0" must be
    // left out there.
    if (ov == PRJ_OLD_30) {
      if (z->cfdName[0]) fprintf(f, " 1 %s", z->cfdName);
      else fprintf(f, " 0");
    }
    if (z->axs)
      fprintf(f, " 1D: %7.3f %7.3f %7.3f %7.3f %7.3f %7.3f %g %g %d %d", z->X1, z->Y1, z->H1, z->X2,
              z->Y2, z->H2, z->celldx, z->Dax, z->u1D[0], z->u1D[1]);
    fprintf(f, "\n");
  });
  endLine(f);
  // The concentrations form a section of their own after the zones. The 1.0 file differs: it puts
  // them on a line directly under each zone.
  WriteZoneConcentrations(f, "initial zone concentrations");
}

static void writePaths24(FILE *f) {
  countLine(f, PthLst.count, "flow paths");
  if (PthLst.count > 0)
    fprintf(f, "! P#    f  n#  m#  e#  f#  w#  a#  s#  c#  l#    X       Y      relHt  mult wPset wPmod "
               "wazm Fahs Xmax Xmin icn dir u..\n");
  denseList(PthLst, "Null pointer - path: ", "Path number mis-match: ", [&](FlowPath *p, int32_t) {
    // PathRefs fills nine numbers in the order of the columns n#, m#, e#, f#, w#, a#, s#, c# and
    // l#. The older path writers pick from the same array by index, so the order matters to them
    // as well.
    int32_t r[9];
    PathRefs(p, r);
    fprintf(f, "%4d %4u", p->nr, (unsigned)(uint16_t)p->f);
    for (int32_t x : r) fprintf(f, " %3d", x);
    fprintf(f, " %7.3f %7.3f %7.3f %g %g %g %g %g %g %g ", p->X, p->Y, p->relHt, p->mult, p->wPset,
            p->wPmod, p->wazm, p->Fahs, p->Xmax, p->Xmin);
    fprintf(f, "%3u %2u %d %d %d %d", (unsigned)p->icn, (unsigned)p->dir, p->u[0], p->u[1], p->u[2],
            p->u[3]);
    // As for zones, the marker is part of each 3.0 path line; a linked path has three more numbers
    // after the CFD name.
    if (ov == PRJ_OLD_30) {
      if (p->cfdName[0])
        fprintf(f, " 1 %s %d %d %d", p->cfdName, p->cfdData[0], p->cfdData[1], p->cfdData[2]);
      else
        fprintf(f, " 0");
    }
    fprintf(f, "\n");
  });
  endLine(f);
}

static void writeJunctions24(FILE *f) {
  countLine(f, JctLst.count, "duct junctions");
  if (JctLst.count > 0)
    fprintf(f, "! J#  f t  z#  dct  k#  s#  c#  l#    X       Y     relHt  T0    P0 icon clr u.. "
               "Terminal:\n");
  denseList(JctLst, "Null pointer - junction: ", "Junction number mis-match: ", [&](Junction *j, int32_t) {
    // The terminal data is a member of each junction, so taking its address is valid for junctions
    // that are not terminals too. The six references are z#, dct, k#, s#, c# and l#, in that
    // order.
    const TerminalData *t = &j->term;
    int32_t r[6];
    JunctionRefs(j, r);
    fprintf(f, "%4d %2u %1u %3d %3d %3d %3d %3d %3d", j->nr, (unsigned)(uint16_t)j->f,
            (unsigned)(uint16_t)j->t, r[0], r[1], r[2], r[3], r[4], r[5]);
    fprintf(f, " %7.3f %7.3f %7.3f %g %g", j->X, j->Y, j->relHt, j->T0, j->P0);
    fprintf(f, " %d %d %d %d %d %d", j->icon, MapColorToOld(j->clr), j->u[0], j->u[1], j->u[2], j->u[3]);
    // The terminal block continues the junction's own line, introduced by "T:", and only where the
    // type is nonzero. The placed filter is named here by its own number; the 2.x and 1.0 junction
    // lines carry no filter at all.
    if (j->t) {
      fprintf(f, " T: %d %d %g %g %g %d %g %g %g", itemNr(t->filter), headNr(t->wpf), t->wPset,
              t->wPmod, t->wazm, t->balance, t->Ad, t->Af, t->Qd);
      fprintf(f, " %g %g %g %d %d %d %d", t->Ct, t->Cb, t->Cbmax, t->uA, t->uQ, t->b1, t->b2);
    }
    fprintf(f, "\n");
  });
  endLine(f);
  WriteJunctionConcentrations(f, "initial junction concentrations");
}

static void writeDuctSegments24(FILE *f) {
  countLine(f, DctLst.count, "duct segments");
  if (DctLst.count > 0)
    fprintf(f, "! D#  f  n#  m#  e#  f#  s#  c# dir len Ain Aout sllc clr u..\n");
  denseList(DctLst, "Null pointer - duct: ", "Duct number mis-match: ", [&](DuctSegment *d, int32_t) {
    // The order is n#, m#, e#, f#, s#, c#. Index 3 is the number of the placed filter, which the
    // 2.x and 1.0 writers replace by the number of its element.
    int32_t r[6];
    DuctRefs(d, r);
    fprintf(f, "%4d %2u %3d %3d %3d %3d %3d %3d %3d %g %g %g %g %d %d %d\n", d->nr,
            (unsigned)(uint16_t)d->f, r[0], r[1], r[2], r[3], r[4], r[5], d->dir, d->len, d->Ain,
            d->Aout, d->sllc, MapColorToOld(d->clr), d->u[0], d->u[1]);
  });
  endLine(f);
}

static void writeSourceSinks24(FILE *f) {
  countLine(f, CssLst.count, "source/sinks");
  if (CssLst.count > 0)
    fprintf(f, "! #  z#  e#  s#  c#  mult   CC0  (X, Y, H)min  (X, Y, H)max u\n");
  denseList(CssLst, "Null pointer - source/sink: ", "S/S number mis-match: ", [&](SourceSink *s, int32_t) {
    int32_t r[4];
    SourceSinkRefs(s, r);
    fprintf(f, "%3d %3d %3d %3d %3d %5g %5g  %g %g %g  %g %g %g  %d", s->nr, r[0], r[1], r[2], r[3],
            s->mult, s->CC0, s->Xmin, s->Ymin, s->Hmin, s->Xmax, s->Ymax, s->Hmax, s->u[0]);
    // The CFD marker follows the unit code on the same line in 3.0 only, with the same "1 name" or
    // "0" form that zones and paths use.
    if (ov == PRJ_OLD_30) {
      if (s->cfdName[0]) fprintf(f, " 1 %s", s->cfdName);
      else fprintf(f, " 0");
    }
    fprintf(f, "\n");
  });
  endLine(f);
}

static void writeExposures24(FILE *f) {
  countLine(f, PxLst.count, "exposures");
  denseList(PxLst, "Null pointer - exposure: ", "Exposure number mis-match: ", [&](Exposure *x, int32_t) {
    // The generations hang in a chain without a stored length that could be relied on here, so
    // they are counted first. The count in the header line therefore matches the generation lines
    // below, and an exposure without any writes 0.
    int32_t ngen = 0;
    for (OccGeneration *g = x->gens; g; g = g->next) ngen++;
    fprintf(f, "%d %d %d %g %g %d %g %d %d\n", x->nr, x->gen, ngen, x->mult, 0.0, 0, 0.0, 0, 0);
    putDesc(f, x->desc);
    // There are always twelve occupancy schedule numbers on this line, so an entry without a
    // schedule still needs its place.
    for (int k = 0; k < 12; k++) fprintf(f, " %d", headNr(x->osch[k]));
    fprintf(f, " ! occ. schd\n");
    // This writer also serves the 2.x files, hence the test of the version in the unit: for 2.0 a
    // code of 36 becomes 0, while 2.1, 2.4c and 3.0 get 36.
    for (OccGeneration *g = x->gens; g; g = g->next)
      fprintf(f, " %s %d %g %d ! occ. gen\n", speciesName(g->spcs), headNr(g->sched), g->rate,
              ov == PRJ_OLD_20 ? lim(g->u, 35) : g->u);
  });
  endLine(f);
}

static void writeNotes24(FILE *f) {
  countLine(f, NtLst.count, "annotations");
  denseList(NtLst, "Null pointer - note: ", "Note number mis-match: ",
            [&](Note *n, int32_t) { fprintf(f, "%d %s\n", n->nr, n->text); });
  endLine(f);
}

/* ---- the 2.0 and 2.1 files ---------------------------------------------------------------------- */


/* The path and duct flags of 2.0: bit 0 kept, the bits above it shifted down by two. */
static unsigned flags20(int16_t f) {
  // Bit 0 keeps its place, and bit 3 and those above it move down by two. Bits 1 and 2 do not
  // survive: bit 1 is shifted out and bit 2 would land on bit 0, where the mask removes it. So 13
  // (bits 0, 2, 3) becomes 3, and 8 becomes 2. The shift applies to 1.0 as well as 2.0; later
  // versions get the word unchanged.
  unsigned u = (uint16_t)f;
  if (ov > PRJ_OLD_20 || u == 0) return u;
  return (u & 1u) | ((u >> 2) & ~1u);
}

// Writes both 2.x run controls in one pass. The two differ in whole lines, in headings and in unit
// limits, so each difference is tested where it occurs; lim20 has no effect for 2.1.
static void writeRunControl2x(FILE *f) {
  RunControl *rc = &PrjRunControl;
  fprintf(f, "NorvelW %s  %d\n", ov == PRJ_OLD_20 ? "2.0" : "2.1", PrjEcho);
  putDesc(f, PrjDescription);
  WriteRowsLine(f, lim20(rc->uwH, 5));
  fprintf(f, "! Ta       Pb      Ws    Wd    rh  day u..\n");
  weatherLine(f, rc->ssWeather, "steady simulation");
  weatherLine(f, rc->wptWeather, "wind pressure test");
  fileNameLine(f, rc->wthFile, "weather file");
  fileNameLine(f, rc->ctmFile, "contaminant file");
  // These lines exist in 2.1 only. In a 2.0 file the latitude line follows directly after the
  // contaminant file name, so none of them may appear there, not even empty.
  if (ov == PRJ_OLD_21) {
    fileNameLine(f, rc->cvfFile, "continuous values file");
    fileNameLine(f, rc->dvfFile, "discrete values file");
    fileNameLine(f, rc->wpcFile, "WPC file");
    fileNameLine(f, rc->ewcFile, "EWC file");
    putDesc(f, rc->wpcDesc);
    fprintf(f, "!  Xref    Yref    Zref   angle u\n");
    fprintf(f, " %7.3f %7.3f %7.3f %6.2f %d\n", rc->Xref, rc->Yref, rc->Zref, rc->angle, rc->uXref);
    fprintf(f, "! epsP epsS  tShift  dStart dEnd wp mf\n");
    fprintf(f, "  %.2f %.2f %s %5s %5s %2d %2d\n", rc->epsP, rc->epsS, secToTime(rc->tShift),
            dayToMmdd(rc->dStart), dayToMmdd(rc->dEnd), rc->wp, rc->mf);
  }
  fprintf(f, "! latd  longtd   tznr  altd  Tgrnd u..\n");
  fprintf(f, "%6.2f %7.2f %6.2f %5.0f %6.2f %d %d\n", rc->latd, rc->longtd, rc->tznr, rc->altd,
          rc->Tgrnd, rc->ualtd, lim20(rc->uTgrnd, 5));
  fprintf(f, "!sim_af afcalc afmaxi afrcnvg afacnvg afrelax uac\n");
  // The airflow mode is reduced to two values: 1 for the transient mode, 0 for whatever else
  // af_mode_of returns. Modes that came later thus appear as 0 and not as a number the format has
  // no place for.
  fprintf(f, "%6d %6d %6d %7g %7g %7.2f %3d\n", af_mode_of(rc->sim_af) == AfMode::Transient ? 1 : 0,
          rc->afcalc, rc->afmaxi, rc->afrcnvg, rc->afacnvg, rc->afrelax, lim20(rc->uac, 2));
  fprintf(f, "!   afslae aflmaxi aflcnvg afrseq aflinit Tadj\n");
  fprintf(f, "%9d %7d %7g %6d %7d %4d\n", rc->afslae, rc->aflmaxi, rc->aflcnvg, rc->afrs, rc->aflinit,
          rc->Tadj);
  fprintf(f, "!sim_mf method maxi   relcnvg   abscnvg relax gamma ucc\n");
  fprintf(f, "%6d       %6d %9.2e %9.2e %5.3f       %3d ! (cyclic)\n", rc->sim_mf, rc->mfCyclic.maxi,
          rc->mfCyclic.relcnvg, rc->mfCyclic.abscnvg, rc->mfCyclic.relax, rc->mfCyclic.ucc);
  // The loop runs over addresses and not copies, because the trailing label is chosen by comparing
  // the pointer with that of the trace solver. The non-trace line must come first.
  for (const RcSolver *s : {&rc->mfNonTrace, &rc->mfTrace})
    fprintf(f, "       %6d  %4d %9.2e %9.2e %5.3f %5.3f %3d ! (%s)\n", s->slae, s->maxi, s->relcnvg,
            s->abscnvg, s->relax, s->gamma, s->ucc, s == &rc->mfTrace ? "trace" : "non-trace");
  fprintf(f, "!sim_vt tsdens relax tsmaxi\n");
  // The first column, sim_vt, is a constant 0.
  fprintf(f, "     0 %6d %6.2f %5d\n", rc->tsdens, rc->relax, rc->tsmaxi);
  WriteDateLines(f);
  fprintf(f, "!restart  date  time\n");
  fprintf(f, "%7d  %5s %s\n", rc->restart, dayToDate(rc->rstDate), secToTime(rc->rstTime));
  fprintf(f, "!list pfsave zfsave zcsave\n");
  fprintf(f, ov == PRJ_OLD_20 ? "%4d %6d %6d %6d\n" : "%4d %5d %6d %6d\n", rc->list, rc->pfsave,
          rc->zfsave, rc->zcsave);
  // Only the heading differs: the same eight values are written below it for both versions, under
  // other names in 2.0.
  fprintf(f, ov == PRJ_OLD_20 ? "!abwf abwd abnf cbwf cbwd cbnf xbwf xbwd\n" : "!vol ach -bw cbw exp -bw age -bw\n");
  fprintf(f, "%3d %3d %3d %3d %3d %3d %3d %3d\n", rc->vol, rc->ach, rc->achBW, rc->cbw, rc->exp,
          rc->expBW, rc->age, rc->ageBW);
  // The 2.0 layout has an empty line between the output flags and the extra values.
  if (ov == PRJ_OLD_20) fprintf(f, "\n");
  fprintf(f, "!... _doDlg\n");
  // The list line above has no doDlg column in 2.x, so doDlg takes the last place of the flag
  // line, where 2.4c and 3.0 put wpctrig.
  flagLine21(f, rc->doDlg);
  endLine(f);
}

/* A concentration unit in the units of kind 25; 2.0 holds codes below 40 only. */
static int16_t concUnit2x(const Species *sp, int16_t code) {
  // The conversion must come before the limit, because 40 is a bound on codes of kind 25 and means
  // nothing for the species' own kind. A converted code of 39 is kept and 40 becomes 0 in 2.0 and
  // 1.0; 2.1 keeps both.
  int16_t u = concUnit25(sp, code);
  return ov <= PRJ_OLD_20 && u >= 40 ? 0 : u;
}

static void writeSpecies2x(FILE *f) {
  int32_t n = writeContaminants(f);
  countLine(f, n, "species");
  if (n > 0)
    fprintf(f, ov == PRJ_OLD_20 ? "! # s t   molwt    decay       CCdef        Cp    u name\n"
                                : "! # s t   molwt    mdiam       edens       decay       CCdef        Cp    u...  name\n");
  for (NamedRecord *r = SpcsLst.sorted.first; r; r = r->next) {
    Species *sp = reinterpret_cast<Species *>(r);
    // The 2.0 line has no mean diameter or density and a single unit code. The 2.1 line has both
    // and three unit codes. Neither carries Dm or the last two units of the 2.4c line.
    if (ov == PRJ_OLD_20)
      fprintf(f, "%3d %d %d %8.4f %11.4e %11.4e %8.3f %d %s\n", r->nr, sp->s, sp->t, sp->molwt, sp->decay,
              sp->CCdef, sp->Cp, concUnit2x(sp, sp->u[0]), tok(r->name));
    else
      fprintf(f, "%3d %d %d %8.4f %11.4e %11.4e %11.4e %11.4e %8.3f %d %d %d %s\n", r->nr, sp->s, sp->t,
              sp->molwt, sp->mdiam, sp->edens, sp->decay, sp->CCdef, sp->Cp, concUnit2x(sp, sp->u[0]),
              sp->u[1], sp->u[2], tok(r->name));
    putDesc(f, r->desc);
  }
  endLine(f);
}

/* The icon check of 2.x: every icon's number in the range of its kind's list. */
static void checkIcons2x(void) {
  // One row per group of icon kinds, with the list numbers that group may refer to. The table is
  // built on each call because its upper bounds are the current list counts. No two rows overlap,
  // so their order does not affect the result.
  struct Range {
    int lo, hi;
    const char *text;
    int32_t min, max;
  };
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
    // The level in the message is its position in the chain, counted from 1, and does not depend
    // on the number stored in the level.
    levelNr++;
    for (const SketchIcon *ic = lev->icons; ic; ic = ic->next) {
      // The message starts as "Invalid icon" and stays so when no row covers the kind, as with
      // kind 13 or 26. A matching row replaces it by its own text, or by null when the number is
      // in range, and null means there is nothing to report.
      const char *bad = "Invalid icon";
      for (const Range &r : ranges)
        if (ic->kind >= r.lo && ic->kind <= r.hi) {
          // Zones accept -2 and -1 as well as 1 to the count, but not the 0 between them, which a
          // plain range cannot express. With three zones, 3 passes while 0 and 4 are reported. The
          // row is recognised by its lower kind, 5, so that value must stay in step with the
          // table.
          bool zoneZero = r.lo == 5 && ic->nr == 0;
          bad = ic->nr < r.min || ic->nr > r.max || zoneZero ? r.text : nullptr;
          break;
        }
      if (!bad) continue;
      char where[96];
      snprintf(where, sizeof where, ": level %d icon (%d %d %d %d)", levelNr, ic->kind, ic->col, ic->row,
               ic->nr);
      errorReport(ERROR_SEV, __FILE__, __LINE__, bad, where, "");
    }
  }
}

/* The filter elements of 2.x, under "filters": each one's species and efficiencies; only
 * constant-efficiency elements have that form. */
static void writeFilterElements2x(FILE *f) {
  int32_t n = 0;
  for (NamedRecord *r = FlteLst.sorted.first; r; r = r->next) n++;
  countLine(f, n, "filters");
  for (NamedRecord *r = FlteLst.sorted.first; r; r = r->next) {
    FilterElement *e = reinterpret_cast<FilterElement *>(r);
    // Data is taken only from kind 0, since the cast to FltCef would misread the record of another
    // kind. A null result covers both cases, the wrong kind and missing data; the header then says
    // 0 entries and an error follows.
    const FltCef *d = e->kind == 0 ? static_cast<const FltCef *>(e->data) : nullptr;
    fprintf(f, "%d %d %s\n", r->nr, d ? d->n : 0, tok(r->name));
    putDesc(f, r->desc);
    if (!d) {
      writeError("Invalid element type ", e->kind);
      continue;
    }
    for (int32_t k = 0; k < d->n; k++) fprintf(f, " %s %g\n", speciesName(d->spcs[k]), d->eff[k]);
  }
  endLine(f);
}

/* The data line of a source/sink element as 2.x and 1.0 hold it (kinds ccf .. brs, 2.1 up
 * to drs; 2.0 and 1.0 limit some unit codes); false, nothing written, for any other kind. */
static bool writeCseData2x(FILE *f, const SourceSinkElement *e) {
  // The unit limits of 2.0 by kind (ccf .. brs), per unit code; -1: the concentration unit.
  static const int16_t limits[6][3] = {{35, 29, 5}, {35, -1, 5}, {35, -1, 5}, {35, 2, 5}, {5, 5, 2}, {2, 5, 5}};
  // The cap also protects the `limits` table, which has rows for kinds 0 to 5: it is consulted for
  // 2.0 and 1.0 alone, and for those no kind above 5 gets past the test below. Raising the cap for
  // them means adding rows.
  int last = ov <= PRJ_OLD_20 ? 5 : 7;   // brs : drs
  // The test stands before the first output so that a false result leaves the line untouched. The
  // 1.0 writer relies on this and puts an empty line there itself.
  if (e->kind < 0 || e->kind > last || !e->data) return false;
  const CseKindInfo &info = CseKindTable[e->kind];
  const CseParams *d = static_cast<const CseParams *>(e->data);
  for (int k = 0; k < info.nf; k++) fprintf(f, " %g", d->f[k]);
  // The concentration unit of kind 2 is handled first, so its table entry is not used as a limit.
  // Otherwise a code above its entry becomes 0: for kind 0 in a 2.0 file the first code may be up
  // to 35, and 36 is written as 0. A negative entry, or a code beyond the third, is not limited.
  for (int k = 0; k < info.ns; k++) {
    int16_t u = d->s[k];
    if (e->kind == 2 && k == 1) u = concUnit2x(e->spcs, u);
    else if (ov <= PRJ_OLD_20 && k < 3 && limits[e->kind][k] >= 0) u = lim(u, limits[e->kind][k]);
    fprintf(f, " %d", u);
  }
  fprintf(f, "\n");
  return true;
}

static void writeSourceElements2x(FILE *f) {
  int32_t n = 0;
  for (NamedRecord *r = CseLst.sorted.first; r; r = r->next) n++;
  countLine(f, n, "source/sink elements");
  for (NamedRecord *r = CseLst.sorted.first; r; r = r->next) {
    SourceSinkElement *e = reinterpret_cast<SourceSinkElement *>(r);
    bool known = e->kind >= 0 && e->kind < CSE_KINDS;
    fprintf(f, "%d %s %s %s\n", r->nr, e->kind == CSE_SUP ? "null" : speciesName(e->spcs),
            known ? CseKindKeywords[e->kind] : "null", tok(r->name));
    putDesc(f, r->desc);
    // The element's header and description are already written when its kind is found unfit; the
    // error makes the save fail, so the incomplete record does not reach the target file.
    if (!writeCseData2x(f, e)) writeError("Invalid element type ", e->kind);
  }
  endLine(f);
}

/* The unit codes 2.0 limits to 0..5 in an element's data line, a bit per code. */
static unsigned flowUnitMask(int kind) {
  // Bit i stands for the i-th unit code of the data line. Kind 10 has mask 0x6, so its codes 1 and
  // 2 are limited and code 0 is written as it is. A kind that is not listed has mask 0 and none of
  // its codes is changed.
  switch (kind) {
    case 0: case 9: case 20: case 30: return 0x3;   // plr_orfc, plr_crack, dor_pl2, dct_plr
    case 1: case 2: case 3: return 0x7;             // plr_leak1..3
    case 4: case 29: return 0x1;                    // plr_conn, dct_dwc
    case 10: case 19: return 0x6;                   // plr_stair, dor_door
    case 11: return 0xF;                            // plr_shaft
    case 17: return 0xE;                            // qfr_crack
  }
  return 0;
}

/* The airflow or duct elements of 2.x: the current data lines (2.0: some unit codes
 * limited); the self-regulating vent, the curve and super kinds have no 2.x form. */
static void writeFlowElements2x(FILE *f, NamedRecord *first, int duct) {
  // Called once for the airflow elements and once for the duct elements. `duct` affects only the
  // section title, and in 2.0 and 1.0 not even that, as both sections bear the same one.
  int32_t n = 0;
  for (NamedRecord *r = first; r; r = r->next) n++;
  countLine(f, n, ov <= PRJ_OLD_20 ? "flow|duct elements" : duct ? "duct elements" : "flow elements");
  bool l20 = ov <= PRJ_OLD_20;
  for (NamedRecord *r = first; r; r = r->next) {
    FlowElement *e = reinterpret_cast<FlowElement *>(r);
    bool known = e->kind >= 0 && e->kind < AFE_FILE_KINDS;
    fprintf(f, "%d %u %s %s\n", r->nr, (unsigned)e->icon, known ? AfeKindKeywords[e->kind] : "null",
            tok(r->name));
    putDesc(f, r->desc);
    // The tests run before the data is interpreted, because each branch below assumes a layout
    // that fits the kind. An unknown kind must also stop here, or it would index AfePedTable out
    // of its range.
    if (!known || !e->data || e->kind == AFE_SRV_TKB || afeIsCurveKind(e->kind) || e->kind == AFE_SUP_AFE) {
      writeError("Invalid element type ", e->kind);
      continue;
    }
    // Fans have a record of their own with a variable number of curve points, so they cannot go
    // through the layout table that the other kinds use.
    if (afeIsFanKind(e->kind)) {
      const AfeFanData *d = afeFan(e);
      fprintf(f, " %g %g %g %g %g %g %g\n", d->lam, d->turb, d->expt, d->rdens, d->fdf, d->sop, d->off);
      // As with wind profiles, the printed count is the limited one, so that the reader finds
      // exactly as many point lines as it is told to expect.
      int npts = d->npts < 0 ? 0 : d->npts > (int)AFE_FAN_MAXPTS ? (int)AFE_FAN_MAXPTS : d->npts;
      fprintf(f, " %g %g %g %g %d %g %d\n", d->a[0], d->a[1], d->a[2], d->a[3], npts, d->eqArea,
              l20 ? lim(d->eqAreaUnit, 5) : d->eqAreaUnit);
      for (int i = 0; i < npts; i++)
        fprintf(f, "  %g %d %g %d %g %d\n", d->pts[0][i], d->ptu[0][i], d->pts[1][i], d->ptu[1][i],
                d->pts[2][i], d->ptu[2][i]);
    } else {
      // The layout entry gives the first value to write, v0, the number of values, nf, and the
      // number of unit codes, ns. With v0 = 2 and nf = 3, for example, v[2], v[3] and v[4] are
      // written.
      const AfePedLayout &L = AfePedTable[e->kind];
      const AfeData *d = afeData(e);
      unsigned mask = l20 ? flowUnitMask(e->kind) : 0;
      for (int i = 0; i < L.nf; i++) fprintf(f, " %g", d->v[L.v0 + i]);
      for (int i = 0; i < L.ns; i++) fprintf(f, " %d", mask & (1u << i) ? lim(d->s[i], 5) : d->s[i]);
      fprintf(f, "\n");
    }
    // The trailer is written only for elements that have one. It adds two lines, eight values and
    // then eight codes.
    if (const DuctTrailer *t = afeDuctTrailer(e)) {
      fprintf(f, " %g %g %g %g %g %g %g %g\n", t->Dh, t->perimeter, t->area, t->major, t->minor,
              t->reserved, t->leakRate, t->leakDp);
      const int16_t u[8] = {t->shape, t->diaUnit, t->perimUnit, t->areaUnit, t->majorUnit, t->minorUnit,
                            t->leakSystem, t->leakDpUnit};
      // Positions 4 and 5 are the units of the major and minor roughness or loss values in the
      // array above; these two are held to 0..5 in 2.0 and 1.0, the others are not touched.
      for (int i = 0; i < 8; i++) fprintf(f, " %d", l20 && (i == 4 || i == 5) ? lim(u[i], 5) : u[i]);
      fprintf(f, "\n");
    }
  }
  endLine(f);
}

/* Control node kinds 2.x cannot hold: above 34, and in 2.0 also the value file, delay,
 * integrating, averaging, maximum and minimum nodes. */
static bool refusedCtrlKind2x(int kind) {
  // The range is tested first, negative kinds included, and applies to both 2.x versions. The list
  // of further kinds is consulted for 2.0 alone, so 2.1 accepts every kind from 0 to 34.
  if (kind < 0 || kind > 34) return true;
  static const int no20[] = {3, 4, 11, 12, 13, 14, 25, 26};
  if (ov == PRJ_OLD_20)
    for (int k : no20)
      if (k == kind) return true;
  return false;
}

static void writeControlNodes2x(FILE *f) {
  countLine(f, CtLst.count, "control nodes");
  if (CtLst.count > 0) fprintf(f, "! # typ seq f n  c1  c2  s# data\n");
  for (int32_t i = 1; i <= CtLst.count; i++) {
    ControlNode *n = slot(CtLst.vec, i);
    if (!n) {
      writeError("Null pointer - control: ", i);
      continue;
    }
    // Other nodes refer to this one by number, and the file lists the nodes by position. The two
    // must agree, or the c1 and c2 columns would point to the wrong nodes.
    if (n->nr != i) errorReport(ERROR_SEV, __FILE__, __LINE__, "Controls out of order", "");
    // The numbers of the two input nodes are derived from the pointers at the moment of writing.
    // This stores them in the project's own node, so c1 and c2 change in memory during a save; the
    // pointers remain the source.
    n->c1 = itemNr(n->pc1);
    n->c2 = itemNr(n->pc2);
    bool known = n->kind >= 0 && n->kind < CTRL_KINDS;
    fprintf(f, "%3d %3s %3d %1u %1d %3d %3d %s\n", n->nr, known ? CtrlKindKeywords[n->kind] : "null",
            n->seq, (unsigned)(uint16_t)n->f, n->n, n->c1, n->c2, tok(n->name));
    putDesc(f, n->desc);
    if (refusedCtrlKind2x(n->kind)) {
      writeError("Invalid element type ", n->kind);
      continue;
    }
    // A sensor is written here because its line names the measured object by number. Other kinds
    // go to WriteControlData, and so does a sensor without data; if that writes nothing, the node
    // is reported.
    if (n->kind == CTRL_SNS && n->data) {
      const CtrlSns *d = static_cast<const CtrlSns *>(n->data);
      if (d->type < 1 || d->type > 5) errorReport(ERROR_SEV, __FILE__, __LINE__, " Unidentified sensor pointer", "");
      // The stored item number is used only when there is no target pointer. With a pointer the
      // number is read from the object itself, since renumbering may have left the stored one
      // behind.
      int32_t item = d->item;
      // `type` decides what `target` is cast to: 1 zone, 2 path, 3 junction, 4 duct, 5 exposure.
      // The two must therefore always be set together. The ambient zone is not in the zone list
      // and is written as -1.
      if (d->target && d->type == 1) item = d->target == &AmbientZone ? -1 : static_cast<const Zone *>(d->target)->nr;
      else if (d->target && d->type == 2) item = static_cast<const FlowPath *>(d->target)->nr;
      else if (d->target && d->type == 3) item = static_cast<const Junction *>(d->target)->nr;
      else if (d->target && d->type == 4) item = static_cast<const DuctSegment *>(d->target)->nr;
      else if (d->target && d->type == 5) item = static_cast<const Exposure *>(d->target)->nr;
      fprintf(f, " %g %g %g %g %d %d %d %s\n", d->offset, d->gain, d->tau, d->spare, item, d->type,
              d->measure, d->measure == 0 && d->spcs ? tok(d->spcs->head.name) : "none");
    } else if (!WriteControlData(f, n)) {
      writeError("Invalid element type ", n->kind);
    }
  }
  endLine(f);
}

/* The filter element of a placed filter (0: none), as the 2.x and 1.0 files name it. */
static int32_t filterElementNr(const Filter *flt) { return flt ? headNr(flt->elem) : 0; }

static void writeZones2x(FILE *f) {
  countLine(f, ZnLst.count, "zones");
  if (ZnLst.count > 0) fprintf(f, "! Z#  f  s#  c#  k#  l#  relHt    Vol  T0       P0  name u..\n");
  denseList(ZnLst, "Null pointer - zone: ", "Zone number mis-match: ", [&](Zone *z, int32_t) {
    int32_t r[4];
    ZoneRefs(z, r);
    // Compared with 2.4c the line ends after the units: no colour and no one-dimensional data.
    // Only the fourth unit code is limited for 2.0.
    fprintf(f, "%4d %2u %3d %3d %3d %3d %7.3f %5g %6g %7g %s %d %d %d %d\n", z->nr, (unsigned)(uint16_t)z->f,
            r[0], r[1], r[2], r[3], z->relHt, z->Vol, z->T0, z->P0, tok(z->name), z->u[0], z->u[1], z->u[2],
            lim20(z->u[3], 5));
  });
  endLine(f);
  WriteZoneConcentrations(f, ov == PRJ_OLD_20 ? "initial concentrations" : "initial zone concentrations");
}

static void writePaths2x(FILE *f) {
  countLine(f, PthLst.count, "flow paths");
  if (PthLst.count > 0)
    fprintf(f, ov == PRJ_OLD_20
                   ? "! P#  f  n#  m#  e#  f#  w#  a#  s#  c#  l#  relHt  mult wPset wPmod wazm Fahs Xmax Xmin icn dir u..\n"
                   : "! P#  f  n#  m#  e#  f#  w#  a#  s#  c#  l#    X       Y      relHt  mult wPset wPmod wazm "
                     "Fahs Xmax Xmin icn dir u..\n");
  denseList(PthLst, "Null pointer - path: ", "Path number mis-match: ", [&](FlowPath *p, int32_t) {
    int32_t r[9];
    PathRefs(p, r);
    // The f# column holds the number of the filter element and not r[3], the number of the placed
    // filter, because the 2.x files have no section of placed filters to refer to.
    fprintf(f, "%4d %2u %3d %3d %3d %3d %3d %3d %3d %3d %3d ", p->nr, flags20(p->f), r[0], r[1], r[2],
            filterElementNr(p->filter), r[4], r[5], r[6], r[7], r[8]);
    // The 2.0 line lacks the X and Y position and the second unit code, so u[0] is followed by
    // u[2]. The rest of the line has the same order in both versions.
    if (ov == PRJ_OLD_20)
      fprintf(f, "%7.3f %g %g %g %g %g %g %g %3u %2u %d %d %d\n", p->relHt, p->mult, p->wPset, p->wPmod,
              p->wazm, p->Fahs, p->Xmax, p->Xmin, (unsigned)p->icn, (unsigned)p->dir, lim(p->u[0], 5),
              p->u[2], p->u[3]);
    else
      fprintf(f, "%7.3f %7.3f %7.3f %g %g %g %g %g %g %g %3u %2u %d %d %d %d\n", p->X, p->Y, p->relHt,
              p->mult, p->wPset, p->wPmod, p->wazm, p->Fahs, p->Xmax, p->Xmin, (unsigned)p->icn,
              (unsigned)p->dir, p->u[0], p->u[1], p->u[2], p->u[3]);
  });
  endLine(f);
}

static void writeJunctions2x(FILE *f) {
  countLine(f, JctLst.count, "duct junctions");
  if (JctLst.count > 0)
    fprintf(f, ov == PRJ_OLD_20 ? "! J#  f t  z#  w# dct  k#  s#  c#  l#  relHt  T0 P0 wPset wPmod wazm u..\n"
                                : "! J#  f t  z#  w# dct  k#  s#  c#  l#    X       Y      relHt  T0 P0 wPset "
                                  "wPmod wazm u..\n");
  denseList(JctLst, "Null pointer - junction: ", "Junction number mis-match: ", [&](Junction *j, int32_t) {
    const TerminalData *t = &j->term;
    int32_t r[6];
    JunctionRefs(j, r);
    // The flag column is a constant 3 and the junction's own flags are not used. The wind profile
    // number, which 2.4c keeps in the terminal block, stands here between the zone and duct
    // numbers, for every junction.
    fprintf(f, "%4d  3 %1u %3d %3d %3d %3d %3d %3d %3d ", j->nr, (unsigned)(uint16_t)j->t, r[0],
            headNr(t->wpf), r[1], r[2], r[3], r[4], r[5]);
    // As in the path lines, 2.0 has neither position nor second unit code. The wind values of the
    // terminal are written whether or not the junction is a terminal.
    if (ov == PRJ_OLD_20)
      fprintf(f, "%7.3f %g %g %g %g %g %d %d %d %d %d %d\n", j->relHt, j->T0, j->P0, t->wPset, t->wPmod,
              t->wazm, lim(j->u[0], 5), j->u[2], j->u[3], j->icon, t->b1, t->b2);
    else
      fprintf(f, "%7.3f %7.3f %7.3f %g %g %g %g %g %d %d %d %d %d %d %d\n", j->X, j->Y, j->relHt, j->T0,
              j->P0, t->wPset, t->wPmod, t->wazm, j->u[0], j->u[1], j->u[2], j->u[3], j->icon, t->b1, t->b2);
  });
  endLine(f);
  WriteJunctionConcentrations(f, ov == PRJ_OLD_20 ? "initial concentrations" : "initial junction concentrations");
}

static void writeDuctSegments2x(FILE *f) {
  countLine(f, DctLst.count, "duct segments");
  if (DctLst.count > 0) fprintf(f, "! D#  f  n#  m#  e#  f#  s#  c# dir len Ain Aout sllc u..\n");
  denseList(DctLst, "Null pointer - duct: ", "Duct number mis-match: ", [&](DuctSegment *d, int32_t) {
    int32_t r[6];
    DuctRefs(d, r);
    // The filter element number takes the place of r[3] as in the path lines, and the flags go
    // through flags20, which alters them for 2.0 but not for 2.1.
    fprintf(f, "%4d %2u %3d %3d %3d %3d %3d %3d %3d %g %g %g %g %d %d\n", d->nr, flags20(d->f), r[0], r[1],
            r[2], filterElementNr(d->filter), r[4], r[5], d->dir, d->len, d->Ain, d->Aout, d->sllc,
            lim20(d->u[0], 5), d->u[1]);
  });
  endLine(f);
}

static void writeSourceSinks2x(FILE *f) {
  countLine(f, CssLst.count, "source/sinks");
  if (CssLst.count > 0) fprintf(f, "! #  z#  e#  s#  c#  mult  CC0\n");
  denseList(CssLst, "Null pointer - source/sink: ", "S/S number mis-match: ", [&](SourceSink *s, int32_t) {
    int32_t r[4];
    SourceSinkRefs(s, r);
    fprintf(f, "%3d %3d %3d %3d %3d %g %g\n", s->nr, r[0], r[1], r[2], r[3], s->mult, s->CC0);
  });
  endLine(f);
}

static void writeOccSchedules2x(FILE *f) {
  int32_t n = 0;
  for (NamedRecord *r = OshLst.sorted.first; r; r = r->next) n++;
  countLine(f, n, "occupancy schedules");
  for (NamedRecord *r = OshLst.sorted.first; r; r = r->next) {
    OccupancySchedule *o = reinterpret_cast<OccupancySchedule *>(r);
    // A schedule needs both its time and its zone array. If either is missing it is written with 0
    // points, which also keeps the loop from reading through a null pointer.
    int npts = o->time && o->zone ? o->npts : 0;
    fprintf(f, "%d %d %s\n", r->nr, npts, tok(r->name));
    putDesc(f, r->desc);
    for (int k = 0; k < npts; k++) {
      int32_t z = zoneNr(o->zone[k]);
      checkRef(z, 0, ZnLst.count, "Invalid zone number, schedule ", r->nr, true);
      fprintf(f, " %s %d\n", secToTime(o->time[k]), z);
    }
  }
  endLine(f);
}

// The sections follow in the fixed order of the 2.x layout. Wind profiles, AHS, exposures and
// notes go through the 2.4c functions because their lines have the same form; placed filters and
// super elements have no section here.
static void writeFile2x(FILE *f) {
  writeRunControl2x(f);
  // Must precede the species section, which prints species numbers in its contaminant line as well
  // as in the species lines.
  NumberSpecies();
  writeSpecies2x(f);
  checkIcons2x();
  WriteLevelsAs(f, ov == PRJ_OLD_20 ? 5 : INT16_MAX, 32766);
  // The sections from here on print each record's number and refer to other records by theirs, so
  // the numbering has to be settled before the first of them is written.
  NumberProjectChains();
  WriteDaySchedules(DshLst.sorted.first, f);
  WriteWeekSchedules(WshLst.sorted.first, DshLst.count, f);
  writeWindProfiles24(f);
  WriteReactions(KnrLst.sorted.first, f);
  writeFilterElements2x(f);
  writeSourceElements2x(f);
  writeFlowElements2x(f, AfeSorted.first, 0);
  writeFlowElements2x(f, DfeSorted.first, 1);
  writeControlNodes2x(f);
  writeAhs24(f);
  writeZones2x(f);
  writePaths2x(f);
  writeJunctions2x(f);
  writeDuctSegments2x(f);
  writeSourceSinks2x(f);
  writeOccSchedules2x(f);
  writeExposures24(f);
  writeNotes24(f);
  fprintf(f, "* end project file.\n");
}

/* ---- the 1.0 file -------------------------------------------------------------------------------- */

/* A 1.0 section's end: -999 and the next section's title on its line. */
static void end10(FILE *f, const char *next) { fprintf(f, "-999 %s\n", next); }

/* A name cut to what the 1.0 reader takes (12 characters; zones and levels 4). */
static const char *name10(const char *name, int max) {
  // The results share four static buffers used in turn, so up to four names can appear in one
  // print call; a fifth call overwrites the first result. Each buffer has room for 15 characters
  // and the terminator, enough for the 12 used at most.
  static char ring[4][16];
  static int next = 0;
  char *out = ring[next];
  next = (next + 1) % 4;
  snprintf(out, sizeof ring[0], "%.*s", max, tok(name));
  return out;
}

/* A description cut to the 1.0 reader's line (66 or 67 characters). */
static void desc10(FILE *f, const char *text, int max) {
  // A text that begins with "!" gets a space in front, so that its line does not look like a
  // column heading. The space counts towards the limit: with max 66 it is followed by 65
  // characters, and the line is still 66 long.
  fprintf(f, "%s%.*s\n", text[0] == '!' ? " " : "", text[0] == '!' ? max - 1 : max, text);
}

/* The contaminant position (0..nctm-1) of a species, -1 when it is none. */
static int32_t ctmIndex(const Species *sp) {
  // Species are compared by address, so this works only with pointers into the project's own
  // species list. The -1 result matters to the callers: it equals no row or column number of a
  // matrix.
  for (int32_t k = 0; k < nctm; k++)
    if (Ctm[k] == sp) return k;
  return -1;
}

static void writeRunControl10(FILE *f) {
  RunControl *rc = &PrjRunControl;
  fprintf(f, "%s\n", PrjDescription);
  fprintf(f, "5 %d %d %u %u 3\n", rc->rows, rc->cols, (unsigned)(uint16_t)rc->ud, (unsigned)(uint16_t)rc->uf);
  fprintf(f, "%g %d %g %g %d %g %g\n", rc->T, rc->uT, rc->N, rc->wH, lim(rc->uwH, 5), rc->Ao, rc->a);
  end10(f, "run control:");
  const RcWeather &s = rc->ssWeather, &w = rc->wptWeather;
  fprintf(f, "%g %d %g %d %g %d %g %d %d %s\n", s.Ta, s.uTa, s.Pb, s.uPb, s.Ws, s.uWs, s.Wd, s.uWd, s.day,
          tok(rc->wthFile));
  fprintf(f, "%g %d %g %d %g %d %g %d %d\n", w.Ta, w.uTa, w.Pb, w.uPb, w.Ws, w.uWs, w.Wd, w.uWd, w.day);
  // The 1.0 reader counts longitude and time zone positive to the west.
  fprintf(f, "%g %g %g %g %g 1 %d %d\n", rc->latd, -rc->longtd, 0.0, -rc->tznr, rc->altd, rc->ualtd,
          lim(rc->uTgrnd, 5));
  // The twelve values of this line are fixed. Of the ground temperature, only the unit code is
  // taken from the run control, in the line before.
  for (int i = 0; i < 12; i++) fprintf(f, " 283.15");
  fprintf(f, "\n");
  fprintf(f, "%d %d %d %d %g %d %g %g %g %d %d\n", rc->list, rc->sim_af, rc->afslae, rc->aflmaxi, rc->aflcnvg,
          rc->afmaxi, rc->afrelax, rc->afrcnvg, rc->afacnvg, rc->uac, rc->Tadj);
  // The 1.0 line combines settings that later files spread over three solver lines: full settings
  // for the trace solver, those of the cyclic solver without its unit, and of the non-trace solver
  // just the unit code.
  const RcSolver &t = rc->mfTrace, &c = rc->mfCyclic;
  fprintf(f, "%d %d %d %g %g %g %d %g %g %g %d\n", rc->sim_mf, t.slae, t.maxi, t.relax, t.relcnvg, t.abscnvg,
          c.maxi, c.relax, c.relcnvg, c.abscnvg, rc->mfNonTrace.ucc);
  fprintf(f, "%d %d %d %ld %ld %ld %d %d %ld\n", rc->date_st, rc->date_0, rc->date_1, (long)rc->time_st,
          (long)rc->time_0, (long)rc->time_1, rc->t_step, rc->t_list, (long)rc->t_scrn);
  const int32_t *x = rc->extra;
  // Same check as for the later versions, needed because the line below holds the same extra
  // values.
  checkExtraShorts();
  // The line has 32 values: eleven output flags, which 2.x writes in lines of their own, and then
  // the same 21 that flagLine21 writes, with doDlg last.
  fprintf(f, " %d %d %d %d %d %d %d %d %d %d %d 0 %d %d %d 0 %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d\n",
          rc->pfsave, rc->zfsave, rc->zcsave, rc->vol, rc->ach, rc->achBW, rc->cbw, rc->exp, rc->expBW, rc->age,
          rc->ageBW, rc->rzf, rc->rzm, rc->rz1, x[0], x[1], x[2], x[3], x[4], rc->cnvgSS, rc->densZP,
          rc->stackD, rc->dodMdt, x[9], x[10], x[11], x[12], x[13], x[14], rc->doDlg);
  end10(f, "contaminants:");
}

static void writeFile10(FILE *f) {
  writeRunControl10(f);
  // Both numberings are done before the first section that needs them, since the contaminant table
  // and the record numbers are used throughout the rest of the file.
  NumberSpecies();
  NumberProjectChains();
  // A 1.0 file knows contaminants only. Species that are not simulated are not written, and later
  // sections name a species by its position in this list, counted from 0.
  fprintf(f, "%d\n", nctm);
  for (int32_t k = 0; k < nctm; k++) {
    const Species *sp = Ctm[k];
    int16_t u = concUnit25(sp, sp->u[0]);
    fprintf(f, "%s %g %g %g %d\n", name10(sp->head.name, 12), sp->molwt, sp->decay, sp->CCdef, u >= 40 ? 0 : u);
  }
  end10(f, "sketch data:");

  int32_t nlev = IndexLevels();
  fprintf(f, "%d\n", nlev);
  for (Level *lev = LevFirst; lev; lev = lev->next) {
    int32_t ni = 0;
    // Icons of kind 168 and above are the control links and control nodes, which have no
    // counterpart in this file. The same test must be used for the count and for the lines below,
    // or the reader would lose its place; an ambient icon, kind 7, is written with the number
    // 32766.
    for (const SketchIcon *ic = lev->icons; ic; ic = ic->next) ni += ic->kind < 168;
    fprintf(f, "%d %g %g %d %d %d %s ! level\n", lev->nr, lev->refHt, lev->delHt, lim(lev->u[0], 5),
            lim(lev->u[1], 5), ni, name10(lev->name, 4));
    for (const SketchIcon *ic = lev->icons; ic; ic = ic->next)
      if (ic->kind < 168) fprintf(f, "%d %d %d %d\n", ic->kind, ic->col, ic->row, ic->kind == 7 ? 32766 : ic->nr);
  }
  end10(f, "day-schedules:");

  fprintf(f, "%d\n", DshLst.count);
  for (NamedRecord *r = DshLst.sorted.first; r; r = r->next) {
    DaySchedule *d = reinterpret_cast<DaySchedule *>(r);
    // With one of the two arrays missing the schedule is written with 0 points. Times are printed
    // as the stored number here, not as clock text.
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
    // All twelve numbers are written before the error is raised, so a schedule with several bad
    // entries gives a single message with its name. A missing day schedule is caught too if its
    // number falls outside 1 to the list's count.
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
    int npts = w->npts < 0 ? 0 : w->npts > (int)WPF_MAXPTS ? (int)WPF_MAXPTS : w->npts;
    fprintf(f, "%d %d %d %s\n", r->nr, npts, w->type, name10(r->name, 12));
    desc10(f, r->desc, 67);
    for (int k = 0; k < npts; k++) fprintf(f, " %g %g\n", w->azm[k], w->coef[k]);
  }
  end10(f, "reactions:");

  // The n x n matrix of a reaction by contaminant position: row of the product, column of
  // the source, as the 1.0 reader takes it.
  fprintf(f, "%d\n", KnrLst.count);
  for (NamedRecord *r = KnrLst.sorted.first; r; r = r->next) {
    KineticReaction *kr = reinterpret_cast<KineticReaction *>(r);
    fprintf(f, "%d %s\n", r->nr, name10(r->name, 12));
    desc10(f, r->desc, 66);
    // For contaminants A and B and one term with source A, product B and coefficient 5, the rows
    // are "0 0" and "5 0". Terms with a species that is not simulated have index -1 and match no
    // cell. The inner loop does not stop at a match, so the last of two terms for the same pair
    // wins.
    for (int32_t row = 0; row < nctm; row++) {
      for (int32_t col = 0; col < nctm; col++) {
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
    const FltCef *d = e->kind == 0 ? static_cast<const FltCef *>(e->data) : nullptr;
    if (!d) writeError("Invalid element type ", e->kind);
    // The loop runs over the contaminants and not over the element's own entries, so each line has
    // nctm values. An element of another kind gives zeros along with the error above, and of two
    // entries for one species the last counts.
    for (int32_t k = 0; k < nctm; k++) {
      float eff = 0;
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
    bool known = e->kind >= 0 && e->kind < CSE_KINDS;
    fprintf(f, "%d %d %s %s\n", r->nr, ctmIndex(e->spcs), known ? CseKindKeywords[e->kind] : "null",
            name10(r->name, 12));
    desc10(f, r->desc, 71);
    // Nothing has been written when this returns false, so an empty line takes the place of the
    // data line.
    if (!writeCseData2x(f, e)) {
      fprintf(f, "\n");
      writeError("Invalid element type ", e->kind);
    }
  }
  end10(f, "flow|duct elements:");
  // These two sections need no 1.0 version of their own: the function treats 1.0 like 2.0 in
  // titles and unit limits, and it writes both the count and the section end itself. That is why
  // no end10 call stands between them or after them.
  writeFlowElements2x(f, AfeSorted.first, 0);
  writeFlowElements2x(f, DfeSorted.first, 1);

  fprintf(f, "%d\n", AhsLst.count);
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
    ZoneRefs(z, r);
    // Bit 2 is not copied from the zone but set afresh from its volume. Flags 5 with a volume of
    // 30 become 1, and flags 1 with a volume of 0 become 5.
    unsigned flags = ((unsigned)(uint16_t)z->f & ~4u) | (z->Vol <= 0 ? 4u : 0u);
    // Of the four references only k# and l# are written, r[2] and r[3]; the schedule and control
    // numbers have no column.
    fprintf(f, "%d %u %g %g %g %g %d %d %d %d %d %s %d\n", z->nr, flags, z->relHt, z->T0, z->P0, z->Vol, r[2],
            z->u[0], z->u[1], z->u[2], lim(z->u[3], 5), name10(z->name, 4), r[3]);
    // The initial concentrations follow each zone in contaminant order. A zone without a CC0 array
    // gets zeros, so the line is complete either way; without contaminants the line is absent.
    if (nctm > 0) {
      for (int32_t k = 0; k < nctm; k++) fprintf(f, " %g", z->CC0 ? z->CC0[k] : 0.0f);
      fprintf(f, "\n");
    }
  });
  end10(f, "path data:");

  fprintf(f, "%d\n", PthLst.count);
  denseList(PthLst, "Null pointer - path: ", "Path number mis-match: ", [&](FlowPath *p, int32_t) {
    int32_t r[9];
    PathRefs(p, r);
    // Two columns have a double use. A path with a wind profile writes its pressure modifier and
    // wall azimuth there, a path without one its fixed wind pressure and Fahs. The reader can tell
    // which by the profile number in r[4].
    bool wind = p->wpf != nullptr;
    // The order differs from later files: the schedule number r[6] comes before the AHS number
    // r[5], and the level r[8] closes the line. The control number r[7] is left out, as there is
    // no control section.
    fprintf(f, "%d %u %d %d %d %d %d %d %d ", p->nr, flags20(p->f), r[0], r[1], r[2], filterElementNr(p->filter),
            r[4], r[6], r[5]);
    fprintf(f, "%g %g %g %g %g %g %u %u %d %d %d %d\n", p->mult, p->relHt, wind ? p->wPmod : p->wPset,
            wind ? p->wazm : p->Fahs, p->Xmax, p->Xmin, (unsigned)p->icn, (unsigned)p->dir, lim(p->u[0], 5),
            p->u[2], p->u[3], r[8]);
  });
  end10(f, "junction data:");

  fprintf(f, "%d\n", JctLst.count);
  denseList(JctLst, "Null pointer - junction: ", "Junction number mis-match: ", [&](Junction *j, int32_t) {
    const TerminalData *t = &j->term;
    int32_t r[6];
    JunctionRefs(j, r);
    // As for paths, one column holds either the pressure modifier or the fixed wind pressure; the
    // azimuth has a column of its own here and is written in both cases.
    bool wind = t->wpf != nullptr;
    // The flags are rebuilt from the type, 7 for a terminal and 3 for a plain junction. References
    // r[2] to r[4] are not written.
    fprintf(f, "%d %u %u %g %g %g %g %g %d %d %d %d %d %d %d %d %d %d\n", j->nr, j->t ? 7u : 3u,
            (unsigned)(uint16_t)j->t, j->relHt, j->T0, j->P0, wind ? t->wPmod : t->wPset, t->wazm, r[0],
            headNr(t->wpf), r[1], r[5], lim(j->u[0], 5), j->u[2], j->u[3], j->icon, t->b1, t->b2);
    if (nctm > 0) {
      for (int32_t k = 0; k < nctm; k++) fprintf(f, " %g", j->CC0 ? j->CC0[k] : 0.0f);
      fprintf(f, "\n");
    }
  });
  end10(f, "duct segment data:");

  fprintf(f, "%d\n", DctLst.count);
  denseList(DctLst, "Null pointer - duct: ", "Duct number mis-match: ", [&](DuctSegment *d, int32_t) {
    int32_t r[6];
    DuctRefs(d, r);
    // The schedule number r[4] stands before the filter element here, the reverse of the 2.x line,
    // and the control number r[5] is omitted.
    fprintf(f, "%d %u %d %d %d %d %d %d %g %g %g %g %d %d\n", d->nr, flags20(d->f), r[0], r[1], r[2], r[4],
            filterElementNr(d->filter), d->dir, d->len, d->Ain, d->Aout, d->sllc, lim(d->u[0], 5), d->u[1]);
  });
  end10(f, "source/sink data:");

  fprintf(f, "%d\n", CssLst.count);
  denseList(CssLst, "Null pointer - source/sink: ", "S/S number mis-match: ", [&](SourceSink *s, int32_t) {
    int32_t r[4];
    SourceSinkRefs(s, r);
    // The fourth reference, the control number, is dropped.
    fprintf(f, "%d %d %d %d %g %g\n", s->nr, r[0], r[1], r[2], s->mult, s->CC0);
  });
  end10(f, "occupancy schedules:");

  fprintf(f, "%d\n", OshLst.count);
  for (NamedRecord *r = OshLst.sorted.first; r; r = r->next) {
    OccupancySchedule *o = reinterpret_cast<OccupancySchedule *>(r);
    int npts = o->time && o->zone ? o->npts : 0;
    fprintf(f, "%d %d %s\n", r->nr, npts, name10(r->name, 12));
    desc10(f, r->desc, 66);
    for (int k = 0; k < npts; k++) {
      // The zone number is checked against the list before it is written, as in the 2.x schedules;
      // the point line is printed in either case.
      int32_t z = zoneNr(o->zone[k]);
      checkRef(z, 0, ZnLst.count, "Invalid zone number, schedule ", r->nr, true);
      fprintf(f, " %ld %d\n", (long)o->time[k], z);
    }
  }
  end10(f, "exposure data:");

  // One generation line per contaminant, in contaminant order (rate 0 where none).
  fprintf(f, "%d\n", PxLst.count);
  denseList(PxLst, "Null pointer - exposure: ", "Exposure number mis-match: ", [&](Exposure *x, int32_t) {
    fprintf(f, "%d %d %d %g %g %g %d %d\n", x->nr, x->gen, 0, x->mult, 0.0, 0.0, 0, 0);
    desc10(f, x->desc, 67);
    for (int k = 0; k < 12; k++) fprintf(f, " %d", headNr(x->osch[k]));
    fprintf(f, "\n");
    // For each contaminant the chain is searched from its start and the first match is taken; a
    // second generation of the same species is not written. The generation count in the header is
    // 0 because the number of lines is fixed by nctm.
    for (int32_t k = 0; k < nctm; k++) {
      const OccGeneration *g = x->gens;
      while (g && g->spcs != Ctm[k]) g = g->next;
      fprintf(f, " %g %d %d\n", g ? g->rate : 0.0f, g ? headNr(g->sched) : 0, g ? lim(g->u, 35) : 0);
    }
  });
  end10(f, "annotation data:");

  fprintf(f, "%d\n", NtLst.count);
  denseList(NtLst, "Null pointer - note: ", "Note number mis-match: ",
            [&](Note *n, int32_t) { fprintf(f, "%d %.67s\n", n->nr, n->text); });
  end10(f, "end project file.");
}

/* ---- the whole file ----------------------------------------------------------------------------- */

static void writeFile24(FILE *f) {
  // Shared by 3.0 and 2.4c. Sections that have the same lines as in a current file go to the
  // current writer; those that differ have a function here, and where only a kind is unknown to
  // the version a refusal pass precedes the current writer.
  writeRunControl24(f);
  NumberSpecies();
  writeSpecies24(f);
  // Runs before the levels are written so that an icon number it corrects is already right in the
  // file.
  CheckIconList();
  WriteLevels(f);
  NumberProjectChains();
  WriteDaySchedules(DshLst.sorted.first, f);
  WriteWeekSchedules(WshLst.sorted.first, DshLst.count, f);
  writeWindProfiles24(f);
  WriteReactions(KnrLst.sorted.first, f);
  // The current writer does not know the version being written, so kinds that are too new have to
  // be reported before it is called.
  refuseKinds<FilterElement>(FlteLst.sorted.first, refusedFilterKind);
  WriteFilterElements(FlteLst.sorted.first, f);
  WriteFilters(f);
  // The 2.4c function converts a concentration unit and refuses kinds on its own. For 3.0 the
  // current lines are right as they stand, so only the refusal pass is added.
  if (ov == PRJ_OLD_24) {
    writeSourceElements24(f);
  } else {
    refuseKinds<SourceSinkElement>(CseLst.sorted.first, refusedSourceKind);
    WriteSourceElements(CseLst.sorted.first, f);
  }
  refuseKinds<FlowElement>(AfeSorted.first, refusedFlowKind);
  WriteFlowElements(AfeSorted.first, f, 0);
  refuseKinds<FlowElement>(DfeSorted.first, refusedFlowKind);
  WriteFlowElements(DfeSorted.first, f, 1);
  // The nodes inside a super element belong to it and are not in the project's control list, so
  // the check of CtLst below would not reach them.
  for (NamedRecord *r = SELst.sorted.first; r; r = r->next) {
    ControlSuperElement *se = reinterpret_cast<ControlSuperElement *>(r);
    refuseCtrlKinds(se->nodes, se->nn);
  }
  WriteSuperElements(SELst.sorted.first, f);
  refuseCtrlKinds(CtLst.vec, CtLst.count);
  WriteControlNodes(f, CtLst.count, CtLst.vec, 0);
  writeAhs24(f);
  writeZones24(f);
  writePaths24(f);
  writeJunctions24(f);
  writeDuctSegments24(f);
  writeSourceSinks24(f);
  WriteOccSchedules(f);
  writeExposures24(f);
  writeNotes24(f);
  fprintf(f, "* end project file.\n");
}

void WriteProjectFileVersion(FILE *f, int version) {
  // Must be set before anything is written, as nearly every function here reads it. Being a single
  // static, it allows one file to be written at a time.
  ov = version;
  switch (version) {
    case PRJ_OLD_30:
    case PRJ_OLD_24: writeFile24(f); break;
    case PRJ_OLD_21:
    case PRJ_OLD_20: writeFile2x(f); break;
    case PRJ_OLD_10: writeFile10(f); break;
    // An unknown version leaves the file empty, and the error makes the save fail.
    default: errorReport(ERROR_SEV, __FILE__, __LINE__, "Unknown project version", ""); break;
  }
}

/* ---- what an older file cannot hold ------------------------------------------------------------ */

/* Items of a placed list that match. */
template <class T, class F> static int32_t countItems(const PrjList<T> &l, F &&match) {
  // Slots count from 1 up to and including the count; empty ones are skipped and do not match.
  int32_t n = 0;
  for (int32_t i = 1; i <= l.count; i++)
    if (const T *x = slot(l.vec, i))
      if (match(x)) n++;
  return n;
}

// Works from the project and the version given, without touching `ov`, so it can be called before
// a save starts. It lists what is silently left out or simplified; element kinds that a version
// refuses are not among these, since they stop the save with an error.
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
  // Occupant generations hang in chains below the exposures and not in a list of their own, so
  // countItems cannot reach them and they are added by hand.
  for (int32_t i = 1; i <= PxLst.count; i++)
    if (const Exposure *x = slot(PxLst.vec, i))
      for (const OccGeneration *g = x->gens; g; g = g->next) cdvf += g->cdvf != 0;
  int32_t kuv = 0;
  for (NamedRecord *r = SpcsLst.sorted.first; r; r = r->next) kuv += reinterpret_cast<Species *>(r)->Kuv != 0.0f;
  int32_t cfd = countItems(ZnLst, [](const Zone *z) { return z->cfdName[0] != 0; }) +
                countItems(PthLst, [](const FlowPath *p) { return p->cfdName[0] != 0; }) +
                countItems(CssLst, [](const SourceSink *s) { return s->cfdName[0] != 0; });
  int32_t colours = countItems(ZnLst, [](const Zone *z) { return z->clr > 39; }) +
                    countItems(JctLst, [](const Junction *j) { return j->clr > 39; }) +
                    countItems(DctLst, [](const DuctSegment *d) { return d->clr > 39; });
  // Each row applies to its version and the older ones: a 3.0 save reports lost Kuv constants but
  // not CFD links, while a 2.4c save reports both. Settings that are true or false give 1 or 0 in
  // the count, so a lost setting is listed with a 1.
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
         // A source counts as placed if one of its six coordinates is nonzero; six zeros mean no
         // placement.
         return s->Xmin != 0 || s->Ymin != 0 || s->Hmin != 0 || s->Xmax != 0 || s->Ymax != 0 || s->Hmax != 0;
       }), "source/sink placements within their zones"},
      {PRJ_OLD_21, FltLst.count, "placed filters' loadings (a path or duct keeps only its filter element)"},
      {PRJ_OLD_21, SELst.count, "control super elements"},
      {PRJ_OLD_10, CtLst.count, "control nodes (the 1.0 file has no control network)"},
  };
  std::string text;
  // The lines come out in the order of the table, with two spaces in front, and an empty string
  // means that nothing is lost.
  for (const Loss &l : losses)
    if (version <= l.upTo && l.n > 0) text += "  " + std::to_string(l.n) + " " + l.what + "\n";
  return text;
}

int ConfirmVersionLosses(int version, int (*askOkCancel)(const char *text)) {
  std::string lost = VersionLosses(version);
  // With nothing to lose the user is not asked, and the answer is yes.
  if (lost.empty()) return 1;
  std::string text = std::string("A ") + versionWord(version) + " project file cannot hold:\n" + lost +
                     "These are left out of the file; the open project keeps them.";
  // Without a function to ask with, the save is approved; otherwise its result is passed on
  // unchanged.
  return askOkCancel ? askOkCancel(text.c_str()) : 1;
}

/* ---- the save ---------------------------------------------------------------------------------- */

static int saveVersion;
// SaveThroughTemp takes a function whose sole argument is the stream, so the version reaches it
// through the static above, which must be set before the call.
static void writeSaveVersion(FILE *f) { WriteProjectFileVersion(f, saveVersion); }

// Returns 1 for any nonzero result of the write and 0 otherwise. The log lines and the timing are
// for 1.0 only, and they need an open log stream.
int SaveProjectVersion(int version, const char *path) {
  saveVersion = version;
  FILE *log = errLogStream();
  if (version == PRJ_OLD_10 && log) fprintf(log, "Save PRJ ");
  // The first call gives the starting point and the second, with that value as its argument, the
  // time spent since then.
  float start = elapsedSec(0.0f);
  // The project's own file is not written: its changed flags stay as they are, so that
  // closing still asks to save the changes.
  int result = SaveThroughTemp(path, writeSaveVersion) ? 1 : 0;
  if (version == PRJ_OLD_10 && log) fprintf(log, "\nTime to save project file: %6.2f s\n\n", elapsedSec(start));
  return result;
}

// One entry for each version, for callers that need a save function with just the path as its
// argument.
int SaveProject30(const char *path) { return SaveProjectVersion(PRJ_OLD_30, path); }
int SaveProject24(const char *path) { return SaveProjectVersion(PRJ_OLD_24, path); }
int SaveProject21(const char *path) { return SaveProjectVersion(PRJ_OLD_21, path); }
int SaveProject20(const char *path) { return SaveProjectVersion(PRJ_OLD_20, path); }
int SaveProject10(const char *path) { return SaveProjectVersion(PRJ_OLD_10, path); }

void ProposedVersionPath(int version, const char *projectPath, char *path, int size, char *title,
                         int titleSize) {
  // Both results start empty, so the caller can recognise a failure by an empty path. Both buffers
  // must have room for at least one character.
  path[0] = title[0] = '\0';
  char drive[3], folder[256], name[256];
  // A path that cannot be split or has no file name, such as a project that was never saved,
  // leaves both results empty. The extension is not asked for, because ".prj" is always used
  // below.
  if (pathsplit(projectPath, drive, sizeof drive, folder, sizeof folder, name, sizeof name, nullptr, 0) ||
      !name[0])
    return;
  const char *suffix = version == PRJ_OLD_30   ? "(3.0)"
                       : version == PRJ_OLD_24 ? "(2.4)"
                       : version == PRJ_OLD_21 ? "(2.1)"
                       : version == PRJ_OLD_20 ? "(2.0)"
                                               : "(1.0)";
  // A project House.prj saved as 2.4c gets the title "House(2.4)" and the file name
  // "House(2.4).prj" in the same folder, so the proposal differs from the project's own file. The
  // path is built from the title, so a title cut to titleSize shortens the file name too.
  snprintf(title, (size_t)titleSize, "%s%s", name, suffix);
  // If the merged path does not succeed the title is cleared along with it, so the two are either
  // both set or both empty.
  if (PathMerge(path, size, drive, folder, title, ".prj") < 0) path[0] = title[0] = '\0';
}
