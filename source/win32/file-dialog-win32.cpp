// file-dialog-win32: the editor's open and save dialogs on one shared OPENFILENAME record,
// with the preview child dialog (250) that shows a selected file's version and description
// (texts from PreviewTexts in wutils).
#include "editor-shell-win32.h"

#include <commdlg.h>

#include <cstdio>
#include <cstring>

#include "editor-dialogs.h"
#include "editor-services.h"
#include "error-trap.h"
#include "file-kinds.h"
#include "msg-box.h"
#include "show-message.h"
#include "string-util.h"
#include "wutils.h"

// Asks the user for a file to open or to save, and fills the caller's path and title buffers. Both
// dialogs share this one record, so InitFileDialog has to run first and each call sets again the
// fields that the other may have changed. For kinds with a preview, the open dialog gets a child
// dialog whose hook reads the first two lines of the selected file. The hook learns the wanted
// extension from this same record.
static OPENFILENAMEA fileDialog;

// Looks the name up in the directory without opening the file, so a file that another program has
// locked is found too.
int FileExists(const char *path) {
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA(path, &fd);
  if (h == INVALID_HANDLE_VALUE) return 0;
  FindClose(h);
  return 1;
}

void InitFileDialog(HWND owner) {
  memset(&fileDialog, 0, sizeof fileDialog);
  fileDialog.lStructSize = sizeof fileDialog;
  fileDialog.hwndOwner = owner;
  fileDialog.nFilterIndex = 1;
  fileDialog.nMaxFile = 260;
  // No later call changes this size, so a title buffer given to either dialog must hold 512
  // characters.
  fileDialog.nMaxFileTitle = 512;
}

/* One line of at most 4096 characters, line end kept; 0 at end of file. */
static int readLine(FILE *f, char *buf, int size) { return fgets(buf, size, f) != nullptr; }

static UINT_PTR CALLBACK OpenPreviewHookProc(HWND d, UINT msg, WPARAM, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    SetDlgItemTextA(d, IDC_PREVIEW_VERSION, "");
    SetDlgItemTextA(d, IDC_PREVIEW_DESCRIPTION, "");
    EditorDialogOpened(DLG_PREVIEW, GetParent(d));
    return 0;
  }
  if (msg != WM_NOTIFY || ((NMHDR *)lp)->code != CDN_SELCHANGE) return 0;
  // Both texts are emptied first, so each early return below leaves a blank preview and not the
  // texts of the file selected before.
  SetDlgItemTextA(d, IDC_PREVIEW_VERSION, "");
  SetDlgItemTextA(d, IDC_PREVIEW_DESCRIPTION, "");
  char path[260] = "";
  if (SendMessageA(GetParent(d), CDM_GETFILEPATH, sizeof path, (LPARAM)path) <= 0 || !path[0]) return 0;
  const char *dot = strrchr(path, '.');
  if (!dot) return 0;
  FILE *f = fopen(path, "r");
  if (!f) return 0;
  static char line1[4097], line2[4097];
  line1[0] = line2[0] = '\0';
  int have1 = readLine(f, line1, sizeof line1);
  // The second line is read only if the first one was; for an empty file both flags are 0 and both
  // buffers stay empty strings.
  int have2 = have1 && readLine(f, line2, sizeof line2);
  fclose(f);
  char version[80], description[80];
  if (PreviewTexts(dot, fileDialog.lpstrDefExt ? fileDialog.lpstrDefExt : "", line1, line2, have2, version, description)) {
    SetDlgItemTextA(d, IDC_PREVIEW_VERSION, version);
    SetDlgItemTextA(d, IDC_PREVIEW_DESCRIPTION, description);
  }
  return 0;
}

