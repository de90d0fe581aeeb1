// C24toC30: the upgrade step from project version 2.4 (plain or lettered, "2.4c") to 3.0.
// The run control is rewritten in the 3.0 layout (air density and gravity as rvals, CFD
// defaults, density flags), each species' concentration unit is re-mapped to the unit kind
// its properties allow, zone sensors of one-dimensional zones are marked, and zones, paths
// and source/sinks gain the cfd flag (0). Editor build only.
#include "prj-upgrade.h"

#if defined(NORVEL_EDITOR)

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "core-hooks.h"
#include "prj-read-util.h"

/* ---- run control -------------------------------------------------------------------- */

int cnv30RunControl(FILE *out) {
  RunFlags24 f;
  cnvRunControl24(out, 0, &f);
  int8_t *flag = f.flag;
  if (PrjVersionLetter >= 'b') {
    if (f.tsdens || flag[24]) flag[21] = flag[22] = flag[24] = 1;
  } else if (f.tsdens) {
    flag[21] = flag[22] = flag[24] = 1;
    flag[23] = 0;
  }
  cnvFlagLines24(out, &f);

  // 2.4 files have an rvals line only when they hold two or more values; otherwise the
  // value read here is valZ, and 3.0 gets air density and gravity as its two rvals.
  int16_t n = readShort(RD_LINE_START), valZ, valD, valC;
  std::vector<float> rvals;
  if (n >= 2) {
    for (int i = 0; i < n; i++) rvals.push_back(readFloat(RD_NEXT));
    valZ = readShort(RD_LINE_START);
  } else {
    valZ = n;
    rvals = {1.2041f, 9.8055f};   // kg/m3, m/s2
  }
  valD = readShort(RD_NEXT);
  valC = readShort(RD_NEXT);
  fprintf(out, "%d ! rvals:\n", (int)rvals.size());
  for (float v : rvals) fprintf(out, "%g ", v);
  fprintf(out, "\n!valZ valD valC\n%4d %4d %4d\n", valZ, valD, valC);
  fprintf(out, "!ctype conv var zref imax dtcmo\n%4d %5f %4d %4d %4d %4d\n", 0, 0.01, 0, 0, 1000, 1);
  cnvEnd(out);
  return 0;
}

/* ---- species ------------------------------------------------------------------------ */

int cnv30Species(FILE *out) {
  cnvContaminants(out);
  int32_t count = cnvCount("species");
  fprintf(out, "%d ! species:\n", count);
  if (count > 0)
    fprintf(out, "! # s t   molwt    mdiam       edens       decay       Dm          CCdef        "
                 "Cp    u...  name\n");
  for (int32_t i = 1; i <= count; i++) {
    CnvSpecies sp;
    cnvReadSpecies(&sp);
    const float *f = sp.f;
    // 2.4 gave every species the units of kind 25; 3.0 offers only those its properties
    // allow, so the same unit is looked up in that kind.
    if (coreHooks().upgradeConcUnit)
      sp.u[0] = (int16_t)coreHooks().upgradeConcUnit(f[0], f[1], f[2], f[3], sp.u[0]);
    fprintf(out, "%3d %d %d %8.4f %11.4e %11.4e %11.4e %11.4e %11.4e %8.3f %d %d %d %d %d %s\n%s\n",
            sp.nr, sp.s, sp.t, f[0], f[1], f[2], f[3], f[4], f[5], f[6], sp.u[0], sp.u[1], sp.u[2],
            sp.u[3], sp.u[4], sp.name, sp.desc);
    if (cnvErrors()) break;
  }
  cnvEnd(out);
  return count;
}

/* ---- control nodes -------------------------------------------------------------------- */

/* The 1-D axis of each zone (index 1..count), from the look-ahead. */
static std::vector<int16_t> zone1d;

/* One zone record of 2.4 (also 3.0 but for the cfd flag): the fields into the arguments. */
struct Zone24 {
  int32_t nr, n[4];
  unsigned flags;
  float f[4];
  char name[ZONE_NAMELEN];
  int16_t s[6];   // clr, u[4], axs
  float d[8];     // 1-D data when axs is set
  int16_t ds[2];
};

