// item-dialogs: the dialog runner and the name check the model dialogs share.
#include "item-dialogs.h"

#include <cstdio>

#include "CUTILS.h"
#include "field-io.h"
#include "item-sheets.h"
#include "ports.h"

// Routes questions and dialogs through the replaceable prompts and itemSheets tables, and reads
// name and description fields for the model dialogs.
int AskItemQuestion(const char *question) { return prompts.ask(ASK_YES_NO, question); }

int RunModelDialog(int id, void *owner, void *param) { return itemSheets.itemDialog(id, owner, param); }

int TakeCheckedName(void *dialog, int nameId, const NamedList *list, const char *oldName, char *out) {
  FieldHandle f = dlgItem(dialog, nameId);
  char name[64];
  fieldGet(f, name, sizeof name);
  // A null list is checked as one without records. On refusal out keeps its previous contents.
  if (CheckElementName(list ? list->first : nullptr, name, oldName)) {
    fieldSet(f, oldName);
    return 1;
  }
  snprintf(out, NAMELEN, "%.15s", name);   // CheckElementName refused anything longer
  return 0;
}


void TakeDescription(void *dialog, int descId, char *desc) {
  char text[DESCLEN + 64] = "";
  fieldGet(dlgItem(dialog, descId), text, sizeof text);
  // The size 71 includes the terminating NUL, leaving 70 characters.
  snprintf(desc, 71, "%s", text);
}
