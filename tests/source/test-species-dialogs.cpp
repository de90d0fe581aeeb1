// Tests of the species dialogs (142, 144) and the kinetic reaction dialog (205) over plain
// controls: the contaminant sums that keep dialog 142 open, the concentration unit carried
// to a new unit kind, Delete by reference counts (filter loadings included), a deleted
// species whose record comes back as another, and the reaction pair list's order and edits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CUTILS.h"
#include "UNITS.h"
#include "contaminants.h"
#include "editor-services.h"
#include "fake-ports.h"
#include "item-dialog-fixture.h"
#include "library-data.h"
#include "library-manager.h"
#include "prj-read.h"
#include "prj-text.h"
#include "reaction-dialog.h"
#include "species-dialogs.h"
#include "test-support.h"

namespace {

// Stands in for the dialogs' own initialisation: the script calls it with the dialog's id, and the
// matching open function fills the controls. Dialogs 144 and 205 get their edit record through the
// untyped param, so the cast is right only if the command passes a SpeciesEdit or a ReactionEdit
// for that id.
void openDialog(int id, PlainDialog &d, void *param) {
  if (id == DLG_PROJECT_SPECIES) SpeciesDlgOpen(&d);
  if (id == DLG_SPECIES) SpeciesPropsOpen(&d, static_cast<SpeciesEdit *>(param));
  if (id == DLG_REACTIONS) ReactionDlgOpen(&d, static_cast<ReactionEdit *>(param));
}

/* Species lines: name, non-trace flag, molar mass, CCdef; all in use. */
struct Sp {
  const char *name;
  int t;
  const char *molwt, *ccdef;
};
// Builds the contaminants section from the list. Contaminants are numbered 1 to n in list order
// and the species records follow in that same order, so entry k of the list is both species k and
// contaminant k.
std::string speciesSection(const std::vector<Sp> &list) {
  std::string s = std::to_string(list.size()) + " ! contaminants:\n ";
  for (size_t i = 1; i <= list.size(); i++) s += " " + std::to_string(i);
  s += "\n" + std::to_string(list.size()) + " ! species:\n";
  int n = 0;
  // Each species takes two lines, its record and a description "d". For {"A", 1, "28", "0.5"} the
  // first is "1 1 1 28 0 0 0 2e-05 0.5 1000 0 0 0 0 0 0 A": number, in-use flag, non-trace flag,
  // molar mass, and the default concentration after 2e-05.
  for (const Sp &p : list)
    s += std::to_string(++n) + " 1 " + std::to_string(p.t) + " " + p.molwt + " 0 0 0 2e-05 " + p.ccdef +
         " 1000 0 0 0 0 0 0 " + p.name + "\nd\n";
  return s + "-999\n";
}
/* A project of these species without zones or junctions (no tables to match), plus any
 * other sections given. */
std::string speciesProject(const std::vector<Sp> &list, std::map<std::string, std::string> more = {}) {
  std::map<std::string, std::string> s = {{"contaminants", speciesSection(list)},
                                          {"zones", "0 ! zones:\n-999\n"},
                                          {"initial zone concentrations", "0 ! initial zone concentrations:\n-999\n"},
                                          {"flow paths", "0 ! flow paths:\n-999\n"},
                                          {"duct junctions", "0 ! duct junctions:\n-999\n"},
                                          {"initial junction concentrations", "0 ! initial junction concentrations:\n-999\n"},
                                          {"duct segments", "0 ! duct segments:\n-999\n"}};
  // Assigned after the empty defaults, so a section given by the caller replaces the default of
  // the same name instead of being ignored.
  for (auto &m : more) s[m.first] = m.second;
  return projectText(s);
}

// Runs each test in an editor session of its own, with scripted dialogs in place of windows. A
// test queues what the user does with script.then and then calls the command that opens the
// dialog.
struct SpeciesDialogs : ::testing::Test {
  FakePorts ports;
  DialogScript script{openDialog};
  void SetUp() override {
    startEditorSession("species-dialogs");
    // Questions are answered 1, Yes, so that no edit stops at a confirmation.
    ports.onAsk = [](int, const char *) { return 1; };
  }
  void TearDown() override {
    int32_t t, n;
    RealSum sum;
    ListContaminants(&t, &n, &sum, 0);
    endEditorSession();
  }
  // Finds a species by name in the project's sorted list, null when there is none. The cast relies
  // on the element head being the first member of Species. Look the species up again after an
  // edit, since the edit may have replaced its record.
  static Species *species(const char *name) {
    return reinterpret_cast<Species *>(LookupElement(SpcsLst.sorted.first, name));
  }
  static std::vector<std::string> order() {
    std::vector<std::string> v;
    for (int32_t k = 0; k < nctm; k++) v.push_back(Ctm[k]->head.name);
    return v;
  }
};

TEST_F(SpeciesDialogs, TheContaminantSetDecidesWhetherTheDialogMayClose) {
  // The expected order is filled in only for sets that may close, and water is the index of H2O in
  // it, -1 without H2O. Non-trace defaults of 0.5 + 0.495 = 0.995 are accepted and 0.5 + 0.48 =
  // 0.98 refused. In the last case M and N2 make 1.0 without H2O's 0.01, and H2O comes third, at
  // index 2.
  struct Case {
    std::vector<Sp> species;
    int closes;
    std::vector<std::string> order;
    int water;
  } cases[] = {
      {{{"A", 1, "28", "0.5"}, {"B", 1, "32", "0.495"}}, 1, {"A", "B"}, -1},
      {{{"A", 1, "28", "0.5"}, {"B", 1, "32", "0.48"}}, 0, {}, -1},
      {{{"A", 1, "28", "1"}, {"T", 0, "44", "0"}}, 0, {}, -1},   // one non-trace
      // equal defaults by name, trace ones by name, water left out of the sum
      {{{"Z", 0, "1", "0"}, {"N2", 1, "28", "0.5"}, {"H2O", 1, "18", "0.01"}, {"C", 0, "1", "0"}, {"M", 1, "32", "0.5"}},
       1, {"M", "N2", "H2O", "C", "Z"}, 2},
  };
  for (const Case &c : cases) {
    // The trace text reads the first two species, so each case needs at least two.
    SCOPED_TRACE(c.species[0].ccdef + std::string(" ") + c.species[1].ccdef);
    ASSERT_EQ(readProjectText("sums.prj", speciesProject(c.species)), 0);
    ReportCapture messages;
    script.then(DLG_PROJECT_SPECIES, [&](PlainDialog &d) { return SpeciesDlgClose(&d); });
    RunContaminantsCommand(nullptr);
    EXPECT_EQ(messages.contains("WARNING"), !c.closes) << messages.all;
    if (c.closes) {
      EXPECT_EQ(order(), c.order);
      EXPECT_EQ(CtmH2O, c.water);
    }
  }
}

TEST_F(SpeciesDialogs, RemoveAndAddContaminantsByTheirLines) {
  ASSERT_EQ(readProjectText("use.prj", speciesProject({{"A", 1, "28", "0.5"}, {"B", 1, "32", "0.5"}})), 0);
  ReportCapture messages;
  script.then(DLG_PROJECT_SPECIES, [&](PlainDialog &d) {
    EXPECT_EQ(d.enabled(IDC_SPC_REMOVE_CTM), 0);
    // A non-trace contaminant's line carries the suffix, so the whole text is needed to pick it.
    d.pick(IDC_SPC_CTM_LIST, "A <non-trace>");
    SpeciesDlgSelection(&d, IDC_SPC_CTM_LIST);
    EXPECT_EQ(d.enabled(IDC_SPC_REMOVE_CTM), 1);
    SpeciesDlgCommand(&d, IDC_SPC_REMOVE_CTM);
    EXPECT_EQ(d.entries(IDC_SPC_CTM_LIST), std::vector<std::string>{"B <non-trace>"});
    EXPECT_EQ(d.text(IDC_SPC_NONTRACE), "1");
    EXPECT_EQ(SpeciesDlgClose(&d), 0);   // one non-trace contaminant
    EXPECT_TRUE(messages.contains("More than one non-trace contaminants required.")) << messages.all;
    // The species list still holds A and B, as Remove only ends A's use as a contaminant. The
    // flags select its first line, A.
    d[IDC_SPC_LIST].multi = {1, 0};
    SpeciesDlgSelection(&d, IDC_SPC_LIST);
    SpeciesDlgCommand(&d, IDC_SPC_ADD_CTM);
    EXPECT_EQ(d.text(IDC_SPC_COUNT), "2");
    return SpeciesDlgClose(&d);
  });
  RunContaminantsCommand(nullptr);
  EXPECT_EQ(nctm, 2);
}

TEST_F(SpeciesDialogs, AConcentrationUnitFollowsTheSpeciesToItsNewUnitKind) {
  ASSERT_EQ(readProjectText("units.prj", speciesProject({{"CO2", 0, "44.01", "0"}})), 0);
  // Taken while the molar mass is still 44.01, to compare with after each edit.
  int kind = ConcUnitKind(species("CO2"));
  struct Case {
    // The unit chosen and the one expected once the molar mass is 0. A volume fraction such as ppm
    // needs the molar mass to become a mass fraction, so it falls back to kg/kg; mass per volume
    // does not and stays. The \xB3 is a single-byte superscript three.
    const char *unit, *after;
  } cases[] = {{"ppm", "kg/kg"}, {"mg/m\xB3", "mg/m\xB3"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.unit);
    ReportCapture messages;
    script.then(DLG_SPECIES, [&](PlainDialog &d) {
      EXPECT_GE(d.pick(IDC_SP_CONC_UNITS, c.unit), 0);
      SpeciesPropsUnits(&d, IDC_SP_CONC_UNITS);
      d.type(IDC_SP_MOLWT, "0");
      // Typing only changes the control's text; leaving the field is what makes the dialog take
      // the value and rebuild the units.
      SpeciesPropsFieldLeft(&d, IDC_SP_MOLWT);
      EXPECT_TRUE(messages.contains("Modifying contaminant properties")) << messages.all;
      TextList &combo = d[IDC_SP_CONC_UNITS];
      EXPECT_EQ(combo.entries[(size_t)combo.selected], c.after);
      int focus = -1;
      return SpeciesPropsOk(&d, &focus);
    });
    EditSpecies(nullptr, species("CO2"));
    Species *sp = species("CO2");
    EXPECT_EQ(sp->molwt, 0.0f);
    EXPECT_STREQ(sp->unitName, c.after);
    // Puts the molar mass back, which must bring back the first unit kind and also gives the next
    // case the same start.
    sp->molwt = 44.01f;
    EXPECT_EQ(ConcUnitKind(sp), kind);
  }
}

/* The focus crosses the molar mass, diameter and density fields on the way to OK: a species
 * renamed, its fields left as shown, gives no warning about changing them; a value typed
 * over one does. */
TEST_F(SpeciesDialogs, OnlyAChangedPropertyWarnsOfVolumetricUnits) {
  ASSERT_EQ(readProjectText("rename.prj", speciesProject({{"CO2", 0, "44.0098", "0"}})), 0);
  species("CO2")->mdiam = 1.234567e-6f;   // more digits than the field shows
  species("CO2")->edens = 1000.0f;
  struct Case {
    const char *what, *name, *molwt;
    bool warned;
  } cases[] = {{"renamed, the fields left as shown", "CO2b", nullptr, false},
               {"the molar mass typed over", "CO2c", "44.5", true}};
  // The cases build on each other: the second edits the species under the name the first gave it,
  // CO2b.
  const char *current = "CO2";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ReportCapture messages;
    script.then(DLG_SPECIES, [&](PlainDialog &d) {
      d.type(IDC_SP_NAME, c.name);
      SpeciesPropsFieldLeft(&d, IDC_SP_NAME);
      if (c.molwt) d.type(IDC_SP_MOLWT, c.molwt);
      // All three fields are left in both cases, so a warning can come only from a changed value,
      // not from the focus passing.
      for (int id : {IDC_SP_MOLWT, IDC_SP_DIAM, IDC_SP_DENS}) SpeciesPropsFieldLeft(&d, id);
      int focus = -1;
      return SpeciesPropsOk(&d, &focus);
    });
    EditSpecies(nullptr, species(current));
    EXPECT_EQ(messages.contains("Modifying contaminant properties"), c.warned) << messages.all;
    EXPECT_NE(species(c.name), nullptr);
    current = c.name;
  }
}

