// project-cmds-win32: the window side of the open project: the File commands New, Open,
// Open Recent, Save, Save As and Project Description, the Level menu with the Level Data
// dialog (113), the Annotation dialog (101), the save question at close and log-off, the
// title, and reading the project named on the command line. The decisions are
// project-life, levels and notes; this file shows the boxes and dialogs around them.
#include "editor-shell-win32.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "CUTILS.h"
#include "UNITS.h"
#include "building-check.h"
#include "editor-commands.h"
#include "editor-dialogs.h"
#include "editor-services.h"
#include "error-trap.h"
#include "levels.h"
#include "level-edit.h"
#include "list-fills.h"
#include "notes.h"
#include "ports-win32.h"
#include "prj-read.h"
#include "program-config.h"
#include "project-life.h"
#include "project-writer.h"
#include "recent-projects.h"
#include "sketch-input.h"
#include "show-message.h"
#include "sim-file.h"
#include "string-util.h"
#include "wutils.h"

/* ---- title, status, layout ---- */

void SetProjectTitle(HWND w) {
  char title[300];
  ProjectTitleText(title, sizeof title);
  SetWindowTextA(w, title);
}

void ShowLevelStatus(void) {
  char text[80];
  LevelStatusText(text, (int)sizeof text);
  fSetStatusText(text, 2);
}

// Sends the window a size message with its present client size, so that its own WM_SIZE code
// places the child windows again although the size has not changed.
static void relayout(HWND w) {
  RECT rc;
  GetClientRect(w, &rc);
  SendMessageA(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right, rc.bottom));
}

static void redraw(void) {
  if (EditorWindows.sketch) InvalidateRect(EditorWindows.sketch, nullptr, TRUE);
  ShowLevelStatus();
  SketchShowPosition();
  BuildSketchStatusText();
}

static void levelButtons(void) {
  const Level *l = Levels.current;
  // With no current level both neighbour flags are 0, and they are also 0 when the project has a
  // single level.
  EnableToolbarButtons(-1, -1, -1, -1, -1, l && l->next ? 1 : 0, l && l->prev ? 1 : 0, 1);
}

/* ---- the save question ---- */

static HWND askingWindow;
// The callback takes no argument, so the window comes through askingWindow. The command is sent,
// not posted: the save has run to its end when this returns, and its outcome can be judged.
static void sendSave(void) { SendMessageA(askingWindow, WM_COMMAND, 102, 0); }

/* -1 when the command that asked must stop: cancelled, or the save did not happen. */
int AskSaveChanges(HWND w) {
  askingWindow = w;
  return AskSaveChangesWith(AskYesNoCancel, sendSave);
}

// Set once ExitCleanup has run, so that ProjectWindowDestroyed does not write the recent list
// after it.
static bool recentWritten = false;

void ExitCleanup(HWND) {
  ProjectExitCleanup();
  recentWritten = true;
}

/* WM_CLOSE and WM_QUERYENDSESSION: the answer the message returns. */
LRESULT ProjectCloseQuery(HWND w, bool endSession) {
  bool modified = ProjectModifiedNow();
  // Nothing to ask about at log-off. ExitCleanup is left out, so recentWritten stays false and
  // ProjectWindowDestroyed would still write the list.
  if (!modified && endSession) return TRUE;
  // Both answers are zero but differ in effect: FALSE refuses the log-off, while 0 tells the
  // system that WM_CLOSE was handled, and the window stays because DestroyWindow is not reached.
  if (modified && AskSaveChanges(w) == -1) return endSession ? FALSE : 0;
  ExitCleanup(w);
  if (endSession) return TRUE;
  DestroyWindow(w);
  return 0;
}

void ProjectWindowDestroyed(void) {
  if (!recentWritten) WriteRecentProjects();
}

/* ---- reading ---- */

/* Set while a project is read with its progress in the status bar. */
static int readingWithProgress;

/* A long read (a large sketch: its arrays made, its level loaded) shows how far it is and
 * lets the frame, toolbar and status bar repaint; the sketchpad, whose arrays are being made,
 * paints when the read is over. No input is taken meanwhile. */
