// ctrl-super: the super sketchpad's arrays, packing and checking elements, new elements and
// the building check's passes over super nodes and elements.
#include "ctrl-super.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "CUTILS.h"
#include "ctrl-links.h"
#include "ctrl-nodes.h"
#include "display-state.h"
#include "editor-services.h"
#include "error-trap.h"
#include "levels.h"
#include "prj-read.h"
#include "program-config.h"
#include "project-pack.h"
#include "show-message.h"
#include "sketch-grid.h"

// The building's view as it stood when the super arrays were entered. The active flag shows that
// the cell arrays belong to a super sketch, so Enter and Leave each do nothing when repeated.
SuperPadSave SuperPad;

// Swaps the building's cell arrays for empty ones of SUPER_ROWS by SUPER_COLS. The early return
// matters: a second entry would save the super sketch's own size over the building's, and
// LeaveSuperArrays could not bring the building back.
void EnterSuperArrays(void) {
  if (SuperPad.active) return;
  // The building's cells are written to the level's icon list before the arrays holding them are
  // freed; LeaveSuperArrays reloads them from that list.
  if (Levels.current && SketchGrid.cur.sketch) StoreLevelIcons(Levels.current);
  SuperPad = {1, SketchView.rows, SketchView.cols, SketchView.cursorRow, SketchView.cursorCol, SketchView.cellSize};
  FreeSketchArrays();
  SketchView.rows = SUPER_ROWS;
  SketchView.cols = SUPER_COLS;
  AllocSketchArrays();
  ClearCellArrays(SET_BELOW);
  ClearCellArrays(SET_CURRENT);
  SketchView.cursorRow = SketchView.cursorCol = 1;
}

// Rebuilds the building's arrays from the levels' icon lists. The super sketch's cells are dropped
// without being stored, so whoever edited them must store them first, as SaveShownElement does.
// The cell size is left to SuperNodeSketchMode.
void LeaveSuperArrays(void) {
  if (!SuperPad.active) return;
  SuperPad.active = 0;
  FreeSketchArrays();
  SketchView.rows = SuperPad.rows;
  SketchView.cols = SuperPad.cols;
  AllocSketchArrays();
  UseBuildingList();
  if (Levels.current) {
    LoadLevelCells(Levels.below, SET_BELOW);
    LoadLevelCells(Levels.current, SET_CURRENT);
  }
  SketchView.cursorRow = SuperPad.cursorRow;
  SketchView.cursorCol = SuperPad.cursorCol;
}

// Both bounds are tested because the vector can be longer than the list: PackSuperElement
// allocates one slot more than nn. With nn 4, number 5 gives null although the slot exists.
static ControlNode *subNode(ControlSuperElement *se, int32_t nr) {
  // A number outside the element's list stands for no node (an undefined icon).
  return se->nodes && nr >= 1 && nr <= se->nn && nr <= se->nodes.hi ? se->nodes[nr] : nullptr;
}

