// values-file: the headers of the project's continuous and discrete values files (".cvf",
// ".dvf") as the editor keeps them: the file's description, period and value names, read
// with the one header reader below. The engine reads the records; the editor only offers
// and checks the names.
#ifndef NORVEL_VALUES_FILE_H
#define NORVEL_VALUES_FILE_H

#include <cstdint>

#include "field-io.h"

enum { CDVF_NAMELEN = 16 };  // a value name holds at most 15 characters

struct CdvfHeader {
  int32_t count;                   // value names (0: no header loaded)
  char (*names)[CDVF_NAMELEN];     // count names in file order ("cdvfN"), or null
  char description[256];
  int32_t startDay, endDay;        // days of the year 1..365; 1 when nothing is loaded
};

/* The open project's two headers, read when a project is read and freed with it. */
extern CdvfHeader ProjectCvfHeader, ProjectDvfHeader;

/* Reads the header of the values file named in fileName (kind "CVF" or "DVF"): mode 0
 * only clears the header, 1 reads it without the names, 2 with them. 0 when read; else
 * the header is left cleared and 1 returned: a "null" or empty name (silently), a file that
 * cannot be opened, a wrong first line, no value names, a bad date, count or name (each an
 * ERROR naming the file and its line). A name not found as given is looked for in the
 * project's folder. fileName itself is never changed: the project keeps what it names. */
int ReadValuesFileHeader(const char *fileName, const char *kind, CdvfHeader *header, int mode);
/* 1 when name is none of the header's names (exact bytes), else 0. */
int CdvfNameMissing(const CdvfHeader *header, const char *name);

/* Fills combo with the header's names in file order, led by selected itself when it begins
 * with a blank, and selects the entry equal to selected (else the first). */
void FillValueNameCombo(FieldHandle combo, const CdvfHeader *header, const char *selected);
/* Combo 1028 of dialog filled with the value names of the project's CVF (kind 1) or DVF
 * (kind 2) and name (16 characters) settled on one of them: a name of the file is kept,
 * another one cleared, an empty one takes the first name (a file without names leaves
 * name and combo empty). 1 for another kind (nothing changed), else 0. */
enum { IDC_CDVF_COMBO = 1028 };
int FillCdvfCombo(int kind, void *dialog, char *name);

/* Dialogs 246 "Select Continuous Values File" and 249 "Select Discrete Values File". */
enum {
  DLG_CVF_FILE = 246, DLG_DVF_FILE = 249, IDC_VF_FROM = 1821, IDC_VF_THROUGH = 1820, IDC_VF_DESC = 1279,
  IDC_VF_NAME = 1131, IDC_VF_CLEAR = 1945, IDC_VF_BROWSE = 1946, HELP_TOPIC_VALUES_FILE = 1702
};
/* The header of the file named read without names into header and shown in the dialog's
 * "From:", "Through:", description and file name texts (all empty for an empty name or a
 * header that cannot be read). */
void ShowValuesFileInfo(void *dialog, const char *fileName, const char *kind, CdvfHeader *header);
/* The dialogs' life; kind "CVF" (246) or "DVF" (249). Open keeps a working copy of the
 * project's file name; Browse and Clear change only that copy; Ok (1: end with IDOK)
 * makes it the project's name and reads its header with names (an empty copy: "null" and
 * no header); Cancel changes nothing. */
void ValuesFileDlgOpen(void *dialog, const char *kind);
void ValuesFileDlgBrowse(void *dialog);
void ValuesFileDlgClear(void *dialog);
int ValuesFileDlgOk(void *dialog);
void ValuesFileDlgCancel(void *dialog);
/* Data > Controls > Continuous Values File... (4077) and Discrete Values File... (4078):
 * the dialog run through itemSheets.itemDialog; 1 when confirmed. */
int RunValuesFileDialog(void *owner, const char *kind);

/* Both project headers with their names from the run control's file names. A file named
 * but not in the project's folder leaves its header empty without a word here: the WARNING
 * after the Open or Save As names it, and the building check before a run. */
void ReadProjectValueHeaders(void);
/* 1 when the values file fileName names is there to read (in the project's folder when
 * named without one); 0 for "null", an empty name or a file not there. */
int ValuesFileThere(const char *fileName);
/* Both project headers cleared and their names freed. */
void FreeProjectValueHeaders(void);

#endif
