// library-manager: the manager's rules over the library side (library-data, library-file)
// and the project's lists, through the operations of library-items.
#include "library-manager.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CUTILS.h"
#include "UNITS.h"
#include "Utils.h"
#include "contaminants.h"
#include "editor-services.h"
#include "error-trap.h"
#include "item-dialogs.h"
#include "library-file.h"
#include "library-items.h"
#include "prj-read.h"
#include "show-message.h"
#include "sim-species.h"
#include "string-util.h"

// Set to 1 only around a library read and the library half's Edit and New dialogs, and put back to
// 0 as soon as they return, whether they succeeded or not.
uint8_t UseLibraryLists;
LibraryContext LibraryCtx;
LibraryCallbacks LibraryItemDialogs[LIB_TYPE_COUNT + 1];
ManagerPort managerPort;

// The context starts with no selection, so a null result means nothing was chosen or the project
// has no item of that name. With sameRecord the chosen record must itself be the one found in
// projectFirst; a mere match of names then gives null.
NamedRecord *PickInLibraryManager(void *page, int type, int valueType, NamedRecord *projectFirst,
                                  bool sameRecord) {
  SetLibraryDataType(type, valueType, 0, nullptr);
  RunModelDialog(DLG_LIBRARY_MANAGER, page, nullptr);
  NamedRecord *chosen = LibraryCtx.selected;
  NamedRecord *inProject = chosen ? LookupElement(projectFirst, chosen->name) : nullptr;
  return sameRecord && inProject != chosen ? nullptr : inProject;
}

// Must run before the dialog opens, because ManagerOpen takes the data type and value type from
// here. It also sets projectDelete back to 1, so a caller that forbids deleting project items has
// to clear the flag after this call.
void SetLibraryDataType(int type, int valueType, int unitIndex, NamedRecord *selected) {
  LibraryCtx.type = type;
  LibraryCtx.valueType = (int16_t)valueType;
  LibraryCtx.unitIndex = (int16_t)unitIndex;
  LibraryCtx.selected = selected;
  LibraryCtx.projectDelete = 1;
}

// size is the whole buffer with its terminator: longer text is cut to size - 1 characters and
// always ends in a null.
static void putText(char *out, const char *in, size_t size) { snprintf(out, size, "%s", in); }

/* ---- the halves -------------------------------------------------------------------------- */

/* Each half's lines, in list order: the records shown. */
static std::vector<NamedRecord *> lines[2];   // [0] library, [1] project

int ManagerLineCount(int project) { return (int)lines[project ? 1 : 0].size(); }
// A line number outside the list gives null, so callers can pass on what the list control reports
// without checking it first.
NamedRecord *ManagerLine(int project, int line) {
  const std::vector<NamedRecord *> &l = lines[project ? 1 : 0];
  return line >= 0 && line < (int)l.size() ? l[line] : nullptr;
}

static int type(void) { return LibraryCtx.type; }
static int listId(int project) { return project ? IDC_PRJ_LIST : IDC_LIB_LIST; }
static int descId(int project) { return project ? IDC_PRJ_ITEM_DESC : IDC_LIB_ITEM_DESC; }

static void setText(void *d, int id, const char *text) {
  managerPort.setText(d, id, text);
}
static void enable(void *d, int id, int on) {
  managerPort.enable(d, id, on);
}

// Works on a copy of the table row, leaving the registered dialogs untouched. Any member may be
// null (occupancy schedules have no copy or comparison), so callers test each one before use.
// type() is not range checked here.
static LibraryCallbacks callbacks(void) {
  LibraryCallbacks c = LibraryItemDialogs[type()];
  c.CopyItem = LibraryItemTable[type()].copy;
  c.ItemsDiffer = LibraryItemTable[type()].differ;
  return c;
}

/* A schedule of another value type is not listed. */
static bool listed(NamedRecord *r) {
  // A value type of 0 switches the filter off. Data types other than day and week schedules are
  // listed whatever the value type.
  if (!LibraryCtx.valueType) return true;
  if (type() == LIB_DAY_SCHEDULES) return reinterpret_cast<DaySchedule *>(r)->utyp == LibraryCtx.valueType;
  if (type() == LIB_WEEK_SCHEDULES) return reinterpret_cast<WeekSchedule *>(r)->utyp == LibraryCtx.valueType;
  return true;
}