// Renumbers the element's nodes densely in the order their icons stand in the sketch, and drops
// nodes that no icon carries. With icons carrying 3, 7, 3, node 3 becomes 1, node 7 becomes 2, and
// the icons then read 1, 2, 1.
void PackSuperElement(ControlSuperElement *se) {
  if (!se) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Can not pack NULL Super Element", "");
    return;
  }
  if (!se->sketch) {
    if (FILE *log = errLogStream()) fputs("Super Element has no subnodes.\n", log);
    return;
  }
  std::vector<ControlNode *> order;
  std::unordered_map<const ControlNode *, int32_t> number;
  // Just kinds 181 to 189 keep a node in the element. Kinds 168 to 180 may carry a number too, but
  // they are merely renumbered in the next pass.
  for (const SketchIcon *ic = se->sketch->icons; ic; ic = ic->next) {
    if (ic->kind < 181 || ic->kind > 189 || ic->nr <= 0) continue;
    ControlNode *n = subNode(se, ic->nr);
    // A node carried by two icons is chained once.
    if (n && !number.count(n)) {
      order.push_back(n);
      number[n] = (int32_t)order.size();
    }
  }
  // This pass has to finish before se->nodes and nn are replaced, since subNode looks the icons'
  // old numbers up in the old list.
  for (SketchIcon *ic = se->sketch->icons; ic; ic = ic->next) {
    if (ic->kind < 168 || ic->kind > 189 || ic->nr <= 0) continue;
    ControlNode *n = subNode(se, ic->nr);
    auto it = n ? number.find(n) : number.end();
    // An icon whose node was not kept gets 0, which CheckSuperElement reports as undefined.
    ic->nr = it == number.end() ? 0 : it->second;
  }
  const int32_t count = (int32_t)order.size();
  // In the pool like the reader's vector (which is never freed on its own).
  IdxVec<ControlNode *> packed = NewPoolNodeVector(1, count + 1, "SEnodes");
  // Slots start at 1, and each node's own number is made to match its slot. Inputs are held as
  // pointers as well, from which CheckSuperElement refreshes the input numbers.
  for (int32_t i = 1; i <= count; i++) {
    packed[i] = order[(size_t)i - 1];
    packed[i]->nr = i;
  }
  se->nodes = packed;
  se->nn = count;
  // A chosen end whose icon is gone is no longer in the packed list, so it is cleared, and
  // hasInput must follow it.
  if (se->inNode && !number.count(se->inNode)) se->inNode = nullptr;
  if (se->outNode && !number.count(se->outNode)) se->outNode = nullptr;
  se->hasInput = se->inNode != nullptr;
}

static void fail(int show, int severity, const char *text) {
  if (show) ShowMessage(severity, text, "");
}

// Decides whether an element can be used for super nodes; returns 0 when it can and 1 when not.
// Even with show 0 it recounts the icons, refreshes the sensor flag and sets or clears SE_DEFINED,
// so a silent call is how the flag is brought up to date.
int CheckSuperElement(ControlSuperElement *se, int show) {
  // Clears the highlights of an earlier check, so that marks on cells since corrected do not
  // remain.
  if (SketchGrid.scolors) memset(SketchGrid.scolors.data, PAL_BACKGROUND, SketchGrid.cells);
  int result = 0;
  if (!se || !se->sketch || !se->sketch->icons) {
    result = 1;
  } else {
    se->ni = 0;
    bool sensors = false, undefined = false;
    for (const SketchIcon *ic = se->sketch->icons; ic; ic = ic->next) {
      se->ni++;
      if (ic->kind >= 181 && ic->kind <= 184) sensors = true;
      bool nodeIcon = ic->kind >= 181 && ic->kind <= 189;
      // For kinds 168 to 180 a positive number is enough; kinds 181 to 189 must also lead to a
      // node in the element's list.
      if (ic->kind >= 168 && ic->kind <= 189 && (ic->nr <= 0 || (nodeIcon && !subNode(se, ic->nr)))) {
        undefined = true;
        MarkCellError(ic->row, ic->col);
      }
    }
    se->f = (int16_t)(sensors ? se->f | SE_SENSORS : se->f & ~SE_SENSORS);
    if (undefined) {
      fail(show, ERROR_SEV, "Highlighted nodes not defined");
      result = 1;
    }
    const SketchIcon *firstBad = nullptr;
    // Skipped once an undefined icon was found, so input errors are looked for only in a sketch
    // whose icons all have their numbers.
    for (const SketchIcon *ic = se->sketch->icons; !result && ic; ic = ic->next) {
      ControlNode *n = subNode(se, ic->nr);
      if (!n) continue;
      // The input numbers are taken again from the pointers, because packing can renumber the
      // nodes they point to.
      n->c1 = n->pc1 ? n->pc1->nr : 0;
      n->c2 = n->pc2 ? n->pc2->nr : 0;
      // Counts the connected inputs against the number the node needs: n 2 with just the first
      // connected gives 1, an error. Nodes with more than two inputs are not judged here.
      if ((ic->kind == 185 || ic->kind == 188) && n->n <= 2 && (n->c1 != 0) + (n->c2 != 0) != n->n) {
        if (!firstBad) firstBad = ic;
        // A silent check needs no more than one fault. With show set the loop goes on, giving a
        // message for each, while firstBad keeps the first for the cursor.
        if (!show) break;
        ShowMessage(ERROR_SEV, "Incorrect number of inputs to control", "");
      }
      if (ic->kind == 189) {
        if (n->c1) ShowMessage(ERROR_SEV, "input1 of Input sub-node should not be connected.", ""), firstBad = firstBad ? firstBad : ic;
        if (n->n == 2 && !n->c2) ShowMessage(ERROR_SEV, "input2 of Input sub-node should be connected.", ""), firstBad = firstBad ? firstBad : ic;
      }
    }
    if (firstBad) {
      result = 1;
      if (show) {
        SetCursorCell(firstBad->row, firstBad->col);
        MarkCellError(firstBad->row, firstBad->col);
      }
    }
    if (!result && !se->outNode) result = 1;
    if (!result && strcmp(se->outNode->name, "<none>") == 0) {
      fail(show, WARNING, "Invalid Output node name.");
      result = 1;
    }
  }
  // SE_DEFINED is the lasting result: CreateSuperNode refuses an element without it, and
  // RelinkSuperElements does not sequence one.
  if (se) se->f = (int16_t)(result ? se->f & ~SE_DEFINED : se->f | SE_DEFINED);
  return result;
}