static void readZone24(Zone24 *z) {
  z->nr = readInt(RD_LINE_START);
  z->flags = readUShort(RD_NEXT);
  for (int32_t &x : z->n) x = readInt(RD_NEXT);
  for (float &x : z->f) x = readFloat(RD_NEXT);
  cnvName(z->name, sizeof z->name, "zone name");
  for (int16_t &x : z->s) x = readShort(RD_NEXT);
  if (z->s[5]) {
    char marker[RD_BUFLEN];
    rdName(marker, sizeof marker, RD_NEXT, "1-D data marker");
    for (float &x : z->d) x = readFloat(RD_NEXT);
    for (int16_t &x : z->ds) x = readShort(RD_NEXT);
  }
}

int scanZone1dStatus(void) {
  long start = nxtTell();
  skipSection();   // control nodes
  skipSection();   // simple AHS
  int32_t count = cnvCount("zone");
  zone1d.assign((size_t)count + 1, 0);
  for (int32_t i = 1; i <= count; i++) {
    Zone24 z;
    readZone24(&z);
    zone1d[(size_t)i] = z.s[5];
    if (cnvErrors()) break;
  }
  if (readShort(RD_LINE_START) != -999)
    errorReport(ERROR_SEV, __FILE__, __LINE__, "PRJ read error; see LOG file", prjWhere(), "");
  if (cnvErrors() || start < 0 || nxtSeek(start, SEEK_SET)) return 1;
  return 0;
}

/* Data line of a node kind: reads the old values and appends the new text to data. */
struct CtrlData24 {
  const char *keyword;
  void (*convert)(std::string &data, uint16_t *flags);
};

