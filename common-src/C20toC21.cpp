// C20toC21: the upgrade step from project version 2.0 to 2.1. Flow paths and duct junctions
// are placed on the plan (X and Y, written 0) and gain a unit index; the path flag bits
// above the first move up two places; the run control gains the file name, reference point
// and epsP lines; species gain a particle diameter and density (0). Editor build only.
#include "prj-upgrade.h"

#if defined(NORVEL_EDITOR)

#include "prj-read-util.h"

static int cnv21RunControl(FILE *out) {
  cnvRowsLine(out);
  cnvWeatherLines(out);
  cnvCopyLines(out, 2);   // weather and contaminant file names
  fprintf(out, "null ! no continuous values file\nnull ! no discrete values file\nnull ! no WPC file\n"
               "null ! no EWC file\nWPC description\n");
  fprintf(out, "!  Xref    Yref    Zref   angle u\n   0.000   0.000   0.000   0.00 0\n");
  fprintf(out, "! epsP epsS  tShift  dStart  dEnd wp mf\n  0.01 0.01 00:00:00    1/1   1/1  0  0\n");
  cnvLocationLine(out);
  cnvAirflowLine21(out);
  int16_t slae = readShort(RD_LINE_START), aflmaxi = readShort(RD_NEXT);
  float aflcnvg = readFloat(RD_NEXT);
  int16_t rseq = readShort(RD_NEXT), aflinit = readShort(RD_NEXT), Tadj = readShort(RD_NEXT);
  fprintf(out, "!   afslae aflmaxi aflcnvg afrseq aflinit Tadj\n%9d %7d %7g %6d %7d %4d\n", slae, aflmaxi,
          aflcnvg, rseq, aflinit, Tadj);
  cnvCyclicLine(out, "!sim_mf method maxi   relcnvg   abscnvg relax gamma ucc");
  cnvSolverLine21(out, -1, "(non-trace)");
  cnvSolverLine21(out, -1, "(trace)");
  int16_t simVt = readShort(RD_LINE_START), tsdens = readShort(RD_NEXT);
  float relax = readFloat(RD_NEXT);
  int16_t tsmaxi = readShort(RD_NEXT);
  fprintf(out, "!sim_vt tsdens relax tsmaxi\n%6d %6d %6.2f %5d\n", simVt, tsdens, relax, tsmaxi);
  cnvDateLines(out);
  RunFlags24 f;
  cnvReadFlags(&f, 0);
  fprintf(out, "!list pfsave zfsave zcsave\n%4d %6d %6d %6d\n!vol ach -bw cbw exp -bw age -bw\n", f.list,
          f.flag[0], f.flag[1], f.flag[2]);
  for (int i = 3; i <= 10; i++) fprintf(out, "%3d ", f.flag[i]);
  fprintf(out, "\n!... _doDlg\n");
  for (int i = 11; i <= 31; i++) fprintf(out, " %d", f.flag[i]);
  fprintf(out, "\n");
  cnvEnd(out);
  return 0;
}

int cnv21Species(FILE *out) {
  int32_t count =
      cnvSpeciesHead(out, "! # s t   molwt    mdiam       edens       decay       CCdef        Cp    u...  name");
  for (int32_t i = 1; i <= count; i++) {
    int16_t nr = readShort(RD_LINE_START), s = readShort(RD_NEXT), t = readShort(RD_NEXT);
    float f[4];   // molwt, decay, CCdef, Cp
    for (float &x : f) x = readFloat(RD_NEXT);
    int16_t u = readShort(RD_NEXT);
    char name[NAMELEN], desc[DESCLEN];
    cnvName(name, sizeof name, "species name");
    cnvDesc(desc, "species description");
    // Particle diameter and density are new: 0 (a gas).
    fprintf(out, "%3d %d %d %8.4f %11.4e %11.4e %11.4e %11.4e %8.3f %d %d %d %s\n%s\n", nr, s, t, f[0],
            0.0, 0.0, f[1], f[2], f[3], u, 0, 0, name, desc);
  }
  cnvEnd(out);
  return count;
}