TEST_F(SpeciesDialogs, DeleteFollowsEveryKindOfReference) {
  // F only in a filter's initial loading; S by a source element; R by a reaction; X by the
  // sensor of a control super element; U unused.
  std::string text = speciesProject(
      {{"F", 0, "1", "0"}, {"R", 0, "1", "0"}, {"S", 0, "1", "0"}, {"U", 0, "1", "0"}, {"X", 0, "1", "0"}},
      {{"filter elements", "1 ! filter elements:\n1 pf0 0.1 0.02 50 0 0 FltPf0\nparticle filter\n 3 0\n"
                           " 1e-07 0.1\n 1e-06 0.5\n 1e-05 0.9\n-999\n"},
       {"filters", "1 ! filters:\n  1   1   1\n   0.2 1\n   F 0.001\n-999\n"},
       {"kinetic reactions", "1 ! kinetic reactions:\n1 1 Rx\nr\n R R 0.001\n-999\n"},
       {"source/sink elements", "1 ! source/sink elements:\n1 S ccf SrcCcf\nc\n 1e-06 0 0 0\n-999\n"}});
  ASSERT_EQ(readProjectText("refs.prj", text), 0);
  // The control super element is built by hand from locals: a sensor pointing at X, a node holding
  // the sensor, and a node vector indexed from 1, of which nn = 1 makes only nodes[1] count.
  CtrlSns sensor = {};
  sensor.spcs = species("X");
  ControlNode node = {};
  node.kind = CTRL_SNS;
  node.data = &sensor;
  ControlSuperElement se = {};
  snprintf(se.head.name, NAMELEN, "SE");
  se.nn = 1;
  se.nodes = alc_v<ControlNode *>(1, 2, "nodes");
  se.nodes[1] = &node;
  // A list of one element: the same head is both first and last.
  SELst.sorted = NamedList{&se.head, &se.head, nullptr};
  script.then(DLG_PROJECT_SPECIES, [&](PlainDialog &d) {
    for (const char *name : {"F", "R", "S", "U", "X"}) {
      SCOPED_TRACE(name);
      // Clears the flags of the earlier selection, so that just the species picked next counts.
      d[IDC_SPC_LIST].multi.assign((size_t)d[IDC_SPC_LIST].count, 0);
      d[IDC_SPC_LIST].selected = d.pick(IDC_SPC_LIST, name);
      SpeciesDlgSelection(&d, IDC_SPC_LIST);
      EXPECT_EQ(d.enabled(IDC_SPC_DELETE), strcmp(name, "U") == 0);
    }
    // Several selected, one of them referenced.
    d[IDC_SPC_LIST].selected = -1;
    // By name the lines are F, R, S, U, X, so this selects F and U. F's filter loading must block
    // Delete for both, and Edit takes one species at a time.
    d[IDC_SPC_LIST].multi = {1, 0, 0, 1, 0};
    SpeciesDlgSelection(&d, IDC_SPC_LIST);
    EXPECT_EQ(d.enabled(IDC_SPC_DELETE), 0);
    EXPECT_EQ(d.enabled(IDC_SPC_EDIT), 0);
    return SpeciesDlgClose(&d);
  });
  RunContaminantsCommand(nullptr);
  // Unlinks the local super element before the test returns; otherwise the session's end would
  // find a list pointing at objects that no longer exist.
  SELst.sorted = NamedList{};
  se.nodes = free_v(se.nodes, "nodes");
}

