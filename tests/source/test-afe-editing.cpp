// Tests of airflow element editing around the model dialogs: the super element dialog's
// chain over plain controls and through New and Edit, the model summary of every kind,
// and the icon push to the paths of the example house on its three levels.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "afe-dialogs.h"
#include "afe-kinds.h"
#include "afe-model-text.h"
#include "afe-super.h"
#include "heap.h"
#include "levels.h"
#include "plain-dialog.h"
#include "prj-read.h"
#include "prj-text.h"
#include "project-life.h"
#include "project-writer.h"
#include "sketch-grid.h"
#include "sketch-port.h"
#include "test-support.h"

namespace {

/* A row chosen in a list or combo (the notice is the test's own call). */
void choose(Dialog &d, int id, int row) { listSelect(d.h(id), row); }
using Rows = std::vector<std::string>;

/* Three elements in name order: an orifice, a crack and a super element. */
struct Elements {
  AfeData a = {}, b = {};
  AfeSupData sup = {};
  FlowElement e[3] = {};
  NamedList list = {};
  Elements() {
    const char *names[3] = {"Alpha", "Beta", "Super"};
    const int kinds[3] = {AFE_PLR_ORFC, AFE_PLR_CRACK, AFE_SUP_AFE};
    void *data[3] = {&a, &b, &sup};
    for (int i = 0; i < 3; i++) {
      snprintf(e[i].head.name, NAMELEN, "%s", names[i]);
      e[i].head.nr = i + 1;
      e[i].kind = (int16_t)kinds[i];
      e[i].data = data[i];
      e[i].head.next = i < 2 ? &e[i + 1].head : nullptr;
    }
    list.first = &e[0].head;
    list.last = &e[2].head;
  }
};

TEST(SuperDialog, ChainEditing) {
  Dialog dlg;
  Elements x;
  FlowElement copy = {};
  AfeSupData scratch = {};
  copy.kind = AFE_SUP_AFE;
  copy.data = &scratch;
  SuperDialogState s = {};
  s.ctx = {&copy, &x.list};
  SuperElevation = 0.0f;
  SuperOpen(&dlg, &s);
  // Super elements are never offered; the first entry is the current one.
  EXPECT_EQ(dlg.rows(IDC_SUP_AVAILABLE), (Rows{"Alpha", "Beta"}));
  EXPECT_EQ(s.available, &x.e[0]);
  EXPECT_EQ(dlg.text(IDC_AFE_FORMULA), "Orifice area data");
  EXPECT_EQ(dlg.items[IDC_SUP_DELETE].field.enabled, 0);
  // Replace on an empty chain has nothing to replace.
  SuperCommand(&dlg, &s, IDC_SUP_REPLACE);
  EXPECT_EQ(scratch.first, nullptr);
  // One sub-element is not enough.
  SuperCommand(&dlg, &s, IDC_SUP_ADD);
  fieldSet(&dlg.items[IDC_SUP_NAME], "Chain");
  {
    ReportCapture r;
    EXPECT_EQ(SuperOk(&dlg, &s), 0);
    EXPECT_TRUE(r.contains("A super air flow element requires at least 2 sub elements.")) << r.all;
  }
  // Beta at 1.5 m, schedulable: the mark leaves every other line; then ft for all lines.
  choose(dlg, IDC_SUP_AVAILABLE, 1);
  SuperAvailableChosen(&dlg, &s);
  fieldSet(&dlg.items[IDC_SUP_ELEVATION], "1.5");
  SuperFieldLeft(&dlg, &s, IDC_SUP_ELEVATION);
  dlg.items[IDC_SUP_SCHEDULABLE].field.checked = 1;
  SuperCommand(&dlg, &s, IDC_SUP_ADD);
  SuperCommand(&dlg, &s, IDC_SUP_ADD);
  EXPECT_EQ(dlg.rows(IDC_SUP_LIST), (Rows{"0\tN\tN\tAlpha", "1.5\tN\tN\tBeta", "1.5\tY\tN\tBeta"}));
  SuperUnitChosen(&dlg, &s, 1);
  EXPECT_EQ(dlg.rows(IDC_SUP_LIST)[1], "4.9213\tN\tN\tBeta");
  EXPECT_FLOAT_EQ(scratch.first->next->value, 1.5f);
  // The first line chosen: its element, flags and elevation come back; Replace puts Beta there.
  choose(dlg, IDC_SUP_LIST, 0);
  SuperLineChosen(&dlg, &s);
  EXPECT_EQ(s.available, &x.e[0]);
  EXPECT_EQ(dlg.items[IDC_SUP_SCHEDULABLE].field.checked, 0);
  choose(dlg, IDC_SUP_AVAILABLE, 1);
  SuperAvailableChosen(&dlg, &s);
  SuperCommand(&dlg, &s, IDC_SUP_REPLACE);
  EXPECT_EQ(dlg.rows(IDC_SUP_LIST)[0], "0\tN\tN\tBeta");
  // Delete with nothing chosen removes the first line.
  choose(dlg, IDC_SUP_LIST, -1);
  SuperCommand(&dlg, &s, IDC_SUP_DELETE);
  EXPECT_EQ(dlg.rows(IDC_SUP_LIST).size(), 2u);
  EXPECT_EQ(SuperOk(&dlg, &s), 1);
  EXPECT_STREQ(copy.head.name, "Chain");
  for (AfeSubElement *n = scratch.first; n;) {
    AfeSubElement *next = n->next;
    free_e(n, sizeof *n);
    n = next;
  }
}

/* New and Edit of super elements through ports that play the dialog's rules. */
struct SuperPorts {
  AfeDialogPorts saved = afeDialogPorts;
  NamedList savedList = AfeSorted;
  BlockPool *savedPool = PrjPool;
  Dialog dlg;
  std::function<int(SuperDialogState &)> play;
  static SuperPorts *now;
  SuperPorts() {
    now = this;
    PrjPool = nullptr;
    afeDialogPorts.chooser = [](void *, const FlowElement *) { return 2000 + AFE_SUP_AFE; };
    afeDialogPorts.superDialog = [](void *, AfeDialogContext *c) {
      SuperDialogState s = {};
      s.ctx = *c;
      SuperOpen(&now->dlg, &s);
      return now->play(s);
    };
    afeDialogPorts.modelDialog = [](void *, int, AfeDialogContext *c) {
      snprintf(c->elem->head.name, NAMELEN, "%s", "Made");
      return 1;
    };
  }
  ~SuperPorts() {
    afeDialogPorts = saved;
    if (PrjPool) blk_free(PrjPool, "block");
    AfeSorted = savedList;
    PrjPool = savedPool;
  }
};
SuperPorts *SuperPorts::now = nullptr;

TEST(SuperDialog, CancelKeepsTheStoredChainAndMadeElements) {
  SuperPorts p;
  Elements x;
  AfeSorted = x.list;
  p.play = [&](SuperDialogState &s) {
    SuperCommand(&p.dlg, &s, IDC_SUP_ADD);
    SuperCommand(&p.dlg, &s, IDC_SUP_ADD);
    fieldSet(&p.dlg.items[IDC_SUP_NAME], "Pair");
    return SuperOk(&p.dlg, &s) ? 1 : 2;
  };
  FlowElement *pair = NewAirflowElement(nullptr);
  ASSERT_NE(pair, nullptr);
  AfeSupData *stored = afeSup(pair);
  ASSERT_NE(stored->first, nullptr);
  EXPECT_EQ(stored->first->elem, &x.e[0]);
  EXPECT_EQ(stored->count, 2);
  // An edit that deletes a line and makes a new element, then is cancelled: the stored
  // chain is as it was, the new element stays in the list.
  AfeSubElement *first = stored->first;
  afeDialogPorts.chooser = [](void *, const FlowElement *) { return 2000 + AFE_PLR_ORFC; };
  p.play = [&](SuperDialogState &s) {
    SuperCommand(&p.dlg, &s, IDC_SUP_DELETE);
    SuperCommand(&p.dlg, &s, IDC_SUP_NEW);
    EXPECT_EQ(s.available->head.name, std::string("Made"));
    return 2;
  };
  EXPECT_EQ(EditAirflowElement(nullptr, pair), 0);
  EXPECT_EQ(afeSup(pair), stored);
  EXPECT_EQ(stored->first, first);
  EXPECT_NE(first->next, nullptr);
  bool made = false;
  for (NamedRecord *r = AfeSorted.first; r; r = r->next) made |= strcmp(r->name, "Made") == 0;
  EXPECT_TRUE(made);
}

TEST(ModelSummary, EveryKindsRows) {
  struct Case {
    int kind;
    const char *type, *formula, *names;   // names joined by '|'
  } cases[] = {
      {0, "One-way flow using powerlaw", "Orifice area data",
       "Cross sectional area|Hydraulic diameter|Transition Reynolds number|Discharge coefficient|Flow exponent"},
      {1, "One-way flow using powerlaw", "Leakage area data (per item)",
       "Leakage area per item|Reference parameters:|   Pressure drop|   Discharge coefficient|   Flow exponent"},
      {2, "One-way flow using powerlaw", "Leakage area data (per unit length)",
       "Leakage area per unit length|Reference parameters:|   Pressure drop|   Discharge coefficient|   Flow exponent"},
      {3, "One-way flow using powerlaw", "Leakage area data (per unit area)",
       "Leakage area per unit area|Reference parameters:|   Pressure drop|   Discharge coefficient|   Flow exponent"},
      {4, "One-way flow using powerlaw", "Connection (Torva) data", "Flow area|Flow coefficient|Flow exponent"},
      {5, "One-way flow using powerlaw", "Q = C(dP)^n", "Flow coefficient (C)|Flow exponent (n)"},
      {6, "One-way flow using powerlaw", "F = C(dP)^n", "Flow coefficient (C)|Flow exponent (n)"},
      {7, "One-way flow using powerlaw", "Test data (1 point)", "Pressure drop|Flow rate|Flow exponent"},
      {8, "One-way flow using powerlaw", "Test data (2 points)",
       "First data point:|   Pressure drop|   Flow rate|Second data point:|   Pressure drop|   Flow rate|Flow exponent"},
      {9, "One-way flow using powerlaw", "Crack description", "Crack length|Crack width|Flow exponent"},
      {10, "One-way flow using powerlaw", "Stairwell description",
       "Distance between levels|Cross-sectional area|Density of people|Type of stair treads|Flow exponent"},
      {11, "One-way flow using powerlaw", "Shaft description",
       "Distance between levels|Cross-sectional area|Perimeter|Roughness|Flow exponent"},
      {12, "Backdraft damper", "Q = C(dP)^n",
       "Delta P > 0|   Coefficient (C)|   Exponent (n)|Delta P < 0|   Coefficient (C)|   Exponent (n)"},
      {13, "Backdraft damper", "F = C(dP)^n",
       "Delta P > 0|   Coefficient (C)|   Exponent (n)|Delta P < 0|   Coefficient (C)|   Exponent (n)"},
      {14, "Self-Regulating Vent", "Q = Qo[1-exp(-dP/dPo)]", "Max Flow Rate|Regulating Pressure|Reverse Flow Fraction"},
      {15, "One-way flow using quadratic", "dP = a\xB7Q + b\xB7Q\xB2", "Coefficient (a)|Coefficient (b)"},
      {16, "One-way flow using quadratic", "dP = a\xB7" "F + b\xB7" "F\xB2", "Coefficient (a)|Coefficient (b)"},
      {17, "One-way flow using quadratic", "Crack description",
       "Crack length|Crack width|Crack depth|Number of bends|Coefficient (a)|Coefficient (b)"},
      {18, "One-way flow using quadratic", "Test data (2 points)",
       "First data point:|   Pressure drop|   Flow rate|Second data point:|   Pressure drop|   Flow rate|Coefficient (a)|"
       "Coefficient (b)"},
      {19, "Two-way flow", "One-opening", "Height|Width|Discharge coefficient|Exponent"},
      {20, "Two-way flow", "Two-opening",
       "Height|Width|Distance above/below midpoint|Discharge coefficient|Flow coefficient|Exponent"},
      {21, "Fan and forced flow", "Constant mass flow", "Design maximum flow rate"},
      {22, "Fan and forced flow", "Constant volume flow", "Design maximum flow rate"},
      {24, "Cubic Spline Fit", "F vs P", ""},
      {27, "Cubic Spline Fit", "P vs Q", ""},
      {28, "Super Airflow Element", "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    FlowElement e = {};
    AfeData d;
    e.kind = (int16_t)c.kind;
    if (c.kind < AFE_FAN_FAN) AfeDefaults(c.kind, &d, &e.icon);
    else memset(&d, 0, sizeof d);
    e.data = &d;
    AfeModelText t = AfeModelSummary(&e);
    EXPECT_EQ(t.type, c.type);
    EXPECT_EQ(t.formula, c.formula);
    std::string names = t.names;
    for (char &ch : names) ch = ch == '\n' ? '|' : ch;
    if (!names.empty()) names.pop_back();
    EXPECT_EQ(names, c.names);
  }
  // Values in the element's units; headings without value or unit; the treads by word.
  FlowElement e = {};
  AfeData d;
  e.kind = AFE_PLR_ORFC;
  AfeDefaults(AFE_PLR_ORFC, &d, &e.icon);
  d.s[AFE_ORF_UAREA] = 2;  // cm2
  e.data = &d;
  AfeModelText t = AfeModelSummary(&e);
  EXPECT_EQ(t.values.substr(0, t.values.find('\n')), "100");
  EXPECT_EQ(t.units.substr(0, t.units.find('\n')), "cm\xB2");
  e.kind = AFE_PLR_STAIR;
  AfeDefaults(AFE_PLR_STAIR, &d, &e.icon);
  t = AfeModelSummary(&e);
  EXPECT_NE(t.values.find("\nclosed\n"), std::string::npos) << t.values;
  e.kind = AFE_PLR_LEAK1;
  AfeDefaults(AFE_PLR_LEAK1, &d, &e.icon);
  t = AfeModelSummary(&e);
  EXPECT_EQ(t.values.substr(t.values.find('\n') + 1, 1), "\n");
  // A fan curve of three points: the count in two characters, six point rows.
  AfeFanData fan = {};
  fan.npts = 3;
  e.kind = AFE_FAN_FAN;
  e.data = &fan;
  t = AfeModelSummary(&e);
  EXPECT_NE(t.names.find("Fan performance data ( 3 pts)\n   Flow Rate[ 0]\n   Pressure Rise[ 0]\n"), std::string::npos);
  EXPECT_NE(t.names.find("Pressure Rise[ 2]\n"), std::string::npos);
  // On the path sheet: an element of a kind above 28 leaves nothing of the one before.
  Dialog dlg;
  FlowPath path = {};
  path.elem = &e;
  e.kind = AFE_PLR_ORFC;
  e.data = &d;
  AfeDefaults(AFE_PLR_ORFC, &d, &e.icon);
  ShowElementModel(&dlg, &path);
  EXPECT_NE(dlg.text(IDC_MODEL_NAMES), "");
  e.kind = 30;
  ShowElementModel(&dlg, &path);
  EXPECT_EQ(dlg.text(IDC_AFE_TYPE), "INVALID TYPE");
  EXPECT_EQ(dlg.text(IDC_MODEL_NAMES) + dlg.text(IDC_MODEL_VALUES) + dlg.text(IDC_MODEL_UNITS), "");
  path.elem = nullptr;
  ShowElementModel(&dlg, &path);
  EXPECT_EQ(dlg.text(IDC_AFE_TYPE) + dlg.text(IDC_AFE_FORMULA), "");
}

/* ---- the icon push on the example house ---- */

int repaints = 0;

class PathIcons : public ::testing::Test {
protected:
  SketchPort saved = sketchPort;
  void SetUp() override {
    startEditorSession("afe-icons");
    ASSERT_EQ(ReadProjectFile(examplePath("house.prj").c_str()), 1);
    sketchPort.repaint = [] { repaints++; };
  }
  void TearDown() override {
    sketchPort = saved;
    endEditorSession();
  }
  static FlowElement *element(const char *name) {
    for (NamedRecord *r = AfeSorted.first; r; r = r->next)
      if (strcmp(r->name, name) == 0) return reinterpret_cast<FlowElement *>(r);
    return nullptr;
  }
  /* Kinds of the cells of a set showing the path numbers, in the order given. */
  static std::vector<int> cellKinds(CellSet &set, std::vector<int> paths) {
    std::vector<int> kinds;
    for (int nr : paths)
      for (int r = 0; r < SketchGrid.rows; r++)
        for (int c = 0; c < SketchGrid.cols; c++)
          if (set.sketch(r, c) >= 23 && set.sketch(r, c) <= 31 && set.paths(r, c) == nr) kinds.push_back(set.sketch(r, c));
    return kinds;
  }
  static std::vector<int> listKinds(const Level *l, std::vector<int> paths) {
    std::vector<int> kinds;
    for (int nr : paths)
      for (const SketchIcon *i = l->icons; i; i = i->next)
        if (i->kind >= 23 && i->kind <= 31 && i->nr == nr) kinds.push_back(i->kind);
    return kinds;
  }
};

TEST_F(PathIcons, EveryPathOfTheElementOnEveryLevelTakesItsIcon) {
  // Levels bottom up: Ground (paths 11..19), First (6..10), Second (1..5). WallCrack is the
  // element of paths 2, 5, 6, 10, 13, 15, 19; path 18 is a fan path of another element.
  Level *ground = LevFirst, *first = ground->next, *second = first->next;
  SetCurrentLevel(first);
  FlowElement *crack = element("WallCrack");
  ASSERT_NE(crack, nullptr);
  crack->icon = AFE_ICON_LARGE;
  SketchView.topRow = SketchView.leftCol = 0;
  SketchView.visRows = SketchView.visCols = 0;   // nothing visible
  repaints = 0;
  EXPECT_EQ(UpdatePathIcons(crack), 0);
  EXPECT_EQ(repaints, 0);
  EXPECT_EQ(cellKinds(SketchGrid.cur, {6, 10}), (std::vector<int>{25, 25}));
  EXPECT_EQ(cellKinds(SketchGrid.below, {13, 15, 19, 11}), (std::vector<int>{25, 25, 25, 23}));
  EXPECT_EQ(listKinds(ground, {13, 15, 19, 18}), (std::vector<int>{25, 25, 25, 29}));
  EXPECT_EQ(listKinds(second, {2, 5, 1}), (std::vector<int>{25, 25, 23}));
  for (int nr : {2, 5, 6, 10, 13, 15, 19}) EXPECT_EQ(PthLst.vec[nr]->icn, 25) << nr;
  EXPECT_EQ(PthLst.vec[11]->icn, 23);
  // The level below reloads from its list: the new icon stays.
  SetCurrentLevel(second);
  SetCurrentLevel(ground);
  EXPECT_EQ(cellKinds(SketchGrid.cur, {13, 15, 19}), (std::vector<int>{25, 25, 25}));
  // Visible cells are repainted; a library element pushes nothing.
  crack->icon = AFE_ICON_SMALL;
  SketchView.visRows = SketchGrid.rows;
  SketchView.visCols = SketchGrid.cols;
  EXPECT_EQ(UpdatePathIcons(crack), 1);
  EXPECT_EQ(repaints, 1);
  FlowElement library = *crack;
  library.icon = AFE_ICON_LARGE;
  EXPECT_EQ(UpdatePathIcons(&library), 0);
  EXPECT_EQ(cellKinds(SketchGrid.cur, {13}), (std::vector<int>{23}));
}

}  // namespace