int cnv21FlowPaths(FILE *out) {
  int32_t count = cnvCount16("flow path");
  fprintf(out, "%d ! flow paths:\n", count);
  if (count > 0)
    fprintf(out, "! P#  f  n#  m#  e#  f#  w#  a#  s#  c#  l#    X       Y      relHt  mult wPset wPmod "
                 "wazm Fahs Xmax Xmin icn dir u..\n");
  for (int32_t i = 1; i <= count; i++) {
    int16_t nr = readShort(RD_LINE_START);
    unsigned f = readUShort(RD_NEXT);
    int16_t v[9];   // n#, m#, e#, f#, w#, a#, s#, c#, l#
    for (int16_t &x : v) x = readShort(RD_NEXT);
    float x[8];     // relHt, mult, wPset, wPmod, wazm, Fahs, Xmax, Xmin
    for (float &y : x) y = readFloat(RD_NEXT);
    unsigned icn = (uint16_t)readShort(RD_NEXT) & 0xFFu, dir = (uint16_t)readShort(RD_NEXT) & 0xFFu;
    int16_t u[3];
    for (int16_t &y : u) y = readShort(RD_NEXT);
    // Bit 0 stays; 2.1 inserts two flag bits above it.
    unsigned flags = ((f & 0xFFFEu) << 2) | (f & 1u);
    fprintf(out, "%4d %2u %3d %3d %3d %3d %3d %3d %3d %3d %3d ", nr, flags, v[0], v[1], v[2], v[3], v[4],
            v[5], v[6], v[7], v[8]);
    fprintf(out, "%7.3f %7.3f %7.3f %g %g %g %g %g %g %g %3u %2u %d %d %d %d\n", 0.0, 0.0, x[0], x[1],
            x[2], x[3], x[4], x[5], x[6], x[7], icn, dir, u[0], 0, u[1], u[2]);
  }
  cnvEnd(out);
  return count;
}

int cnv21Junctions(FILE *out) {
  int32_t count = cnvCount16("duct junction");
  fprintf(out, "%d ! duct junctions:\n", count);
  if (count > 0)
    fprintf(out, "! J#  f t  z#  w# dct  k#  s#  c#  l#    X       Y      relHt  T0 P0 wPset wPmod wazm u..\n");
  for (int32_t i = 1; i <= count; i++) {
    int16_t v[10];   // J#, f, t, z#, w#, dct, k#, s#, c#, l#
    v[0] = readShort(RD_LINE_START);
    for (int k = 1; k < 10; k++) v[k] = readShort(RD_NEXT);
    float x[6];      // relHt, T0, P0, wPset, wPmod, wazm
    for (float &y : x) y = readFloat(RD_NEXT);
    int16_t u[6];    // three unit indices, the icon and two more bytes
    for (int16_t &y : u) y = readShort(RD_NEXT);
    fprintf(out, "%4d %2u %1u %3d %3d %3d %3d %3d %3d %3d ", v[0], (unsigned)(uint16_t)v[1],
            (unsigned)(uint16_t)v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
    fprintf(out, "%7.3f %7.3f %7.3f %g %g %g %g %g %d %d %d %d %d %d %d\n", 0.0, 0.0, x[0], x[1], x[2],
            x[3], x[4], x[5], u[0], 0, u[1], u[2], u[3] & 0xFF, u[4] & 0xFF, u[5] & 0xFF);
  }
  cnvEnd(out);
  return count;
}

static int body21(FILE *out) {
  static const CnvSection sections[] = {
      {cnv21RunControl, 1, 0},     {cnvSection<cnv21Species>, 1, 0}, cnvCopied(CNV_LEVELS),
      cnvCopied(CNV_DAYS),         cnvCopied(CNV_WEEKS),         cnvCopied(CNV_WINDS),
      cnvCopied(CNV_REACTIONS),    cnvCopied(CNV_FILTERS),       cnvCopied(CNV_SS_ELEMENTS),
      cnvCopied(CNV_FLOW_ELEMENTS), cnvCopied(CNV_DUCT_ELEMENTS), cnvCopied(CNV_CONTROLS),
      cnvCopied(CNV_AHS),          cnvCopied(CNV_ZONES),         cnvCopied(CNV_ZONE_CC),
      {cnvSection<cnv21FlowPaths>, 1, 0}, {cnvSection<cnv21Junctions>, 1, 0}, cnvCopied(CNV_JCT_CC),
      cnvCopied(CNV_DUCTS),        cnvCopied(CNV_SRC_SINKS),     cnvCopied(CNV_OCCUPANCY),
      cnvCopied(CNV_EXPOSURES),    cnvCopied(CNV_NOTES)};
  return cnvSections(out, sections, (int)(sizeof sections / sizeof sections[0]));
}

int convertC20toC21(const char *in, const char *out) {
  return cnvRun(in, out, "NorvelW 2.1 0", body21);
}

#endif
