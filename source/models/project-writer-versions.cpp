// project-writer-versions: the table of what each version of the project file writes
// otherwise than the current one, and the small mappings its rows name (colours, units,
// flags).
#include "project-writer-versions.h"

#include <cstdio>

#include "UNITS.h"
#include "error-trap.h"
#include "prj-read.h"

namespace {

// Describes how each version of the project file differs from the current one as a row of
// settings, so that shared section writers can produce several layouts by reading a row.
// PrjWriteVersionOf finds the row for a version number, and the functions after it apply a row's
// rules to units and flags or use its name in an error. The rows are constant and are filled by
// position: a field added to PrjWriteVersion needs a value at the same place in each row. ANY is
// the largest int16_t, so as a limit it is not exceeded by any 16-bit code.
constexpr int16_t ANY = INT16_MAX;

/* Bits k..last of a kind mask. */
constexpr uint64_t kinds(int first, int last) {
  // Calls itself with first raised by one until it passes last, where 0 ends the chain: kinds(3,
  // 4) is 8 | 16 = 24. Both ends must lie in 0..63, the bits of the mask.
  return last < first ? 0 : (uint64_t(1) << first) | kinds(first + 1, last);
}
// The 1 is widened to 64 bits before the shift, since a 32-bit one could not reach kinds such as
// 42, which the 2.4c row names.
constexpr uint64_t kind(int k) { return uint64_t(1) << k; }

// Flow kinds no 2.x file holds: the self-regulating vent, the curve fits and super elements.
constexpr uint64_t FLOW_NOT_2X = kind(14) | kinds(24, 28) | kinds(38, 41);
// Control kinds above 34; 2.0 also lacks the value file, delay, integrating, averaging,
// maximum and minimum nodes.
constexpr uint64_t CTRL_NOT_21 = kinds(35, 49);
// Built on the 2.1 mask, so a kind added to that one is refused for 2.0 and 1.0 as well.
constexpr uint64_t CTRL_NOT_20 = CTRL_NOT_21 | kinds(3, 4) | kinds(11, 14) | kinds(25, 26);

/* The unit codes 2.0 narrows to 0..5 in a flow element's data line, a bit per code. */
const uint8_t FlowUnitMask20[42] = {
    0x3, 0x7, 0x7, 0x7, 0x1, 0, 0, 0, 0, 0x3,   // plr_orfc, plr_leak1..3, plr_conn, plr_crack
    0x6, 0xF, 0,   0,   0,   0, 0, 0xE, 0, 0x6, // plr_stair, plr_shaft, qfr_crack, dor_door
    0x3, 0,   0,   0,   0,   0, 0, 0,   0, 0x1, // dor_pl2, dct_dwc
    0x3};                                        // dct_plr
/* The unit limits of 2.0 by source kind (ccf .. brs), per unit code; -1: the
 * concentration unit. */
const int16_t SourceUnitMax20[6][3] = {{35, 29, 5}, {35, -1, 5}, {35, -1, 5}, {35, 2, 5}, {5, 5, 2}, {2, 5, 5}};

// These headings go into the file as they stand, with their own line ends. The names ending in 24
// serve both the 3.0 and the 2.4c row, and the zone, duct and source headings ending in 2x serve
// both 2.1 and 2.0, so a change to one alters two versions.
const char *const ZoneComment24 = "! Z#  f  s#  c#  k#  l#  relHt    Vol  T0  P0  name  clr u..  axs  1-D data:\n";
const char *const ZoneComment2x = "! Z#  f  s#  c#  k#  l#  relHt    Vol  T0       P0  name u..\n";
const char *const PathComment24 = "! P#    f  n#  m#  e#  f#  w#  a#  s#  c#  l#    X       Y      relHt  mult wPset "
                                  "wPmod wazm Fahs Xmax Xmin icn dir u..\n";
const char *const JunctionComment24 = "! J#  f t  z#  dct  k#  s#  c#  l#    X       Y     relHt  T0    P0 icon clr "
                                      "u.. Terminal:\n";
const char *const DuctComment24 = "! D#  f  n#  m#  e#  f#  s#  c# dir len Ain Aout sllc clr u..\n";
const char *const DuctComment2x = "! D#  f  n#  m#  e#  f#  s#  c# dir len Ain Aout sllc u..\n";
const char *const SourceComment24 = "! #  z#  e#  s#  c#  mult   CC0  (X, Y, H)min  (X, Y, H)max u\n";
const char *const SourceComment2x = "! #  z#  e#  s#  c#  mult  CC0\n";
const char *const SpeciesComment24 = "! # s t   molwt    mdiam       edens       decay       Dm          CCdef        "
                                     "Cp    u...  name\n";
const char *const CtrlComment = "! # typ seq f n  c1  c2 name\n";
const char *const CtrlComment2x = "! # typ seq f n  c1  c2  s# data\n";
const char *const VolComment = "!vol ach -bw cbw exp -bw age -bw\n";
const char *const ZoneConc = "initial zone concentrations";
const char *const JunctionConc = "initial junction concentrations";

}  // namespace

