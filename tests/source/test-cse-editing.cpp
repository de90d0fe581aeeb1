// Tests of source/sink element editing: the kind table against the dialog templates, the
// defaults, the chooser's preselection, the model dialogs' rules over plain controls (limits,
// units for the element's own species, the cutoff unit carried to a new concentration kind,
// the power law's coefficient), New and Edit through scripted dialogs on a project and on the
// library side, and the super source/sink dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "CUTILS.h"
#include "UNITS.h"
#include "cse-dialogs.h"
#include "cse-kinds.h"
#include "cse-super.h"
#include "editor-dialogs.h"
#include "editor-services.h"
#include "item-dialog-fixture.h"
#include "item-sheets.h"
#include "library-data.h"
#include "library-manager.h"
#include "prj-read.h"
#include "prj-text.h"
#include "test-support.h"

namespace {

using Rows = std::vector<std::string>;

// Exercises source/sink editing by calling the dialog functions directly on plain in-memory
// controls, then comparing the text shown with the SI values stored. One group of tests opens a
// single model dialog on a hand-made element. The other reads a small project and calls New and
// Edit, with a queue of handlers playing the user. For each queued dialog openDialog fills the
// controls and the shared modelState or superState, then the handler acts on them and returns the
// dialog's result, 2 standing for Cancel. Handlers must therefore be queued before the call that
// opens their dialogs. The field, list and control hooks are globals that have to be put back
// after use.
int unitIndex(int kind, const char *name) {
  for (int i = 0; i < UnitCount(kind); i++)
    if (strcmp(UnitName(kind, i), name) == 0) return i;
  ADD_FAILURE() << "no unit " << name << " in kind " << kind;
  return 0;
}

/* Species by hand, linked in name order: CO2 (molar mass), PM and PM2 (particles of 1 and
 * 2 um, 1000 kg/m3), Tracer (no properties). */
struct SpeciesSet {
  Species sp[4] = {};
  NamedList list = {};
  // The next pointers and both list ends point into this object's own array, so a SpeciesSet must
  // not be copied and must outlive every dialog opened on it.
  SpeciesSet() {
    const char *names[4] = {"CO2", "PM", "PM2", "Tracer"};
    for (int i = 0; i < 4; i++) {
      snprintf(sp[i].head.name, NAMELEN, "%s", names[i]);
      sp[i].head.next = i < 3 ? &sp[i + 1].head : nullptr;
    }
    // Whatever is not set here stays zero. That leaves Tracer without a molar mass or a particle
    // size, and gives it a different kind of concentration unit from CO2.
    sp[0].molwt = 44.01f;
    sp[1].mdiam = 1e-6f, sp[1].edens = 1000.0f;
    sp[2].mdiam = 2e-6f, sp[2].edens = 1000.0f;
    list.first = &sp[0].head;
    list.last = &sp[3].head;
  }
};

/* A model dialog open over plain controls on an element of one kind. */
struct ModelDialog {
  PlainDialog d;
  CseParams data = {};
  SourceSinkElement elem = {};
  NamedList elements = {};
  CseModelState s = {};
  // With from, the dialog works on a copy and the caller's block stays as it was; without it, the
  // kind's defaults are used. The hooks must be installed before CseModelOpen, which fills the
  // controls through them.
  ModelDialog(int kind, NamedList *species, Species *sp, const CseParams *from = nullptr) {
    fieldOps = fieldTextOps;
    listOps = listTextOps;
    itemSheets.dialogItem = [](void *dlg, int id) -> FieldHandle { return &(*static_cast<PlainDialog *>(dlg))[id]; };
    if (from) data = *from;
    else CseDefaults(kind, &data);
    elem.kind = (int16_t)kind;
    elem.data = &data;
    elem.spcs = sp;
    snprintf(elem.head.name, NAMELEN, "Elem");
    // The context points at members of this same object, as elem.data does, so a ModelDialog has
    // to stay where it was built.
    s.ctx = {&elem, &elements, species};
    CseModelOpen(&d, &s);
  }
  // Clears the global hooks, so two of these must not be alive at once: the first to go would
  // disable the other. unitSpecies is cleared too, because it may point into a SpeciesSet that
  // ends with the test.
  ~ModelDialog() {
    fieldOps = FieldOps{};
    listOps = ListOps{};
    itemSheets.dialogItem = NoDialogItem;
    unitSpecies = nullptr;
  }
  // Typing alone only changes the control, since d.type is given no dialog state. The limits and
  // the conversion to SI come with leaving the field.
  void enter(int id, const char *text) {
    d.type(id, text);
    CseModelFieldLeft(&d, &s, id);
  }
  // pick selects an entry by its text, and its result goes on as the unit index, so tests can name
  // units instead of numbering them.
  void unit(int combo, const char *name) { CseModelUnitChosen(&d, &s, combo, d.pick(combo, name)); }
  void species(const char *name) {
    d.pick(IDC_CSE_SPECIES, name);
    CseModelSpeciesChosen(&d, &s);
  }
};

TEST(CseKinds, TheTableAgreesWithTheTemplatesAndTheFileLayout) {
  for (int k = 0; k < CSE_EDITOR_KINDS; k++) {
    SCOPED_TRACE(k);
    const CseFormRule &f = CseForms[k];
    // Fatal on purpose: the next line reads through this pointer.
    ASSERT_NE(FindDialog(f.dialog), nullptr);
    EXPECT_STREQ(FindDialog(f.dialog)->caption, f.caption);
    // The super kind has size 0 because its data is a chain of links to other elements, not a
    // CseParams block.
    EXPECT_EQ(CseKindHandlers[k].size, k == CSE_KIND_SUP ? 0 : (int)sizeof(CseParams));
    ASSERT_NE(CseKindHandlers[k].newHandler, nullptr);
    ASSERT_NE(CseKindHandlers[k].editHandler, nullptr);
    // Compares addresses, so two kinds sharing one dialog id would be caught: the lookup could
    // return only one of them.
    EXPECT_EQ(CseFormOfDialog(f.dialog), &f);
    for (int i = 0; i < f.count; i++) {
      const CseFieldRule &r = f.fields[i];
      EXPECT_TRUE(DialogHasControl(f.dialog, r.id)) << r.id;
      // A combo id of 0 means that the field has no unit combo.
      EXPECT_TRUE(!r.combo || DialogHasControl(f.dialog, r.combo)) << r.combo;
      // Every stored value and unit lies within what the file holds for the kind.
      EXPECT_LT(r.f, CseKindTable[k].nf);
      EXPECT_LT(r.unit, CseKindTable[k].ns);
    }
    EXPECT_EQ(DialogHasControl(f.dialog, IDC_CSE_SPECIES), k != CSE_KIND_SUP);
  }
  EXPECT_STREQ(FindDialog(DLG_CSE_CHOOSER)->caption, "Source/Sink Element Models");
  for (int id = CSE_CHOOSER_FIRST; id <= CSE_CHOOSER_LAST; id++) EXPECT_TRUE(DialogHasControl(DLG_CSE_CHOOSER, id));
  // Kinds 12 and 13 have no radio of their own, which is why the chooser falls back to 2000 for
  // them.
  EXPECT_FALSE(DialogHasControl(DLG_CSE_CHOOSER, 2012));
}

TEST(CseKinds, DefaultsOfEveryKind) {
  for (int k = 0; k < CSE_EDITOR_KINDS; k++) {
    if (k == CSE_KIND_SUP) continue;
    CseParams d;
    // Filling the block with a non-zero pattern first makes any member that CseDefaults leaves
    // unset show up in the comparison.
    memset(&d, 0x5a, sizeof d);
    CseDefaults(k, &d);
    CseParams want = {};
    if (k == CSE_KIND_PLM) want = {{1.0f, 1.0f, 1.0f, 0.0f}, {29, 2, 0, 0}};
    // The rate is 1 mg/h in SI: 1e-6 kg / 3600 s = 2.7778e-10 kg/s. The two unit indices stand in
    // the opposite order to the power law's, time first and then source strength.
    if (k == CSE_KIND_PKM) want = {{2.7777799e-10f, 1.0f, 1.0f, 0.0f}, {2, 29, 0, 0}};
    EXPECT_EQ(memcmp(&d, &want, sizeof d), 0) << k;
  }
  // The units the two NRC kinds name: "mg/h" and "h".
  EXPECT_STREQ(UnitName(UNIT_SOURCE_STRENGTH, CSE_UNIT_MG_PER_H), "mg/h");
  EXPECT_STREQ(UnitName(UNIT_TIME, CSE_UNIT_HOURS), "h");
  EXPECT_NEAR(ConvertUnits(2.7777799e-10, 1, UNIT_SOURCE_STRENGTH, CSE_UNIT_MG_PER_H), 1.0, 1e-6);
}

TEST(CseChooser, Preselection) {
  struct Case {
    int preselect;    // a kind, -1 none
    int remembered;
    int making;       // a sub-element is being made
    int checked;
  } cases[] = {
      {4, 2000, 0, 2004}, {12, 2003, 0, 2000}, {13, 2003, 0, 2000},   // "sxd", "dxd": no radio
      {-1, 2011, 0, 2011}, {-1, 2013, 0, 2000}, {-1, 2009, 0, 2009},
      {-1, 2009, 1, 2000}, {9, 2000, 1, 2000},
  };
  // The element's own kind wins over the remembered radio: kind 4 gives 2004 although 2000 was
  // remembered. Without an element the remembered radio is used, unless there is none with that id
  // (2013) or it is the super kind while a sub-element is being made; both then open on 2000.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.preselect * 10000 + c.remembered);
    PlainDialog d;
    fieldOps = fieldTextOps;
    itemSheets.dialogItem = [](void *dlg, int id) -> FieldHandle { return &(*static_cast<PlainDialog *>(dlg))[id]; };
    SourceSinkElement e = {};
    // Holds -1 in the rows without a preselection, but the element is then not passed to the
    // chooser at all.
    e.kind = (int16_t)c.preselect;
    CseChooserRemembered = c.remembered;
    CseMakingSubElement = c.making;
    CseChooserOpen(&d, c.preselect >= 0 ? &e : nullptr);
    for (int id = CSE_CHOOSER_FIRST; id <= CSE_CHOOSER_LAST; id++) EXPECT_EQ(d[id].field.checked, id == c.checked) << id;
    EXPECT_EQ(d.enabled(CSE_CHOOSER_SUPER), !c.making);
    // Cleared first, so that the 1 expected below can only come from the chooser's OK.
    ProjectModified = 0;
    EXPECT_EQ(CseChooserOk(&d), c.checked);
    EXPECT_EQ(CseChooserRemembered, c.checked);
    EXPECT_EQ(ProjectModified, 1);
    fieldOps = FieldOps{};
    itemSheets.dialogItem = NoDialogItem;
  }
  // The last rows leave the sub-element flag set. Both globals outlive this test, so they are put
  // back for the next ones.
  CseMakingSubElement = 0;
  CseChooserRemembered = CSE_CHOOSER_FIRST;
}

