// Tests of the written fields on a 3 x 2 x 2 grid of unit cells: the Tecplot frame (texts
// written here from the formats, cell-centre velocities by the rules by hand), the geometry
// of an inlet on each face, and the binary ".out" file read back field by field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "cfd-ctm.h"
#include "cfd-field-out.h"
#include "cfd-flow.h"
#include "cfd-input.h"
#include "cfd-openings.h"
#include "cfd-place.h"
#include "cfd-ret.h"
#include "cfd-store.h"
#include "le-pack.h"
#include "test-cfd-grid.h"
#include "test-cfd-text.h"
#include "test-support.h"

namespace {

const double M_CHANNEL = 0.12;

/* The grid with the openings and blocks given, species 1 in use when asked; every field set
 * to values that tell the cells apart; the CFD base name in the scratch folder. */
struct FieldCase {
  FieldCase(std::vector<CfdOpeningSpec> openings, std::vector<CfdBlockSpec> blocks, int species, int energy = 0) {
    cfd_free();
    cfd_state_reset();
    cfd_ctm_reset();
    cfd_ret_close();
    cpl.cpl_nctm = species;
    cpl.cpl_species_on[0] = species > 0;
    std::string dir = makeScratchFolder(testCaseFileName("field", ""));
    snprintf(cpl.cfd_dir, sizeof cpl.cfd_dir, "%s/", dir.c_str());
    snprintf(cpl.cfd_base_name, sizeof cpl.cfd_base_name, "case_z1");
    CfdCase c = cfd_case_box(3, 2, 2, 1, 1, 1);
    snprintf(c.set.title, sizeof c.set.title, "Room A");
    c.set.RHO = 1.2;
    c.set.ENERGY = energy;
    c.openings = openings;
    c.blocks = blocks;
    c.set.NBL = (int)blocks.size();
    cfd_setup(c);
    cfd_locations();
    cfd_place_openings();
    CfdTestGrid::each([](int i, int j, int k) {
      cfdf.U(i, j, k) = cfdf.US(i, j, k) = 0.1 * i;
      cfdf.V(i, j, k) = cfdf.VS(i, j, k) = 0.0;
      cfdf.W(i, j, k) = cfdf.WS(i, j, k) = 0.0;
      cfdf.T(i, j, k) = 293.0 + i;
      cfdf.P(i, j, k) = -(10.0 + i + j + k);   // suction everywhere
      cfdf.VIS(i, j, k) = 1.8e-5;
      if (cfdf.C[1]) cfdf.C[1](i, j, k) = 0.001 * i;
    });
    cfdClock = CfdClock();
    cfdClock.day = 32;
    cfdClock.now = 3600;
    cfdClock.endDay = 33;
    cfdClock.endTime = 7200;
    cfdClock.listStep = 600;
  }
  ~FieldCase() {
    cfd_dat_close();
    cfd_out_file_close();
    cfd_ret_close();
    cfd_free();
    cfd_state_reset();
    cfdClock = CfdClock();
  }
  static std::string path(const char *ext) { return std::string(cpl.cfd_dir) + cpl.cfd_base_name + ext; }
};

std::vector<CfdOpeningSpec> channelOpenings(void) {
  CfdOpeningSpec in = cfdTestOpening(1, CfdRange{1, 1, 1, 2, 1, 2}, CFD_OPEN_MASS, M_CHANNEL, 293.0);
  CfdOpeningSpec out = cfdTestOpening(0, CfdRange{3, 3, 1, 2, 1, 2}, CFD_OPEN_MASS, M_CHANNEL, 293.0);
  in.name = "supply \"A\"";   // the quotes go before Tecplot sees the label
  out.name = "exhaust";
  return {in, out};
}
CfdBlockSpec desk(void) {
  CfdBlockSpec b;
  b.name = "desk";
  b.range = CfdRange{2, 2, 1, 1, 1, 1};
  b.kind = 1;
  return b;
}


/* The point lines of node (i, j, k) by the formats, with the cell-centre velocity up. */
std::string point(int i, int j, int k, const std::string &blank, int object, double up, double vtt) {
  std::string s = cfdTestFmt("%15.6le %15.6le %15.6le\n", cfdf.X[i], cfdf.Y[j], cfdf.Z[k]);
  s += blank;
  s += cfdTestFmt("%15d\n", object);
  s += cfdTestFmt("%15.6le %15.6le %15.6le %15.6le\n", cfdf.T(i, j, k) - 273.0, cfdf.P(i, j, k), cfdf.VIS(i, j, k), up);
  s += cfdTestFmt("%15.6le %15.6le %15.6le\n", 0.0, 0.0, vtt);
  s += cfdTestFmt(" %15.6le", cfdf.C[1](i, j, k));
  return s + "\n";
}

typedef Idx3d<double> CfdFields::*Field;
const Field velocityArrays[6] = {&CfdFields::U, &CfdFields::US, &CfdFields::V, &CfdFields::VS, &CfdFields::W, &CfdFields::WS};

std::vector<double> snapshot(void) {
  std::vector<double> all;
  for (Field f : velocityArrays) CfdTestGrid::each([&](int i, int j, int k) { all.push_back((cfdf.*f)(i, j, k)); });
  return all;
}

TEST(CfdFieldOut, TecplotFrame) {
  FieldCase g(channelOpenings(), {desk()}, 1);
  const std::vector<double> before = snapshot();
  FILE *dat = cfd_dat_open(FieldCase::path(".dat").c_str());
  cfd_write_tecplot(dat, cfdTecLabels);
  EXPECT_EQ(cfdTecLabels, 0);
  EXPECT_EQ(snapshot(), before) << "the solver's velocities come back as they were";
  cfd_dat_close();
  const std::string text = readTextFile(FieldCase::path(".dat"));
  const std::string head = "TITLE=\"Room A\"\n"
                           "VARIABLES = \"X\",\"Y\",\"Z\",\"BLANK\",\"OBJECTS\",\"T\",\"P\",\"VIS\",\n"
                           "\"U\",\"V\",\"W\",\"VTT\",\"C1\"\n"
                           "CUSTOMLABELS \"supply A\",\"exhaust\",\"desk\",\n"
                           "ZONE T=\"Time 00:00:00\", I=  5, J=  4, K=  4, F=POINT\n";
  EXPECT_EQ(text.substr(0, head.size()), head);
  // object numbers at the box centres: inlet (1, 2, 2), outlet (5, 2, 2), desk (3, 2, 2)
  EXPECT_EQ(cfdf.OBJECTNM(1, 2, 2), 1);
  EXPECT_EQ(cfdf.OBJECTNM(5, 2, 2), 2);
  EXPECT_EQ(cfdf.OBJECTNM(3, 2, 2), 3);
  // The outlet's boundary face U[4] carries the outlet's velocity in the output: 0.12 kg/s
  // over 4 m2 at 1.2 kg/m3 is 0.025 m/s.
  const std::string in = cfdTestFmt("%15ld\n", 0L);
  struct Pt {
    int i, j, k;
    std::string blank;
    int object;
    double up;
  } pts[] = {
      {2, 2, 2, in, 0, 0.0},     // first cell, its own face U[2] zeroed as the desk's west face
      {4, 2, 2, in, 0, 0.025},   // east of the desk: its own face U[4], the outlet's velocity
      {2, 3, 2, in, 0, 0.2},     // first cell: U[2]
      {3, 3, 2, in, 0, 0.25},    // mean of U[2] and U[3]
      {4, 3, 2, in, 0, 0.3},     // last cell: U[3]
      {3, 2, 2, in.substr(0, 14) + "1\n", 3, 0.0},   // the desk: solid, its label
      {1, 2, 2, "0 ", 1, 0.0},   // boundary layer: copies T, P, C of (2, 2, 2)
      {2, 2, 1, cfdTestFmt("%15ld\n", 1L), 0, 0.0},   // the bottom layer shows ICELL
      {2, 2, 4, "0 ", 0, 0.0},
  };
  for (const Pt &p : pts) {
    std::string want = point(p.i, p.j, p.k, p.blank, p.object, p.up, std::fabs(p.up));
    EXPECT_NE(text.find(want), std::string::npos) << p.i << "," << p.j << "," << p.k << "\n" << want;
  }
  EXPECT_EQ(cfdf.T(1, 2, 2), cfdf.T(2, 2, 2));
  EXPECT_EQ(cfdf.C[1](1, 2, 2), cfdf.C[1](2, 2, 2));
  // 80 points of 6 lines (a "0 " BLANK shares the OBJECTS line), then the geometry
  size_t points = 0;
  for (size_t at = text.find("\n", text.find("ZONE T=")); at != std::string::npos; at = text.find("\n", at + 1)) points++;
  EXPECT_GT(points, 80u * 5);
  EXPECT_NE(text.find("GEOMETRY X=0, Y=0, Z=0, C=CUST1, LT=0.1, T=LINE3D, F=POINT\n12\n"), std::string::npos);
  // the balance went to the report of the run
  EXPECT_NE(cfd_ret_balances().find("  *Contaminant#1 \n"), std::string::npos);
}

TEST(CfdFieldOut, LaterFramesHaveNoLabelsAndNoGeometry) {
  FieldCase g(channelOpenings(), {}, 0);
  FILE *dat = cfd_dat_open(FieldCase::path(".dat").c_str());
  cfd_write_tecplot(dat, cfdTecLabels);
  cfd_write_tecplot(dat, cfdTecLabels);
  cfd_write_tecplot(nullptr, cfdTecLabels);
  cfd_dat_close();
  const std::string text = readTextFile(FieldCase::path(".dat"));
  size_t first = text.find("TITLE="), second = text.find("TITLE=", first + 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(text.find("TITLE=", second + 1), std::string::npos) << "no frame without a stream";
  EXPECT_EQ(text.find("CUSTOMLABELS", second), std::string::npos);
  EXPECT_EQ(text.find("GEOMETRY", second), std::string::npos);
  EXPECT_EQ(text.substr(text.find("\"VTT\"") + 5, 1), "\n") << "no contaminant variables";
}

struct GeoCase {
  int side;
  CfdRange cells;
  // the plane coordinate and the four segments by the table, m
  double seg[4][6];
};

TEST(CfdFieldOut, GeometryOfAnInletOnEachFace) {
  // the box: whole face of the 3 x 2 x 2 m domain
  const GeoCase cases[] = {
      {1, {1, 1, 1, 2, 1, 2}, {{0, 0, 0, 0, 2, 0}, {0, 0, 2, 0, 2, 2}, {0, 0, 0, 0, 0, 2}, {0, 2, 0, 0, 2, 2}}},
      {2, {3, 3, 1, 2, 1, 2}, {{3, 0, 0, 3, 2, 0}, {3, 0, 2, 3, 2, 2}, {3, 0, 0, 3, 0, 2}, {3, 2, 0, 3, 2, 2}}},
      {3, {1, 3, 1, 1, 1, 2}, {{0, 0, 0, 3, 0, 0}, {0, 0, 2, 3, 0, 2}, {0, 0, 0, 0, 0, 2}, {3, 0, 0, 3, 0, 2}}},
      {4, {1, 3, 2, 2, 1, 2}, {{0, 2, 0, 3, 2, 0}, {0, 2, 2, 3, 2, 2}, {0, 2, 0, 0, 2, 2}, {3, 2, 0, 3, 2, 2}}},
      {5, {1, 3, 1, 2, 1, 1}, {{0, 0, 0, 3, 0, 0}, {0, 2, 0, 3, 2, 0}, {0, 0, 0, 0, 2, 0}, {3, 0, 0, 3, 2, 0}}},
      {6, {1, 3, 1, 2, 2, 2}, {{0, 0, 2, 3, 0, 2}, {0, 2, 2, 3, 2, 2}, {0, 0, 2, 0, 2, 2}, {3, 0, 2, 3, 2, 2}}},
  };
  for (const GeoCase &c : cases) {
    FieldCase g({cfdTestOpening(1, c.cells, CFD_OPEN_MASS, M_CHANNEL, 293.0)}, {}, 0);
    ASSERT_EQ(cfdInlets.TY[1], c.side);
    FILE *dat = cfd_dat_open(FieldCase::path(".dat").c_str());
    cfd_write_tecplot(dat, 1);
    cfd_dat_close();
    const std::string text = readTextFile(FieldCase::path(".dat"));
    std::string want = "GEOMETRY X=0, Y=0, Z=0, C=YELLOW, LT=0.2, T=LINE3D, F=POINT\n4\n";
    for (const double *s : c.seg) want += cfdTestFmt("2\n%lf %lf %lf\n%lf %lf %lf\n", s[0], s[1], s[2], s[3], s[4], s[5]);
    size_t at = text.find("GEOMETRY");
    ASSERT_NE(at, std::string::npos) << c.side;
    EXPECT_EQ(text.substr(at), want) << "side " << c.side;
  }
}

// A coupled run past one day labels its frame with the time of day.
TEST(CfdFieldOut, TitleOfAFrameAfterOneDay) {
  FieldCase g(channelOpenings(), {}, 0);
  cfdClock.af = AfMode::Transient;
  cpl.cpl_time = 86400.0 + 3600.0;
  cfdInp.CTMENDT = 2 * 86400.0;
  FILE *dat = cfd_dat_open(FieldCase::path(".dat").c_str());
  cfd_write_tecplot(dat, 0);
  cfd_dat_close();
  EXPECT_NE(readTextFile(FieldCase::path(".dat")).find("ZONE T=\"Time 01:00:00\", I=  5"), std::string::npos);
}

/* Reads the ".out" file field by field. */
struct OutReader {
  std::string bytes;
  size_t at = 0;
  explicit OutReader(const std::string &path) : bytes(readFileBytes(path)) {}
  bool more(size_t n) const { return at + n <= bytes.size(); }
  int32_t i32() {
    EXPECT_TRUE(more(4));
    if (!more(4)) return 0;
    int32_t v = le_get_i32(reinterpret_cast<const unsigned char *>(bytes.data()) + at);
    at += 4;
    return v;
  }
  double f64() {
    EXPECT_TRUE(more(8));
    if (!more(8)) return 0;
    double v = le_get_f64(reinterpret_cast<const unsigned char *>(bytes.data()) + at);
    at += 8;
    return v;
  }
};

struct Cell {
  int i, j, k;
};
/* The slice cells of x slice cell 1 and z slice cell 2, j outermost, i, k innermost. */
std::vector<Cell> sliceCells(void) {
  std::vector<Cell> cells;
  for (int j = 2; j <= 3; j++)
    for (int i = 2; i <= 4; i++)
      for (int k = 2; k <= 3; k++)
        if (i == 2 || k == 3) cells.push_back({i, j, k});
  return cells;
}

void setSlices(std::vector<int> x, std::vector<int> y, std::vector<int> z) {
  cfdInp.NXSLICE = (int)x.size();
  cfdInp.NYSLICE = (int)y.size();
  cfdInp.NZSLICE = (int)z.size();
  cfdInp.XSLCF = free_v(cfdInp.XSLCF, "XSLCF");
  cfdInp.YSLCF = free_v(cfdInp.YSLCF, "YSLCF");
  cfdInp.ZSLCF = free_v(cfdInp.ZSLCF, "ZSLCF");
  if (!x.empty()) cfdInp.XSLCF = alc_v<int>(0, (int)x.size() - 1, "XSLCF");
  if (!y.empty()) cfdInp.YSLCF = alc_v<int>(0, (int)y.size() - 1, "YSLCF");
  if (!z.empty()) cfdInp.ZSLCF = alc_v<int>(0, (int)z.size() - 1, "ZSLCF");
  for (size_t n = 0; n < x.size(); n++) cfdInp.XSLCF[(int)n] = x[n];
  for (size_t n = 0; n < z.size(); n++) cfdInp.ZSLCF[(int)n] = z[n];
  for (size_t n = 0; n < y.size(); n++) cfdInp.YSLCF[(int)n] = y[n];
}

void expectHeader(OutReader &r, std::vector<int> x, std::vector<int> y, std::vector<int> z, int energy, int c1) {
  EXPECT_EQ(r.i32(), 32);
  EXPECT_EQ(r.i32(), 3600);
  EXPECT_EQ(r.i32(), 33);
  EXPECT_EQ(r.i32(), 7200);
  EXPECT_EQ(r.i32(), 600);
  EXPECT_EQ(r.f64(), 3.0);
  EXPECT_EQ(r.f64(), 2.0);
  EXPECT_EQ(r.f64(), 2.0);
  EXPECT_EQ(r.i32(), 3);
  EXPECT_EQ(r.i32(), 2);
  EXPECT_EQ(r.i32(), 2);
  for (const std::vector<int> &list : {x, y, z}) {
    EXPECT_EQ(r.i32(), (int)list.size());
    for (int v : list) EXPECT_EQ(r.i32(), v);
  }
  for (int n = 0; n < 4; n++) EXPECT_EQ(r.i32(), 1);
  EXPECT_EQ(r.i32(), energy);
  EXPECT_EQ(r.i32(), c1);
  for (int n = 2; n <= 5; n++) EXPECT_EQ(r.i32(), 0);
  EXPECT_EQ(r.i32(), 1);
  EXPECT_EQ(r.i32(), 0);
  EXPECT_EQ(r.i32(), 0);
  for (double x0 : {0.5, 1.5, 2.5}) EXPECT_EQ(r.f64(), x0);
  for (double y0 : {0.5, 1.5}) EXPECT_EQ(r.f64(), y0);
  for (double z0 : {0.5, 1.5}) EXPECT_EQ(r.f64(), z0);
}

// Steady: every call starts the file anew with its header, one record and the trailer; the
// trailer's extremes are those of that file, from its first value (a suction pressure field
// reports its own negative maximum).
TEST(CfdFieldOut, OutFileOfASteadyRun) {
  FieldCase g({}, {}, 1, 1);
  setSlices({1}, {}, {2});
  for (int call = 1; call <= 2; call++) {
    if (call == 2) CfdTestGrid::each([](int i, int j, int k) { cfdf.P(i, j, k) = -(100.0 + i + j + k); });
    cfd_write_tecplot(nullptr, 0);
    cfd_write_out();
    OutReader r(FieldCase::path(".out"));
    expectHeader(r, {1}, {}, {2}, 1, 1);
    EXPECT_EQ(r.i32(), 32);
    EXPECT_EQ(r.i32(), 3600);
    double lo[12], hi[12];
    for (int m = 0; m < 12; m++) lo[m] = 1e300, hi[m] = -1e300;
    auto seen = [&](int m, double v) {
      lo[m] = std::min(lo[m], v);
      hi[m] = std::max(hi[m], v);
    };
    for (const Cell &c : sliceCells()) {
      EXPECT_EQ(r.i32(), c.i - 1);
      EXPECT_EQ(r.i32(), c.j - 1);
      EXPECT_EQ(r.i32(), c.k - 1);
      const double want[] = {cfdf.P(c.i, c.j, c.k), cfdf.UP(c.i, c.j, c.k), cfdf.VP(c.i, c.j, c.k),
                             cfdf.WP(c.i, c.j, c.k), cfdf.VTT(c.i, c.j, c.k), cfdf.T(c.i, c.j, c.k) - 273.0,
                             cfdf.C[1](c.i, c.j, c.k)};
      for (int m = 0; m < 7; m++) {
        EXPECT_EQ(r.f64(), want[m]) << m;
        seen(m, want[m]);
      }
      EXPECT_EQ(r.f64(), cfdf.VIS(c.i, c.j, c.k));
      seen(11, cfdf.VIS(c.i, c.j, c.k));
    }
    for (int m = 7; m <= 10; m++) lo[m] = hi[m] = 0.0;   // slots not in use
    for (int m = 0; m < 12; m++) EXPECT_EQ(r.f64(), lo[m]) << "minimum " << m << " call " << call;
    for (int m = 0; m < 12; m++) EXPECT_EQ(r.f64(), hi[m]) << "maximum " << m << " call " << call;
    EXPECT_EQ(r.at, r.bytes.size());
    EXPECT_LT(hi[0], 0.0);
  }
}

// Transient: the file stays open, one record per call, no trailer until the end time; with
// no slices a record is the day and time only; energy off and no contaminants leave those
// fields out.
TEST(CfdFieldOut, OutFileOfATransientRunWithoutSlices) {
  FieldCase g({}, {}, 0, 0);
  setSlices({}, {}, {});
  cfdClock.af = AfMode::Transient;
  cfdInp.CTMENDT = 7200.0;
  cpl.cpl_time = 3600.0;
  cfd_write_out();
  cfd_write_out();
  cpl.cpl_time = 7200.0;
  cfdClock.now = 7200;
  cfd_write_out();
  OutReader r(FieldCase::path(".out"));
  expectHeader(r, {}, {}, {}, 0, 0);
  for (int t : {3600, 3600, 7200}) {
    EXPECT_EQ(r.i32(), 32);
    EXPECT_EQ(r.i32(), t);
  }
  for (int m = 0; m < 24; m++) EXPECT_EQ(r.f64(), 0.0) << "no values: the trailer is 0";
  EXPECT_EQ(r.at, r.bytes.size());
}

TEST(CfdFieldOut, FilesThatCannotBeCreatedAreFatal) {
  FieldCase g({}, {}, 0);
  const std::string missing = testScratchPath("no-such-folder/case.dat");
  {
    ReportCapture cap;
    EXPECT_THROW(cfd_dat_open(missing.c_str()), NvFatalExit);
    EXPECT_TRUE(cap.contains("Unable to create CFD Tecplot file " + missing)) << cap.all;
  }
  snprintf(cpl.cfd_dir, sizeof cpl.cfd_dir, "%s", testScratchPath("no-such-folder/").c_str());
  {
    ReportCapture cap;
    EXPECT_THROW(cfd_write_out(), NvFatalExit);
    EXPECT_TRUE(cap.contains("Unable to create CFD field (out) file")) << cap.all;
    EXPECT_TRUE(cap.contains("case_z1.out")) << cap.all;
  }
}

#ifndef _WIN32
// A write that fails (a full disk) is FATAL naming the file.
TEST(CfdFieldOut, FailedWriteIsFatal) {
  FieldCase g(channelOpenings(), {}, 0);
  const std::string path = testScratchPath("full.dat");
  FILE *dat = cfd_dat_open(path.c_str());
  ASSERT_NE(dat, nullptr);
  ReportCapture cap;
  {
    FileSizeLimit full(16);
    EXPECT_THROW(cfd_write_tecplot(dat, 1), NvFatalExit);
  }
  EXPECT_TRUE(cap.contains("Failed writing CFD Tecplot file " + path)) << cap.all;
}
#endif

}  // namespace