static bool elementNamed(const char *name) {
  for (NamedRecord *r = SELst.sorted.first; r; r = r->next)
    if (strcmp(r->name, name) == 0) return true;
  return false;
}

// Adds an empty element under a free name. The search starts at the element count plus one and
// steps over names in use: with SE_1 and SE_3 present it tries SE_3, then takes SE_4.
ControlSuperElement *NewCtrlSuperElement(int first) {
  int count = 0;
  for (NamedRecord *r = SELst.sorted.first; r; r = r->next) count++;
  int n = first ? 1 : count + 1;
  ControlSuperElement se = {};
  for (;; n++) {
    snprintf(se.head.name, sizeof se.head.name, "SE_%d", n);
    if (!elementNamed(se.head.name)) break;
  }
  ProjectPool();
  se.sketch = static_cast<Level *>(blk_alc(&PrjPool, sizeof(Level), "SElevel"));
  memset(se.sketch, 0, sizeof(Level));
  snprintf(se.sketch->name, sizeof se.sketch->name, "SEsketch");
  // The record filled in above is a local, so callers must use the pointer returned by
  // InsertElement.
  return reinterpret_cast<ControlSuperElement *>(InsertElement(&SELst.sorted, &se, sizeof se, &PrjPool));
}

// Ties each super node's copies to its element's drawing again, by loading the sketch while the
// copies are the list in use. It overwrites the current cells, so the caller must have entered the
// super arrays. Super nodes without an element, a sketch or copies are passed over.
void RelinkSuperNodes(int collect) {
  for (int32_t i = 1; CtLst.vec && i <= CtLst.count && i <= CtLst.vec.hi; i++) {
    ControlNode *n = CtLst.vec[i];
    CtrlSup *d = n && n->kind == CTRL_SUP ? static_cast<CtrlSup *>(n->data) : nullptr;
    if (!d || !d->se || !d->se->sketch || !d->sub) continue;
    UseSuperNodeList(d);
    CtrlCollectInputs = collect;
    LoadLevelCells(d->se->sketch, SET_CURRENT);
    // The collecting flag is global and acts on any load, so it is switched off as soon as this
    // sketch is in.
    CtrlCollectInputs = 0;
  }
  UseBuildingList();
}

// Packs each element, wires its own nodes from its sketch and sequences it if it is defined. Like
// RelinkSuperNodes it works in the current cells and needs the super arrays entered.
void RelinkSuperElements(void) {
  for (NamedRecord *r = SELst.sorted.first; r; r = r->next) {
    ControlSuperElement *se = reinterpret_cast<ControlSuperElement *>(r);
    // Packing comes first because it replaces se->nodes; the list put in use and the inputs reset
    // below must be the packed ones.
    PackSuperElement(se);
    CtrlEditMode = 2;
    UseElementList(se);
    ResetCtrlInputs(se->nodes, se->nn);
    CtrlCollectInputs = 1;
    if (se->sketch) LoadLevelCells(se->sketch, SET_CURRENT);
    CtrlCollectInputs = 0;
    CtrlEditMode = 0;
    UseBuildingList();
    if (se->f & SE_DEFINED) SequenceControls(se->nn, se, 1);
  }
  UseBuildingList();
}

