// C22toC23: the upgrade step from project version 2.2 to 2.3. Duct terminals get their own
// terminal data, built from the old junction values and the segments attached to them;
// zones gain a 1-D axis (0), sensors three coordinates and a unit, source/sinks a placement
// box, occupancy schedules units and point coordinates. Editor build only.
#include "prj-upgrade.h"

#if defined(NORVEL_EDITOR)

#include <cstring>
#include <vector>

#include "prj-read-util.h"

/* The 2.2 control node kinds, by index (the second "sns" is never matched). */
static const char *const Kinds22[] = {
    "sns", "sch", "set", "cvf", "dvf", "log", "pas", "mod", "hys", "abs", "bin", "dls", "dlx",
    "int", "rav", "inv", "and", "or",  "xor", "add", "sub", "mul", "div", "sum", "avg", "max",
    "min", "lls", "uls", "lbs", "ubs", "llc", "ulc", "pc1", "pi1", "sup", "sns", "sph"};

// Linear search with strcmp, so the match is exact and case-sensitive: "SNS" does not match "sns".
// n must not exceed the length of the list.
static int isOneOf(const char *kind, const char *const *list, int n) {
  for (int i = 0; i < n; i++)
    if (strcmp(kind, list[i]) == 0) return 1;
  return 0;
}

// Converts one list of control nodes, either the project's own (sub 0) or the one nested in a
// super element (sub nonzero). Each node is written as a header line and a description line,
// followed by data that depends on its kind. Only sensors gain values; the data of the other kinds
// keeps its content.
int cnv23ControlNodes(FILE *out, int sub) {
  static const char *const lists[] = {"sum", "avg", "max", "min"};
  static const char *const noData[] = {"pas", "abs", "bin", "inv", "and", "or",  "xor", "add",
                                       "sub", "mul", "div", "lls", "uls", "llc", "ulc", "sph"};
  int32_t count = cnvCount16(sub ? "sub-node" : "control node");
  fprintf(out, sub ? "%d ! sub-nodes:\n" : "%d ! control nodes:\n", count);
  if (count > 0) fprintf(out, "! # typ seq f n  c1  c2  s# data\n");
  for (int32_t i = 1; i <= count; i++) {
    int16_t nr = readShort(RD_LINE_START);
    // Nodes are expected to be numbered 1 to count in file order, so the number read is compared
    // with the loop index.
    cnvNumber(nr, i, "Control number mis-match: ");
    char kind[16], name[16], desc[DESCLEN];
    cnvName(kind, sizeof kind, "control node type");
    int16_t seq = readShort(RD_NEXT);
    unsigned flags = readUShort(RD_NEXT);
    int16_t n = readShort(RD_NEXT), c1 = readShort(RD_NEXT), c2 = readShort(RD_NEXT);
    cnvName(name, sizeof name, "control node name");
    fprintf(out, "%3d %3s %3d %1u %1d %3d %3d %s\n", nr, kind, seq, flags, n, c1, c2, name);
    cnvDesc(desc, "control node description");
    fprintf(out, "%s\n", desc);
    if (!isOneOf(kind, Kinds22, (int)(sizeof Kinds22 / sizeof Kinds22[0]))) {
      prjErrorText("Invalid control type ", kind);
    } else if (strcmp(kind, "sns") == 0) {
      // 2.3 puts three coordinates and a unit between the numbers and the species name, so the
      // name is read first and written last. The new values are 0.
      float f[4];
      for (float &x : f) x = readFloat(RD_NEXT);
      int16_t a = readShort(RD_NEXT), b = readShort(RD_NEXT), c = readShort(RD_NEXT);
      char token[16];
      cnvName(token, sizeof token, "sensor species");
      fprintf(out, " %g %g %g %g %d %d %d %7.3f %7.3f %7.3f %d %s\n", f[0], f[1], f[2], f[3], a, b, c,
              0.0, 0.0, 0.0, 0, token);
    } else if (isOneOf(kind, lists, 4)) {
      // These kinds take a variable number of inputs: a count, then that many tokens, which are
      // passed on as text. Three inputs a, b and c give the line "3 a b c". A count that is
      // refused becomes 0, which leaves no inputs to read.
      int32_t k = readShort(RD_LINE_START);
      if (!prjCountOk(k, "control input")) k = 0;
      fprintf(out, "%d", k);
      for (int32_t j = 0; j < k; j++) {
        char token[RD_BUFLEN];
        rdName(token, sizeof token, RD_NEXT, "control input");
        fprintf(out, " %s", token);
      }
      fprintf(out, "\n");
    } else if (isOneOf(kind, noData, (int)(sizeof noData / sizeof noData[0]))) {
      // Nothing is read for these kinds, but an empty data line is written so that the node still
      // takes three lines.
      fprintf(out, "\n");
    } else {
      // The remaining kinds keep their data line unchanged. Copying it as text also preserves the
      // digits of its numbers.
      char line[RD_BUFLEN];
      rdLine(line, sizeof line, "control node data");
      fprintf(out, "%s\n", line);
    }
  }
  // A nested list has no end line of its own: the icon lines of the super element follow it
  // directly, and cnv23SuperElements ends the section after its last element.
  if (!sub) cnvEnd(out);
  return count;
}

