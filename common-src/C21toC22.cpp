// C21toC22: the upgrade step from project version 2.1 to 2.2. In 2.1 a flow path or duct
// segment named a filter element directly; 2.2 names a filter, which names the element. A
// first pass gathers the filter element of every path and segment, the step then makes one
// filter per filtered path or segment and writes those filter numbers into the f# columns.
// Filter elements become "cef" elements, species gain Dm, the flow and duct element sections
// their own count lines, and the run control its 2.2 solver lines. Editor build only.
#include "prj-upgrade.h"

#if defined(NORVEL_EDITOR)

#include <climits>
#include <vector>

#include "prj-file-util.h"
#include "prj-read-util.h"

/* The old filter element of each path and segment (1-based, 0: none), replaced by the
 * number of the filter made for it; they live for one run of the step. */
static std::vector<int32_t> PathFilt, DuctFilt;

/* One list of the first pass: the count, then the sixth value of every record. 1 when the
 * section's end line is missing. */
static int scanList(std::vector<int32_t> &filt, int32_t *count, const char *what) {
  int32_t n = cnvCount16(what);
  filt.assign((size_t)n + 1, 0);
  for (int32_t i = 1; i <= n; i++) {
    int16_t v = 0;
    for (int k = 0; k < 6; k++) v = readShort(k ? RD_NEXT : RD_LINE_START);
    filt[(size_t)i] = v;
  }
  *count = n;
  if (readShort(RD_LINE_START) != -999) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "PRJ read error; see LOG file", prjWhere(), "");
    return 1;
  }
  return 0;
}

int scanFilterRefs(int32_t *npaths, int32_t *nducts) {
  *npaths = *nducts = 0;
  int errors = cnvErrors();
  for (int i = 0; i < 15; i++) skipSection();   // run control .. initial zone concentrations
  int bad = scanList(PathFilt, npaths, "flow path");
  if (!bad) {
    skipSection();   // duct junctions
    skipSection();   // initial junction concentrations
    bad = scanList(DuctFilt, nducts, "duct segment");
  }
  nxtClose();
  if (bad || cnvErrors() > errors) return -1;
  int32_t filtered = 0;
  for (size_t i = 1; i < PathFilt.size(); i++) filtered += PathFilt[i] != 0;
  for (size_t i = 1; i < DuctFilt.size(); i++) filtered += DuctFilt[i] != 0;
  return filtered;
}

static int32_t Filtered, PathCount, DuctCount;

static int cnv22RunControl(FILE *out) {
  cnvRunHead(out);
  cnvAirflowLine21(out);
  // 2.1: afslae aflmaxi aflcnvg afrseq aflinit Tadj; 2.2 moves the sequence flag rs ahead.
  int16_t slae = readShort(RD_LINE_START), aflmaxi = readShort(RD_NEXT);
  float aflcnvg = readFloat(RD_NEXT);
  int16_t rs = readShort(RD_NEXT), aflinit = readShort(RD_NEXT), Tadj = readShort(RD_NEXT);
  fprintf(out, "!   slae rs aflmaxi aflcnvg aflinit Tadj\n%7d %3d %6d %7g %6d %4d\n", slae, rs, aflmaxi,
          aflcnvg, aflinit, Tadj);
  cnvCyclicLine(out, "!sim_mf slae rs maxi   relcnvg   abscnvg relax gamma ucc");
  cnvSolverLine21(out, rs, "(non-trace)");
  cnvSolverLine21(out, rs, "(trace)");
  int16_t simSts = readShort(RD_LINE_START);
  int16_t tsdens = readShort(RD_NEXT);
  float relax = readFloat(RD_NEXT);
  int16_t tsmaxi = readShort(RD_NEXT);
  fprintf(out, "!sim_sts rs sim_lag celldx sim_vjt udx\n%6d %4d %5d %8.3f %5d %4d\n", simSts, rs, 0,
          0.1, 0, 0);
  fprintf(out, "!tsdens relax tsmaxi\n%6d %6.2f %5d\n", tsdens, relax, tsmaxi);
  cnvDateLines(out);
  RunFlags24 f;
  cnvReadFlags(&f, 0);
  // The last flag of 2.1 was the dialog switch, a value of its own from 2.2 on.
  f.doDlg = f.flag[31];
  f.flag[31] = 0;
  cnvFlagLines24(out, &f);
  cnvEnd(out);
  return 0;
}