/* ---- the super sketchpad ---- */

SuperPadPort superPadPort;
// Set while an element is being edited, null otherwise. SuperElementsCommand reads it to tell
// entering from leaving.
ControlSuperElement *ShownElement;
// The super node being made or edited. Its nr stays 0 until CreateSuperNode has added the node,
// and row and col are its cell on the building level.
SuperNodeEdit SuperNodeState;

void ShowSketchLabel(int superNode, const char *name) {
  if (!SketchGrid.cur.sketch) return;
  char text[64];
  snprintf(text, sizeof text, "%s: %s", superNode ? "Super Node" : "Super Element", name && name[0] ? name : "<none>");
  // The label takes the whole of row 0; columns past the text are zeroed so that a longer earlier
  // label leaves no tail.
  for (int c = 0; c < SketchGrid.cols; c++) SketchGrid.cur.sketch(0, c) = c < (int)strlen(text) ? (uint8_t)text[c] : 0;
}

static void labelPad(const char *text) {
  for (int c = 0; SketchGrid.cur.sketch && c < SketchGrid.cols; c++)
    SketchGrid.cur.sketch(0, c) = c < (int)strlen(text) ? (uint8_t)text[c] : 0;
}

// Moves between the building and the super sketchpad, with the menus and cell size following when
// menus is set. The caller chooses the node list and CtrlEditMode; this changes neither mode nor,
// on entering, the list.
void SuperNodeSketchMode(int enter, int menus, int linkTool) {
  if (enter) {
    EnterSuperArrays();
    if (menus) {
      // The call is a toggle, so the present mode is tested first; calling it blindly could switch
      // the mode off.
      if (!SuperElementMode) ToggleSuperElementMode();
      labelPad("Super Node SketchPad");
      // Small cells are enlarged for the pad: 5 becomes 8, while 12 stays. EnterSuperArrays has
      // already saved the size by now.
      if (SketchView.cellSize < 8) SketchView.cellSize = 8;
      superPadPort.menus(1, ShownElement && ShownElement->head.used > 0, linkTool);
    }
  } else {
    LeaveSuperArrays();
    if (menus) {
      if (SuperElementMode) ToggleSuperElementMode();
      // LeaveSuperArrays clears only the active flag, so the saved size can still be read here.
      SketchView.cellSize = SuperPad.cellSize;
      superPadPort.menus(0, 0, 0);
    }
  }
  superPadPort.refresh();
}

/* ---- element mode ---- */

static void loadSketch(Level *sketch) {
  // Cleared first so that an element without a sketch shows an empty pad and not the cells shown
  // before it.
  ClearCellArrays(SET_CURRENT);
  if (sketch) LoadLevelCells(sketch, SET_CURRENT);
}

static Level *newSketch(void) {
  ProjectPool();
  Level *l = static_cast<Level *>(blk_alc(&PrjPool, sizeof(Level), "SElevel"));
  memset(l, 0, sizeof *l);
  snprintf(l->name, sizeof l->name, "SEsketch");
  return l;
}

// Puts an element on the pad, which must already be entered. Its node list is put in use before
// the cells are loaded, and a missing sketch is created so that later storing has somewhere to go.
void ShowElement(ControlSuperElement *se) {
  ShownElement = se;
  if (!se) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Null super element pointer.", "");
    return;
  }
  CtrlEditMode = 2;
  UseElementList(se);
  if (!se->sketch) se->sketch = newSketch();
  // Chosen ends no longer named drop out.
  if (se->inNode && (strcmp(se->inNode->name, "<none>") == 0 || se->inNode->n == 0)) se->inNode = nullptr;
  if (se->outNode && strcmp(se->outNode->name, "<none>") == 0) se->outNode = nullptr;
  se->hasInput = se->inNode != nullptr;
  // Each end icon is first turned back into a plain 185, then the icons of the chosen nodes become
  // 189 for input and 188 for output. An end chosen anew therefore leaves no old mark, and the
  // cells loaded below take the right kinds.
  for (SketchIcon *ic = se->sketch->icons; ic; ic = ic->next) {
    if (ic->kind == 188 || ic->kind == 189) ic->kind = 185;
    ControlNode *n = ic->kind == 185 ? subNode(se, ic->nr) : nullptr;
    if (n && n == se->inNode) ic->kind = 189;
    else if (n && n == se->outNode) ic->kind = 188;
  }
  loadSketch(se->sketch);
  ShowSketchLabel(0, se->head.name);
}