// Adapter for the converter table. It passes sub as 0 and drops the node count, because a
// converter returns 0 for success and a count such as 5 would not be that.
static int cnvNodes0(FILE *out) {
  cnv23ControlNodes(out, 0);
  return 0;
}

// Writes each super element as header, description, nested nodes and icon lines, in the order they
// are read. The element's own lines keep their layout; the step is needed because sensors among
// the nested nodes must gain their new values.
int cnv23SuperElements(FILE *out) {
  int32_t count = cnvCount16("control super element");
  fprintf(out, "%d ! control super elements:\n", count);
  if (count) fprintf(out, "! #   f  in out  nn  ni name\n");
  for (int32_t i = 1; i <= count; i++) {
    int16_t v[6];
    v[0] = readShort(RD_LINE_START);
    cnvNumber(v[0], i, "Element number mis-match: ");
    for (int k = 1; k < 6; k++) v[k] = readShort(RD_NEXT);
    char name[16], desc[DESCLEN];
    cnvName(name, sizeof name, "super element name");
    cnvDesc(desc, "super element description");
    fprintf(out, "%3d %3d %3d %3d %3d %3d %s\n%s\n", v[0], v[1], v[2], v[3], v[4], v[5], name, desc);
    // The nested list starts with a count line of its own, which governs how many nodes are read;
    // the nn value of the header is only copied.
    cnv23ControlNodes(out, 1);
    int32_t ni = v[5];
    if (!prjCountOk(ni, "super element icon")) ni = 0;
    for (int32_t k = 0; k < ni; k++) {
      int16_t a = readShort(RD_LINE_START), b = readShort(RD_NEXT), c = readShort(RD_NEXT),
              d = readShort(RD_NEXT);
      fprintf(out, " %3d %3d %3d %3d\n", a, b, c, d);
    }
  }
  cnvEnd(out);
  return 0;
}

// Appends a 1-D axis of 0 to each zone, which means that no 1-D data follows. The 2.4 step relies
// on this value to decide whether to look for such data.
int cnv23Zones(FILE *out) {
  int32_t count = cnvCount16("zone");
  fprintf(out, "%d ! zones:\n", count);
  if (count > 0)
    fprintf(out, "! Z#  f  s#  c#  k#  l#  relHt    Vol  T0   P0 name u..  axs  1-D data:\n");
  for (int32_t i = 1; i <= count; i++) {
    int16_t nr = readShort(RD_LINE_START);
    cnvNumber(nr, i, "Zone number mis-match: ");
    unsigned flags = readUShort(RD_NEXT);
    int16_t n[4];
    for (int16_t &x : n) x = readShort(RD_NEXT);
    float f[4];
    for (float &x : f) x = readFloat(RD_NEXT);
    char name[ZONE_NAMELEN];
    cnvName(name, sizeof name, "zone name");
    int16_t u[4];
    for (int16_t &x : u) x = readShort(RD_NEXT);
    fprintf(out, "%4d %2u %3d %3d %3d %3d %7.3f %5g %6g %g %s %d %d %d %d %d \n", nr, flags, n[0], n[1],
            n[2], n[3], f[0], f[1], f[2], f[3], name, u[0], u[1], u[2], u[3], 0);
  }
  cnvEnd(out);
  return 0;
}