TEST(CseModelDialogs, LimitsOfTheFields) {
  SpeciesSet s;
  struct Case {
    int kind, id;
    const char *text;
    int taken;
  } cases[] = {
      {CSE_KIND_CCF, 1242, "-1", 0},        {CSE_KIND_CCF, 1242, "0", 1},
      {CSE_KIND_PKM, 2242, "0.0002", 0},    // 0.72 s (the unit is h): below 1 s
      {CSE_KIND_PKM, 2242, "0.0003", 1},    {CSE_KIND_PKM, 2244, "9e-8", 0},
      {CSE_KIND_PKM, 2244, "1e-7", 1},      {CSE_KIND_PKM, 2240, "0", 0},
      {CSE_KIND_PLM, 2236, "0.0002", 0},    {CSE_KIND_PLM, 2236, "0.0003", 1},
      {CSE_KIND_DVR, 2349, "1e-7", 0},      // below 2^-23 m2
      {CSE_KIND_DVR, 2349, "1.2e-7", 1},    {CSE_KIND_DVR, 1244, "0", 1},
      {CSE_KIND_PRS, 1191, "12345678901234567890", 0},   // 20 characters
  };
  // The time limit is checked in seconds whatever unit is shown: 0.0002 h is 0.72 s and refused,
  // 0.0003 h is 1.08 s and taken. For the area, 2^-23 is about 1.192e-7, which lies between the
  // two values tried.
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + c.text);
    // A new dialog for each row, so the value to fall back on is the kind's default and not what
    // an earlier row entered.
    ModelDialog m(c.kind, &s.list, &s.sp[1]);
    const double before = std::stod(m.d.text(c.id));
    ReportCapture r;
    m.enter(c.id, c.text);
    // A refusal has two signs, a message and the earlier value back in the field. An accepted
    // value gives no message.
    EXPECT_EQ(r.all.empty(), c.taken == 1) << r.all;
    EXPECT_DOUBLE_EQ(std::stod(m.d.text(c.id)), c.taken ? std::stod(c.text) : before);
  }
}