void ShowReadProgress(int percent) {
  // Progress calls from a read that was not started by readWithProgress end here.
  if (!readingWithProgress) return;
  char text[64];
  snprintf(text, sizeof text, "Reading Project %d%%", percent);
  fSetStatusText(text, 0);
  // Validating empties the two cell windows' update regions, so the loop below finds no WM_PAINT
  // for them while their data is incomplete.
  for (HWND cells : {EditorWindows.sketch, EditorWindows.navigator})
    if (cells) ValidateRect(cells, nullptr);
  MSG m;
  // The filter takes WM_PAINT alone, so queued keys, clicks and commands wait until the read is
  // over. PM_REMOVE does not take a WM_PAINT off while its window still has an update region, so
  // the limit of 64 keeps a window that never validates itself from holding up the read.
  for (int k = 0; k < 64 && PeekMessageA(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); k++) DispatchMessageA(&m);
}

// Wraps either reader, ReadProjectFile or OpenProjectFile, and passes its result through
// unchanged. The flag is up only during the call, which is what lets ShowReadProgress write to the
// status bar.
static int readWithProgress(const char *path, int (*read)(const char *)) {
  fSetStatusText("Reading Project", 0);
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  readingWithProgress = 1;
  int r = read(path);
  readingWithProgress = 0;
  SetCursor(old);
  return r;
}

// The layout and level buttons are renewed even when the read fails; the caller decides from the
// result what else to do.
int ReadProject(HWND w, const char *path) {
  int ok = readWithProgress(path, ReadProjectFile);
  relayout(w);
  levelButtons();
  return ok;
}

/* The open project's folder becomes the current one after an Open (as after Open Recent and
 * the command line) and a Save As: the folder its inputs named without a folder are found
 * in (ProjectInputPath) and its runs start in, so that the file dialogs, the editor and the
 * engine all see the same files. Another project's folder left current would lend its files
 * (its weather file, say) to this one. */
static void enterProjectFolder(void) {
  const std::string dir = ProjectFolderPath();
  // A project without a folder leaves the current one as it is, and so does a folder of 260
  // characters or more, since MAX_PATH counts the closing null: 259 still fits.
  if (!dir.empty() && dir.size() < MAX_PATH) SetCurrentDirectoryA(dir.c_str());
}

static void afterOpen(HWND w, const char *path) {
  enterProjectFolder();
  DWORD a = GetFileAttributesA(path);
  // INVALID_FILE_ATTRIBUTES has every bit set, the read-only bit too, so it must be ruled out
  // first or a file whose attributes cannot be read would count as read-only.
  ProjectOpened(a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY));
  PlacedItemsModified = 0;
  // A maximized window keeps its size. The layout comes after the fitting, so that it uses the
  // final client area.
  if (!IsZoomed(w)) fFitMainWindow(w);
  relayout(w);
  ShowLevelStatus();
}

/* Open and Open Recent: the chosen file replaces the open project only once it was read;
 * then it becomes the newest recent entry. A file that cannot be read leaves the open
 * project as it was. */
static void openAndShow(HWND w, const char *path, bool designToolbar) {
  // Done before the read, because a successful read replaces the project these windows were opened
  // on.
  fCloseModelessWindows();
  // A negative result leaves cursor and layout alone, 0 or more resets them, and only 1 counts as
  // opened, with the folder, read-only state and recent entry that go with it.
  int r = readWithProgress(path, OpenProjectFile);
  if (r >= 0) {
    SetCursorCell(1, 1);
    // The returned handle has to be stored before relayout, so that the layout works with the new
    // toolbar.
    if (designToolbar) EditorWindows.toolbar = RebuildToolbar(w, 0);
    relayout(w);
  }
  levelButtons();
  if (r == 1) {
    afterOpen(w, path);
    AddRecentProject(path);
  }
}

static int cmdOpen(void *window, int, int) {
  HWND w = (HWND)window;
  if (AskSaveChanges(w) == -1) return 0;
  char path[MAX_PATH] = "", title[512] = "";
  if (ProjectPath[0]) snprintf(path, sizeof path, "%s", ProjectPath);
  int chosen = OpenFileDialog(w, path, title, "PRJ");
  // Repaints what the file dialog covered before a possibly long read begins.
  UpdateWindow(w);
  if (chosen == 2) openAndShow(w, path, true);
  SetProjectTitle(w);
  redraw();
  return 0;
}