int cnv22Species(FILE *out) {
  int32_t count = cnvSpeciesHead(out, "! # s t   molwt    mdiam       edens       decay       Dm          "
                                      "CCdef        Cp    u...  name");
  for (int32_t i = 1; i <= count; i++) {
    int16_t nr = readShort(RD_LINE_START), s = readShort(RD_NEXT), t = readShort(RD_NEXT);
    float f[6];   // molwt, mdiam, edens, decay, CCdef, Cp
    for (float &x : f) x = readFloat(RD_NEXT);
    int16_t u[3];
    for (int16_t &x : u) x = readShort(RD_NEXT);
    char name[NAMELEN], desc[DESCLEN];
    cnvName(name, sizeof name, "species name");
    cnvDesc(desc, "species description");
    // Molecular diffusion, new in 2.2: 2e-5 m2/s.
    fprintf(out, "%3d %d %d %8.4f %11.4e %11.4e %11.4e %11.4e %11.4e %8.3f %d %d %d 0 0 %s\n%s\n", nr, s,
            t, f[0], f[1], f[2], f[3], 2e-5, f[4], f[5], u[0], u[1], u[2], name, desc);
  }
  cnvEnd(out);
  return count;
}

int cnv22FilterElements(FILE *out) {
  int32_t count = cnvCount16("filter element");
  fprintf(out, "%d ! filter elements:\n", count);
  for (int32_t i = 1; i <= count; i++) {
    int16_t nr = readShort(RD_LINE_START);
    int32_t n = readShort(RD_NEXT);
    if (!prjCountOk(n, "filter species")) n = 0;
    char name[NAMELEN], desc[DESCLEN];
    cnvName(name, sizeof name, "filter element name");
    cnvDesc(desc, "filter element description");
    fprintf(out, "%d %s 1 0.1 100 0 0 %s\n%s\n%3d\n", nr, "cef", name, desc, n);
    for (int32_t k = 0; k < n; k++) {
      char sp[NAMELEN];
      rdName(sp, sizeof sp, RD_LINE_START, "species name");
      fprintf(out, " %s %g\n", sp, readFloat(RD_NEXT));
    }
  }
  cnvEnd(out);
  return 0;
}

/* One filter per filtered path, then per filtered segment, numbered from 1; the vectors
 * then hold the filter numbers. */
static int cnv22Filters(FILE *out) {
  fprintf(out, "%d ! filters:\n", Filtered);
  int32_t next = 0;
  for (std::vector<int32_t> *v : {&PathFilt, &DuctFilt})
    for (size_t i = 1; i < v->size(); i++) {
      int32_t &f = (*v)[i];
      if (!f) continue;
      fprintf(out, "%3d %3d %g %d\n", ++next, f, 0.0, 0);
      f = next;
    }
  fprintf(out, "-999\n");
  return 0;
}

/* The element sections gain a count line of their own; the old count line's comment stays
 * as a comment line. */
static void elementSection(FILE *out, const char *what, const char *countLine) {
  int32_t n = cnvCount16(what);
  char rest[RD_BUFLEN] = "";
  rdRest(rest, sizeof rest);
  fprintf(out, countLine, n);
  const char *c = rest;
  while (*c == ' ' || *c == '\t') c++;
  if (*c && *c != '!') {
    // Only a comment may follow the count: anything else would become a record line.
    prjErrorText("A comment or nothing expected after the count, not ", c);
    skipSection();
    return;
  }
  if (*c) fprintf(out, "%s\n", c);
  cnvCopyRecords(out, what[0] == 'f' ? CNV_FLOW_ELEMENTS : CNV_DUCT_ELEMENTS, cnvLayoutVersion, n, 0);
}

static int cnv22Elements(FILE *out) {
  elementSection(out, "flow element", "%d ! flow elements:\n");
  elementSection(out, "duct element", "%d ! duct elements:\n");
  fprintf(out, "0 ! control super elements:\n-999\n");
  return 0;
}

/* A record count that must equal the first pass's: on a mismatch no record is converted
 * (the filter numbers are indexed by record). */
static int32_t sameCount(int32_t expected, const char *what, const char *message) {
  int32_t n = cnvCount16(what);
  if (n == expected) return n;
  errorReport(ERROR_SEV, __FILE__, __LINE__, message, prjWhere(), "");
  skipSection();
  return -1;
}

