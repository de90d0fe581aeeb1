// test-wpc-convert: the converter's command line (blanks, "&", "%" and a trailing
// backslash arrive as exactly two arguments), the refusal of anything but an existing
// ".exe", and the runs of the stand-in converter: exit 1 succeeds, 3 gives both mapping
// warnings and the failure, a missing program never starts, Cancel during its sleep ends it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "command-line.h"
#include "converter-env.h"
#include "editor-services.h"
#include "prj-text.h"
#include "string-util.h"
#include "test-support.h"
#include "wpc-convert.h"

namespace {

/* "<project>.pld" as the editor names it. */
std::string pldPath() {
  char path[600];
  PathMerge(path, (int)sizeof path, ProjectDrive, ProjectFolder, ProjectName, ".pld");
  return path;
}

struct WpcConvert : ::testing::Test {
  ReportCapture reports;
  std::string folder, echo;
  void SetUp() override {
    startEditorSession("wpc-convert");
    // A project folder and name the shell would read: blanks, "&", "%".
    folder = makeScratchFolder("a b&c %PATH%");
    snprintf(ProjectFolder, sizeof ProjectFolder, "%s/", folder.c_str());
    snprintf(ProjectName, sizeof ProjectName, "%s", "my & 100% house");
    echo = testScratchPath("converter-echo.txt");
    std::filesystem::remove(echo);
    setEnv("NV_CONVERTER_ECHO", echo.c_str());
    setEnv("NV_CONVERTER_SLEEP_MS", nullptr);
    setEnv("NV_CONVERTER_EXIT", nullptr);
  }
  void TearDown() override {
    setEnv("NV_CONVERTER_ECHO", nullptr);
    setEnv("NV_CONVERTER_SLEEP_MS", nullptr);
    setEnv("NV_CONVERTER_EXIT", nullptr);
    ConverterWait = ConverterWaitOps{};
    ProjectFolder[0] = ProjectName[0] = '\0';
    endEditorSession();
  }
};

TEST(WpcConverterLine, EveryNameArrivesAsOneArgument) {
  const struct {
    const char *program, *pld;
  } cases[] = {
      {"C:\\Program Files\\conv.exe", "C:\\My Projects\\a&b\\x %PATH%.pld"},
      {"C:\\conv\\", "D:\\dir with \"quote\"\\p.pld"},   // a trailing backslash stays one
      {"conv.exe", "C:\\ends in slash\\"},
  };
  for (const auto &c : cases) {
    std::string line;
    ASSERT_TRUE(WpcConverterCommandLine(c.program, c.pld, line));
    std::vector<std::string> back = SplitWindowsCommandLine(line);
    ASSERT_EQ(back.size(), 2u) << line;
    EXPECT_EQ(back[0], c.program) << line;
    EXPECT_EQ(back[1], c.pld) << line;
  }
}

TEST_F(WpcConvert, OnlyAnExistingExeRuns) {
  const std::string cmd = writeScratchFile("conv.cmd", "@echo off\n");
  const std::string bat = writeScratchFile("conv.BAT", "@echo off\n");
  const std::string fake = writeScratchFile("CONV.EXE", "not run\n");
  EXPECT_EQ(ConverterProgramAccepted(cmd.c_str()), 0);
  EXPECT_EQ(ConverterProgramAccepted(bat.c_str()), 0);
  EXPECT_EQ(ConverterProgramAccepted(fake.c_str()), 1);  // upper case is an ".exe" too
  EXPECT_EQ(ConverterProgramAccepted((folder + "/missing.exe").c_str()), 0);
  EXPECT_EQ(ConverterProgramAccepted(folder.c_str()), 0);  // a folder
  EXPECT_EQ(ConverterProgramAccepted("null"), 0);

  EXPECT_EQ(RunWpcConverter(cmd.c_str()), WPC_CONVERT_NOT_STARTED);
  EXPECT_TRUE(reports.contains("Could not begin to make WPC file")) << reports.all;
  reports.all.clear();
  EXPECT_EQ(RunWpcConverter((folder + "/missing.exe").c_str()), WPC_CONVERT_NOT_STARTED);
  EXPECT_TRUE(reports.contains("Could not begin to make WPC file")) << reports.all;
  EXPECT_FALSE(fileExists(echo));
}

TEST_F(WpcConvert, ExitCodesAndTheArgumentsReceived) {
  writeFileBytes(pldPath(), "null ! EWC file\nnull ! WPC file\nd\n");
  setEnv("NV_CONVERTER_EXIT", "2");  // no WPC file written: nothing to clean up
  EXPECT_EQ(RunWpcConverter(testPathArg("test-converter").c_str()), WPC_CONVERT_FAILED);
  EXPECT_TRUE(reports.contains("WARNING Species mapping errors occurred")) << reports.all;
  EXPECT_FALSE(reports.contains("Flow path mapping")) << reports.all;
  EXPECT_TRUE(reports.contains("Failed to create new WPC file")) << reports.all;
  ASSERT_TRUE(fileExists(echo));
  EXPECT_EQ(readTextFile(echo), "1\n" + pldPath() + "\n");

  reports.all.clear();
  setEnv("NV_CONVERTER_EXIT", "3");
  EXPECT_EQ(RunWpcConverter(testPathArg("test-converter").c_str()), WPC_CONVERT_FAILED);
  EXPECT_TRUE(reports.contains("WARNING Flow path mapping errors occurred")) << reports.all;
  EXPECT_TRUE(reports.contains("WARNING Species mapping errors occurred")) << reports.all;
  EXPECT_TRUE(reports.contains("Failed to create new WPC file")) << reports.all;

  reports.all.clear();
  setEnv("NV_CONVERTER_EXIT", "1");
  // "null" as the WPC name: the stand-in writes a file named so in the current folder;
  // give it a real one instead.
  const std::string wpc = folder + "/made.wpc";
  writeFileBytes(pldPath(), "null ! EWC file\n" + wpc + " ! WPC file\nd\n");
  EXPECT_EQ(RunWpcConverter(testPathArg("test-converter").c_str()), WPC_CONVERT_OK);
  EXPECT_TRUE(reports.contains("NOTE Created new WPC file")) << reports.all;
  EXPECT_EQ(reports.count("ERROR"), 0) << reports.all;
  EXPECT_TRUE(fileExists(wpc));
}

TEST_F(WpcConvert, CancelEndsASleepingConverter) {
  writeFileBytes(pldPath(), "null ! EWC file\nnull ! WPC file\nd\n");
  setEnv("NV_CONVERTER_SLEEP_MS", "20000");
  static int polls;
  polls = 0;
  static int box;
  ConverterWait = {[]() -> void * { return &box; }, [](void *) { return ++polls >= 3 ? 1 : 0; }, [](void *) {}};
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(RunWpcConverter(testPathArg("test-converter").c_str()), WPC_CONVERT_FAILED);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_LT(seconds, 10.0) << "the converter was waited for to its end";
  EXPECT_EQ(polls, 3);
  EXPECT_TRUE(reports.contains("cancelled")) << reports.all;
  EXPECT_FALSE(reports.contains("Created new WPC file")) << reports.all;
}

}  // namespace