// Writes the pad back to the shown element. A null description leaves the present one; a given one
// goes to both description fields, cut to the size of each.
void SaveShownElement(const char *description) {
  ControlSuperElement *se = ShownElement;
  if (!se) return;
  if (description) {
    snprintf(se->desc, sizeof se->desc, "%s", description);
    snprintf(se->head.desc, sizeof se->head.desc, "%s", description);
  }
  // Stored before the check, because CheckSuperElement reads the icon list and not the cells.
  if (SuperPad.active && SketchGrid.cur.sketch) StoreLevelIcons(se->sketch);
  CheckSuperElement(se, 0);
}

// Builds the rows for choosing a subnode and returns current if it is among them, otherwise null.
// Unnamed nodes are left out and, with withNone, those that take no inputs, which could not serve
// as the input end.
ControlNode *FillSubNodeCombo(ControlSuperElement *se, ControlNode *current, int withNone, int required,
                              std::vector<std::string> &rows, int *selected) {
  rows.clear();
  *selected = 0;
  // The leading blank marks a row that is no node: SetElementEnd takes a name starting with a
  // blank as no choice.
  if (withNone) rows.push_back(" <none>");
  else if (required && !current) rows.push_back(" <required>");
  ControlNode *found = nullptr;
  for (int32_t k = 1; se && k <= se->nn; k++) {
    ControlNode *n = subNode(se, k);
    if (!n || strcmp(n->name, "<none>") == 0 || (withNone && n->n == 0)) continue;
    if (n == current) {
      found = n;
      *selected = (int)rows.size();
    }
    rows.push_back(n->name);
  }
  // A current node that did not qualify for a row must not look chosen, so the placeholder goes in
  // front and is selected.
  if (current && !found && !withNone) {
    rows.insert(rows.begin(), " <required>");
    *selected = 0;
  }
  return found;
}

// Sets the input or output end by name. Returns 1 with the end unchanged when the element is null
// or the node is already the other end; a name that matches no node clears the end and returns 0.
int SetElementEnd(ControlSuperElement *se, const char *name, int input) {
  if (!se) return 1;
  ControlNode *n = nullptr;
  for (int32_t k = 1; name && name[0] != ' ' && k <= se->nn; k++)
    if (ControlNode *s = subNode(se, k); s && strcmp(s->name, name) == 0) n = s;
  if (n && n == (input ? se->outNode : se->inNode)) {
    ShowMessage(NOTE, "Input and Output subnodes must be different.", "");
    return 1;
  }
  (input ? se->inNode : se->outNode) = n;
  se->hasInput = se->inNode != nullptr;
  return 0;
}

/* The element made on entering because the project had none, with the name it was given;
 * leaving drops it again while it is still as made (nothing drawn, described or renamed). */
static ControlSuperElement *madeOnEntry;
static char madeOnEntryName[NAMELEN];

// Looks for the pointer in the list before reading through it, since the element may have been
// deleted while the pad was open.
static bool stillAsMade(const ControlSuperElement *se) {
  for (NamedRecord *r = SELst.sorted.first; r; r = r->next)
    if (r == &se->head)
      return !se->head.used && !se->nn && !se->desc[0] && !se->head.desc[0] && (!se->sketch || !se->sketch->icons) &&
             strcmp(se->head.name, madeOnEntryName) == 0;
  return false;   // no longer in the list
}

