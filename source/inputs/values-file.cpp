// values-file: the values file header reader and the project's two headers.
#include "values-file.h"

#include <cstdio>
#include <cstring>

#include "editor-services.h"
#include "error-trap.h"
#include "heap.h"
#include "nxt-stream.h"
#include "ports.h"
#include "prj-file-util.h"
#include "prj-read-util.h"
#include "prj-read.h"
#include "item-dialogs.h"
#include "project-path.h"
#include "show-message.h"
#include "time-convert.h"

CdvfHeader ProjectCvfHeader = {0, nullptr, "", 1, 1}, ProjectDvfHeader = {0, nullptr, "", 1, 1};

static void clearHeader(CdvfHeader *h) {
  if (h->names) free_e(h->names, (size_t)h->count * CDVF_NAMELEN);
  h->names = nullptr;
  h->count = 0;
  h->description[0] = '\0';
  h->startDay = h->endDay = 1;
}

/* An ERROR at the stream's current line; the stream is closed and the header cleared. */
static int refuse(CdvfHeader *h, const char *what) {
  errorReportf(ERROR_SEV, __FILE__, __LINE__, "%s (line %d of %s)", what, nxtLineNo(), nxtPath());
  nxtClose();
  clearHeader(h);
  return 1;
}

int ReadValuesFileHeader(const char *fileName, const char *kind, CdvfHeader *header, int mode) {
  const char *tag = strcmp(kind, "DVF") == 0 ? "DiscreteValuesFile" : "ContinuousValuesFile";
  clearHeader(header);
  if (mode == 0) return 0;
  if (!fileName[0] || strcmp(fileName, "null") == 0) return 1;
  char path[PRJ_PATHLEN * 2];
  if (ProjectInputPath(fileName, path, sizeof path)) return 1;
  // The scan refuses a line too long for the reader's buffers (an ERROR naming it), so no
  // item below can overflow the stream; its byte count bounds the names the file can hold.
  int64_t bytes = 0;
  int scanBad = prjScanFile(path, &bytes);
  if (nxtOpen(path, __FILE__, __LINE__)) return 1;
  if (scanBad) {
    nxtClose();
    return 1;
  }
  char a[RD_BUFLEN] = "", b[RD_BUFLEN] = "", c[RD_BUFLEN] = "";
  bool ok = nxtItem(a, 0, sizeof a) && nxtItem(b, 0, sizeof b) && nxtItem(c, 0, sizeof c) && strcmp(a, tag) == 0 &&
            strcmp(b, "NorvelW") == 0 && strcmp(c, "2.1") == 0;
  if (!ok) {
    char line[RD_BUFLEN] = "";
    nxtRewind();
    nxtLine(line, sizeof line);
    errorReport(WARNING, __FILE__, __LINE__, "Bad ", kind, ": ", fileName, "");
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Invalid header data: ", line, "");
    nxtClose();
    return 1;
  }
  int errorsBefore = errCount;
  char description[RD_BUFLEN] = "";
  if (!nxtItem(description, 3, sizeof description) && !description[0])
    return refuse(header, "Values file ends in its header");
  if (strlen(description) >= sizeof header->description)
    return refuse(header, "Values file description longer than 255 characters");
  snprintf(header->description, sizeof header->description, "%s", description);
  header->startDay = readMonthDay(1);
  header->endDay = readMonthDay(0);
  int32_t count = readInt(1);
  if (errCount != errorsBefore || header->startDay < 1 || header->endDay < 1)
    return refuse(header, "Bad dates or count in the values file header");
  if (count < 1) return refuse(header, "File must have at least one named value");
  // Every name takes a line of at least two bytes: a larger count is refused before
  // anything is allocated for it.
  if (count > bytes / 2) {
    char text[96];
    snprintf(text, sizeof text, "Values file announces %ld value names; it holds at most %lld", (long)count,
             (long long)(bytes / 2));
    return refuse(header, text);
  }
  if (mode == 1) {
    header->count = count;
    nxtClose();
    return 0;
  }
  typedef char Name[CDVF_NAMELEN];
  Name *names = static_cast<Name *>(alc_e((size_t)count * CDVF_NAMELEN, "cdvfN"));
  for (int32_t k = 0; k < count; k++) {
    // A name read as the project reader reads names: a longer one or the end of the data
    // is an ERROR naming the file and the line.
    if (!rdName(names[k], CDVF_NAMELEN, 1, "value name")) {
      free_e(names, (size_t)count * CDVF_NAMELEN);
      nxtClose();
      clearHeader(header);
      return 1;
    }
  }
  header->names = names;
  header->count = count;
  nxtClose();
  return 0;
}

