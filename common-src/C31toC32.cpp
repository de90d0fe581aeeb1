// C31toC32: the upgrade step from project version 3.1 to 3.2. Zones, paths, junctions, duct
// segments, source/sinks and occupant generations gain the cdvf flag (0: no value file),
// species the UV coefficient Kuv (0), the run control the line of the five output switches;
// exposures lose five trailing values. Editor build only.
#include "prj-upgrade.h"

#if defined(NORVEL_EDITOR)

#include "prj-read-util.h"

// Input is consumed in file order: the head layout is copied up to the values under the "!rzf"
// heading, the new line is written, then the remaining lines are copied. A line that fails its
// layout check ends the conversion at once with 1, before cnvEnd is reached.
int cnv32RunControl(FILE *out) {
  // Through the values under "!rzf rzm rz1 csm srf log".
  if (cnvCopyLayout(out, "run control", CNV_RUN31_HEAD)) return 1;
  // Nothing is read for this line, so the input still stands at the extra values when the second
  // copy starts. Moving it before the first copy or after the second would put the switches where
  // a 3.2 reader expects other values.
  fprintf(out, "!bcx dcx pfq zfq zcq\n%3d %3d %3d %3d %3d\n", 0, 0, 0, 0, 0);
  if (cnvCopyLayout(out, "run control", CNV_RUN_EXTRA "/" CNV_RUN_TAIL)) return 1;
  cnvEnd(out);
  return 0;
}

// Reads a record with the same helper as the 3.0 step but leaves the units as they are, since the
// re-mapping was done there. It returns 0 on completion, where cnv30Species returns the count.
int cnv32Species(FILE *out) {
  cnvContaminants(out);
  int32_t count = cnvCount("species");
  fprintf(out, "%d ! species:\n", count);
  if (count > 0)
    fprintf(out, "! # s t   molwt    mdiam       edens       decay         Dm         CCdef        Cp"
                 "          Kuv     u[5]      name\n");
  for (int32_t i = 1; i <= count; i++) {
    CnvSpecies sp;
    cnvReadSpecies(&sp);
    const float *f = sp.f;
    // The literal 0.0 is Kuv and sits between f[6] and the first unit index. With f[6] = 1000 and
    // u[0] = 3 the middle of the line reads "1000.000    0.000 3".
    fprintf(out, "%3d %d %d %8.4f %11.4e %11.4e %11.4e %11.4e %11.4e %8.3f %8.3f %d %d %d %d %d %s\n%s\n",
            sp.nr, sp.s, sp.t, f[0], f[1], f[2], f[3], f[4], f[5], f[6], 0.0, sp.u[0], sp.u[1], sp.u[2],
            sp.u[3], sp.u[4], sp.name, sp.desc);
    // Stops at the first record that could not be read, so a bad count or a shifted line does not
    // go on producing records.
    if (cnvErrors()) break;
  }
  cnvEnd(out);
  return 0;
}

/* Count line and, for a section that has records, its 3.2 comment line. */
static int32_t sectionHead(FILE *out, const char *what, const char *countWords, const char *comment) {
  int32_t count = cnvCount(what);
  fprintf(out, "%d ! %s:\n", count, countWords);
  // Exposures pass a null comment and get only the count line; an empty section gets no column
  // heading either.
  if (count > 0 && comment) fprintf(out, "%s\n", comment);
  return count;
}

/* Unit indices and other 16-bit values, each " %d". */
static void shorts(FILE *out, int n) {
  for (int i = 0; i < n; i++) fprintf(out, " %d", readShort(RD_NEXT));
}

