// Tests of values-file: the CVF/DVF header reader over good and refused headers, and the
// exact name match the building check relies on.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "plain-dialog.h"
#include "fake-ports.h"
#include "prj-read.h"
#include "test-support.h"
#include "values-file.h"

namespace {

// Gives a test a header that cleans up after itself. The constructor puts it in a defined empty
// state before the reader first sees it, and the destructor hands it back to the reader with mode
// 0, which also happens when a failed ASSERT leaves the test early.
struct Header : CdvfHeader {
  Header() : CdvfHeader{0, nullptr, "", 1, 1} {}
  ~Header() { ReadValuesFileHeader("", "CVF", this, 0); }
};

TEST(ValuesFile, ReadsNamesDatesAndDescription) {
  std::string path = writeScratchFile("three.cvf",
                                      "ContinuousValuesFile NorvelW 2.1\n"
                                      "! a comment before the description\n"
                                      "three columns\n"
                                      "2/1 3/31\n"
                                      "3\n"
                                      "Alpha  ! first\n"
                                      "beta extra tokens\n"
                                      "Gamma\n"
                                      "2/1 00:00:00 1 2 3\n");
  // The same header is read twice below, first with mode 2, which keeps the names, then with mode
  // 1, which keeps only their count.
  Header h;
  ASSERT_EQ(ReadValuesFileHeader(path.c_str(), "CVF", &h, 2), 0);
  EXPECT_EQ(h.count, 3);
  EXPECT_STREQ(h.description, "three columns");
  // Days count from January 1 in a 365-day year: 2/1 is 31 + 1 = 32 and 3/31 is 31 + 28 + 31 = 90.
  EXPECT_EQ(h.startDay, 32);
  EXPECT_EQ(h.endDay, 90);
  // Only the first token of a name line counts, so "beta extra tokens" yields "beta" and "extra"
  // is later reported missing.
  EXPECT_STREQ(h.names[1], "beta");
  EXPECT_EQ(CdvfNameMissing(&h, "Gamma"), 0);
  EXPECT_EQ(CdvfNameMissing(&h, "gamma"), 1);  // exact bytes
  EXPECT_EQ(CdvfNameMissing(&h, "extra"), 1);
  ASSERT_EQ(ReadValuesFileHeader(path.c_str(), "CVF", &h, 1), 0);  // the count without names
  EXPECT_EQ(h.count, 3);
  EXPECT_EQ(h.names, nullptr);
  // With mode 1 the count is 3 but names is null, so the lookup must not trust the count alone; it
  // reports even a name the file holds as missing.
  EXPECT_EQ(CdvfNameMissing(&h, "Alpha"), 1);
}

TEST(ValuesFile, RefusedHeadersLeaveItClearedAndNameTheFile) {
  struct Case {
    // kind is what the caller asks for, which may differ from what text holds. says is a fragment
    // that stops before the full path, because the scratch directory varies; the file name is
    // checked separately.
    const char *name, *kind, *text, *says;
  } cases[] = {
      {"dvf-as-cvf.cvf", "CVF", "DiscreteValuesFile NorvelW 2.1\nd\n1/1 12/31\n1\nA\n", "Bad CVF: "},
      {"old.dvf", "DVF", "DiscreteValuesFile NorvelW 2.0\nd\n1/1 12/31\n1\nA\n", "Invalid header data: "},
      {"none.dvf", "DVF", "DiscreteValuesFile NorvelW 2.1\nd\n1/1 12/31\n0\n", "File must have at least one named value (line"},
      {"short.cvf", "CVF", "ContinuousValuesFile NorvelW 2.1\nd\n1/1 12/31\n3\nA\nB\n", "Unexpected end of data reading value name (line"},
      {"long.cvf", "CVF", "ContinuousValuesFile NorvelW 2.1\nd\n1/1 12/31\n1\nSixteenCharsLong\n",
       "value name longer than 15 characters: SixteenCharsLong (line 5 of"},
      {"date.cvf", "CVF", "ContinuousValuesFile NorvelW 2.1\nd\n13/1 12/31\n1\nA\n", "Bad dates or count"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = writeScratchFile(c.name, c.text);
    // Header and capture are new for each row, so a message or a value left by one row cannot
    // satisfy the next.
    Header h;
    ReportCapture reports;
    EXPECT_EQ(ReadValuesFileHeader(path.c_str(), c.kind, &h, 2), 1);
    EXPECT_EQ(h.count, 0);
    EXPECT_EQ(h.names, nullptr);
    EXPECT_TRUE(reports.contains(c.says)) << reports.all;
    EXPECT_TRUE(reports.contains(c.name)) << reports.all;
  }
  Header h;
  ReportCapture reports;
  // The name "null" stands for no chosen file. The result is still 1, so a caller cannot take 1 to
  // mean that the user has been told something.
  EXPECT_EQ(ReadValuesFileHeader("null", "CVF", &h, 2), 1);  // no file: no message
  EXPECT_EQ(reports.all, "");
}

// Headers come from outside: whatever their sizes, each fault is an ERROR naming the file
// and its line, never the stream's FATAL, and nothing is allocated from a count the file
// cannot hold.
TEST(ValuesFile, OversizedHeadersAreRefusedWithTheirLine) {
  const std::string head = "ContinuousValuesFile NorvelW 2.1\n";
  struct Case {
    const char *name;
    std::string text;
    const char *says;
  } cases[] = {
      {"million.cvf", head + "d\n1/1 12/31\n1000000\nA\n", "announces 1000000 value names; it holds at most"},
      {"long-name.cvf", head + "d\n1/1 12/31\n2\nA\n" + std::string(300, 'n') + "\n",
       "value name longer than 15 characters: nnn"},
      {"long-desc.cvf", head + std::string(256, 'd') + "\n1/1 12/31\n1\nA\n", "description longer than 255 characters (line 2 of"},
      {"long-line.cvf", head + std::string(5000, 'd') + "\n1/1 12/31\n1\nA\n", "Line longer than 4095 characters: line 2 of"},
      {"long-kind.cvf", std::string(300, 'K') + " NorvelW 2.1\nd\n1/1 12/31\n1\nA\n", "Bad CVF: "},
      {"bad-date.cvf", head + "d\n2/30 12/31\n1\nA\n", "2/30 is not a valid mm/dd date"},
      {"no-date.cvf", head + "d\n", "Bad dates or count"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = writeScratchFile(c.name, c.text);
    Header h;
    ReportCapture reports;
    EXPECT_EQ(ReadValuesFileHeader(path.c_str(), "CVF", &h, 2), 1);
    EXPECT_EQ(h.count, 0);
    EXPECT_EQ(h.names, nullptr);
    EXPECT_EQ(h.startDay, 1);  // what a dialog shows through dayToDate: never -1 or 0
    EXPECT_EQ(h.endDay, 1);
    EXPECT_TRUE(reports.contains(c.says)) << reports.all;
    EXPECT_TRUE(reports.contains(c.name)) << reports.all;
    EXPECT_FALSE(reports.contains("FATAL")) << reports.all;
  }
  // A 255-character description is the longest kept.
  std::string path = writeScratchFile("desc255.cvf", head + std::string(255, 'd') + "\n1/1 12/31\n1\nA\n");
  Header h;
  ASSERT_EQ(ReadValuesFileHeader(path.c_str(), "CVF", &h, 2), 0);
  EXPECT_EQ(std::string(h.description), std::string(255, 'd'));
  EXPECT_STREQ(h.names[0], "A");
}

TEST(ValuesFile, ComboFillersSettleOnANameOfTheFile) {
  std::string path = writeScratchFile("combo.cvf",
                                      "ContinuousValuesFile NorvelW 2.1\nd\n1/1 12/31\n3\nAlpha\nBeta\nGamma\n");
  // FillCdvfCombo takes no header argument; with kind 1 it works from this global, so it has to be
  // filled first.
  ASSERT_EQ(ReadValuesFileHeader(path.c_str(), "CVF", &ProjectCvfHeader, 2), 0);
  Dialog d;
  struct Case {
    // stored is the name a control holds, settled what the filler leaves in its place: a name the
    // file has is kept, any other becomes the first name, Alpha. "beta" falls there too because
    // the match is case-sensitive.
    const char *stored, *settled;
  } cases[] = {{"Beta", "Beta"}, {"Gone", "Alpha"}, {"", "Alpha"}, {"beta", "Alpha"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.stored);
    // The filler writes its choice back into this buffer, so each row starts from a fresh copy.
    char name[CDVF_NAMELEN];
    snprintf(name, sizeof name, "%s", c.stored);
    EXPECT_EQ(FillCdvfCombo(1, &d, name), 0);
    EXPECT_STREQ(name, c.settled);
    EXPECT_EQ(d.rows(IDC_CDVF_COMBO), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    // The selected row and the name written back must agree, or the dialog would show one name and
    // store another.
    EXPECT_EQ(d[IDC_CDVF_COMBO].entries[d[IDC_CDVF_COMBO].selected], c.settled);
  }
  char name[CDVF_NAMELEN] = "Beta";
  // Kind 1 is the CVF and 2 the DVF; 3 is neither and is refused with 1.
  EXPECT_EQ(FillCdvfCombo(3, &d, name), 1);
  EXPECT_EQ(FillCdvfCombo(2, &d, name), 0);  // no DVF: name and combo emptied
  EXPECT_STREQ(name, "");
  EXPECT_EQ(d[IDC_CDVF_COMBO].count, 0);
  // A placeholder beginning with a blank leads the list and stays selected.
  FillValueNameCombo(d.h(1939), &ProjectCvfHeader, " <required>");
  EXPECT_EQ(d.rows(1939), (std::vector<std::string>{" <required>", "Alpha", "Beta", "Gamma"}));
  EXPECT_EQ(d[1939].selected, 0);
  // The project headers are globals that outlive the test, so they are released here rather than
  // by a destructor.
  FreeProjectValueHeaders();
}

/* Dialogs 246 and 249 over plain controls, with the open-file dialog answered by a script. */
struct FileDialogs : ::testing::Test {
  FakePorts ports;
  Dialog d;
  ReportCapture reports;
  std::string good = writeScratchFile("good.cvf", "ContinuousValuesFile NorvelW 2.1\nthe file\n2/1 3/31\n2\nA\nB\n");
  std::string dvf = writeScratchFile("real.dvf", "DiscreteValuesFile NorvelW 2.1\nd\n1/1 12/31\n1\nA\n");
  // Static because the file-dialog lambda captures nothing and could not reach an ordinary member.
  // It therefore survives from test to test, and TearDown must clear it.
  static std::string chosen;
  void SetUp() override {
    // Both project names start as "null", no file, so the warning about replacing a file depends
    // only on what the test itself sets up.
    snprintf(PrjRunControl.cvfFile, PRJ_PATHLEN, "%s", "null");
    snprintf(PrjRunControl.dvfFile, PRJ_PATHLEN, "%s", "null");
    ports.onChooseFile = [](int, void *, char *name, int size, const char *) {
      // An empty script answers 1 and leaves name untouched; otherwise the path is copied and the
      // answer is 2.
      if (chosen.empty()) return 1;
      snprintf(name, (size_t)size, "%s", chosen.c_str());
      return 2;
    };
  }
  void TearDown() override {
    FreeProjectValueHeaders();
    chosen.clear();
  }
};
std::string FileDialogs::chosen;

TEST_F(FileDialogs, BrowseShowsTheHeaderAndOkAdoptsIt) {
  ValuesFileDlgOpen(&d, "CVF");
  EXPECT_EQ(d.text(IDC_VF_NAME), "");
  EXPECT_EQ(d.text(IDC_VF_FROM), "");
  // The script is read when Browse runs, so it may be set after the dialog is opened.
  chosen = good;
  ValuesFileDlgBrowse(&d);
  EXPECT_FALSE(reports.contains("Replacing")) << reports.all;  // nothing chosen before: no warning
  EXPECT_EQ(d.text(IDC_VF_FROM), "Feb01");
  EXPECT_EQ(d.text(IDC_VF_THROUGH), "Mar31");
  EXPECT_EQ(d.text(IDC_VF_DESC), "the file");
  EXPECT_STREQ(PrjRunControl.cvfFile, "null");  // only OK changes the project
  EXPECT_EQ(ValuesFileDlgOk(&d), 1);
  EXPECT_EQ(std::string(PrjRunControl.cvfFile), good);
  // An ASSERT, since names[1] is read next and needs two names.
  ASSERT_EQ(ProjectCvfHeader.count, 2);
  EXPECT_STREQ(ProjectCvfHeader.names[1], "B");
  // Clear and OK: no CVF.
  ValuesFileDlgOpen(&d, "CVF");
  EXPECT_EQ(d.text(IDC_VF_NAME), good);
  ValuesFileDlgClear(&d);
  EXPECT_TRUE(reports.contains("Clearing the existing file may\n require fixing some control nodes")) << reports.all;
  EXPECT_EQ(d.text(IDC_VF_DESC), "");
  // OK after Clear is accepted and turns the emptied dialog into "null", dropping the header
  // adopted earlier as well.
  EXPECT_EQ(ValuesFileDlgOk(&d), 1);
  EXPECT_STREQ(PrjRunControl.cvfFile, "null");
  EXPECT_EQ(ProjectCvfHeader.count, 0);
}

TEST_F(FileDialogs, CancelAndRefusedFilesLeaveNoWrongName) {
  // The name is set without reading the file, which is enough for Browse to see an existing choice
  // and warn. The warning appears even though the new file is then refused.
  snprintf(PrjRunControl.dvfFile, PRJ_PATHLEN, "%s", dvf.c_str());
  ValuesFileDlgOpen(&d, "DVF");
  chosen = good;  // a CVF offered as the DVF
  ValuesFileDlgBrowse(&d);
  EXPECT_TRUE(reports.contains("Replacing the existing file may")) << reports.all;
  EXPECT_TRUE(reports.contains("Bad DVF: ")) << reports.all;
  ValuesFileDlgCancel(&d);
  EXPECT_EQ(std::string(PrjRunControl.dvfFile), dvf);
  // A DVF chosen as the CVF: refused, the project keeps no CVF.
  ValuesFileDlgOpen(&d, "CVF");
  chosen = dvf;
  ValuesFileDlgBrowse(&d);
  // reports gathers messages over the whole test, but this text can only come from the second
  // half: the first half complained of a bad DVF.
  EXPECT_TRUE(reports.contains("Bad CVF: " + dvf)) << reports.all;
  EXPECT_TRUE(reports.contains("Invalid header data: DiscreteValuesFile NorvelW 2.1")) << reports.all;
  // A refused file does not block OK; the dialog holds no name by then, so the project gets "null"
  // and not the refused path.
  EXPECT_EQ(ValuesFileDlgOk(&d), 1);
  EXPECT_STREQ(PrjRunControl.cvfFile, "null");
  EXPECT_EQ(ProjectCvfHeader.count, 0);
}

}  // namespace
