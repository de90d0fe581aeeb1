// plain-dialog: a dialog of plain controls for the editor's dialog-rule tests: every item
// id asked for gets its own TextList (which also serves as a TextField and a button), and
// the field and list tables are installed while it lives.
#ifndef NORVEL_TEST_PLAIN_DIALOG_H
#define NORVEL_TEST_PLAIN_DIALOG_H

#include <map>
#include <string>
#include <vector>

#include "field-io.h"
#include "item-sheets.h"

struct Dialog {
  std::map<int, TextList> items;
  // A dialog opened above another (a curve dialog above a sheet's page) leaves the tables
  // as it found them.
  FieldOps outerFields = fieldOps;
  ListOps outerLists = listOps;
  void *(*outerItem)(void *dialog, int id) = itemSheets.dialogItem;
  Dialog() {
    fieldOps = fieldTextOps;
    listOps = listTextOps;
    itemSheets.dialogItem = [](void *d, int id) -> FieldHandle { return &static_cast<Dialog *>(d)->items[id]; };
  }
  ~Dialog() {
    fieldOps = outerFields;
    listOps = outerLists;
    itemSheets.dialogItem = outerItem;
  }
  TextList &operator[](int id) { return items[id]; }
  FieldHandle h(int id) { return &items[id]; }
  std::string text(int id) { return items[id].field.text; }
  std::vector<std::string> rows(int id) {
    std::vector<std::string> v;
    for (int i = 0; i < items[id].count; i++) v.push_back(items[id].entries[i]);
    return v;
  }
};

#endif