namespace {
// A junction held in memory until the duct segments have been read, since a terminal's area and
// loss come from segments that stand later in the file. A terminal without an attached segment
// keeps 0 for both.
struct Junction22 {
  int16_t nr, t, z, w, dct, k, s, c, l, u[4];
  unsigned flags;
  float X, Y, relHt, T0, P0, wPset, wPmod, wazm;
  float area = 0, loss = 0;   // terminal face area (m2) and loss coefficient (-)
  unsigned icon, b2, b3;
};
// A duct segment held until the junctions are written. Its sllc may shrink on the way, as
// attachEnd moves part of it to terminals.
struct Segment22 {
  int16_t nr, n, m, e, f, s, c, dir, u[2];
  float len, Ain, Aout, sllc;
};
}  // namespace

/* The terminal at a segment end takes the segment's inlet area and half its remaining loss;
 * an end that names no junction of the list changes nothing. */
static void attachEnd(std::vector<Junction22> &j, Segment22 &d, int32_t end) {
  // Entry 0 of the vector is only a placeholder for 1-based numbering, so an end of 0 is rejected
  // together with negative and too large ones.
  if (end < 1 || end >= (int32_t)j.size()) return;
  Junction22 &t = j[(size_t)end];
  // An ordinary junction has no terminal data, so the segment keeps its whole loss.
  if (t.t <= 0) return;
  // The halving keeps the total. With sllc 4 and terminals at both ends, the first gets 2, the
  // second 1, and the segment keeps 1. A terminal's loss never drops below 0.001, even when the
  // segment's is 0. If several segments meet at one terminal, the last one read sets its area and
  // loss.
  t.area = d.Ain;
  d.sllc /= 2;
  t.loss = d.sllc > 0.001f ? d.sllc : 0.001f;
}