int cnv32Zones(FILE *out) {
  int32_t count = sectionHead(out, "zone", "zones",
                              "! Z#  f  s#  c#  k#  l#  relHt    Vol  T0  P0  name  clr u[4]  axs "
                              "cdvf <cdvf name> cfd <cfd name> <1D data:>");
  for (int32_t i = 1; i <= count; i++) {
    int32_t nr = readInt(RD_LINE_START);
    cnvNumber(nr, i, "Zone number mis-match: ");
    unsigned flags = readUShort(RD_NEXT);
    int32_t n[4];
    for (int32_t &x : n) x = readInt(RD_NEXT);
    float f[4];
    for (float &x : f) x = readFloat(RD_NEXT);
    char name[ZONE_NAMELEN];
    cnvName(name, sizeof name, "zone name");
    int16_t s[6];   // clr, u[4], axs
    for (int16_t &x : s) x = readShort(RD_NEXT);
    // The line stays open after the closing 0, which is cdvf. The cfd flag, its name and the 1-D
    // data must follow in that order.
    fprintf(out, "%4d %2u %3d %3d %3d %3d %7.3f %5g %6g %g %s %d %d %d %d %d %d 0", nr, flags, n[0],
            n[1], n[2], n[3], f[0], f[1], f[2], f[3], name, s[0], s[1], s[2], s[3], s[4], s[5]);
    // A CFD name is read only when the flag is exactly 1. Any other value is written as 0 and
    // nothing more is taken for it, so the next item read is the 1-D marker or the next zone.
    int16_t cfd = readShort(RD_NEXT);
    if (cfd == 1) {
      char cfdName[NAMELEN];
      cnvName(cfdName, sizeof cfdName, "zone CFD name");
      fprintf(out, " 1 %s", cfdName);
    } else {
      fprintf(out, " 0");
    }
    // A nonzero axs means that ten more values stand on the line: eight floats and two shorts,
    // after a marker word. The marker is read only to step past it, and "1D:" is written in its
    // place.
    if (s[5]) {
      char marker[RD_BUFLEN];
      rdName(marker, sizeof marker, RD_NEXT, "1-D data marker");
      float d[8];
      for (float &x : d) x = readFloat(RD_NEXT);
      int16_t a = readShort(RD_NEXT), b = readShort(RD_NEXT);
      fprintf(out, " 1D: %7.3f %7.3f %7.3f %7.3f %7.3f %7.3f %g %g %d %d", d[0], d[1], d[2], d[3],
              d[4], d[5], d[6], d[7], a, b);
    }
    fprintf(out, "\n");
    if (cnvErrors()) break;
  }
  cnvEnd(out);
  return 0;
}

// The new flag falls between the four unit indices and the CFD data, so the line is built in three
// parts: common fields, units with the 0, then the CFD tail, which also has to finish the line.
int cnv32FlowPaths(FILE *out) {
  int32_t count = sectionHead(out, "flow path", "flow paths",
                              "! P#    f  n#  m#  e#  f#  w#  a#  s#  c#  l#    X       Y      relHt  "
                              "mult wPset wPmod wazm Fahs Xmax Xmin icn dir u[4] cdvf <cdvf name> "
                              "cfd <cfd data[4]>");
  for (int32_t i = 1; i <= count; i++) {
    int32_t nr = readInt(RD_LINE_START);
    cnvNumber(nr, i, "Path number mis-match: ");
    cnvPathFields(out, nr, 0xFFFFu);
    shorts(out, 4);
    fprintf(out, " 0");
    cnvPathCfdTail(out);
    if (cnvErrors()) break;
  }
  cnvEnd(out);
  return 0;
}

// Converts a junction in reading order, writing as it goes. The value t is kept because it decides
// at the end of the line whether terminal data follows.
int cnv32Junctions(FILE *out) {
  int32_t count = sectionHead(out, "duct junction", "duct junctions",
                              "! J#  f t  z#  dct  k#  s#  c#  l#    X       Y     relHt  T0    P0 "
                              "icon clr u[4] <T: terminal data>");
  for (int32_t i = 1; i <= count; i++) {
    int32_t nr = readInt(RD_LINE_START);
    cnvNumber(nr, i, "Junction number mis-match: ");
    unsigned flags = readUShort(RD_NEXT);
    int16_t t = readShort(RD_NEXT);
    fprintf(out, "%4d %2u %1u", nr, flags, (unsigned)(uint16_t)t);
    // One read per fprintf call: C++ does not fix the order in which arguments are evaluated, so
    // several reads in one call could swap columns.
    for (int k = 0; k < 6; k++) fprintf(out, " %3d", readInt(RD_NEXT));
    float f[5];
    for (float &x : f) x = readFloat(RD_NEXT);
    fprintf(out, " %7.3f %7.3f %7.3f %g %g", f[0], f[1], f[2], f[3], f[4]);
    fprintf(out, " %d", rdByte(RD_NEXT));
    shorts(out, 5);
    // Written before the test on t because cdvf comes ahead of the "T:" block, with or without
    // terminal data.
    fprintf(out, " 0");
    if (t > 0) {
      char marker[RD_BUFLEN];
      rdName(marker, sizeof marker, RD_NEXT, "terminal data marker");
      int32_t a = readInt(RD_NEXT), b = readInt(RD_NEXT);
      float g[3];
      for (float &x : g) x = readFloat(RD_NEXT);
      int16_t s = readShort(RD_NEXT);
      float h[6];
      for (float &x : h) x = readFloat(RD_NEXT);
      int16_t s1 = readShort(RD_NEXT), s2 = readShort(RD_NEXT);
      unsigned c1 = rdByte(RD_NEXT), c2 = rdByte(RD_NEXT);
      fprintf(out, " T: %d %d %g %g %g %d %g %g %g", a, b, g[0], g[1], g[2], s, h[0], h[1], h[2]);
      fprintf(out, " %g %g %g %d %d %d %d", h[3], h[4], h[5], s1, s2, c1, c2);
    }
    fprintf(out, "\n");
    if (cnvErrors()) break;
  }
  cnvEnd(out);
  return 0;
}