// The order matters: the sketch is stored while the element's cells are still up, then the
// building's list comes back, and only then may the untouched element be deleted, as it is no
// longer the list in use. Storing first also lets stillAsMade see anything just drawn.
static void leaveElementMode(const char *description) {
  SaveShownElement(description);
  CtrlEditMode = 0;
  UseBuildingList();
  if (madeOnEntry && stillAsMade(madeOnEntry)) DeleteElement(&SELst.sorted, &madeOnEntry->head);
  madeOnEntry = nullptr;
  ShownElement = nullptr;
  ProjectModified = 1;
  SuperNodeSketchMode(0, 1, 0);
}

// Switches element editing on or off: 1 when it was entered, 0 when it was left or when a super
// node holds the pad.
int SuperElementsCommand(void) {
  if (ShownElement) {
    leaveElementMode(nullptr);
    return 0;
  }
  if (SuperPad.active) return 0;  // a super node is shown
  ControlSuperElement *se = reinterpret_cast<ControlSuperElement *>(SELst.sorted.first);
  madeOnEntry = nullptr;
  if (!se) {
    se = madeOnEntry = NewCtrlSuperElement(1);
    snprintf(madeOnEntryName, sizeof madeOnEntryName, "%s", se->head.name);
  }
  // Set before the pad is entered, because SuperNodeSketchMode tells the menus whether the shown
  // element is in use.
  ShownElement = se;
  CtrlEditMode = 2;
  SuperNodeSketchMode(1, 1, 1);
  ShowElement(se);
  return 1;
}

/* ---- super nodes ---- */

int BeginNewSuperNode(int row, int col) {
  ControlSuperElement *se = reinterpret_cast<ControlSuperElement *>(SELst.sorted.first);
  if (!se) return 0;
  // The target cell is kept here because entering the pad moves the cursor to 1, 1.
  SuperNodeState = {1, 0, row, col, nullptr, 0};
  CtrlEditMode = 2;
  SuperNodeSketchMode(1, 1, 0);
  ChooseSuperNodeElement(se);
  return 1;
}

// The element can be changed freely until the super node exists; after that its copies belong to
// the chosen element, so the call does nothing.
void ChooseSuperNodeElement(ControlSuperElement *se) {
  if (!se || SuperNodeState.nr) return;
  SuperNodeState.se = se;
  CtrlEditMode = 2;
  UseElementList(se);
  ResetCtrlInputs(se->nodes, se->nn);
  loadSketch(se->sketch);
  ShowSketchLabel(0, se->head.name);
}

int CheckSuperNodeName(const char *name, const ControlNode *self) {
  if (!name || !name[0]) {
    ShowMessage(WARNING, "You must name the Super Node.", "");
    return 0;
  }
  if (strchr(name, ' ')) {
    ShowMessage(WARNING, "Blanks not permitted in name", "");
    return 0;
  }
  if (strchr(name, ',')) {
    ShowMessage(WARNING, "Commas not permitted in name", "");
    return 0;
  }
  if (strcmp(name, "<none>") == 0) return 1;
  for (int32_t i = 1; CtLst.vec && i <= CtLst.count && i <= CtLst.vec.hi; i++) {
    const ControlNode *o = CtLst.vec[i];
    if (!o || o->kind != CTRL_SUP || o == self || strcmp(o->name, name) != 0) continue;
    ShowMessage(WARNING, "The control name must be unique.\nYou can either enter a different name or CANCEL.", "");
    return 0;
  }
  return 1;
}

// Gives null for 0, a number outside the list or a node of another kind, so callers can pass an
// unset number.
static CtrlSup *supOf(int32_t nr) {
  ControlNode *n = nr >= 1 && nr <= CtLst.count && CtLst.vec ? CtLst.vec[nr] : nullptr;
  return n && n->kind == CTRL_SUP ? static_cast<CtrlSup *>(n->data) : nullptr;
}

/* The copies of a super node wired from its element's sketch, shown. */
static void showCopies(ControlNode *s) {
  CtrlSup *d = static_cast<CtrlSup *>(s->data);
  CtrlEditMode = 1;
  UseSuperNodeList(d);
  // The reset must come before the collecting load, which wires the copies again from the
  // element's sketch.
  ResetCtrlInputs(d->sub, d->se->nn);
  CtrlCollectInputs = 1;
  loadSketch(d->se->sketch);
  CtrlCollectInputs = 0;
  ShowSketchLabel(1, s->name);
}