static int cmdOpenRecent(void *window, int id, int) {
  HWND w = (HWND)window;
  // The menu id gives the slot: RECENT_FIRST_ID + 2 is slot 2, which is ignored when the list
  // holds only two entries (slots 0 and 1).
  int k = id - RECENT_FIRST_ID;
  if (k < 0 || k >= recentProjects.count) return 0;
  if (AskSaveChanges(w) == -1) return 0;
  char entry[RECENT_PATHLEN], path[MAX_PATH], drive[3], folder[256];
  snprintf(entry, sizeof entry, "%s", recentProjects.slot[k]);
  // A nonzero result ends the command before the current folder, the list or the project is
  // touched.
  if (RecentEntryPath(entry, EditorPaths.workingDrive, EditorPaths.workingFolder, path, sizeof path)) return 0;
  pathsplit(path, drive, sizeof drive, folder, sizeof folder, nullptr, 0, nullptr, 0);
  char dir[300];
  snprintf(dir, sizeof dir, "%s%s", drive, folder);
  SetCurrentDirectoryA(dir);
  if (editorLog) {
    fprintf(editorLog, "Recent Project: %s\n", entry);
    fflush(editorLog);
  }
  // Taken out before the read; openAndShow puts it back as the newest entry only when the file was
  // opened, so an entry that cannot be opened drops off the list.
  RemoveRecentProject(k);
  openAndShow(w, path, false);
  SetProjectTitle(w);
  redraw();
  return 0;
}

static int cmdNew(void *window, int, int) {
  HWND w = (HWND)window;
  fCloseModelessWindows();
  if (AskSaveChanges(w) == -1) return 0;
  ResetProject();
  SetProjectTitle(w);
  NewProjectSketch();
  // The old cells went with the old project, so the sets for the level below and the current level
  // are both loaded before anything is drawn.
  LoadLevelCells(Levels.below, SET_BELOW);
  LoadLevelCells(Levels.current, SET_CURRENT);
  SketchView.topRow = SketchView.leftCol = 0;
  SetCursorCell(1, 1);
  relayout(w);
  redraw();
  fShowCursorPosition();
  levelButtons();
  // Runs cmdDescription once the new project is complete and drawn; cancelling that dialog leaves
  // the new project in place.
  SendMessageA(w, WM_COMMAND, 251, 0);
  return 0;
}

// The last save's result, 0 for success. In this file only savedAs writes it, so a save stopped by
// the check or by a cancelled file dialog leaves the former value.
int SaveCommandResult = 0;

// The changed flags are cleared only on success, so a failed save is still asked about at close. A
// plain Save passes a null path and leaves the recent list as it is.
static void savedAs(HWND w, const char *path, int result) {
  SaveCommandResult = result;
  if (result == 0) {
    ProjectModified = PlacedItemsModified = 0;
    ProjectConverted = 0;
    if (path) AddRecentProject(path);
  }
  SetProjectTitle(w);
  redraw();
}

/* The renumbering before a save (skipped with notification code 2) works on the icon
 * lists of all levels and loads the current level again with the new numbers. 0 when the
 * check refused the save. */
static bool renumbered(int code) {
  if (code != 2) return BuildingCheck(0) == 0;
  StoreLevelIcons(Levels.current);
  return true;
}

static int cmdSave(void *window, int, int code) {
  HWND w = (HWND)window;
  if (!renumbered(code)) return 0;
  if (SaveNeedsName()) {
    // The code travels in the high word, so a 2 given to Save also makes Save As skip the check.
    // With any other code the check runs again there.
    SendMessageA(w, WM_COMMAND, MAKEWPARAM(103, code), 0);
    return 0;
  }
  // Must come before the write, and again after the check, which may have loaded the level with
  // new numbers.
  StoreLevelIcons(Levels.current);
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  char path[MAX_PATH];
  // SaveProject gets a copy, so its argument stays intact even if ProjectPath is written
  // meanwhile.
  snprintf(path, sizeof path, "%s", ProjectPath);
  int r = SaveProject(path);
  SetCursor(old);
  savedAs(w, nullptr, r);
  return 0;
}

