// test-prj-read: the editor build of the project reader on the hand-written fixture
// full.prj (every section, every kind keyword, CRLF line ends, comments, split records,
// commas, tabs, hex and octal integers): chosen fields and derived values, linking, path
// icons, the backup copy, and the section copy utilities.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "editor-services.h"
#include "error-trap.h"
#include "nxt-stream.h"
#include "prj-afe.h"
#include "prj-read.h"
#include "prj-upgrade.h"
#include "test-prj-read-builds.h"
#include "test-prj-read-support.h"
#include "test-support.h"

namespace fs = std::filesystem;

/* A per-test user data folder (PROJECT.BKP goes there). */
std::string useTempDataFolder(const char *tag) {
  fs::path dir = testScratchPath(std::string("prj-read-") + tag);
  fs::create_directories(dir);
  std::string folder = dir.string() + "/";
  snprintf(UserDataDrive, sizeof UserDataDrive, "%s", "");
  snprintf(UserDataFolder, sizeof UserDataFolder, "%s", folder.c_str());
  return folder;
}

/* The whole fixture read once per test: 0 expected. */
class FullProject : public ::testing::Test {
protected:
  std::string folder;
  ReportCapture capture;
  int result = -1;
  void SetUp() override {
    std::string tag = std::string("full-") +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name();
    folder = useTempDataFolder(tag.c_str());
    errorReport(-2, __FILE__, __LINE__, "");
    result = readPrjFile(fixturePath("full.prj").c_str());
  }
  void TearDown() override { resetPrjData(); }
};

TEST_F(FullProject, ReadsWithoutErrors) {
  EXPECT_EQ(result, 0) << capture.all;
  EXPECT_EQ(capture.count("ERROR"), 0) << capture.all;
  EXPECT_EQ(ProjectModified, 0);
  EXPECT_EQ(ProjectConverted, 0);
  EXPECT_STREQ(ProjectName, "full");
  EXPECT_STREQ(PrjDescription, "Full fixture: every section and every kind keyword");
  EXPECT_EQ(nxtEcho, 0);
}

/* The values in which the engine build reads the fixture differently, editor column (the
 * engine's is checked by the engine's tests on the same text). */
TEST(PrjReadBuilds, DifferencesFromTheEngineBuild) {
  useTempDataFolder("builds");
  ReportCapture capture;
  std::string path = writeScratchFile("nv-prj-builds-editor.prj", prjbuilds::fullWithMonotonicFans());
  errorReport(-2, __FILE__, __LINE__, "");
  ASSERT_EQ(readPrjFile(path.c_str()), 0) << capture.all;
  for (const prjbuilds::BuildDifference &d : prjbuilds::buildDifferences())
    EXPECT_NEAR(d.value(), d.editor, 1e-6 * std::fabs(d.editor) + 1e-9) << d.what;
  resetPrjData();
  fs::remove(path);
}