// Handles three sections in one go: junctions, junction concentrations and duct segments. Both
// record lists are read first, skipping the concentrations between them; then the junctions are
// written, the reader goes back to copy the concentrations, and the segments follow. Returns 1
// when an end line is missing, or when the way back or the copy fails.
int cnv23JunctionsAndDucts(FILE *out) {
  int32_t nj = cnvCount16("duct junction");
  std::vector<Junction22> jctns((size_t)nj + 1);
  for (int32_t i = 1; i <= nj; i++) {
    Junction22 &j = jctns[(size_t)i];
    j.nr = readShort(RD_LINE_START);
    // The number matters here because attachEnd finds a junction by its position in the vector,
    // not by its stored number.
    cnvNumber(j.nr, i, "Junction number mis-match: ");
    readShort(RD_NEXT);   // old flags, rebuilt from the terminal type
    j.t = readShort(RD_NEXT);
    j.z = readShort(RD_NEXT);
    j.w = readShort(RD_NEXT);
    j.dct = readShort(RD_NEXT);
    j.k = readShort(RD_NEXT);
    j.s = readShort(RD_NEXT);
    j.c = readShort(RD_NEXT);
    j.l = readShort(RD_NEXT);
    float *f[] = {&j.X, &j.Y, &j.relHt, &j.T0, &j.P0, &j.wPset, &j.wPmod, &j.wazm};
    for (float *x : f) *x = readFloat(RD_NEXT);
    for (int16_t &x : j.u) x = readShort(RD_NEXT);
    j.icon = rdByte(RD_NEXT);
    j.b2 = rdByte(RD_NEXT);
    j.b3 = rdByte(RD_NEXT);
    j.flags = 0;
    // The flag is taken from the old type before the type may change. A terminal of type 3 gets
    // flag 1; one of type 1 with a negative zone becomes type 3 but keeps flag 0. Swapping the two
    // tests would flag both.
    if (j.t > 0) {
      if (j.t == 3) j.flags = 1;
      if (j.z < 0) j.t = 3;
    }
  }
  if (readShort(RD_LINE_START) != -999) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "PRJ read error", prjWhere(), "");
    return 1;
  }
  // Must be taken right after the junctions' end line, so that the later seek lands on the start
  // of the concentrations.
  long concentrations = nxtTell();
  skipSection();
  int32_t nd = cnvCount16("duct segment");
  std::vector<Segment22> ducts((size_t)nd + 1);
  for (int32_t i = 1; i <= nd; i++) {
    Segment22 &d = ducts[(size_t)i];
    d.nr = readShort(RD_LINE_START);
    cnvNumber(d.nr, i, "Duct number mis-match: ");
    readShort(RD_NEXT);   // old flags: 0 from 2.3 on
    int16_t *v[] = {&d.n, &d.m, &d.e, &d.f, &d.s, &d.c, &d.dir};
    for (int16_t *x : v) *x = readShort(RD_NEXT);
    float *f[] = {&d.len, &d.Ain, &d.Aout, &d.sllc};
    for (float *x : f) *x = readFloat(RD_NEXT);
    for (int16_t &x : d.u) x = readShort(RD_NEXT);
    // The n end goes before the m end, which decides the split of the loss between two terminals.
    attachEnd(jctns, d, d.n);
    attachEnd(jctns, d, d.m);
  }
  // Up to here nothing has been written to the output, so a broken list of either kind leaves no
  // partial section behind.
  if (readShort(RD_LINE_START) != -999) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "PRJ read error", prjWhere(), "");
    return 1;
  }
  fprintf(out, "%d ! duct junctions:\n", nj);
  if (nj > 0)
    fprintf(out, "! J#  f t  z#  dct  k#  s#  c#  l#    X       Y     relHt  T0   P0 icon u.. "
                 "Terminal:\n");
  for (int32_t i = 1; i <= nj; i++) {
    const Junction22 &j = jctns[(size_t)i];
    fprintf(out, "%4d %2u %1u %3d %3d %3d %3d %3d %3d %7.3f %7.3f %7.3f", j.nr, j.flags,
            (unsigned)(uint16_t)j.t, j.z, j.dct, j.k, j.s, j.c, j.l, j.X, j.Y, j.relHt);
    fprintf(out, " %g %g %d %d %d %d %d", j.T0, j.P0, j.icon, j.u[0], j.u[1], j.u[2], j.u[3]);
    // Wind data moves here from the junction's main columns. The 16 values after the marker must
    // stay in step with the terminal block that cnv24Junctions reads: two integers, three floats,
    // one integer, six floats, four integers.
    if (j.t > 0)
      fprintf(out, " T: 0 %d %g %g %g 0 %g %g 0 %g 0 0.8 0 0 %d %d", j.w, j.wPset, j.wPmod, j.wazm,
              j.area, j.area, j.loss, j.b2, j.b3);
    fprintf(out, "\n");
  }
  fprintf(out, "-999\n");
  if (concentrations < 0 || nxtSeek(concentrations, SEEK_SET)) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "PRJ read error", prjWhere(), "");
    return 1;
  }
  if (cnvCopySection(out, CNV_JCT_CC)) return 1;
  // After the copy the reader stands before the duct segments again. They are already in memory,
  // so they are skipped to bring it to the next section.
  skipSection();
  fprintf(out, "%d ! duct segments:\n", nd);
  if (nd > 0) fprintf(out, "! D#  f  n#  m#  e#  f#  s#  c# dir len Ain Aout sllc u..\n");
  for (int32_t i = 1; i <= nd; i++) {
    const Segment22 &d = ducts[(size_t)i];
    // Flags are written as 0, and sllc is what remains after the terminals took their shares.
    fprintf(out, "%4d %2d %3d %3d %3d %3d %3d %3d %3d %g %g %g %g %d %d\n", d.nr, 0, d.n, d.m, d.e, d.f,
            d.s, d.c, d.dir, d.len, d.Ain, d.Aout, d.sllc, d.u[0], d.u[1]);
  }
  fprintf(out, "-999\n");
  return 0;
}

