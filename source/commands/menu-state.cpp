// menu-state: the main menu's marks and grey states, in the order they are decided.
#include "menu-state.h"

#include <cstdio>
#include <cstring>

#include "display-state.h"
#include "draw-tools.h"
#include "editor-commands.h"
#include "editor-services.h"
#include "icon-clipboard.h"
#include "icon-menu.h"
#include "levels.h"
#include "chart-particle.h"
#include "prj-read.h"
#include "program-config.h"
#include "run-control-modes.h"
#include "sketch-grid.h"

namespace {

// Each call appends an entry that sets one of the two states and leaves the other at -1, so an id
// may occur several times and a greyed item can be enabled further down.
struct Builder {
  std::vector<MenuItemState> items;
  void enable(int id, bool on) { items.push_back({id, on ? 1 : 0, -1}); }
  void check(int id, bool on) { items.push_back({id, -1, on ? 1 : 0}); }
};

// An empty name and the word "null" both mean that no file is given.
bool named(const char *file) { return file[0] && strcmp(file, "null") != 0; }

/* The project's drive, folder and name with an extension. */
bool projectFile(const MenuFacts &f, const char *ext) {
  // Without a project name the path would be only a folder and an extension, so every result file
  // item is greyed.
  if (!ProjectName[0] || !f.fileExists) return false;
  char path[PRJ_PATHLEN * 2];
  snprintf(path, sizeof path, "%s%s%s%s", ProjectDrive, ProjectFolder, ProjectName, ext);
  return f.fileExists(path) != 0;
}

/* An input file named by the run control: as written, or beside the project. */
bool inputFile(const MenuFacts &f, const char *file) {
  if (!named(file) || !f.fileExists) return false;
  if (f.fileExists(file)) return true;
  char path[PRJ_PATHLEN * 2];
  snprintf(path, sizeof path, "%s%s%s", ProjectDrive, ProjectFolder, file);
  return f.fileExists(path) != 0;
}

}  // namespace