// Makes the super node on the building level, copies the element's nodes into the building's list,
// wires both and returns to the pad showing the copies. Returns the new number, or 0 when no
// element is chosen, the node already exists or the element is not defined.
int32_t CreateSuperNode(const char *name) {
  ControlSuperElement *se = SuperNodeState.se;
  if (!se || SuperNodeState.nr || !(se->f & SE_DEFINED)) return 0;
  // The building's cells again: the super node takes its cell.
  CtrlEditMode = 0;
  UseBuildingList();
  LeaveSuperArrays();
  // Set after LeaveSuperArrays, which puts back the cursor it had saved.
  SketchView.cursorRow = SuperNodeState.row;
  SketchView.cursorCol = SuperNodeState.col;
  ControlNode s = {};
  s.kind = CTRL_SUP;
  snprintf(s.name, sizeof s.name, "<none>");
  snprintf(s.desc, sizeof s.desc, "Super node");
  // A super node takes one input if its element has an input node, otherwise none.
  s.n = se->hasInput;
  CtrlSup *d = static_cast<CtrlSup *>(NewCtrlKindData(CTRL_SUP));
  s.data = d;
  int32_t nr = AddCtrlNode(&s);
  ControlNode *super = CtLst.vec[nr];
  SketchGrid.cur.links(SuperNodeState.row, SuperNodeState.col) = 187;
  SketchGrid.cur.ctrls(SuperNodeState.row, SuperNodeState.col) = nr;
  SuperNodeState.nr = nr;
  // The element's nodes copied into the building list, right after the super node.
  if (se->head.used == 0) {
    // Packed before copying, because the loop below uses one index k for the element's nodes and
    // for their copies.
    PackSuperElement(se);
    SequenceControls(se->nn, se, 0);
  }
  se->head.used++;
  d->se = se;
  d->sub = NewPoolNodeVector(1, se->nn > 0 ? se->nn : 1, "CtSnLst");
  // Copy k stands for the element's node k, so the element's sketch, whose icons carry these
  // numbers, can be shown over either list.
  for (int32_t k = 1; k <= se->nn; k++) {
    const ControlNode *from = subNode(se, k);
    if (!from) continue;
    ControlNode copy = *from;
    int size = from->kind >= 0 && from->kind < CTRL_KIND_COUNT ? CtrlKindTables[from->kind].dataSize : 0;
    // The struct copy shares the data pointer with the element's node; a block of its own keeps
    // settings made on the copy out of the element.
    if (from->data && size > 0) {
      copy.data = blk_alc(&PrjPool, (size_t)size, "pcd");
      memcpy(copy.data, from->data, (size_t)size);
      if (from->kind >= 23 && from->kind <= 26) {
        CtrlSum *m = static_cast<CtrlSum *>(copy.data);
        int hi = m->pc ? m->pc.hi : 3;
        // The byte copy still points to the element's input vector, so the copy gets a new one of
        // the same extent: 0 to 5 for hi 5, or 0 to 3 where there was none.
        m->pc = NewPoolNodeVector(0, hi, "pc_sum");
        m->cnode = IdxVec<int32_t>();
        m->m = 0;
      }
    }
    // These pointers lead to the element's nodes, not to the copies; showCopies wires the copies
    // to each other afterwards.
    copy.pc1 = copy.pc2 = nullptr;
    copy.c1 = copy.c2 = 0;
    copy.nIcons = 0;
    snprintf(copy.name, sizeof copy.name, "<none>");
    int32_t cn = AddCtrlNode(&copy);
    d->sub[k] = CtLst.vec[cn];
    if (from == se->inNode) d->inNode = d->sub[k];
    if (from == se->outNode) d->outNode = d->sub[k];
  }
  if (CheckSuperNodeName(name, super)) snprintf(super->name, sizeof super->name, "%s", name);
  if (d->outNode) snprintf(d->outNode->name, sizeof d->outNode->name, "%s", super->name);
  SuperNodeState.created = 1;
  // Its links on the building level wired: the arrow into it, the links leaving it.
  ConnectActuator(0, SuperNodeState.row, SuperNodeState.col);
  // Links leaving the super node carry the number of its output copy, since that node supplies the
  // value.
  if (d->outNode) WireFromNode(SuperNodeState.row, SuperNodeState.col, d->outNode->nr);
  // Back to the super sketchpad with the copies wired.
  if (Levels.current) StoreLevelIcons(Levels.current);
  EnterSuperArrays();
  showCopies(super);
  ProjectModified = 1;
  return nr;
}

