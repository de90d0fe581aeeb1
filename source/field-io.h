// field-io: the four things the dialog field readers do to an edit control (text length,
// get text, set text, enable), as an operation table. The Win32 side installs its table
// at start-up; tests install one over plain text buffers, so every reader rule is tested
// without windows.
#ifndef NORVEL_FIELD_IO_H
#define NORVEL_FIELD_IO_H

typedef void *FieldHandle;  // an edit control (HWND on Windows)

struct FieldOps {
  int (*length)(FieldHandle f);                           // characters in the field
  void (*get)(FieldHandle f, char *buf, int size);        // text, cut to size - 1
  void (*set)(FieldHandle f, const char *text);
  void (*enable)(FieldHandle f, int on);
};

/* The table in force (null members: nothing happens, empty text). */
extern FieldOps fieldOps;

/* A field over a plain buffer (tests and headless use): install fieldTextOps and pass a
 * TextField's address as the handle. */
struct TextField {
  char text[256];
  int enabled;
};
extern const FieldOps fieldTextOps;

int fieldLength(FieldHandle f);
void fieldGet(FieldHandle f, char *buf, int size);
void fieldSet(FieldHandle f, const char *text);
void fieldEnable(FieldHandle f, int on);

#endif
