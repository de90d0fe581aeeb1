// editor-shell-win32: what the editor's window modules share: the window handles
// (EditorWindows), the program's folders (EditorPaths), and the entry points of the main
// window, toolbar, status bar, dialogs and utilities. Included only by -win32.cpp files.
#ifndef NORVEL_EDITOR_SHELL_WIN32_H
#define NORVEL_EDITOR_SHELL_WIN32_H
#include <windows.h>

#include <commctrl.h>

#include <cstdio>

struct EditorWindowsT {
  HINSTANCE instance;
  HWND main, sketch, toolbar, status, floatingStatus;
  HWND resultsDisplay, find, findReplace, ctrlSuperElements, superNode, checkProblems, navigator;
  HACCEL accel;
};
extern EditorWindowsT EditorWindows;

struct EditorPathsT {
  char programDrive[3], programFolder[256];
  char workingDrive[3], workingFolder[256];
  char helpFile[260];
};
extern EditorPathsT EditorPaths;
extern FILE *editorLog;

/* Start-up and the message loop; returns the process exit code. */
int NorvelWMain(HINSTANCE instance, const char *projectArg, int show);
BOOL InitInstance(HINSTANCE instance, int show, const char *project);

/* A hook a test build installs to run beside the program (called once the main window
 * is shown, and told of every dialog the shell opens). Null in the program. */
struct EditorTestHooks {
  void (*started)(HWND main);
  void (*dialogOpened)(int id, HWND dialog);
  int (*command)(int id);  // told of every command; non-zero keeps it from running
  void (*help)(HWND owner, int topic);  // told of every context help request, which it answers
};
extern EditorTestHooks *editorTestHooks;
/* Every modal dialog of the shell opens here, so a test driver learns its id. */
INT_PTR EditorDialogBox(int id, HWND owner, DLGPROC proc, LPARAM param);
void EditorDialogOpened(int id, HWND dialog);

/* Message boxes beside ShowMessage/queryYesNo. */
int AskYesNo(const char *question);
int AskYesNoCancel(const char *question);

LRESULT CALLBACK MainWndProc(HWND, UINT, WPARAM, LPARAM);
int MainWndCreate(HWND w, LPCREATESTRUCT cs);
void MainWndSize(HWND w, int sizeType, int width, int height);
void MainWndCommand(HWND w, int id, HWND control, int code);
INT_PTR CALLBACK AboutDlgProc(HWND, UINT, WPARAM, LPARAM);

/* The sketch grid and its view: sketch-grid. */
#include "sketch-grid.h"
#include "prop-sheet.h"
LRESULT CALLBACK SketchPadWndProc(HWND, UINT, WPARAM, LPARAM);
void StoreAndReloadLevelCells(void);
LRESULT CALLBACK TooltipWndProc(HWND, UINT, WPARAM, LPARAM);
/* The sketchpad's key and mouse messages (sketch-input), its placing and forwarded
 * commands, and the enabling of the icon and plot menus (sketch-commands). */
LRESULT SketchPadInput(HWND w, UINT msg, WPARAM wp, LPARAM lp);
/* Confines the mouse to the sketchpad's client area less one cell on every side (on), or
 * frees it; and what a drawing in progress does when the main window gains or loses the
 * keyboard focus (sketch-input). */
void ClipMouseToSketch(HWND w, int on);
void SketchDrawingFocus(HWND w, int gained);
void SketchPadCommand(HWND w, int id);
void EnableIconMenu(HMENU menu, int flag);
void EnablePlotMenu(HMENU menu);
/* The drawing tool, Draw Icon and Delete commands (sketch-commands), installed when the
 * main window is created. */
void InstallSketchTools(HWND main);
/* The sketchpad port back to its plain forms when the sketchpad window is destroyed
 * (InstallShellPorts installs it). */
void RemoveSketchPort(void);
/* The main window's menu loop messages: the Draw Icon submenu greys its icons for the
 * cursor cell while it is open (WM_INITMENUPOPUP, WM_ENTERMENULOOP, WM_EXITMENULOOP). */
void DrawIconMenuMessage(UINT msg, WPARAM wp);
/* The Annotation dialog (101) for the cursor cell's note: a new note whose number goes
 * into the cell (1 when made), or note n edited (0 when cancelled). */
int NewNoteAtCursor(HWND owner);
int EditNote(HWND owner, int n);
void RegisterChartClasses(HINSTANCE instance);
/* The sketchpad's caret (a solid cell-sized block), made while the main window has the
 * focus; the context menus POPMENU1..4 (k 1..4; null when not in the resources); the
 * tracing image's bitmap (null when none is loaded). */
void CreateSketchCaret(void);
void DestroySketchCaret(void);
HMENU SketchPopupMenu(int k);
HBITMAP TraceImageBitmap(void);