TEST_F(SpeciesDialogs, ADeletedContaminantsRecordTakenByANewSpeciesStartsItsTablesAgain) {
  std::string text = projectText({{"initial zone concentrations", "2 ! initial zone concentrations:\n"
                                                                  "   1  1.000e-03\n   2  7.000e-04\n-999\n"}});
  ASSERT_EQ(readProjectText("swap.prj", text), 0);
  ASSERT_EQ(RebuildContaminants(), 0);
  Species *co2 = species("CO2");
  ASSERT_NE(co2, nullptr);
  EXPECT_FLOAT_EQ(ZnLst.vec[1]->CC0[0], 1e-3f);
  script.then(DLG_PROJECT_SPECIES, [&](PlainDialog &d) {
    SpeciesDlgCommand(&d, IDC_SPC_DELETE);   // CO2 is selected on opening
    EXPECT_EQ(d.entries(IDC_SPC_LIST), std::vector<std::string>{});
    // Queued from inside the open dialog, because New opens dialog 144 on top of it and needs its
    // script ready by then.
    script.then(DLG_SPECIES, [](PlainDialog &p) {
      p.type(IDC_SP_NAME, "SF6");
      p.type(IDC_SP_MOLWT, "146.06");
      SpeciesPropsFieldLeft(&p, IDC_SP_MOLWT);
      int focus;
      return SpeciesPropsOk(&p, &focus);
    });
    SpeciesDlgCommand(&d, IDC_SPC_NEW);
    EXPECT_EQ(d.entries(IDC_SPC_CTM_LIST), std::vector<std::string>{"SF6"});
    return SpeciesDlgClose(&d);
  });
  EXPECT_EQ(RunContaminantsCommand(nullptr), 1);
  Species *sf6 = species("SF6");
  ASSERT_NE(sf6, nullptr);
  EXPECT_EQ(sf6, co2);   // the same record, another species
  // The 1.000e-03 read for CO2 must not pass to SF6. The record's address is the same, so a check
  // by pointer alone would take SF6 for the old contaminant and keep its values.
  EXPECT_EQ(ZnLst.vec[1]->CC0[0], 0.0f);
  EXPECT_EQ(JctLst.vec[1]->CC0[0], 0.0f);
  EXPECT_EQ(AmbientZone.CC0[0], 0.0f);
}