TEST_F(FullProject, RunControlFieldsAndDerivedValues) {
  ASSERT_EQ(result, 0) << capture.all;
  const RunControl &rc = PrjRunControl;
  EXPECT_EQ(rc.rows, 58);
  EXPECT_EQ(rc.cols, 66);
  EXPECT_EQ(rc.uT, 2);
  EXPECT_FLOAT_EQ(rc.wptWeather.Ws, 4.0f);
  EXPECT_FLOAT_EQ(rc.wptWeather.Wd, 270.0f);
  EXPECT_STREQ(rc.wthFile, "null");
  EXPECT_STREQ(rc.wpcDesc, "WPC description line");
  EXPECT_EQ(rc.dStart, 1);
  EXPECT_EQ(rc.dEnd, 365);
  EXPECT_EQ(rc.sim_mf, 2);
  EXPECT_EQ(rc.mfCyclic.maxi, 30);
  EXPECT_FLOAT_EQ(rc.mfCyclic.relax, 1.25f);
  EXPECT_FLOAT_EQ(rc.mfTrace.gamma, 1.0f);
  EXPECT_FLOAT_EQ(rc.mfCvode.relcnvg, 1e-6f);
  EXPECT_EQ(rc.date_1, 2);
  EXPECT_EQ(rc.t_step, 300);
  EXPECT_EQ(rc.t_list, 3600);
  EXPECT_EQ(rc.csm, 1);
  EXPECT_EQ(rc.extra[15], 15);
  ASSERT_EQ(rc.nrvals, 3);
  EXPECT_FLOAT_EQ(rc.rvals[2], 2.5f);
  EXPECT_EQ(rc.maxi, 1000);
  EXPECT_DOUBLE_EQ(rc.cnvgT, 1e-3);
  // (Ao (0.1 wH)^a)^2 with Ao 0.6, wH 20 m, a 0.28: 0.36 * 2^0.56
  EXPECT_NEAR(rc.windModifierSquared, 0.36 * std::pow(2.0, 0.56), 1e-6);
  EXPECT_NEAR(rc.sinLatitude, 0.6427876, 1e-6);   // sin 40 degrees
  EXPECT_NEAR(rc.cosLatitude, 0.7660444, 1e-6);
  EXPECT_EQ(rc.wpcUse, 0);
  EXPECT_EQ(rc.tsmaxi, 2);   // written 1, at least 2
}

TEST_F(FullProject, SpeciesAndContaminantOrder) {
  ASSERT_EQ(result, 0) << capture.all;
  ASSERT_EQ(SpcsLst.count, 3);
  EXPECT_EQ(SpcsLst.vec[1]->s, 1);   // written 0, listed on the contaminants line
  EXPECT_EQ(SpcsLst.vec[3]->s, 0);
  ASSERT_EQ(nctm, 2);
  // Contaminants line "2 1": water vapour first, carbon dioxide second.
  EXPECT_STREQ(Ctm[0]->head.name, "H2O");
  EXPECT_STREQ(Ctm[1]->head.name, "CO2");
  EXPECT_EQ(CtmH2O, 0);
  ASSERT_NE(AmbientZone.CC0, nullptr);
  EXPECT_FLOAT_EQ(AmbientZone.CC0[0], 4.0e-3f);
  EXPECT_FLOAT_EQ(AmbientZone.CC0[1], 6.0e-4f);
  // Name order of the sorted list: CO2, H2O, PM10.
  const NamedRecord *r = SpcsLst.sorted.first;
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->name, "CO2");
  EXPECT_STREQ(r->next->name, "H2O");
  EXPECT_STREQ(r->next->next->name, "PM10");
}

TEST_F(FullProject, SchedulesAndWindProfiles) {
  ASSERT_EQ(result, 0) << capture.all;
  DaySchedule *d = DshLst.vec[1];
  ASSERT_EQ(d->npts, 3);
  EXPECT_EQ(d->time[1], 12 * 3600);
  EXPECT_EQ(d->time[2], 86400);
  EXPECT_FLOAT_EQ(d->ctvl[1], 0.5f);
  WeekSchedule *w = WshLst.vec[1];
  EXPECT_EQ(w->utyp, 1);   // written 0
  EXPECT_EQ(WshLst.vec[2]->dsch[5], DshLst.vec[1]);
  EXPECT_EQ(DshLst.vec[2]->head.used, 1);

  // Linear profile of 5 points: slots 5..16 hold 360, the last coefficient the first's.
  WindProfile *lin = WpfLst.vec[1];
  EXPECT_EQ(lin->type, 1);
  for (int k = 5; k < WPF_MAXPTS; k++) EXPECT_FLOAT_EQ(lin->azm[k], 360.0f) << k;
  EXPECT_FLOAT_EQ(lin->coef[4], 0.6f);   // written 0.55
  EXPECT_EQ(WpfLst.vec[2]->type, 2);
  ASSERT_NE(WpfLst.vec[2]->a, nullptr);
  // Trigonometric form: A0 = C0 + C180, A1 = C0 - C180, A2 = C90 + C270, A3 = C90 - C270.
  WindProfile *trig = WpfLst.vec[3];
  ASSERT_EQ(trig->type, 3);
  EXPECT_NEAR(trig->cp[0], 0.3, 1e-6);
  EXPECT_NEAR(trig->cp[1], 0.9, 1e-6);
  EXPECT_NEAR(trig->cp[2], -1.0, 1e-6);
  EXPECT_NEAR(trig->cp[3], 0.0, 1e-6);
}

