// trnsys-export: the ".air" file of the TRNSYS Type 97 model.
#include "trnsys-export.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ahs.h"
#include "building-check.h"
#include "editor-services.h"
#include "error-trap.h"
#include "levels.h"
#include "ports.h"
#include "prj-afe.h"
#include "prj-file-util.h"
#include "prj-read.h"
#include "project-writer.h"
#include "string-util.h"

namespace {

/* How a path goes into the file. */
enum PathExport { PE_NONE, PE_POINT, PE_POWER_LAW, PE_DOOR2, PE_FAN, PE_INVALID };

// -1 lies outside the kinds tested in exportOf, so a path without an element ends up as PE_INVALID
// there.
int elementKind(const FlowPath *p) { return p->elem ? p->elem->kind : -1; }

// The AHS flags are tested before the element, so a system flow point is exported whatever its
// element, and the other AHS paths are dropped without an error. The power law test is a range and
// relies on the order of the element kinds from AFE_PLR_ORFC to AFE_PLR_SHAFT.
PathExport exportOf(const FlowPath *p) {
  if (p->f & AHS_POINT_FLAG) return PE_POINT;
  if (p->f & AHS_PATH_FLAGS) return PE_NONE;
  const int k = elementKind(p);
  if (k >= AFE_PLR_ORFC && k <= AFE_PLR_SHAFT) return PE_POWER_LAW;
  if (k == AFE_DOR_PL2) return PE_DOOR2;
  if (k == AFE_FAN_CMF) return PE_FAN;
  return PE_INVALID;
}

/* Zone number in the file: the ambient is nz1; 0 for none (the path is then left out). */
int32_t zoneIndex(const Zone *z, int32_t nz1) {
  // The ambient is recognised by its address, not by its number; other zones keep their own
  // numbers, which must lie in 1 to nz1 - 1.
  if (z == &AmbientZone) return nz1;
  return z && z->nr >= 1 && z->nr < nz1 ? z->nr : 0;
}

// The counting walk, the path lines and the input list all use this order, which is what lets them
// arrive at matching numbers independently. Empty slots are skipped.
template <class F> void eachPath(F visit) {
  for (int32_t i = 1; PthLst.vec && i <= PthLst.count && i <= PthLst.vec.hi; i++)
    if (FlowPath *p = PthLst.vec[i]) visit(p);
}

/* A path whose sides the file cannot name: reported once (by the first walk), left out. */
bool sidesKnown(const FlowPath *p, int32_t nz1, bool report) {
  if (zoneIndex(p->from, nz1) && zoneIndex(p->to, nz1)) return true;
  if (report) errorReportf(WARNING, __FILE__, __LINE__, "Path %d has no zone on one side: not exported", (int)p->nr);
  return false;
}

float levelHeight(const Level *l) { return l ? l->refHt : 0.0f; }
const char *levelName(const Zone *z) { return z && z != &AmbientZone && z->level ? z->level->name : " "; }
const char *zoneName(const Zone *z) { return z == &AmbientZone ? "ambt" : z ? z->name : ""; }

std::string zoneText(const Zone *z) { return std::string(zoneName(z)) + "/" + levelName(z); }

}  // namespace

// Writes five columns a row for all fits, padding with zeros. The numbers must already be filled
// from the same list, since at() throws for a profile that has none.
void WriteTrnsysProfiles(const TrnsysNumbers &numbers, FILE *f) {
  for (NamedRecord *r = WpfLst.sorted.first; r; r = r->next) {
    const WindProfile *w = reinterpret_cast<const WindProfile *>(r);
    const int32_t nr = numbers.profile.at(w);
    const int n = w->npts < 0 ? 0 : w->npts;
    if (w->type == 2 && w->a) {
      fprintf(f, "%d %d %d\n", nr, 2, n);
      for (int k = 0; k < n; k++)
        fprintf(f, " %g %g %g %g %g\n", w->a[k][0], w->a[k][1], w->a[k][2], w->a[k][3], w->a[k][4]);
    } else if (w->type == 3 && w->cp) {
      // This fit is one row of four coefficients, whatever the point count says.
      fprintf(f, "%d %d %d\n", nr, 3, 1);
      fprintf(f, " %g %g %g %g %g\n", w->cp[0], w->cp[1], w->cp[2], w->cp[3], 0.0);
    } else {
      // Linear, and so is every profile without the data of its fit (fit 0 reads back so).
      fprintf(f, "%d %d %d\n", nr, 1, n);
      for (int k = 0; k < n; k++) fprintf(f, " %g %g %g %g %g\n", w->azm[k], w->coef[k], 0.0, 0.0, 0.0);
    }
  }
}

