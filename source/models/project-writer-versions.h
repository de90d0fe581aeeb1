// project-writer-versions: what each version of the project file writes otherwise than the
// current one, as one table (a row per version) that the project writer's section writers
// read: sections left out, columns dropped, unit codes narrowed, kinds the version cannot
// hold, default values and the comment lines of each layout. The inverse of the upgrade
// steps (common-src/C10toC20 .. C33toC34) and of prj-layout's per-version reader tables.
#ifndef NORVEL_PROJECT_WRITER_VERSIONS_H
#define NORVEL_PROJECT_WRITER_VERSIONS_H

#include <cstdint>

struct Species;

/* The run control's layout: the current lines; those of 3.0 and 2.4c (no sketch scale, no
 * CVODE lines, the flag line of 21 values); those of 2.1 and 2.0. */
enum PrjRunControlLayout { PRJ_RC_CURRENT, PRJ_RC_24, PRJ_RC_2X };
/* How a species' concentration unit is written: as it is; counted in the units of kind
 * 25; the same, codes 40 and above written 0. */
enum PrjConcUnits { PRJ_CONC_AS_IS, PRJ_CONC_KIND25, PRJ_CONC_KIND25_BELOW40 };
/* The sketch colours written: on every item that has one; on zones, junctions and ducts
 * only, mapped to the first forty (MapColorToOld); none. */
enum PrjColours { PRJ_CLR_ALL, PRJ_CLR_FIRST40, PRJ_CLR_NONE };
/* The placed items' lines (zones, paths, junctions, ducts, sources): the current layout
 * (with what colours, cdvf and cfd leave out) or the short lines of 2.1 and 2.0. */
enum PrjPlacedLayout { PRJ_PLACED_CURRENT, PRJ_PLACED_2X };

struct PrjWriteVersion {
  int version;              // 34 (current), 30, 24 (2.4c), 21, 20, 10
  const char *word;         // as messages name it: "3.0", "2.4c" ...
  const char *header;       // after "NorvelW " on the first line
  int16_t unitMax;          // the unit codes a version narrows: above this, 0
  // run control
  PrjRunControlLayout runControl;
  bool valueFileLines;      // the value, WPC and EWC file lines, reference point, WPC period
  int rvalsMin;             // the rvals lines only with this many values or more
  int cfdLine;              // 0 none, 1 the 3.0 line, 2 the current line
  int16_t uacMax;           // the airflow convergence unit (2.x line)
  const char *listFormat;   // the 2.x list line
  const char *volComment;   // the comment above the age and exposure flags (2.x)
  bool blankAfterVol;       // an empty line after them (2.0)
  // species
  const char *speciesComment;
  const char *cpFormat;     // the Cp column
  bool speciesParticle;     // mdiam, edens
  bool speciesDm, speciesKuv;
  int speciesUnits;         // unit columns: 5, 3 or 1
  PrjConcUnits concUnits;
  // sketch and library-type sections
  bool iconRanges2x;         // the icons checked against their lists (2.x), not CheckIconList
  int32_t ambientIconNr;    // the ambient icon written with this number (0: as it is)
  const char *wpfPoint;     // the format of a wind profile point
  bool filterElementsCef;   // filter elements as "filters": constant efficiencies only
  bool placedFilters;       // the placed filters' section (else a path names the element)
  bool superElements;       // the control super elements' section
  uint64_t refusedFilterKinds, refusedSourceKinds, refusedFlowKinds, refusedCtrlKinds;
  const int16_t (*sourceUnitMax)[3];   // per source kind 0..5, per unit code; -1 conc. unit
  const uint8_t *flowUnitMask;         // per flow kind, the unit codes narrowed (a bit each)
  const char *flowWords, *ductWords;   // the count lines' words
  const char *ctrlComment;
  bool shortSensors;        // sensor lines without their position (2.x)
  // placed items
  PrjPlacedLayout placed;
  PrjColours colours;
  bool cdvf, cfdLinks;
  bool flags20;             // path and duct flags: bit 0, then the bits above 2 shifted down
  bool placedXY;            // paths and junctions with X, Y and their second unit (not 2.0)
  const char *zoneComment, *pathComment, *junctionComment, *ductComment, *sourceComment;
  const char *zoneConcWords, *junctionConcWords;
  bool occupantPlaces;      // occupancy schedule points with their places and unit
  bool exposureDefaults;    // the exposure line with the older default columns
  int16_t occGenUnitMax;    // an occupant generation's unit
};

/* The current file (3.4) and the older versions; null for a version not written. */
extern const PrjWriteVersion PrjWriteCurrent;
const PrjWriteVersion *PrjWriteVersionOf(int version);

/* A unit code narrowed to 0..max: above it, 0. */
inline int16_t PrjNarrow(int16_t code, int16_t max) { return code > max ? 0 : code; }
inline bool PrjKindRefused(uint64_t mask, int kind) { return kind < 0 || kind >= 64 || (mask >> kind) & 1u; }

/* A sketch colour (index into ColorTable, -1 none) as a 2.4c or 3.0 file holds it:
 * 0..39 unchanged, 40..139 the nearest of those, anything else -1. */
int16_t MapColorToOld(int16_t color);
/* The flags of a path or duct as the version writes them. */
unsigned PrjItemFlags(const PrjWriteVersion &v, int16_t f);
/* A species' concentration unit code as the version writes it. */
int16_t PrjConcUnit(const PrjWriteVersion &v, const Species *sp, int16_t code);
/* The run control's extra values that the older flag lines hold are 16-bit: each one
 * outside that range is an ERROR naming the version. */
void PrjCheckExtraShorts(const PrjWriteVersion &v);

#endif
