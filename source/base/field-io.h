// field-io: the four things the dialog field readers do to an edit control (text length,
// get text, set text, enable), as an operation table. The Win32 side installs its table
// at start-up; tests install one over plain text buffers, so every reader rule is tested
// without windows.
#ifndef NORVEL_FIELD_IO_H
#define NORVEL_FIELD_IO_H

#include "ports.h"

#include <string>
#include <vector>

typedef void *FieldHandle;  // an edit control (HWND on Windows)

struct FieldOps {
  int (*length)(FieldHandle f) = portNone;                           // characters in the field
  void (*get)(FieldHandle f, char *buf, int size) = portNone;        // text, cut to size - 1
  void (*set)(FieldHandle f, const char *text) = portNone;
  void (*enable)(FieldHandle f, int on) = portNone;
  void (*check)(FieldHandle f, int on) = portNone;   // a check box or radio button
  int (*checked)(FieldHandle f) = portNone;
};

/* The table in force (until one is installed: nothing happens, empty text). */
extern FieldOps fieldOps;

/* A field over a plain buffer (tests and headless use): install fieldTextOps and pass a
 * TextField's address as the handle. */
struct TextField {
  char text[256];
  int enabled;
  int checked;   // as a check box or radio button
};
extern const FieldOps fieldTextOps;

/* Combo boxes and list boxes (single or multiple selection), the same way: the Win32 side
 * sends CB_ or LB_ messages by the control's class, tests keep entries in a TextList. */
struct ListOps {
  void (*reset)(FieldHandle l) = portNone;
  void (*add)(FieldHandle l, const char *text) = portNone;
  void (*select)(FieldHandle l, int index) = portNone;        // the one selection; -1 clears it
  void (*addSelection)(FieldHandle l, int index) = portNone;  // a multiple-selection list box
  int (*selection)(FieldHandle l) = portGives<-1>;                 // the (first) selection, -1 none
  int (*findPrefix)(FieldHandle l, const char *text) = portGives<-1>;  // first entry beginning with text, case ignored; -1
  void (*text)(FieldHandle l, int index, char *buf, int size) = portNone;  // an entry, cut to size - 1
  void (*notifyChange)(FieldHandle l) = portNone;             // the parent gets the selection-change notice
  int (*selections)(FieldHandle l, int *out, int max) = portNone;  // a multiple-selection list's, ascending; count
};
extern ListOps listOps;

enum { TEXT_LIST_CHARS = 96 };
/* A list over plain buffers. Its field comes first, so a TextList's address also works as
 * a TextField (enable, the combo's edit text). It holds every entry added (a day schedule's
 * hundreds of points among them), each cut to TEXT_LIST_CHARS - 1 characters. */
struct TextList {
  TextField field;
  std::vector<std::string> entries;
  int count;
  int selected;                               // -1 none
  std::vector<unsigned char> multi;           // multiple selection, one flag per entry
  int notified;                               // selection-change notices sent
};
extern const ListOps listTextOps;

/* The control of a dialog by its item id (itemSheets.dialogItem: GetDlgItem on Windows);
 * null when there is none. */
FieldHandle dlgItem(void *dialog, int id);

int fieldLength(FieldHandle f);
void fieldGet(FieldHandle f, char *buf, int size);
void fieldSet(FieldHandle f, const char *text);
void fieldEnable(FieldHandle f, int on);
void fieldCheck(FieldHandle f, int on);
int fieldChecked(FieldHandle f);

void listReset(FieldHandle l);
void listAdd(FieldHandle l, const char *text);
void listSelect(FieldHandle l, int index);
void listAddSelection(FieldHandle l, int index);
int listSelection(FieldHandle l);
int listFindPrefix(FieldHandle l, const char *text);
void listText(FieldHandle l, int index, char *buf, int size);
void listNotifyChange(FieldHandle l);
int listSelections(FieldHandle l, int *out, int max);
/* The text of the (first) selected row into buf ("" without one); the selection, -1 none. */
int listSelectedText(FieldHandle l, char *buf, int size);

#endif
