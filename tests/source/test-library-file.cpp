// Tests of the library files: a round trip of a hand-written library of every kind, the
// upgrade of older files (the file itself never changed), refused headers and exposure
// limits, the project kept whole while a library is read, and a failed write that leaves
// the target as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "CUTILS.h"
#include "editor-services.h"
#include "error-trap.h"
#include "library-data.h"
#include "library-file.h"
#include "prj-read.h"
#include "prj-text.h"
#include "project-life.h"
#include "sketch-grid.h"
#include "test-support.h"

namespace {

std::string libFixture(const std::string &name) { return fixturePath("library/" + name); }

struct LibraryFileTest : ::testing::Test {
  void SetUp() override {
    startEditorSession("library-file");
    errorReport(-2, __FILE__, __LINE__, "");
    FreeLibraryData();
    NewLibraryPool();
  }
  void TearDown() override {
    FreeLibraryData();
    FreeProjectData();
    FreeSketchArrays();
  }
  int read(const std::string &path, int kind, std::string *desc = nullptr) {
    FreeLibraryData();
    NewLibraryPool();
    char p[LIB_PATHLEN], d[LIB_DESCLEN] = "";
    snprintf(p, sizeof p, "%s", path.c_str());
    int r = ReadLibraryFile(p, d, kind);
    if (desc) *desc = d;
    readPath = p;
    return r;
  }
  /* Written text of the library side (line ends as LF). */
  std::string write(const std::string &desc, int kind) {
    std::string out = testScratchPath(testCaseFileName("w-", ".LB"));
    EXPECT_EQ(WriteLibraryFile(out.c_str(), desc.c_str(), kind), 1);
    return readTextFile(out);
  }
  std::string readPath;
};

int listCount(const NamedList &l) {
  int n = 0;
  for (NamedRecord *r = l.first; r; r = r->next) n++;
  return n;
}

TEST_F(LibraryFileTest, EveryKindRoundTripsAndASecondWriteIsTheFirst) {
  struct Case {
    const char *file;
    int kind;
    int type;    // a data type of the kind and its item count
    int items;
  } cases[] = {{"contaminants.LB0", 0, LIB_SOURCE_ELEMENTS, 2}, {"schedules-21.LB1", 1, LIB_DAY_SCHEDULES, 2},
               {"wind.LB2", 2, LIB_WIND_PROFILES, 2},        {"airflow.LB3", 3, LIB_AIRFLOW_ELEMENTS, 3},
               {"duct.LB4", 4, LIB_DUCT_ELEMENTS, 1},        {"controls.LB5", 5, LIB_SUPER_ELEMENTS, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    std::string desc;
    ASSERT_EQ(read(libFixture(c.file), c.kind, &desc), 0);
    EXPECT_EQ(listCount(Library.lists[c.type]), c.items);
    std::string first = write(desc, c.kind);
    std::string copy = writeScratchFile(testCaseFileName("copy-", ".LB"), first);
    std::string desc2;
    ASSERT_EQ(read(copy, c.kind, &desc2), 0);
    EXPECT_EQ(desc2, desc);
    EXPECT_EQ(listCount(Library.lists[c.type]), c.items);
    EXPECT_EQ(write(desc2, c.kind), first);
    EXPECT_EQ(first.rfind("* end library.\n"), first.size() - 15);
  }
}

TEST_F(LibraryFileTest, ReferencesSurviveTheRoundTrip) {
  ASSERT_EQ(read(libFixture("contaminants.LB0"), 0), 0);
  auto *stack = reinterpret_cast<FilterElement *>(LookupElement(Library.lists[LIB_FILTER_ELEMENTS].first, "Stack"));
  ASSERT_TRUE(stack);
  EXPECT_STREQ(static_cast<FltSpf *>(stack->data)->first->elem->head.name, "Carbon");
  auto *x = reinterpret_cast<ExposureLimit *>(Library.limits.first);
  ASSERT_TRUE(x);
  EXPECT_STREQ(x->spcs->head.name, "CO");
  ASSERT_TRUE(x->points && x->points->next);
  EXPECT_EQ(x->points->next->time, 8 * 3600);
  EXPECT_FLOAT_EQ(x->points->next->value, 2e-5f);

  ASSERT_EQ(read(libFixture("controls.LB5"), 5), 0);
  auto *se = reinterpret_cast<ControlSuperElement *>(Library.lists[LIB_SUPER_ELEMENTS].first);
  ASSERT_TRUE(se && se->nn == 2);
  EXPECT_STREQ(static_cast<CtrlSns *>(se->nodes[1]->data)->spcs->head.name, "CO2");
  auto *dls = static_cast<CtrlDls *>(se->nodes[2]->data);
  EXPECT_STREQ(dls->rise->head.name, "Rise");
  EXPECT_STREQ(dls->fall->head.name, "Fall");
}

TEST_F(LibraryFileTest, ALibraryWithoutLimitsWritesAnEmptyLimitsSection) {
  std::string desc;
  ASSERT_EQ(read(libFixture("nolimits.LB0"), 0, &desc), 0);
  EXPECT_EQ(Library.limits.first, nullptr);
  std::string w = write(desc, 0);
  EXPECT_NE(w.find("-999\n0 ! exposure limits:\n-999\n0 ! filter elements:\n"), std::string::npos) << w;
}

TEST_F(LibraryFileTest, OlderFilesAreUpgradedInTheUserFolderOnly) {
  std::string original = readFileBytes(libFixture("contaminants-20.LB0"));
  std::string copy = writeScratchFile("old-20.LB0", original);
  LogCapture log;
  std::string desc;
  ASSERT_EQ(read(copy, 0, &desc), 1);
  EXPECT_EQ(readFileBytes(copy), original);
  std::string bkp = std::string(UserDataFolder) + "LIBRARY.BKP";
  EXPECT_EQ(readPath, bkp);
  // The original and four converted copies: 2.1, 2.2, 3.0 and 3.4.
  std::string text = log.text();
  int passes = 0;
  for (size_t at = 0; (at = text.find("Testing library file: ", at)) != std::string::npos; at++) passes++;
  EXPECT_EQ(passes, 5);
  EXPECT_EQ(desc, "A contaminant library of version 2.0");
  auto *flt = reinterpret_cast<FilterElement *>(Library.lists[LIB_FILTER_ELEMENTS].first);
  ASSERT_TRUE(flt);
  EXPECT_STREQ(static_cast<FltCef *>(flt->data)->spcs[0]->head.name, "CO2");
  EXPECT_EQ(listCount(Library.limits), 1);

  // Schedules of 2.1 are read as they stand.
  ASSERT_EQ(read(libFixture("schedules-21.LB1"), 1), 0);
  EXPECT_EQ(readPath, libFixture("schedules-21.LB1"));
}

TEST_F(LibraryFileTest, RefusedHeaders) {
  {
    // A contaminant library read as a controls library has no header of that kind: taken
    // for a 1.0 file, which a controls library cannot be.
    ReportCapture cap;
    EXPECT_EQ(read(libFixture("contaminants.LB0"), 5), -1);
    EXPECT_TRUE(cap.contains("ERROR Invalid filetype: 5")) << cap.all;
  }
  {
    std::string text = readFileBytes(libFixture("nolimits.LB0"));
    text.replace(text.find("3.4.0.0"), 7, "1.0");
    std::string path = writeScratchFile("v10.LB0", text);
    ReportCapture cap;
    EXPECT_EQ(read(path, 0), -1);
    EXPECT_TRUE(cap.contains("ERROR " + path + "Not a NorvelW 3.4 library")) << cap.all;
  }
  EXPECT_EQ(listCount(Library.lists[LIB_SPECIES]), 0);
}

TEST_F(LibraryFileTest, BadExposureLimitsNameTheFileAndLine) {
  std::string base = readFileBytes(libFixture("contaminants.LB0"));
  const std::string limit = "1 CO 2 CO-8h\neight-hour limit\n";
  struct Case {
    const char *what;
    std::string from, to, message;
  } cases[] = {
      {"negative count", "1 ! exposure limits:", "-1 ! exposure limits:", "Invalid exposure limit count"},
      {"negative points", limit, "1 CO -2 CO-8h\neight-hour limit\n", "Invalid exposure limit point count"},
      {"more points than lines", limit, "1 CO 900000 CO-8h\neight-hour limit\n", "Invalid exposure limit point count"},
      {"long name", limit, "1 CO 2 ABCDEFGHIJKLMNOP\neight-hour limit\n", "exposure limit name"},
      {"long description", limit, "1 CO 2 CO-8h\n" + std::string(72, 'd') + "\n", "longer than 71"},
      {"unknown species", limit, "1 NO2 2 CO-8h\neight-hour limit\n", "NO2"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = base;
    text.replace(text.find(c.from), c.from.size(), c.to);
    std::string path = writeScratchFile("badlimit.LB0", text);
    ReportCapture cap;
    EXPECT_EQ(read(path, 0), -1);
    EXPECT_TRUE(cap.contains(c.message)) << cap.all;
    EXPECT_TRUE(cap.contains("line 1")) << cap.all;
    EXPECT_TRUE(cap.contains("Failed to read library file: " + path)) << cap.all;
    // A failed read leaves nothing of the library behind.
    EXPECT_EQ(Library.lists[LIB_SPECIES].first, nullptr);
    EXPECT_EQ(Library.limits.first, nullptr);
  }
}

TEST_F(LibraryFileTest, TheOpenProjectStaysWholeWhileALibraryIsRead) {
  ASSERT_EQ(readProjectText("lib-project.prj", readFileBytes(fixturePath("full.prj"))), 0);
  int32_t species = SpcsLst.count;
  Species *first = SpcsLst.vec[1];
  NamedRecord *dayFirst = DshLst.sorted.first;
  int32_t contaminants = nctm;
  ASSERT_EQ(read(libFixture("contaminants.LB0"), 0), 0);
  ASSERT_EQ(read(libFixture("controls.LB5"), 5), 0);
  EXPECT_EQ(SpcsLst.count, species);
  EXPECT_EQ(SpcsLst.vec[1], first);
  EXPECT_EQ(DshLst.sorted.first, dayFirst);
  EXPECT_EQ(nctm, contaminants);
  std::string written;
  EXPECT_EQ(saveProjectAs("lib-project-out.prj", &written), 0);
  EXPECT_EQ(LookupElement(SpcsLst.sorted.first, "CO"), nullptr);
}

TEST_F(LibraryFileTest, AFailedWriteLeavesTheTargetAsItWas) {
  std::string desc;
  ASSERT_EQ(read(libFixture("airflow.LB3"), 3, &desc), 0);
  const std::string old = "old library\n";
  {
    std::string dir = makeScratchFolder("readonly-lib");
    std::string target = dir + "/kept.LB3";
    writeFileBytes(target, old);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // A user who may write anywhere (root; Windows ignores the folder's mode) cannot test it.
    FILE *probe = fopen((dir + "/probe").c_str(), "w");
    if (probe) {
      fclose(probe);
      remove((dir + "/probe").c_str());
    } else {
      ReportCapture cap;
      EXPECT_EQ(WriteLibraryFile(target.c_str(), desc.c_str(), 3), 0);
      EXPECT_TRUE(cap.contains("ERROR Failed to open: " + target)) << cap.all;
      EXPECT_EQ(readFileBytes(target), old);
    }
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
  }
  {
    // No folder to write the temporary file in (also for a user who may write anywhere).
    std::string target = testScratchPath("no-such-folder/kept.LB3");
    ReportCapture cap;
    EXPECT_EQ(WriteLibraryFile(target.c_str(), desc.c_str(), 3), 0);
    EXPECT_TRUE(cap.contains("ERROR Failed to open: " + target + ".tmp")) << cap.all;
    EXPECT_FALSE(fileExists(target));
  }
#ifndef _WIN32
  struct stat device;   // only the real device: "w" would make a file where it is missing
  FILE *full = stat("/dev/full", &device) == 0 && S_ISCHR(device.st_mode) ? fopen("/dev/full", "w") : nullptr;
  if (full) {
    // A device that takes no byte: every write is checked, the failure reported; and a
    // device is never replaced by a library file.
    EXPECT_EQ(WriteLibraryStream(full, desc.c_str(), 3), 0);
    fclose(full);
  }
  // A FIFO of the library's name, made here, is never written into or replaced.
  std::string fifo = testScratchPath("fifo.LB3");
  remove(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ReportCapture cap;
  EXPECT_EQ(WriteLibraryFile(fifo.c_str(), desc.c_str(), 3), 0);
  EXPECT_TRUE(cap.contains("ERROR Not a regular file, not written: " + fifo)) << cap.all;
  struct stat st;
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_FALSE(fileExists(fifo + ".tmp"));
  remove(fifo.c_str());
#endif
}

}  // namespace
