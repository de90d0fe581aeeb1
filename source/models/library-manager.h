// library-manager: the rules of the Data and Library Manager (dialog 220): its context, the
// library switch, the two halves' lists and buttons, copying, deleting, the library file
// commands and the save question on close. Everything it does to the dialog goes through
// one port (ManagerPort), which library-manager-win32 fills with the Win32 calls and the
// tests with recorders; its questions and file choosers are the shell's (prompts).
#ifndef NORVEL_LIBRARY_MANAGER_H
#define NORVEL_LIBRARY_MANAGER_H

#include "ports.h"

#include <cstdint>

#include "library-data.h"

/* 1 while a library-side item is created or edited and while Browse reads a library: the
 * item dialogs then work on the library lists and the pool "mblock". */
extern uint8_t UseLibraryLists;

/* What the opener tells the manager and reads back. */
struct LibraryContext {
  int32_t type;             // LibraryDataType
  int16_t valueType;        // schedules: unit kind of their values (1 dimensionless, 5 temperature)
  int16_t unitIndex;        // preset unit of new schedules
  NamedRecord *selected;    // read back by the opener after the manager closed
  int16_t projectDelete;    // 0: the project half's Delete stays disabled
};
extern LibraryContext LibraryCtx;
void SetLibraryDataType(int type, int valueType, int unitIndex, NamedRecord *selected);
/* "Library..." of an item's page: runs the manager (dialog 220) on type from page and gives
 * the project's record of the name chosen there, found in the list from projectFirst, or null.
 * With sameRecord the chosen record itself must be that project record (not a library's of the
 * same name, nor one the manager deleted). */
NamedRecord *PickInLibraryManager(void *page, int type, int valueType, NamedRecord *projectFirst,
                                  bool sameRecord);

/* The four operations of a data type. New and Edit are the item dialogs' (their owners
 * install them); unset, the command shows the NOTE "<type> editing is not available in this
 * build.". Copy and compare are library-items'. */
struct LibraryCallbacks {
  NamedRecord *(*NewItem)(void *dialog);
  int (*EditItem)(void *dialog, NamedRecord *item);
  NamedRecord *(*CopyItem)(const NamedRecord *item, int direction);
  int (*ItemsDiffer)(const NamedRecord *a, const NamedRecord *b);
};
/* The item dialogs of each type (index 1..11), for the owners of those dialogs to fill. */
extern LibraryCallbacks LibraryItemDialogs[LIB_TYPE_COUNT + 1];

/* Control ids of dialog 220. */
enum {
  DLG_LIBRARY_MANAGER = 220,
  IDC_LIB_BROWSE = 1800, IDC_LIB_COPY_IN = 1801, IDC_LIB_DELETE = 1802, IDC_LIB_EDIT = 1803,
  IDC_LIB_FILE_NEW = 1804, IDC_LIB_NEW = 1805, IDC_LIB_SAVE = 1806, IDC_LIB_SAVE_AS = 1807,
  IDC_PRJ_COPY_OUT = 1808, IDC_PRJ_DELETE = 1809, IDC_PRJ_EDIT = 1810, IDC_PRJ_NEW = 1811,
  IDC_LIB_ITEM_DESC = 1812, IDC_LIB_NAME_LABEL = 1813, IDC_LIB_ITEMS_LABEL = 1814,
  IDC_LIB_GROUP = 1815, IDC_LIB_DESC_LABEL = 1816, IDC_LIB_FILE_LABEL = 1817, IDC_LIB_FILE_GROUP = 1818,
  IDC_LIB_FILE_NAME = 1819, IDC_PRJ_ITEM_DESC = 1820, IDC_PRJ_NAME_LABEL = 1821,
  IDC_PRJ_GROUP = 1822, IDC_PRJ_ITEMS_LABEL = 1823, IDC_LIB_DESC = 1830, IDC_PRJ_LIST = 1831,
  IDC_LIB_LIST = 1832, IDC_LIB_UNIT_KIND = 1873, IDC_LIB_STATUS = 1355
};

/* What the manager does to its dialog. */
struct ManagerPort {
  void (*setText)(void *dialog, int id, const char *text) = portNone;   // id 0: the caption
  void (*getText)(void *dialog, int id, char *buf, int size) = portNone;
  void (*enable)(void *dialog, int id, int on) = portNone;
  void (*resetList)(void *dialog, int id) = portNone;
  void (*addLine)(void *dialog, int id, const char *text, int selected) = portNone;
  /* The selected lines (ascending) into lines, at most max; their count. */
  int (*selectedLines)(void *dialog, int id, int *lines, int max) = portNone;
  /* 1 when the description edit was changed by the user since the last call. */
  int (*descriptionModified)(void *dialog) = portNone;
};
extern ManagerPort managerPort;

/* The dialog's life: open (the caption, the library read, the lists), a list's selection
 * changed, a button clicked, the description edit left; close answers 1 when the dialog may
 * end (OK and Cancel alike), 0 when it stays open. */
void ManagerOpen(void *dialog);
void ManagerSelectionChanged(void *dialog, int listId);
void ManagerCommand(void *dialog, int id);
void ManagerDescriptionLeft(void *dialog);
int ManagerClose(void *dialog);

/* The records of a half's lines, in list order (the rules and the tests read them). */
int ManagerLineCount(int project);
NamedRecord *ManagerLine(int project, int line);

#endif
