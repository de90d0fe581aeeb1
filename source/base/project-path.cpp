// project-path: the open project's input paths, title texts and new run control.
#include "project-path.h"

#include <cstdio>
#include <initializer_list>
#include <utility>
#include <vector>

#include "editor-services.h"
#include "prj-read.h"
#include "program-config.h"
#include "run-control-modes.h"
#include "startup-paths.h"

// Builds paths and texts from the open project's shared name strings and fills the run control a
// new project starts with. ProjectInputPath joins an input name to the project folder, and
// ProjectInputShownPath passes that result through ResolvedPathText for messages. The title, save
// question and name test read ProjectName, ProjectPath and ProjectConverted. RunControlDefaults
// copies units and temperature from progConfig, so the configuration must be read before it runs.
std::string ProjectFolderPath(void) { return std::string(ProjectDrive) + ProjectFolder; }

/* A name that says where it is by itself: a drive ("C:...") or a leading separator. */
static bool fullPath(const char *name) {
  // Testing name[0] first keeps an empty name from being read past its terminator. A name such as
  // C:a.wth also counts as full and gets no folder in front.
  return name[0] == '\\' || name[0] == '/' || (name[0] && name[1] == ':');
}

int ProjectInputPath(const char *name, char *out, size_t size) {
  // Only the project's folder: the editor's current folder may still be another project's
  // (a Save As into a new folder), whose files of the same names are not this project's.
  const std::string folder = fullPath(name) ? std::string() : ProjectFolderPath();
  // snprintf returns the length the whole text needs, without the terminator, so a 10-character
  // path needs size 11. On a result of 1, out holds a cut path.
  return snprintf(out, size, "%s%s", folder.c_str(), name) < (int)size ? 0 : 1;
}

std::string ResolvedPathText(const std::string &path) {
  size_t root = 0;
  if (path.size() >= 2 && path[1] == ':') root = 2;
  while (root < path.size() && (path[root] == '\\' || path[root] == '/')) root++;
  // A drive alone counts as a root, so C:..\a becomes C:a, while ..\a without a drive keeps its
  // leading part.
  const bool rooted = root > 0;
  // Each kept part with the separator written after it.
  std::vector<std::pair<std::string, std::string>> parts;
  size_t at = root;
  while (at < path.size()) {
    size_t end = path.find_first_of("\\/", at);
    if (end == std::string::npos) end = path.size();
    size_t next = end;
    while (next < path.size() && (path[next] == '\\' || path[next] == '/')) next++;
    const std::string part = path.substr(at, end - at), sep = path.substr(end, next - end);
    // A ".." takes back the kept part before it together with its separator: C:\p\C\..\x\t.cvf
    // drops C and gives C:\p\x\t.cvf. An earlier ".." is not taken back, so ..\..\a stays whole.
    if (part == ".." && !parts.empty() && parts.back().first != "..")
      parts.pop_back();
    else if (part != "." && !(part == ".." && rooted))
      parts.emplace_back(part, sep);
    at = next;
  }
  std::string out = path.substr(0, root);
  for (const auto &p : parts) out += p.first + p.second;
  return out;
}

std::string ProjectInputShownPath(const char *name) {
  char path[PRJ_PATHLEN * 2];
  if (ProjectInputPath(name, path, sizeof path) != 0) return name;
  return ResolvedPathText(path);
}

void ProjectTitleText(char *out, size_t size) {
  // ProjectConverted wins over an existing path, so such a project is titled untitled even while
  // ProjectName is filled.
  if (ProjectConverted || !ProjectPath[0])
    snprintf(out, size, "%s - %s", "NORVELW3", "(untitled)");
  else
    snprintf(out, size, "%s - %s.prj", "NORVELW3", ProjectName);
}

void SaveQuestionText(char *out, size_t size) {
  snprintf(out, size, "Save changes to current project file: %s ?", ProjectName[0] ? ProjectName : "(untitled)");
}

int SaveNeedsName(void) { return !ProjectName[0] || ProjectName[0] == ' ' || ProjectConverted; }

void ClearProjectNames(void) {
  // ProjectConverted is left as it was; the title still reads untitled because ProjectPath is now
  // empty.
  ProjectDrive[0] = ProjectFolder[0] = ProjectName[0] = ProjectPath[0] = '\0';
  PrjDescription[0] = '\0';
}

int RecentEntryPath(const char *entry, const char *workDrive, const char *workFolder, char *path, size_t size) {
  char folder[600];
  return ProjectArgumentPath(entry, workDrive, workFolder, path, size, folder, sizeof folder);
}

static void solver(RcSolver &s, int16_t slae, int16_t rs, int16_t maxi, float rel, float abs, float relax, float gamma) {
  s.slae = slae;
  s.rs = rs;
  s.maxi = maxi;
  s.relcnvg = rel;
  s.abscnvg = abs;
  s.relax = relax;
  s.gamma = gamma;
  s.ucc = 0;
}

static void weather(RcWeather &w, float Ws, float Wd) {
  w.Ta = 293.15f;
  w.Pb = 101325.0f;
  w.Ws = Ws;
  w.Wd = Wd;
  w.rh = 0.0f;
  w.day = 1;
  w.uTa = 2;
  w.uPb = 0;
  w.uWs = 0;
  w.uWd = 1;
}

