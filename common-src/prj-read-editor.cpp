// prj-read-editor: the code of each build of the project reader that the other must not
// run: what the editor build adds to the shared section readers (name-sorted lists and
// name lookups, species display units, sketch icons, the control super element section,
// the work around a read: PROJECT.TMP, flags, project path, PROJECT.BKP), and what the
// engine build does instead (its model tables, species by simulated index, the input
// test, spline fits). What needs a program's own code is called through the program's
// hook table (core-hooks); without one the plain forms here serve. The list of all
// differences is beside PRJ_ENGINE in prj-read-util.h.
#include <cstring>

#include "core-hooks.h"
#include "prj-read-util.h"

/* Exact name search of a list (no message). */
static NamedRecord *plainLookup(NamedList *list, const char *name) {
  if (!list) return nullptr;
  for (NamedRecord *r = list->first; r; r = r->next)
    if (strcmp(r->name, name) == 0) return r;
  return nullptr;
}

void prjLinkSorted(NamedList *list, NamedRecord *r) {
  if (list && coreHooks().linkSorted) coreHooks().linkSorted(list, r);
}

NamedRecord *prjFindName(NamedList *list, const char *name) {
  if (!list) return nullptr;
  return coreHooks().findName ? coreHooks().findName(list, name) : plainLookup(list, name);
}

NamedRecord *prjLookupName(NamedList *list, const char *name) {
  if (!list) return nullptr;
  return coreHooks().lookupName ? coreHooks().lookupName(list, name) : plainLookup(list, name);
}

int prjSpeciesUnits(Species *sp) {
  if (coreHooks().speciesUnits) return coreHooks().speciesUnits(sp);
  sp->dispFactor = 1.0f;
  return 0;
}

/* The input test echoes the whole file into the run log, whatever its echo flag says. */
int prjInputTest(void) { return coreHooks().inputTest ? coreHooks().inputTest() : 0; }

void prjBindFlowElement(FlowElement *e) {
  if (coreHooks().bindFlowElement) coreHooks().bindFlowElement(e);
}

void prjBindFilterElement(FilterElement *e) {
  if (coreHooks().bindFilterElement) coreHooks().bindFilterElement(e);
}

void prjBindSrcSinkElement(SourceSinkElement *e) {
  if (coreHooks().bindSrcSinkElement) coreHooks().bindSrcSinkElement(e);
}

void prjBindControl(ControlNode *n) {
  if (coreHooks().bindControl) coreHooks().bindControl(n);
}

#if defined(NORVEL_EDITOR)

#include "editor-services.h"
#include "prj-file-util.h"
#include "prj-upgrade.h"

Species *prjSpeciesRef(NamedList *species, const char *name) {
  return reinterpret_cast<Species *>(prjFindName(species, name));
}

int prjSplineFit(int, CsfPoint *) { return 1; }
double prjSplineEval(double, int, const CsfPoint *) { return 0.0; }

uint8_t rdByte(int mode) { return readUChar(mode); }

SketchIcon *prjNewIcon(Level *lev, SketchIcon *prev) {
  SketchIcon *ic = NewLevelIcon(prev);
  if (!prev) lev->icons = ic;
  return ic;
}

void prjPathElementIcons(void) { pathElementIcons(); }

void prjSuperElementSection(NamedList *list, NamedList *species, BlockPool **pool) {
  SELst.count = readSuperElements(list, species, pool);
}

/* A file in the per-user data folder. 0 when the path fits. */
static int userDataPath(char *out, int size, const char *name) {
  return PathMerge(out, size, UserDataDrive, UserDataFolder, name, nullptr) < 0;
}

int prjBeginRead(const char *path, char *readPath, int size) {
  // An older version is converted into PROJECT.TMP, which is then read in its place. The
  // user's folder gets nothing: the file read is kept as PROJECT.BKP in the per-user data
  // folder (prjEndRead), and the old file itself stays as it was.
  char tmpPath[PRJ_PATHLEN];
  if (userDataPath(tmpPath, sizeof tmpPath, "PROJECT.TMP")) return 1;
  ProjectConverted = 0;
  if ((int)strlen(path) >= size) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Project path too long: ", path, "");
    return 1;
  }
  int16_t upgraded = upgradePrjFile(path, tmpPath, PrjVersionCurrent, 0);
  if (upgraded < 0) return 1;
  ProjectConverted = upgraded;
  copyText(readPath, upgraded ? tmpPath : path, (size_t)size);
  return 0;
}

void prjEndRead(const char *path, const char *readPath) {
  ProjectModified = 0;
  PlacedItemsModified = 0;
  copyText(ProjectPath, path, sizeof ProjectPath);
  pathsplit(path, ProjectDrive, sizeof ProjectDrive, ProjectFolder, sizeof ProjectFolder,
            ProjectName, sizeof ProjectName, nullptr, 0);
  // The backup is a convenience: a project that was read stays open when it fails.
  char bkpPath[PRJ_PATHLEN];
  if (userDataPath(bkpPath, sizeof bkpPath, "PROJECT.BKP") ||
      fileCopy(readPath, bkpPath, errLogStream()))
    errorReport(WARNING, __FILE__, __LINE__, " Failed to make backup project file", "");
}

void prjResetEditorData(void) { ResetLevelIcons(); }

#else  // the engine build: no lists, no icons, no files around the read

#include "csf-spline.h"

/* The engine holds the simulated species only: a name that is not among them gives null,
 * without a message (its data is then dropped by the caller). */
Species *prjSpeciesRef(NamedList *, const char *name) {
  for (int32_t k = 0; k < nctm; k++)
    if (Ctm[k] && strcmp(Ctm[k]->head.name, name) == 0) return Ctm[k];
  return nullptr;
}

int prjSplineFit(int n, CsfPoint *pts) { return n < 2 || !pts ? 1 : CSFfit(n, pts); }

double prjSplineEval(double x, int n, const CsfPoint *pts) {
  int seg = 0;
  return CSFeval(x, n, pts, &seg, nullptr, nullptr);
}

uint8_t rdByte(int mode) { return (uint8_t)readUShort(mode); }

/* Icons are read and dropped: every one lands in the same scratch node, never linked. */
SketchIcon *prjNewIcon(Level *, SketchIcon *) {
  static SketchIcon scratch;
  scratch = SketchIcon();
  return &scratch;
}

void prjPathElementIcons(void) {}

void prjSuperElementSection(NamedList *, NamedList *, BlockPool **) { skipSection(); }

int prjBeginRead(const char *path, char *readPath, int size) {
  // The echo of the project file goes to the run log unless the program chose another.
  if (!nxtEchoLog) nxtEchoLog = coreHooks().echoLog;
  if ((int)strlen(path) >= size) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Project path too long: ", path, "");
    return 1;
  }
  copyText(readPath, path, (size_t)size);
  return 0;
}

void prjEndRead(const char *, const char *) {}

void prjResetEditorData(void) {}

#endif
