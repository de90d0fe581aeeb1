// sketch-commands-win32: the sketchpad's commands and menus on Windows: the placing
// commands and the ids its popup menus forward to the main window, the enabling of the
// icon and plot popups, and the installation of the tool, Draw Icon and Delete commands
// (the window effects their rules ask for go through the sketchpad port). The rules
// themselves are draw-tools, icon-menu and icon-placing.
#include "editor-shell-win32.h"

#include "draw-tools.h"
#include "editor-commands.h"
#include "icon-clipboard.h"
#include "icon-menu.h"
#include "icon-placing.h"
#include "chart-particle.h"

/* Hide and show the caret around a repaint, so that no caret is left in the old picture. */
static void repaintUnderCaret(HWND pad) {
  SendMessageA(pad, WM_USER + 7, 0, 0);
  InvalidateRect(pad, nullptr, FALSE);
  UpdateWindow(pad);
  SendMessageA(pad, WM_USER + 7, 1, 0);
}

/* Popup commands that are main window commands under another id. */
static int forwardedCommand(int id) {
  static const struct {
    int popup, main;
  } forwards[] = {{4192, 4051}, {4193, 4052}, {4196, 4060}, {4200, 202},
                  {4201, 201},  {4202, 203},  {40006, 40005}, {40007, 40008}};
  for (const auto &f : forwards)
    if (f.popup == id) return f.main;
  if (id == 40001) return CountParticleSpecies() > 0 ? 40000 : 0;
  return 0;
}

void SketchPadCommand(HWND w, int id) {
  if (PlaceIconCommand(id) < 0) {
    int main = forwardedCommand(id);
    if (main && EditorWindows.main) SendMessageA(EditorWindows.main, WM_COMMAND, (WPARAM)main, 0);
  }
  repaintUnderCaret(w);
}

void EnableIconMenu(HMENU menu, int flag) {
  IconMenuState m;
  IconMenuRules(flag, &m);
  for (int pos = 0; pos < ICON_MENU_ITEMS; pos++)
    EnableMenuItem(menu, (UINT)pos, MF_BYPOSITION | (m.enabled[pos] ? MF_ENABLED : MF_GRAYED));
  const struct {
    int id, on;
  } items[] = {{40007, m.setOrigin}, {4201, m.cut}, {4200, m.copy}, {4202, m.paste}};
  for (const auto &i : items) EnableMenuItem(menu, (UINT)i.id, MF_BYCOMMAND | (i.on ? MF_ENABLED : MF_GRAYED));
}

void EnablePlotMenu(HMENU menu) {
  PlotMenuState p;
  PlotMenuRules(&p);
  const struct {
    int id, on;
  } items[] = {{4192, p.contaminants}, {40001, p.particles}, {40006, p.temperatures}};
  for (const auto &i : items) EnableMenuItem(menu, (UINT)i.id, MF_BYCOMMAND | (i.on ? MF_ENABLED : MF_GRAYED));
}

/* The Draw Icon submenu shows its icons greyed for the cursor cell while the menu is open.
 * Its letter keys are accelerators, and the accelerator translation opens the submenu's
 * state too (WM_INITMENUPOPUP outside the menu loop): there the items stay enabled, so
 * that a key always reaches SelectDrawIcon, which places the icon or beeps. */
void DrawIconMenuMessage(UINT msg, WPARAM wp) {
  static bool inMenuLoop = false;
  static HMENU drawIcon = nullptr;
  if (msg == WM_ENTERMENULOOP) {
    inMenuLoop = true;
  } else if (msg == WM_EXITMENULOOP) {
    inMenuLoop = false;
    if (drawIcon && IsMenu(drawIcon)) EnableIconMenu(drawIcon, 0);
  } else if (msg == WM_INITMENUPOPUP && inMenuLoop && GetMenuItemID((HMENU)wp, 0) == 4040) {
    drawIcon = (HMENU)wp;
    EnableIconMenu(drawIcon, 0);
    EnableIconMenu(drawIcon, 1);
  }
}

/* ---- commands ---- */

static int toolCommand(void *, int id, int) {
  for (int t = TOOL_WALLS; t < TOOL_COUNT; t++)
    if (ToolCommand(t) == id) ToggleTool(t);
  return 0;
}

static int drawIconCommand(void *, int id, int) {
  SelectDrawIcon(id);
  return 0;
}

static int deleteCommand(void *, int, int) {
  DeleteSelection();
  if (EditorWindows.sketch) InvalidateRect(EditorWindows.sketch, nullptr, FALSE);
  return 0;
}

/* Cut, Copy and Paste of the icon at the cursor (menu, Ctrl+X/C/V, toolbar, popup). */
static int clipboardCommand(void *, int id, int) {
  if (id == 201) ClipboardCut();
  else if (id == 202) ClipboardCopy();
  else ClipboardPaste();
  if (EditorWindows.sketch) repaintUnderCaret(EditorWindows.sketch);
  return 0;
}

void InstallSketchTools(HWND) {
  for (int t = TOOL_WALLS; t < TOOL_COUNT; t++) SetCommandService(ToolCommand(t), toolCommand);
  for (int id = 4040; id <= 4049; id++) SetCommandService(id, drawIconCommand);
  SetCommandService(4030, deleteCommand);
  for (int id = 201; id <= 203; id++) SetCommandService(id, clipboardCommand);
}