TEST_F(FullProject, ReactionsFiltersAndSourceElements) {
  ASSERT_EQ(result, 0) << capture.all;
  KnrTerm *t = KnrLst.vec[1]->terms;
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t->product->head.name, "CO2");
  EXPECT_STREQ(t->next->source->head.name, "CO2");
  EXPECT_FLOAT_EQ(t->next->coef, -0.002f);

  ASSERT_EQ(FlteLst.count, 5);
  for (int k = 0; k < 5; k++) EXPECT_EQ(FlteLst.vec[k + 1]->kind, k);
  const FltCef *cef = static_cast<FltCef *>(FlteLst.vec[1]->data);
  ASSERT_EQ(cef->n, 2);
  EXPECT_STREQ(cef->spcs[1]->head.name, "H2O");
  const FltGf0 *gf0 = static_cast<FltGf0 *>(FlteLst.vec[3]->data);
  EXPECT_EQ(gf0->npts[0], 2);
  EXPECT_FLOAT_EQ(gf0->eff[0][1], 0.1f);
  // Face area = 0.30105 kg/s / (2.5 m/s * 1.2041 kg/m3); dose = -ln 0.1 / 0.002 m2/J.
  const FltUv1 *uv = static_cast<FltUv1 *>(FlteLst.vec[4]->data);
  EXPECT_NEAR(uv->faceArea, 0.30105 / (2.5 * 1.2041), 1e-6);
  EXPECT_NEAR(uv->designDose, 2.302585093 / 0.002, 1e-2);
  const FltSpf *spf = static_cast<FltSpf *>(FlteLst.vec[5]->data);
  ASSERT_NE(spf->first, nullptr);
  EXPECT_EQ(spf->first->elem, FlteLst.vec[1]);
  EXPECT_EQ(spf->first->next->elem, FlteLst.vec[2]);
  EXPECT_EQ(spf->first->next->next, nullptr);

  // Filter 2 loads the super element's two sub-elements in order.
  Filter *f2 = FltLst.vec[2];
  ASSERT_EQ(f2->nsub, 2);
  EXPECT_EQ(f2->loads->elem, FlteLst.vec[1]);
  EXPECT_EQ(f2->loads->next->elem, FlteLst.vec[2]);
  EXPECT_STREQ(f2->loads->next->spcs->spcs->head.name, "H2O");
  EXPECT_EQ(FltLst.vec[1]->loads->elem, FlteLst.vec[1]);

  ASSERT_EQ(CseLst.count, 14);
  for (int k = 0; k < 14; k++) EXPECT_EQ(CseLst.vec[k + 1]->kind, k) << k;
  const CseParams *bls = static_cast<CseParams *>(CseLst.vec[5]->data);
  EXPECT_FLOAT_EQ(bls->f[3], 2.0f);
  const CseParams *drs = static_cast<CseParams *>(CseLst.vec[8]->data);
  EXPECT_FLOAT_EQ(drs->f[0], 0.0002f);
  EXPECT_STREQ(CseLst.vec[7]->spcs->head.name, "PM10");
  // The super element names element 11, which comes after it.
  const CseSup *sup = static_cast<CseSup *>(CseLst.vec[10]->data);
  EXPECT_EQ(CseLst.vec[10]->spcs, nullptr);
  ASSERT_NE(sup->first, nullptr);
  EXPECT_EQ(sup->first->elem, CseLst.vec[1]);
  EXPECT_EQ(sup->first->next->elem, CseLst.vec[11]);
}