// clang-format off
const PrjWriteVersion PrjWriteCurrent = {
    34, "3.4", "3.4.0.0", ANY,
    PRJ_RC_CURRENT, true, 0, 2, ANY, nullptr, VolComment, false,
    "! # s t   molwt    mdiam       edens       decay         Dm         CCdef        Cp          Kuv     u[5]      name\n",
    " %11.4e", true, true, true, 5, PRJ_CONC_AS_IS,
    false, 0, " %5.1f % 6g\n", false, true, true,
    0, 0, 0, 0, nullptr, nullptr, "flow elements", "duct elements", CtrlComment, false,
    PRJ_PLACED_CURRENT, PRJ_CLR_ALL, true, true, false, true,
    "! Z#  f  s#  c#  k#  l#  relHt    Vol  T0  P0  name  clr u[4]  axs cdvf <cdvf name> cfd <cfd name> <1D data:>\n",
    "! P#    f  n#  m#  e#  f#  w#  a#  s#  c#  l#    X       Y      relHt  mult wPset wPmod wazm Fahs Xmax Xmin icn dir "
    "u[4] cdvf <cdvf name> cfd <cfd data[4]>\n",
    "! J#  f t  z#  dct  k#  s#  c#  l#    X       Y     relHt  T0    P0 icon clr u[4] <T: terminal data>\n",
    "! D#  f  n#  m#  e#  f#  s#  c# dir len Ain Aout sllc clr u[2] cdvf <cdvf name>\n",
    "! #  z#  e#  s#  c#  mult   CC0  (X, Y, H)min  (X, Y, H)max u[1] cdvf <cdvf name> cfd <cfd name>\n",
    ZoneConc, JunctionConc, true, false, ANY};

