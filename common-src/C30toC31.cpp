// C30toC31: the upgrade step from project version 3.0 to 3.1. The run control is rebuilt
// (sketch scale and origin, the CVODE settings, and the density and output settings that
// 3.0 kept in a flag line), and orifice and powerlaw duct elements get their laminar
// coefficient and hydraulic diameter recomputed. Editor build only.
#include "prj-upgrade.h"

#if defined(NORVEL_EDITOR)

#include <cmath>

#include "prj-afe.h"
#include "prj-file-util.h"
#include "prj-read-util.h"

/* Settings that 3.0 kept in the flag line after the run control's "!vol" pair, taken in
 * a first pass because 3.1 writes them on earlier lines. */
struct RunFlags30 {
  int16_t tsdens, rzf, rzm, rz1, cnvgSS, densZP, stackD, dodMdt, wpctrig;
};
static RunFlags30 flags30;

/* First pass over the run control. 0 when the input could be read. */
static int readRunFlags30(const char *in) {
  if (nxtOpen(in, __FILE__, __LINE__)) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not find save flags: ", in, "");
    return 1;
  }
  char line[RD_BUFLEN];
  // Lines 2 to 31 (header, description and the run control through "!tsdens relax tsmaxi").
  for (int i = 0; i < 30; i++) nxtItem(line, 4, sizeof line);
  RunFlags30 &f = flags30;
  f.tsdens = readShort(RD_LINE_START);
  for (int i = 0; i < 9; i++) nxtItem(line, 4, sizeof line);
  int16_t flag[22];
  for (int i = 1; i <= 21; i++) flag[i] = readShort(i == 1 ? RD_LINE_START : RD_NEXT);
  f.rzf = flag[2];
  f.rzm = flag[3];
  f.rz1 = flag[4];
  f.cnvgSS = flag[11];
  f.densZP = flag[12];
  f.stackD = flag[13];
  f.dodMdt = flag[14];
  f.wpctrig = flag[21];
  // Density that varies in time needs both density flags; without either the zone density
  // follows no pressure either.
  if (f.tsdens == 0 && f.dodMdt == 0) {
    if (f.densZP == 1) f.densZP = 0;
  } else {
    f.tsdens = f.densZP = f.dodMdt = 1;
  }
  nxtClose();
  return 0;
}

/* Run control lines copied as they stand, each checked against its layout. */
static int copyRun(FILE *out, const char *layout) { return cnvCopyLayout(out, "run control", layout); }