TEST_F(FullProject, OrificeDiameterAndLaminarCoefficient) {
  ASSERT_EQ(result, 0) << capture.all;
  ASSERT_EQ(AfeIdx.count(), 29);
  ASSERT_EQ(DfeIdx.count(), 13);
  for (int k = 0; k < 29; k++) EXPECT_EQ(AfeIdx[k + 1]->kind, k) << k;
  for (int k = 0; k < 13; k++) EXPECT_EQ(DfeIdx[k + 1]->kind, 29 + k) << k;
  const AfeData *o = afeData(AfeIdx[1]);
  // Hydraulic diameter of a round opening of area A: sqrt(4 A / pi) = sqrt(1.27324 * 0.01 m2).
  double D = std::sqrt(1.27324 * 0.01);
  EXPECT_NEAR(o->v[AFE_ORF_DIA], D, 1e-6);   // written 0.5
  // Laminar coefficient: F = Re mu A / D; g = (F / (1.097315 C))^(1/n);
  // lam = F mu / (g rho), Re 30, mu 1.81625e-5 Pa s, rho 1.2041 kg/m3, C 0.01, n 0.5.
  double F = 30 * 1.81625e-5 * 0.01 / D;
  double g = std::pow(F / (1.097315 * 0.01), 2.0);
  EXPECT_NEAR(o->v[AFE_LAM], F * 1.81625e-5 / (g * 1.2041), 1e-9);   // about 3.7613e-5
}

TEST_F(FullProject, ControlsAndLinking) {
  ASSERT_EQ(result, 0) << capture.all;
  ASSERT_EQ(CtLst.count, 51);
  for (int i = 1; i <= 51; i++) ASSERT_NE(CtLst.vec[i], nullptr) << i;
  EXPECT_EQ(CtLst.vec[36]->kind, 35);   // sup
  EXPECT_EQ(CtLst.vec[51]->kind, 49);   // sph
  EXPECT_EQ(CtLst.vec[1]->kind, 0);     // sns
  const CtrlPoly *ply = static_cast<CtrlPoly *>(CtLst.vec[44]->data);
  ASSERT_EQ(ply->order, 2);
  EXPECT_FLOAT_EQ(ply->coef[2], 0.25f);
  const CtrlDlx *dlx = static_cast<CtrlDlx *>(CtLst.vec[13]->data);
  EXPECT_EQ(dlx->fall, 1200);
  const CtrlLog *log = static_cast<CtrlLog *>(CtLst.vec[6]->data);
  EXPECT_STREQ(log->header, "Header");
  EXPECT_EQ(WshLst.vec[1]->head.used, 6);   // sch node, zone, path, junction, source, generator

  ASSERT_EQ(SELst.count, 1);
  ControlSuperElement *se = SELst.vec[1];
  ASSERT_EQ(se->nn, 2);
  EXPECT_EQ(se->inNode, se->nodes[1]);
  EXPECT_EQ(se->outNode, se->nodes[2]);
  EXPECT_EQ(se->nodes[2]->pc1, se->nodes[1]);   // resolved through the pseudo-level
  EXPECT_EQ(se->nodes[1]->nIcons, 1);
  EXPECT_EQ(se->head.used, 1);

  ASSERT_EQ(linkControls(), 0) << capture.all;
  const CtrlSns *sns = static_cast<CtrlSns *>(CtLst.vec[1]->data);
  EXPECT_EQ(sns->target, ZnLst.vec[1]);
  EXPECT_STREQ(sns->spcs->head.name, "CO2");
  EXPECT_EQ(CtLst.vec[17]->pc2, CtLst.vec[3]);
  const CtrlSum *sum = static_cast<CtrlSum *>(CtLst.vec[24]->data);
  EXPECT_EQ(sum->pc[3], CtLst.vec[3]);
  EXPECT_FALSE(sum->cnode);
  // Super node at 36 of a two-node super element: its sub-nodes are nodes 37 and 38.
  const CtrlSup *sup = static_cast<CtrlSup *>(CtLst.vec[36]->data);
  EXPECT_EQ(sup->sub[1], CtLst.vec[37]);
  EXPECT_EQ(sup->sub[2], CtLst.vec[38]);
  EXPECT_EQ(sup->inNode, CtLst.vec[37]);
  EXPECT_EQ(sup->outNode, CtLst.vec[38]);
  // Icons of kind 186: node 1 twice, node 3 once plus the phantom node 51.
  EXPECT_EQ(CtLst.vec[1]->nIcons, 2);
  EXPECT_EQ(CtLst.vec[3]->nIcons, 2);
}