void RunControlDefaults(RunControl &rc, int rows, int cols) {
  rc = RunControl();  // every field not named below is 0
  // The sketch shown is the project's: what a save writes and a read of the file gives back.
  rc.rows = rows;
  rc.cols = cols;
  rc.ud = progConfig.defaultUnits;
  rc.uf = progConfig.defaultFlowUnits;
  rc.T = progConfig.defaultTemp;
  rc.uT = progConfig.defaultTempUnit;
  rc.N = 0.0f;
  rc.wH = 10.0f;
  rc.uwH = 0;
  rc.Ao = 0.6f;
  rc.a = 0.28f;
  // Ao squared, 0.6 x 0.6, held as its own field, so a different Ao default needs a new value here
  // too.
  rc.windModifierSquared = 0.36f;
  // solver, time, output and CFD
  rc.sim_af = mode_number(AfMode::Steady);
  rc.afcalc = 1;
  rc.afmaxi = 30;
  rc.afrcnvg = 1e-5f;
  rc.afacnvg = 1e-6f;
  rc.afrelax = 0.75f;
  rc.uac = 0;
  rc.Pbldg = 50.0f;
  rc.uPb = 0;
  rc.afslae = 0;
  rc.afrs = 1;
  rc.aflmaxi = 100;
  rc.aflcnvg = 1e-6f;
  rc.aflinit = 1;
  rc.Tadj = 0;
  rc.sim_mf = mode_number(MfMode::None);
  solver(rc.mfCyclic, 0, 0, 30, 1e-4f, 1e-15f, 1.25f, 0.0f);
  solver(rc.mfNonTrace, 0, 1, 100, 1e-6f, 1e-15f, 1.1f, 1.0f);
  solver(rc.mfTrace, 0, 1, 100, 1e-6f, 1e-15f, 1.1f, 1.0f);
  solver(rc.mfCvode, 0, 1, 100, 1e-6f, 1e-15f, 1.1f, 0.0f);
  rc.mf_solver = mode_number(MfSolver::Default);
  rc.sim_1dz = 1;
  rc.sim_1dd = 0;
  rc.celldx = 0.1f;
  rc.sim_vjt = 0;
  rc.udx = 0;
  rc.cvode = 0;
  rc.rcnvg = 1e-6f;
  rc.acnvg = 1e-13f;
  rc.dtmax = 0.0f;
  rc.tsdens = 0;
  rc.relax = 0.75f;
  rc.tsmaxi = 20;
  rc.cnvgSS = 1;
  rc.date_st = rc.date_0 = rc.date_1 = 1;
  rc.time_st = rc.time_0 = 0;
  // One day in seconds: steps of 300 give 288 steps, and the 3600 intervals below give 24.
  rc.time_1 = 86400;
  rc.t_step = 300;
  rc.t_list = rc.t_scrn = 3600;
  rc.restart = 0;
  rc.rstDate = 1;
  rc.rstTime = 0;
  rc.list = rc.doDlg = 1;
  rc.pfsave = rc.zfsave = rc.zcsave = 1;
  rc.csm = rc.srf = rc.log = 1;
  rc.dens = 1.2041f;
  rc.grav = 9.8055f;
  rc.nrvals = 0;
  rc.rvals = nullptr;
  rc.cfd = 0;
  rc.cfdcnvg = 0.01f;
  rc.var = 0;
  rc.maxi = 1000;
  rc.dtcmo = rc.solv = rc.smooth = 1;
  // The float literal is widened on purpose of type only: the stored double is the
  // single-precision neighbour of 0.001, not the double 0.001.
  rc.cnvgUVW = (double)0.001f;
  rc.cnvgT = (double)0.001f;
  // weather, files, WPC
  weather(rc.ssWeather, 0.0f, 0.0f);
  weather(rc.wptWeather, 1.0f, 270.0f);
  // In this loop f is a plain pointer, so sizeof f would give the pointer's size; the bound is
  // therefore PRJ_PATHLEN, which each of the four arrays must hold.
  for (char *f : {rc.wthFile, rc.ctmFile, rc.cvfFile, rc.dvfFile}) snprintf(f, PRJ_PATHLEN, "null");
  snprintf(rc.wpcFile, sizeof rc.wpcFile, "null");
  snprintf(rc.ewcFile, sizeof rc.ewcFile, "null");
  snprintf(rc.wpcDesc, sizeof rc.wpcDesc, "WPC description");
  rc.epsP = rc.epsS = 0.01f;
  rc.tShift = 0;
  rc.dStart = rc.dEnd = 1;
  // site and sketch scale
  rc.latd = 40.0f;
  rc.longtd = -90.0f;
  rc.tznr = -6.0f;
  rc.altd = 0.0f;
  rc.Tgrnd = 283.15f;
  rc.ualtd = 2;
  rc.uTgrnd = 0;
  // Rounded sine and cosine of the 40 degrees in latd; the three values must change together.
  rc.sinLatitude = 0.6429f;
  rc.cosLatitude = 0.766f;
  rc.scale = 1.0f;
  rc.us = 0;
  // For 60 rows the origin lies at row 58.
  rc.orgRow = (int16_t)(rows - 2);
  rc.orgCol = 1;
  rc.invYaxis = 0;
  rc.showGeom = 0;
}