static int cmdSaveAs(void *window, int, int code) {
  HWND w = (HWND)window;
  if (!renumbered(code)) return 0;
  char path[MAX_PATH] = "", title[512] = "";
  if (!SaveFileDialog(w, path, (int)sizeof path, title, "PRJ")) return 0;
  StoreLevelIcons(Levels.current);
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  int r = SaveProjectAs(path);
  SetCursor(old);
  // Only a successful save moves to the new folder; after a failed one the project's inputs are
  // still looked for in the old folder.
  if (r == 0) enterProjectFolder();
  savedAs(w, path, r);
  return 0;
}

/* ---- Annotation dialog (101) ---- */

struct NoteDialog {
  // The text is written here on OK, but a colour as soon as the picker is accepted. A caller that
  // wants Cancel to undo both must pass a copy, as EditNote does.
  Note *note;
  char caption[DESCLEN];
  // 0 greys the colour button, for a text that has no colour.
  int16_t colorFlag;
};

static INT_PTR CALLBACK AnnotationDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  // Null until WM_INITDIALOG has stored the pointer, so messages arriving earlier must not use it.
  NoteDialog *p = (NoteDialog *)GetWindowLongPtrA(d, DWLP_USER);
  switch (msg) {
    case WM_INITDIALOG:
      p = (NoteDialog *)lp;
      SetWindowLongPtrA(d, DWLP_USER, (LONG_PTR)p);
      fCenterDialog(d, GetParent(d));
      SetWindowTextA(d, p->caption);
      SendDlgItemMessageA(d, IDC_NOTE_TEXT, EM_LIMITTEXT, 70, 0);
      SetDlgItemTextA(d, IDC_NOTE_TEXT, p->note->text);
      EnableWindow(GetDlgItem(d, IDC_NOTE_COLOR), p->colorFlag != 0);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDOK: {
          char edit[200];
          GetDlgItemTextA(d, IDC_NOTE_TEXT, edit, (int)sizeof edit);
          NoteTextFromEdit(edit, p->note->text, (int)sizeof p->note->text);
          // Set here for every use of the dialog, which is why EditNote and cmdDescription do not
          // set it themselves.
          ProjectModified = 1;
          EndDialog(d, IDOK);
          return TRUE;
        }
        case IDCANCEL: EndDialog(d, 0); return TRUE;
        case IDC_NOTE_COLOR: {
          int16_t clr = p->note->clr;
          if (EditorDialogBox(DLG_COLOR_PICKER, d, ColorPickerDlgProc, (LPARAM)&clr) == IDOK) {
            p->note->clr = clr;
            InvalidateRect(d, nullptr, TRUE);
          }
          return TRUE;
        }
      }
      break;
  }
  return FALSE;
}

int NewNoteAtCursor(HWND owner) {
  Note n{};
  n.clr = -1;
  NoteDialog p = {&n, "Annotation", 1};
  if (EditorDialogBox(DLG_ANNOTATION, owner, AnnotationDlgProc, (LPARAM)&p) != IDOK) return 0;
  // The number AddNote returns goes into the cell's entry of the paths array. This happens after
  // OK only, so Cancel leaves both the list and the cell untouched.
  SketchGrid.cur.paths(SketchView.cursorRow, SketchView.cursorCol) = AddNote(&n);
  PlacedItemsModified = 1;
  return 1;
}

int EditNote(HWND owner, int n) {
  // Valid numbers run from 1 to hi: with hi at 5, both 0 and 6 are turned away, as is a number
  // whose entry is empty.
  if (n < 1 || !NtLst.vec || n > NtLst.vec.hi || !NtLst.vec[n]) return 0;
  Note copy = *NtLst.vec[n];
  NoteDialog p = {&copy, "Annotation", 1};
  if (EditorDialogBox(DLG_ANNOTATION, owner, AnnotationDlgProc, (LPARAM)&p) != IDOK) return 0;
  // Only text and colour are copied back, so the note's other members keep their values.
  snprintf(NtLst.vec[n]->text, sizeof NtLst.vec[n]->text, "%s", copy.text);
  NtLst.vec[n]->clr = copy.clr;
  return 1;
}