// Adds a placement box with both corners at the origin and a unit of 0 to each source/sink; the
// existing seven values stay in their order.
static int cnv23SourceSinks(FILE *out) {
  int32_t count = cnvCount16("source/sink");
  fprintf(out, "%d ! source/sinks:\n", count);
  if (count > 0) fprintf(out, "! #  z#  e#  s#  c#  mult   CC0  (X, Y, H)min  (X, Y, H)max u\n");
  for (int32_t i = 1; i <= count; i++) {
    int16_t v[5];
    v[0] = readShort(RD_LINE_START);
    cnvNumber(v[0], i, "S/S number mis-match");
    for (int k = 1; k < 5; k++) v[k] = readShort(RD_NEXT);
    float mult = readFloat(RD_NEXT), cc0 = readFloat(RD_NEXT);
    fprintf(out, "%3d %3d %3d %3d %3d %5g %5g  %g %g %g  %g %g %g  %d\n", v[0], v[1], v[2], v[3], v[4],
            mult, cc0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0);
  }
  cnvEnd(out);
  return 0;
}

// The new unit 0 goes between the point count and the name in the header line, and each point line
// gains three coordinates.
static int cnv23OccupancySchedules(FILE *out) {
  int32_t count = cnvCount16("occupancy schedule");
  fprintf(out, "%d ! occupancy schedules:\n", count);
  for (int32_t i = 1; i <= count; i++) {
    int16_t nr = readShort(RD_LINE_START);
    cnvNumber(nr, i, "Occupancy schedule number mis-match: ");
    int32_t npts = readShort(RD_NEXT);
    if (!prjCountOk(npts, "occupancy point")) npts = 0;
    char name[RD_BUFLEN], desc[DESCLEN];
    rdName(name, sizeof name, RD_NEXT, "occupancy schedule name");
    fprintf(out, "%d %d %d %s\n", nr, npts, 0, name);
    cnvDesc(desc, "occupancy schedule description");
    fprintf(out, "%s\n", desc);
    for (int32_t k = 0; k < npts; k++) {
      char line[RD_BUFLEN];
      // The point is kept as text and only extended at its end, so its own fields need no parsing.
      rdLine(line, sizeof line, "occupancy point");
      fprintf(out, "%s %7.3f %7.3f %7.3f\n", line, 0.0, 0.0, 0.0);
    }
  }
  cnvEnd(out);
  return 0;
}

static int body23(FILE *out) {
  // Converted; every other section is copied (the junction converter writes the junction
  // concentrations and the duct segments too).
  static const CnvConverter converters[] = {
      {CNV_SUPER_ELEMENTS, cnv23SuperElements},
      {CNV_CONTROLS, cnvNodes0},
      {CNV_ZONES, cnv23Zones},
      {CNV_JUNCTIONS, cnv23JunctionsAndDucts},
      {CNV_JCT_CC, cnvWritten},
      {CNV_DUCTS, cnvWritten},
      {CNV_SRC_SINKS, cnv23SourceSinks},
      {CNV_OCCUPANCY, cnv23OccupancySchedules}};
  // The table length is computed from the array, so a converter can be added without changing a
  // count.
  return cnvStepSections(out, converters, (int)(sizeof converters / sizeof converters[0]));
}

int convertC22toC23(const char *in, const char *out) {
  return cnvRun(in, out, "NorvelW 2.3 0", body23);
}

#endif