TEST(CseModelDialogs, TheCutoffUnitFollowsTheSpeciesConcentrationKind) {
  SpeciesSet s;
  const int co2Kind = ConcUnitKind(&s.sp[0]), tracerKind = ConcUnitKind(&s.sp[3]);
  // The rest depends on this difference: with equal kinds the ppm index would still be valid after
  // the species change.
  ASSERT_NE(co2Kind, tracerKind);
  CseParams d = {};
  d.f[CUT_CCUT] = 1e-3f;
  d.s[CUT_UCCUT] = (int16_t)unitIndex(co2Kind, "ppm");
  {
    ModelDialog m(CSE_KIND_CUT, &s.list, &s.sp[0], &d);
    EXPECT_EQ(m.d.entries(IDC_CSE_SPECIES), (Rows{"CO2", "PM", "PM2", "Tracer"}));
    const std::string ppm = m.d.text(1245);
    // 1e-3 kg/kg x 28.9645 / 44.01 x 1e6 is about 658 ppm.
    EXPECT_NEAR(std::stod(ppm), 1e-3 * 28.9645 / 44.01 * 1e6, 1.0) << ppm;   // by volume, air 28.96
    m.species("Tracer");
    EXPECT_EQ(m.s.ctx.elem->spcs, &s.sp[3]);
    EXPECT_EQ(unitSpecies, &s.sp[3]);
    // An index has meaning only within its own unit kind, so ppm gives way to index 0. The stored
    // SI value does not change, and 1e-3 kg/kg now reads 0.001.
    EXPECT_EQ(m.data.s[CUT_UCCUT], 0);
    EXPECT_EQ(m.d[1752].selected, 0);
    EXPECT_EQ(m.d.entries(1752)[0], "kg/kg");
    EXPECT_EQ(m.d.text(1245), "0.001");
  }
  // A stored index equal to the kind's unit count (a file's) opens on "kg/kg".
  d.s[CUT_UCCUT] = (int16_t)UnitCount(co2Kind);
  // The first dialog is confined to its own block because its destructor clears the hooks that
  // this one installs.
  ModelDialog m(CSE_KIND_CUT, &s.list, &s.sp[0], &d);
  EXPECT_EQ(m.data.s[CUT_UCCUT], 0);
  EXPECT_EQ(m.d.text(1245), "0.001");
}