static int cmdDescription(void *window, int, int) {
  HWND w = (HWND)window;
  // A temporary note carries the description, so that the annotation dialog can edit it; the text
  // goes back only on OK, cut to the size of PrjDescription.
  Note n{};
  snprintf(n.text, sizeof n.text, "%s", PrjDescription);
  NoteDialog p = {&n, "Project Description", 0};
  HideFloatingStatus();
  if (EditorDialogBox(DLG_ANNOTATION, w, AnnotationDlgProc, (LPARAM)&p) == IDOK)
    snprintf(PrjDescription, sizeof PrjDescription, "%s", n.text);
  ShowFloatingStatus();
  return 0;
}

/* ---- Level Data dialog (113) ---- */

struct LevelDialog {
  // The level whose data the fields show and to which Replace writes.
  Level *selected;
  // The last accepted name. Replace uses this and not the edit's text, so a refused name does not
  // reach the level.
  char name[NAMELEN];
  float elevation, height;  // SI
  int16_t unit;
  // Made in WM_INITDIALOG and deleted by each of the two branches that end the dialog.
  HFONT font;
};

static void fillLevelList(HWND d, int unit, int row) {
  HWND list = GetDlgItem(d, IDC_LEVEL_LIST);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  char text[96];
  // LevelListRow gives 0 past the last level, which ends the loop.
  for (int r = 0; LevelListRow(r, unit, text, (int)sizeof text); r++) SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)text);
  // A row beyond the list falls back to the first: with three levels, row 3 selects row 0.
  SendMessageA(list, LB_SETCURSEL, (WPARAM)(row < LevelCount() ? row : 0), 0);
}

static void showLevel(HWND d, LevelDialog *p, Level *l) {
  p->selected = l;
  snprintf(p->name, sizeof p->name, "%s", l->name);
  p->elevation = l->refHt;
  p->height = l->delHt;
  SetDlgItemTextA(d, IDC_LEVEL_NAME, l->name);
  RealEdit e = {dlgItem(d, IDC_LEVEL_ELEVATION), &p->elevation, p->unit, UNIT_LENGTH};
  RealEdit h = {dlgItem(d, IDC_LEVEL_HEIGHT), &p->height, p->unit, UNIT_LENGTH};
  fShowRealField(&e, &p->elevation);
  fShowRealField(&h, &p->height);
  // Elevation can be typed only for the level that has none before it; for the others it is just
  // shown.
  EnableWindow(GetDlgItem(d, IDC_LEVEL_ELEVATION), l->prev == nullptr);
}