/* Toolbar and status bar. */
HWND CreateMainToolbar(HWND main);
HWND RebuildToolbar(HWND main, int results);
int ToolbarHeight(HWND toolbar, HWND main);
void EnableToolbarButtons(int file, int clipboard, int find, int drawing, int links, int up, int down, int cellFlag);
HWND CreateStatusBar(HWND main);
int SizeStatusBar(HWND status, HWND main, int width, int height);
void fSetStatusText(const char *text, int part);
void fShowCursorPosition(void);

/* Window utilities. */
void fCenterDialog(HWND dialog, HWND owner);
/* A chart control dialog at the right edge of the work area, its chart window left of it. */
void fPlaceChartWindows(HWND dialog, HWND chart);
void fPlaceBesideSketch(HWND dialog);
/* Beside the sketchpad's cursor cell, on the cursor's monitor. */
void fPlaceNearCursorCell(HWND dialog);
/* A combo box refilled with fixed names of 16 characters, `selected` chosen. */
void fFillNameCombo(HWND combo, const char (*names)[16], int count, int selected);
void fFitMainWindow(HWND main);
void fCloseModelessWindows(void);
int fSetCellSize(int step, int size);
int fGetFileVersion(const char *path, WORD *a, WORD *b, WORD *c, WORD *d);
void OpenExternalFile(const char *path);
INT_PTR CALLBACK ColorPickerDlgProc(HWND, UINT, WPARAM, LPARAM);
/* A page's "Edit Color": the colour picker (dialog 290) on *clr; OK stores the choice and
 * repaints the page. */
void EditPageColor(HWND page, int16_t *clr);
/* The brush a page's colour swatch is painted with: colour table entry clr, fallback for -1
 * (one brush for every swatch, made again on each call). */
HBRUSH SwatchBrush(int clr, int fallback);
/* List view columns (width in percent of the client width) and items (mode 0 insert, 1 set
 * a sub-item); 1 on success, 0 after a warning or a refusal. */
int fInsertListViewColumn(HWND list, int column, int percent, const char *title);
int fInsertListViewItem(HWND list, int item, int subItem, int mode, const char *text);
/* A tool dialog made once: brought forward when open, else created modeless over the main
 * window, its handle kept in *slot and shown with show. */
void fOpenToolDialog(HWND *slot, int id, DLGPROC proc, int show);
/* The property sheet frame (prop-sheet.h): the sheet of count page rows run modally with
 * the editor's sheet settings, told to the test driver as sheetId; 1 when it ended with OK
 * (every created page took the apply), 0 for Cancel or rows that make no sheet. */
int RunPropertySheet(HWND owner, int sheetId, const char *caption, const SheetPage *pages, int count);
/* The same with flags added to the sheet's and every page's (a Help button: PSH_HASHELP and
 * PSP_HASHELP). */
int RunPropertySheetWith(HWND owner, int sheetId, const char *caption, const SheetPage *pages, int count,
                         uint32_t sheetFlags, uint32_t pageFlags);
/* The row a page of the running sheet was made from (null for another window). */
const SheetPage *SheetPageOf(HWND page);
/* fn(ctx, ok) runs once the sheet being run has ended (ok 1 after OK), before
 * RunPropertySheet returns: what a page must undo or finish after the sheet (filters it
 * created or deleted). Called from a page while its sheet runs. */
void SheetAtEnd(void (*fn)(void *ctx, int ok), void *ctx);
/* The window of the sheet being run, once its first page is up; null for none. */
HWND ActiveSheetWindow(void);
/* A sheet whose pages change while it runs: rows holds every page it may show, the sheet
 * opens with the templates of initial (in that order); SyncSheetPages then makes the
 * running sheet hold the templates of ids, in that order (pages not in it removed, missing
 * ones appended at the end). */
int RunPropertySheetOf(HWND owner, int sheetId, const char *caption, const SheetPage *rows, int rowCount,
                       const int *initial, int initialCount);
void SyncSheetPages(const int *ids, int count);
int CALLBACK PropSheetCallback(HWND sheet, UINT msg, LPARAM param);
UINT CALLBACK PropPageCallback(HWND page, UINT msg, LPPROPSHEETPAGEA description);
/* The fixed-pitch font of the column lists (8-point "Courier New"), made once per dialog and
 * deleted with its window. */
struct ListFont {
  HFONT font;
  void attach(HWND d, int id) {
    if (!font) {
      HDC dc = GetDC(d);
      int height = -MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72);
      ReleaseDC(d, dc);
      font = CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                         DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "Courier New");
    }
    SendDlgItemMessageA(d, id, WM_SETFONT, (WPARAM)font, TRUE);
  }
  void release() {
    if (font) DeleteObject(font);
    font = nullptr;
  }
};
/* Two flashes of the caption, 100 ms each; nothing for a null window. */
void fFlashWindow(HWND w);