TEST(CseModelDialogs, AUnitIndexOutsideItsKindIsShownInSIAndKept) {
  SpeciesSet s;
  CseParams d = {};
  d.f[CCF_G] = 2e-6f;
  // Far outside the unit table. Unlike the cutoff unit, which is reset to 0 on opening, this index
  // survives until a unit is picked, so opening and accepting the dialog does not alter it.
  d.s[CCF_UG] = 999;
  ModelDialog m(CSE_KIND_CCF, &s.list, &s.sp[0], &d);
  EXPECT_EQ(m.d.text(1242), "2e-06");
  EXPECT_EQ(m.d[1751].selected, 0);
  // Read as kg/s, in line with the SI entry the combo shows, although the stored index is still
  // 999.
  m.enter(1242, "3e-06");
  EXPECT_FLOAT_EQ(m.data.f[CCF_G], 3e-6f);
  EXPECT_EQ(m.data.s[CCF_UG], 999);   // until the user picks a unit
  // Picking a unit converts what is shown and leaves the quantity alone: 3e-6 kg/s x 1e6 mg/kg x
  // 3600 s/h = 10800 mg/h.
  m.unit(1751, "mg/h");
  EXPECT_EQ(m.data.s[CCF_UG], CSE_UNIT_MG_PER_H);
  EXPECT_EQ(m.d.text(1242), "10800");   // 3e-6 kg/s
}

TEST(CseModelDialogs, ParticleCountsAreShownForTheElementsOwnSpecies) {
  SpeciesSet s;
  for (int kind : {CSE_KIND_BRS, CSE_KIND_BLS}) {
    SCOPED_TRACE(kind);
    CseParams d = {};
    const int mass = kind == CSE_KIND_BRS ? BRS_M : BLS_M, unit = kind == CSE_KIND_BRS ? BRS_UM : BLS_UM;
    d.f[mass] = 1e-12f;
    d.s[unit] = (int16_t)unitIndex(UNIT_MASS, "#");
    ModelDialog m(kind, &s.list, &s.sp[1], &d);
    // One particle of d 1 um at 1000 kg/m3 weighs 1000 pi/6 1e-18 kg.
    const double one = 1000.0 * 3.14159265358979 / 6.0;
    EXPECT_NEAR(std::stod(m.d.text(1251)), 1e-12 / (one * 1e-18), 0.01);
    m.species("PM2");
    // Twice the diameter means 2^3 = 8 times the mass, so the same 1e-12 kg is only about 239
    // particles of PM2. The count changes with the species while the stored mass does not.
    EXPECT_NEAR(std::stod(m.d.text(1251)), 1e-12 / (one * 8e-18), 0.001);
    EXPECT_FLOAT_EQ(m.data.f[mass], 1e-12f);
  }
}

TEST(CseModelDialogs, ThePowerLawDerivesItsCoefficient) {
  SpeciesSet s;
  ModelDialog m(CSE_KIND_PLM, &s.list, &s.sp[0]);
  // The defaults: a 1 kg/s = 3.6e9 mg/h at 1 h, tp 1 s.
  EXPECT_EQ(m.d.text(IDC_PLM_COEF), "3.6e+09");
  // Disabled because it is derived: a = Ep * tp^b, from the three fields the user can enter.
  EXPECT_EQ(m.d.enabled(IDC_PLM_COEF), 0);
  EXPECT_EQ(m.d.text(2236), "0.000277778");
  m.enter(2241, "10");   // mg/h
  m.enter(2239, "0.5");
  m.enter(2236, "2");    // h
  // The power is taken with tp in hours, though tp is stored in seconds. With 7200 s the result
  // would be 10 * 7200^0.5, about 848.5, so the two must not be mixed.
  EXPECT_EQ(m.d.text(IDC_PLM_COEF), "14.1421");   // 10 * 2^0.5
  // A species change shows Ep again from the coefficient.
  m.species("Tracer");
  EXPECT_EQ(m.d.text(2241), "10");
  fieldSet(&m.d[IDC_CSE_NAME], "PL1");
  ASSERT_EQ(CseModelOk(&m.d, &m.s), 1);
  EXPECT_NEAR(m.data.f[PLM_A], 3.92837e-9, 1e-14);   // 14.1421 mg/h in kg/s
  EXPECT_FLOAT_EQ(m.data.f[PLM_B], 0.5f);
  EXPECT_FLOAT_EQ(m.data.f[PLM_TP], 7200.0f);
  EXPECT_STREQ(m.elem.head.name, "PL1");
}

TEST(CseModelDialogs, ARefusedNameKeepsTheDialogOpen) {
  SpeciesSet s;
  ModelDialog m(CSE_KIND_DRS, &s.list, &s.sp[0]);
  fieldSet(&m.d[IDC_CSE_NAME], "two words");
  ReportCapture r;
  // A result of 0 means that OK was refused. The field goes back to the old name and the element
  // is not touched.
  EXPECT_EQ(CseModelOk(&m.d, &m.s), 0);
  EXPECT_TRUE(r.contains("Blanks not permitted in name")) << r.all;
  EXPECT_EQ(m.d.text(IDC_CSE_NAME), "Elem");
  EXPECT_STREQ(m.elem.head.name, "Elem");
}

