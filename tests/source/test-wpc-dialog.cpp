// test-wpc-dialog: dialog 303's two buttons on a project with one door to the outdoors and
// the fixture's contaminant: "Generate PLD File" with only contaminants chosen at latitude 40.0001
// against a file written by hand; "Generate WPC File" through the stand-in converter: a
// new file made and read takes the settings' name, while every failure (exit code 3, a
// missing program, Cancel during its sleep, a path location file that cannot be written)
// leaves the name the settings had and reads nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "converter-env.h"
#include "editor-services.h"
#include "pld-list.h"
#include "plain-dialog.h"
#include "prj-read.h"
#include "prj-text.h"
#include "program-config.h"
#include "string-util.h"
#include "test-support.h"
#include "wpc-convert.h"
#include "wpc-dialog.h"
#include "wpc-read.h"

namespace {

struct WpcDialog : ::testing::Test {
  ReportCapture reports;
  Dialog d;
  RunControl copy{};
  std::string folder, echo;
  void SetUp() override {
    startEditorSession("wpc-dialog");
    std::string text = projectText(
        {{"levels plus icon data", "1 ! levels plus icon data:\n 1 3.0 3.0 0 0 0 Ground\n-999\n"},
         {"flow elements", "1 ! flow elements:\n1 24 dor_door Door\nd\n 1e-06 0.001 0.5 0.01 2 1 0.78 0 0 0\n-999\n"},
         {"flow paths", "1 ! flow paths:\n"
                        " 1 0 1 -1 1 0 0 0 0 0 1 1.0 2.0 0.5 1 0 0 0 0 0 0 24 1 -1 0 0 0 0 0 0\n-999\n"}});
    ASSERT_EQ(readProjectText("door.prj", text), 0) << reports.all;
    folder = testScratchDir();
    ProjectDrive[0] = '\0';  // the scratch folder's path holds its drive
    snprintf(ProjectFolder, sizeof ProjectFolder, "%s/", folder.c_str());
    snprintf(ProjectName, sizeof ProjectName, "%s", "door");
    copy = PrjRunControl;
    echo = testScratchPath("wpc-dialog-echo.txt");
    std::filesystem::remove(echo);
    setEnv("NV_CONVERTER_ECHO", echo.c_str());
  }
  void TearDown() override {
    for (const char *k : {"NV_CONVERTER_ECHO", "NV_CONVERTER_EXIT", "NV_CONVERTER_SLEEP_MS"}) setEnv(k, nullptr);
    ConverterWait = ConverterWaitOps{};
    ReadWpcFile(&copy, WPC_FREE);
    PLDterm(0);
    ProjectFolder[0] = ProjectName[0] = '\0';
    endEditorSession();
  }
  /* The dialog open on the copy, ready to make a WPC file. */
  void ready(const char *converter) {
    snprintf(progConfig.converterPath, sizeof progConfig.converterPath, "%s", converter);
    snprintf(copy.wpcFile, sizeof copy.wpcFile, "%s", "old.wpc");
    snprintf(copy.ewcFile, sizeof copy.ewcFile, "%s", "site.ewc");
    WpcDialogOpen(&d, &copy);
    fieldSet(d.h(IDC_WPC_NAME), (folder + "/new.wpc").c_str());
    WpcDialogField(&d, IDC_WPC_NAME);
    fieldCheck(d.h(IDC_WPC_PRESSURES), 1);
    WpcDialogCommand(&d, IDC_WPC_PRESSURES);
  }
};

TEST_F(WpcDialog, ContaminantsOnlyPldFile) {
  snprintf(copy.wpcDesc, sizeof copy.wpcDesc, "%s", "one door to the outdoors");
  copy.dStart = 32;  // 2/1
  copy.dEnd = 59;    // 2/28
  copy.tShift = 3661;
  copy.latd = 40.0001f;
  copy.longtd = -90.0f;
  copy.wp = copy.mf = 0;
  WpcDialogOpen(&d, &copy);
  EXPECT_EQ(d.text(IDC_WPC_NAME), folder + "/door.wpc");  // "null": the default name shown
  fieldCheck(d.h(IDC_WPC_SPECIES), 1);
  WpcDialogCommand(&d, IDC_WPC_SPECIES);
  ASSERT_EQ(GeneratePldFile(), 0) << reports.all;
  EXPECT_TRUE(reports.contains("NOTE Created new PLD file")) << reports.all;
  const std::string want = readTextFile(fixturePath("pld/species-only.pld"));
  const std::string got = readTextFile(folder + "/door.pld");
  size_t a = 0, b = 0;
  for (int line = 1; a < want.size() && b < got.size(); line++) {
    size_t ea = want.find('\n', a), eb = got.find('\n', b);
    EXPECT_EQ(got.substr(b, eb - b), want.substr(a, ea - a)) << "line " << line;
    a = ea + 1, b = eb + 1;
  }
  EXPECT_EQ(got.size(), want.size());
  EXPECT_STREQ(copy.wpcFile, "null");  // only "Generate WPC File" stores the working name
}

/* "null" is how the project and the configuration write "no file": the dialog shows
 * nothing for it, and the settings keep it. */
TEST_F(WpcDialog, NoEwcFileAndNoConverterShowAsNothing) {
  struct Case {
    const char *ewc, *converter, *shownEwc, *shownConverter;
  } cases[] = {{"null", "null", "", ""}, {"site.ewc", "C:\\tools\\ewc2wpc.exe", "site.ewc", "C:\\tools\\ewc2wpc.exe"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.ewc);
    snprintf(copy.ewcFile, sizeof copy.ewcFile, "%s", c.ewc);
    snprintf(progConfig.converterPath, sizeof progConfig.converterPath, "%s", c.converter);
    WpcDialogOpen(&d, &copy);
    EXPECT_EQ(d.text(IDC_WPC_EWC), c.shownEwc);
    EXPECT_EQ(d.text(IDC_WPC_CONVERTER), c.shownConverter);
    WpcDialogCommand(&d, IDC_WPC_EWC_CLEAR);
    WpcDialogCommand(&d, IDC_WPC_CONVERTER_CLEAR);
    EXPECT_EQ(d.text(IDC_WPC_EWC), "");
    EXPECT_EQ(d.text(IDC_WPC_CONVERTER), "");
    EXPECT_STREQ(copy.ewcFile, "null");
    WpcDialogEnd(1);
    EXPECT_STREQ(progConfig.converterPath, "null");
  }
}

TEST_F(WpcDialog, NewWpcFileTakesTheNameAndFailuresKeepTheOld) {
  ready("null");
  EXPECT_EQ(GenerateWpcFile(), 1);
  EXPECT_TRUE(reports.contains("Three inputs are needed")) << reports.all;

  ready(testPathArg("test-converter").c_str());
  setEnv("NV_CONVERTER_EXIT", "3");
  EXPECT_EQ(GenerateWpcFile(), 1);
  EXPECT_TRUE(reports.contains("Flow path mapping errors occurred")) << reports.all;
  EXPECT_STREQ(copy.wpcFile, "old.wpc");
  EXPECT_FALSE(fileExists(folder + "/new.wpc"));

  reports.all.clear();
  ready((folder + "/missing.exe").c_str());
  EXPECT_EQ(GenerateWpcFile(), 1);
  EXPECT_TRUE(reports.contains("Could not begin to make WPC file")) << reports.all;
  EXPECT_STREQ(copy.wpcFile, "old.wpc");
  EXPECT_EQ(Wpc.first, nullptr);  // nothing read

  reports.all.clear();
  ready(testPathArg("test-converter").c_str());
  setEnv("NV_CONVERTER_EXIT", "0");
  setEnv("NV_CONVERTER_SLEEP_MS", "20000");
  static int polls, box;
  polls = 0;
  ConverterWait = {[]() -> void * { return &box; }, [](void *) { return ++polls >= 2 ? 1 : 0; }, [](void *) {}};
  EXPECT_EQ(GenerateWpcFile(), 1);
  EXPECT_STREQ(copy.wpcFile, "old.wpc");
  ConverterWait = ConverterWaitOps{};
  setEnv("NV_CONVERTER_SLEEP_MS", nullptr);

  reports.all.clear();
  ready(testPathArg("test-converter").c_str());
  ASSERT_EQ(GenerateWpcFile(), 0) << reports.all;
  EXPECT_EQ(copy.wpcFile, folder + "/new.wpc");
  EXPECT_TRUE(reports.contains("NOTE Created new WPC file")) << reports.all;
  ASSERT_NE(Wpc.first, nullptr);
  EXPECT_FLOAT_EQ(Wpc.first->Z, 4.5f);
  WpcDialogEnd(1);
  EXPECT_STREQ(progConfig.converterPath, testPathArg("test-converter").c_str());

  // A path location file that cannot be made: nothing reaches the converter.
  reports.all.clear();
  std::filesystem::remove(echo);
  ready(testPathArg("test-converter").c_str());
  snprintf(ProjectFolder, sizeof ProjectFolder, "%s/no-such-folder/", folder.c_str());
  EXPECT_EQ(GenerateWpcFile(), 1);
  EXPECT_TRUE(reports.contains("Failed to open ")) << reports.all;
  EXPECT_FALSE(fileExists(echo));
  EXPECT_STREQ(copy.wpcFile, "old.wpc");
}

}  // namespace

/* A file the settings do not name ("null") shows as an empty field, at opening and after
 * Clear; a named one as its name. */
TEST_F(WpcDialog, NoFileShowsNothing) {
  snprintf(progConfig.converterPath, sizeof progConfig.converterPath, "%s", "null");
  snprintf(copy.ewcFile, sizeof copy.ewcFile, "%s", "null");
  WpcDialogOpen(&d, &copy);
  EXPECT_EQ(d.text(IDC_WPC_EWC), "");
  EXPECT_EQ(d.text(IDC_WPC_CONVERTER), "");
  WpcDialogChosen(&d, IDC_WPC_EWC, "site.ewc");
  EXPECT_EQ(d.text(IDC_WPC_EWC), "site.ewc");
  WpcDialogCommand(&d, IDC_WPC_EWC_CLEAR);
  WpcDialogCommand(&d, IDC_WPC_CONVERTER_CLEAR);
  EXPECT_EQ(d.text(IDC_WPC_EWC), "");
  EXPECT_EQ(d.text(IDC_WPC_CONVERTER), "");
  EXPECT_STREQ(copy.ewcFile, "null");  // what the project keeps is unchanged
}
