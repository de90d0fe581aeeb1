// test-trnsys-export: the ".air" file against files written by hand: two zones and a crack
// to the ambient (nz1 3, one link, outputs (1, 3) and (3, 1)), then every kind the export
// knows (a controlled crack, a two-opening door's two lines, a controlled constant flow fan,
// a quadratic element's two ERRORs and no line, a supply point, an AHS path left out, a
// path without a zone on one side, a profile without its fit written as linear); a write
// that fails leaves the old file; a generated project of 20,000 zones exports.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "CUTILS.h"
#include "editor-services.h"
#include "heap.h"
#include "levels.h"
#include "paths.h"
#include "prj-afe.h"
#include "prj-read.h"
#include "prj-text.h"
#include "test-support.h"
#include "trnsys-export.h"
#include "zones.h"

namespace {

struct Trnsys : ::testing::Test {
  ReportCapture reports;
  std::string folder;
  int controlNode = 0;  // stands for a control node: only its presence counts
  void SetUp() override {
    startEditorSession("trnsys");
    folder = makeScratchFolder("trnsys-project");
    snprintf(ProjectFolder, sizeof ProjectFolder, "%s/", folder.c_str());
    snprintf(ProjectName, sizeof ProjectName, "%s", "house");
    Level *l = Levels.current ? Levels.current : InsertBlankLevel(nullptr, 3.0f);
    snprintf(l->name, sizeof l->name, "L1");
    l->refHt = 0.0f;
    RunControl &rc = PrjRunControl;
    rc.list = 1;
    rc.afmaxi = 30;
    rc.afrelax = 0.75f;
    rc.afrcnvg = 1e-4f;
    rc.afacnvg = 1e-5f;
    rc.Tadj = 1;
    rc.ssWeather.Pb = 101325.0f;
    rc.ssWeather.Ws = 2.0f;
    rc.ssWeather.Wd = 90.0f;
    rc.ssWeather.Ta = 283.15f;
  }
  void TearDown() override {
    ProjectFolder[0] = ProjectName[0] = '\0';
    endEditorSession();
  }
  std::string airPath() { return folder + "/house.air"; }
  Zone *zone(const char *name, int16_t flags, float volume) {
    Zone z;
    DefaultZone(&z);
    snprintf(z.name, sizeof z.name, "%s", name);
    z.f = flags;
    z.T0 = 293.15f;
    z.P0 = 0.0f;
    z.Vol = volume;
    return ZnLst.vec[AddZone(&z)];
  }
  FlowElement *element(const char *name, int kind, std::vector<float> v) {
    BlockPool **pool = ProjectPool();
    FlowElement *e = static_cast<FlowElement *>(blk_alc(pool, sizeof(FlowElement), "elmt"));
    *e = FlowElement{};
    AfeData *d = static_cast<AfeData *>(blk_alc(pool, sizeof(AfeData), "ped"));
    *d = AfeData{};
    for (size_t k = 0; k < v.size(); k++) d->v[k] = v[k];
    snprintf(e->head.name, sizeof e->head.name, "%s", name);
    e->kind = (int16_t)kind;
    e->data = d;
    e->dataSize = sizeof(AfeData);
    LinkElementSorted(&AfeSorted, &e->head);
    return e;
  }
  FlowPath *path(Zone *from, Zone *to, FlowElement *e, float relHt = 0.0f) {
    FlowPath p;
    DefaultPathAt(&p, 1, 1);
    p.from = from;
    p.to = to;
    p.elem = e;
    p.relHt = relHt;
    return PthLst.vec[AddPath(&p)];
  }
  WindProfile *profile(const char *name, int type) {
    WindProfile *w = static_cast<WindProfile *>(blk_alc(ProjectPool(), sizeof(WindProfile), "wpf"));
    *w = WindProfile{};
    snprintf(w->head.name, sizeof w->head.name, "%s", name);
    w->type = (int16_t)type;
    w->npts = 2;
    LinkElementSorted(&WpfLst.sorted, &w->head);
    return w;
  }
  void expectFile(const char *expected) {
    std::string want = readTextFile(fixturePath(std::string("trnsys/") + expected));
    want.replace(want.find("@PATH@"), 6, airPath());
    const std::string got = readTextFile(airPath());
    // Line by line, so a difference names its line.
    size_t a = 0, b = 0;
    for (int line = 1; a < want.size() || b < got.size(); line++) {
      size_t ea = want.find('\n', a), eb = got.find('\n', b);
      ASSERT_EQ(got.substr(b, eb - b), want.substr(a, ea - a)) << expected << " line " << line;
      if (ea == std::string::npos || eb == std::string::npos) {
        EXPECT_EQ(ea, eb) << expected << " line " << line;
        break;
      }
      a = ea + 1, b = eb + 1;
    }
  }
};

TEST_F(Trnsys, TwoZonesAndACrack) {
  Zone *z1 = zone("Z1", 3, 30.0f);
  zone("Z2", 2, 40.0f);
  FlowElement *crack = element("crack", AFE_PLR_CRACK, {1e-5f, 5e-4f, 0.65f});
  FlowPath *p = path(&AmbientZone, z1, crack, 1.5f);
  p->mult = 2.0f;
  ASSERT_EQ(WriteTrnsysFile(), 0) << reports.all;
  expectFile("two-zones.air");
  EXPECT_EQ(reports.count("ERROR"), 0) << reports.all;
  EXPECT_FALSE(fileExists(airPath() + ".tmp"));
}

TEST_F(Trnsys, EveryKindTheExportKnows) {
  Zone *z1 = zone("Z1", 3, 30.0f), *z2 = zone("Z2", 2, 40.0f);
  FlowElement *crack = element("crack", AFE_PLR_CRACK, {1e-5f, 5e-4f, 0.65f});
  FlowElement *door2 = element("door2", AFE_DOR_PL2, {2e-5f, 1e-3f, 0.5f, 0.5f});
  FlowElement *fan = element("fan", AFE_FAN_CMF, {0.01f});
  FlowElement *quad = element("quad", AFE_QFR_QAB, {1.0f, 2.0f});
  FlowElement *qcn = element("qcn", AFE_PLR_QCN, {0.0f, 2e-3f, 0.6f});
  WindProfile *sp = profile("sp", 2), *wp = profile("wp", 0);  // wp: "Show All", no fit
  static float rows[2][5] = {{0, 1, 2, 3, 4}, {180, 5, 6, 7, 8}};
  static float *rowPtr[2] = {rows[0], rows[1]};
  sp->a = rowPtr;
  wp->azm[0] = 0.0f, wp->azm[1] = 180.0f;
  wp->coef[0] = 0.6f, wp->coef[1] = -0.3f;
  ControlNode *ctrl = reinterpret_cast<ControlNode *>(&controlNode);
  path(z1, z2, crack)->ctrl = ctrl;                    // 1: an adjustable opening
  path(&AmbientZone, z1, door2, 1.0f);                 // 2: two lines at 1.5 and 0.5 m
  FlowPath *f = path(z2, &AmbientZone, fan);           // 3: forced flow
  f->ctrl = ctrl;
  f->Fahs = 0.01f;
  path(z1, z2, quad);                                  // 4: not exported
  FlowPath *point = path(z2, z1, nullptr);             // 5: a supply point
  point->f = 8;
  point->Fahs = 0.05f;
  path(z1, z2, nullptr)->f = 16;                       // 6: a system's own path
  path(z1, nullptr, crack);                            // 7: no zone on one side
  FlowPath *q = path(z1, &AmbientZone, qcn, 2.0f);     // 8: formula 2, with its profile
  q->wpf = wp;
  q->wPmod = 0.8f;
  q->wazm = 180.0f;
  ASSERT_EQ(WriteTrnsysFile(), 0) << reports.all;
  expectFile("kinds.air");
  EXPECT_TRUE(reports.contains("Invalid flow element in path 4")) << reports.all;
  EXPECT_TRUE(reports.contains("Incorrect element for path number 4")) << reports.all;
  EXPECT_EQ(reports.count("ERROR"), 2) << reports.all;
  EXPECT_TRUE(reports.contains("Path 7 has no zone on one side")) << reports.all;
}

TEST_F(Trnsys, NoNameOrNoLevelOrAFailedWriteLeavesTheOldFile) {
  Zone *z1 = zone("Z1", 3, 30.0f);
  path(&AmbientZone, z1, element("crack", AFE_PLR_CRACK, {1e-5f, 5e-4f, 0.65f}));
  writeFileBytes(airPath(), "old\n");
  ProjectName[0] = ' ';
  EXPECT_EQ(WriteTrnsysFile(), 1);
  EXPECT_TRUE(reports.contains("Project name must be defined.")) << reports.all;
  snprintf(ProjectName, sizeof ProjectName, "%s", "house");
  Levels.current->name[0] = '\0';
  EXPECT_EQ(WriteTrnsysFile(), 1);
  EXPECT_TRUE(reports.contains("Building level must be defined (F8)")) << reports.all;
  snprintf(Levels.current->name, sizeof Levels.current->name, "L1");
#ifndef _WIN32
  {
    // The file beside the old one runs into a full disk, past a link in its place (the
    // link is replaced, never followed).
    const std::string elsewhere = folder + "/elsewhere.txt";
    writeFileBytes(elsewhere, "not the TRNSYS file\n");
    std::filesystem::create_symlink(elsewhere, airPath() + ".tmp");
    reports.all.clear();
    {
      FileSizeLimit full(64);
      EXPECT_EQ(WriteTrnsysFile(), 1);
    }
    EXPECT_TRUE(reports.contains("Could not write TRNSYS file: ")) << reports.all;
    EXPECT_EQ(readTextFile(airPath()), "old\n");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(airPath() + ".tmp")));
    EXPECT_EQ(readFileBytes(elsewhere), "not the TRNSYS file\n");
  }
  if (geteuid() != 0) {  // the superuser writes into a read-only folder
    chmod(folder.c_str(), 0555);
    reports.all.clear();
    EXPECT_EQ(WriteTrnsysFile(), 1);
    EXPECT_TRUE(reports.contains("Could not open TRNSYS file: ")) << reports.all;
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(readTextFile(airPath()), "old\n");
  }
#endif

  EXPECT_EQ(WriteTrnsysFile(), 0);
  EXPECT_NE(readTextFile(airPath()), "old\n");
}

TEST_F(Trnsys, TwentyThousandZonesExport) {
  FlowElement *crack = element("crack", AFE_PLR_CRACK, {1e-5f, 5e-4f, 0.65f});
  const int n = 20000;
  for (int i = 1; i <= n; i++) {
    char name[16];
    snprintf(name, sizeof name, "Z%d", i);
    path(zone(name, 3, 10.0f), &AmbientZone, crack);
  }
  ASSERT_EQ(WriteTrnsysFile(), 0) << reports.all;
  const std::string text = readTextFile(airPath());
  EXPECT_EQ(text.find("0 1 20001 20000\n"), 2u);
  EXPECT_NE(text.find("\n20004 40000\n"), std::string::npos);  // last input nz1 + 3, 2n outputs
  EXPECT_NE(text.find("     40000     Flow from zone Z20000/L1 to zone Ambient\n"), std::string::npos);
}

}  // namespace