/* ---- New and Edit on a project, through scripted dialogs ---- */

CseModelState modelState;
// Kept apart from modelState because a model dialog can open while the super dialog is still
// running, and must not overwrite its state.
CseSuperState superState;

// What param points to depends on the dialog: the element to preselect, or null, for the chooser,
// and a CseDialogContext for the others. Each state is reset before it is filled, so nothing
// carries over from the previous dialog.
void openDialog(int id, PlainDialog &d, void *param) {
  if (id == DLG_CSE_CHOOSER) {
    CseChooserOpen(&d, static_cast<const SourceSinkElement *>(param));
  } else if (id == DLG_CSE_SUPER) {
    superState = {};
    superState.ctx = *static_cast<CseDialogContext *>(param);
    CseSuperOpen(&d, &superState);
  } else if (CseFormOfDialog(id)) {
    modelState = {};
    modelState.ctx = *static_cast<CseDialogContext *>(param);
    CseModelOpen(&d, &modelState);
  }
}

/* The chooser's OK on one radio. */
int chooseKind(PlainDialog &d, int radio) {
  for (int id = CSE_CHOOSER_FIRST; id <= CSE_CHOOSER_LAST; id++) d[id].field.checked = id == radio;
  return CseChooserOk(&d);
}

const char *const speciesAndContaminants =
    "1 ! contaminants:\n  1\n3 ! species:\n"
    "1 1 0 44.01 0 0 0 2e-05 0 1000 0 0 0 0 0 0 CO2\ncarbon dioxide\n"
    "2 0 0 0 1e-06 1000 0 0 0 0 0 0 0 0 0 0 PM\nparticles\n"
    "3 0 0 0 0 0 0 2e-05 0 1000 0 0 0 0 0 0 Tracer\nno properties\n-999\n";
// One element each for the cases needed: an ordinary kind, one on a particle species, one kind
// without a dialog (dxd) and a super element. The numbers 1 and 2 in Gamma's last line refer to
// the records Alpha and Beta.
const char *const elementsSection =
    "4 ! source/sink elements:\n"
    "1 CO2 ccf Alpha\nfirst\n 1e-06 0 0 0\n"
    "2 PM dvr Beta\ndeposition\n 0.0001 1e-05 2 2 0 0 0 0\n"
    "3 CO2 dxd Delta\nfour floats\n 1 2 3 4\n"
    "4 null sup Gamma\nsuper\n2\n 1 2\n-999\n";

struct CseEditing : ::testing::Test {
  DialogScript script{openDialog};
  void SetUp() override {
    startEditorSession("cse-editing");
    // A fatal failure in SetUp makes googletest skip the test body, so no test runs on a half-read
    // project.
    ASSERT_EQ(readProjectText("cse.prj", projectText({{"contaminants", speciesAndContaminants},
                                                       {"source/sink elements", elementsSection}})),
              0);
    CseChooserRemembered = CSE_CHOOSER_FIRST;
  }
  void TearDown() override {
    // Reset for every test, though only one sets it: TearDown also runs when that test stops early
    // at an ASSERT.
    UseLibraryLists = 0;
    FreeLibraryData();
    endEditorSession();
  }
  // Searches the project's list only, whatever UseLibraryLists says. The cast relies on the list
  // record being the head at the start of the element.
  static SourceSinkElement *element(const char *name) {
    return reinterpret_cast<SourceSinkElement *>(LookupElement(CseLst.sorted.first, name));
  }
  static Rows names(const NamedList &l) {
    Rows v;
    for (NamedRecord *r = l.first; r; r = r->next) v.push_back(r->name);
    return v;
  }
  // Valid for super elements only, whose data is a CseSup. The links lead to the elements
  // themselves, so a renamed sub-element appears here under its new name.
  static Rows subNames(const SourceSinkElement *sup) {
    Rows v;
    for (CseSubLink *l = static_cast<CseSup *>(sup->data)->first; l; l = l->next) v.push_back(l->elem->head.name);
    return v;
  }
};