int cnv22FlowPaths(FILE *out) {
  int32_t count = sameCount(PathCount, "flow path", "Different numbers of paths");
  if (count < 0) return 0;
  fprintf(out, "%d ! flow paths:\n", count);
  if (count > 0)
    fprintf(out, "! P#  f  n#  m#  e#  f#  w#  a#  s#  c#  l#    X       Y      relHt  mult wPset wPmod "
                 "wazm Fahs Xmax Xmin icn dir u..\n");
  for (int32_t i = 1; i <= count; i++) {
    int16_t nr = readShort(RD_LINE_START);
    unsigned flags = readUShort(RD_NEXT);
    int16_t v[9];   // n#, m#, e#, old f#, w#, a#, s#, c#, l#
    for (int16_t &x : v) x = readShort(RD_NEXT);
    float f[10];
    for (float &x : f) x = readFloat(RD_NEXT);
    unsigned icn = (uint16_t)readShort(RD_NEXT) & 0xFFu, dir = (uint16_t)readShort(RD_NEXT) & 0xFFu;
    int16_t u[4];
    for (int16_t &x : u) x = readShort(RD_NEXT);
    fprintf(out, "%4d %2u %3d %3d %3d %3d %3d %3d %3d %3d %3d ", nr, flags, v[0], v[1], v[2],
            PathFilt[(size_t)i], v[4], v[5], v[6], v[7], v[8]);
    fprintf(out, "%7.3f %7.3f %7.3f %g %g %g %g %g %g %g %3u %2u %d %d %d %d\n", f[0], f[1], f[2], f[3],
            f[4], f[5], f[6], f[7], f[8], f[9], icn, dir, u[0], u[1], u[2], u[3]);
  }
  cnvEnd(out);
  return count;
}

int cnv22DuctSegments(FILE *out) {
  int32_t count = sameCount(DuctCount, "duct segment", "Different numbers of ducts");
  if (count < 0) return 0;
  fprintf(out, "%d ! duct segments:\n", count);
  if (count > 0) fprintf(out, "! D#  f  n#  m#  e#  f#  s#  c# dir len Ain Aout sllc u..\n");
  for (int32_t i = 1; i <= count; i++) {
    int16_t v[9];   // D#, f, n#, m#, e#, old f#, s#, c#, dir
    v[0] = readShort(RD_LINE_START);
    for (int k = 1; k < 9; k++) v[k] = readShort(RD_NEXT);
    float f[4];
    for (float &x : f) x = readFloat(RD_NEXT);
    int16_t u0 = readShort(RD_NEXT), u1 = readShort(RD_NEXT);
    fprintf(out, "%4d %2u %3d %3d %3d %3d %3d %3d %3d %g %g %g %g %d %d\n", v[0], (unsigned)(uint16_t)v[1],
            v[2], v[3], v[4], DuctFilt[(size_t)i], v[6], v[7], v[8], f[0], f[1], f[2], f[3], u0, u1);
  }
  cnvEnd(out);
  return count;
}

static int cnvFilterElements22(FILE *out) {
  cnv22FilterElements(out);
  return cnv22Filters(out);
}

static int body22(FILE *out) {
  static const CnvSection sections[] = {
      {cnv22RunControl, 1, 0},     {cnvSection<cnv22Species>, 1, 0}, cnvCopied(CNV_LEVELS),
      cnvCopied(CNV_DAYS),         cnvCopied(CNV_WEEKS),         cnvCopied(CNV_WINDS),
      cnvCopied(CNV_REACTIONS),    {cnvFilterElements22, 1, 0},  cnvCopied(CNV_SS_ELEMENTS),
      {cnv22Elements, 1, 0},       cnvCopied(CNV_CONTROLS),      cnvCopied(CNV_AHS),   // .. super el.
      cnvCopied(CNV_ZONES),        cnvCopied(CNV_ZONE_CC),       {cnvSection<cnv22FlowPaths>, 1, 0},
      cnvCopied(CNV_JUNCTIONS),    cnvCopied(CNV_JCT_CC),        {cnvSection<cnv22DuctSegments>, 1, 0},
      cnvCopied(CNV_SRC_SINKS),    cnvCopied(CNV_OCCUPANCY),     cnvCopied(CNV_EXPOSURES),
      cnvCopied(CNV_NOTES)};
  return cnvSections(out, sections, (int)(sizeof sections / sizeof sections[0]));
}

int convertC21toC22(const char *in, const char *out) {
  // The first pass reads the file on its own; lines the stream cannot hold are refused first.
  int64_t bytes = 0;
  if (prjScanFile(in, &bytes)) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not read project file", "");
    return 1;
  }
  prjCountLimit = (int32_t)(bytes / 2 + 1 < INT32_MAX ? bytes / 2 + 1 : INT32_MAX);
  if (nxtOpen(in, __FILE__, __LINE__)) return 1;
  Filtered = scanFilterRefs(&PathCount, &DuctCount);
  int result = 1;
  if (Filtered >= 0)
    result = cnvRun(in, out, "NorvelW 2.2 0", body22);
  else
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not read project file", "");
  PathFilt.clear();
  DuctFilt.clear();
  return result;
}

#endif