// Same scheme as the junctions, but cdvf is the last item, so the 0 also ends the line. The three
// shorts are clr and two unit indices.
int cnv32DuctSegments(FILE *out) {
  int32_t count = sectionHead(out, "duct segment", "duct segments",
                              "! D#  f  n#  m#  e#  f#  s#  c# dir len Ain Aout sllc clr u[2] cdvf "
                              "<cdvf name>");
  for (int32_t i = 1; i <= count; i++) {
    int32_t nr = readInt(RD_LINE_START);
    cnvNumber(nr, i, "Duct number mis-match: ");
    fprintf(out, "%4d %2u", nr, (unsigned)readUShort(RD_NEXT));
    for (int k = 0; k < 6; k++) fprintf(out, " %3d", readInt(RD_NEXT));
    fprintf(out, " %3u", (unsigned)rdByte(RD_NEXT));
    for (int k = 0; k < 4; k++) fprintf(out, " %g", readFloat(RD_NEXT));
    shorts(out, 3);
    fprintf(out, " 0\n");
    if (cnvErrors()) break;
  }
  cnvEnd(out);
  return 0;
}

// Keeps the number read from the file, where cnv30SourceSinks renumbers by position.
int cnv32SourceSinks(FILE *out) {
  int32_t count = sectionHead(out, "source/sink", "source/sinks",
                              "! #  z#  e#  s#  c#  mult   CC0  (X, Y, H)min  (X, Y, H)max u[1] cdvf "
                              "<cdvf name> cfd <cfd name>");
  for (int32_t i = 1; i <= count; i++) {
    int32_t nr = readInt(RD_LINE_START);
    cnvNumber(nr, i, "S/S number mis-match");
    CnvSrcSink ss;
    cnvReadSrcSink(&ss);
    cnvWriteSrcSink(out, nr, &ss);
    // This 0 is cdvf, not the cfd flag that the 3.0 step added at the same spot; that one is still
    // unread and is handled by the tail call.
    fprintf(out, " %d 0", ss.u);
    cnvSrcSinkCfdTail(out);
    if (cnvErrors()) break;
  }
  cnvEnd(out);
  return 0;
}

/* A 3.2 generator line ends in its cdvf flag: 0, no value file. */
static void noValueFile(FILE *out) { fprintf(out, " 0"); }

int cnv32Exposures(FILE *out) {
  int32_t count = sectionHead(out, "exposure", "exposures", nullptr);
  for (int32_t i = 1; i <= count; i++) {
    int32_t nr = readInt(RD_LINE_START);
    cnvNumber(nr, i, "Exposure number mis-match: ");
    int16_t flags = readShort(RD_NEXT);
    int32_t gen = readInt(RD_NEXT);
    float value = readFloat(RD_NEXT);
    // Checked before gen is written or used as a loop count. A refused count becomes 0, so the
    // header line and the schedules that follow agree on it.
    if (!prjCountOk(gen, "occupant generation")) gen = 0;
    // Five values of 3.1 that 3.2 no longer has.
    (void)readFloat(RD_NEXT);
    (void)readInt(RD_NEXT);
    (void)readFloat(RD_NEXT);
    (void)readShort(RD_NEXT);
    (void)readShort(RD_NEXT);
    char desc[DESCLEN];
    cnvDesc(desc, "exposure description");
    fprintf(out, "%d %d %d %g\n%s\n", nr, flags, gen, value, desc);
    // The callback adds the cdvf flag to generator lines, which lets the shared schedule code
    // serve a version-specific line ending.
    cnvExposureSchedules(out, gen, noValueFile);
    if (cnvErrors()) break;
  }
  cnvEnd(out);
  return 0;
}

static int body32(FILE *out) {
  // Converted; every other section is copied.
  static const CnvConverter converters[] = {
      {CNV_RUN, cnv32RunControl},
      {CNV_SPECIES, cnv32Species},
      {CNV_ZONES, cnv32Zones},
      {CNV_PATHS, cnv32FlowPaths},
      {CNV_JUNCTIONS, cnv32Junctions},
      {CNV_DUCTS, cnv32DuctSegments},
      {CNV_SRC_SINKS, cnv32SourceSinks},
      {CNV_EXPOSURES, cnv32Exposures}};
  // The table length is computed from the array, so a new converter needs only its row.
  return cnvStepSections(out, converters, (int)(sizeof converters / sizeof converters[0]));
}

// Unlike the 3.1 step, this one needs no first pass: the added values are constants, and none has
// to be written ahead of the input it depends on.
int convertC31toC32(const char *in, const char *out) {
  return cnvRun(in, out, "NorvelW 3.2 0", body32);
}

#endif
