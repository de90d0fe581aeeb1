// Tests of cfd-check: the coupling file of a CFD zone against the project's CFD ids, and the
// CFD flags a path takes from its element.
#include <gtest/gtest.h>

#include <string>

#include "building-check.h"
#include "cfd-check.h"
#include "editor-services.h"
#include "prj-afe.h"
#include "prj-read.h"
#include "prj-text.h"
#include "test-support.h"

namespace {

struct CfdCheck : ::testing::Test {
  void SetUp() override {
    startEditorSession("cfd-check");
    // The example's CFD zone "room" meets two paths with the ids "supply" and "exhaust".
    ASSERT_EQ(readProjectText("cfd-room.prj", readTextFile(examplePath("cfd-room.prj"))), 0);
  }
  void TearDown() override { endEditorSession(); }
};

TEST_F(CfdCheck, Cpl0FileNamesOnlyIdsOfTheProject) {
  char path[1024];
  ASSERT_EQ(Cpl0FilePath("room", path, sizeof path), 0);
  EXPECT_NE(std::string(path).find("cfd-room_room.cpl0"), std::string::npos) << path;
  struct Case {
    const char *text, *says;  // says: empty when valid
  } cases[] = {
      {"CPL0file NorvelW 3.0\n2\nsupply ! in\nexhaust extra\n0\n", ""},
      {"CPL0file NorvelW 3.0 ! nothing coupled\n0\n0\n", ""},
      {"CPL0file NorvelW 2.0\n0\n0\n", "Invalid header in the CPL0 file: "},
      {"CPL0file NorvelW 3.0\n2\nsupply\nSupply\n0\n", "Path CFD ID (Supply) from:\n"},
      {"CPL0file NorvelW 3.0\n1\nexhaust\n1\nsupply\n", "Source/Sink CFD ID (supply) from:\n"},
      {"CPL0file NorvelW 3.0\nmany\n", "Bad id count in the CPL0 file "},
      {"CPL0file NorvelW 3.0\n3\nsupply\nexhaust\n", "ends in its ids"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    writeFileBytes(path, c.text);
    ReportCapture reports;
    EXPECT_EQ(ReadCpl0File(path), c.says[0] ? 1 : 0);
    if (c.says[0]) {
      EXPECT_TRUE(reports.contains(c.says)) << reports.all;
      EXPECT_TRUE(reports.contains("cfd-room_room.cpl0")) << reports.all;
    } else {
      EXPECT_EQ(reports.all, "");
    }
  }
  ReportCapture reports;
  EXPECT_EQ(ReadCpl0File((std::string(path) + "-gone").c_str()), 1);
  EXPECT_TRUE(reports.contains("Unable to open the CPL0 file: ")) << reports.all;
}

TEST_F(CfdCheck, PathFlagsFollowTheElementAndIdsAreUniquePerList) {
  FlowPath *fan = PthLst.vec[1], *orifice = PthLst.vec[2];
  fan->cfdData[0] = fan->cfdData[1] = fan->cfdData[2] = 7;
  orifice->cfdData[0] = orifice->cfdData[1] = orifice->cfdData[2] = 7;
  EXPECT_EQ(CheckCfdPaths(), 0);
  // The flags are cfdBcType and cfdOpt; the pressure type (cfdData[0]) is the user's.
  EXPECT_EQ(fan->cfdData[1] + fan->cfdData[2], 0);          // fan_cmf: cleared
  EXPECT_EQ(orifice->cfdData[1] + orifice->cfdData[2], 2);  // plr_orfc: both set
  EXPECT_EQ(fan->cfdData[0], 7);
  EXPECT_EQ(orifice->cfdData[0], 7);
  EXPECT_EQ(CfdIdUsedByPath("supply", 2), 1);
  EXPECT_EQ(CfdIdUsedByPath("supply", 1), 0);  // its own
  EXPECT_EQ(CfdIdUsedByZone("supply", 0), 0);  // each list on its own
  EXPECT_EQ(CfdIdUsedByZone("room", 0), 1);
  EXPECT_EQ(CfdIdUsedBySource("room", 0), 0);
}

/* The model passes stop after the first that listed anything: the ambient made a CFD zone
 * puts both paths between two CFD zones, and the path without an id (pass 3) is not listed
 * then. A two-way element is refused; a path without an element is passed by, its flags kept. */
TEST_F(CfdCheck, ModelPassesStopAndElementsAreJudged) {
  FlowPath *fan = PthLst.vec[1], *orifice = PthLst.vec[2];
  orifice->cfdName[0] = '\0';
  ClearCheckProblems();
  AmbientZone.f |= 0x20;
  EXPECT_EQ(CheckCfdModel(), 1);
  AmbientZone.f &= ~0x20;
  int n = 0;
  for (CheckProblem *p = CheckProblems; p; p = p->next, n++)
    EXPECT_NE(std::string(p->text).find("Adjacent CFD Zones"), std::string::npos) << p->text;
  EXPECT_EQ(n, 2);
  ClearCheckProblems();
  EXPECT_EQ(CheckCfdModel(), 1);   // now pass 3: the path without its id
  ASSERT_NE(CheckProblems, nullptr);
  EXPECT_NE(std::string(CheckProblems->text).find("does not have an ID"), std::string::npos);
  ClearCheckProblems();
  const int16_t kind = orifice->elem->kind;
  orifice->elem->kind = 19;   // dor_door
  EXPECT_EQ(CheckCfdPathElement(orifice, orifice->nr, 1), 1);
  ASSERT_NE(CheckProblems, nullptr);
  EXPECT_NE(std::string(CheckProblems->text).find("Two way airflow elements"), std::string::npos);
  orifice->elem->kind = kind;
  ClearCheckProblems();
  FlowElement *e = fan->elem;
  fan->elem = nullptr;
  fan->cfdData[0] = fan->cfdData[1] = 3;
  EXPECT_EQ(CheckCfdPathElement(fan, fan->nr, 1), 0);
  EXPECT_EQ(fan->cfdData[0] + fan->cfdData[1], 6);
  EXPECT_EQ(CheckProblems, nullptr);
  fan->elem = e;
}

}  // namespace
