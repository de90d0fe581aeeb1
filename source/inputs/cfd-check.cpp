// cfd-check: the CFD coupling checks of the building check and the CPL0 file reader.
#include "cfd-check.h"

#include <cstdio>
#include <cstring>

#include "CUTILS.h"
#include "check-model.h"
#include "editor-services.h"
#include "error-trap.h"
#include "field-io.h"
#include "find-item.h"
#include "nxt-stream.h"
#include "prj-afe.h"
#include "prj-read.h"
#include "show-message.h"
#include "string-util.h"

namespace {

// Checks the network around the CFD zones, the CFD ids of items and the coupling files that name
// those ids. The dialog helpers refuse a bad or taken id on leaving a field and store it on
// applying. CheckCfdModel and CheckCfdPaths walk the project lists and add problems at the item's
// icon, while ReadCpl0File reports its faults as errors with the file's path. The tests compare
// the cfdName of the records exactly, so upper and lower case differ.
enum { ZONE_CFD = 0x20, PATH_AHS_POINT = 0x08, CSE_CCF = 0 };

bool cfdZone(const Zone *z) { return z && (z->f & ZONE_CFD); }

/* Exactly this id on an item of the list other than own. */
template <class T> int idUsed(PrjList<T> &l, const char *id, int32_t own) {
  int used = 0;
  EachListedItem(l, [&](T *x) {
    // Skipping the record's own number lets an item keep the id it already has.
    if (x->nr != own && strcmp(x->cfdName, id) == 0) used = 1;
  });
  return used;
}

}  // namespace

int CfdIdUsedByZone(const char *id, int32_t own) { return idUsed(ZnLst, id, own); }
int CfdIdUsedByPath(const char *id, int32_t own) { return idUsed(PthLst, id, own); }
int CfdIdUsedBySource(const char *id, int32_t own) { return idUsed(CssLst, id, own); }

// The order matters: an empty id passes before CheckName sees it, and usedBy is asked only about a
// usable name. CheckName gets to speak for itself, so the taken text is shown only for a
// duplicate.
int CfdIdRefused(const char *id, int32_t own, int (*usedBy)(const char *, int32_t), const char *taken) {
  if (!id[0]) return 0;
  if (CheckName(id, 16)) return 1;
  if (!usedBy(id, own)) return 0;
  ShowMessage(WARNING, taken, "");
  return 1;
}

int CfdPathIdLeave(void *d, int field, const FlowPath &path) {
  char id[64] = "";
  fieldGet(dlgItem(d, field), id, 16);
  return CfdIdRefused(id, path.nr, CfdIdUsedByPath, "The CFD Path ID given is already used by another path.");
}

void CfdPathIdApply(void *d, int field, FlowPath &path) {
  char id[64] = "";
  // Reads with the same limit of 16 as CfdPathIdLeave, so the id stored is the one that was
  // tested, at most 15 characters.
  fieldGet(dlgItem(d, field), id, 16);
  snprintf(path.cfdName, sizeof path.cfdName, "%s", id);
  // The flag follows the id: emptying the field also takes the path out of the coupling.
  path.cfd = id[0] ? 1 : 0;
}

int CheckCfdModel(void) {
  int listed = 0;
  EachListedItem(PthLst, [&](FlowPath *p) {
    if (cfdZone(p->from) && cfdZone(p->to))
      AddCheckErrorAt(p->nr, FIND_PATH,
                      "Error: Adjacent CFD Zones are not allowed.  Two adjacent CFD zones are connected by this path."),
          listed = 1;
  });
  // Stopping here keeps a path between two CFD zones from being listed again by the pass for
  // missing ids.
  if (listed) return 1;
  EachListedItem(JctLst, [&](Junction *j) {
    if (cfdZone(j->zone)) AddCheckErrorAt(j->nr, FIND_JUNCTION, "Error: Ducts are not allowed in CFD zones."), listed = 1;
  });
  if (listed) return 1;
  EachListedItem(PthLst, [&](FlowPath *p) {
    if ((cfdZone(p->from) || cfdZone(p->to)) && !p->cfdName[0])
      AddCheckErrorAt(p->nr, FIND_PATH, "Error: Path connected to a CFD zone does not have an ID."), listed = 1;
  });
  if (listed) return 1;
  EachListedItem(CssLst, [&](SourceSink *x) {
    if (!cfdZone(x->zone)) return;
    if (!x->cfdName[0])
      AddCheckErrorAt(x->nr, FIND_SOURCE, "Error: A Source/Sink inside of a CFD zone does not have a CFD ID."), listed = 1;
    // A source can be listed twice, once for its id and once for its kind. One without an element
    // skips the kind test.
    if (x->elem && x->elem->kind != CSE_CCF)
      AddCheckErrorAt(x->nr, FIND_SOURCE, "Error: Only constant coefficient sources are allowed inside of a CFD zone."),
          listed = 1;
  });
  return listed;
}