/* File dialogs. */
int FileExists(const char *path);
void InitFileDialog(HWND owner);
int OpenFileDialog(HWND owner, char *path, char *title, const char *kind);
int SaveFileDialog(HWND owner, char *path, int size, char *title, const char *kind);

/* The open project (project-cmds): title, level line, the save question (1 yes, 0 no,
 * -1 cancel; Yes has the project saved first), the close and log-off answer, reading a
 * project (1 when read whole), the commands and hooks installed at window creation, the
 * project named on the command line. */
void SetProjectTitle(HWND w);
void ShowLevelStatus(void);
int AskSaveChanges(HWND w);
void ExitCleanup(HWND w);
LRESULT ProjectCloseQuery(HWND w, bool endSession);
void ProjectWindowDestroyed(void);
int ReadProject(HWND w, const char *path);
void InstallProjectCommands(HWND w);
void InstallSaveOldCommands(void);
void OpenStartProject(HWND w, const char *path);

/* The help file at a topic of the help context map. */
void EditorHelpContext(HWND owner, int topic);
/* The deletion dialogs: Delete by Coordinates (command 4102) and the options asked before
 * an area is deleted (delete-dialogs-win32). */
void InstallDeleteDialogs(HWND main);
/* The Data menu's commands that open the Data and Library Manager (dialog 220). */
void InstallLibraryManager(HWND main);
INT_PTR RunLibraryManager(HWND owner);
/* The library items' callbacks and the Contaminants command. */
void InstallItemDialogs(HWND main);
/* The airflow and duct elements' New and Edit in the Data and Library Manager. */
void InstallAfeDialogs(void);
/* The source/sink elements' New and Edit in the Data and Library Manager (cse-dialogs-win32). */
void InstallCseDialogs(void);
/* The shared Schedule and Filter pages (sheet-pages): a sheet's row gives the page's
 * SchedulePageParams or FilterPageParams as its params. */
INT_PTR CALLBACK SchedulePageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK FilterPageProc(HWND, UINT, WPARAM, LPARAM);
/* Run Building Check, Check Current Level, Set Origin and Delete Network (check-dialog-win32). */
void InstallCheckCommands(void);
/* Run Simulation and Run Building Check (run-command-win32), after InstallCheckCommands. */
void InstallRunCommands(void);
/* Export Data (4038, F5) and the shaft report (4054): export-dialog-win32. */
void InstallReportCommands(void);
/* Set Simulation Parameters (4022, F4): the "Simulation Parameters" sheet (run-sheet-win32). */
void InstallRunSheet(void);
/* The result of the last Save or Save As command: 0 when the project file was written;
 * set to non-zero before a save by whoever needs to examine it (a cancelled Save As leaves
 * it so). */
extern int SaveCommandResult;
/* Find (command 204, the modeless dialog 255) and its rebuild on a project change. */
void InstallFindCommands(void);
/* Save SketchPad to .BMP (4074), Shift Drawing (40002) and the Sketch Navigator (4165). */
void InstallSketchWholeTools(void);
/* Project Options (4053): the "Project Configuration Properties" sheet. */
void InstallProjectOptions(void);
/* Find & Replace (command 205, the modeless dialog 254); the duct balance import lists its
 * records with AddSearchItem (find-replace) and shows them with ShowSearchList. */
void InstallFindReplace(void);
/* Command 4029 (F7): the "Weather and Wind Parameters" sheet (weather-sheet-win32). */
void InstallWeatherSheet(void);
/* Duct Coloring (293) (duct-sheets-win32). */
void InstallDuctNetwork(void);
/* The exposure chart: command 4060, dialog 222, its chart window's loader
 * (chart-exposure-win32). */
void InstallExposureChart(void);
/* Commands 4075, 40009, 4062 (ahs-dialogs-win32). */
void InstallAhsDialogs(void);
/* Dialogs 256 and 259 and command 257 (ctrl-super-win32). */
void InstallCtrlSuperDialogs(void);
void ShowSearchList(HWND dialog, int kind);

/* Program configuration sheet. */
int ProgramOptionsSheet(HWND main);

/* Floating status popup: hidden around every modal dialog (1 when there was a popup to
 * hide); ShowFloatingStatus rebuilds the status text, which shows it again when the cursor
 * cell has something to show. */
int HideFloatingStatus(void);
void ShowFloatingStatus(void);
/* The status text of the cursor cell (the blank pad has none to show). */
void BuildSketchStatusText(void);
/* Puts a status text, by the popup rules, into the floating status popup. */
void FloatSketchStatus(const char *text, int somethingToShow);
/* Sizes and places the popup for its text. */
void FitFloatingStatus(HWND popup);
/* The values file commands 4077 and 4078 (ctrl-node-dialogs-win32). */
void InstallCtrlNodeDialogs(void);

/* The temperature and particle charts (commands 40005 and 40000, dialogs 328 and 104) and
 * the schedule chart windows (chart-results-win32). */
void InstallResultCharts(void);

#endif