static INT_PTR CALLBACK LevelDataDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  LevelDialog *p = (LevelDialog *)GetWindowLongPtrA(d, DWLP_USER);
  switch (msg) {
    case WM_INITDIALOG: {
      p = (LevelDialog *)lp;
      SetWindowLongPtrA(d, DWLP_USER, (LONG_PTR)p);
      p->unit = PrjRunControl.ud;
      fCenterDialog(d, GetParent(d));
      HDC dc = GetDC(d);
      // A negative height asks for the character height in pixels: 8 points at 96 dots per inch is
      // 8 * 96 / 72 = 10.67, rounded by MulDiv to 11. The fixed pitch keeps the list's columns in
      // line.
      p->font = CreateFontA(-MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET,
                            OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "Courier New");
      ReleaseDC(d, dc);
      SendDlgItemMessageA(d, IDC_LEVEL_LIST, WM_SETFONT, (WPARAM)p->font, FALSE);
      fillLevelList(d, p->unit, ListRowOfLevel(Levels.current));
      SendDlgItemMessageA(d, IDC_LEVEL_NAME, EM_LIMITTEXT, 15, 0);
      showLevel(d, p, Levels.current);
      fFillUnitsCombo(dlgItem(d, IDC_LEVEL_UNITS), UNIT_LENGTH, UnitNameList(UNIT_LENGTH), UnitName(UNIT_LENGTH, p->unit));
      return TRUE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wp), code = HIWORD(wp);
      if (id == IDC_LEVEL_UNITS && code == CBN_SELCHANGE) {
        int16_t unit = (int16_t)SendDlgItemMessageA(d, id, CB_GETCURSEL, 0, 0);
        int16_t was = p->unit;
        UnitsCombo e = {IDC_LEVEL_UNITS, IDC_LEVEL_ELEVATION, UNIT_LENGTH, &p->elevation, &p->unit};
        fChangeUnits(d, &e, unit);
        // The first call leaves the new unit in p->unit. Going from unit 0 to 1, it is put back to
        // 0 here so that the height is also converted from 0, and the second call ends with 1
        // again.
        p->unit = was;
        UnitsCombo h = {IDC_LEVEL_UNITS, IDC_LEVEL_HEIGHT, UNIT_LENGTH, &p->height, &p->unit};
        fChangeUnits(d, &h, unit);
        fillLevelList(d, p->unit, (int)SendDlgItemMessageA(d, IDC_LEVEL_LIST, LB_GETCURSEL, 0, 0));
        return TRUE;
      }
      if (id == IDC_LEVEL_LIST && code == LBN_SELCHANGE) {
        Level *l = LevelOfListRow((int)SendDlgItemMessageA(d, id, LB_GETCURSEL, 0, 0));
        // Values typed for the former level and not yet taken over by Replace are dropped.
        if (l) showLevel(d, p, l);
        return TRUE;
      }
      // Leaving the field stores its value in the dialog's copy only; the level itself changes
      // with Replace.
      if (id == IDC_LEVEL_ELEVATION && code == EN_KILLFOCUS) {
        RealEdit e = {dlgItem(d, id), &p->elevation, p->unit, UNIT_LENGTH};
        fReadRealField(&e, -998.0f, NO_LIMIT, NO_LIMIT);
        return TRUE;
      }
      if (id == IDC_LEVEL_HEIGHT && code == EN_KILLFOCUS) {
        RealEdit h = {dlgItem(d, id), &p->height, p->unit, UNIT_LENGTH};
        fReadRealField(&h, 0.1f, NO_LIMIT, NO_LIMIT);
        return TRUE;
      }
      if (id == IDC_LEVEL_NAME && code == EN_KILLFOCUS) {
        char text[NAMELEN + 8] = "";
        GetDlgItemTextA(d, id, text, NAMELEN);
        // A name that fails the check is not stored, so p->name keeps the last accepted one.
        if (CheckName(text, NAMELEN)) return TRUE;
        // The selected level is passed along so that keeping its own name is not taken for a
        // clash. On a real clash the field and the copy both return to the level's stored name.
        if (LevelNameTaken(p->selected, text)) {
          ShowMessage(ERROR_SEV, "Level name may not match another level name", "");
          SetDlgItemTextA(d, id, p->selected->name);
          snprintf(p->name, sizeof p->name, "%s", p->selected->name);
        } else {
          snprintf(p->name, sizeof p->name, "%s", text);
        }
        return TRUE;
      }
      if (id == IDC_LEVEL_REPLACE) {
        // The row is read before the list is refilled, because emptying the list loses the
        // selection.
        int row = (int)SendDlgItemMessageA(d, IDC_LEVEL_LIST, LB_GETCURSEL, 0, 0);
        ReplaceLevelData(p->selected, p->name, p->elevation, p->height, p->unit);
        fillLevelList(d, p->unit, row);
        return TRUE;
      }
      if (id == IDC_LEVEL_GOTO) {
        // Makes the field being edited send its kill-focus message while the dialog still exists.
        SetFocus(d);
        Level *l = LevelOfListRow((int)SendDlgItemMessageA(d, IDC_LEVEL_LIST, LB_GETCURSEL, 0, 0));
        if (l) SetCurrentLevel(l);
        DeleteObject(p->font);
        EndDialog(d, 1);
        return TRUE;
      }
      if (id == IDCANCEL) {
        DeleteObject(p->font);
        EndDialog(d, 0);
        return TRUE;
      }
      break;
    }
  }
  return FALSE;
}

/* ---- Level menu ---- */

