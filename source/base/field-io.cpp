// field-io: dispatch through the installed table, and the plain-buffer table.
#include "field-io.h"

#include <cstdio>
#include <cstring>

#include "Utils.h"
#include "item-sheets.h"

// Passes each field and list call on to whichever function table is installed in fieldOps or
// listOps, so the same dialog code can run over real controls or plain memory. A handle means
// something only to the table in force: fieldTextOps casts it to a TextField and listTextOps to a
// TextList, without a check. The matching table therefore has to be installed before such a handle
// is passed in.
FieldOps fieldOps;

static int textLength(FieldHandle f) { return (int)strlen(static_cast<TextField *>(f)->text); }
static void textGet(FieldHandle f, char *buf, int size) {
  snprintf(buf, (size_t)size, "%s", static_cast<TextField *>(f)->text);
}
static void textSet(FieldHandle f, const char *text) {
  snprintf(static_cast<TextField *>(f)->text, sizeof static_cast<TextField *>(f)->text, "%s", text);
}
static void textEnable(FieldHandle f, int on) { static_cast<TextField *>(f)->enabled = on; }
static void textCheck(FieldHandle f, int on) { static_cast<TextField *>(f)->checked = on; }
static int textChecked(FieldHandle f) { return static_cast<TextField *>(f)->checked; }
// Filled by position, so the order must follow the members of FieldOps.
const FieldOps fieldTextOps = {textLength, textGet, textSet, textEnable, textCheck, textChecked};

int fieldLength(FieldHandle f) { return fieldOps.length(f); }
void fieldGet(FieldHandle f, char *buf, int size) {
  // Emptied first, so the caller reads an empty string even when the installed get writes nothing.
  if (size > 0) buf[0] = '\0';
  fieldOps.get(f, buf, size);
}
void fieldSet(FieldHandle f, const char *text) {
  fieldOps.set(f, text);
}
void fieldEnable(FieldHandle f, int on) {
  fieldOps.enable(f, on);
}
void fieldCheck(FieldHandle f, int on) {
  // A null handle is skipped here and reads as unchecked below; the other field wrappers pass it
  // on to the table.
  if (f) fieldOps.check(f, on);
}
int fieldChecked(FieldHandle f) { return f ? fieldOps.checked(f) : 0; }

ListOps listOps;
FieldHandle dlgItem(void *dialog, int id) { return itemSheets.dialogItem(dialog, id); }

static TextList *asList(FieldHandle l) { return static_cast<TextList *>(l); }
static void tlReset(FieldHandle l) {
  TextList *t = asList(l);
  t->count = 0;
  t->selected = -1;
  t->entries.clear();
  t->multi.clear();
}
// entries, multi and count grow together, because the other functions index both vectors after
// checking against count alone.
static void tlAdd(FieldHandle l, const char *text) {
  TextList *t = asList(l);
  t->entries.emplace_back(text, strnlen(text, TEXT_LIST_CHARS - 1));
  t->multi.push_back(0);
  t->count = (int)t->entries.size();
}
static void tlSelect(FieldHandle l, int index) {
  TextList *t = asList(l);
  t->selected = index >= 0 && index < t->count ? index : -1;
}
static void tlAddSelection(FieldHandle l, int index) {
  TextList *t = asList(l);
  if (index >= 0 && index < t->count) t->multi[index] = 1;
}
// The single selection wins over the flags: with selected 4 and a flag on row 1 the result is 4.
static int tlSelection(FieldHandle l) {
  TextList *t = asList(l);
  if (t->selected >= 0) return t->selected;
  for (int i = 0; i < t->count; i++)
    if (t->multi[i]) return i;
  return -1;
}
static int tlFindPrefix(FieldHandle l, const char *text) {
  TextList *t = asList(l);
  size_t n = strlen(text);
  for (int i = 0; i < t->count; i++) {
    char head[TEXT_LIST_CHARS];
    snprintf(head, sizeof head, "%.*s", (int)n, t->entries[i].c_str());
    // The length test rejects entries shorter than text, so "Zone" does not match an entry "Zo".
    if (strlen(head) == n && EqualNoCase(head, text)) return i;
  }
  return -1;
}
static void tlText(FieldHandle l, int index, char *buf, int size) {
  TextList *t = asList(l);
  snprintf(buf, (size_t)size, "%s", index >= 0 && index < t->count ? t->entries[index].c_str() : "");
}
static void tlNotify(FieldHandle l) { asList(l)->notified++; }
// Merges flags and single selection in row order, each row once: flags on 0 and 3 with selected 2
// give 0, 2, 3, or just 0, 2 when max is 2.
static int tlSelections(FieldHandle l, int *out, int max) {
  TextList *t = asList(l);
  int n = 0;
  for (int i = 0; i < t->count && n < max; i++)
    if (t->multi[i] || i == t->selected) out[n++] = i;
  return n;
}
const ListOps listTextOps = {tlReset, tlAdd, tlSelect, tlAddSelection, tlSelection, tlFindPrefix, tlText, tlNotify,
                             tlSelections};

void listReset(FieldHandle l) {
  listOps.reset(l);
}
void listAdd(FieldHandle l, const char *text) {
  listOps.add(l, text);
}
void listSelect(FieldHandle l, int index) {
  listOps.select(l, index);
}
void listAddSelection(FieldHandle l, int index) {
  listOps.addSelection(l, index);
}
int listSelection(FieldHandle l) { return listOps.selection(l); }
int listFindPrefix(FieldHandle l, const char *text) { return listOps.findPrefix(l, text); }
void listText(FieldHandle l, int index, char *buf, int size) {
  if (size > 0) buf[0] = '\0';
  listOps.text(l, index, buf, size);
}
void listNotifyChange(FieldHandle l) {
  listOps.notifyChange(l);
}
int listSelections(FieldHandle l, int *out, int max) { return listOps.selections(l, out, max); }
// Works through the wrappers, so it serves any installed table; without a selection buf stays
// empty and -1 comes back.
int listSelectedText(FieldHandle l, char *buf, int size) {
  if (size > 0) buf[0] = '\0';
  const int sel = listSelection(l);
  if (sel >= 0) listText(l, sel, buf, size);
  return sel;
}