int cnv31RunControl(FILE *out) {
  const RunFlags30 &f = flags30;
  int16_t rows = cnvRowsLine(out);
  fprintf(out, "!  scale     us  orgRow  orgCol  invYaxis showGeom\n");
  fprintf(out, " %10.3e  %2d   %5d   %5d    %2d       %2d\n", 1.0, 1, rows - 2, 1, 0, 0);
  if (copyRun(out, "fffffiiiii/fffffiiiii/D/D/D/D/D/D/D/ffffi")) return 1;
  float epsP = readFloat(RD_LINE_START), epsS = readFloat(RD_NEXT);
  int32_t tShift = readTime(RD_NEXT);
  int dStart = readMonthDay(RD_NEXT), dEnd = readMonthDay(RD_NEXT);
  int16_t wp = readShort(RD_NEXT), mf = readShort(RD_NEXT);
  fprintf(out, "! epsP epsS  tShift  dStart dEnd wp mf wpctrig\n");
  fprintf(out, "  %.2f %.2f %s %5s %5s %2d %2d %2d\n", epsP, epsS, cnvTime(tShift),
          cnvMonthDay(dStart), cnvMonthDay(dEnd), wp, mf, f.wpctrig);
  if (copyRun(out, "fffffii/iiifffifi/iiifii/iifffi/iiiffffi/iiiffffi")) return 1;
  fprintf(out, "      %5d %3d %4d %9.2e %9.2e %5.3f       %3d ! (cvode)\n", 0, 1, 100, 1e-6, 1e-15,
          1.1, 0);
  int16_t s1 = readShort(RD_LINE_START), s2 = readShort(RD_NEXT), s3 = readShort(RD_NEXT);
  float celldx = readFloat(RD_NEXT);
  int16_t s4 = readShort(RD_NEXT), s5 = readShort(RD_NEXT);
  fprintf(out, "!mf_solver sim_1dz sim_1dd   celldx  sim_vjt udx\n");
  fprintf(out, "%6d %8d %7d    %9.2e %4d %5d\n", s1, s2, s3, celldx, s4, s5);
  fprintf(out, "!cvode    rcnvg     acnvg    dtmax\n%4d    %9.2e %9.2e %6.2f\n", 0, 1e-6, 1e-13, 0.0);
  (void)readShort(RD_LINE_START);   // tsdens: the first pass's value holds
  float relax = readFloat(RD_NEXT);
  int16_t tsmaxi = readShort(RD_NEXT);
  fprintf(out, "!tsdens relax tsmaxi cnvgSS densZP stackD dodMdt\n");
  fprintf(out, "%6d %6.2f %5d %5d %5d %5d %5d\n", f.tsdens, relax, tsmaxi, f.cnvgSS, f.densZP,
          f.stackD, f.dodMdt);
  if (copyRun(out, "wwwwwwwww/iww/iiiii/iiiiiiii")) return 1;
  fprintf(out, "!rzf rzm rz1 csm srf log\n%3d %3d %3d   1   1   1\n", f.rzf, f.rzm, f.rz1);
  int32_t flag[22];
  for (int i = 1; i <= 21; i++) flag[i] = readInt(i == 1 ? RD_LINE_START : RD_NEXT);
  fprintf(out, "! 0  1  2  3  4  5  6  7  8  9  10 11 12 13 14 15 <- extra[]\n");
  fprintf(out, "   0   0 %2d %2d  %2d  %2d  %2d  %2d  %2d  %2d  %2d  %2d  %2d  %2d  %2d  %2d\n", flag[8],
          flag[9], flag[10], 0, 0, 0, 0, flag[15], flag[16], flag[17], flag[18], flag[19], flag[20],
          0);
  if (copyRun(out, "c/F/iii")) return 1;
  int16_t cfd = readShort(RD_LINE_START);
  float conv = readFloat(RD_NEXT);
  int16_t v[4];
  for (int16_t &x : v) x = readShort(RD_NEXT);
  fprintf(out, "!cfd  cfdcnvg   var zref  maxi dtcmo\n%3d  %9.2e %3d %3d   %5d %3d\n", cfd, conv, v[0],
          v[1], v[2], v[3]);
  cnvEnd(out);
  return 0;
}

/* Element lines copied as they stand, each checked against its layout. */
static int copyData(FILE *out, const char *layout) {
  return layout ? cnvCopyLayout(out, "flow elements", layout) : 0;
}

/* Lines of a count read from the file, copied and checked; a count the file cannot hold is
 * refused. */
static void copyCounted(FILE *out, int32_t n, const char *what, const char *layout) {
  if (!prjCountOk(n, what)) return;
  for (int32_t i = 0; i < n; i++)
    if (copyData(out, layout)) return;
}

static const char DuctTrailerLines[] = "ffffffff/iiiiiiii";

/* Laminar coefficient of an orifice or powerlaw duct from its turbulent law (Ct, n), area
 * A (m2) and transition Reynolds number; the hydraulic diameter (m) of a circle of area A
 * into *D. Without a positive Ct, n or D there is no laminar part: 0. */
static float laminar(float Ct, float n, float A, float Re, float *D) {
  *D = sqrtf(A * 1.27324f);
  return CalcLaminarCoef(Ct, n, A, *D, Re, 1);
}