std::vector<MenuItemState> MainMenuRules(const MenuFacts &f) {
  Builder m;
  const RunControl &rc = PrjRunControl;
  const bool design = SketchMode == MODE_DESIGN;
  // Results mode alone is not enough: results must be available and a SIM file index held, or the
  // result items stay grey.
  const bool results = SketchMode == MODE_RESULTS && ResultsState.available && ResultsState.simFile >= 0;
  m.check(300, SketchMode == MODE_DESIGN);
  m.check(301, SketchMode == MODE_RESULTS);
  m.check(302, SketchMode == MODE_WIND);
  m.check(4071, viewFlags.controlLinks != 0);
  m.check(4061, f.resultsDisplayOpen != 0);
  m.check(285, viewFlags.floatingStatus != 0);
  m.check(400, viewFlags.revealBelow != 0);
  m.check(4165, f.navigatorOpen != 0);
  m.check(4204, viewFlags.colorZonesBelow && viewFlags.revealBelow);
  // Greyed first as the default. The results block and the cursor cell rules below append enabling
  // entries for those that apply, so an early return leaves the rest grey.
  for (int id : {201, 203, 4030, 202, 4116, 4038, 4052, 4054, 4051, 4060, 40000, 40005}) m.enable(id, false);
  for (int id : {4011, 4012, 4015, 4014, 4099, 4097, 4102}) m.enable(id, design);
  m.enable(4134, inputFile(f, rc.cvfFile));
  m.enable(4145, inputFile(f, rc.dvfFile));
  m.enable(4146, inputFile(f, rc.ctmFile));
  m.enable(4148, inputFile(f, rc.wthFile));
  m.enable(4149, inputFile(f, rc.wpcFile));
  m.enable(4147, projectFile(f, ".pld"));
  static const struct {
    int id;
    const char *ext;
  } resultFiles[] = {{4153, ".age"}, {4152, ".ach"}, {4159, ".cbw"}, {4160, ".csm"}, {4161, ".xlog"},
                     {4155, ".log"}, {4150, ".bal"}, {4154, ".ebw"}, {4151, ".val"}, {4205, ".srf"}};
  for (const auto &r : resultFiles) m.enable(r.id, projectFile(f, r.ext));
  m.enable(408, Levels.current && Levels.current->next);
  m.enable(409, Levels.current && Levels.current->prev);
  if (results) {
    m.enable(4038, true);
    m.enable(4054, true);
    if (ResultsState.pfres && af_mode_of(rc.sim_af) == AfMode::Transient && rc.pfsave) m.enable(4052, true);
    // Any contaminant mode ordered from Transient upward passes here, while the airflow tests ask
    // for exactly Transient.
    if (ResultsState.zcres && mf_mode_of(rc.sim_mf) >= MfMode::Transient && rc.zcsave) {
      m.enable(4051, true);
      if (CountParticleSpecies() > 0) m.enable(40000, true);
      if (PxLst.count > 0) m.enable(4060, true);
    }
    if (ResultsState.zfres && ZnLst.count > 0 && af_mode_of(rc.sim_af) == AfMode::Transient && rc.zfsave) m.enable(40005, true);
  }
  // A wind pressure source other than user set turns stepping on in every sketch mode, even with
  // no results held.
  bool stepping = (results && (af_mode_of(rc.sim_af) == AfMode::Transient || mf_mode_of(rc.sim_mf) == MfMode::Transient)) || WindPressureSource != WIND_USER_SET;
  for (int id : {4034, 4035, 4037, 4036, 4111, 4112}) m.enable(id, stepping);
  m.enable(4113, stepping && SketchMode != MODE_WIND);
  const ProgramConfig &pc = progConfig;
  // The ends of the table serve as largest and smallest, which relies on cellSizes being in
  // ascending order. An empty table gives 0 for the largest.
  int largest = pc.cellSizeCount > 0 ? pc.cellSizes[pc.cellSizeCount - 1] : 0;
  // SuperElementMode puts the floor at 8 whatever the table holds, so at cell size 8 item 253 is
  // grey.
  int smallest = SuperElementMode ? 8 : pc.cellSizeCount > 0 ? pc.cellSizes[0] : 0;
  m.enable(252, SketchView.cellSize != largest);
  m.enable(253, SketchView.cellSize != smallest);
  m.enable(4121, named(rc.wthFile));
  // This changes the editor's own setting, not just the menu. It must come before the three checks
  // below, so that the mark moves to 4122 when the weather file name is gone.
  if (!named(rc.wthFile) && WindPressureSource == WIND_WEATHER_FILE) WindPressureSource = WIND_USER_SET;
  // Both are needed: records already loaded, and the file still found on disk.
  bool wpc = f.wpcRecords > 0 && inputFile(f, rc.wpcFile);
  m.enable(4120, wpc);
  if (!wpc && WindPressureSource == WIND_WPC_FILE) WindPressureSource = WIND_USER_SET;
  m.check(4122, WindPressureSource == WIND_USER_SET);
  m.check(4121, WindPressureSource == WIND_WEATHER_FILE);
  m.check(4120, WindPressureSource == WIND_WPC_FILE);
  m.enable(204, true);
  m.enable(205, true);
  // The rules from here on read the cell arrays, which must exist.
  if (!design || !SketchGrid.cur.sketch) return m.items;
  const CellSet &s = SketchGrid.cur;
  int r = SketchView.cursorRow, c = SketchView.cursorCol;
  // The cursor can lie off the grid; the cells may be indexed only after this test.
  if (r < 0 || c < 0 || r >= SketchGrid.rows || c >= SketchGrid.cols) return m.items;
  int S = s.sketch(r, c), W = s.walls(r, c), D = s.ducts(r, c), L = s.links(r, c);
  // An active delete tool enables 4030 even when the cursor cell is empty.
  if (D || S || L || W || DrawTool.on[TOOL_DELETE_REGION] || DrawTool.on[TOOL_DELETE_BOX]) m.enable(4030, true);
  if (D || L) m.enable(4116, true);
  // Cut and Copy, and Paste by the clipboard's fit, as the sketchpad's popup decides them.
  IconMenuState icon;
  IconMenuRules(0, &icon);
  if (icon.cut) m.enable(201, true);
  if (icon.copy) m.enable(202, true);
  // Paste is set either way, whereas Cut and Copy are only ever raised from their grey default.
  m.enable(203, icon.paste != 0);
  return m.items;
}

// The two states are resolved separately, with -1 skipped. For 4120, the entries {1, -1} and then
// {-1, 0} give enabled 1 and checked 0.
MenuItemState MenuItemOf(const std::vector<MenuItemState> &items, int id) {
  MenuItemState out{id, -1, -1};
  for (const MenuItemState &i : items)
    if (i.id == id) {
      if (i.enabled >= 0) out.enabled = i.enabled;
      if (i.checked >= 0) out.checked = i.checked;
    }
  return out;
}
