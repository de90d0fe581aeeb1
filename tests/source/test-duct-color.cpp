// test-duct-color: the fan's walk: outlet routes to terminals coloured, a dead-end branch
// left as it was, a loop met twice, "Stop at any fan", "All fans in system" on both sides,
// the fan list (a fan as a junction's downward duct listed at the junction's cell), and a
// chain of 200,000 segments coloured without running out of stack.
#include <string>
#include <vector>

#include "duct-color.h"
#include "prj-afe.h"
#include "sketch-tools-fixture.h"

namespace {

class DuctColor : public SketchToolsTest {
protected:
  std::vector<Junction> js;
  std::vector<DuctSegment> ds;
  FlowElement plain{}, fan{};
  AfeData plainData{}, fanData{};
  void SetUp() override {
    SketchToolsTest::SetUp();
    plain.kind = AFE_DCT_DWC, plain.data = &plainData;
    fan.kind = AFE_DCT_CMF, fan.data = &fanData;
    DuctColoring = DuctColorOptions{};
  }
  /* n junctions (icons given) and the segments {from, to, fan}; colours all 50. */
  void network(const std::vector<int> &icons, const std::vector<std::vector<int>> &segs) {
    js.assign(icons.size() + 1, Junction{});
    ds.assign(segs.size() + 1, DuctSegment{});
    JctLst.vec = alc_v<Junction *>(1, (int)js.size(), "JctLst");
    DctLst.vec = alc_v<DuctSegment *>(1, (int)ds.size(), "DctLst");
    JctLst.count = (int32_t)icons.size();
    DctLst.count = (int32_t)segs.size();
    for (size_t i = 1; i < js.size(); i++) {
      js[i].nr = (int32_t)i, js[i].icon = (uint8_t)icons[i - 1], js[i].clr = 50, js[i].level = Levels.current;
      JctLst.vec[(int)i] = &js[i];
    }
    for (size_t i = 1; i < ds.size(); i++) {
      const std::vector<int> &s = segs[i - 1];
      ds[i].nr = (int32_t)i, ds[i].from = &js[(size_t)s[0]], ds[i].to = &js[(size_t)s[1]];
      ds[i].elem = s[2] ? &fan : &plain;
      ds[i].clr = 50;
      DctLst.vec[(int)i] = &ds[i];
    }
  }
  std::string colours() {
    std::string t = "J";
    for (size_t i = 1; i < js.size(); i++) t += " " + std::to_string(js[i].clr);
    t += " D";
    for (size_t i = 1; i < ds.size(); i++) t += " " + std::to_string(ds[i].clr);
    return t;
  }
  void TearDown() override {
    JctLst.vec = free_v(JctLst.vec, "JctLst");
    DctLst.vec = free_v(DctLst.vec, "DctLst");
    JctLst.count = DctLst.count = 0;
    SketchToolsTest::TearDown();
  }
};

/* T1 -1- J2 =2(fan)= J3 -3- T4; J3 -4- J5 (a dead end); J3 -5- J6 -6- T7, J6 -7- J3 (a loop). */
TEST_F(DuctColor, OutletAndInletRoutes) {
  network({162, 158, 158, 162, 158, 158, 162},
          {{1, 2, 0}, {2, 3, 1}, {3, 4, 0}, {3, 5, 0}, {3, 6, 0}, {6, 7, 0}, {6, 3, 0}});
  FanDuctEntry e{0, 0, Levels.current, &ds[2]};
  DuctColoring.inlet = 1, DuctColoring.outlet = 2, DuctColoring.fan = 3;
  ASSERT_EQ(SetDuctSystemColors(e, 1, 1), 0);
  // The dead end J5 and its segment 4 keep 50; the loop's segment 7 reaches J3 again, which
  // counts as reached.
  EXPECT_EQ(colours(), "J 1 1 2 2 50 2 2 D 1 3 2 50 2 2 2");
}

TEST_F(DuctColor, SecondFanStopsOrTakesTheFanColour) {
  // T1 -1- J2 =2(fan)= J3 =3(fan)= J4 -4- T5
  network({162, 158, 158, 158, 162}, {{1, 2, 0}, {2, 3, 1}, {3, 4, 1}, {4, 5, 0}});
  FanDuctEntry e{0, 0, Levels.current, &ds[2]};
  DuctColoring.inlet = 1, DuctColoring.outlet = 2, DuctColoring.fan = 3;
  DuctColoring.fanPassing = 1;
  SetDuctSystemColors(e, 0, 1);
  EXPECT_EQ(colours(), "J 50 50 50 50 50 D 50 3 50 50");  // J3 took back its colour
  DuctColoring.fanPassing = 0;
  DuctColoring.fanColoring = 1;
  SetDuctSystemColors(e, 0, 1);
  EXPECT_EQ(colours(), "J 50 50 2 2 2 D 50 3 3 2");
  // From the second fan's inlet side, the first fan takes the inlet colour.
  FanDuctEntry second{0, 0, Levels.current, &ds[3]};
  SetDuctSystemColors(second, 1, 0);
  EXPECT_EQ(colours(), "J 1 1 1 2 2 D 1 1 3 2");
}

TEST_F(DuctColor, UndefinedEndWarns) {
  network({162, 158, 158}, {{1, 2, 1}, {2, 3, 0}});
  ds[2].to = nullptr;
  FanDuctEntry e{0, 0, Levels.current, &ds[1]};
  SetDuctSystemColors(e, 0, 1);
  EXPECT_TRUE(reports.contains("WARNING Encountered Duct with undefined terminal/junction pointer")) << reports.all;
}

TEST_F(DuctColor, FansListedTopLevelFirst) {
  network({162, 160, 162}, {{1, 2, 1}, {2, 3, 0}, {2, 3, 1}});
  js[2].dct = &ds[3];
  cur().ducts(4, 4) = IK_SEGMENT_RIGHT, cur().paths(4, 4) = 1;
  cur().ducts(4, 8) = 160, cur().paths(4, 8) = 2;
  cur().ducts(6, 4) = IK_SEGMENT_RIGHT, cur().paths(6, 4) = 2;  // a plain segment: not listed
  std::vector<FanDuctEntry> fans = ListFanDucts();
  ASSERT_EQ(fans.size(), 2u);
  EXPECT_EQ(fans[0].fan, &ds[1]);
  EXPECT_EQ(fans[1].fan, &ds[3]);
  EXPECT_EQ(fans[1].row, 4);
  EXPECT_EQ(fans[1].col, 8);
  EXPECT_EQ(FanDuctLine(fans[1]).substr(0, 10), "         3");
}

TEST_F(DuctColor, LongChain) {
  // T1 =1(fan)= J2 -2- J3 ... -N- T(N+1): the outlet walk goes N junctions deep.
  const int n = 200000;
  std::vector<int> icons((size_t)n + 1, 158);
  icons.front() = 162, icons.back() = 162;
  std::vector<std::vector<int>> segs;
  for (int i = 1; i <= n; i++) segs.push_back({i, i + 1, i == 1 ? 1 : 0});
  network(icons, segs);
  DuctColoring.outlet = 7;
  FanDuctEntry e{0, 0, Levels.current, &ds[1]};
  ASSERT_EQ(SetDuctSystemColors(e, 0, 1), 0);
  for (size_t i = 2; i < ds.size(); i++) ASSERT_EQ(ds[i].clr, 7) << i;
  EXPECT_EQ(js.back().clr, 7);
}

}  // namespace
