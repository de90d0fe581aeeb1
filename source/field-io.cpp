// field-io: dispatch through the installed table, and the plain-buffer table.
#include "field-io.h"

#include <cstdio>
#include <cstring>

// Routes field reads, writes and enabling through a replaceable table of function pointers. It
// starts empty, and until a table such as fieldTextOps is assigned, lengths are 0 and sets do
// nothing. Handles must suit the installed table: fieldTextOps casts them to TextField.
FieldOps fieldOps = {nullptr, nullptr, nullptr, nullptr};

static int textLength(FieldHandle f) { return (int)strlen(static_cast<TextField *>(f)->text); }
static void textGet(FieldHandle f, char *buf, int size) {
  snprintf(buf, (size_t)size, "%s", static_cast<TextField *>(f)->text);
}
static void textSet(FieldHandle f, const char *text) {
  snprintf(static_cast<TextField *>(f)->text, sizeof static_cast<TextField *>(f)->text, "%s", text);
}
static void textEnable(FieldHandle f, int on) { static_cast<TextField *>(f)->enabled = on; }
const FieldOps fieldTextOps = {textLength, textGet, textSet, textEnable};

int fieldLength(FieldHandle f) { return fieldOps.length ? fieldOps.length(f) : 0; }
void fieldGet(FieldHandle f, char *buf, int size) {
  // Clears first, so the caller reads an empty string even with no get installed.
  if (size > 0) buf[0] = '\0';
  if (fieldOps.get) fieldOps.get(f, buf, size);
}
void fieldSet(FieldHandle f, const char *text) {
  if (fieldOps.set) fieldOps.set(f, text);
}
void fieldEnable(FieldHandle f, int on) {
  if (fieldOps.enable) fieldOps.enable(f, on);
}
