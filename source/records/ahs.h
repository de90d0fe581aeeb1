// ahs: simple air-handling systems: the name-ordered list AhsLst and its numbers (the
// records numbered 1..n in name order, slot i of the vector the i-th record), making a
// system with its return and supply zones and its recirculation, outdoor-air and exhaust
// paths, editing it, and renumbering the systems and their icons on every level. The
// "Simple Air Handling System Properties" sheet is reached through itemSheets.ahs (installed by
// the window side, the tests install their own); the deletion is DeleteAhs.
#ifndef NORVEL_AHS_H
#define NORVEL_AHS_H
#include <cstdint>

struct SimpleAhs;
struct Zone;
struct FlowPath;
struct ItemAt;

/* Zone flag of a system zone; path flags of a supply or return point and of a system's
 * recirculation, outdoor-air and exhaust paths. */
enum {
  AHS_ZONE_FLAG = 0x08,
  AHS_POINT_FLAG = 0x08, AHS_RECIRC_FLAG = 0x10, AHS_OUTDOOR_FLAG = 0x20, AHS_EXHAUST_FLAG = 0x40,
  AHS_PATH_FLAGS = 0x10 | 0x20 | 0x40
};

/* What the sheet edits: working copies of the system, its two zones and the two paths that
 * carry its settings (the recirculation path the minimum outdoor air, its schedule and the
 * recirculation filter; the outdoor-air path the intake's place and the outdoor-air filter). */
struct AhsSheetData {
  SimpleAhs *ahs;
  Zone *zr, *zs;
  FlowPath *pr, *ps;
};
/* A new system at the cursor cell: the stored record, null after Cancel (nothing made). */
SimpleAhs *NewAhs(void *parent);
/* The system's sheet on copies; after OK the copies stored. Nonzero only when the name
 * changed (the system then renumbered with the others). 0 after Cancel. */
int EditAhs(void *parent, SimpleAhs *a);
/* The item table's define and edit at an AHS icon (1 when stored). */
int DefineAhsAt(void *parent, const ItemAt &at);
int EditAhsAt(void *parent, const ItemAt &at);
/* Numbers the list records 1..n in name order (ERROR "AHS numbering" when n differs from
 * the count), gives every AHS icon of every level (and the current level's cells) the new
 * number of the system it named, and refills AhsLst's slots in list order. */
void CheckAhsNumbering(void);
/* System n deleted: its zones and paths released, its supply and return point icons on
 * every level dropped with their paths, the others renumbered. */
void DeleteAhs(int32_t n);
/* Slot n of AhsLst, null outside or empty. */
SimpleAhs *AhsOfNumber(int32_t n);

#endif