TEST_F(CseEditing, NewElementsAreStoredOnlyOnOk) {
  // A cancelled chooser, then a cancelled dialog (the chooser has set ModelChanged).
  script.then(DLG_CSE_CHOOSER, [](PlainDialog &) { return 2; });
  EXPECT_EQ(NewSourceSinkElement(nullptr), nullptr);
  ProjectModified = 0;
  script.then(DLG_CSE_CHOOSER, [](PlainDialog &d) { return chooseKind(d, 2002); });
  script.then(138, [](PlainDialog &) { return 2; });
  EXPECT_EQ(NewSourceSinkElement(nullptr), nullptr);
  // OK in the chooser alone marks the project as modified, even though the model dialog after it
  // was cancelled and no element was added.
  EXPECT_EQ(ProjectModified, 1);
  EXPECT_EQ(names(CseLst.sorted), (Rows{"Alpha", "Beta", "Delta", "Gamma"}));
  // Constant coefficient on CO2, 36 mg/h.
  script.then(DLG_CSE_CHOOSER, [](PlainDialog &d) { return chooseKind(d, 2000); });
  script.then(137, [](PlainDialog &d) {
    EXPECT_EQ(d[IDC_CSE_SPECIES].selected, 0);   // the first species
    d.type(IDC_CSE_NAME, "Ccf36");
    // The unit comes before the value because a unit change converts what is already entered.
    // Typed first, 36 would be taken as kg/s and then shown as 1.296e11 mg/h.
    CseModelUnitChosen(&d, &modelState, 1751, d.pick(1751, "mg/h"));
    d.type(1242, "36");
    CseModelFieldLeft(&d, &modelState, 1242);
    return CseModelOk(&d, &modelState);
  });
  SourceSinkElement *e = NewSourceSinkElement(nullptr);
  ASSERT_NE(e, nullptr);
  // The pointer returned is the stored record in the project's list, not a working copy.
  EXPECT_EQ(e, element("Ccf36"));
  EXPECT_EQ(e->kind, CSE_KIND_CCF);
  EXPECT_STREQ(e->spcs->head.name, "CO2");
  const CseParams *d = static_cast<const CseParams *>(e->data);
  EXPECT_NEAR(d->f[CCF_G], 1e-8, 1e-14);
  EXPECT_EQ(d->s[CCF_UG], CSE_UNIT_MG_PER_H);
  // A power law accepted as it opens.
  script.then(DLG_CSE_CHOOSER, [](PlainDialog &d) {
    EXPECT_EQ(d[2000].field.checked, 1);   // the choice of last time
    return chooseKind(d, 2010);
  });
  script.then(297, [](PlainDialog &d) {
    d.type(IDC_CSE_NAME, "PL");
    return CseModelOk(&d, &modelState);
  });
  e = NewSourceSinkElement(nullptr);
  ASSERT_NE(e, nullptr);
  CseParams want = {};
  CseDefaults(CSE_KIND_PLM, &want);
  // Compared byte by byte: opening the dialog, deriving the coefficient and pressing OK must not
  // shift any value by even a rounding error.
  EXPECT_EQ(memcmp(e->data, &want, sizeof want), 0);
  EXPECT_EQ(names(CseLst.sorted), (Rows{"Alpha", "Beta", "Ccf36", "Delta", "Gamma", "PL"}));
  // The writer's lines (36 mg/h = 1e-8 kg/s in unit 29; the power law's defaults), read back
  // and written again as they were.
  std::string written, again;
  ASSERT_EQ(saveProjectAs("cse-new.prj", &written), 0);
  const std::string section = sectionOf(written, "source/sink elements");
  // Records are numbered in name order, so Ccf36 becomes 3 and Delta moves from 3 to 4. That is
  // why the search for Delta further down leaves out its number.
  EXPECT_NE(section.find("\n3 CO2 ccf Ccf36\n\n 1e-08 0 29 0\n"), std::string::npos) << section;
  EXPECT_NE(section.find(" plm PL\n\n 1 1 1 29 2\n"), std::string::npos) << section;
  EXPECT_NE(section.find(" dxd Delta\nfour floats\n 1 2 3 4\n"), std::string::npos) << section;
  ASSERT_EQ(readProjectText("cse-new.prj", written), 0);
  ASSERT_EQ(saveProjectAs("cse-again.prj", &again), 0);
  EXPECT_EQ(again, written);
}

TEST_F(CseEditing, EditRenamesCancelsAndRefuses) {
  SourceSinkElement *alpha = element("Alpha");
  const CseParams before = *static_cast<CseParams *>(alpha->data);
  // Cancel after changing a value: nothing kept.
  script.then(137, [](PlainDialog &d) {
    d.type(1242, "5");
    CseModelFieldLeft(&d, &modelState, 1242);
    d.type(IDC_CSE_NAME, "Zeta");
    return 2;
  });
  // Starts at 1 so that the 0 expected after Cancel must have been set by the call.
  int ok = 1;
  EXPECT_EQ(EditSourceSinkElement(nullptr, alpha, &ok), 0);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(memcmp(alpha->data, &before, sizeof before), 0);
  EXPECT_STREQ(alpha->head.name, "Alpha");
  // A rename moves the element; its record and data block stay where they are.
  void *block = alpha->data;
  script.then(137, [](PlainDialog &d) {
    d.type(IDC_CSE_NAME, "Zeta");
    d.pick(IDC_CSE_SPECIES, "Tracer");
    // pick only moves the selection; this call is what gives the element its new species.
    CseModelSpeciesChosen(&d, &modelState);
    return CseModelOk(&d, &modelState);
  });
  EXPECT_NE(EditSourceSinkElement(nullptr, alpha, &ok), 0);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(element("Zeta"), alpha);
  EXPECT_EQ(alpha->data, block);
  EXPECT_STREQ(alpha->spcs->head.name, "Tracer");
  EXPECT_EQ(names(CseLst.sorted), (Rows{"Beta", "Delta", "Gamma", "Zeta"}));
  // "dxd" has no dialog: refused, nothing run or changed.
  SourceSinkElement *delta = element("Delta");
  const CseParams dxd = *static_cast<CseParams *>(delta->data);
  ReportCapture r;
  EXPECT_EQ(EditSourceSinkElement(nullptr, delta, &ok), 0);
  EXPECT_EQ(ok, 0);
  EXPECT_TRUE(r.contains("WARNING Invalid element type 13")) << r.all;
  EXPECT_EQ(memcmp(delta->data, &dxd, sizeof dxd), 0);
  // Only the two edits of Alpha ran a dialog, so Delta was turned away before one could open.
  EXPECT_EQ(script.ran, (std::vector<int>{137, 137}));
}