int BeginExistingSuperNode(int32_t nr) {
  CtrlSup *d = supOf(nr);
  if (!d || !d->se || !d->sub) return 0;
  // Filled in before entering the pad, while the cursor still stands on the building level.
  SuperNodeState = {1, nr, SketchView.cursorRow, SketchView.cursorCol, d->se, 0};
  SuperNodeSketchMode(1, 1, 0);
  showCopies(CtLst.vec[nr]);
  return 1;
}

// A phantom, cell code 186, counts as set once its copy has a first input; a number that leads to
// no copy counts as unset. It reads the current cells, so the super node must be the sketch shown.
// Returns 1 if one is unset.
int CheckPhantomsSet(CtrlSup *d, int show) {
  if (SketchGrid.scolors) memset(SketchGrid.scolors.data, PAL_BACKGROUND, SketchGrid.cells);
  int found = 0;
  const CellSet &g = SketchGrid.cur;
  for (int r = 0; d && d->se && g.links && r < SketchGrid.rows; r++)
    for (int c = 0; c < SketchGrid.cols; c++) {
      if (g.links(r, c) != 186) continue;
      int32_t k = g.ctrls(r, c);
      const ControlNode *copy = d->sub && k >= 1 && k <= d->se->nn && k <= d->sub.hi ? d->sub[k] : nullptr;
      if (copy && copy->pc1) continue;
      MarkCellError(r, c);
      found = 1;
    }
  if (found && show) ShowMessage(ERROR_SEV, "Highlighted phantom nodes must be set", "");
  return found;
}

// The building's list is put in use before the pad is left. Nothing is stored from the pad, as the
// sketch belongs to the element.
static void closeSuperNode(void) {
  SuperNodeState = {};
  CtrlEditMode = 0;
  UseBuildingList();
  SuperNodeSketchMode(0, 1, 0);
}

// Returns 1 when the super node must stay open, 0 once it is closed. Before creation there is no
// node, so it simply closes. Unset phantoms hold back OK but not Cancel.
int FinishSuperNode(int ok, const char *name, const char *description) {
  if (CtrlNodeDialogOpen) return 1;
  ControlNode *s = SuperNodeState.nr >= 1 && SuperNodeState.nr <= CtLst.count ? CtLst.vec[SuperNodeState.nr] : nullptr;
  CtrlSup *d = supOf(SuperNodeState.nr);
  if (s && d) {
    if (ok && CheckPhantomsSet(d, 1)) return 1;
    // A created super node stays on Cancel too; an existing one changes only on OK.
    if (ok || SuperNodeState.created) {
      // Also tested on Cancel for a node just created, because that node stays in the project.
      if (!CheckSuperNodeName(name, s)) return 1;
      snprintf(s->name, sizeof s->name, "%s", name);
      if (d->outNode) snprintf(d->outNode->name, sizeof d->outNode->name, "%s", name);
      if (description) {
        snprintf(s->desc, sizeof s->desc, "%s", description);
        // Line breaks become blanks to keep the description on one line; a return and line feed
        // pair gives two blanks.
        for (char *p = s->desc; *p; p++)
          if (*p == '\r' || *p == '\n') *p = ' ';
      }
      ProjectModified = 1;
    }
  }
  closeSuperNode();
  return 0;
}

// Ends whatever the super sketchpad is showing, without asking, so that BuildingCheck works on the
// building's cells. An open element is stored first; an open super node is closed without its name
// or phantoms being checked.
void FinishSuperEditing(void) {
  if (ShownElement) leaveElementMode(nullptr);
  else if (SuperNodeState.active) closeSuperNode();
  else if (SuperPad.active) SuperNodeSketchMode(0, 1, 0);
  CtrlEditMode = 0;
  UseBuildingList();
  superPadPort.closeDialogs();
}