static void convertElementData(FILE *out, int kind) {
  switch (kind) {
    case AFE_PLR_ORFC: {
      float v[7];
      for (int i = 0; i < 7; i++) v[i] = readFloat(i ? RD_NEXT : RD_LINE_START);
      int16_t a = readShort(RD_NEXT), b = readShort(RD_NEXT);
      float D, lam = laminar(v[1], v[2], v[3], v[6], &D);
      fprintf(out, " %g %g %g %g %g %g %g %d %d\n", lam, v[1], v[2], v[3], D, v[5], v[6], a, b);
      break;
    }
    case AFE_DCT_PLR: {
      float v[6];
      for (int i = 0; i < 6; i++) v[i] = readFloat(i ? RD_NEXT : RD_LINE_START);
      int16_t a = readShort(RD_NEXT), b = readShort(RD_NEXT);
      float D, lam = laminar(v[1], v[2], v[3], 30.0f, &D);
      fprintf(out, " %g %g %g %g %g %g %d %d\n", lam, v[1], v[2], v[3], D, v[5], a, b);
      copyData(out, DuctTrailerLines);
      break;
    }
    case AFE_FAN_FAN:
    case AFE_DCT_FAN: {
      if (copyData(out, "fffffff")) break;
      float v[4];
      for (int i = 0; i < 4; i++) v[i] = readFloat(i ? RD_NEXT : RD_LINE_START);
      int16_t npts = readShort(RD_NEXT);
      float w = readFloat(RD_NEXT);
      int16_t s = readShort(RD_NEXT);
      fprintf(out, " %g %g %g %g %d %g %d\n", v[0], v[1], v[2], v[3], npts, w, s);
      copyCounted(out, npts, "fan point", "fififi");
      if (kind == AFE_DCT_FAN && !cnvErrors()) copyData(out, DuctTrailerLines);
      break;
    }
    case AFE_CSF_FSP: case AFE_CSF_QSP: case AFE_CSF_PSF: case AFE_CSF_PSQ:
    case AFE_DCT_FSP: case AFE_DCT_QSP: case AFE_DCT_PSF: case AFE_DCT_PSQ: {
      int16_t npts = readShort(RD_LINE_START), a = readShort(RD_NEXT), b = readShort(RD_NEXT);
      fprintf(out, " %d %d %d\n", npts, a, b);
      copyCounted(out, npts, "curve point", "ff");
      if (kind >= AFE_DCT_FSP && !cnvErrors()) copyData(out, DuctTrailerLines);
      break;
    }
    case AFE_SUP_AFE: {
      int32_t nsub = readInt(RD_LINE_START), a = readInt(RD_NEXT);
      int16_t b = readShort(RD_NEXT);
      fprintf(out, "  %d %d %d\n", nsub, a, b);
      copyCounted(out, nsub, "sub-element", "ifi");
      break;
    }
    default:   // the other kinds' lines are the same in 3.1
      copyData(out, cnvKindLayout(CNV_FLOW_ELEMENTS, kind));
      break;
  }
}

int cnv31FlowElements(FILE *out, int duct) {
  int32_t count = cnvCount(duct ? "duct element" : "flow element");
  fprintf(out, duct ? "%d ! duct elements:\n" : "%d ! flow elements:\n", count);
  for (int32_t i = 1; i <= count; i++) {
    int32_t nr = readInt(RD_LINE_START);
    cnvNumber(nr, i, "Element number mis-match: ");
    unsigned icon = rdByte(RD_NEXT);
    int kind = rdKeyword(AfeKindKeywords, RD_NEXT);
    char name[NAMELEN], desc[DESCLEN];
    cnvName(name, sizeof name, "element name");
    cnvDesc(desc, "element description");
    if (kind >= AFE_FILE_KINDS) {
      prjError("Invalid element type ", kind);
      break;
    }
    fprintf(out, "%d %u %s %s\n%s\n", nr, icon, AfeKindKeywords[kind], name, desc);
    convertElementData(out, kind);
    if (cnvErrors()) break;
  }
  cnvEnd(out);
  return 0;
}

static int flowElements31(FILE *out) { return cnv31FlowElements(out, 0); }
static int ductElements31(FILE *out) { return cnv31FlowElements(out, 1); }

static int body31(FILE *out) {
  // Converted; every other section is copied.
  static const CnvConverter converters[] = {
      {CNV_RUN, cnv31RunControl},
      {CNV_FLOW_ELEMENTS, flowElements31},
      {CNV_DUCT_ELEMENTS, ductElements31}};
  return cnvStepSections(out, converters, (int)(sizeof converters / sizeof converters[0]));
}

int convertC30toC31(const char *in, const char *out) {
  FILE *probe = fopen(in, "rb");
  if (!probe) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not find save flags: ", in, "");
    return 1;
  }
  fclose(probe);
  // The first pass reads whole lines too: lines the stream cannot hold are refused first.
  int64_t bytes = 0;
  if (prjScanFile(in, &bytes)) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not read project file", "");
    return 1;
  }
  if (readRunFlags30(in)) return 1;
  return cnvRun(in, out, "NorvelW 3.1 0", body31);
}

#endif
