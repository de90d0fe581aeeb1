// pld-list: the path location list, the ".pld" file and the WPC location checks.
#include "pld-list.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "check-model.h"
#include "check-problems.h"
#include "ports.h"
#include "editor-services.h"
#include "error-trap.h"
#include "find-item.h"
#include "heap.h"
#include "prj-file-util.h"
#include "prj-afe.h"
#include "prj-read.h"
#include "show-message.h"
#include "string-util.h"
#include "time-convert.h"
#include "wpc-read.h"

// Collects the distinct places of marked paths and terminals in one linked list, writes it as a
// text file and compares it with the locations held in Wpc. PLDterm builds PLDlist in a single
// pool; WritePldFile and ListWpcMisses then walk it, so it must be built before either.
// CheckWpcFile runs the whole order: build, write, read, compare, free. The routines that make
// problem entries walk the path and junction lists instead, so openings that share one list entry
// are still reported one by one.
PLDloc *PLDlist;
int16_t ShowZeroCoords;
static BlockHeader *pldPool;

namespace {

// WPC_BITS is used as a mask: either bit alone is enough for a path or terminal to count as
// marked.
enum { WPC_BITS = 0x02 | 0x04, PATH_AHS_RECIRC = 0x10, PATH_AHS_EXHAUST = 0x40, TERMINAL_EXTERIOR = 3 };

const char *kindWord(int kind) { return kind ? "term" : "path"; }

/* Paths and terminals exposed to the outdoors (the ones the WPC file must place). */
bool exteriorPath(const FlowPath *p) {
  // The ambient may be at either end. A path with the recirculation or exhaust bit is refused even
  // when it touches the ambient.
  return !(p->f & (PATH_AHS_RECIRC | PATH_AHS_EXHAUST)) && (p->from == &AmbientZone || p->to == &AmbientZone);
}
// A junction without a level is measured from elevation 0.
float terminalZ(const Junction *j) { return (j->level ? j->level->refHt : 0.0f) + j->relHt; }

bool inWpcFile(float x, float y, float z) {
  for (const WPCloc *w = Wpc.first; w; w = w->next)
    if (SameWpcPlace(x, y, z, w->X, w->Y, w->Z)) return true;
  return false;
}

}  // namespace

// Fills *out only when it returns 0. On 1 the record is untouched, so callers must test the result
// before reading it.
int PLDpath(PLDloc *out, const FlowPath *p) {
  // The exhaust bit wins over the marks: with f = 0x42 a mark is present, yet the path has no
  // place here.
  if (!(p->f & WPC_BITS) || (p->f & PATH_AHS_EXHAUST)) return 1;
  memset(out, 0, sizeof *out);
  out->X = p->X;
  out->Y = p->Y;
  out->kind = 0;
  out->item = p->nr;
  const FlowElement *e = p->elem;
  if (e) {
    // Height is built in steps. On a level at 3.0 with relHt 0, a door 2.0 high gives 3.0 + 0.5 *
    // 2.0 = 4.0.
    out->Z = (p->level ? p->level->refHt : 0.0f) + p->relHt;
    const AfeData *d = e->data ? afeData(e) : nullptr;
    // The middle of the opening: half a door's height; a two-opening door spans 2 dH.
    if (d && e->kind == AFE_DOR_DOOR) out->Z += 0.5f * d->v[AFE_DOOR_HT];
    if (d && e->kind == AFE_DOR_PL2) out->Z += d->v[AFE_PL2_DH];
  } else {
    out->Z = p->relHt;
  }
  FILE *log = errLogStream();
  // An unset position is only logged. The place still counts, and PLDterm later finds it among its
  // zero entries.
  if (log && p->X == 0.0f && p->Y == 0.0f) fprintf(log, "PLDpath: undefined location for path %d (%d)\n", (int)p->nr, p->f);
  return 0;
}