// Rebuilds the record vector and the list control together, so line n of the control is always
// element n of the vector. project is used as an index and must be exactly 0 or 1. A null select
// leaves no line selected.
static int FillManagerList(void *d, int project, const char *select) {
  std::vector<NamedRecord *> &l = lines[project];
  l.clear();
  managerPort.resetList(d, listId(project));
  NamedList *list = SideList(type(), project);
  for (NamedRecord *r = list ? list->first : nullptr; r; r = r->next) {
    if (!listed(r)) continue;
    l.push_back(r);
    bool sel = select && strcmp(r->name, select) == 0;
    managerPort.addLine(d, listId(project), r->name, sel);
  }
  return (int)l.size();
}

// Returns a snapshot of record pointers, at most 512, so a caller can change the lists while
// walking it. The pointers themselves last only as long as their records.
static std::vector<NamedRecord *> selection(void *d, int project) {
  std::vector<NamedRecord *> out;
  int picked[512];
  int n = managerPort.selectedLines(d, listId(project), picked, 512);
  for (int k = 0; k < n; k++)
    if (NamedRecord *r = ManagerLine(project, picked[k])) out.push_back(r);
  return out;
}

// The description belongs to a single item; with none or several selected it is blanked.
static void showDescription(void *d, int project) {
  std::vector<NamedRecord *> s = selection(d, project);
  setText(d, descId(project), s.size() == 1 ? s[0]->desc : "");
}

// A description alone makes the library count as not empty, as do limits. An empty library is
// never worth a save question, even when marked changed.
static bool libraryEmpty(void) {
  for (int t = 1; t <= LIB_TYPE_COUNT; t++)
    if (Library.lists[t].first) return false;
  return !Library.limits.first && !Library.desc[0];
}

// Save needs a library that was read or written before. After New the library is not loaded, so
// only Save As is offered until it has a file.
static void SetLibraryFileButtons(void *d) {
  int on = Library.enabled;
  enable(d, IDC_LIB_FILE_NEW, on);
  enable(d, IDC_LIB_SAVE_AS, on);
  enable(d, IDC_LIB_SAVE, on && Library.changed && Library.loaded);
}

/* Edit, Copy and Delete of both halves, and the status text. */
static void UpdateManagerButtons(void *d) {
  LibraryCallbacks c = callbacks();
  std::string status;
  for (int project = 0; project < 2; project++) {
    std::vector<NamedRecord *> s = selection(d, project);
    // The two rules run in opposite directions: one referenced item blocks Delete for the whole
    // selection, while one item that is missing or different on the other side is enough to allow
    // Copy.
    bool deletable = !s.empty(), copyable = false;
    NamedList *other = SideList(type(), !project);
    const NamedRecord *same = nullptr;  // a selected item the other half holds as it is
    for (NamedRecord *r : s) {
      if (r->used > 0) deletable = false;
      NamedRecord *t = other ? LookupElement(other->first, r->name) : nullptr;
      // Without a comparison function an item of the same name counts as identical, so it does not
      // enable Copy.
      if (other && (!t || (c.ItemsDiffer && c.ItemsDiffer(r, t)))) copyable = true;
      else if (t && !same) same = r;
    }
    // With two items selected, one identical and one missing on the other side, copyable is 1 and
    // no reason is shown; AskReplaceElement will skip the identical one.
    if (same && !copyable) {
      // Copy greys out: say why.
      status += std::string(project ? "The library already has " : "The project already has ") +
                (s.size() > 1 ? "identical copies of the items selected.\n" : "an identical " + std::string(same->name) + ".\n");
    }
    bool any = ManagerLineCount(project) > 0;
    int edit = any && s.size() == 1, copy = any && copyable, del = any && deletable;
    if (project && !LibraryCtx.projectDelete) del = 0;
    // Super elements are not edited here. Copying them out also depends on bit 1 of f in the last
    // selected item.
    if (type() == LIB_SUPER_ELEMENTS) {
      edit = 0;
      if (project && !s.empty() && !(reinterpret_cast<ControlSuperElement *>(s.back())->f & 1)) copy = 0;
    }
    if (type() == LIB_OCCUPANCY_SCHEDULES && project) copy = 0;
    enable(d, project ? IDC_PRJ_EDIT : IDC_LIB_EDIT, edit);
    enable(d, project ? IDC_PRJ_COPY_OUT : IDC_LIB_COPY_IN, copy);
    enable(d, project ? IDC_PRJ_DELETE : IDC_LIB_DELETE, del);
  }
  // These items refer to species, so New is off on a side that has none. The missing library
  // species are reported only when the library half is in use.
  if (type() == LIB_SOURCE_ELEMENTS || type() == LIB_REACTIONS) {
    bool prjSpecies = SpcsLst.sorted.first != nullptr, libSpecies = Library.lists[LIB_SPECIES].first != nullptr;
    if (!prjSpecies) status += "No local species.\n";
    if (!libSpecies && Library.enabled) status += "No library species.";
    enable(d, IDC_PRJ_NEW, prjSpecies);
    enable(d, IDC_LIB_NEW, libSpecies && Library.enabled);
  }
  if (type() == LIB_SUPER_ELEMENTS) {
    enable(d, IDC_PRJ_NEW, 0);
    enable(d, IDC_LIB_NEW, 0);
  }
  setText(d, IDC_LIB_STATUS, status.c_str());
}

