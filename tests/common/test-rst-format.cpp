// Tests of rst-format, the restart file layout the engine writes and reads and the editor's
// run sheet looks at: the header encoded and decoded again against its words spelled out by
// hand (little-endian, in file order), a short header refused, a record's size from its
// blocks, the block a short read stops in, and a record's stamp and values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "le-bytes.h"
#include "rst-format.h"

namespace {


const RstHeader sample = {12, 34, 2, 5, 6, 7, 3, 335, 31, 8 + 8 * 1234};

TEST(RstFormat, HeaderRoundTripsInFileOrder) {
  unsigned char b[RST_HEADER_BYTES];
  rst_encode_header(b, sample);
  // nzone, npath, nctm, njct, ndct, sources, control nodes, first day, last day, record size.
  std::vector<unsigned char> want;
  for (int32_t v : {12, 34, 2, 5, 6, 7, 3, 335, 31, 8 + 8 * 1234}) appendBytes(want, leWord((uint32_t)v));
  EXPECT_EQ(std::vector<unsigned char>(b, b + RST_HEADER_BYTES), want);

  RstHeader back;
  memset(&back, 0xAB, sizeof back);
  ASSERT_EQ(rst_decode_header(b, sizeof b, &back), 0);
  EXPECT_EQ(memcmp(&back, &sample, sizeof back), 0);

  // Every bit of every word: negative and large values come back as they went.
  RstHeader odd = {-1, INT32_MIN, INT32_MAX, 0x01020304, -2, 0x7f00ff00, 1, -365, 65536, 40};
  rst_encode_header(b, odd);
  EXPECT_EQ(std::vector<unsigned char>(b + 12, b + 16), (std::vector<unsigned char>{4, 3, 2, 1}));
  ASSERT_EQ(rst_decode_header(b, sizeof b, &back), 0);
  EXPECT_EQ(memcmp(&back, &odd, sizeof back), 0);

  // The words as both readers compare them: the project's counts lead.
  int32_t w[RST_HEADER_WORDS];
  rst_header_words(sample, w);
  EXPECT_EQ(w[RSTH_NZONE], 12);
  EXPECT_EQ(w[RSTH_NSRC], 7);
  EXPECT_EQ(w[RSTH_NCTRL], 3);
  EXPECT_EQ(w[RSTH_DATE0], 335);
  EXPECT_EQ(w[RSTH_DATE1], 31);
  EXPECT_EQ(w[RSTH_SIZE], 8 + 8 * 1234);
  EXPECT_EQ(RST_COUNT_WORDS, 7);
  EXPECT_EQ(RST_HEADER_WORDS, 10);
}

TEST(RstFormat, ShortHeaderIsRefusedAndLeavesTheHeaderAlone) {
  unsigned char b[RST_HEADER_BYTES + 4];
  rst_encode_header(b, sample);
  const RstHeader untouched = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  for (size_t n = 0; n < (size_t)RST_HEADER_BYTES; n++) {
    RstHeader h = untouched;
    EXPECT_EQ(rst_decode_header(b, n, &h), 1) << n << " bytes";
    EXPECT_EQ(memcmp(&h, &untouched, sizeof h), 0) << n << " bytes";
  }
  RstHeader h = untouched;
  EXPECT_EQ(rst_decode_header(nullptr, RST_HEADER_BYTES, &h), 1);
  // A whole header, and one with the records' bytes behind it.
  EXPECT_EQ(rst_decode_header(b, RST_HEADER_BYTES, &h), 0);
  EXPECT_EQ(h.SizeData, sample.SizeData);
  h = untouched;
  EXPECT_EQ(rst_decode_header(b, sizeof b, &h), 0);
  EXPECT_EQ(h.date0, 335);
}

TEST(RstFormat, RecordIsItsStampAndEveryBlocksValues) {
  // nodes 2 x 4, links 3 x 3, 2 contaminants at 2 nodes, no filters, one eds source (4),
  // one boundary-layer sink, no deposition sink, two control values.
  const RstLayout l = {{8, 9, 4, 0, 4, 1, 0, 2}};
  EXPECT_EQ(rst_record_bytes(l), 8 + 8 * (8 + 9 + 4 + 0 + 4 + 1 + 0 + 2));
  EXPECT_EQ(rst_record_bytes(RstLayout{{0, 0, 0, 0, 0, 0, 0, 0}}), 8);

  // The block a short read stops in, by the bytes read after the stamp.
  const struct {
    int64_t got;
    int block;
  } cases[] = {
      {0, RST_NODES},    {63, RST_NODES},  {64, RST_LINKS},   {135, RST_LINKS}, {136, RST_MF},
      {167, RST_MF},     {168, RST_SOURCES},   // no filter values: the next block with any
      {199, RST_SOURCES}, {200, RST_BLS},  {207, RST_BLS},   {208, RST_CTRL},  {223, RST_CTRL},
      {224, RST_BLOCKS},
  };
  for (const auto &c : cases) EXPECT_EQ(rst_block_at(l, c.got), c.block) << c.got;

  unsigned char stamp[RST_STAMP_BYTES];
  rst_encode_stamp(stamp, 365, 86400);
  std::vector<unsigned char> want = leWord(365);
  appendBytes(want, leWord(86400));
  EXPECT_EQ(std::vector<unsigned char>(stamp, stamp + RST_STAMP_BYTES), want);
  int32_t day = 0, time = 0;
  rst_decode_stamp(stamp, &day, &time);
  EXPECT_EQ(day, 365);
  EXPECT_EQ(time, 86400);

  const double v[4] = {293.15, -12.5, 287.055, 1e-300};
  unsigned char b[4 * RST_VALUE_BYTES];
  rst_encode_values(b, v, 4);
  want.clear();
  for (double x : v) appendBytes(want, leDouble(x));
  EXPECT_EQ(std::vector<unsigned char>(b, b + sizeof b), want);
  double back[4] = {};
  rst_decode_values(b, back, 4);
  for (int k = 0; k < 4; k++) EXPECT_EQ(back[k], v[k]) << k;
}

/* The run block: afrcnvg, afacnvg and the step, then a kind a control node, then four parts
 * of a value a node (storage, density, source, species step mass), each part whole before
 * the next. Read back from its count of values, its nodes are the whole fours after the
 * kinds. */
TEST(RstFormat, RunBlockPartsStandInTheirOrder) {
  const struct {
    int32_t nctrl, nodes;
    int32_t kinds, storage, rho, source, speciesMass, doubles;
  } cases[] = {
      {0, 2, 3, 3, 5, 7, 9, 11},        // no control node: the storage terms follow the step
      {2, 3, 3, 5, 8, 11, 14, 17},      // two kinds, then 3 values a part
      {4, 0, 3, 7, 7, 7, 7, 7},         // no network: the fixed values and the kinds
      {-1, -5, 3, 3, 3, 3, 3, 3},       // negative counts hold nothing
  };
  for (const auto &c : cases) {
    RstRunParts r = rst_run_parts(c.nctrl, c.nodes);
    EXPECT_EQ(r.nctrl, c.nctrl > 0 ? c.nctrl : 0) << c.nctrl << " " << c.nodes;
    EXPECT_EQ(r.nodes, c.nodes > 0 ? c.nodes : 0) << c.nctrl << " " << c.nodes;
    EXPECT_EQ(r.kinds, c.kinds) << c.nctrl << " " << c.nodes;
    EXPECT_EQ(r.storage, c.storage) << c.nctrl << " " << c.nodes;
    EXPECT_EQ(r.rho, c.rho) << c.nctrl << " " << c.nodes;
    EXPECT_EQ(r.source, c.source) << c.nctrl << " " << c.nodes;
    EXPECT_EQ(r.speciesMass, c.speciesMass) << c.nctrl << " " << c.nodes;
    EXPECT_EQ(r.doubles, c.doubles) << c.nctrl << " " << c.nodes;
    EXPECT_EQ(rst_run_doubles(c.nctrl, c.nodes), c.doubles) << c.nctrl << " " << c.nodes;
  }
  const struct {
    int32_t n, nctrl, nodes;
  } counted[] = {
      {17, 2, 3}, {11, 0, 2},
      {18, 2, 3},   // a remainder short of a node's four is no node's
      {5, 2, 0},    // the fixed values and the kinds alone
      {0, 0, 0},    // no run block (a file written before it existed)
      {2, 4, 0},    // shorter than its fixed values
  };
  for (const auto &c : counted) {
    RstRunParts r = rst_run_parts_of(c.n, c.nctrl);
    EXPECT_EQ(r.nodes, c.nodes) << c.n << " " << c.nctrl;
    EXPECT_EQ(r.rho, RSTR_FIXED + c.nctrl + c.nodes) << c.n << " " << c.nctrl;
  }
}

/* The species part: the tag "NVSF" and each name in 16 zero-padded bytes, in the order given;
 * the first record follows it. Read back: the names; short of the part: 1; a file without
 * the part (its first record's day where the tag would be): 2. */
TEST(RstFormat, SpeciesPartNamesTheSpeciesInOrder) {
  const char *const names[3] = {"H2O", "AIR", "A-NAME-OF-15-CH"};
  EXPECT_EQ(rst_species_bytes(3), 4 + 3 * 16);
  EXPECT_EQ(rst_species_bytes(0), 4);
  RstHeader h = sample;   // two contaminants
  EXPECT_EQ(rst_records_offset(h), 40 + 4 + 2 * 16);
  std::vector<unsigned char> b((size_t)rst_species_bytes(3), 0xEE);
  rst_encode_species(b.data(), names, 3);
  std::vector<unsigned char> want = {'N', 'V', 'S', 'F'};
  for (const char *n : names) {
    std::string field(n);
    field.resize(16, '\0');
    want.insert(want.end(), field.begin(), field.end());
  }
  EXPECT_EQ(b, want);

  char back[3][RST_NAME_BYTES];
  ASSERT_EQ(rst_decode_species(b.data(), b.size(), 3, back), 0);
  for (int k = 0; k < 3; k++) EXPECT_STREQ(back[k], names[k]) << k;
  EXPECT_EQ(rst_decode_species(b.data(), b.size() - 1, 3, back), 1);
  EXPECT_EQ(rst_decode_species(b.data(), 3, 0, back), 1);
  std::vector<unsigned char> old = leWord(1);   // a first record's day 1
  appendBytes(old, leWord(86400));
  EXPECT_EQ(rst_decode_species(old.data(), old.size(), 0, back), 2);
}

/* A species part of tag TAG naming NAMES (16 zero-padded bytes each), then a first record's
 * stamp (day 5, 00:00). */
std::vector<unsigned char> speciesPart(const char *tag, std::vector<std::string> names) {
  std::vector<unsigned char> b;
  if (tag) b.insert(b.end(), tag, tag + 4);
  for (std::string n : names) {
    n.resize(16, '\0');
    b.insert(b.end(), n.begin(), n.end());
  }
  appendBytes(b, leWord(5));
  appendBytes(b, leWord(0));
  return b;
}

/* The one verdict on a file's species for a project whose contaminants line is H2O AIR SF6
 * CO2 (H2O and AIR non-trace). Today's files name the line in its order; an earlier engine's
 * ("NVSP") named the species that carried the remainder first, then the other non-trace and
 * the trace ones in the line's order, and stays readable whichever non-trace species carried
 * the remainder then (a change of the defaults may move it, the line staying as it was); its
 * values are read by name into the line's columns. A file without the part fits only a
 * project without contaminants. */
TEST(RstFormat, SpeciesVerdictOnEveryFormOfThePart) {
  struct Case {
    const char *what;
    const char *tag;
    std::vector<std::string> inFile;
    std::vector<std::string> line;
    std::vector<int> nonTrace;
    int verdict;
    std::vector<int32_t> column;   // FIT: the line's column of each of the file's values
    int32_t differs;               // OTHER: the line's column there, and the names there
    const char *inFileName, *inProjectName;
  } cases[] = {
      {"line order", "NVSL", {"H2O", "AIR", "SF6", "CO2"}, {"H2O", "AIR", "SF6", "CO2"}, {1, 1, 0, 0},
       RST_SPECIES_FIT, {0, 1, 2, 3}, 0, "", ""},
      {"line reordered", "NVSL", {"H2O", "AIR", "SF6", "CO2"}, {"H2O", "AIR", "CO2", "SF6"}, {1, 1, 0, 0},
       RST_SPECIES_OTHER, {}, 2, "SF6", "CO2"},
      {"earlier order, not today's", "NVSL", {"AIR", "H2O", "SF6", "CO2"}, {"H2O", "AIR", "SF6", "CO2"}, {1, 1, 0, 0},
       RST_SPECIES_OTHER, {}, 0, "AIR", "H2O"},
      {"earlier engine, AIR carried", "NVSP", {"AIR", "H2O", "SF6", "CO2"}, {"H2O", "AIR", "SF6", "CO2"},
       {1, 1, 0, 0}, RST_SPECIES_FIT, {1, 0, 2, 3}, 0, "", ""},
      {"earlier engine, H2O carried", "NVSP", {"H2O", "AIR", "SF6", "CO2"}, {"H2O", "AIR", "SF6", "CO2"},
       {1, 1, 0, 0}, RST_SPECIES_FIT, {0, 1, 2, 3}, 0, "", ""},
      {"earlier engine, trace species first", "NVSP", {"SF6", "H2O", "AIR", "CO2"}, {"H2O", "AIR", "SF6", "CO2"},
       {1, 1, 0, 0}, RST_SPECIES_OTHER, {}, 0, "SF6", "H2O"},
      {"earlier engine, trace ones swapped", "NVSP", {"AIR", "H2O", "CO2", "SF6"}, {"H2O", "AIR", "SF6", "CO2"},
       {1, 1, 0, 0}, RST_SPECIES_OTHER, {}, 2, "CO2", "SF6"},
      // a line with a trace species between the non-trace ones: the earlier engine put the
      // non-trace ones first
      {"earlier engine, mixed line", "NVSP", {"AIR", "H2O", "SF6"}, {"AIR", "SF6", "H2O"}, {1, 0, 1},
       RST_SPECIES_FIT, {0, 2, 1}, 0, "", ""},
      // the file's third value is the line's second species: the refusal names it by the line
      {"earlier engine, mixed line, trace one replaced", "NVSP", {"AIR", "H2O", "CO2"}, {"H2O", "SF6", "AIR"},
       {1, 0, 1}, RST_SPECIES_OTHER, {}, 1, "CO2", "SF6"},
      {"earlier engine, carrier last in the line, other non-trace one renamed", "NVSP", {"AIR", "H2O", "SF6"},
       {"N2", "SF6", "AIR"}, {1, 0, 1}, RST_SPECIES_OTHER, {}, 0, "H2O", "N2"},
      {"earlier engine, only trace species", "NVSP", {"SF6", "CO2"}, {"SF6", "CO2"}, {0, 0},
       RST_SPECIES_FIT, {0, 1}, 0, "", ""},
      {"a species replaced", "NVSL", {"H2O", "AIR", "SF6", "CO2"}, {"H2O", "AIR", "SF6", "N2O"}, {1, 1, 0, 0},
       RST_SPECIES_OTHER, {}, 3, "CO2", "N2O"},
      {"no part, no contaminants", nullptr, {}, {}, {}, RST_SPECIES_FIT, {}, 0, "", ""},
      {"part, no contaminants", "NVSL", {}, {}, {}, RST_SPECIES_FIT, {}, 0, "", ""},
      {"run block, no contaminants", "NVSR", {}, {}, {}, RST_SPECIES_FIT, {}, 0, "", ""},
      {"run block, line order", "NVSR", {"H2O", "AIR", "SF6"}, {"H2O", "AIR", "SF6"}, {1, 1, 0}, RST_SPECIES_FIT,
       {0, 1, 2}, 0, "", ""},
      {"run block, line reordered", "NVSR", {"H2O", "AIR", "SF6"}, {"AIR", "H2O", "SF6"}, {1, 1, 0},
       RST_SPECIES_OTHER, {}, 0, "H2O", "AIR"},
      {"today's part, no contaminants", "NVSF", {}, {}, {}, RST_SPECIES_FIT, {}, 0, "", ""},
      {"today's part, line order", "NVSF", {"H2O", "AIR", "SF6"}, {"H2O", "AIR", "SF6"}, {1, 1, 0}, RST_SPECIES_FIT,
       {0, 1, 2}, 0, "", ""},
      {"today's part, line reordered", "NVSF", {"H2O", "AIR", "SF6"}, {"H2O", "SF6", "AIR"}, {1, 0, 1},
       RST_SPECIES_OTHER, {}, 1, "AIR", "SF6"},
      {"no part, contaminants", nullptr, {}, {"SF6"}, {0}, RST_SPECIES_UNNAMED, {}, 0, "", ""},
  };
  for (const Case &c : cases) {
    std::vector<unsigned char> b = speciesPart(c.tag, c.inFile);
    int32_t n = (int32_t)c.line.size();
    std::vector<const char *> names;
    for (const std::string &s : c.line) names.push_back(s.c_str());
    std::vector<int32_t> column((size_t)n + 1, -1);
    RstSpeciesFit fit;
    int got = rst_species_fit(b.data(), b.size(), n, names.data(), c.nonTrace.data(), &fit, column.data());
    EXPECT_EQ(got, c.verdict) << c.what;
    if (got != c.verdict) continue;
    if (c.verdict == RST_SPECIES_FIT) {
      EXPECT_EQ(fit.recordsOffset, RST_HEADER_BYTES + (c.tag ? 4 + 16 * (int64_t)n : 0)) << c.what;
      column.resize((size_t)n);
      EXPECT_EQ(column, c.column) << c.what;
      // Today's form ends its records with the run block and the flow state block; the form
      // before it with the run block alone.
      std::string tag = c.tag ? c.tag : "";
      EXPECT_EQ(fit.runBlock, tag == "NVSF" || tag == "NVSR" ? 1 : 0) << c.what;
      EXPECT_EQ(fit.flowState, tag == "NVSF" ? 1 : 0) << c.what;
    } else if (c.verdict == RST_SPECIES_OTHER) {
      EXPECT_EQ(fit.differs, c.differs) << c.what;
      EXPECT_STREQ(fit.inFile, c.inFileName) << c.what;
      EXPECT_STREQ(fit.inProject, c.inProjectName) << c.what;
    }
  }
  // A file that ends inside its part.
  std::vector<unsigned char> b = speciesPart("NVSL", {"H2O", "AIR"});
  const char *const line[2] = {"H2O", "AIR"};
  const int nonTrace[2] = {1, 1};
  RstSpeciesFit fit;
  EXPECT_EQ(rst_species_fit(b.data(), 4 + 16 + 3, 2, line, nonTrace, &fit, nullptr), RST_SPECIES_SHORT);
  EXPECT_EQ(rst_species_fit(b.data(), 2, 0, line, nonTrace, &fit, nullptr), RST_SPECIES_SHORT);
}

}  // namespace
