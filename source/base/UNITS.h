// UNITS: units of measure of the editor. Owns the 36 unit kinds with their display and
// plain-text names, the conversions between the SI unit of a kind (index 0, in which all
// data are stored) and its other units, and the concentration unit lists that depend on a
// contaminant's properties. Which unit a field shows is the caller's (kind, index) pair.
#ifndef NORVEL_UNITS_H
#define NORVEL_UNITS_H

struct Species;  // the project's contaminant record (project reader)

enum { UNIT_KINDS = 36 };

/* Unit kind numbers (index 0 of each kind is its SI unit). */
enum UnitKind {
  UNIT_DIMENSIONLESS = 1, UNIT_LENGTH = 2, UNIT_TIME = 3, UNIT_MASS = 4, UNIT_TEMPERATURE = 5,
  UNIT_PRESSURE = 6, UNIT_TEMP_DIFF = 7, UNIT_PRESSURE_DIFF = 8, UNIT_MASS_FLOW = 9,
  UNIT_AREA = 10, UNIT_VOLUME = 11, UNIT_ANGLE = 12, UNIT_SPEED = 13, UNIT_VOLUME_FLOW = 14,
  UNIT_PER_LENGTH = 15, UNIT_PER_AREA = 16, UNIT_SOURCE_STRENGTH = 17, UNIT_DEPOSITION_FLOW = 18,
  UNIT_TIME_CONSTANT = 19, UNIT_DENSITY = 20, UNIT_DUCT_LEAKAGE = 21, UNIT_DIFFUSIVITY = 22,
  UNIT_SPECIFIC_HEAT = 23, UNIT_CONC_FIRST = 24, UNIT_CONC_FULL = 25, UNIT_CONC_LAST = 29,
  UNIT_SURFACE_MASS = 30, UNIT_CONDUCTANCE = 31, UNIT_POWER = 32, UNIT_POWER_PER_AREA = 33,
  UNIT_OCCUPANT_DENSITY = 34, UNIT_MASS_FLOW_PER_AREA = 35, UNIT_VOLUME_FLOW_PER_AREA = 36
};

/* unitError values after ConvertUnits. */
enum {
  UNIT_OK = 0, UNIT_NEEDS_MOLWT = 1, UNIT_NEEDS_DIAMETER_DENSITY = 2, UNIT_NEEDS_DECAY = 3,
  UNIT_INVALID = 4  // kind or index out of range (after a counted ERROR)
};

/* The contaminant whose molecular weight [kg/kmol], mean diameter [m], effective density
 * [kg/m3] and decay constant [1/s] the species-dependent units use; set by the caller
 * before converting or listing concentration units. A property not above 0 is missing. */
extern const Species *unitSpecies;
/* Status of the last ConvertUnits (UNIT_OK ...); a caller seeing non-zero must not use the
 * value and keeps its previous unit. */
extern int unitError;

/* Checks a (kind, index) pair before it is used, for instance as read from a file.
 * Returns 0 when valid; otherwise a counted ERROR "Invalid units type: " or "Invalid
 * units conversion: type k : i" and 1. */
int CheckUnitKind(int kind);
int CheckUnitIndex(int kind, int index);

/* Number of units of kind 1..36; another kind is a counted ERROR and 0. */
int UnitCount(int kind);
/* The unit a stored index shows: the index when the kind has it, else 0 (SI), silently
 * (a file may hold any 16-bit value; the index changes only when the user picks a unit). */
int ShownUnitIndex(int kind, int index);
/* Display name (Windows-1252) and plain-text (ASCII) name; a bad pair is a counted ERROR
 * and gives "". */
const char *UnitName(int kind, int index);
const char *UnitTextName(int kind, int index);
/* Display names of a kind (UnitCount entries); kind 0 gives the 37 kind names from
 * "null". A kind outside 0..36 is a counted ERROR and gives a list holding one "". */
const char *const *UnitNameList(int kind);

/* Converts x from SI to unit (kind, index) when toUnit is non-zero, from that unit to SI
 * otherwise; result in single precision. Index 0 returns x. A unit the current species
 * cannot support shows an ERROR box, sets unitError 1..3 and returns x unconverted; a bad
 * kind or index is a counted ERROR (unitError UNIT_INVALID, x returned); a species unit
 * with no unitSpecies set is FATAL "Invalid contaminant pointer". */
float ConvertUnits(double x, int toUnit, int kind, int index);

/* Concentration unit kind 24..29 that a species' properties allow (a null species has none
 * of them: 29). */
int ConcUnitKind(const Species *sp);
int ConcUnitKindOf(float molwt, float mdiam, float edens, float decay);

/* Index in newKind of the unit that has index in oldKind (same name), 0 ("kg/kg") when the
 * new kind lacks it. Equal kinds return index. Kinds outside 24..29: ERROR "Bad Concn Unit
 * Type" and 0; an index outside oldKind: counted ERROR and 0. */
int MapConcUnit(int oldKind, int newKind, int index);

#endif