/* ---- the library file ------------------------------------------------------------------- */

static const char *extension(void) { return LibraryExtensions[Library.kind]; }

static void showFileName(void *d) {
  setText(d, IDC_LIB_FILE_NAME, Library.name);
  setText(d, IDC_LIB_DESC, Library.desc);
}

static void nameFromPath(const char *path) {
  char name[LIB_NAMELEN] = "", ext[16] = "";
  pathsplit(path, nullptr, 0, nullptr, 0, name, sizeof name, ext, sizeof ext);
  snprintf(Library.name, sizeof Library.name, "%s%s", name, ext);
}

// The list is refilled after the records are freed, so no line keeps a pointer to a freed record.
// Library.kind and the remembered path are kept.
static void emptyLibrary(void *d) {
  FreeLibraryData();
  NewLibraryPool();
  Library.path[0] = Library.name[0] = Library.desc[0] = '\0';
  Library.loaded = Library.changed = 0;
  showFileName(d);
  setText(d, IDC_LIB_ITEM_DESC, "");
  FillManagerList(d, 0, nullptr);
}

/* Reads path into the emptied library side; 1 when read. A failed read leaves the library
 * half empty, not loaded, with no file name. */
static int readLibrary(void *d, const char *file) {
  // The old library is gone from here on, even if the read fails, so callers ask about saving
  // first. The lines of the library half still point to the old records until FillManagerList
  // runs.
  FreeLibraryData();
  NewLibraryPool();
  UseLibraryLists = 1;
  char path[LIB_PATHLEN], desc[LIB_DESCLEN] = "";
  putText(path, file, sizeof path);
  int r = ReadLibraryFile(path, desc, Library.kind);
  UseLibraryLists = 0;
  if (r < 0) {
    emptyLibrary(d);
    return 0;
  }
  putText(Library.desc, desc, LIB_DESC_EDIT + 1);
  // A result of 1 means the data was converted: it gets no path, so a later save asks for a file
  // name, and the remembered path stays as it was.
  if (r == 1) {
    snprintf(Library.name, sizeof Library.name, "%s", "(converted)");
    Library.path[0] = '\0';
  } else {
    putText(Library.path, file, sizeof Library.path);
    putText(Library.remembered[Library.kind], file, LIB_PATHLEN);
    nameFromPath(file);
  }
  Library.loaded = 1;
  Library.changed = 0;
  return 1;
}

/* Writes the library to path; 1 when written (the library then unchanged and loaded). */
static int writeLibrary(void *d, const char *path) {
  if (!WriteLibraryFile(path, Library.desc, Library.kind)) return 0;   // stays changed
  putText(Library.path, path, sizeof Library.path);
  // ManagerOpen reads this path back the next time the manager opens for a data type of the same
  // kind.
  putText(Library.remembered[Library.kind], path, LIB_PATHLEN);
  nameFromPath(path);
  Library.changed = 0;
  Library.loaded = 1;
  setText(d, IDC_LIB_FILE_NAME, Library.name);
  SetLibraryFileButtons(d);
  return 1;
}