// Returns 2 when path names an existing file, 3 when the chosen file is not found, and 1 when the
// user cancels or the kind is unknown.
int OpenFileDialog(HWND owner, char *path, char *title, const char *kind) {
  fileDialog.hwndOwner = owner;
  fileDialog.nFilterIndex = 1;
  fileDialog.lpstrFile = path;
  fileDialog.lpstrFileTitle = title;
  fileDialog.Flags = OFN_HIDEREADONLY;
  // The keyword list ends with an empty string. The index found is also used for OpenKinds, so the
  // two tables must keep the same order.
  int k = -1;
  for (int i = 0; OpenKindKeywords[i][0]; i++)
    if (strcmp(OpenKindKeywords[i], kind) == 0) k = i;
  if (k < 0) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Invalid file extension: ", kind, "");
    return 1;
  }
  fileDialog.lpstrFilter = OpenKinds[k].filter;
  fileDialog.lpstrDefExt = OpenKinds[k].extension;
  fileDialog.lpfnHook = nullptr;
  fileDialog.lpTemplateName = nullptr;
  if (OpenKinds[k].preview) {
    fileDialog.hInstance = EditorWindows.instance;
    fileDialog.lpTemplateName = MAKEINTRESOURCEA(DLG_PREVIEW);
    fileDialog.lpfnHook = OpenPreviewHookProc;
    fileDialog.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_HIDEREADONLY;
  }
  int hid = HideFloatingStatus();
  BOOL chosen = GetOpenFileNameA(&fileDialog);
  if (hid) ShowFloatingStatus();
  if (!chosen) return 1;
  // The flags do not demand an existing file, so a typed name can come back for a file that is not
  // there.
  if (FileExists(path)) return 2;
  char text[300];
  snprintf(text, sizeof text, "Could not find file: %s", path);
  ShowMessage(ERROR_SEV, text, "");
  return 3;
}

int SaveFileDialog(HWND owner, char *path, int size, char *title, const char *kind) {
  const SaveKind *k = FindSaveKind(kind);
  if (!k) errorReport(ERROR_SEV, __FILE__, __LINE__, "Invalid file extension: ", kind, "");
  // A title that already has text means the caller has put its own proposal in path, which is then
  // left alone.
  bool callerProposes = title && title[0];
  // A name is built from the project's only if the kind wants one and the project name is neither
  // empty nor starts with a space. With proposal 2 and a converted project the result is false,
  // and path stays as the caller passed it.
  bool proposes = k && k->proposal && !callerProposes && ProjectName[0] && ProjectName[0] != ' ' &&
                  !(k->proposal == 2 && ProjectConverted);
  if (proposes) PathMerge(path, size, ProjectDrive, ProjectFolder, ProjectName, k->extension);
  fileDialog.hwndOwner = owner;
  fileDialog.lpstrFile = path;
  fileDialog.nMaxFile = (DWORD)size;
  fileDialog.lpstrFilter = k ? k->filter : nullptr;
  fileDialog.lpstrDefExt = k ? k->extension : nullptr;
  fileDialog.nFilterIndex = 1;
  fileDialog.lpstrFileTitle = title;
  fileDialog.lpfnHook = nullptr;
  fileDialog.lpTemplateName = nullptr;
  // The question before a file is replaced is the program's own, a yes/no question captioned
  // "QUESTION" (the system's asks under the caption "Error" when the dialog has no title);
  // No goes back to the dialog, as the system's does.
  fileDialog.Flags = OFN_HIDEREADONLY | OFN_EXTENSIONDIFFERENT;
  int hid = HideFloatingStatus();
  BOOL chosen;
  // Ends on cancel, on a name not yet in use, or on Yes. After No, path still holds the refused
  // name, so the dialog opens again with it.
  for (;;) {
    chosen = GetSaveFileNameA(&fileDialog);
    if (!chosen || !FileExists(path)) break;
    char question[MAX_PATH + 64];
    // The fixed words take 43 characters and the terminator one, which leaves 280 of the 324 for
    // the path. A longer path is cut in the question only.
    snprintf(question, sizeof question, "%s already exists.\nDo you want to replace it?", path);
    if (queryYesNo(question)) break;
  }
  if (hid) ShowFloatingStatus();
  return chosen;
}
