// Tests of sim-format, the SIM file layout the engine writes and the editor reads: every
// record kind encoded and decoded again, the bytes of each against a layout spelled out by
// hand here (little-endian, field by field), and the step sizes from the record counts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "le-bytes.h"
#include "sim-format.h"

namespace {


TEST(SimFormat, HeaderWordsRoundTripInFileOrder) {
  int32_t h[SIM_HEADER_WORDS];
  for (int k = 0; k < SIM_HEADER_WORDS; k++) h[k] = k == SIMH_TIME1 ? -86400 : 1000 * k + 7;
  unsigned char b[SIM_HEADER_BYTES];
  sim_encode_header(b, h);
  std::vector<unsigned char> want;
  for (int k = 0; k < SIM_HEADER_WORDS; k++) appendBytes(want, leWord((uint32_t)h[k]));
  EXPECT_EQ(std::vector<unsigned char>(b, b + SIM_HEADER_BYTES), want);
  int32_t back[SIM_HEADER_WORDS] = {};
  sim_decode_header(b, back);
  for (int k = 0; k < SIM_HEADER_WORDS; k++) EXPECT_EQ(back[k], h[k]) << "word " << k;
  // The order readers and old files rely on.
  EXPECT_EQ(SIMH_VERSION, 0);
  EXPECT_EQ(SIMH_DT, 6);
  EXPECT_EQ(SIMH_PF, 11);
  EXPECT_EQ(SIMH_NAFPT, 16);
}

TEST(SimFormat, TimeRecordIsTwoShortsAWordAndFourSingles) {
  const double v[4] = {293.15, 101325.0, 3.5, 270.0};
  unsigned char b[SIM_TIME_BYTES];
  sim_encode_time(b, 365, -2, 86400, v);
  std::vector<unsigned char> want = {0x6d, 0x01, 0xfe, 0xff};   // 365 and -2 as 16-bit
  appendBytes(want, leWord(86400));
  for (double x : v) appendBytes(want, leSingle((float)x));
  EXPECT_EQ(std::vector<unsigned char>(b, b + SIM_TIME_BYTES), want);
  SimTimeFields t;
  sim_decode_time(b, &t);
  EXPECT_EQ(t.day, 365);
  EXPECT_EQ(t.dayType, -2);
  EXPECT_EQ(t.time, 86400);
  for (int k = 0; k < 4; k++) EXPECT_EQ(t.v[k], (float)v[k]);
}

TEST(SimFormat, LinkNodeAndConcentrationRecordsRoundTrip) {
  unsigned char b[SIM_LINK_BYTES];
  sim_encode_quad(b, 12345, -2.5, 0.125, 1e-30);
  std::vector<unsigned char> want = leWord(12345);
  for (float f : {-2.5f, 0.125f, 1e-30f}) appendBytes(want, leSingle(f));
  EXPECT_EQ(std::vector<unsigned char>(b, b + SIM_LINK_BYTES), want);
  int32_t nr = 0;
  float v[3];
  sim_decode_quad(b, &nr, v);
  EXPECT_EQ(nr, 12345);
  EXPECT_EQ(v[0], -2.5f);
  EXPECT_EQ(v[1], 0.125f);
  EXPECT_EQ(v[2], 1e-30f);
  EXPECT_EQ(SIM_NODE_BYTES, SIM_LINK_BYTES);

  // A concentration record: the node's number, then one single a contaminant.
  const double mf[3] = {6.0e-4, 0.0, 1.0 / 3.0};
  unsigned char c[4 + 4 * 3];
  sim_encode_word(c, 7);
  sim_encode_floats(c + 4, mf, 3);
  EXPECT_EQ(sim_decode_word(c), 7);
  float back[3];
  sim_decode_floats(c + 4, back, 3);
  for (int k = 0; k < 3; k++) EXPECT_EQ(back[k], (float)mf[k]);
  EXPECT_EQ(std::vector<unsigned char>(c + 12, c + 16), leSingle((float)(1.0 / 3.0)));
}

/* Step sizes: a time record with the ambient's fractions, every link, every node but the
 * ambient, and a concentration record for every node but the ambient, each part only when
 * saved. */
struct StepCase {
  int32_t nctm, nafnd, nafpt;
  int pf, zf, zc;
  int64_t bytes;
};

TEST(SimFormat, StepSizeCountsEverySavedPartButTheAmbients) {
  const StepCase cases[] = {
      {0, 3, 4, 1, 0, 0, 24 + 4 * 16},
      {0, 3, 4, 0, 1, 0, 24 + 2 * 16},
      {2, 3, 4, 0, 0, 1, 24 + 8 + 2 * (4 + 8)},
      {2, 3, 4, 1, 1, 1, 24 + 8 + 4 * 16 + 2 * 16 + 2 * (4 + 8)},
      {1, 1, 0, 1, 1, 1, 24 + 4},   // only the ambient
  };
  for (const StepCase &c : cases) {
    SimStepLayout s = sim_step_layout(c.nctm, c.nafnd, c.zc ? c.nafnd : 0, c.nafpt, c.pf, c.zf, c.zc);
    EXPECT_EQ(s.step, c.bytes) << c.nctm << " " << c.nafnd << " " << c.nafpt << " " << c.pf << c.zf << c.zc;
    EXPECT_EQ(s.time, 24 + 4 * c.nctm);
  }
  EXPECT_EQ(sim_data_start(3, 3, 4), 68 + 8 * 10);
  EXPECT_EQ(sim_data_start(3, 0, 4), 68 + 8 * 7);
}

}  // namespace