TEST_F(CseEditing, TheLibrarySideTakesItsOwnSpeciesAndList) {
  UseLibraryLists = 1;
  // No library species: every kind but the super kind is refused before its dialog.
  script.then(DLG_CSE_CHOOSER, [](PlainDialog &d) { return chooseKind(d, 2006); });
  {
    ReportCapture r;
    EXPECT_EQ(NewSourceSinkElement(nullptr), nullptr);
    EXPECT_TRUE(r.contains("WARNING No Species defined")) << r.all;
  }
  // The chooser did run: the species check comes after the choice, since a super element needs no
  // species.
  EXPECT_EQ(script.ran, (std::vector<int>{DLG_CSE_CHOOSER}));
  EXPECT_EQ(Library.lists[LIB_SOURCE_ELEMENTS].first, nullptr);
  Species lib = {};
  snprintf(lib.head.name, NAMELEN, "LibGas");
  lib.molwt = 30.0f;
  InsertElement(&Library.lists[LIB_SPECIES], &lib, sizeof lib, SidePool(0));
  script.then(DLG_CSE_CHOOSER, [](PlainDialog &d) { return chooseKind(d, 2006); });
  script.then(271, [](PlainDialog &d) {
    // Only the library's species is offered, not the project's CO2, PM and Tracer.
    EXPECT_EQ(d.entries(IDC_CSE_SPECIES), (Rows{"LibGas"}));
    d.type(IDC_CSE_NAME, "LibDvs");
    return CseModelOk(&d, &modelState);
  });
  SourceSinkElement *e = NewSourceSinkElement(nullptr);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(names(Library.lists[LIB_SOURCE_ELEMENTS]), (Rows{"LibDvs"}));
  EXPECT_STREQ(e->spcs->head.name, "LibGas");
  // The project's own list keeps its head and its four elements, so the new element went to the
  // library alone.
  EXPECT_EQ(CseLst.sorted.first, &element("Alpha")->head);
  EXPECT_EQ(names(CseLst.sorted).size(), 4u);
}

TEST_F(CseEditing, TheSuperDialogBuildsItsSubElements) {
  SourceSinkElement *gamma = element("Gamma");
  ASSERT_EQ(subNames(gamma), (Rows{"Alpha", "Beta"}));
  // Kept to show that Cancel leaves the original chain in place, not a rebuilt one with the same
  // names.
  CseSubLink *firstLink = static_cast<CseSup *>(gamma->data)->first;
  // Cancel after removing a line: the sub-elements are as they were.
  script.then(DLG_CSE_SUPER, [](PlainDialog &d) {
    // Names are right-aligned in 16 columns, followed by two blanks and the model's name: 11
    // blanks before Alpha, 12 before Beta.
    EXPECT_EQ(d.entries(IDC_CSUP_LIST), (Rows{"           Alpha  Constant Coefficient",
                                              "            Beta  Deposition / Resuspension"}));
    EXPECT_EQ(d.enabled(IDC_CSUP_REMOVE), 1);
    CseSuperCommand(&d, &superState, IDC_CSUP_REMOVE);
    EXPECT_EQ(d.entries(IDC_CSUP_LIST).size(), 1u);
    return 2;
  });
  EXPECT_EQ(EditSourceSinkElement(nullptr, gamma), 0);
  EXPECT_EQ(subNames(gamma), (Rows{"Alpha", "Beta"}));
  EXPECT_EQ(static_cast<CseSup *>(gamma->data)->first, firstLink);
  // A new super element: the same element added twice is one line, one line is refused,
  // the available list holds no super element.
  script.then(DLG_CSE_CHOOSER, [](PlainDialog &d) { return chooseKind(d, 2009); });
  script.then(DLG_CSE_SUPER, [](PlainDialog &d) {
    // Gamma is missing because it is itself a super element, and those cannot be nested.
    EXPECT_EQ(d.entries(IDC_CSUP_AVAILABLE), (Rows{"Alpha", "Beta", "Delta"}));
    EXPECT_EQ(d.enabled(IDC_CSUP_REMOVE), 0);
    EXPECT_EQ(d.text(IDC_CSUP_MODEL), "Constant Coefficient");
    EXPECT_EQ(d.text(IDC_CSUP_SPECIES), "CO2");
    CseSuperCommand(&d, &superState, IDC_CSUP_ADD);
    CseSuperCommand(&d, &superState, IDC_CSUP_ADD);
    EXPECT_EQ(d.entries(IDC_CSUP_LIST).size(), 1u);
    d.type(IDC_CSE_NAME, "Omega");
    {
      ReportCapture r;
      // The refusal leaves the dialog open, so the handler goes on with the same controls and
      // state. A name has already been typed, which leaves the single line as the reason.
      EXPECT_EQ(CseSuperOk(&d, &superState), 0);
      EXPECT_TRUE(r.contains("WARNING A super source element requires at least 2 sub elements.")) << r.all;
    }
    d.pick(IDC_CSUP_AVAILABLE, "Beta");
    CseSuperAvailableChosen(&d, &superState);
    EXPECT_EQ(d.text(IDC_CSUP_MODEL), "Deposition / Resuspension");
    EXPECT_EQ(d.text(IDC_CSUP_SPECIES), "PM");
    EXPECT_EQ(d.text(IDC_CSUP_ELEM_DESC), "deposition");
    CseSuperCommand(&d, &superState, IDC_CSUP_ADD);
    EXPECT_EQ(d[IDC_CSUP_LIST].selected, 1);
    return CseSuperOk(&d, &superState);
  });
  SourceSinkElement *omega = NewSourceSinkElement(nullptr);
  ASSERT_NE(omega, nullptr);
  EXPECT_EQ(omega->kind, CSE_KIND_SUP);
  EXPECT_EQ(omega->spcs, nullptr);
  EXPECT_EQ(subNames(omega), (Rows{"Alpha", "Beta"}));
  EXPECT_EQ(static_cast<CseSup *>(omega->data)->n, 2);
}

