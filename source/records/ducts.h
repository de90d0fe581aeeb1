// ducts: the project's duct segment list (DctLst) and junction list (JctLst) with their
// free chains, the defaults of new segments and junctions, and defining and editing them
// at their icons. The "Duct Segment Properties" sheet is reached through itemSheets.ductSegment,
// the "Duct Junction Properties" sheet through RunJunctionSheet (junction-sheet); the
// window side installs the sheets' pages, the tests their own.
#ifndef NORVEL_DUCTS_H
#define NORVEL_DUCTS_H
#include <cstdint>

struct DuctSegment;
struct Junction;
struct ItemAt;

/* Empty the free chains (the records went with the project pool). */
void InitDuctList(void);
void InitJunctionList(void);

/* Slot n holds a copy of rec: an occupied slot's record is overwritten in place (other
 * records point at it); an empty one takes a record from the free chain or the pool, the
 * vector grown by 512 slots first when n reaches its end. Returns the stored record. */
DuctSegment *StoreDuct(const DuctSegment *rec, int32_t n);
Junction *StoreJunction(const Junction *rec, int32_t n);
/* rec numbered count + 1 and stored (a junction on the current level); the list-changed
 * flag set. Returns the number. */
int32_t AddDuct(DuctSegment *rec);
int32_t AddJunction(Junction *rec);
/* Segment / junction n into out; 0 when copied, 1 after the ERROR "Could not get duct " /
 * "Could not get junction " for an empty slot (out unchanged). */
int GetDuct(DuctSegment *out, int32_t n);
int GetJunction(Junction *out, int32_t n);
/* Segment / junction n released: the record chained into the free list. */
void FreeDuct(int32_t n);
void FreeJunction(int32_t n);

/* A cleared segment with the defaults for a cell holding icon: direction 1 when the icon
 * connects upward, else 2 when it connects to the right, else 3 (between levels); 5 m;
 * inlet and outlet areas 0.0314159 m2; the run control's unit; the configured colour. */
void DefaultDuctSegment(DuctSegment *d, int icon);
/* A cleared junction with the defaults of a new one for a cell holding icon (the relative
 * elevation of the junction created last). */
void DefaultJunction(Junction *j, int icon);

/* A terminal's direction codes from its icon and the duct cells around (row, col) of the
 * current level: 162 faces its duct (4 above, 5 right, 1 below, else 2), 163 is 6, 164 is
 * 3, other icons keep termDir; revDir is the reverse (termDir + 3, less 6 above 6). */
void SetJunctionDirection(Junction *j, int row, int col);

/* The segment's sheet (itemSheets.ductSegment; nonzero: OK, with an element and dir 1..6). */
int DuctSegmentPropSheet(void *parent, DuctSegment *d);

/* The item table's define and edit at a segment's cell: 1 when stored. (A junction's are
 * junction-sheet's.) */
int NewDuct(void *parent, const ItemAt &at);
int EditDuct(void *parent, const ItemAt &at);

/* The relative elevation a new junction starts with (that of the one created last). */
extern float LastJunctionHeight;

#endif