int WriteTrnsysPaths(int32_t nz1, const TrnsysNumbers &numbers, FILE *f) {
  // Inputs up to nz1 + 3 are taken by the zone temperatures, the ambient temperature, the
  // barometric pressure and the wind speed and direction. With four zones nz1 is 5, and the first
  // path input is 9.
  int input = nz1 + 3, link = 0;
  eachPath([&](FlowPath *p) {
    const PathExport kind = exportOf(p);
    if (kind == PE_NONE || !sidesKnown(p, nz1, false)) return;
    const int32_t from = zoneIndex(p->from, nz1), to = zoneIndex(p->to, nz1);
    if (kind == PE_POINT) {
      // Same columns as the opening lines further down, but with height, formula, element and
      // profile zero; the flow goes in the last column, where openings have 1.0, and the path
      // always takes an input.
      fprintf(f, "%d %d %d 0.0 0 0 1 %d 0 0.0 0.0 %g\n", ++link, from, to, ++input, p->Fahs);
      return;
    }
    const float z = levelHeight(p->level) + p->relHt;
    auto found = p->elem ? numbers.element.find(p->elem) : numbers.element.end();
    const int32_t element = found == numbers.element.end() ? 0 : found->second;
    // A fan is excused because constant flow fans get no element number; its line carries the flow
    // itself.
    if (!element && kind != PE_FAN)
      errorReportf(ERROR_SEV, __FILE__, __LINE__, "Incorrect element for path number %d", (int)p->nr);
    if (kind == PE_FAN) {
      fprintf(f, "%d %d %d 0.0 0 0 1.0 %d 0 0.0 0.0 %g\n", ++link, from, to, ++input, p->Fahs);
      return;
    }
    if (kind == PE_INVALID || !element) return;
    // 0 means no control. WriteTrnsysInputList must take an input under the same conditions, or
    // its descriptions drift away from the numbers written here.
    const int control = p->ctrl ? ++input : 0;
    auto wp = p->wpf ? numbers.profile.find(p->wpf) : numbers.profile.end();
    const int32_t profile = wp == numbers.profile.end() ? 0 : wp->second;
    auto line = [&](float height, int formula) {
      fprintf(f, "%d %d %d %.3f %d %d %g %d %d %g %g 1.0\n", ++link, from, to, height, formula, element, p->mult,
              control, profile, p->wPmod, p->wazm);
    };
    if (kind == PE_DOOR2) {
      // One path becomes two links with the same element and control input. With z = 4 and dH =
      // 0.5 the lines stand at 4.5 and 3.5.
      const float h = p->elem->data ? afeData(p->elem)->v[AFE_PL2_DH] : 0.0f;  // openings dH above and below
      line(z + h, 1);
      line(z - h, 1);
      return;
    }
    const int k = elementKind(p);
    // The formula column separates the two other power law forms, QCN as 2 and FCN as 3, from the
    // rest.
    line(z, k == AFE_PLR_QCN ? 2 : k == AFE_PLR_FCN ? 3 : 1);
  });
  return input;
}

void WriteTrnsysInputList(int32_t nz1, FILE *f) {
  // Must start from the same number as WriteTrnsysPaths, as the two count separately.
  int input = nz1 + 3;
  eachPath([&](FlowPath *p) {
    const PathExport kind = exportOf(p);
    if (kind == PE_NONE || !sidesKnown(p, nz1, false)) return;
    const std::string from = zoneText(p->from), to = zoneText(p->to);
    if (kind == PE_POINT)
      fprintf(f, "%10d     System flow from zone %s to zone %s\n", ++input, from.c_str(), to.c_str());
    else if (kind == PE_FAN)
      fprintf(f, "%10d     Forced flow from zone %s to zone %s\n", ++input, from.c_str(), to.c_str());
    else if ((kind == PE_POWER_LAW || kind == PE_DOOR2) && p->ctrl && p->elem)
      fprintf(f, "%10d     Adjustable opening from zone %s to zone %s (path %d)\n", ++input, from.c_str(), to.c_str(),
              (int)p->nr);
  });
}

static void statusText(const char *text) { statusPort.text(0, text); }