static void appendf(std::string &s, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
static void appendf(std::string &s, const char *format, ...) {
  char buf[RD_BUFLEN + 256];
  va_list ap;
  va_start(ap, format);
  vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  s += buf;
}

static float firstFloat(void) { return readFloat(RD_LINE_START); }

static void dataSensor(std::string &d, uint16_t *flags) {
  float a = firstFloat(), b = readFloat(RD_NEXT), c = readFloat(RD_NEXT);
  (void)readFloat(RD_NEXT);   // no longer used: written 0
  int32_t item = readInt(RD_NEXT);
  int16_t type1 = readShort(RD_NEXT), type2 = readShort(RD_NEXT);
  float x = readFloat(RD_NEXT), y = readFloat(RD_NEXT), z = readFloat(RD_NEXT);
  int16_t u = readShort(RD_NEXT);
  char species[RD_BUFLEN];
  rdName(species, sizeof species, RD_NEXT, "sensor species");
  // A zone sensor of a 1-D zone senses one cell of it from 3.0 on (flag 4); the item is a
  // zone number only when it names one of the file's zones.
  if (PrjVersionLetter == '\0' && type1 == 1 && type2 == 0 && item >= 1 &&
      (size_t)item < zone1d.size() && zone1d[(size_t)item] != 0)
    *flags |= 4u;
  appendf(d, " %g %g %g %g %d %d %d %7.3f %7.3f %7.3f %d %s", a, b, c, 0.0, item, type1, type2, x, y,
          z, u, species);
}

static void dataInt(std::string &d, uint16_t *) { appendf(d, " %d", readInt(RD_LINE_START)); }
static void dataFloat(std::string &d, uint16_t *) { appendf(d, " %g", firstFloat()); }

static void dataName(std::string &d, uint16_t *) {
  char name[NAMELEN];
  rdName(name, sizeof name, RD_LINE_START, "value file node name");
  appendf(d, " %s", name);
}

static void dataLog(std::string &d, uint16_t *) {
  float a = firstFloat(), b = readFloat(RD_NEXT);
  int16_t s = readShort(RD_NEXT);
  char head[32], units[NAMELEN];
  cnvName(head, sizeof head, "log column heading");
  cnvName(units, sizeof units, "log units");
  appendf(d, " %g %g %d %s %s", a, b, s, head, units);
}

static void dataFloats2(std::string &d, uint16_t *) {
  float a = firstFloat(), b = readFloat(RD_NEXT);
  appendf(d, " %g %g", a, b);
}

static void dataFloats3(std::string &d, uint16_t *) {
  float a = firstFloat(), b = readFloat(RD_NEXT), c = readFloat(RD_NEXT);
  appendf(d, " %g %g %g", a, b, c);
}

static void dataFloats4(std::string &d, uint16_t *) {
  float a = firstFloat(), b = readFloat(RD_NEXT), c = readFloat(RD_NEXT), e = readFloat(RD_NEXT);
  appendf(d, " %g %g %g %g", a, b, c, e);
}

static void dataInts2(std::string &d, uint16_t *) {
  int32_t a = readInt(RD_LINE_START), b = readInt(RD_NEXT);
  appendf(d, " %d %d", a, b);
}

static void dataTimes2(std::string &d, uint16_t *) {
  int32_t a = readTime(RD_LINE_START), b = readTime(RD_NEXT);
  appendf(d, " %s %s", cnvTime(a), cnvTime(b));
}

static void dataTime(std::string &d, uint16_t *) { appendf(d, " %s", cnvTime(readTime(RD_LINE_START))); }

static void dataList(std::string &d, uint16_t *) {
  int32_t n = readInt(RD_LINE_START);
  if (!prjCountOk(n, "input")) n = 0;
  appendf(d, " %d ", n);
  for (int32_t i = 0; i < n; i++) appendf(d, " %d", readInt(RD_NEXT));
}

static void dataSuper(std::string &d, uint16_t *) {
  int16_t s = readShort(RD_LINE_START);
  int32_t a = readInt(RD_NEXT), b = readInt(RD_NEXT), c = readInt(RD_NEXT);
  appendf(d, " %d %d %d %d", s, a, b, c);
}

static const CtrlData24 CtrlData24Table[] = {
    {"sns", dataSensor}, {"sch", dataInt},     {"set", dataFloat},   {"lbs", dataFloat},
    {"ubs", dataFloat},  {"pc1", dataFloat},   {"cvf", dataName},    {"dvf", dataName},
    {"log", dataLog},    {"mod", dataFloats2}, {"hys", dataFloats3}, {"dls", dataInts2},
    {"dlx", dataTimes2}, {"rav", dataTime},    {"sum", dataList},    {"avg", dataList},
    {"max", dataList},   {"min", dataList},    {"pi1", dataFloats4}, {"sup", dataSuper}};

int cnv30ControlNodes(FILE *out) {
  if (scanZone1dStatus()) return 1;
  int32_t count = cnvCount("control node");
  fprintf(out, "%d ! control nodes:\n", count);
  for (int32_t i = 1; i <= count; i++) {
    int32_t nr = readInt(RD_LINE_START);
    cnvNumber(nr, i, "Control number mis-match: ");
    int kind = rdKeyword(CtrlKindKeywords, RD_NEXT);
    int32_t seq = readInt(RD_NEXT);
    uint16_t flags = (uint16_t)readShort(RD_NEXT);
    int16_t nin = readShort(RD_NEXT);
    int32_t c1 = readInt(RD_NEXT), c2 = readInt(RD_NEXT);
    char name[NAMELEN], desc[DESCLEN];
    cnvName(name, sizeof name, "control node name");
    cnvDesc(desc, "control node description");
    if (kind >= CTRL_KINDS || kind == CTRL_PLY) {
      prjError("Invalid control type ", kind);
      break;
    }
    std::string data;
    for (const CtrlData24 &k : CtrlData24Table)
      if (strcmp(k.keyword, CtrlKindKeywords[kind]) == 0) k.convert(data, &flags);
    fprintf(out, "%3d %3s %3d %1u %1d %3d %3d %s\n%s\n%s\n", nr, CtrlKindKeywords[kind], seq,
            (unsigned)flags, nin, c1, c2, name, desc, data.c_str());
    if (cnvErrors()) break;
  }
  cnvEnd(out);
  zone1d.clear();
  return 0;
}

/* ---- zones, flow paths, source/sinks -------------------------------------------------- */

int cnv30Zones(FILE *out) {
  int32_t count = cnvCount("zone");
  fprintf(out, "%d ! zones:\n", count);
  if (count > 0)
    fprintf(out, "! Z#  f  s#  c#  k#  l#  relHt    Vol  T0  P0  name  clr u..  axs  1-D data:\n");
  for (int32_t i = 1; i <= count; i++) {
    Zone24 z;
    readZone24(&z);
    cnvNumber(z.nr, i, "Zone number mis-match: ");
    fprintf(out, "%4d %2u %3d %3d %3d %3d %7.3f %5g %6g %g %s %d %d %d %d %d %d 0", z.nr, z.flags,
            z.n[0], z.n[1], z.n[2], z.n[3], z.f[0], z.f[1], z.f[2], z.f[3], z.name, z.s[0], z.s[1],
            z.s[2], z.s[3], z.s[4], z.s[5]);
    if (z.s[5])
      fprintf(out, " 1D: %7.3f %7.3f %7.3f %7.3f %7.3f %7.3f %g %g %d %d", z.d[0], z.d[1], z.d[2],
              z.d[3], z.d[4], z.d[5], z.d[6], z.d[7], z.ds[0], z.ds[1]);
    fprintf(out, "\n");
    if (cnvErrors()) break;
  }
  cnvEnd(out);
  return 0;
}

int cnv30FlowPaths(FILE *out) {
  int32_t count = cnvCount("flow path");
  fprintf(out, "%d ! flow paths:\n", count);
  if (count > 0)
    fprintf(out, "! P#    f  n#  m#  e#  f#  w#  a#  s#  c#  l#    X       Y      relHt  mult wPset "
                 "wPmod wazm Fahs Xmax Xmin icn dir u..\n");
  for (int32_t i = 1; i <= count; i++) {
    int32_t nr = readInt(RD_LINE_START);
    cnvNumber(nr, i, "Path number mis-match: ");
    cnvPathFields(out, nr, 0xFFFFu);
    for (int k = 0; k < 4; k++) fprintf(out, " %d", readShort(RD_NEXT));
    fprintf(out, " 0\n");
    if (cnvErrors()) break;
  }
  cnvEnd(out);
  return 0;
}

int cnv30SourceSinks(FILE *out) {
  int32_t count = cnvCount("source/sink");
  fprintf(out, "%d ! source/sinks:\n", count);
  if (count > 0)
    fprintf(out, "! #  z#  e#  s#  c#  mult   CC0  (X, Y, H)min  (X, Y, H)max u\n");
  for (int32_t i = 1; i <= count; i++) {
    int32_t nr = readInt(RD_LINE_START);
    cnvNumber(nr, i, "S/S number mis-match");
    CnvSrcSink ss;
    cnvReadSrcSink(&ss);
    cnvWriteSrcSink(out, i, &ss);   // numbered by position
    fprintf(out, " %d 0\n", ss.u);
    if (cnvErrors()) break;
  }
  cnvEnd(out);
  return 0;
}

static int body30(FILE *out) {
  // Converted; every other section is copied.
  static const CnvConverter converters[] = {
      {CNV_RUN, cnv30RunControl},
      {CNV_SPECIES, cnv30Species},
      {CNV_CONTROLS, cnv30ControlNodes},
      {CNV_ZONES, cnv30Zones},
      {CNV_PATHS, cnv30FlowPaths},
      {CNV_SRC_SINKS, cnv30SourceSinks}};
  return cnvStepSections(out, converters, (int)(sizeof converters / sizeof converters[0]));
}

int convertC24toC30(const char *in, const char *out) {
  return cnvRun(in, out, "NorvelW 3.0 0", body30);
}

#endif