TEST_F(FullProject, SuperNodeWhoseCopiesRunPastTheListIsAnError) {
  ASSERT_EQ(result, 0) << capture.all;
  CtLst.count = 36;   // the two copies after the super node are gone
  EXPECT_EQ(linkControls(), 1);
  EXPECT_TRUE(capture.contains("Sub-nodes past the end of the control nodes, super node 36"));
}

TEST_F(FullProject, BuildingSections) {
  ASSERT_EQ(result, 0) << capture.all;
  ASSERT_EQ(LevLst.count, 2);
  EXPECT_EQ(LevFirst->next, LevLast);
  EXPECT_EQ(LevLast->prev, LevFirst);
  EXPECT_STREQ(LevLast->name, "Upper");

  ASSERT_EQ(ZnLst.count, 4);
  Zone *z1 = ZnLst.vec[1], *z2 = ZnLst.vec[2];
  EXPECT_EQ(z1->f, 3);   // 0x03
  EXPECT_EQ(z2->f, 3);   // octal 03
  EXPECT_EQ(ZnLst.vec[3]->f, 0x0a);
  EXPECT_STREQ(z2->name, "Room2");   // the record runs over two lines
  EXPECT_EQ(z2->axs, 1);
  EXPECT_FLOAT_EQ(z2->X2, 5.0f);
  EXPECT_FLOAT_EQ(z2->celldx, 0.5f);
  EXPECT_EQ(z2->ctrl, CtLst.vec[3]);
  EXPECT_EQ(z1->reaction, KnrLst.vec[1]);
  EXPECT_STREQ(ZnLst.vec[4]->cdvfName, "zsup");
  EXPECT_FLOAT_EQ(ZnLst.vec[4]->CC0[1], 7.0e-4f);   // comma-separated
  EXPECT_EQ(CfdZoneCount, 0);

  ASSERT_EQ(PthLst.count, 8);
  FlowPath *p1 = PthLst.vec[1];
  EXPECT_EQ(p1->from, z1);
  EXPECT_EQ(p1->to, &AmbientZone);
  EXPECT_EQ(p1->elem, AfeIdx[1]);
  EXPECT_EQ(p1->filter, FltLst.vec[1]);
  EXPECT_FLOAT_EQ(p1->wazm, 90.0f);
  EXPECT_EQ(PthLst.vec[4]->elem, nullptr);   // AHS recirculation path
  EXPECT_EQ(PthLst.vec[7]->ahs, AhsLst.vec[1]);
  EXPECT_STREQ(PthLst.vec[7]->cfdName, "pcfd");
  EXPECT_EQ(PthLst.vec[7]->cfdData[2], 3);
  EXPECT_EQ(PthLst.vec[8]->cdvf, 2);   // tab-separated record
  EXPECT_STREQ(PthLst.vec[8]->cdvfName, "dvpath");
  EXPECT_EQ(PthLst.vec[8]->level, LevFirst);

  ASSERT_EQ(JctLst.count, 3);
  EXPECT_EQ(JctLst.vec[1]->dct, nullptr);
  EXPECT_EQ(JctLst.vec[2]->dct, DctLst.vec[1]);
  EXPECT_EQ(JctLst.vec[3]->dct, DctLst.vec[2]);
  EXPECT_EQ(JctLst.vec[3]->zone, &AmbientZone);
  EXPECT_EQ(JctLst.vec[2]->term.filter, FltLst.vec[1]);
  EXPECT_FLOAT_EQ(JctLst.vec[2]->term.Cbmax, 10.0f);
  EXPECT_EQ(JctLst.vec[3]->term.wpf, WpfLst.vec[1]);
  EXPECT_FLOAT_EQ(JctLst.vec[3]->term.wazm, 270.0f);
  EXPECT_STREQ(JctLst.vec[2]->cdvfName, "jcvf");
  EXPECT_EQ(DctLst.vec[2]->elem, DfeIdx[2]);
  EXPECT_EQ(DctLst.vec[1]->from, JctLst.vec[1]);

  EXPECT_EQ(CssLst.vec[2]->elem, CseLst.vec[10]);
  EXPECT_STREQ(CssLst.vec[2]->cfdName, "scfd");
  OccupancySchedule *o = OshLst.vec[1];
  ASSERT_EQ(o->npts, 3);
  EXPECT_EQ(o->zone[0], z1);
  EXPECT_EQ(o->zone[1], &AmbientZone);
  EXPECT_EQ(o->zone[2], &AmbientZone);   // zone 0 at 24:00:00 repeats the one before
  Exposure *x = PxLst.vec[1];
  EXPECT_EQ(x->osch[5], nullptr);
  EXPECT_EQ(x->osch[7], o);
  ASSERT_NE(x->gens, nullptr);
  EXPECT_STREQ(x->gens->spcs->head.name, "CO2");
  EXPECT_FLOAT_EQ(x->gens->rate, 5e-6f);
  ASSERT_EQ(NtLst.count, 2);
  EXPECT_STREQ(NtLst.vec[1]->text, "first note, with a comma");
  EXPECT_EQ(AhsLst.vec[1]->px, 6);
}

