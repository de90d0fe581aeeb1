// afe-kinds: the editor's airflow element kinds: the kind table (keyword, data size, new
// and edit handlers, model dialog), the default data of every new element, the values each
// model dialog derives on OK, the model chooser's rules, the New and Edit operations with
// their element copies, and the push of a changed element icon to the paths that use it.
// Dialogs run through ports (AfeDialogPorts) that afe-dialogs-win32 fills and the tests
// replace, so every rule here runs without windows.
#ifndef NORVEL_AFE_KINDS_H
#define NORVEL_AFE_KINDS_H

#include "ports.h"

#include <cstdint>

#include "named-record.h"
#include "prj-afe.h"

/* Sketch icons of paths by their element (small or large opening, one- or two-way). */
enum { AFE_ICON_SMALL = 23, AFE_ICON_TWOWAY_SMALL = 24, AFE_ICON_LARGE = 25, AFE_ICON_TWOWAY_LARGE = 27 };

/* What a model dialog works on: the element copy (its data is the block being edited) and
 * the list that holds, or will hold, the element. */
struct AfeDialogContext {
  FlowElement *elem;
  NamedList *list;
};

/* A kind's new handler: defaults into a block, the model dialog, and on OK the block in
 * the side's pool with the copy pointing at it; nonzero on OK. The edit handler runs the
 * dialog on the copy's scratch block; 1 on OK. */
typedef int (*AfeNewHandler)(FlowElement *copy, NamedList *list, void *parent);
typedef int (*AfeEditHandler)(FlowElement *copy, NamedList *list, void *parent);

struct AfeKindHandler {
  const char *keyword;   // as AfeKindKeywords
  const char *tag;       // pool tag of the kind's data
  int32_t size;          // bytes of the kind's data block
  AfeNewHandler newHandler;    // null for the super element (its own dialog)
  AfeEditHandler editHandler;
  int16_t dialog;        // model dialog id
  const char *caption;   // its caption
};
/* Kinds 0..28 (plr_orfc .. sup_afe). */
extern const AfeKindHandler AfeKindHandlers[AFE_SUP_AFE + 1];

/* Ports to the windows: a model dialog (1 OK), the chooser (2000 + kind, or 2 on Cancel),
 * the super element dialog (1 OK) and the fan performance dialog 191 on a fan's data (1 OK).
 * Unset, each answers Cancel. (Charts in a dialog go through the chart port, chart-show.) */
struct AfeDialogPorts {
  int (*modelDialog)(void *parent, int dialogId, AfeDialogContext *ctx) = portGives<2>;
  int (*chooser)(void *parent, const FlowElement *preselect) = portGives<2>;
  int (*superDialog)(void *parent, AfeDialogContext *ctx) = portNone;
  int (*fanPoints)(void *parent, FanData *fan) = portNone;
};
extern AfeDialogPorts afeDialogPorts;

/* ---- defaults and derived values ---- */

/* Set while the editor runs until the first new leakage element of an IP project took the
 * IP defaults (Cd 1.0, 4 Pa, IP units). */
extern int AfeLeakIpDefaults;
/* The default block of a new element of kind 0..22 (not the fan curve), and its icon. */
void AfeDefaults(int kind, AfeData *d, uint8_t *icon);
/* The values a model dialog derives on OK (coefficients, exponents, the diameter of a
 * two-opening door's midpoint ...). Returns null, or the text of the refusal that keeps
 * the dialog open (the box's severity in *severity): equal test pressures or flows, no
 * leakage area, a singular fit. Nothing is changed when refused. */
const char *AfeDerive(int kind, AfeData *d, int *severity);

/* ---- the model chooser (dialog 116) ---- */
enum { AFE_CHOOSER_FIRST = 2000, AFE_CHOOSER_SUPER = 2028, AFE_CHOOSER_STAIR = 2010, AFE_CHOOSER_SHAFT = 2011,
       AFE_CHOOSER_DOOR = 2019, AFE_CHOOSER_PL2 = 2020 };
struct AfeChooserForm {
  int checked;                    // the radio id shown checked
  uint8_t enabled[AFE_SUP_AFE + 1];   // by kind (2, 3: no radio of their own)
};
/* 1 while the super element dialog creates a sub-element. */
extern int AfeMakingSubElement;
/* The radio last chosen (0 none); kept while the editor runs. */
extern int AfeChooserRemembered;
/* The chooser as it opens: preselect (null: the remembered choice), the cursor on a wall,
 * the side's list empty. Every preselection lands on an enabled radio. */
void AfeChooserOpen(AfeChooserForm *f, const FlowElement *preselect, int onWall, int listEmpty);
/* OK with the radio checked: remembered and returned. */
int AfeChooserOk(int checked);
/* 1 when the sketchpad cursor lies on a wall cell. */
int AfeCursorOnWall(void);

/* ---- New and Edit ---- */
/* The list and pool the element operations use: the library's while UseLibraryLists. */
NamedList *AfeSideList(void);
/* A new element through the chooser and the kind's dialog, stored in the side's list;
 * null when cancelled. */
FlowElement *NewAirflowElement(void *parent);
/* The element's dialog on a copy; stored back on OK. Returns ReplaceElement's result (0
 * when the name stayed; nonzero when the element moved), 0 on Cancel. A kind without a
 * dialog (duct kinds, a damaged file's) is the WARNING "Invalid element type " and 0. */
int EditAirflowElement(void *parent, FlowElement *stored);
/* The library manager's New and Edit of airflow elements. */
NamedRecord *AfeNewItem(void *dialog);
int AfeEditItem(void *dialog, NamedRecord *item);

/* Every airflow path of the project drawn with a non-fan path icon (23..27) whose element
 * is elem gets the element's icon: in the cells of the current level and the level below
 * and in every level's icon list. Returns 1 when a changed cell lies in the visible part of
 * the sketchpad (SketchRepaint has then been called). */
int UpdatePathIcons(const FlowElement *elem);

#endif