/* ---- kinetic reactions ------------------------------------------------------------------ */

struct ReactionDialog : SpeciesDialogs {
  void SetUp() override {
    // The base set-up must come first: it starts the session the project is read into.
    SpeciesDialogs::SetUp();
    ASSERT_EQ(readProjectText("knr.prj", speciesProject({{"A", 0, "1", "0"}, {"AB", 0, "1", "0"}, {"B", 0, "1", "0"},
                                                          {"BC", 0, "1", "0"}, {"C", 0, "1", "0"}})),
              0);
  }
  // Fills the three controls without pressing a button, so that a test can follow with either Add
  // or Replace.
  static void pair(PlainDialog &d, const char *reactant, const char *product, const char *coef) {
    d.pick(IDC_KNR_REACTANT, reactant);
    d.pick(IDC_KNR_PRODUCT, product);
    d.type(IDC_KNR_COEF, coef);
  }
  static void add(PlainDialog &d, const char *reactant, const char *product, const char *coef) {
    pair(d, reactant, product, coef);
    ReactionDlgCommand(&d, IDC_KNR_ADD);
  }
  // Gives the reaction's pairs in list order as text, such as "A>B 0.05", so that order and
  // content are compared together.
  static std::vector<std::string> terms(const KineticReaction *r) {
    std::vector<std::string> v;
    for (KnrTerm *t = r->terms; t; t = t->next) {
      char line[64];
      snprintf(line, sizeof line, "%s>%s %g", t->source->head.name, t->product->head.name, (double)t->coef);
      v.push_back(line);
    }
    return v;
  }
};