/* Save As: 1 written, 0 failed, -1 no name chosen. */
static int saveAs(void *d) {
  char path[LIB_PATHLEN];
  // The "(converted)" label is not a file name, so it is not offered as one.
  snprintf(path, sizeof path, "%s", strcmp(Library.name, "(converted)") == 0 ? "" : Library.name);
  if (prompts.chooseFile(CHOOSE_SAVE_AS, d, path, sizeof path, extension()) != FILE_CHOSEN) return -1;
  // Whatever was typed, the file gets the kind's extension: Browse opens no other.
  if (LibraryPathForKind(path, (int)sizeof path, Library.kind)) {
    // Returning 0 makes callers treat this as a failed write, so the dialog stays open and the
    // data is kept.
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Library path too long: ", path, "");
    return 0;
  }
  return writeLibrary(d, path);
}
// Passes on all three results of saveAs. Callers compare with 0, since -1 (no name chosen) is not
// a failure.
static int save(void *d) { return Library.path[0] ? writeLibrary(d, Library.path) : saveAs(d); }

static void takeDescription(void *d) {
  char text[LIB_DESC_EDIT + 1] = "";
  managerPort.getText(d, IDC_LIB_DESC, text, sizeof text);
  putText(Library.desc, text, LIB_DESC_EDIT + 1);
}

/* Before the library side is replaced: the save question. 0 when the caller goes on. */
static int saveBeforeReplacing(void *d) {
  // Clean or empty data is replaced without a question.
  if (!Library.changed || libraryEmpty()) return 0;
  if (!prompts.ask(ASK_YES_NO, "Save changed library data?")) return 0;
  return save(d) == 0;   // a cancelled name goes on without saving; a failed write stops
}

static void browse(void *d) {
  if (saveBeforeReplacing(d)) return;
  char path[LIB_PATHLEN] = "";
  if (prompts.chooseFile(CHOOSE_OPEN, d, path, sizeof path, extension()) != FILE_CHOSEN) return;
  char ext[16] = "";
  pathsplit(path, nullptr, 0, nullptr, 0, nullptr, 0, ext, sizeof ext);
  const char *e = ext[0] == '.' ? ext + 1 : ext;
  // Checked before readLibrary, which frees the current library first: a file of the wrong kind
  // leaves the loaded data alone. The leading dot is skipped and case ignored.
  if (!EqualNoCase(e, extension())) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Invalid library file extension: ", e, "");
    return;
  }
  // The result needs no test: a failed read has already emptied the library, and the steps below
  // then show it empty.
  readLibrary(d, path);
  CountLibraryReferences(type());   // the members and species the new library's items use
  showFileName(d);
  FillManagerList(d, 0, nullptr);
  setText(d, IDC_LIB_ITEM_DESC, "");
  UpdateManagerButtons(d);
  SetLibraryFileButtons(d);
}

/* ---- items ------------------------------------------------------------------------------ */

static void notAvailable(void) {
  ShowMessage(NOTE, LibraryDataTypeName(type()), " editing is not available in this build.", "");
}

static void changed(int project) {
  if (project) ProjectModified = 1;
  else Library.changed = 1;
}

// Recounts only the data type on show, on one side.
static void recount(int project) {
  if (project) CountReferences(type());
  else CountLibraryReferences(type());
}

static void editItem(void *d, int project) {
  std::vector<NamedRecord *> s = selection(d, project);
  if (s.size() != 1) return;
  LibraryCallbacks c = callbacks();
  if (!c.EditItem) return notAvailable();
  // Only a library item is edited with the flag on; it is cleared before the cancel test so that a
  // cancelled dialog cannot leave it set.
  UseLibraryLists = !project;
  int edited = c.EditItem(d, s[0]);
  UseLibraryLists = 0;
  if (!edited) return;
  // The name is read after the edit, so a renamed item is found and selected again under its new
  // name.
  FillManagerList(d, project, s[0]->name);
  changed(project);
  UpdateManagerButtons(d);
  SetLibraryFileButtons(d);
  setText(d, descId(project), s[0]->desc);
}

static void newItem(void *d, int project) {
  LibraryCallbacks c = callbacks();
  if (!c.NewItem) return notAvailable();
  UseLibraryLists = !project;
  NamedRecord *r = c.NewItem(d);
  UseLibraryLists = 0;
  // A null record means nothing was created: the lists, counts and changed flags stay as they are.
  if (!r) return;
  FillManagerList(d, project, r->name);
  setText(d, descId(project), r->desc);
  changed(project);
  UpdateManagerButtons(d);
  SetLibraryFileButtons(d);
}

/* Copies every selected item of one half to the other, asking before a different item of
 * the same name is replaced. */
