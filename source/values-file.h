// values-file: the headers of the project's continuous and discrete values files (".cvf",
// ".dvf") as the editor keeps them: the file's description, period and value names, read
// with the one header reader below. The engine reads the records; the editor only offers
// and checks the names.
#ifndef NORVEL_VALUES_FILE_H
#define NORVEL_VALUES_FILE_H

#include <cstdint>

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

/* Both project headers with their names from the run control's file names. */
void ReadProjectValueHeaders(void);
/* Both project headers cleared and their names freed. */
void FreeProjectValueHeaders(void);

#endif