int CheckCfdPathElement(FlowPath *path, int32_t number, int mark) {
  // The two CFD flags: the boundary condition type (cfdBcType) and the third CFD value (cfdOpt).
  auto flags = [&](int16_t v) { path->cfdData[1] = path->cfdData[2] = v; };
  // A supply or return point is accepted with both flags cleared, whatever its element.
  if (path->f & PATH_AHS_POINT) {
    flags(0);
    return 0;
  }
  // A path without an element gets kind -1, which matches none of the ranges below.
  int kind = path->elem ? path->elem->kind : -1;
  const char *refused = nullptr;
  if (kind >= 0 && kind <= 13) flags(1);
  else if (kind == 21 || kind == 22) flags(0);
  else if (kind >= 15 && kind <= 18) refused = "Error: Quadratic Model airflow elements cannot be used for CFD interface paths.";
  else if (kind == 19 || kind == 20) refused = "Error: Two way airflow elements cannot be used for CFD interface paths.";
  else if (kind == 23) refused = "Error: Performance Curve fans cannot be used for CFD interface paths.";
  else if (kind >= 24 && kind <= 27) refused = "Error: Cubic Spline airflow elements cannot be used for CFD interface paths.";
  else if (kind == 28) refused = "Error: Super airflow elements cannot be used for CFD interface paths.";
  if (!refused) return 0;  // kind 14, kinds above 28 and a path without element: flags kept
  if (mark) AddCheckErrorAt(number, FIND_PATH, refused);
  return 1;
}

int CheckCfdPaths(void) {
  int refused = 0;
  EachListedItem(PthLst, [&](FlowPath *p) {
    // The walk goes on after a refusal, since CheckCfdPathElement also sets the flags of each path
    // with an id. Paths without an id keep their flags.
    if (p->cfdName[0] && CheckCfdPathElement(p, p->nr, 1)) refused = 1;
  });
  return refused;
}

namespace {

/* A count (read with mode: 1 after a line of ids, whose rest is ignored) and that many ids,
 * each the first token of its line and an id of the list; *count the count read. */
template <class T>
int readIds(PrjList<T> &list, const char *path, const char *format, int mode, int32_t *count_) {
  // A count that differs after readInt shows that this read failed, whatever errors came before
  // it.
  int errorsBefore = errCount;
  int32_t &count = *count_;
  count = readInt(mode);
  if (errCount != errorsBefore || count < 0) {
    errorReportf(ERROR_SEV, __FILE__, __LINE__, "Bad id count in the CPL0 file %s, line %d", path, nxtLineNo());
    return 1;
  }
  for (int32_t k = 0; k < count; k++) {
    char token[256] = "";
    // Only a failed read that also left the token empty counts as the end of the file; a token
    // that did arrive is still looked up.
    if (!nxtItem(token, 1, sizeof token) && !token[0]) {
      errorReportf(ERROR_SEV, __FILE__, __LINE__, "The CPL0 file %s ends in its ids (line %d)", path, nxtLineNo());
      return 1;
    }
    token[NAMELEN - 1] = '\0';  // an id holds at most 15 characters
    int found = 0;
    EachListedItem(list, [&](T *x) {
      if (strcmp(x->cfdName, token) == 0) found = 1;
    });
    if (!found) {
      errorReportf(ERROR_SEV, __FILE__, __LINE__, format, token, path);
      return 1;
    }
  }
  return 0;
}

}  // namespace

int ReadCpl0File(const char *path) {
  if (nxtOpen(path, __FILE__, __LINE__)) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Unable to open the CPL0 file: ", path, "");
    return 1;
  }
  char a[64] = "", b[64] = "", c[64] = "";
  // The tokens are read in order and each read depends on the one before, so a short file fails
  // here without comparing stale text.
  bool header = nxtItem(a, 0, sizeof a) && nxtItem(b, 0, sizeof b) && nxtItem(c, 0, sizeof c) &&
                strcmp(a, "CPL0file") == 0 && strcmp(b, "NorvelW") == 0 && strcmp(c, "3.0") == 0;
  int bad = 1;
  if (!header)
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Invalid header in the CPL0 file: ", path, "");
  else {
    int32_t paths = 0, sources = 0;
    // The source ids are read only when the path ids passed. After at least one path id the reader
    // still stands on that id's line, hence mode 1; with a path count of 0 no id line was read and
    // mode 0 is used.
    bad = readIds(PthLst, path, "CPL0 file - Path CFD ID (%s) from:\n%s\nis not present in this NORVEL project.", 0,
                  &paths) ||
          readIds(CssLst, path, "CPL0 file - Source/Sink CFD ID (%s) from:\n%s\nis not present in this NORVEL project.",
                  paths > 0 ? 1 : 0, &sources);
  }
  // Reached by a bad header and by bad ids alike, so an opened file is closed on each route.
  nxtClose();
  return bad;
}

int Cpl0FilePath(const char *cfdName, char *out, size_t size) {
  // Room for the project name, the underscore, an id and the terminator.
  char name[sizeof ProjectName + NAMELEN + 1];
  snprintf(name, sizeof name, "%s_%s", ProjectName, cfdName);
  // PathMerge reports success with a positive value, which is turned here into 0 for success.
  return PathMerge(out, (int)size, ProjectDrive, ProjectFolder, name, ".cpl0") > 0 ? 0 : 1;
}