int CdvfNameMissing(const CdvfHeader *header, const char *name) {
  for (int32_t k = 0; k < header->count && header->names; k++)
    if (strcmp(header->names[k], name) == 0) return 0;
  return 1;
}

/* A file the project names that is not in its folder is not read: its header stays empty
 * and its name stays, and the WARNING after the Open or the Save As names the path it was
 * looked for under (WarnMissingInputFiles), the building check again before a run. */
static void readProjectHeader(const char *fileName, const char *kind, CdvfHeader *header) {
  if (!ValuesFileThere(fileName)) {
    clearHeader(header);
    return;
  }
  ReadValuesFileHeader(fileName, kind, header, 2);
}

int ValuesFileThere(const char *fileName) {
  char path[PRJ_PATHLEN * 2];
  if (!fileName[0] || strcmp(fileName, "null") == 0 || ProjectInputPath(fileName, path, sizeof path)) return 0;
  FILE *f = fopen(path, "rb");
  if (f) fclose(f);
  return f != nullptr;
}

void ReadProjectValueHeaders(void) {
  readProjectHeader(PrjRunControl.cvfFile, "CVF", &ProjectCvfHeader);
  readProjectHeader(PrjRunControl.dvfFile, "DVF", &ProjectDvfHeader);
}

void FreeProjectValueHeaders(void) {
  clearHeader(&ProjectCvfHeader);
  clearHeader(&ProjectDvfHeader);
}

/* ---- value name combos ------------------------------------------------------------------ */

void FillValueNameCombo(FieldHandle combo, const CdvfHeader *header, const char *selected) {
  listReset(combo);
  int offset = 0, pick = 0;
  if (selected[0] == ' ') {
    listAdd(combo, selected);
    offset = 1;
  }
  bool found = false;
  for (int32_t k = 0; k < header->count && header->names; k++) {
    listAdd(combo, header->names[k]);
    if (!found && strcmp(header->names[k], selected) == 0) {
      pick = k + offset;
      found = true;
    }
  }
  if (offset + (header->names ? header->count : 0) > 0) listSelect(combo, pick);
}

int FillCdvfCombo(int kind, void *dialog, char *name) {
  if (kind != 1 && kind != 2) return 1;
  const CdvfHeader *h = kind == 1 ? &ProjectCvfHeader : &ProjectDvfHeader;
  FieldHandle combo = dlgItem(dialog, IDC_CDVF_COMBO);
  listReset(combo);
  if (name[0] && CdvfNameMissing(h, name)) name[0] = '\0';
  if (!name[0] && h->count > 0 && h->names) snprintf(name, CDVF_NAMELEN, "%s", h->names[0]);
  if (h->count > 0 && h->names) FillValueNameCombo(combo, h, name);
  return 0;
}

/* ---- dialogs 246 and 249 ---------------------------------------------------------------- */