TEST_F(ReactionDialog, PairsKeepTheirOrderAndEditsActOnTheCopy) {
  ReportCapture messages;
  script.then(DLG_REACTIONS, [&](PlainDialog &d) {
    EXPECT_EQ(d.enabled(IDC_KNR_REPLACE), 0);
    d.type(IDC_KNR_NAME, "Rx");
    EXPECT_EQ(ReactionDlgOk(&d), 0);
    EXPECT_TRUE(messages.contains("No reactions defined.")) << messages.all;
    add(d, "A", "B", "0.1");
    add(d, "A", "B", "0.05");
    add(d, "AB", "C", "0.3");
    add(d, "A", "BC", "0.2");
    add(d, "A", "B", "0.05");   // duplicates are kept
    add(d, "C", "A", "-1");     // any sign
    // The 0.05 pair was added after the 0.1 pair but is listed first: pairs of the same species go
    // by ascending coefficient.
    EXPECT_EQ(d.entries(IDC_KNR_LIST)[0], "               A                 B              0.05");
    EXPECT_EQ(d.enabled(IDC_KNR_DELETE), 1);
    return ReactionDlgOk(&d);
  });
  KineticReaction *r = NewKineticReaction(nullptr);
  ASSERT_NE(r, nullptr);
  // C>A comes last in spite of its coefficient of -1, the lowest: names decide before
  // coefficients.
  EXPECT_EQ(terms(r), (std::vector<std::string>{"A>B 0.05", "A>B 0.05", "A>B 0.1", "A>BC 0.2", "AB>C 0.3", "C>A -1"}));

  // An identical Replace changes nothing; a Delete then Cancel keeps every pair.
  ProjectModified = 0;
  script.then(DLG_REACTIONS, [&](PlainDialog &d) {
    d[IDC_KNR_LIST].selected = 2;
    ReactionDlgSelect(&d);
    ReactionDlgCommand(&d, IDC_KNR_REPLACE);
    EXPECT_EQ(ProjectModified, 0);
    d[IDC_KNR_LIST].selected = 1;
    ReactionDlgSelect(&d);
    ReactionDlgCommand(&d, IDC_KNR_DELETE);
    EXPECT_EQ(d[IDC_KNR_LIST].count, 5);
    // Ends the dialog as Cancel does. The copy had 5 pairs left, while the reaction itself must
    // still have its 6.
    return 2;
  });
  EXPECT_EQ(EditKineticReaction(nullptr, r), 0);
  EXPECT_EQ(terms(r).size(), 6u);

  // A changed Replace re-sorts; a stale pair is refused without ending anything.
  script.then(DLG_REACTIONS, [&](PlainDialog &d) {
    d[IDC_KNR_LIST].selected = 5;
    ReactionDlgSelect(&d);
    pair(d, "A", "A", "0.01");
    ReactionDlgCommand(&d, IDC_KNR_REPLACE);
    EXPECT_EQ(ProjectModified, 1);
    ReactionDlgCommand(&d, IDC_KNR_DELETE);   // the first pair, "A>A 0.01"
    ReactionDlgCommand(&d, IDC_KNR_DELETE);
    EXPECT_EQ(d[IDC_KNR_LIST].count, 4);
    return ReactionDlgOk(&d);
  });
  EditKineticReaction(nullptr, r);
  EXPECT_EQ(terms(r), (std::vector<std::string>{"A>B 0.05", "A>B 0.1", "A>BC 0.2", "AB>C 0.3"}));
  // Compares "A>BC 0.2" with "AB>C 0.3". Reactant and product read together are the same letters
  // in both, so 0.2 < 0.3 gives -1.
  EXPECT_EQ(CompareReactionPairs(r->terms->next->next, r->terms->next->next->next), -1);   // ABC by coefficient
  // A copy has the same species and coefficient but another address. Pairs are found by address,
  // so the call reports 1 and the list keeps its 4 pairs.
  KnrTerm stale = *r->terms;
  EXPECT_EQ(UnlinkReactionPair(&r->terms, &stale), 1);
  EXPECT_EQ(terms(r).size(), 4u);
}

TEST_F(ReactionDialog, AddWithoutSpeciesIsRefused) {
  ReportCapture messages;
  SpcsLst.sorted = NamedList{};   // a library side without species offers none
  script.then(DLG_REACTIONS, [&](PlainDialog &d) {
    EXPECT_EQ(d[IDC_KNR_REACTANT].count, 0);
    d.type(IDC_KNR_COEF, "0.1");
    ReactionDlgCommand(&d, IDC_KNR_ADD);
    EXPECT_EQ(d[IDC_KNR_LIST].count, 0);
    EXPECT_EQ(d.enabled(IDC_KNR_REPLACE), 0);
    return 2;
  });
  // Cancel on a new reaction gives null, and no reaction is made.
  EXPECT_EQ(NewKineticReaction(nullptr), nullptr);
  EXPECT_TRUE(messages.contains("WARNING Name not found")) << messages.all;
}

}  // namespace