// Any earlier list is dropped first, so repeated builds do not pile up. All entries live in the
// pool, so freeing it ends every PLDloc pointer at once, and PLDlist is cleared with it.
int PLDterm(int build) {
  if (pldPool) pldPool = blk_free(pldPool, "pld-block");
  PLDlist = nullptr;
  if (!build) return 0;
  pldPool = blk_new(2000, "pld-block");
  FILE *log = errLogStream();
  if (log) fprintf(log, "Creating PLDlist:\n");
  // Points at the link to fill next, so entries keep the order in which they were found: paths
  // first, then terminals.
  PLDloc **tail = &PLDlist;
  int unique = 0, duplicates = 0;
  // Compares the new place with every entry so far. The first opening at a place keeps its kind
  // and number; later ones only raise the duplicate count.
  auto place = [&](const PLDloc &at) {
    for (const PLDloc *q = PLDlist; q; q = q->next)
      if (SameWpcPlace(at.X, at.Y, at.Z, q->X, q->Y, q->Z)) {
        duplicates++;
        if (log && PrjEcho)
          fprintf(log, "  %s %d at (%f %f %f) same as\n  %s %d at (%f %f %f)\n", kindWord(at.kind), (int)at.item, at.X,
                  at.Y, at.Z, kindWord(q->kind), (int)q->item, q->X, q->Y, q->Z);
        return;
      }
    PLDloc *q = static_cast<PLDloc *>(blk_alc(&pldPool, sizeof(PLDloc), "PLDloc"));
    *q = at;
    q->next = nullptr;
    *tail = q;
    tail = &q->next;
    ++unique;
    if (log && PrjEcho)
      fprintf(log, "  %3d : %s %d at (%f %f %f)\n", unique, kindWord(q->kind), (int)q->item, q->X, q->Y, q->Z);
  };
  EachListedItem(PthLst, [&](FlowPath *p) {
    PLDloc at;
    if (PLDpath(&at, p) == 0) place(at);
  });
  EachListedItem(JctLst, [&](Junction *j) {
    if (!(j->f & WPC_BITS)) return;
    // A marked terminal outside the ambient is reported and left out, while the build goes on with
    // the rest.
    if (j->zone != &AmbientZone) {
      errorReportf(ERROR_SEV, __FILE__, __LINE__, "Bad WPC terminal: terminal %d does not lie in the ambient", (int)j->nr);
      return;
    }
    if (log && j->X == 0.0f && j->Y == 0.0f) fprintf(log, "PLDterm: undefined location for terminal %d (%d)\n", (int)j->nr, j->f);
    PLDloc at{};
    at.X = j->X;
    at.Y = j->Y;
    at.Z = terminalZ(j);
    at.kind = 1;
    at.item = j->nr;
    place(at);
  });
  // Counted after merging and without regard to Z: two paths at (0, 0, 1.5) share one entry and
  // add 1, not 2.
  int zero = 0;
  for (PLDloc *q = PLDlist; q; q = q->next)
    if (q->X == 0.0f && q->Y == 0.0f) q->flag = 1, zero++;
  if (log) fprintf(log, "  %d unique locations\n  %d duplicate locations\n  end PLDlist\n\n", unique, duplicates);
  return zero;
}

