// test-balance-import: the duct balance report taken back: balance coefficients and
// constant-flow fan flows after yes (none after no), the over-maximum terminals listed, the
// listing statuses 3, 4 and 5, an older report ignored, one of the same second read, and
// broken reports (a long keyword, no "end", a junction number beyond the list, a fan
// number naming a plain duct, a missing number) refused whole.
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <string>
#include <vector>

#include "balance-import.h"
#include "find-replace.h"
#include "nxt-stream.h"
#include "prj-afe.h"
#include "sketch-tools-fixture.h"

namespace {

class BalanceImport : public SketchToolsTest {
protected:
  Junction *term1 = nullptr, *term2 = nullptr, *junction = nullptr;
  DuctSegment *fan = nullptr, *plain = nullptr, *curve = nullptr;
  FlowElement cmf{}, cvf{}, curveFan{}, dwc{};
  AfeData cmfData{}, cvfData{}, dwcData{};
  AfeFanData fanData{};
  std::string prj, bal;
  static std::vector<int> opened, shown;

  void SetUp() override {
    SketchToolsTest::SetUp();
    term1 = record(JctLst, "JctLst");
    term2 = record(JctLst, "JctLst");
    junction = record(JctLst, "JctLst");
    term1->t = 1;
    term2->t = 3;
    term1->term.Cbmax = term2->term.Cbmax = 0.8f;
    fan = record(DctLst, "DctLst");
    plain = record(DctLst, "DctLst");
    curve = record(DctLst, "DctLst");
    cmf.kind = AFE_DCT_CMF, cmf.data = &cmfData;
    cvf.kind = AFE_DCT_CVF, cvf.data = &cvfData;
    curveFan.kind = AFE_DCT_FAN, curveFan.data = &fanData;
    dwc.kind = AFE_DCT_DWC, dwc.data = &dwcData;
    cmfData.v[AFE_FAN_FLOW] = 0.5f;
    cvfData.v[AFE_FAN_FLOW] = 0.25f;
    dwcData.v[0] = 7.0f;
    fan->elem = &cmf;
    plain->elem = &dwc;
    curve->elem = &curveFan;
    prj = testScratchPath(testCaseFileName("bal", ".prj"));
    bal = testScratchPath(testCaseFileName("bal", ".bal"));
    writeFileBytes(prj, "project\n");
    opened.clear();
    shown.clear();
    balanceListPort.openList = [](void *, int kind) { opened.push_back(kind); };
    balanceListPort.showList = [](int kind) { shown.push_back(kind); };
    FreeSearchList();
    ProjectModified = 0;
  }
  void TearDown() override {
    balanceListPort = BalanceListPort{};
    FreeSearchList();
    SketchToolsTest::TearDown();
  }
  int import(const std::string &text) {
    writeFileBytes(bal, text);
    return ImportBalanceFile(nullptr, bal.c_str(), prj.c_str());
  }
  std::vector<int32_t> listed(int kind) {
    std::vector<int32_t> out;
    for (SearchNode *n = SearchList; n; n = n->next) out.push_back(FrRecordNumber(kind, n->rec));
    return out;
  }
};
std::vector<int> BalanceImport::opened, BalanceImport::shown;

const char *results =
    "0 ! Flow balance iterations converged\n"
    "!fan\tduct #\tflow [kg/s]\tPrise [Pa]\tRPMratio\n"
    "fan\t1\t0.3\t120\n"
    "trm\t2\t1.000000e+00\t0.45\n"
    "trm\t1\t1.000000e+00\t1.5\n"
    "fan\t3\t0.2\t80\t9.500000e-01\n"
    "end\n";

TEST_F(BalanceImport, ResultsTakenAfterYesOnly) {
  // No to the first question: nothing changes, the second is not asked.
  ui.answer = 0;
  EXPECT_EQ(import(results), 0);
  EXPECT_EQ(ui.questions, std::vector<std::string>{"Replace terminal balance coefficients\nwith system balance results?"});
  EXPECT_EQ(term1->term.Cb, 0.0f);
  EXPECT_EQ(cmfData.v[AFE_FAN_FLOW], 0.5f);
  EXPECT_EQ(ProjectModified, 0);

  // Yes, then no: the coefficients only; terminal 1 goes over its maximum and is listed.
  static int answers[2];
  static int asked;
  answers[0] = 1, answers[1] = 0, asked = 0;
  prompts.ask = [](int, const char *q) {
    sketchRecorder->questions.push_back(q);
    return answers[asked++ % 2];
  };
  ui.questions.clear();
  EXPECT_EQ(import(results), 0);
  ASSERT_EQ(ui.questions.size(), 2u);
  EXPECT_EQ(ui.questions[1], "Update flow rates of constant flow fans\nwith system balance results?");
  EXPECT_FLOAT_EQ(term1->term.Cb, 1.5f);
  EXPECT_FLOAT_EQ(term2->term.Cb, 0.45f);
  EXPECT_EQ(cmfData.v[AFE_FAN_FLOW], 0.5f);
  EXPECT_EQ(listed(FR_TERMINAL), std::vector<int32_t>{1});
  EXPECT_EQ(opened, std::vector<int>{FR_TERMINAL});
  EXPECT_EQ(shown, std::vector<int>{FR_TERMINAL});
  EXPECT_TRUE(reports.contains("NOTE The terminals listed in the find/replace dialog have balance coefficients that are "
                               "greater than their max balance coefficient values."))
      << reports.all;
  EXPECT_EQ(ProjectModified, 1);

  // Yes and yes: a constant mass flow takes the flow, a constant volume flow the flow over
  // the standard density, a curve fan nothing.
  answers[1] = 1, asked = 0;
  fan->elem = &cvf;
  term1->term.Cbmax = 2.0f;
  reports.all.clear();
  EXPECT_EQ(import(results), 0);
  EXPECT_FLOAT_EQ(cvfData.v[AFE_FAN_FLOW], 0.3f / 1.2041f);
  fan->elem = &cmf;
  asked = 0;
  EXPECT_EQ(import(results), 0);
  EXPECT_FLOAT_EQ(cmfData.v[AFE_FAN_FLOW], 0.3f);
  EXPECT_EQ(fanData.lam, 0.0f);
  EXPECT_FALSE(reports.contains("greater than their max")) << reports.all;
}

TEST_F(BalanceImport, ListingStatuses) {
  const struct {
    const char *text;
    int answer;
    int kind;
    std::vector<int32_t> items;  // newest first
    const char *note;            // null: none
  } cases[] = {
      {"3 ! Invalid flow direction(s)\n!trm\tjct #\tFcalc\tFdes\ntrm\t1\t0.1\t0.2\ntrm\t2\t0.1\t0.2\nend\n", 1,
       FR_TERMINAL, {2, 1}, "Invalid terminals will be listed\nin Search Results."},
      {"4 ! Failed to terminate\ntrm\t2\t1\t3\nfan 7 7\nend\n", 0, FR_TERMINAL, {2},
       "Invalid terminals will be listed\nin Search Results."},
      {"5 ! supply and return\nfan\t1\ntrm\t1\ntrm\t2\nend\n", 1, FR_TERMINAL, {2, 1},
       "The search results given are the terminals which are invalid."},
      {"5 ! supply and return\nfan\t1\ntrm\t1\nfan 2\nend\n", 0, FR_DUCT, {2, 1}, nullptr},
  };
  for (const auto &k : cases) {
    reports.all.clear();
    ui.questions.clear();
    ui.answer = k.answer;
    opened.clear();
    FreeSearchList();
    EXPECT_EQ(import(k.text), 0) << k.text;
    EXPECT_EQ(listed(k.kind), k.items) << k.text;
    EXPECT_EQ(opened, std::vector<int>{k.kind}) << k.text;
    if (k.note) EXPECT_TRUE(reports.contains(std::string("NOTE ") + k.note)) << reports.all;
    else EXPECT_FALSE(reports.contains("NOTE")) << reports.all;
    if (k.text[0] == '5')
      EXPECT_EQ(ui.questions, std::vector<std::string>{"Answer YES to show invalid terminals\n       NO  to show invalid fans"});
    else
      EXPECT_TRUE(ui.questions.empty());
  }
}

TEST_F(BalanceImport, OlderReportIgnoredSameSecondRead) {
  writeFileBytes(bal, results);
  struct stat st;
  ASSERT_EQ(stat(prj.c_str(), &st), 0);
  utimbuf older{st.st_mtime - 10, st.st_mtime - 10};
  ASSERT_EQ(utime(bal.c_str(), &older), 0);
  EXPECT_EQ(ImportBalanceFile(nullptr, bal.c_str(), prj.c_str()), 1);
  EXPECT_TRUE(ui.questions.empty());
  utimbuf same{st.st_mtime, st.st_mtime};
  ASSERT_EQ(utime(bal.c_str(), &same), 0);
  ui.answer = 0;
  EXPECT_EQ(ImportBalanceFile(nullptr, bal.c_str(), prj.c_str()), 0);
  EXPECT_EQ(ui.questions.size(), 1u);
  EXPECT_EQ(ImportBalanceFile(nullptr, (bal + "-none").c_str(), prj.c_str()), 1);
  // Another status: read, nothing to do.
  ui.questions.clear();
  EXPECT_EQ(import("2\nend\n"), 0);
  EXPECT_TRUE(ui.questions.empty());
}

TEST_F(BalanceImport, LinesOfAnyLengthAndEnding) {
  // Carriage returns, a comment of NUL bytes and one far longer than any token, no newline
  // after "end": read, and the coefficient taken.
  const std::string nuls(5000, '\0'), dashes(100000, '-');
  ui.answer = 1;
  EXPECT_EQ(import("0 ! converged\r\n! " + nuls + "\r\n!" + dashes + "\r\ntrm\t1\t1\t0.5\r\nend"), 0);
  EXPECT_FLOAT_EQ(term1->term.Cb, 0.5f);
  // What follows the end of the data ("*") is not read.
  EXPECT_EQ(import("0\ntrm 2 1 0.25\nend\n*\nfan 2 x y\n"), 0);
  EXPECT_FLOAT_EQ(term2->term.Cb, 0.25f);
  // Lines count alike with "\r\n" ends, and the stream is free again after every report.
  ReportCapture errors;
  EXPECT_EQ(import("0\r\n\r\n!\r\ntrm 999 1 0.5\r\nend\r\n"), 0);
  EXPECT_TRUE(errors.contains("line 4: no junction or terminal 999")) << errors.all;
  EXPECT_FALSE(nxtIsOpen());

  // A report beyond 64 MiB is refused before it is read.
  errors.all.clear();
  term1->term.Cb = 0.0f;
  writeFileBytes(bal, "0\ntrm 1 1 0.5\nend\n");
  std::filesystem::resize_file(bal, (64u << 20) + 1);
  EXPECT_EQ(ImportBalanceFile(nullptr, bal.c_str(), prj.c_str()), 0);
  EXPECT_TRUE(errors.contains(bal + " is too large")) << errors.all;
  EXPECT_EQ(term1->term.Cb, 0.0f);
  EXPECT_FALSE(nxtIsOpen());
}

TEST_F(BalanceImport, BrokenReportsChangeNothing) {
  const std::string longWord(5000, 'x');
  const struct {
    std::string text;
    const char *error;
  } cases[] = {
      {"0\ntrm 1 1 0.5\n" + longWord + " 1 2 3\nend\n", "line 3: keyword longer than 15 characters"},
      {"0\ntrm 1 1 0.5\n", "ends without \"end\""},
      {"0\ntrm 999 1 0.5\nend\n", "line 2: no junction or terminal 999"},
      {"0\ntrm 3 1 0.5\nend\n", "line 2: junction is not a terminal: 3"},
      {"0\ntrm 1 1 0.5\nfan 2 0.3 100\nend\n", "line 3: duct segment is not a fan: 2"},
      {"0\nfan 9 0.3 100\nend\n", "no duct segment 9"},
      {"0\ntrm 1 1\nend\n", "record with too few numbers"},
      {"0\ntrm 1 1 1e999\nend\n", "bad number: 1e999"},
      {"0\ntrm 1 1 -2\nend\n", "negative balance coefficient"},
      {"0 5\nend\n", "a number where a record keyword belongs: 5"},
      {"zero\nend\n", "bad status: zero"},
      {"", "no status"},
      {"3\ntrm 999 0 0\nend\n", "no junction or terminal 999"},
      {"5\nfan 999\nend\n", "no duct segment 999"},
  };
  for (const auto &k : cases) {
    ReportCapture errors;
    ui.questions.clear();
    ui.answer = 1;
    EXPECT_EQ(import(k.text), 0);
    EXPECT_TRUE(errors.contains(k.error)) << k.error << ": " << errors.all;
    EXPECT_TRUE(errors.contains(bal)) << errors.all;
    EXPECT_EQ(errors.count("ERROR"), 1) << errors.all;
    EXPECT_TRUE(ui.questions.empty()) << k.error;
    EXPECT_EQ(term1->term.Cb, 0.0f);
    EXPECT_EQ(cmfData.v[AFE_FAN_FLOW], 0.5f);
    EXPECT_EQ(dwcData.v[0], 7.0f);
    EXPECT_EQ(SearchList, nullptr);
  }
}

}  // namespace
