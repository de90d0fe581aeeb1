// file-kinds: the kinds of file the editor's open and save dialogs know: filter text,
// default extension, preview flag, and what a save dialog proposes.
#ifndef NORVEL_FILE_KINDS_H
#define NORVEL_FILE_KINDS_H

struct FileKind {
  const char *keyword;     // "PRJ" ...
  const char *filter;      // description NUL pattern NUL NUL
  const char *extension;   // default extension, without the dot
  int preview;             // open dialog shows the version and description of a selection
};
/* The 17 open kinds in lookup order; OpenKindKeywords ends with "". */
extern const FileKind OpenKinds[17];
extern const char *const OpenKindKeywords[18];
/* Save kinds; proposal: 0 nothing, 1 project name with the extension, 2 the same but not
 * for an untitled project. */
struct SaveKind {
  const char *keyword, *filter, *extension;
  int proposal;
};
extern const SaveKind SaveKinds[12];
const SaveKind *FindSaveKind(const char *keyword);

#endif
