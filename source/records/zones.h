// zones: the project's zone list (ZnLst) with its free chain and the count of CFD zones,
// the defaults of a new zone, and defining and editing a zone at its icon. The "Zone
// Properties" sheet that edits a zone is reached through itemSheets.zone; the window side
// installs it (zone-sheet), the tests their own.
#ifndef NORVEL_ZONES_H
#define NORVEL_ZONES_H
#include <cstdint>

struct Zone;
struct ItemAt;

/* Zone flag bits. */
enum { ZF_VAR_P = 0x01, ZF_VAR_C = 0x02, ZF_NOT_IN_VOLUME = 0x10, ZF_CFD = 0x20 };

/* Empties the free chain (the records went with the project pool). */
void InitZoneList(void);
/* Slot n holds rec: an empty slot takes a record from the free chain or the pool (the vector
 * grown by 512 slots when n reaches its end); the whole of rec is copied over the slot's
 * record, so a record already there keeps its address. Returns the stored record. */
Zone *StoreZone(const Zone *rec, int32_t n);
/* rec numbered count + 1 on the current level and stored; CfdZoneCount raised for a CFD
 * zone. Returns the number. */
int32_t AddZone(Zone *rec);
/* Zone n into out with a fresh copy of its initial concentrations; 0 when copied, 1 after
 * the ERROR "Could not get zone " for an empty slot (out unchanged). */
int GetZone(Zone *out, int32_t n);
/* Zone n into the free chain and its slot emptied; CfdZoneCount lowered for a CFD zone. */
void FreeZone(int32_t n);
/* A cleared record with the defaults of a new zone (initial concentrations included). */
void DefaultZone(Zone *z);

/* The item table's define and edit of a zone icon: 1 when a zone was stored. */
int NewZone(void *parent, const ItemAt &at);
int EditZone(void *parent, const ItemAt &at);

/* When the cursor cell is coloured, every cell of its zone back to the background. */
void ClearZoneColor(void);

#endif
