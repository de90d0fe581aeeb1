// sketch-icons: the kind flag table and the line-following step.
#include "sketch-icons.h"

namespace {
// Expands a sparse list of kinds and flags into a 256-entry table at compile time, then answers
// from it which layer holds a kind and where a line trace goes next. The low four bits of a flag
// word are the sides a piece connects to, and the higher bits class the kind.
struct KindFlags {
  int kind;
  uint16_t flags;
};
// Every kind with a meaning on the sketch; all other codes have no flags.
constexpr KindFlags Kinds[] = {
    {1, 0x12},    {2, 0x18},    {3, 0x11},    {4, 0x14},    {5, 0x20},    {6, 0x20},    {7, 0x20},
    {11, 0x0A},   {12, 0x05},   {14, 0x16},   {15, 0x1C},   {16, 0x19},   {17, 0x13},   {18, 0x17},
    {19, 0x1E},   {20, 0x1D},   {21, 0x1B},   {22, 0x1F},   {23, 0x40},   {24, 0x40},   {25, 0x40},
    {27, 0x40},   {28, 0x40},   {29, 0x40},   {30, 0x40},   {31, 0x40},   {42, 0x8000}, {128, 0x40},
    {129, 0x40},  {130, 0x40},  {131, 0x800}, {132, 0x800}, {133, 0x80},  {143, 0x0A},  {144, 0x05},
    {145, 0x10A}, {146, 0x105}, {147, 0x106}, {148, 0x10C}, {149, 0x109}, {150, 0x103}, {151, 0x10F},
    {154, 0x305}, {155, 0x30A}, {156, 0x305}, {157, 0x30A}, {158, 0x500}, {159, 0x500}, {160, 0x500},
    {161, 0x500}, {162, 0x500}, {163, 0x500}, {164, 0x500}, {168, 0x0A},  {169, 0x05},  {170, 0x100A},
    {171, 0x1005}, {172, 0x1006}, {173, 0x100C}, {174, 0x1009}, {175, 0x1003}, {176, 0x100F},
    {177, 0x1004}, {178, 0x1008}, {179, 0x1001}, {180, 0x1002}, {181, 0x1004}, {182, 0x1008},
    {183, 0x1001}, {184, 0x1002}, {185, 0x1000}, {186, 0x1000}, {187, 0x1000}, {188, 0x1000},
    {189, 0x1000}, {206, 0x12},   {207, 0x18},  {208, 0x11},  {209, 0x14}};

// Value-initialising v gives kinds absent from the list a zero flag word.
struct FlagTable {
  uint16_t v[256];
  constexpr FlagTable() : v() {
    for (const KindFlags &k : Kinds) v[k.kind] = k.flags;
  }
};
constexpr FlagTable Table;
}  // namespace

// Each ROW supplies eight consecutive entries, so the 32 rows must stay in ascending order for the
// position to equal the kind code. The values are constants, so the table is ready before any
// dynamic initialisation reads it.
const uint16_t IconKindFlags[256] = {
#define F(i) Table.v[i]
#define ROW(b) F(b), F(b + 1), F(b + 2), F(b + 3), F(b + 4), F(b + 5), F(b + 6), F(b + 7)
    ROW(0),   ROW(8),   ROW(16),  ROW(24),  ROW(32),  ROW(40),  ROW(48),  ROW(56),
    ROW(64),  ROW(72),  ROW(80),  ROW(88),  ROW(96),  ROW(104), ROW(112), ROW(120),
    ROW(128), ROW(136), ROW(144), ROW(152), ROW(160), ROW(168), ROW(176), ROW(184),
    ROW(192), ROW(200), ROW(208), ROW(216), ROW(224), ROW(232), ROW(240), ROW(248)
#undef ROW
#undef F
};

IconLayer IconKindLayer(int kind) {
  uint16_t f = IconKindFlags[kind & 0xFF];
  if (f & ICON_WALL) return LAYER_WALLS;
  if (f & ICON_DUCT) return LAYER_DUCTS;
  if (f & ICON_CONTROL) return LAYER_LINKS;
  return LAYER_SKETCH;
}

int TraceOnward(int kind, int d) {
  // The crossing connects all four sides, so the rule below would find three ways out and stop.
  if (kind == IK_DUCT_CROSS) return d;
  int nibble = IconKindFlags[kind & 0xFF] & ICON_DIRECTIONS;
  // A trace enters through the side opposite to its movement. Moving left (3) into kind 147, flags
  // 0x106, it enters by the right side, bit 2; removing that from 6 leaves 4, so it goes on down
  // (2).
  int entry = 1 << DirOpposite(d);
  if (!(nibble & entry)) return -1;
  int rest = nibble & ~entry;
  // Only a single remaining bit matches; a dead end leaves 0 and a tee leaves two bits, and both
  // stop the trace.
  for (int k = 0; k < 4; k++)
    if (rest == (1 << k)) return k;
  return -1;
}