int WritePldFile(const RunControl *rc, int pressures, int species) {
  if (!PLDlist) {
    ShowMessage(WARNING, "No list of envelope openings.", "");
    return 1;
  }
  char path[PRJ_PATHLEN * 2];
  // A device, a FIFO or a folder of the file's name is never written through or removed.
  bool named = PathMerge(path, (int)sizeof path, ProjectDrive, ProjectFolder, ProjectName, ".pld") > 0;
  OutputFile out;
  int opened = named ? outputBegin(&out, path, "w") : 2;
  // This result ends the write without a further message from here; a null stream is reported
  // below.
  if (opened == 1) return 2;
  FILE *f = out.f;
  if (!f) {
    // Not the end of the editor: the check fails and the project stays open.
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Failed to open ", path, ": ", strerror(errno), "");
    return 2;
  }
  // The bounds start from the first entry, which exists because an empty list has already
  // returned. With one entry each minimum equals its maximum.
  float x0 = PLDlist->X, x1 = x0, y0 = PLDlist->Y, y1 = y0, z0 = PLDlist->Z, z1 = z0;
  int n = 0;
  for (const PLDloc *q = PLDlist; q; q = q->next, n++) {
    x0 = q->X < x0 ? q->X : x0, x1 = q->X > x1 ? q->X : x1;
    y0 = q->Y < y0 ? q->Y : y0, y1 = q->Y > y1 ? q->Y : y1;
    z0 = q->Z < z0 ? q->Z : z0, z1 = q->Z > z1 ? q->Z : z1;
  }
  fprintf(f, "%s ! EWC file\n%s ! WPC file\n%s\n", rc->ewcFile, rc->wpcFile, rc->wpcDesc);
  fprintf(f, "!  Xref    Xref    Yref   angle\n%7.3f %7.3f %7.3f %6.2f\n", rc->Xref, rc->Yref, rc->Zref, rc->angle);
  // Exactly 40 and -90 together stand for a position that was not given, and zeros are written
  // instead. Both values are exact as floats, so the comparison is reliable.
  if (rc->latd == 40.0f && rc->longtd == -90.0f) fprintf(f, "%9.4f %9.4f ! no latitude/longitude\n", 0.0, 0.0);
  else fprintf(f, "%9.4f %9.4f ! latitude, longitude\n", rc->latd, rc->longtd);
  fprintf(f, "!  Xmin    Xmax    Ymin    Ymax    Zmin    Zmax\n%7.3f %7.3f %7.3f %7.3f %7.3f %7.3f\n", x0, x1, y0, y1, z0, z1);
  fprintf(f, "!step  shift   start  end\n%5d %s %5s %5s\n", 0, secToTime(rc->tShift), dayToMmdd(rc->dStart),
          dayToMmdd(rc->dEnd));
  // The species count on this line must agree with the rows that follow: nctm rows when species is
  // set, otherwise 0 and no rows.
  if (species) fprintf(f, " %d %d %.2f ! pressures flag, # species, mapping tolerence\n", pressures, (int)nctm, rc->epsS);
  else fprintf(f, " %d %d %.2f ! pressures flag, species flag\n", pressures, 0, rc->epsS);
  fprintf(f, "! species name m.wt\n");
  for (int32_t k = 0; species && k < nctm; k++) fprintf(f, "%s %.2f\n", Ctm[k]->head.name, Ctm[k]->molwt);
  // n is the number of merged entries, not of paths in the project. The ids below run from 1 to n
  // in list order.
  fprintf(f, " %d %.2f ! number of flow paths and mapping tolerance\n! id#    X       Y       Z\n", n, rc->epsP);
  int id = 0;
  for (const PLDloc *q = PLDlist; q; q = q->next) fprintf(f, "%4d %7.3f %7.3f %7.3f\n", ++id, q->X, q->Y, q->Z);
  fprintf(f, "%d\n", -999);
  if (outputEnd(&out) != 0) {
    // A cut file is never left for the converter to read.
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Failed to write ", path, "");
    return 2;
  }
  return 0;
}

// Replaces the flags PLDterm set for zero coordinates. A place that is found takes the flag of the
// first matching location, so it is still counted when that flag is nonzero.
int ListWpcMisses(void) {
  FILE *log = errLogStream();
  int missing = 0;
  for (PLDloc *q = PLDlist; q; q = q->next) {
    const WPCloc *w = Wpc.first;
    while (w && !SameWpcPlace(q->X, q->Y, q->Z, w->X, w->Y, w->Z)) w = w->next;
    q->flag = w ? w->flag : 1;
    if (!q->flag) continue;
    if (log && missing == 0) fprintf(log, "Paths/Terminals/Junctions not found in WPC file.\n");
    ++missing;
    if (log)
      fprintf(log, "%3d : %s %d at (%f %f %f) not in WPC file.\n", missing, kindWord(q->kind), (int)q->item, q->X, q->Y,
              q->Z);
  }
  return missing;
}

