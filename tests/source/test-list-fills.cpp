// Tests of list-fills and the small field showers: leading entries and selections of every
// fill over plain text lists, the element picker, element names, units combos, initial
// concentrations and date combos.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "UNITS.h"
#include "list-fills.h"
#include "plain-dialog.h"
#include "prj-read.h"
#include "test-support.h"
#include "wutils.h"

namespace {


// Copies just the lines up to count, so one comparison checks the text, the order and the number
// of lines together.
std::vector<std::string> entries(const TextList &l) {
  std::vector<std::string> v;
  for (int i = 0; i < l.count; i++) v.push_back(l.entries[i]);
  return v;
}
using Names = std::vector<std::string>;

// The record starts zeroed, and molwt stays 0 unless given. The units test relies on this: a
// species without a molecular weight cannot be shown in ppm.
Species makeSpecies(const char *name, int nonTrace, float molwt = 0) {
  Species s = {};
  snprintf(s.head.name, sizeof s.head.name, "%s", name);
  s.t = (int16_t)nonTrace;
  s.molwt = molwt;
  return s;
}

/* Chains records through their heads in the given (name) order. */
template <class T> NamedRecord *chain(std::vector<T> &records) {
  // The links point into the vector's own storage, so the vector must not grow or be reassigned
  // while the chain is in use. Writing the bound as i + 1 < size() keeps an empty vector out of
  // the loop, where size() - 1 would wrap around to a huge unsigned number.
  for (size_t i = 0; i + 1 < records.size(); i++) records[i].head.next = &records[i + 1].head;
  if (!records.empty()) records.back().head.next = nullptr;
  return records.empty() ? nullptr : &records[0].head;
}

// The type goes into utyp, the value the schedule fills filter on: asking for type 1 among Fan 1,
// Heat 5 and Occ 1 leaves Fan and Occ.
WeekSchedule week(const char *name, int type) {
  WeekSchedule w = {};
  snprintf(w.head.name, sizeof w.head.name, "%s", name);
  w.utyp = (int16_t)type;
  return w;
}
DaySchedule day(const char *name, int type) {
  DaySchedule d = {};
  snprintf(d.head.name, sizeof d.head.name, "%s", name);
  d.utyp = (int16_t)type;
  return d;
}

/* The project's contaminants and species list for one case, put back afterwards. */
struct Contaminants {
  // Holds the pointer array that Ctm.data refers to, so the global array is valid only while this
  // object lives.
  std::vector<Species *> order;
  // The saved members take their values from their default initializers, which run before the
  // constructor body. They therefore hold the globals as they were before the body overwrites
  // them.
  IdxVec<Species *> savedCtm = Ctm;
  int32_t savedN = nctm, savedCount = SpcsLst.count;
  NamedList savedSorted = SpcsLst.sorted;
  // The contaminant array, the species chain and the species count are set independently, so a
  // case can have species defined but no contaminants, as the element picker's cases do.
  Contaminants(std::vector<Species *> ctm, NamedRecord *speciesFirst, int speciesCount) : order(std::move(ctm)) {
    Ctm.data = order.empty() ? nullptr : order.data();
    Ctm.lo = 0;
    // hi is the last valid index, not the size: two contaminants give 0..1, and none give 0..-1,
    // an empty range.
    Ctm.hi = (int)order.size() - 1;
    nctm = (int32_t)order.size();
    SpcsLst.count = speciesCount;
    SpcsLst.sorted = NamedList{speciesFirst, nullptr, nullptr};
  }
  // Runs at the end of each loop pass, before the next case saves the globals again. Without it
  // Ctm and SpcsLst would keep pointing at records local to a finished test.
  ~Contaminants() {
    Ctm = savedCtm;
    nctm = savedN;
    SpcsLst.count = savedCount;
    SpcsLst.sorted = savedSorted;
  }
};

TEST(ListFills, NameComboLeadingEntryAndSelection) {
  std::vector<WeekSchedule> recs = {week("A", 1), week("B", 1), week("B", 1), week("C", 1)};
  NamedRecord *first = chain(recs);
  struct Case {
    const char *name;
    int noneFlag;
    Names shown;
    int selected;
  } cases[] = {
      {"C", 1, {" <none>", "A", "B", "B", "C"}, 4},
      {"C", 0, {"A", "B", "B", "C"}, 3},
      {"B", 0, {"A", "B", "B", "C"}, 2},               // the last equal one wins
      {" <required>", 0, {" <required>", "A", "B", "B", "C"}, 0},
      {"nobody", 0, {"A", "B", "B", "C"}, 0},          // no such element: the first one
      {"nobody", 1, {" <none>", "A", "B", "B", "C"}, 0},
  };
  for (const Case &c : cases) {
    Dialog d;
    // The result is 4 in each case, even when the combo shows five lines: the fill counts records
    // and leaves out the leading entry.
    EXPECT_EQ(fFillNameCombo(d.h(1), first, c.name, c.noneFlag), 4) << c.name;
    EXPECT_EQ(entries(d[1]), c.shown) << c.name;
    EXPECT_EQ(d[1].selected, c.selected) << c.name << " " << c.noneFlag;
  }
  Dialog d;
  // With no records the leading entry still appears while the result is 0, so the result cannot
  // stand for the number of lines.
  EXPECT_EQ(fFillNameCombo(d.h(1), nullptr, " <required>", 0), 0);
  EXPECT_EQ(entries(d[1]), Names{" <required>"});
}

TEST(ListFills, SpeciesComboUsesThePrefixSearch) {
  Species co2 = makeSpecies("CO2", 0), co = makeSpecies("CO", 0), h2o = makeSpecies("H2O", 1);
  struct Case {
    std::vector<Species *> ctm;
    const Species *current;
    int mode;
    Names shown;
    int selected, result;
  } cases[] = {
      {{&co2, &co}, &co, 0, {"CO2", "CO"}, 0, 1},          // CO2 begins with CO and comes first
      {{&co2, &co}, nullptr, 0, {" <required>", "CO2", "CO"}, 0, 0},
      {{&co2, &co}, nullptr, 1, {" <none>", "CO2", "CO"}, 0, 0},
      {{&co2, &co}, &co2, 1, {" <none>", "CO2", "CO"}, 1, 0},
      {{&co2, &co}, &h2o, 0, {"CO2", "CO"}, -1, -1},        // not a contaminant: no selection
      {{}, &co, 0, {}, -1, 0},                              // no contaminants at all
  };
  for (const Case &c : cases) {
    // The species count stays 3 even for the case without contaminants, so the empty combo there
    // comes from the empty contaminant array and not from a project without species.
    Contaminants ctm(c.ctm, nullptr, 3);
    Dialog d;
    EXPECT_EQ(fFillSpeciesCombo(d.h(1), c.current, c.mode), c.result);
    EXPECT_EQ(entries(d[1]), c.shown);
    EXPECT_EQ(d[1].selected, c.selected) << (c.current ? c.current->head.name : "none") << " mode " << c.mode;
  }
  Contaminants ctm({&co2, &co}, nullptr, 2);
  // The index lookup needs the whole name to match, so "CO" finds index 1 here although the combo
  // above stops at CO2.
  EXPECT_EQ(fFindSpeciesIndex("CO"), 1);
  EXPECT_EQ(fFindSpeciesIndex("co"), -1);  // names compare exactly
}

TEST(ListFills, ScheduleListsByValueType) {
  std::vector<WeekSchedule> weeks = {week("Fan", 1), week("Heat", 5), week("Occ", 1)};
  std::vector<DaySchedule> days = {day("D1", 1), day("D2", 5), day("D3", 1)};
  NamedRecord *wf = chain(weeks), *df = chain(days);
  struct Case {
    int library;  // 0 day schedules (fFillKindList), 1 week schedules (fFillLibraryList)
    const char *name;
    int multiple;
    int selected, multiSelected, notified;
  } cases[] = {
      {0, "D3", 0, 1, -1, 0},
      {0, "nobody", 0, 0, -1, 0},
      {0, "D3", 1, -1, 1, 1},   // joins the selection and tells the dialog
      {0, "nobody", 1, -1, -1, 0},
      {1, "Occ", 0, 1, -1, 0},
      {1, "nobody", 0, -1, -1, 0},  // a library list stays without selection
      {1, "Fan", 1, -1, 0, 1},
  };
  for (const Case &c : cases) {
    Dialog d;
    int n = c.library ? fFillLibraryList(d.h(1), wf, c.name, 1, c.multiple) : fFillKindList(d.h(1), df, c.name, 1, c.multiple);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(entries(d[1]), c.library ? Names({"Fan", "Occ"}) : Names({"D1", "D3"}));
    EXPECT_EQ(d[1].selected, c.selected) << c.name;
    // Ends as the marked line's number, or stays -1 when no line joined the selection.
    int multi = -1;
    for (int i = 0; i < d[1].count; i++)
      if (d[1].multi[i]) multi = i;
    EXPECT_EQ(multi, c.multiSelected) << c.name;
    EXPECT_EQ(d[1].notified, c.notified) << c.name;
  }
  {
    Dialog d;
    EXPECT_EQ(fFillLibraryList(d.h(1), nullptr, "x", 1, 0), 0);
    EXPECT_EQ(fFillKindCombo(d.h(2), wf, &weeks[2], 1), 2);
    EXPECT_EQ(entries(d[2]), Names({" <none>", "Fan", "Occ"}));
    EXPECT_EQ(d[2].selected, 2);
    EXPECT_EQ(fFillKindCombo(d.h(2), wf, nullptr, 5), 1);
    EXPECT_EQ(d[2].selected, 0);
  }
  // The schedule combo of a dialog: description and "Edit Schedule" follow the schedule.
  PrjList<WeekSchedule> saved = WshLst;
  // fFillScheduleCombo gets no list as an argument and reads the project's week schedules, so the
  // global list is pointed at the local chain for this part.
  WshLst.sorted.first = wf;
  snprintf(weeks[1].head.desc, sizeof weeks[1].head.desc, "winter setpoint");
  Dialog d;
  fFillScheduleCombo(&d, &weeks[1], 5);
  EXPECT_EQ(entries(d[IDC_SCHEDULE_COMBO]), Names({" <none>", "Heat"}));
  EXPECT_EQ(d[IDC_SCHEDULE_COMBO].selected, 1);
  EXPECT_STREQ(d[IDC_SCHEDULE_DESC].field.text, "winter setpoint");
  EXPECT_EQ(d[IDC_SCHEDULE_EDIT].field.enabled, 1);
  // The same dialog is used again on purpose: the description and the enabled button left by Heat
  // must be cleared when no schedule is given.
  fFillScheduleCombo(&d, nullptr, 5);
  EXPECT_STREQ(d[IDC_SCHEDULE_DESC].field.text, "");
  EXPECT_EQ(d[IDC_SCHEDULE_EDIT].field.enabled, 0);
  // The chain lives in a local vector, so the global list must be put back before the test returns
  // or it would be left with a dangling pointer.
  WshLst = saved;
}

TEST(ListFills, SpeciesNameAndMultiLists) {
  Species a = makeSpecies("H2O", 1), b = makeSpecies("SF6", 0);
  Species *arr[] = {&a, &b};
  Dialog d;
  EXPECT_EQ(fFillSpeciesList(d.h(1), arr, 2), 2);
  EXPECT_EQ(entries(d[1]), Names({"H2O <non-trace>", "SF6"}));
  EXPECT_EQ(d[1].selected, 0);
  // Zero species give the result 0 but still one line of text. A caller that counted lines would
  // take "No contaminants" for a species.
  EXPECT_EQ(fFillSpeciesList(d.h(1), arr, 0), 0);
  EXPECT_EQ(entries(d[1]), Names({"No contaminants"}));

  std::vector<WeekSchedule> recs = {week("A", 1), week("B", 1)};
  NamedRecord *first = chain(recs);
  EXPECT_EQ(fFillNameList(d.h(2), first, "B"), 2);
  EXPECT_EQ(d[2].selected, 1);
  // An unknown name falls back to the first line, unlike the library list above, which stays
  // without a selection.
  EXPECT_EQ(fFillNameList(d.h(2), first, "Z"), 2);
  EXPECT_EQ(d[2].selected, 0);
  // The array is in the reverse order of the chain, which shows that the multiple-selection list
  // keeps the order of the array it is given and does not follow the next links.
  NamedRecord *pair[] = {&recs[1].head, &recs[0].head};
  fFillMultiList(d.h(3), pair, 2, 1);
  EXPECT_EQ(entries(d[3]), Names({"B", "A"}));
  EXPECT_EQ(d[3].multi[1], 1);
  EXPECT_EQ(d[3].multi[0], 0);
}

TEST(ListFills, ElementPicker) {
  std::vector<WeekSchedule> elems = {week("E1", 0), week("E2", 0)};
  NamedRecord *first = chain(elems);
  snprintf(elems[1].head.desc, sizeof elems[1].head.desc, "second");
  // After the dialog come the control numbers of the combo, the description, New and Edit,
  // matching the fields checked in the loop below.
  ElementPicker p = {nullptr, 10, 11, 12, 13};
  struct Case {
    int speciesCount;
    const NamedRecord *current;
    int allowNone;
    Names shown;
    int selected;
    const char *desc;
    int comboOn, newOn, editOn;
  } cases[] = {
      {0, &elems[0].head, 1, {"No Species defined"}, 0, "", 0, 0, 0},
      {2, &elems[1].head, 0, {"E1", "E2"}, 1, "second", 1, 1, 1},
      {2, &elems[1].head, 1, {" <none>", "E1", "E2"}, 2, "second", 1, 1, 1},
      {2, nullptr, 0, {" <required>", "E1", "E2"}, 0, "", 1, 1, 0},
      {2, nullptr, 1, {" <none>", "E1", "E2"}, 0, "", 1, 1, 0},
  };
  for (const Case &c : cases) {
    // Only the species count varies. At 0 the picker shows its message and disables the combo, New
    // and Edit, even though a current element is given. At 2 with no current element New is
    // enabled and Edit is not.
    Contaminants ctm({}, nullptr, c.speciesCount);
    Dialog d;
    p.dialog = &d;
    // Leftover text makes the empty descriptions meaningful: without it a fill that never wrote
    // the field would pass too.
    snprintf(d[11].field.text, sizeof d[11].field.text, "stale");
    fFillSpeciesElemCombo(&p, c.current, first, c.allowNone);
    EXPECT_EQ(entries(d[10]), c.shown);
    EXPECT_EQ(d[10].selected, c.selected);
    if (c.speciesCount) EXPECT_STREQ(d[11].field.text, c.desc);
    EXPECT_EQ(d[10].field.enabled, c.comboOn);
    EXPECT_EQ(d[12].field.enabled, c.newOn);
    EXPECT_EQ(d[13].field.enabled, c.editOn);
  }
}

TEST(ListFills, ElementNames) {
  std::vector<WeekSchedule> elems = {week("E1", 0), week("E2", 0)};
  NamedRecord *first = chain(elems);
  struct Case {
    const char *proposed, *current;
    int bad;
    const char *warning;
  } cases[] = {
      {"E3", "E1", 0, ""},
      {"E1", "E1", 0, ""},                  // an element keeps its own name
      {"E2", "E1", 1, ""},                  // another element's name: refused silently
      {"", "E1", 1, "Empty name not permitted"},
      {"a b", "E1", 1, "Blanks not permitted in name"},
      {"a,b", "E1", 1, "Commas not permitted in name"},
      {"123456789012345", "E1", 0, ""},     // 15 characters
      {"1234567890123456", "E1", 1, "Name is longer than 15 characters"},
  };
  for (const Case &c : cases) {
    // A fresh capture for each case keeps a warning from an earlier name out of the checks, above
    // all where no report at all is expected.
    ReportCapture reports;
    EXPECT_EQ(fBadElementName(first, c.proposed, c.current) != 0, c.bad != 0) << c.proposed;
    if (c.warning[0])
      EXPECT_TRUE(reports.contains(std::string("WARNING ") + c.warning)) << reports.all;
    else
      EXPECT_EQ(reports.all, "") << c.proposed;
  }
  // The automatic names of control super elements: the first free "SE_n".
  std::vector<WeekSchedule> taken = {week("SE_1", 0), week("SE_2", 0)};
  NamedRecord *tf = chain(taken);
  int n = 1;
  char name[16];
  // The current name is empty, so no record is exempt as the element's own. SE_1 and SE_2 are
  // refused as taken, and the loop stops at SE_3.
  for (;; n++) {
    snprintf(name, sizeof name, "SE_%d", n);
    if (!fBadElementName(tf, name, "")) break;
  }
  EXPECT_EQ(n, 3);
}

TEST(ListFills, UnitsCombos) {
  Dialog d;
  const char *names[] = {"Pa", "in. H20", "kPa", "in.Hg", "atm.", "psi", "mm.Hg"};
  EXPECT_EQ(fFillUnitsCombo(d.h(1), UNIT_PRESSURE, names, "kPa"), 7);
  EXPECT_EQ(d[1].selected, 2);
  fFillUnitsCombo(d.h(1), UNIT_PRESSURE, names, "kpa");  // names compare exactly
  EXPECT_EQ(d[1].selected, -1);

  // Pressures show more digits than other kinds.
  float p = 101325.0f, t = 293.15f;
  int16_t pu = 0, tu = 0;
  // Each group ties a combo and a value field, by control number, to a unit kind and to the
  // variables holding the value and its unit index.
  UnitsCombo pc = {1, 2, UNIT_PRESSURE, &p, &pu}, tc = {3, 4, UNIT_TEMPERATURE, &t, &tu};
  // Unit 2 is kPa in the list above, so 101325 Pa shows as 101.325, six significant digits.
  fChangeUnits(&d, &pc, 2);
  EXPECT_STREQ(d[2].field.text, "101.325");
  EXPECT_EQ(pu, 2);
  // The stored temperature is in kelvin: 293.15 - 273.15 gives 20, shown with a leading blank.
  fChangeUnits(&d, &tc, 2);
  EXPECT_STREQ(d[4].field.text, " 20");
  EXPECT_EQ(tu, 2);
  fShowValueUnits(&d, 101325.0, UNIT_PRESSURE, 2, 5, 6);
  EXPECT_STREQ(d[5].field.text, "101.325");
  EXPECT_STREQ(d[6].field.text, "kPa");
  snprintf(d[7].field.text, sizeof d[7].field.text, "keep");
  // A 0 for the unit's control number asks for the value alone. The check is just that "keep" was
  // replaced, not what the text became.
  fShowValueUnits(&d, 1.0, UNIT_AREA, 1, 7, 0);  // value only
  EXPECT_STRNE(d[7].field.text, "keep");

  // A concentration in ppm needs a molecular weight the species lacks: the old unit stays.
  Species sp = makeSpecies("X", 0, 0.0f);
  const Species *before = unitSpecies;
  // The conversion takes its species from this global, so it must be set before fChangeUnits runs,
  // and restored afterwards because sp is local.
  unitSpecies = &sp;
  float c = 0.5f;
  int16_t cu = 0;
  UnitsCombo cc = {8, 9, UNIT_CONC_FULL, &c, &cu};
  fFillUnitsCombo(d.h(8), UNIT_CONC_FULL, UnitNameList(UNIT_CONC_FULL), "ppm");  // the user picked ppm
  snprintf(d[9].field.text, sizeof d[9].field.text, "0.5");
  {
    ReportCapture reports;
    fChangeUnits(&d, &cc, 1);
    EXPECT_TRUE(reports.contains("require a molecular weight")) << reports.all;
  }
  EXPECT_EQ(cu, 0);
  EXPECT_EQ(d[8].selected, 0);
  EXPECT_STREQ(d[9].field.text, "0.5");
  unitSpecies = before;
}

TEST(ListFills, InitialConcentrationOfTheSelectedLine) {
  Species h2o = makeSpecies("H2O", 1, 18.0f), sf6 = makeSpecies("SF6", 0, 146.0f);
  std::vector<Species> sorted = {h2o, sf6};
  NamedRecord *first = chain(sorted);
  // The vector holds copies, so the unit has to be set on sorted[1]. Setting it on sf6 would not
  // reach the records that the list and the contaminant array use.
  sorted[1].u[0] = 1;  // SF6 shown in ppm
  Contaminants ctm({&sorted[0], &sorted[1]}, first, 2);
  // Concentrations are stored by mass, so 1 ppm by volume is scaled by the ratio of molecular
  // weights: 146 / 28.9645 * 1e-6 is about 5.04e-6.
  float cc0[2] = {0.01f, 146.0f / 28.9645f * 1e-6f};  // SF6: 1 ppm by volume in air
  struct Case {
    int selected;
    const char *line1;
    int result;
    const char *shown;
    const char *warning;
  } cases[] = {
      {0, "SF6", 0, "0.01", ""},
      {1, "SF6 <non-trace>", 1, "", ""},
      {-1, "SF6", -1, "", ""},         // no line selected: nothing written
      {1, "CO2", 1, "", "Name not found: CO2"},
  };
  for (const Case &c : cases) {
    Dialog d;
    ReportCapture reports;
    fFillSpeciesList(d.h(IDC_CONC_LIST), ctm.order.data(), 2);
    // Replacing the line's text after the fill shows that the species is found by the name on the
    // line, with the " <non-trace>" suffix ignored. An unknown name still returns the line number
    // 1, so the result does not signal success.
    d[IDC_CONC_LIST].entries[1] = c.line1;
    d[IDC_CONC_LIST].selected = c.selected;
    EXPECT_EQ(fShowInitialConc(&d, cc0), c.result);
    if (c.selected == 1 && !c.warning[0]) {
      // The ppm value has been through single precision both ways, so it is compared as a number
      // with a tolerance rather than as text.
      double ppm = atof(d[IDC_CONC_VALUE].field.text);
      EXPECT_NEAR(ppm, 1.0, 0.01) << d[IDC_CONC_VALUE].field.text;
    } else {
      EXPECT_STREQ(d[IDC_CONC_VALUE].field.text, c.shown);
    }
    if (c.warning[0]) EXPECT_TRUE(reports.contains(c.warning)) << reports.all;
  }
}

TEST(ListFills, DateCombosAndShowers) {
  Dialog d;
  fFillDateCombos(d.h(1), d.h(2), 59, 1);  // Feb28
  EXPECT_EQ(d[1].count, 12);
  EXPECT_EQ(d[1].selected, 1);
  EXPECT_EQ(d[2].count, 28);
  EXPECT_EQ(d[2].selected, 27);
  // Shared by the cases below, so their order matters: the third is refused and must leave the 365
  // stored by the second.
  int32_t stored = 59;
  DateCombos dc = {d.h(1), d.h(2), &stored};
  // Months and days are combo lines counted from 0, the limits are days of the year. February's
  // first day is 31 + 1 = 32. A range such as 305..59 runs over the new year: day 365 lies inside
  // it, while Mar01, day 60, lies just outside.
  struct Case {
    int month, day, earliest, latest;
    int32_t stored;
    const char *warning;
  } cases[] = {
      {1, 30, 1, 365, 32, ""},                 // February with a day combo of 31: the 1st
      {11, 30, 305, 59, 365, ""},              // Dec31 inside Nov01..Feb28
      {2, 0, 305, 59, 365, "Date not in range: Nov01 to Feb28"},
  };
  for (const Case &c : cases) {
    ReportCapture reports;
    d[1].selected = c.month;
    d[2].count = 31;
    d[2].selected = c.day;
    fReadDateCombos(&dc, c.earliest, c.latest);
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(d[2].count, c.stored == 32 ? 28 : 31);
    if (c.warning[0])
      EXPECT_TRUE(reports.contains(c.warning)) << reports.all;
    else
      EXPECT_EQ(reports.all, "");
  }

  // The time is given in seconds since midnight: 25509 is 07:05:09, and each part is padded to two
  // digits. The final 0 leaves the fields disabled.
  fShowTimeFields(d.h(3), d.h(4), d.h(5), 7 * 3600 + 5 * 60 + 9, 0);
  EXPECT_STREQ(d[3].field.text, "07");
  EXPECT_STREQ(d[5].field.text, "09");
  EXPECT_EQ(d[4].field.enabled, 0);

  snprintf(d[6].field.text, sizeof d[6].field.text, "1.5");
  // With the flag off the field is enabled and its text kept. With it on, the number is
  // overwritten by " N/A", so a caller must write the value again after enabling.
  fShowNA(d.h(6), 0);
  EXPECT_STREQ(d[6].field.text, "1.5");
  EXPECT_EQ(d[6].field.enabled, 1);
  fShowNA(d.h(6), 1);
  EXPECT_STREQ(d[6].field.text, " N/A");
  EXPECT_EQ(d[6].field.enabled, 0);

  d[7].selected = 2;
  // Disabling also drops the combo's selection. Enabling again below is checked for the enabled
  // state alone, so the selection should not be expected to return.
  fDisableComboEdit(d.h(7), d.h(8), 1);
  EXPECT_EQ(d[7].selected, -1);
  EXPECT_STREQ(d[8].field.text, "--");
  EXPECT_EQ(d[7].field.enabled + d[8].field.enabled, 0);
  fDisableComboEdit(d.h(7), d.h(8), 0);
  EXPECT_EQ(d[7].field.enabled + d[8].field.enabled, 2);
  fDisableTriple(d.h(3), d.h(4), d.h(5), 1);
  EXPECT_STREQ(d[4].field.text, "--");
  EXPECT_EQ(d[3].field.enabled + d[4].field.enabled + d[5].field.enabled, 0);

  WeekSchedule ws = week("W", 1);
  // The mode is decided before the schedule: modes 1 and 2 show their own text although a schedule
  // is given, and the schedule counts only in mode 0. The network flag separates the two texts of
  // mode 1.
  struct Mode {
    int16_t mode;
    int network;
    const WeekSchedule *sched;
    const char *text;
  } modes[] = {{1, 1, &ws, "Controlled via the control network"}, {1, 0, &ws, "Controlled directly by CVF"},
               {2, 0, &ws, "Controlled directly by DVF"},         {0, 0, &ws, "Controlled by a schedule"},
               {0, 0, nullptr, "Not controlled"}};
  for (const Mode &m : modes) {
    fShowControlMode(&d, m.mode, m.network, m.sched);
    EXPECT_STREQ(d[IDC_CONTROL_MODE].field.text, m.text);
  }
}

}  // namespace
