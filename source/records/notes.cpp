// notes: the annotation list.
#include "notes.h"

#include <cstring>

#include "editor-services.h"
#include "prj-read.h"
#include "sketch-grid.h"

// Stores annotations in a vector indexed from 1, whose slots point at records in the project pool.
// Freed records are chained and taken again before the pool is asked for more. The chain points
// into that pool, so it has to be reset when the pool goes. A cell refers to its note by the
// number in the paths array.
static Note *freeNotes;  // released records, linked through the first bytes of their text

void ResetNoteFreeList(void) { freeNotes = nullptr; }

static Note *nextFree(const Note *n) {
  Note *next;
  memcpy(&next, n->text, sizeof next);
  return next;
}
static void setNextFree(Note *n, Note *next) { memcpy(n->text, &next, sizeof next); }

int32_t AddNote(const Note *note) {
  PrjList<Note> &l = NtLst;
  if (!l.vec || l.count + 1 > l.vec.hi) {
    int hi = (l.vec ? l.vec.hi : 0) + 512;
    IdxVec<Note *> v = alc_v<Note *>(1, hi, "NtLst");
    for (int i = 1; l.vec && i <= l.vec.hi; i++) v[i] = l.vec[i];
    l.vec = free_v(l.vec, "NtLst");
    l.vec = v;
  }
  Note *rec = freeNotes;
  if (rec) {
    // The link lies in the record's text, so it is read before the new note is copied over it.
    freeNotes = nextFree(rec);
  } else {
    ProjectPool();
    rec = static_cast<Note *>(blk_alc(&PrjPool, sizeof(Note), "note"));
  }
  *rec = *note;
  l.count++;
  rec->nr = l.count;
  l.vec[l.count] = rec;
  PlacedItemsModified = 1;
  return l.count;
}

void FreeNote(int32_t n) {
  PrjList<Note> &l = NtLst;
  // An empty slot is ignored, so freeing a number twice cannot chain its record twice.
  if (n < 1 || !l.vec || n > l.vec.hi || !l.vec[n]) return;
  Note *rec = l.vec[n];
  l.vec[n] = nullptr;
  setNextFree(rec, freeNotes);
  freeNotes = rec;
  PlacedItemsModified = 1;
}

int DeleteNoteAtCursor(int ask, int (*askFn)(const char *question)) {
  CellSet &s = SketchGrid.cur;
  int r = SketchView.cursorRow, c = SketchView.cursorCol;
  if (!s.sketch || r < 0 || r >= SketchGrid.rows || c < 0 || c >= SketchGrid.cols) return 0;
  int32_t n = s.paths(r, c);
  if (n > 0) {
    // A missing askFn counts as No when ask is set.
    if (ask && !(askFn && askFn("Delete this annotation?"))) return 0;
    FreeNote(n);
  }
  s.paths(r, c) = 0;
  s.sketch(r, c) = 0;
  PlacedItemsModified = 1;
  return 1;
}

// "Fan\r\nroom\r\nx" gives "Fanroom"; size must be at least 1 for the terminator.
void NoteTextFromEdit(const char *edit, char *out, int size) {
  int n = 0, lines = 0;
  for (const char *p = edit; *p && n < size - 1; p++) {
    if (*p == '\r') continue;
    if (*p == '\n') {
      if (++lines == 2) break;
      continue;
    }
    out[n++] = *p;
  }
  out[n] = '\0';
}
