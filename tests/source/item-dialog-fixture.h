// item-dialog-fixture: the model dialogs' tests run every dialog over plain controls: a
// PlainDialog gives each item id its own TextList, and DialogScript stands in for the modal
// dialog box, opening the dialog's rules on the launcher's record and then running the
// steps the case queued for that dialog id (the value they return ends the dialog).
#ifndef NORVEL_TEST_ITEM_DIALOG_FIXTURE_H
#define NORVEL_TEST_ITEM_DIALOG_FIXTURE_H

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "field-io.h"
#include "item-dialogs.h"
#include "item-sheets.h"

struct PlainDialog {
  std::map<int, TextList> items;
  TextList &operator[](int id) { return items[id]; }
  std::string text(int id) { return items[id].field.text; }
  int enabled(int id) { return items[id].field.enabled; }
  std::vector<std::string> entries(int id) { return items[id].entries; }
  /* Types text into a field and leaves it (the caller then calls the rule's reader). */
  void type(int id, const char *t) { fieldSet(&items[id], t); }
  /* Picks an entry by its text, as the user does; -1 when there is none. */
  int pick(int id, const std::string &entry) {
    TextList &l = items[id];
    for (int i = 0; i < l.count; i++)
      if (l.entries[(size_t)i] == entry) {
        listSelect(&l, i);
        return i;
      }
    return -1;
  }
};

/* Installs the plain field, list and dialog tables and the scripted runner while it lives.
 * open(id, dialog, param) starts dialog id's rules; a queued step gets the dialog. */
struct DialogScript {
  using Step = std::function<int(PlainDialog &)>;
  using Opener = std::function<void(int id, PlainDialog &, void *param)>;
  std::map<int, std::deque<Step>> steps;
  Opener open;
  std::vector<int> ran;   // dialog ids in the order they were run
  static inline DialogScript *current = nullptr;

  explicit DialogScript(Opener o) : open(std::move(o)) {
    current = this;
    fieldOps = fieldTextOps;
    listOps = listTextOps;
    itemSheets.dialogItem = [](void *d, int id) -> FieldHandle { return &(*static_cast<PlainDialog *>(d))[id]; };
    itemSheets.itemDialog = [](int id, void *, void *param) {
      DialogScript &s = *current;
      s.ran.push_back(id);
      PlainDialog d;
      if (s.open) s.open(id, d, param);
      if (s.steps[id].empty()) return 0;
      Step step = s.steps[id].front();
      s.steps[id].pop_front();
      return step(d);
    };
  }
  ~DialogScript() {
    for (auto &q : steps) EXPECT_TRUE(q.second.empty()) << "dialog " << q.first << " never ran its steps";
    fieldOps = FieldOps{};
    listOps = ListOps{};
    itemSheets.dialogItem = NoDialogItem;
    itemSheets.itemDialog = NoItemDialog;
    current = nullptr;
  }
  void then(int id, Step s) { steps[id].push_back(std::move(s)); }
};

#endif