/* Path icons: the path pass gives 23..27 icons their element's icon; fixPathIcons then
 * keeps icons 23..25 of their path and turns fan icons by the wall side. */
TEST_F(FullProject, PathIconKinds) {
  ASSERT_EQ(result, 0) << capture.all;
  int kinds[6], n = 0;
  for (SketchIcon *ic = LevFirst->icons; ic && n < 6; ic = ic->next) kinds[n++] = ic->kind;
  ASSERT_EQ(n, 6);
  EXPECT_EQ(kinds[0], 23);    // orifice element icon
  EXPECT_EQ(kinds[1], 25);    // leak element icon
  EXPECT_EQ(kinds[2], 28);    // fan element icon
  EXPECT_EQ(PthLst.vec[3]->icn, 28);
  linkControls();
  fixPathIcons();
  n = 0;
  for (SketchIcon *ic = LevFirst->icons; ic && n < 6; ic = ic->next) kinds[n++] = ic->kind;
  EXPECT_EQ(kinds[0], 23);
  EXPECT_EQ(kinds[1], 25);
  EXPECT_EQ(kinds[2], 29);    // fan path on wall side 5
  EXPECT_EQ(kinds[3], 186);
  EXPECT_EQ(LevLast->icons->kind, 25);
}

TEST_F(FullProject, BackupEqualsTheFileRead) {
  ASSERT_EQ(result, 0) << capture.all;
  EXPECT_EQ(readFileBytes(folder + "PROJECT.BKP"), readFileBytes(fixturePath("full.prj")));
}

TEST(PrjReadBackup, BackupOntoTheFileItselfIsAWarningOnly) {
  std::string folder = useTempDataFolder("self");
  std::string path = folder + "PROJECT.BKP";
  std::string original = readFileBytes(fixturePath("full.prj"));
  writeFileBytes(path, original);
  ReportCapture capture;
  errorReport(-2, __FILE__, __LINE__, "");
  // The project opened is the backup itself: the copy must refuse, not truncate it.
  EXPECT_EQ(readPrjFile((folder + "./PROJECT.BKP").c_str()), 0);
  EXPECT_EQ(capture.count("WARNING"), 1) << capture.all;
  EXPECT_TRUE(capture.contains(" Failed to make backup project file"));
  EXPECT_EQ(readFileBytes(path), original);
  resetPrjData();
}