void CheckWpcLocations(void) {
  EachListedItem(PthLst, [](FlowPath *p) {
    PLDloc at;
    // The order of the tests matters: at holds a place only after PLDpath has returned 0.
    if (exteriorPath(p) && PLDpath(&at, p) == 0 && !inWpcFile(at.X, at.Y, at.Z))
      AddCheckErrorAt(p->nr, FIND_PATH, "Error: Path location (absolute coordinates) not found in the WPC file.");
  });
  EachListedItem(JctLst, [](Junction *j) {
    if (j->t == TERMINAL_EXTERIOR && !inWpcFile(j->X, j->Y, terminalZ(j)))
      AddCheckErrorAt(j->nr, FIND_JUNCTION, "Error: Terminal location (absolute coordinates) not found in the WPC file.");
  });
}

/* A problem entry for every exterior path and terminal at X = Y = 0. */
static void listZeroPlaces(const char *pathText, const char *terminalText) {
  EachListedItem(PthLst, [&](FlowPath *p) {
    // The marks are not tested, so this also works for a project whose openings carry no WPC bits.
    if (exteriorPath(p) && p->X == 0.0f && p->Y == 0.0f) AddCheckErrorAt(p->nr, FIND_PATH, pathText);
  });
  EachListedItem(JctLst, [&](Junction *j) {
    if (j->t == TERMINAL_EXTERIOR && j->X == 0.0f && j->Y == 0.0f) AddCheckErrorAt(j->nr, FIND_JUNCTION, terminalText);
  });
}

void CheckWpcCoords(void) {
  listZeroPlaces("Error: X, Y coordinates of exterior path must be non-zero when using a WPC file.",
                 "Error: X, Y coordinates of exterior duct terminal must be non-zero when using a WPC file.");
}

void CheckPldCoords(void) {
  // Cleared first so that the dialog shows only the entries made below, none from an earlier
  // check.
  ClearCheckProblems();
  listZeroPlaces("Error: Path X,Y location is 0,0.", "Error: Terminal X,Y location is 0,0.");
  ShowZeroCoords = 0;
  // Sent even when nothing was found, so that a dialog already open is refreshed.
  windowEvents.checkProblems(CheckProblems != nullptr);
  // These problems are not the building check's: its rerun would only replace them.
  if (CheckProblems) windowEvents.checkRerun(0);
}

int CheckWpcFile(void) {
  RunControl &rc = PrjRunControl;
  int result = 0;
  int zero = PLDterm(1);
  // The file is written before the zero count is looked at, so it exists even when the coordinates
  // then fail the check.
  int written = WritePldFile(&rc, rc.wp, rc.mf);
  if (written) {
    if (written == 1) ShowMessage(ERROR_SEV, " No paths match the WPC file.", "");
    result = 1;
  } else if (zero <= 0) {
    // Reached only with every entry off X = Y = 0. A negative result gets its own message here;
    // any nonzero result fails the check. After a good read the locations stay loaded, because the
    // two calls below search them.
    int read = ReadWpcFile(&rc, WPC_LOCATIONS);
    if (read < 0) ShowMessage(ERROR_SEV, "Unable to run simulation due to ill-formed WPC file.", "");
    if (read != 0) {
      ReadWpcFile(&rc, WPC_FREE);
      result = 1;
    } else if (ListWpcMisses()) {
      CheckWpcLocations();
      result = 1;
    }
  } else {
    CheckWpcCoords();
    result = 1;
  }
  // Every outcome passes here, so the list and its flags never outlive the check.
  PLDterm(0);
  return result;
}