// The search goes by number, so the order of rows is free. The four masks in the middle of a row
// name the kinds the version refuses, a bit per kind. They grow with age: the second holds kinds
// 12 and 13 in 3.0, also 8 in 2.4c, 8 to 13 in 2.1, and 6 to 13 in 2.0 and 1.0.
static const PrjWriteVersion OlderVersions[] = {
    {30, "3.0", "3.0 ", ANY,
     PRJ_RC_24, true, 0, 1, ANY, nullptr, VolComment, false,
     SpeciesComment24, " %8.3f", true, true, false, 5, PRJ_CONC_AS_IS,
     false, 0, " %5.1f %6.3f\n", false, true, true,
     kind(3), kinds(12, 13), 0, 0, nullptr, nullptr, "flow elements", "duct elements", CtrlComment, false,
     PRJ_PLACED_CURRENT, PRJ_CLR_FIRST40, false, true, false, true,
     ZoneComment24, PathComment24, JunctionComment24, DuctComment24, SourceComment24,
     ZoneConc, JunctionConc, true, true, ANY},
    {24, "2.4c", "2.4c", ANY,
     PRJ_RC_24, true, 2, 0, ANY, nullptr, VolComment, false,
     SpeciesComment24, " %8.3f", true, true, false, 5, PRJ_CONC_KIND25,
     false, 0, " %5.1f %6.3f\n", false, true, true,
     kind(3), kind(8) | kinds(12, 13), kind(14), kind(42), nullptr, nullptr, "flow elements", "duct elements",
     CtrlComment, false,
     PRJ_PLACED_CURRENT, PRJ_CLR_FIRST40, false, false, false, true,
     ZoneComment24, PathComment24, JunctionComment24, DuctComment24, SourceComment24,
     ZoneConc, JunctionConc, true, true, ANY},
    {21, "2.1", "2.1 ", ANY,
     PRJ_RC_2X, true, 0, 0, ANY, "%4d %5d %6d %6d\n", VolComment, false,
     "! # s t   molwt    mdiam       edens       decay       CCdef        Cp    u...  name\n",
     " %8.3f", true, false, false, 3, PRJ_CONC_KIND25,
     true, 32766, " %5.1f %6.3f\n", true, false, false,
     kinds(1, 4), kinds(8, 13), FLOW_NOT_2X, CTRL_NOT_21, nullptr, nullptr, "flow elements", "duct elements",
     CtrlComment2x, true,
     PRJ_PLACED_2X, PRJ_CLR_NONE, false, false, false, true,
     ZoneComment2x,
     "! P#  f  n#  m#  e#  f#  w#  a#  s#  c#  l#    X       Y      relHt  mult wPset wPmod wazm Fahs Xmax Xmin "
     "icn dir u..\n",
     "! J#  f t  z#  w# dct  k#  s#  c#  l#    X       Y      relHt  T0 P0 wPset wPmod wazm u..\n",
     DuctComment2x, SourceComment2x, ZoneConc, JunctionConc, false, true, ANY},
    {20, "2.0", "2.0 ", 5,
     PRJ_RC_2X, false, 0, 0, 2, "%4d %6d %6d %6d\n", "!abwf abwd abnf cbwf cbwd cbnf xbwf xbwd\n", true,
     "! # s t   molwt    decay       CCdef        Cp    u name\n",
     " %8.3f", false, false, false, 1, PRJ_CONC_KIND25_BELOW40,
     true, 32766, " %5.1f %6.3f\n", true, false, false,
     kinds(1, 4), kinds(6, 13), FLOW_NOT_2X, CTRL_NOT_20, SourceUnitMax20, FlowUnitMask20, "flow|duct elements",
     "flow|duct elements", CtrlComment2x, true,
     PRJ_PLACED_2X, PRJ_CLR_NONE, false, false, true, false,
     ZoneComment2x,
     "! P#  f  n#  m#  e#  f#  w#  a#  s#  c#  l#  relHt  mult wPset wPmod wazm Fahs Xmax Xmin icn dir u..\n",
     "! J#  f t  z#  w# dct  k#  s#  c#  l#  relHt  T0 P0 wPset wPmod wazm u..\n",
     DuctComment2x, SourceComment2x, "initial concentrations", "initial concentrations", false, true, 35},
    // 1.0 has a layout of its own (project-writer-old); the parts it shares with 2.0 (the
    // source and flow element data lines, the flags) read this row.
    {10, "1.0", nullptr, 5,
     PRJ_RC_2X, false, 0, 0, 2, nullptr, nullptr, false,
     nullptr, nullptr, false, false, false, 1, PRJ_CONC_KIND25_BELOW40,
     true, 32766, nullptr, true, false, false,
     kinds(1, 4), kinds(6, 13), FLOW_NOT_2X, CTRL_NOT_20, SourceUnitMax20, FlowUnitMask20, "flow|duct elements",
     "flow|duct elements", CtrlComment2x, true,
     PRJ_PLACED_2X, PRJ_CLR_NONE, false, false, true, false,
     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false, true, 35},
};
// clang-format on

const PrjWriteVersion *PrjWriteVersionOf(int version) {
  // The current row stands outside the table and is tested on its own. The pointer returned is to
  // a constant that lives as long as the program, so callers may compare it with &PrjWriteCurrent,
  // as WriteProjectFileVersion does, and must not free it.
  if (version == PrjWriteCurrent.version) return &PrjWriteCurrent;
  for (const PrjWriteVersion &v : OlderVersions)
    if (v.version == version) return &v;
  // A number without a row, such as 22, gives null, which the caller has to test for.
  return nullptr;
}