static void AskReplaceElement(void *d, int fromProject) {
  LibraryCallbacks c = callbacks();
  if (!c.CopyItem) return;
  int direction = fromProject ? 0 : COPY_TO_PROJECT;
  NamedList *target = SideList(type(), !fromProject);
  for (NamedRecord *r : selection(d, fromProject)) {
    // The list head is read anew for each item, because an earlier copy may have inserted a record
    // in front of it.
    NamedRecord *t = LookupElement(target->first, r->name);
    // An identical item of the same name is passed over silently; the question is asked only for
    // one that differs. An item without a namesake goes straight to the copy.
    if (t && !(c.ItemsDiffer && c.ItemsDiffer(r, t))) continue;
    if (t) {
      std::string q = std::string("Replace existing element: ") + r->name + "?";
      if (!prompts.ask(ASK_YES_NO, q.c_str())) continue;
    }
    c.CopyItem(r, direction);
  }
  // Must come before UpdateManagerButtons, which reads the used counts to decide on Delete. The
  // side that received the copies is the one recounted.
  recount(!fromProject);
  FillManagerList(d, !fromProject, nullptr);
  changed(!fromProject);
  UpdateManagerButtons(d);
  SetLibraryFileButtons(d);
}

static void DeleteSelectedItems(void *d, int project) {
  if (!prompts.ask(ASK_YES_NO, "Delete the selected element(s)?")) return;
  NamedList *list = SideList(type(), project);
  for (NamedRecord *r : selection(d, project)) {
    if (r->used > 0) continue;   // never a referenced item, whatever the buttons showed
    // Called before DeleteElement, while the species is still in the project's list.
    if (project && type() == LIB_SPECIES) ContaminantRemoved(reinterpret_cast<Species *>(r));
    DeleteElement(list, r);
  }
  // The lines still point to the deleted records until this refill, so it has to come before
  // anything that reads the selection, such as UpdateManagerButtons.
  FillManagerList(d, project, nullptr);
  setText(d, descId(project), "");
  changed(project);
  UpdateManagerButtons(d);
  SetLibraryFileButtons(d);
}

/* ---- the dialog's life ------------------------------------------------------------------ */

static const int LibraryHalf[] = {IDC_LIB_FILE_GROUP, IDC_LIB_FILE_LABEL, IDC_LIB_FILE_NAME, IDC_LIB_DESC_LABEL,
                                  IDC_LIB_DESC, IDC_LIB_BROWSE, IDC_LIB_SAVE, IDC_LIB_SAVE_AS, IDC_LIB_FILE_NEW,
                                  IDC_LIB_GROUP, IDC_LIB_NAME_LABEL, IDC_LIB_LIST, IDC_LIB_ITEMS_LABEL,
                                  IDC_LIB_ITEM_DESC, IDC_LIB_EDIT, IDC_LIB_NEW, IDC_LIB_COPY_IN, IDC_LIB_DELETE};

/* The description shown for the project half at opening: for schedules the first of the
 * manager's value type, else the first item. */
static void firstProjectDescription(void *d) {
  NamedRecord *first = ManagerLine(1, 0);
  if (first) setText(d, IDC_PRJ_ITEM_DESC, first->desc);
}

void ManagerOpen(void *d) {
  const char *name = LibraryDataTypeName(type());
  if (!name) errorReport(FATAL, __FILE__, __LINE__, "Invalid library data type: ", fmtInt(type()), "");
  std::string title = std::string("NORVELW Data and Library Manager: ") + name;
  setText(d, 0, title.c_str());
  // Kind 0 is no unit kind (its name in the list is only a placeholder): nothing is shown.
  int vt = LibraryCtx.valueType;
  const char *const *kinds = UnitNameList(0);
  // Only 1 to 36 index the name list; a value type of 0 or 37 shows an empty text.
  setText(d, IDC_LIB_UNIT_KIND, vt > 0 && vt <= 36 ? kinds[vt] : "");
  // Cleared before FreeLibraryData so that no line outlives its record.
  lines[0].clear();
  lines[1].clear();
  Library.kind = LibraryKindOfType(type());
  Library.path[0] = Library.name[0] = Library.desc[0] = '\0';
  Library.loaded = Library.changed = 0;
  FreeLibraryData();
  // Occupancy schedules have no library side: the whole half is greyed out and no pool is made,
  // and ManagerClose skips the save question because enabled is 0.
  if (type() == LIB_OCCUPANCY_SCHEDULES) {
    Library.enabled = 0;
    for (int id : LibraryHalf) enable(d, id, 0);
  } else {
    NewLibraryPool();
    Library.enabled = 1;
    // A remembered file that cannot be read is forgotten, so the next opening does not try it
    // again.
    if (Library.remembered[Library.kind][0] && !readLibrary(d, Library.remembered[Library.kind]))
      Library.remembered[Library.kind][0] = '\0';
    if (type() == LIB_SPECIES || type() == LIB_DAY_SCHEDULES || type() == LIB_AIRFLOW_ELEMENTS ||
        type() == LIB_FILTER_ELEMENTS)
      CountLibraryReferences(type());
    if (Library.loaded) {
      showFileName(d);
      FillManagerList(d, 0, nullptr);
      if (NamedRecord *first = ManagerLine(0, 0)) setText(d, IDC_LIB_ITEM_DESC, first->desc);
    }
  }
  // The counts are set before UpdateManagerButtons uses them to allow or refuse Delete.
  CountReferences(type());
  if (FillManagerList(d, 1, nullptr) > 0) firstProjectDescription(d);
  UpdateManagerButtons(d);
  SetLibraryFileButtons(d);
}

