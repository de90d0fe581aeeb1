// duct-elements: the duct flow element kinds (29..41) and their editing: the kind table
// (keyword, chooser radio, model page, tab title, tag, help, data size), the defaults a new
// element gets (DuctKindPageHandlers), the rules of chooser 164 and of the model pages of
// the sheet "Duct Airflow Element Properties" over field-io, and NewDuctElement /
// EditDuctElement, which run the sheet through a port (the Win32 side puts the pages on
// the editor's property sheet frame; the tests run them over plain controls).
#ifndef NORVEL_DUCT_ELEMENTS_H
#define NORVEL_DUCT_ELEMENTS_H

#include "ports.h"

#include <cstdint>

#include "afe-kinds.h"
#include "duct-shape.h"

enum {
  DLG_DUCT_CHOOSER = 164, IDC_DCHOOSE_FIRST = 1385, IDC_DCHOOSE_LAST = 1397, DUCT_RADIO_BASE = 1356,
  HELP_DUCT_CHOOSER = 1312, IDC_DPAGE_BUTTON = 1435, IDC_DPAGE_UNIT_LABEL = 1711, DUCT_KIND_COUNT = 13
};

struct DuctKindPage {
  int16_t kind;
  int16_t page;          // the model page's dialog id
  const char *title;     // its tab title
  const char *tag;       // pool tag of the kind's data
  int16_t help;
  int32_t size;          // bytes of the kind's data block
};
/* Indexed by kind - 29. */
extern const DuctKindPage DuctKindPages[DUCT_KIND_COUNT];
const DuctKindPage *DuctKindPageOf(int kind);

/* What every page of one sheet shares. */
struct DuctSheet {
  FlowElement *elem;     // the element edited (a new one: a local record)
  NamedList *list;       // the list its name must be unique in
  void *block;           // the kind data the pages edit
  DuctShape *shape;      // the block's shape part (page 168)
  int isNew;             // made by NewDuctElement
  char oldName[NAMELEN]; // the name the element had when the sheet opened
};

/* The kind handlers: code 272 (the model page opens) gives a new element the defaults of
 * its kind in the handler's block; code 78 (apply) copies that block into the side's pool
 * and makes it the element's data. Both do nothing for an edited element. */
enum { DUCT_CODE_OPEN = 272, DUCT_CODE_APPLY = 78 };
typedef int (*DuctKindHandler)(DuctSheet *sheet, int code);
extern const DuctKindHandler DuctKindPageHandlers[DUCT_KIND_COUNT];
/* The defaults of a new element of a duct kind into block (the kind's size). */
void DuctDefaults(int kind, void *block);

/* ---- chooser 164 ---- */
extern int DuctChooserRemembered;   // radio id, 0 none
/* The radio checked when the chooser opens (preselected kind, else the last one). */
int DuctChooserOpen(const FlowElement *preselect);
/* OK with a radio checked: remembered; the kind (29..41). */
int DuctChooserOk(int radio);

/* ---- the model pages ---- */
void DuctModelPageOpen(void *page, DuctSheet *s);
void DuctModelFieldLeft(void *page, DuctSheet *s, int id);
void DuctModelUnitChosen(void *page, DuctSheet *s, int comboId, int index);
/* A button: the fan's "Edit Fan Curve Data", the spline's "Edit Curve Data". */
void DuctModelClicked(void *page, DuctSheet *s, int id, void *owner);
/* Leaving the page: 1 when it may be left (name accepted, the fan's curve valid). */
int DuctModelLeave(void *page, DuctSheet *s);
/* Apply: derived values, the kind handler, the description flattened, ModelChanged. */
void DuctModelApply(void *page, DuctSheet *s);
/* Page 168's apply. */
void DuctShapeApply(void *page, DuctSheet *s);

/* ---- New and Edit ---- */
struct DuctPorts {
  int (*chooser)(void *parent, const FlowElement *preselect) = portGives<2>;   // kind, or 2
  int (*sheet)(void *parent, DuctSheet *sheet) = portNone;                  // 1 after OK
};
extern DuctPorts ductPorts;
FlowElement *NewDuctElement(void *parent);
/* ReplaceElement's result after OK (0 when the name stayed); 0 after Cancel, and after
 * ERROR "Invalid duct element type " for a kind outside 29..41 (nothing changed). */
int EditDuctElement(void *parent, FlowElement *stored);
NamedRecord *DuctNewItem(void *dialog);
int DuctEditItem(void *dialog, NamedRecord *item);

#endif