TEST_F(CseEditing, TheSuperDialogMakesAndEditsElementsOfItsList) {
  SourceSinkElement *gamma = element("Gamma");
  // Remembering the super radio forces the nested chooser to fall back, since that radio is
  // disabled while a sub-element is made.
  CseChooserRemembered = CSE_CHOOSER_SUPER;
  script.then(DLG_CSE_SUPER, [](PlainDialog &d) {
    CseSuperCommand(&d, &superState, IDC_CSUP_NEW);   // the chooser is cancelled
    // The flag has to drop after a cancelled chooser as well, or the super radio would stay
    // disabled in the next ordinary one.
    EXPECT_EQ(CseMakingSubElement, 0);
    CseSuperCommand(&d, &superState, IDC_CSUP_NEW);
    EXPECT_EQ(d.entries(IDC_CSUP_AVAILABLE), (Rows{"Alpha", "Beta", "Delta", "Eps"}));
    // The new element is selected at its place in name order, index 3 after Alpha, Beta and Delta.
    EXPECT_EQ(d[IDC_CSUP_AVAILABLE].selected, 3);
    EXPECT_EQ(d.text(IDC_CSUP_MODEL), "Deposition Rate Sink");
    EXPECT_EQ(d.entries(IDC_CSUP_LIST).size(), 2u);   // not added by itself
    // Edit Element renames Alpha: both lists show the new name.
    d.pick(IDC_CSUP_AVAILABLE, "Alpha");
    CseSuperAvailableChosen(&d, &superState);
    CseSuperCommand(&d, &superState, IDC_CSUP_EDIT);
    EXPECT_EQ(d.entries(IDC_CSUP_AVAILABLE), (Rows{"Beta", "Delta", "Eps", "Zeta"}));
    // The rename moves the element from index 0 to 3, and the selection follows the element, not
    // the position.
    EXPECT_EQ(d[IDC_CSUP_AVAILABLE].selected, 3);
    EXPECT_EQ(d.entries(IDC_CSUP_LIST)[0], "            Zeta  Constant Coefficient");
    return 2;
  });
  script.then(DLG_CSE_CHOOSER, [](PlainDialog &d) {
    // The dialogs queued from here on run inside the super dialog's handler above, in this order:
    // two choosers for the two New commands, then 257 for Eps and 137 for Alpha.
    EXPECT_EQ(d.enabled(CSE_CHOOSER_SUPER), 0);
    EXPECT_EQ(d[CSE_CHOOSER_FIRST].field.checked, 1);   // a remembered 2009 opens on 2000
    return 2;
  });
  script.then(DLG_CSE_CHOOSER, [](PlainDialog &d) { return chooseKind(d, 2007); });
  script.then(257, [](PlainDialog &d) {
    d.type(IDC_CSE_NAME, "Eps");
    return CseModelOk(&d, &modelState);
  });
  script.then(137, [](PlainDialog &d) {
    d.type(IDC_CSE_NAME, "Zeta");
    return CseModelOk(&d, &modelState);
  });
  EXPECT_EQ(EditSourceSinkElement(nullptr, gamma), 0);
  EXPECT_NE(element("Eps"), nullptr);
  // Cancelling the super dialog does not undo what its inner dialogs stored: Eps exists and Alpha
  // is now Zeta. The sub-elements keep their own order and are not sorted by name.
  EXPECT_EQ(subNames(gamma), (Rows{"Zeta", "Beta"}));
}

}  // namespace