static void copyMenu(HWND w) {
  // The two paste commands are available only while a copied level is remembered.
  UINT state = MF_BYCOMMAND | (Levels.copied ? MF_ENABLED : MF_GRAYED);
  EnableMenuItem(GetMenu(w), 406, state);
  EnableMenuItem(GetMenu(w), 407, state);
}

static void complete(HWND w, bool full) {
  // The full update comes first, since the menu, buttons and redraw that follow read the state it
  // leaves.
  if (full) CompleteLevelChange();
  copyMenu(w);
  levelButtons();
  redraw();
}

static int cmdLevel(void *window, int id, int) {
  HWND w = (HWND)window;
  Level *cur = Levels.current;
  if (!cur) return 0;
  bool full = false;
  switch (id) {
    case 401:
    case 412: {
      LevelDialog p = {};
      HideFloatingStatus();
      EditorDialogBox(DLG_LEVEL_DATA, w, LevelDataDlgProc, (LPARAM)&p);
      ShowFloatingStatus();
      // The two commands share the dialog; 401 also forgets the copied level, while 412 keeps it.
      if (id == 401) Levels.copied = nullptr;
      break;
    }
    case 402:
      if (DeleteLevel()) {
        // The deleted level may be the copied one, so the pointer is dropped before a paste could
        // use it.
        Levels.copied = nullptr;
        full = true;
      }
      break;
    case 403: Levels.copied = cur; break;
    case 404:
    case 405:
      // 404 passes the current level and 405 the one before it, which is null on the first level.
      // The new level takes over the current one's height.
      InsertBlankLevel(id == 404 ? cur : cur->prev, cur->delHt);
      Levels.copied = nullptr;
      full = true;
      break;
    case 406:
    case 407: {
      // The copied level is not cleared by a paste, so it can be pasted several times. Should the
      // command arrive with nothing copied, a blank level with the current height is inserted.
      Level *source = Levels.copied;
      InsertBlankLevel(id == 406 ? cur : cur->prev, source ? source->delHt : cur->delHt);
      if (source) {
        PasteLevel(source);
        StoreLevelIcons(Levels.current);
      }
      full = true;
      break;
    }
    // When there is no level to move to, nothing changed and the updates are skipped.
    case 408: if (!LevelUp()) return 0; break;
    case 409: if (!LevelDown()) return 0; break;
    case 410: SetCurrentLevel(LevLast); break;
    case 411: SetCurrentLevel(LevFirst); break;
  }
  complete(w, full);
  return 0;
}

/* ---- set-up ---- */

void RedrawNavigatorCells(void) {
  if (EditorWindows.navigator) InvalidateRect(EditorWindows.navigator, nullptr, TRUE);
}

void RedrawMarkedCell(int, int) {
  // Cell coordinates are ignored: the whole sketch is repainted, without erasing the background
  // first, which avoids flicker.
  if (EditorWindows.sketch) InvalidateRect(EditorWindows.sketch, nullptr, FALSE);
}

void InstallProjectCommands(HWND w) {
  SetCommandService(100, cmdNew);
  SetCommandService(101, cmdOpen);
  SetCommandService(102, cmdSave);
  SetCommandService(103, cmdSaveAs);
  SetCommandService(251, cmdDescription);
  // One handler serves all slots and works the slot out from the id, so these ids must stay
  // consecutive.
  for (int id = RECENT_FIRST_ID; id < RECENT_FIRST_ID + RECENT_SLOTS; id++) SetCommandService(id, cmdOpenRecent);
  for (int id = 401; id <= 412; id++) SetCommandService(id, cmdLevel);
  // The first level of the project the sketchpad's creation set up.
  if (!Levels.current) InsertBlankLevel(nullptr, 0.0f);
  copyMenu(w);
  ShowLevelStatus();
}

/* The project named on the command line (its path already decided). */
void OpenStartProject(HWND w, const char *path) {
  // Unlike afterOpen, this neither fits the window nor adds a recent entry. After a failed read
  // only the title and level status are shown.
  if (ReadProject(w, path)) {
    DWORD a = GetFileAttributesA(path);
    ProjectOpened(a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY));
  }
  SetProjectTitle(w);
  ShowLevelStatus();
}
