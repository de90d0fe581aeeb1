// C32toC33: the upgrade step from project version 3.2 to 3.3. Simple AHS, flow paths,
// source/sinks, exposures and annotations gain one 16-bit field (written -1), path flags
// keep their nine defined bits, and the echo flag is reset. Editor build only.
#include "prj-upgrade.h"

#if defined(NORVEL_EDITOR)

#include "prj-read-util.h"

/* The new field of every record this step extends: none set yet. */
static const int NewField = -1;

static int cnv33Ahs(FILE *out) {
  int32_t count = cnvCount("simple AHS");
  fprintf(out, "%d ! simple AHS:\n", count);
  if (count) fprintf(out, "! # zr# zs# pr# ps# px# name\n");
  for (int32_t i = 1; i <= count; i++) {
    int32_t nr = readInt(RD_LINE_START);
    cnvNumber(nr, i, "System number mis-match: ");
    int32_t v[5];
    for (int32_t &x : v) x = readInt(RD_NEXT);
    char name[NAMELEN], desc[DESCLEN];
    cnvName(name, sizeof name, "AHS name");
    cnvDesc(desc, "AHS description");
    fprintf(out, "%3d %3d %3d %3d %3d %3d %d %s\n%s\n", nr, v[0], v[1], v[2], v[3], v[4], NewField,
            name, desc);
    if (cnvErrors()) break;
  }
  cnvEnd(out);
  return 0;
}

/* The cdvf column: flag, then its name when the flag is 1 or 2; written " %d" [" %s"]. */
static void cnvCdvfPart(FILE *out) {
  int16_t flag;
  char name[NAMELEN];
  rdCdvf(&flag, name);
  fprintf(out, " %d", flag);
  if (flag > 0 && name[0]) fprintf(out, " %s", name);
}

int cnv33FlowPaths(FILE *out) {
  int32_t count = cnvCount("flow path");
  fprintf(out, "%d ! flow paths:\n", count);
  if (count > 0)
    fprintf(out, "! P#    f  n#  m#  e#  f#  w#  a#  s#  c#  l#    X       Y      relHt  mult wPset "
                 "wPmod wazm Fahs Xmax Xmin icn dir u[4] cdvf <cdvf name> cfd <cfd data[4]>\n");
  for (int32_t i = 1; i <= count; i++) {
    int32_t nr = readInt(RD_LINE_START);
    cnvNumber(nr, i, "Path number mis-match: ");
    cnvPathFields(out, nr, 0x1FFu);   // only the nine low flag bits mean anything in 3.3
    fprintf(out, " %d", NewField);
    for (int k = 0; k < 4; k++) fprintf(out, " %d", readShort(RD_NEXT));
    cnvCdvfPart(out);
    cnvPathCfdTail(out);
    if (cnvErrors()) break;
  }
  cnvEnd(out);
  return 0;
}

int cnv33SourceSinks(FILE *out) {
  int32_t count = cnvCount("source/sink");
  fprintf(out, "%d ! source/sinks:\n", count);
  if (count > 0)
    fprintf(out, "! #  z#  e#  s#  c#  mult   CC0  (X, Y, H)min  (X, Y, H)max u[1] cdvf <cdvf name> "
                 "cfd <cfd name>\n");
  for (int32_t i = 1; i <= count; i++) {
    int32_t nr = readInt(RD_LINE_START);
    cnvNumber(nr, i, "S/S number mis-match");
    CnvSrcSink ss;
    cnvReadSrcSink(&ss);
    cnvWriteSrcSink(out, nr, &ss);
    fprintf(out, "%d %d", NewField, ss.u);
    cnvCdvfPart(out);
    cnvSrcSinkCfdTail(out);
    if (cnvErrors()) break;
  }
  cnvEnd(out);
  return 0;
}

int cnv33Exposures(FILE *out) {
  int32_t count = cnvCount("exposure");
  fprintf(out, "%d ! exposures:\n", count);
  for (int32_t i = 1; i <= count; i++) {
    int32_t nr = readInt(RD_LINE_START);
    cnvNumber(nr, i, "Exposure number mis-match: ");
    int16_t flags = readShort(RD_NEXT);
    int32_t gen = readInt(RD_NEXT);
    float value = readFloat(RD_NEXT);
    if (!prjCountOk(gen, "occupant generation")) gen = 0;
    char desc[DESCLEN];
    cnvDesc(desc, "exposure description");
    fprintf(out, "%d %d %d %g %d\n%s\n", nr, flags, gen, value, NewField, desc);
    cnvExposureSchedules(out, gen, cnvCdvfPart);
    if (cnvErrors()) break;
  }
  cnvEnd(out);
  return 0;
}

static int cnv33Notes(FILE *out) {
  int32_t count = cnvCount("annotation");
  fprintf(out, "%d ! annotations:\n", count);
  for (int32_t i = 1; i <= count; i++) {
    int32_t nr = readInt(RD_LINE_START);
    cnvNumber(nr, i, "Note number mis-match: ");
    char text[DESCLEN];
    rdRest(text, sizeof text);
    fprintf(out, "%d %d %s\n", nr, NewField, text);
    if (cnvErrors()) break;
  }
  cnvEnd(out);
  return 0;
}

static int body33(FILE *out) {
  // Converted; every other section is copied.
  static const CnvConverter converters[] = {
      {CNV_AHS, cnv33Ahs},
      {CNV_PATHS, cnv33FlowPaths},
      {CNV_SRC_SINKS, cnv33SourceSinks},
      {CNV_EXPOSURES, cnv33Exposures},
      {CNV_NOTES, cnv33Notes}};
  return cnvStepSections(out, converters, (int)(sizeof converters / sizeof converters[0]));
}

int convertC32toC33(const char *in, const char *out) {
  return cnvRun(in, out, "NorvelW 3.3 0", body33);
}

#endif
