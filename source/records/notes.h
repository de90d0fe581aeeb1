// notes: annotations, short texts placed on the sketch as icons (kind 42), kept in NtLst
// (1..capacity, growing by 512 slots; a freed note leaves an empty slot until the lists
// are renumbered) with a free list of released records. The Annotation dialog (101), which
// also edits the project description, is the window side's; its text rule is here.
#ifndef NORVEL_NOTES_H
#define NORVEL_NOTES_H
#include <cstdint>

struct Note;

void ResetNoteFreeList(void);
/* Appends a copy of note as note count + 1; its number. Sets the list-changed flag. */
int32_t AddNote(const Note *note);
/* Releases note n (slot emptied, record to the free list). */
void FreeNote(int32_t n);
/* The note of the cursor cell: asked "Delete this annotation?" when ask is set (No keeps
 * it), freed, and the cell cleared. 0 when the user kept it. */
int DeleteNoteAtCursor(int ask, int (*askFn)(const char *question));
/* The dialog's text: the edit's first line followed directly by its second (the line
 * break dropped), at most 71 characters. */
void NoteTextFromEdit(const char *edit, char *out, int size);

#endif