// Numbers the elements and profiles, counts links and flow pairs in a first walk, then writes the
// data sections and the readable lists. The counts stand at the head of the file, so that walk has
// to finish before writing starts. Returns 0 when the file is in place and 1 on failure.
int WriteTrnsysFile(void) {
  if (!ProjectName[0] || ProjectName[0] == ' ') {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Project name must be defined.", "");
    return 1;
  }
  const Level *lev = Levels.current;
  if (!lev || !lev->name[0] || lev->name[0] == ' ') {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Building level must be defined (F8)", "");
    return 1;
  }
  char path[PRJ_PATHLEN * 2];
  if (PathMerge(path, (int)sizeof path, ProjectDrive, ProjectFolder, ProjectName, ".air") < 0) return 1;
  char status[PRJ_PATHLEN + 32];
  snprintf(status, sizeof status, "Creating %s.AIR file", ProjectName);
  statusText(status);
  // A device, a FIFO or a folder of the file's name is refused; the file is written beside
  // it and replaces it whole.
  OutputFile air;
  int opened = outputBegin(&air, path, "w");
  if (opened) {
    if (opened == 2)
      errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not open TRNSYS file: ", path, ": ", strerror(errno), "");
    statusText("");
    return 1;
  }
  FILE *f = air.f;
  const RunControl &rc = PrjRunControl;
  // One past the last zone number, used as the ambient's number throughout the file.
  const int32_t nz1 = ZnLst.count + 1;
  TrnsysNumbers numbers;
  std::vector<const FlowElement *> elements;
  for (NamedRecord *r = AfeSorted.first; r; r = r->next) {
    const FlowElement *e = reinterpret_cast<const FlowElement *>(r);
    if ((e->kind >= AFE_PLR_ORFC && e->kind <= AFE_PLR_SHAFT) || e->kind == AFE_DOR_PL2) {
      elements.push_back(e);
      // The size after the push gives numbers from 1, leaving 0 free to mean no element.
      numbers.element[e] = (int32_t)elements.size();
    }
  }
  int32_t profiles = 0;
  for (NamedRecord *r = WpfLst.sorted.first; r; r = r->next)
    numbers.profile[reinterpret_cast<const WindProfile *>(r)] = ++profiles;
  // The flows the model can report, by row (to) and column (from), in row-major order.
  std::set<std::pair<int32_t, int32_t>> outs;
  int links = 0;
  eachPath([&](FlowPath *p) {
    const PathExport kind = exportOf(p);
    if (kind == PE_NONE || !sidesKnown(p, nz1, true)) return;
    const int32_t from = zoneIndex(p->from, nz1), to = zoneIndex(p->to, nz1);
    switch (kind) {
      // System and fan flows run one way, so they add a single pair; openings add both directions.
      // The set keeps one output for parallel paths: two doors between zones 1 and 2 give the
      // pairs (1,2) and (2,1) once, but four links if both are two-opening doors.
      case PE_POINT: outs.insert({to, from}); links++; break;
      case PE_POWER_LAW:
      case PE_DOOR2:
        outs.insert({from, to});
        outs.insert({to, from});
        links += kind == PE_DOOR2 ? 2 : 1;
        break;
      case PE_FAN: outs.insert({to, from}); links++; break;
      default: errorReportf(ERROR_SEV, __FILE__, __LINE__, "Invalid flow element in path %d", (int)p->nr); break;
    }
  });

  // Static because the stream uses the buffer until it is closed, and installed before the first
  // write as setvbuf requires.
  static char buffer[1 << 16];
  setvbuf(f, buffer, _IOFBF, sizeof buffer);
  fprintf(f, "%d\n", rc.list);
  fprintf(f, "%d %d %d %d\n", (int)profiles, (int)elements.size(), (int)nz1, links);
  fprintf(f, "%d %g %g %g %d\n", rc.afmaxi, rc.afrelax, rc.afrcnvg, rc.afacnvg, rc.Tadj);
  fprintf(f, "%g %g %g\n", rc.ssWeather.Pb, rc.ssWeather.Ws, rc.ssWeather.Wd);
  // -999 opens this and the following sections, and also marks the end of the data.
  fprintf(f, "%d wind pressure profiles:\n", -999);
  WriteTrnsysProfiles(numbers, f);
  fprintf(f, "%d flow elements:\n", -999);
  for (const FlowElement *e : elements) {
    // An element without data is still written, with zeros, so the numbering has no gap.
    const AfeData *d = e->data ? afeData(e) : nullptr;
    fprintf(f, "%d %g %g %g\n", numbers.element[e], d ? d->v[AFE_LAM] : 0.0f, d ? d->v[AFE_TURB] : 0.0f,
            d ? d->v[AFE_EXPT] : 0.0f);
  }
  fprintf(f, "%d zones:\n", -999);
  for (int32_t i = 1; i < nz1; i++) {
    const Zone *z = ZnLst.vec ? ZnLst.vec[i] : nullptr;
    if (!z) continue;
    // The second column is the inverse of flag bit 0x01: 0 when it is set, 1 when it is clear.
    fprintf(f, "%d %d %g %g %g %.3f \n", (int)i, (z->f & 0x01) ? 0 : 1, z->T0, z->P0, z->Vol,
            levelHeight(z->level) + z->relHt);
  }
  fprintf(f, "%d 1 %g 0 0 0\n", (int)nz1, rc.ssWeather.Ta);
  fprintf(f, "%d paths:\n", -999);
  // The returned number is the input count for the next section, so the paths have to be written
  // first.
  const int lastInput = WriteTrnsysPaths(nz1, numbers, f);
  fprintf(f, "%d inputs & outputs:\n", -999);
  fprintf(f, "%d %d\n", lastInput, (int)outs.size());
  int out = 0;
  // Numbered in set order; the list of available outputs below walks the same set and so gives the
  // same numbers.
  for (const auto &rc2 : outs) fprintf(f, "%d %d %d\n", ++out, (int)rc2.first, (int)rc2.second);
  fprintf(f, "%d end-of-data\n\n", -999);

  // From here on the text is for people: it names the numbered inputs and outputs after the
  // end-of-data mark.
  fprintf(f, "       ********** REQUIRED INPUTS **********\n\n");
  for (int32_t i = 1; i < nz1; i++) {
    const Zone *z = ZnLst.vec ? ZnLst.vec[i] : nullptr;
    if (z) fprintf(f, "%10d     Temperature of zone %s/%s\n", (int)i, z->name, levelName(z));
  }
  fprintf(f, "%10d     Ambient Temperature\n", (int)nz1);
  fprintf(f, "%10d     Barometric Pressure\n", (int)nz1 + 1);
  fprintf(f, "%10d     Wind Speed\n", (int)nz1 + 2);
  fprintf(f, "%10d     Wind Direction\n", (int)nz1 + 3);
  WriteTrnsysInputList(nz1, f);
  fprintf(f, "\n       ********** AVAILABLE OUTPUTS **********\n\n");
  auto zoneAt = [&](int32_t n) { return n == nz1 ? &AmbientZone : ZnLst.vec[n]; };
  out = 0;
  for (const auto &e : outs) {
    const int32_t r = e.first, c = e.second;
    ++out;
    // A pair with the ambient on both sides gets no description, but its number has been used up,
    // so later ones still match the data section.
    if (r == nz1 && c == nz1) continue;
    // The row is the receiving zone and the column the source, hence c before r in the text.
    if (r == nz1)
      fprintf(f, "%10d     Flow from zone %s to zone Ambient\n", out, zoneText(zoneAt(c)).c_str());
    else if (c == nz1)
      fprintf(f, "%10d     Flow from zone Ambient to zone %s\n", out, zoneText(zoneAt(r)).c_str());
    else
      fprintf(f, "%10d     Flow from zone %s to zone %s\n", out, zoneText(zoneAt(c)).c_str(), zoneText(zoneAt(r)).c_str());
  }
  fprintf(f, "\nend of: %s\n", path);
  bool written = outputEnd(&air) == 0;
  // errno is saved at once, before the error report can change it; 0 means the failure left no
  // system reason.
  int why = written ? 0 : errno;
  if (!written) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not write TRNSYS file: ", path, ": ",
                why ? strerror(why) : "write failed", "");
    statusText("");
    return 1;
  }
  snprintf(status, sizeof status, "%s.AIR file created", ProjectName);
  statusText(status);
  return 0;
}

// Turns the result round: WriteTrnsysFile gives 0 for success, this command 1. A building check
// that returns non-zero stops the export before a file is begun.
int CreateTrnsysFileCommand(void *, int, int) {
  if (BuildingCheck(1)) return 0;
  return WriteTrnsysFile() == 0 ? 1 : 0;
}
