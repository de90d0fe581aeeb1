// C33toC34: the upgrade step from project version 3.3 to 3.4. Only the header and the run
// control change (air density and gravity get their own line, the CFD line gains the
// solver settings); every other section is copied as it stands. Editor build only.
#include "prj-upgrade.h"

#if defined(NORVEL_EDITOR)

#include "prj-read-util.h"

int cnv34RunControl(FILE *out) {
  // The lines through the values of the five output switches are the same in 3.4.
  if (cnvCopyLayout(out, "run control", CNV_RUN31_HEAD "/iiiii")) return 1;
  fprintf(out, "!dens   grav\n %6.4f %6.4f\n", 1.2041f, 9.8055f);   // kg/m3, m/s2
  if (cnvCopyLayout(out, "run control", CNV_RUN_EXTRA)) return 1;
  // 3.3 kept density and gravity as the first two rvals; those are dropped with the count.
  // A single value is kept with its count.
  int16_t n = readShort(RD_LINE_START);
  float one = 0.0f;
  if (n >= 2) {
    for (int i = 0; i < n; i++) (void)readFloat(RD_NEXT);
    n = 0;
  } else if (n == 1) {
    one = readFloat(RD_LINE_START);
  }
  fprintf(out, "%d ! rvals:\n", n);
  if (n == 1) fprintf(out, "%g \n", one);
  int16_t valZ = readShort(RD_LINE_START);
  int16_t valD = readShort(RD_NEXT);
  int16_t valC = readShort(RD_NEXT);
  fprintf(out, "!valZ valD valC\n%4d %4d %4d\n", valZ, valD, valC);
  int16_t cfd = readShort(RD_LINE_START);
  float cfdcnvg = readFloat(RD_NEXT);
  int16_t var = readShort(RD_NEXT);
  (void)readShort(RD_NEXT);   // zref: no longer used
  int16_t maxi = readShort(RD_NEXT);
  int16_t dtcmo = readShort(RD_NEXT);
  fprintf(out, "!cfd   cfdcnvg  var zref maxi dtcmo solv smooth   cnvgUVW     cnvgT\n");
  fprintf(out, "%4d %9.2e %4d  %3d %4d  %4d %4d   %4d %9.2e %9.2e\n", cfd, cfdcnvg, var, 0, maxi,
          dtcmo, 1, 1, 0.001, 0.001);
  cnvEnd(out);
  return 0;
}

static int body34(FILE *out) {
  // Converted; every other section is the same in 3.4.
  static const CnvConverter converters[] = {
      {CNV_RUN, cnv34RunControl}};
  return cnvStepSections(out, converters, (int)(sizeof converters / sizeof converters[0]));
}

int convertC33toC34(const char *in, const char *out) {
  return cnvRun(in, out, "NorvelW 3.4.0.0 %d", body34);
}

#endif