namespace {
struct ValuesFileDlgState {
  const char *kind;          // "CVF" or "DVF"
  char name[PRJ_PATHLEN];    // the working copy: "" for none
  CdvfHeader header;         // the dialog's own, without names
} vfDlg = {"CVF", "", {0, nullptr, "", 1, 1}};

char *projectName(const char *kind) { return strcmp(kind, "DVF") == 0 ? PrjRunControl.dvfFile : PrjRunControl.cvfFile; }
CdvfHeader *projectHeader(const char *kind) { return strcmp(kind, "DVF") == 0 ? &ProjectDvfHeader : &ProjectCvfHeader; }

/* The WARNING before the working file is replaced or cleared, only when one is chosen. */
void warnChange(const char *verb) {
  if (vfDlg.name[0]) ShowMessage(WARNING, verb, " the existing file may\n require fixing some control nodes", "");
}
}  // namespace

void ShowValuesFileInfo(void *dialog, const char *fileName, const char *kind, CdvfHeader *header) {
  bool shown = fileName[0] && ReadValuesFileHeader(fileName, kind, header, 1) == 0;
  fieldSet(dlgItem(dialog, IDC_VF_FROM), shown ? dayToDate(header->startDay) : "");
  fieldSet(dlgItem(dialog, IDC_VF_THROUGH), shown ? dayToDate(header->endDay) : "");
  fieldSet(dlgItem(dialog, IDC_VF_DESC), shown ? header->description : "");
  fieldSet(dlgItem(dialog, IDC_VF_NAME), fileName);
}

void ValuesFileDlgOpen(void *dialog, const char *kind) {
  vfDlg.kind = strcmp(kind, "DVF") == 0 ? "DVF" : "CVF";
  const char *name = projectName(vfDlg.kind);
  snprintf(vfDlg.name, sizeof vfDlg.name, "%s", strcmp(name, "null") == 0 ? "" : name);
  ShowValuesFileInfo(dialog, vfDlg.name, vfDlg.kind, &vfDlg.header);
}

void ValuesFileDlgBrowse(void *dialog) {
  warnChange("Replacing");
  char chosen[PRJ_PATHLEN];
  snprintf(chosen, sizeof chosen, "%s", vfDlg.name);
  if (prompts.chooseFile(CHOOSE_OPEN, dialog, chosen, sizeof chosen, vfDlg.kind) != FILE_CHOSEN) return;
  snprintf(vfDlg.name, sizeof vfDlg.name, "%s", chosen);
  ShowValuesFileInfo(dialog, vfDlg.name, vfDlg.kind, &vfDlg.header);
}

void ValuesFileDlgClear(void *dialog) {
  warnChange("Clearing");
  vfDlg.name[0] = '\0';
  ShowValuesFileInfo(dialog, vfDlg.name, vfDlg.kind, &vfDlg.header);
}

int ValuesFileDlgOk(void *) {
  char *name = projectName(vfDlg.kind);
  CdvfHeader *h = projectHeader(vfDlg.kind);
  char before[PRJ_PATHLEN];
  snprintf(before, sizeof before, "%s", name);
  // A file whose header is refused (its ERROR shown) leaves the project without one.
  if (!vfDlg.name[0] || ReadValuesFileHeader(vfDlg.name, vfDlg.kind, h, 2) != 0) {
    snprintf(name, PRJ_PATHLEN, "%s", "null");
    ReadValuesFileHeader(name, vfDlg.kind, h, 0);
  } else {
    snprintf(name, PRJ_PATHLEN, "%s", vfDlg.name);
  }
  if (strcmp(before, name) != 0) ProjectModified = 1;
  clearHeader(&vfDlg.header);
  return 1;
}

void ValuesFileDlgCancel(void *) { clearHeader(&vfDlg.header); }

int RunValuesFileDialog(void *owner, const char *kind) {
  static char cvf[] = "CVF", dvf[] = "DVF";
  return RunModelDialog(strcmp(kind, "DVF") == 0 ? DLG_DVF_FILE : DLG_CVF_FILE, owner,
                        strcmp(kind, "DVF") == 0 ? dvf : cvf) == 1;
}