TEST(PrjReadHeader, EchoFlagAndRevisionWarning) {
  std::string folder = useTempDataFolder("hdr");
  std::string text = readFileBytes(fixturePath("full.prj"));
  text.replace(0, text.find('\r'), "NorvelW 3.4.2.0 1");
  std::string path = folder + "rev.prj";
  writeFileBytes(path, text);
  ReportCapture capture;
  errorReport(-2, __FILE__, __LINE__, "");
  FILE *log = fopen((folder + "read.log").c_str(), "w+b");
  ASSERT_NE(log, nullptr);
  FILE **oldLog = errLogFile, **oldEcho = nxtEchoLog;
  errLogFile = &log;
  nxtEchoLog = &log;
  EXPECT_EQ(readPrjFile(path.c_str()), 0) << capture.all;
  errLogFile = oldLog;
  nxtEchoLog = oldEcho;
  EXPECT_EQ(nxtEcho, 1);
  nxtEcho = 0;
  EXPECT_TRUE(capture.contains("PRJ file may require revision (2) of NorvelW 3.4"));
  rewind(log);
  std::string logged;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, log)) > 0) logged.append(buf, n);
  fclose(log);
  EXPECT_NE(logged.find("Species section read successfully."), std::string::npos);
  EXPECT_NE(logged.find("Note section read successfully."), std::string::npos);
  // The echo copies the data read after the echo flag into the log, from the project
  // description on.
  EXPECT_NE(logged.find("Full fixture: every section"), std::string::npos);
  EXPECT_NE(logged.find("carbon dioxide"), std::string::npos);
  resetPrjData();
}

TEST(PrjReadHeader, LongDescriptionsAreCutNotRefused) {
  std::string folder = useTempDataFolder("desc");
  std::string text = readFileBytes(fixturePath("full.prj"));
  std::string longText(200, 'd');
  text.replace(text.find("carbon dioxide"), strlen("carbon dioxide"), longText);
  std::string path = folder + "desc.prj";
  writeFileBytes(path, text);
  ReportCapture capture;
  errorReport(-2, __FILE__, __LINE__, "");
  ASSERT_EQ(readPrjFile(path.c_str()), 0) << capture.all;
  EXPECT_EQ(std::string(SpcsLst.vec[1]->head.desc), longText.substr(0, DESCLEN - 1));
  resetPrjData();
}

/* ---- section copy utilities ----------------------------------------------------------- */

TEST(PrjSectionCopy, CopySectionCopyLineAndSkipSection) {
  std::string folder = useTempDataFolder("copy");
  std::string in = folder + "sections.txt";
  writeFileBytes(in, "first line\r\n2 ! count\r\n\r\n  1 a\r\n-999\r\nnext\r\n3 ! b\r\n! c\r\n-999\r\nlast\r\n");
  ASSERT_EQ(nxtOpen(in.c_str(), __FILE__, __LINE__), 0);
  FILE *out = fopen((folder + "copy.out").c_str(), "w+b");
  ASSERT_NE(out, nullptr);
  char word[16];
  nxtItem(word, 0, sizeof word);   // "first": copyLine takes the line after the current one
  copyLine(out);
  copySection(out);   // blank lines kept, CR LF written as LF, the end line included
  skipSection();      // the "next" section up to its -999
  copyLine(out);
  nxtClose();
  rewind(out);
  std::string got;
  char buf[256];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, out)) > 0) got.append(buf, n);
  fclose(out);
  EXPECT_EQ(got, "2 ! count\n\n  1 a\n-999\nlast\n");
}

/* ---- sketch icon nodes ---------------------------------------------------------------- */

TEST(EditorServices, NewLevelIconLinksAfterPrevAndReusesFreedNodes) {
  resetPrjData();
  SketchIcon *a = NewLevelIcon(nullptr);
  a->kind = 23;
  a->nr = 4;
  SketchIcon *b = NewLevelIcon(a);
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(b->next, nullptr);
  EXPECT_EQ(b->kind, 0);
  FreeLevelIcons(a);   // both back on the free list
  SketchIcon *c = NewLevelIcon(nullptr);
  EXPECT_TRUE(c == a || c == b);
  EXPECT_EQ(c->kind, 0);   // handed out zero-filled again
  EXPECT_EQ(c->nr, 0);
  EXPECT_EQ(c->next, nullptr);
  resetPrjData();
}