int16_t MapColorToOld(int16_t color) {
  // Colours 40..139 to the nearest of the first forty ("Azure" 40 -> "Blue-Gray" 31).
  static const int8_t map[100] = {
      31, 27, 20, 25, 26, 21, 27, 22, 27, 26, 30, 17, 17, 28, 27, 30, 17, 18, 28, 27,
      28, 30, 32, 33, 16, 17, 22, 23, 29, 31, 31, 33, 32, 16, 18, 19, 34, 34, 34, 32,
      33, 16, 18, 18, 19, 3,  34, 3,  3,  32, 33, 16, 18, 19, 19, 14, 3,  3,  3,  4,
      12, 12, 12, 9,  4,  3,  33, 33, 10, 12, 13, 9,  8,  7,  34, 33, 5,  12, 7,  6,
      4,  1,  5,  8,  11, 4,  2,  1,  5,  6,  5,  1,  5,  2,  11, 35, 36, 38, 39, 5};
  // The first forty colours exist in the older files too and pass unchanged. From 40 on the table
  // is read at color - 40, so 41 takes the second entry, 27, and 139 the last, 5.
  if (color >= 0 && color < 40) return color;
  if (color >= 40 && color < 140) return map[color - 40];
  // Negative colours and those from 140 up have no entry and give -1, which also keeps the index
  // inside the table.
  return -1;
}

// The row's concUnits picks one of three rules: leave the code alone, convert it to unit kind 25,
// or convert it and then drop codes the version lacks. The species is consulted only for the last
// two, because its unit kind decides how the code is to be read.
int16_t PrjConcUnit(const PrjWriteVersion &v, const Species *sp, int16_t code) {
  if (v.concUnits == PRJ_CONC_AS_IS) return code;
  int kind = ConcUnitKind(sp);
  int16_t u = kind == 25 ? code : (int16_t)MapConcUnit(kind, 25, code);
  // The limit is tested on the converted code, not on the one passed in. A code of 41 already in
  // kind 25 stays 41 for 2.1 and becomes 0 for 2.0.
  return v.concUnits == PRJ_CONC_KIND25_BELOW40 && u >= 40 ? 0 : u;
}

unsigned PrjItemFlags(const PrjWriteVersion &v, int16_t f) {
  // Going through uint16_t keeps a negative f from filling the upper bits with ones, which the
  // shift below would otherwise bring down into the result.
  unsigned u = (uint16_t)f;
  if (!v.flags20 || u == 0) return u;
  // Bit 0 stays, bits 1 and 2 are dropped, and the bits from 3 up move down by two places. For f =
  // 13 (binary 1101) the left part gives 1 and the right part 3 & ~1 = 2, so the result is 3. The
  // mask is needed because the shift would put the old bit 2 into bit 0.
  return (u & 1u) | ((u >> 2) & ~1u);
}

// Reports each value that does not fit a signed 16-bit number and changes nothing, so the caller
// still writes its line. Elements 5 to 8 are passed over, since the flag line takes those places
// from named run control fields.
void PrjCheckExtraShorts(const PrjWriteVersion &v) {
  const int32_t *x = PrjRunControl.extra;
  for (int i = 0; i < 15; i++)
    if ((i < 5 || i > 8) && (x[i] < INT16_MIN || x[i] > INT16_MAX)) {   // the values the flag line holds
      char text[96];
      // An extra[2] of 40000 is reported as "run control extra[2] = 40000", so the message names
      // both the place and the value. The cast to long matches %ld whatever type int32_t is on the
      // platform.
      snprintf(text, sizeof text, "run control extra[%d] = %ld", i, (long)x[i]);
      errorReport(ERROR_SEV, __FILE__, __LINE__, "Value that a ", v.word, " project file cannot hold: ", text, "",
                  "");
    }
}