// Any id other than the project list is taken as the library list. The buttons of both halves are
// worked out again, not just those of the half that changed.
void ManagerSelectionChanged(void *d, int id) {
  showDescription(d, id == IDC_PRJ_LIST);
  UpdateManagerButtons(d);
}

// The text is stored every time the field is left, but the library counts as changed only when the
// control reports an edit.
void ManagerDescriptionLeft(void *d) {
  takeDescription(d);
  if (managerPort.descriptionModified(d)) {
    Library.changed = 1;
    SetLibraryFileButtons(d);
  }
}

// The type and projectDelete tests repeat rules that UpdateManagerButtons applies to the buttons,
// so a command that arrives while its button is grey still does nothing.
void ManagerCommand(void *d, int id) {
  switch (id) {
  case IDC_LIB_EDIT: editItem(d, 0); break;
  case IDC_PRJ_EDIT: editItem(d, 1); break;
  case IDC_LIB_NEW: if (type() != LIB_SUPER_ELEMENTS && type() != LIB_OCCUPANCY_SCHEDULES) newItem(d, 0); break;
  case IDC_PRJ_NEW: if (type() != LIB_SUPER_ELEMENTS) newItem(d, 1); break;
  case IDC_LIB_COPY_IN: AskReplaceElement(d, 0); break;
  case IDC_PRJ_COPY_OUT: if (type() != LIB_OCCUPANCY_SCHEDULES) AskReplaceElement(d, 1); break;
  case IDC_LIB_DELETE: DeleteSelectedItems(d, 0); break;
  case IDC_PRJ_DELETE: if (LibraryCtx.projectDelete) DeleteSelectedItems(d, 1); break;
  case IDC_LIB_BROWSE: browse(d); break;
  case IDC_LIB_FILE_NEW:
    if (saveBeforeReplacing(d)) break;
    emptyLibrary(d);
    UpdateManagerButtons(d);
    SetLibraryFileButtons(d);
    break;
  case IDC_LIB_SAVE: save(d); break;
  case IDC_LIB_SAVE_AS: saveAs(d); break;
  }
}

// Returns 1 when the dialog may close and 0 when it must stay open. The description is taken
// first, because an edit to it can be the only change to save.
int ManagerClose(void *d) {
  if (Library.enabled) {
    takeDescription(d);
    if (managerPort.descriptionModified(d)) Library.changed = 1;
  }
  if (Library.enabled && Library.changed && !libraryEmpty()) {
    // Negative is Cancel, 0 is No and positive is Yes. After Yes, a cancelled file name (-1) still
    // closes without saving.
    int answer = prompts.ask(ASK_YES_NO_CANCEL, "Save changed library data?");
    if (answer < 0) return 0;
    if (answer > 0 && save(d) == 0) return 0;   // a failed write keeps the dialog open
  }
  // Runs for the types that are species or refer to them, whether or not anything was changed in
  // the dialog.
  switch (type()) {
  case LIB_SPECIES: case LIB_SOURCE_ELEMENTS: case LIB_FILTER_ELEMENTS: case LIB_REACTIONS:
  case LIB_SUPER_ELEMENTS:
    ContaminantsChanged();
    break;
  }
  // The project's items stay; only the library side is freed, and the lines of both halves are
  // dropped with it.
  FreeLibraryData();
  lines[0].clear();
  lines[1].clear();
  UseLibraryLists = 0;
  return 1;
}
