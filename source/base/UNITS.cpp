// UNITS: unit names and conversions of the editor. Data are stored in SI; a unit is a
// (kind, index) pair and index 0 is the SI unit of its kind. Display names are Windows-1252
// text (the bytes B0 degree, B2 and B3 superscripts, B5 micro, B7 middle dot); plain-text
// names are their ASCII forms for text files.
#include "UNITS.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "error-trap.h"
#include "prj-types.h"
#include "show-message.h"

// Converts numbers between stored SI values and the editor's display units, and supplies the unit
// names for lists, messages and text files. A kind selects a row of kindTable, and the row gives
// the unit count, the names and the converter that ConvertUnits calls. Fixed kinds use constant
// factors, while mass, source, deposition, concentration and surface units combine an amount of
// contaminant with a "per" factor and may need properties of the species in unitSpecies. That
// pointer must therefore be set before such a conversion. ConvertUnits resets unitError on entry,
// so the result of one call has to be read before the next.
const Species *unitSpecies = nullptr;
// UNIT_OK after a successful conversion, otherwise the reason the value came back unconverted. The
// returned number alone does not reveal a failure, because it is simply the input.
int unitError = UNIT_OK;

/* ---- constants ------------------------------------------------------------------------ */

static const double AVOGADRO = 6.023e23;        // 1/mol
// Divided by a molecular weight in kg/kmol this gives m3 of gas per kg. Multiplied by AIR_DENSITY
// it gives 28.96 kg/kmol, in effect the molar mass of air, which is what makes ppm a volume ratio;
// changing one of the two constants shifts ppm and ppb.
static const double MOLAR_VOLUME = 24.05;       // m3/kmol (L/mol) of a gas
// Ties mass to volume of air both in concentrations and in the standard flow units, independent of
// actual temperature and pressure.
static const double AIR_DENSITY = 1.2041;       // kg/m3, standard air
static const double PARTICLE_VOLUME = 0.5235987938053089;  // pi/6: particle volume / d^3
static const double BQ_PER_PCI = 0.037;
static const double LB_CONC = 2.2046;           // lb/kg in amounts of contaminant
static const double SMALL_TEMPERATURE = 1e-5;   // C or F below this show as 0

/* ---- names ---------------------------------------------------------------------------- */

enum { MAX_UNITS = 46, NAME_POOL = 6144 };

// Indexed by kind, so the order must match kindTable. Kinds 24 to 29 share one title because they
// are different selections from the same concentration list.
static const char *const kindTitles[UNIT_KINDS + 1] = {
    "null", "Dimensionless", "Length", "Time", "Mass", "Temperature", "Pressure",
    "Temperature Difference", "Pressure Difference", "Mass Flow Rate", "Area", "Volume", "Angle",
    "Speed", "Volumetric Flow Rate", "Per Unit Length", "Per Unit Area", "Source Strength",
    "Deposition Flow Rate", "Time Constant", "Density", "Duct Leakage Rate",
    "Molecular Diffusivify", "Specific Heat", "Mass Concentration", "Mass Concentration",
    "Mass Concentration", "Mass Concentration", "Mass Concentration", "Mass Concentration",
    "Surface Mass", "Thermal Conductivity", "Power", "Power Per Area", "Occupant Density",
    "Mass Flow per Area", "Volume Flow per Area"};

// Hex escapes end where the next character is no hex digit; a name whose next letter is
// one (C, F, f) is split into two literals.
static const char *const dimensionlessNames[] = {"", ""};
// In each name array the position is the unit index, and the factor array of the same kind must
// follow the same order. The SAME_COUNT checks below catch a different length but not a different
// order.
static const char *const lengthNames[] = {"m", "ft", "cm", "in", "mm", "dm", "\xB5m"};
static const char *const timeNames[] = {"s", "min", "h"};
static const char *const temperatureNames[] = {"K", "R", "\xB0" "C", "\xB0" "F"};
static const char *const pressureNames[] = {"Pa", "in. H20", "kPa", "in.Hg", "atm.", "psi", "mm.Hg"};
// Separate text lists exist where the plain form cannot be had by replacing superscripts alone, as
// with changed spacing, parentheses or the middle dot.
static const char *const pressureTexts[] = {"Pa", "in.H2O", "kPa", "in.Hg", "atm.", "psi", "mm.Hg"};
// A difference has the same size in K and in C, so index 0 can be labelled as degrees C while
// remaining the SI unit.
static const char *const tempDiffNames[] = {"\xB0" "C", "\xB0" "F"};
static const char *const pressureDiffNames[] = {"Pa", "in. H20"};
static const char *const pressureDiffTexts[] = {"Pa", "in.H2O"};
static const char *const massFlowNames[] = {"kg/s", "scfm", "sL/s", "sm\xB3/s", "sm\xB3/h",
                                            "lb/s", "sft\xB3/h", "sL/min", "kg/h"};
static const char *const areaNames[] = {"m\xB2", "ft\xB2", "cm\xB2", "in\xB2", "mm\xB2", "dm\xB2", "\xB5m\xB2"};
static const char *const volumeNames[] = {"m\xB3", "ft\xB3", "cm\xB3", "in\xB3", "mm\xB3", "L", "\xB5m\xB3"};
static const char *const volumeTexts[] = {"m^3", "ft^3", "cm^3", "in^3", "mm^3", "l", "\xB5m^3"};
static const char *const angleNames[] = {"rad", "deg"};
static const char *const speedNames[] = {"m/s", "fpm", "cm/s", "mph", "m/h", "km/h", "knot"};
static const char *const volumeFlowNames[] = {"m\xB3/s", "cfm", "L/s", "L/min", "m\xB3/h", "ft\xB3/h"};
static const char *const perLengthNames[] = {"m\xB2/m", "in\xB2/ft", "cm\xB2/m"};
static const char *const perAreaNames[] = {"m\xB2/m\xB2", "in\xB2/ft\xB2", "cm\xB2/m\xB2"};
static const char *const timeConstantNames[] = {"1/s", "1/min", "1/h", "1/dy", "1/yr"};
static const char *const densityNames[] = {"kg/m\xB3", "lb/ft\xB3", "g/cm\xB3"};
static const char *const ductLeakageNames[] = {"L/s/m\xB2", "cfm/100ft\xB2"};
static const char *const diffusivityNames[] = {"m\xB2/s", "ft\xB2/s", "cm\xB2/s", "ft\xB2/h"};
static const char *const specificHeatNames[] = {"J/(kgK)", "Btu/(lbF)", "kJ/(kgK)"};
static const char *const specificHeatTexts[] = {"J/(kg K)", "Btu/(lb F)", "kJ/(kg K)"};
static const char *const conductanceNames[] = {"W/m\xB2\xB7K", "Btu/h\xB7" "ft\xB2\xB0" "F"};
static const char *const conductanceTexts[] = {"W/(m^2 K)", "Btu/(h ft^2F)"};
static const char *const powerNames[] = {"W", "Btu/h"};
static const char *const powerPerAreaNames[] = {"W/m\xB2", "Btu/h\xB7" "ft\xB2", "W/ft\xB2", "kJ/h\xB7m\xB2"};
static const char *const powerPerAreaTexts[] = {"W/m^2", "Btu/(h ft^2)", "W/ft^2", "kJ/(h m^2)"};
static const char *const occupantDensityNames[] = {"#/m\xB2", "#/ft\xB2", "#/100m\xB2", "#/1000ft\xB2"};
static const char *const massFlowAreaNames[] = {
    "kg/s\xB7m\xB2", "scfm/ft\xB2", "sL/s\xB7m\xB2", "sm\xB3/s\xB7m\xB2", "sm\xB3/h\xB7m\xB2",
    "lb/s\xB7" "ft\xB2", "sft\xB3/h\xB7" "ft\xB2", "sL/min\xB7m\xB2", "kg/h\xB7m\xB2"};
static const char *const massFlowAreaTexts[] = {
    "kg/(s m^2)", "scfm/ft^2", "sL/(s m^2)", "sm^3/(s m^2)", "sm^3/(h m^2)", "lb/(s ft^2)",
    "sft^3/(h ft^2)", "sL/(min m^2)", "kg/(h m^2)"};
static const char *const volumeFlowAreaNames[] = {
    "m\xB3/s\xB7m\xB2", "cfm/ft\xB2", "L/s\xB7m\xB2", "L/min\xB7m\xB2", "m\xB3/h\xB7m\xB2",
    "ft\xB3/h\xB7" "ft\xB2"};
static const char *const volumeFlowAreaTexts[] = {
    "m^3/(s m^2)", "cfm/ft^2", "L/(s m^2)", "L/(min m^2)", "m^3/(h m^2)", "ft^3/(h ft^2)"};

/* ---- species-dependent amounts -------------------------------------------------------- */

/* What a unit needs of the species; the decay constant is asked about first. */
enum { NEED_MOLWT = 1, NEED_DIAMETER_DENSITY = 2, NEED_DECAY = 4 };

/* Amounts of contaminant per kg of contaminant (or per kg of air for the air volumes). */
enum Amount {
  AM_KG, AM_LB, AM_LB_EXACT, AM_G, AM_MG, AM_UG, AM_NG, AM_NUMBER, AM_BQ, AM_PCI,
  AM_GAS_M3, AM_GAS_FT3, AM_GAS_L, AM_GAS_ML, AM_GAS_UL, AM_AIR_M3, AM_AIR_L, AM_AIR_ML, AM_AIR_UL
};

/* Unit value = SI value x mul / div; SI value = unit value x div / mul (so each direction
 * multiplies where the other divides, and a round trip returns the value). */
struct Factor {
  double mul, div;
};

struct SpeciesProps {
  double molwt, diameter, density, decay;
};

// Returns a set of NEED_ bits, or 0 for amounts that follow from mass alone. Air volumes fall
// under the default because they use the constant AIR_DENSITY, whereas gas volumes depend on the
// molecular weight of the species.
static int amountNeeds(Amount a) {
  switch (a) {
    case AM_NUMBER: return NEED_DIAMETER_DENSITY;
    case AM_BQ: case AM_PCI: return NEED_DECAY | NEED_MOLWT;
    case AM_GAS_M3: case AM_GAS_FT3: case AM_GAS_L: case AM_GAS_ML: case AM_GAS_UL: return NEED_MOLWT;
    default: return 0;
  }
}

// Gives the factor from kg of contaminant to the amount. The caller must first have checked the
// properties named by amountNeeds, since they end up as divisors or multipliers here and a zero
// would spoil one of the two directions.
static Factor amountFactor(Amount a, const SpeciesProps &p) {
  // Mass of one spherical particle. A diameter of 1e-6 m and a density of 1000 kg/m3 give
  // 5.236e-16 kg, so 1 kg is about 1.91e15 particles. With unset properties this is 0, which does
  // no harm because only AM_NUMBER uses it.
  double mp = PARTICLE_VOLUME * p.diameter * p.diameter * p.diameter * p.density;  // kg
  // The factor 1000 turns atoms per mol into atoms per kmol, matching a molecular weight in
  // kg/kmol. Activity is the number of atoms times the decay constant in 1/s.
  double atoms = AVOGADRO * 1000.0 * p.decay;  // Bq per kmol
  switch (a) {
    case AM_KG: return {1.0, 1.0};
    case AM_LB: return {LB_CONC, 1.0};
    case AM_LB_EXACT: return {1.0, 0.45359237};
    case AM_G: return {1000.0, 1.0};
    case AM_MG: return {1e6, 1.0};
    case AM_UG: return {1e9, 1.0};
    case AM_NG: return {1e12, 1.0};
    case AM_NUMBER: return {1.0, mp};
    case AM_BQ: return {atoms, p.molwt};
    // One pCi is 0.037 Bq, so dividing by it yields the larger number of pCi.
    case AM_PCI: return {atoms, p.molwt * BQ_PER_PCI};
    case AM_GAS_M3: return {MOLAR_VOLUME, p.molwt};
    case AM_GAS_FT3: return {MOLAR_VOLUME * 35.3147, p.molwt};
    case AM_GAS_L: return {1000.0 * MOLAR_VOLUME, p.molwt};
    case AM_GAS_ML: return {1e6 * MOLAR_VOLUME, p.molwt};
    case AM_GAS_UL: return {1e9 * MOLAR_VOLUME, p.molwt};
    case AM_AIR_M3: return {1.0, AIR_DENSITY};
    case AM_AIR_L: return {1000.0, AIR_DENSITY};
    case AM_AIR_ML: return {1e6, AIR_DENSITY};
    case AM_AIR_UL: return {1e9, AIR_DENSITY};
  }
  // Reached only for a value outside the enumeration; it leaves the number unchanged. Since the
  // switch has no default, compilers that check enum switches can point out a newly added Amount.
  return {1.0, 1.0};
}

/* A species unit: an amount, a scale on it (ppm, ppb) and a factor for what it is per
 * (time, area or amount of air). */
struct SpeciesUnit {
  // The name is Windows-1252 display text; poolPlain derives the text-file form from it.
  const char *name;
  Amount amount;
  double scale;
  Factor per;
};

// Per unit of air in concentrations [kg air per unit]; per area [m2 per unit]; per time.
static const Factor PER_KG = {1.0, 1.0};
// Air mass per unit of air, because the SI concentration is kg per kg of air. Multiplying by it
// turns "per kg of air" into "per lb of air".
static const Factor PER_LB = {0.45359, 1.0};
static const Factor PER_M3 = {AIR_DENSITY, 1.0};
static const Factor PER_L = {AIR_DENSITY * 0.001, 1.0};
// One ft3 of air holds 1.2041 / 35.3147 = 0.0341 kg. Keeping the numerator and divisor apart lets
// the reverse conversion swap them.
static const Factor PER_FT3 = {AIR_DENSITY, 35.3147};
static const Factor PER_CM3 = {AIR_DENSITY * 1e-6, 1.0};
static const Factor PER_M2 = {1.0, 1.0};
static const Factor PER_CM2 = {1e-4, 1.0};
static const Factor PER_FT2 = {0.092903, 1.0};
// 144 in2 make one ft2, so this is the ft2 factor divided by 144.
static const Factor PER_IN2 = {0.092903, 144.0};

// PER_KG is 1/1 and serves here as a neutral factor, as a mass is not per anything. The pound is
// the exact one, unlike in the other species lists, which use LB_CONC.
static const SpeciesUnit massUnits[] = {
    {"kg", AM_KG, 1, PER_KG}, {"lb", AM_LB_EXACT, 1, PER_KG}, {"g", AM_G, 1, PER_KG},
    {"#", AM_NUMBER, 1, PER_KG}, {"Bq", AM_BQ, 1, PER_KG}, {"pCi", AM_PCI, 1, PER_KG}};

// The full concentration list (kind 25); the other concentration kinds are subsets.
static const SpeciesUnit concUnits[] = {
    {"kg/kg", AM_KG, 1, PER_KG}, {"ppm", AM_GAS_M3, 1e6, PER_M3}, {"ppb", AM_GAS_M3, 1e9, PER_M3},
    {"Bq/kg", AM_BQ, 1, PER_KG}, {"Bq/m\xB3", AM_BQ, 1, PER_M3}, {"pCi/lb", AM_PCI, 1, PER_LB},
    {"pCi/L", AM_PCI, 1, PER_L}, {"kg/m\xB3", AM_KG, 1, PER_M3}, {"lb/lb", AM_LB, 1, PER_LB},
    {"lb/ft\xB3", AM_LB, 1, PER_FT3},
    {"g/kg", AM_G, 1, PER_KG}, {"g/m\xB3", AM_G, 1, PER_M3}, {"g/lb", AM_G, 1, PER_LB},
    {"g/ft\xB3", AM_G, 1, PER_FT3},
    {"mg/kg", AM_MG, 1, PER_KG}, {"mg/m\xB3", AM_MG, 1, PER_M3}, {"mg/lb", AM_MG, 1, PER_LB},
    {"mg/ft\xB3", AM_MG, 1, PER_FT3},
    {"\xB5g/kg", AM_UG, 1, PER_KG}, {"\xB5g/m\xB3", AM_UG, 1, PER_M3}, {"\xB5g/lb", AM_UG, 1, PER_LB},
    {"\xB5g/ft\xB3", AM_UG, 1, PER_FT3},
    {"ng/kg", AM_NG, 1, PER_KG}, {"ng/m\xB3", AM_NG, 1, PER_M3}, {"ng/lb", AM_NG, 1, PER_LB},
    {"ng/ft\xB3", AM_NG, 1, PER_FT3},
    {"m\xB3/kg", AM_GAS_M3, 1, PER_KG}, {"m\xB3/m\xB3", AM_GAS_M3, 1, PER_M3},
    {"ft\xB3/lb", AM_GAS_FT3, 1, PER_LB}, {"ft\xB3/ft\xB3", AM_GAS_FT3, 1, PER_FT3},
    {"L/kg", AM_GAS_L, 1, PER_KG}, {"L/m\xB3", AM_GAS_L, 1, PER_M3}, {"L/lb", AM_GAS_L, 1, PER_LB},
    {"L/ft\xB3", AM_GAS_L, 1, PER_FT3},
    {"mL/kg", AM_GAS_ML, 1, PER_KG}, {"mL/m\xB3", AM_GAS_ML, 1, PER_M3}, {"mL/lb", AM_GAS_ML, 1, PER_LB},
    {"\xB5L/kg", AM_GAS_UL, 1, PER_KG}, {"\xB5L/m\xB3", AM_GAS_UL, 1, PER_M3},
    {"\xB5L/lb", AM_GAS_UL, 1, PER_LB},
    {"#/kg", AM_NUMBER, 1, PER_KG}, {"#/m\xB3", AM_NUMBER, 1, PER_M3}, {"#/lb", AM_NUMBER, 1, PER_LB},
    {"#/ft\xB3", AM_NUMBER, 1, PER_FT3}, {"#/L", AM_NUMBER, 1, PER_L}, {"#/cm\xB3", AM_NUMBER, 1, PER_CM3}};
// Ties the list to the column count of NameLists. Adding, removing or moving an entry also
// requires changes to the offsets in concFullIndex and to the counts of kinds 24 to 29 in
// kindTable, which no assertion checks.
static_assert(sizeof concUnits / sizeof concUnits[0] == MAX_UNITS, "full concentration list");

// The SI value is kg per m2 of surface, so the "per" factors are m2 per unit of area and air
// density plays no part.
static const SpeciesUnit surfaceUnits[] = {
    {"kg/m\xB2", AM_KG, 1, PER_M2}, {"g/m\xB2", AM_G, 1, PER_M2}, {"mg/m\xB2", AM_MG, 1, PER_M2},
    {"\xB5g/m\xB2", AM_UG, 1, PER_M2}, {"#/m\xB2", AM_NUMBER, 1, PER_M2},
    {"kg/cm\xB2", AM_KG, 1, PER_CM2}, {"g/cm\xB2", AM_G, 1, PER_CM2}, {"mg/cm\xB2", AM_MG, 1, PER_CM2},
    {"\xB5g/cm\xB2", AM_UG, 1, PER_CM2}, {"#/cm\xB2", AM_NUMBER, 1, PER_CM2},
    {"lb/ft\xB2", AM_LB, 1, PER_FT2}, {"#/ft\xB2", AM_NUMBER, 1, PER_FT2},
    {"lb/in\xB2", AM_LB, 1, PER_IN2}, {"#/in\xB2", AM_NUMBER, 1, PER_IN2}};

// Source strengths (kind 17) and deposition flow rates (kind 18): twelve (ten) amounts per
// second, minute and hour, then the number units. Their names are built from these parts.
struct AmountName {
  const char *name;
  Amount amount;
};
// Order defines the unit index: index % 12 is the amount and index / 12 the time. Index 14 gives 2
// and 1, hence Bq/min; 36 to 38 are #/s, #/min and #/h.
static const AmountName sourceAmounts[] = {
    {"kg", AM_KG}, {"lb", AM_LB}, {"Bq", AM_BQ}, {"pCi", AM_PCI}, {"g", AM_G}, {"mg", AM_MG},
    {"\xB5g", AM_UG}, {"ng", AM_NG}, {"m\xB3", AM_GAS_M3}, {"L", AM_GAS_L}, {"mL", AM_GAS_ML},
    {"\xB5L", AM_GAS_UL}};
// Works like sourceAmounts but with ten amounts, so index 25 is ng/h and 30 to 32 are the number
// units. The volumes here are volumes of air, so they need no molecular weight.
static const AmountName depositionAmounts[] = {
    {"kg", AM_KG}, {"lb", AM_LB}, {"g", AM_G}, {"mg", AM_MG}, {"\xB5g", AM_UG}, {"ng", AM_NG},
    {"m\xB3", AM_AIR_M3}, {"L", AM_AIR_L}, {"mL", AM_AIR_ML}, {"\xB5L", AM_AIR_UL}};
static const char *const perTimeNames[3] = {"/s", "/min", "/h"};
// Seconds per unit of time: 0.001 kg/s in g/min is 0.001 x 1000 x 60 = 60. The order must match
// perTimeNames.
static const Factor perTime[3] = {{1.0, 1.0}, {60.0, 1.0}, {3600.0, 1.0}};
enum { SOURCE_UNITS = 39, DEPOSITION_UNITS = 33 };

/* Concentration kinds 24..29 as subsets of kind 25: the kind-25 index of each entry. */
static int concFullIndex(int kind, int i) {
  switch (kind) {
    // Without decay, entries 3 to 6 (Bq and pCi) are skipped, so index 3 becomes 7, kg/m3. Kind 27
    // has the same start but its count of 36 stops at full index 39, before the number units.
    case 24: case 27: return i <= 2 ? i : i + 4;
    // Without a molecular weight only mass units remain: 1 to 19 map to 7 to 25, kg/m3 to ng/ft3.
    // From 20 on the gas volumes 26 to 39 are skipped and the number units 40 to 45 follow; kind
    // 29, with 20 entries, never gets that far.
    case 28: case 29: return i == 0 ? 0 : (i <= 19 ? i + 6 : i + 20);
    // Kind 25 is the full list, and kind 26 is its first 40 entries, which end just before the
    // number units.
    default: return i;  // 25, 26
  }
}

/* ---- fixed factors -------------------------------------------------------------------- */

/* Unit value = SI x toMul / toDiv; SI = unit value x backMul / backDiv. */
struct FixedFactor {
  double toMul, toDiv, backMul, backDiv;
};
// The usual case, where the way back just swaps multiplier and divisor: FX(12, 0.3048) turns 1 m
// into 39.37 in and 39.37 in back into 1 m.
#define FX(mul, div) {(mul), (div), (div), (mul)}
// For units whose way back has its own constants instead of the swapped pair. Both pairs describe
// the same unit, so a change to one needs the matching change to the other.
#define FX_BACK(mul, div, backMul, backDiv) {(mul), (div), (backMul), (backDiv)}

static const FixedFactor lengthFactors[] = {FX(1, 1), FX(1, 0.3048), FX(100, 1), FX(12, 0.3048),
                                            FX(1000, 1), FX(10, 1), FX(1e6, 1)};
static const FixedFactor timeFactors[] = {FX(1, 1), FX(1, 60), FX(1, 3600)};
static const FixedFactor pressureFactors[] = {FX(1, 1), FX(1, 248.84), FX(0.001, 1), FX(1, 3386.42),
                                              FX(1, 101325), FX(1, 6894.757), FX(1, 133.331)};
static const FixedFactor tempDiffFactors[] = {FX(1, 1), FX(1.8, 1)};
static const FixedFactor pressureDiffFactors[] = {FX(1, 1), FX(1, 248.84)};
// The standard volume flows divide by AIR_DENSITY: 1.2041 kg/s is 1 sm3/s or 2118.88 scfm. The
// pound and kg/h entries are plain mass units and leave the density out.
static const FixedFactor massFlowFactors[] = {
    FX(1, 1), FX(2118.88, AIR_DENSITY), FX(1000, AIR_DENSITY), FX(1, AIR_DENSITY),
    FX(3600, AIR_DENSITY), FX_BACK(2.204622622, 1, 0.45359237, 1), FX(60 * 2118.88, AIR_DENSITY),
    FX(60 * 1000, AIR_DENSITY), FX(3600, 1)};
static const FixedFactor areaFactors[] = {FX(1, 1), FX(1, 0.09290304), FX(1e4, 1), FX(144, 0.09290304),
                                          FX(1e6, 1), FX(100, 1), FX(1e12, 1)};
// The cubic inch entry goes through cubic feet: 1728 in3 per ft3 times 35.3146667 ft3 per m3.
static const FixedFactor volumeFactors[] = {FX(1, 1), FX(35.3146667, 1), FX(1e6, 1), FX(1728 * 35.3146667, 1),
                                            FX(1e9, 1), FX(1000, 1), FX(1e18, 1)};
static const FixedFactor angleFactors[] = {FX(1, 1), FX(1, 0.0174532925)};
static const FixedFactor speedFactors[] = {FX(1, 1), FX(1, 0.00508), FX(100, 1), FX(1, 0.44704),
                                           FX(3600, 1), FX(3.6, 1), FX(1, 0.5144444)};
static const FixedFactor volumeFlowFactors[] = {FX(1, 1), FX(2118.88, 1), FX(1000, 1), FX(60000, 1),
                                                FX(3600, 1), FX(60 * 2118.88, 1)};
static const FixedFactor perLengthFactors[] = {FX(1, 1), FX(472.440945, 1), FX(10000, 1)};
static const FixedFactor perAreaFactors[] = {FX(1, 1), FX(144, 1), FX(10000, 1)};
static const FixedFactor timeConstantFactors[] = {FX(1, 1), FX(60, 1), FX(3600, 1), FX(86400, 1),
                                                  FX(60.0 * 60 * 24 * 365.2422, 1)};
static const FixedFactor densityFactors[] = {FX(1, 1), FX(0.0624279606, 1), FX(0.001, 1)};
// Here index 0 is L/s per m2, not m3/s per m2, so the second factor starts from litres.
static const FixedFactor ductLeakageFactors[] = {FX(1, 1), FX(19.685, 1)};
static const FixedFactor diffusivityFactors[] = {FX(1, 1), FX(1, 0.09290304), FX(10000, 1),
                                                 FX(3600, 0.09290304)};
static const FixedFactor specificHeatFactors[] = {FX(1, 1), FX(1, 4186.8), FX(0.001, 1)};
static const FixedFactor conductanceFactors[] = {FX(1, 1), FX(1, 5.678263)};
static const FixedFactor powerFactors[] = {FX(1, 1), FX(3.41214, 1)};
static const FixedFactor powerPerAreaFactors[] = {FX(1, 1), FX(1, 3.15491), FX(0.09290304, 1), FX(3.6, 1)};
static const FixedFactor occupantDensityFactors[] = {FX(1, 1), FX(0.09290304, 1), FX(100, 1),
                                                     FX(92.90304, 1)};
// The massFlowFactors entries carried over to a unit of area. For the ft2 units the flow is
// multiplied by 0.09290304 m2 per ft2, as less area carries less flow.
static const FixedFactor massFlowAreaFactors[] = {
    FX(1, 1), FX(2118.88 * 0.09290304, AIR_DENSITY), FX(1000, AIR_DENSITY), FX(1, AIR_DENSITY),
    FX(3600, AIR_DENSITY), FX_BACK(0.20481614363657089, 1, 0.45359237, 0.09290304),
    FX(60 * 2118.88 * 0.09290304, AIR_DENSITY), FX(60 * 1000, AIR_DENSITY), FX(3600, 1)};
static const FixedFactor volumeFlowAreaFactors[] = {
    FX(1, 1), FX_BACK(2118.88 * 0.09290304, 1, 1, 196.85039339520003), FX(1000, 1), FX(60000, 1),
    FX(3600, 1), FX(60 * 2118.88 * 0.09290304, 1)};

/* ---- the kind table ------------------------------------------------------------------- */

/* Converts x (index already checked, not 0); returns the converted value, or x with
 * unitError set when the species lacks a property. */
typedef double (*UnitConverter)(int kind, double x, int toUnit, int index);

struct KindEntry {
  // Valid indexes run from 0 to count - 1. The count may not exceed MAX_UNITS, or the name lists
  // would lose their closing null entry or overflow.
  int count;
  const char *const *names;    // display names; null: built from the species unit tables
  const char *const *texts;    // plain-text names; null: the display names with ^2, ^3
  UnitConverter convert;
  const FixedFactor *factors;  // fixed-factor kinds
};

// For kinds without a scale: the value is the same in both directions whatever the index.
static double convertNone(int, double x, int, int) { return x; }

// Declared ahead because kindTable needs the addresses of the converters, while convertFixed in
// turn reads kindTable.
static double convertFixed(int kind, double x, int toUnit, int index);
static double convertTemperature(int kind, double x, int toUnit, int index);
static double convertMass(int kind, double x, int toUnit, int index);
static double convertSourceStrength(int kind, double x, int toUnit, int index);
static double convertDeposition(int kind, double x, int toUnit, int index);
static double convertConcentration(int kind, double x, int toUnit, int index);
static double convertSurfaceMass(int kind, double x, int toUnit, int index);

// Works on real arrays only; with a pointer the quotient would not be the number of elements.
#define UNITS_OF(a) (int)(sizeof(a) / sizeof((a)[0]))
// Takes the count from the names, so the factor array must have at least as many entries.
// SAME_COUNT below enforces equality.
#define FIXED(names, texts, factors) \
  {UNITS_OF(names), names, texts, convertFixed, factors}

// The position in this table is the kind number. It has to agree with the UNIT_ constants and with
// the literal kinds 24 to 29 in concFullIndex and ConcUnitKindOf. Row 0 is only a filler, since
// CheckUnitKind rejects kind 0.
static const KindEntry kindTable[UNIT_KINDS + 1] = {
    {0, nullptr, nullptr, convertNone, nullptr},
    {2, dimensionlessNames, nullptr, convertNone, nullptr},
    FIXED(lengthNames, nullptr, lengthFactors),
    FIXED(timeNames, nullptr, timeFactors),
    {6, nullptr, nullptr, convertMass, nullptr},
    {4, temperatureNames, nullptr, convertTemperature, nullptr},
    FIXED(pressureNames, pressureTexts, pressureFactors),
    FIXED(tempDiffNames, nullptr, tempDiffFactors),
    FIXED(pressureDiffNames, pressureDiffTexts, pressureDiffFactors),
    FIXED(massFlowNames, nullptr, massFlowFactors),
    FIXED(areaNames, nullptr, areaFactors),
    FIXED(volumeNames, volumeTexts, volumeFactors),
    FIXED(angleNames, nullptr, angleFactors),
    FIXED(speedNames, nullptr, speedFactors),
    FIXED(volumeFlowNames, nullptr, volumeFlowFactors),
    FIXED(perLengthNames, nullptr, perLengthFactors),
    FIXED(perAreaNames, nullptr, perAreaFactors),
    {SOURCE_UNITS, nullptr, nullptr, convertSourceStrength, nullptr},
    {DEPOSITION_UNITS, nullptr, nullptr, convertDeposition, nullptr},
    FIXED(timeConstantNames, nullptr, timeConstantFactors),
    FIXED(densityNames, nullptr, densityFactors),
    FIXED(ductLeakageNames, nullptr, ductLeakageFactors),
    FIXED(diffusivityNames, nullptr, diffusivityFactors),
    FIXED(specificHeatNames, specificHeatTexts, specificHeatFactors),
    {42, nullptr, nullptr, convertConcentration, nullptr},
    {46, nullptr, nullptr, convertConcentration, nullptr},
    {40, nullptr, nullptr, convertConcentration, nullptr},
    {36, nullptr, nullptr, convertConcentration, nullptr},
    {26, nullptr, nullptr, convertConcentration, nullptr},
    {20, nullptr, nullptr, convertConcentration, nullptr},
    {14, nullptr, nullptr, convertSurfaceMass, nullptr},
    FIXED(conductanceNames, conductanceTexts, conductanceFactors),
    FIXED(powerNames, nullptr, powerFactors),
    FIXED(powerPerAreaNames, powerPerAreaTexts, powerPerAreaFactors),
    FIXED(occupantDensityNames, nullptr, occupantDensityFactors),
    FIXED(massFlowAreaNames, massFlowAreaTexts, massFlowAreaFactors),
    FIXED(volumeFlowAreaNames, volumeFlowAreaTexts, volumeFlowAreaFactors),
};

// Stops the build when parallel arrays differ in length; otherwise an index valid for the names
// could read beyond the factors or texts.
#define SAME_COUNT(names, factors) \
  static_assert(UNITS_OF(names) == UNITS_OF(factors), #factors " match " #names)
SAME_COUNT(lengthNames, lengthFactors);
SAME_COUNT(timeNames, timeFactors);
SAME_COUNT(pressureNames, pressureFactors);
SAME_COUNT(pressureNames, pressureTexts);
SAME_COUNT(tempDiffNames, tempDiffFactors);
SAME_COUNT(pressureDiffNames, pressureDiffFactors);
SAME_COUNT(pressureDiffNames, pressureDiffTexts);
SAME_COUNT(massFlowNames, massFlowFactors);
SAME_COUNT(areaNames, areaFactors);
SAME_COUNT(volumeNames, volumeFactors);
SAME_COUNT(volumeNames, volumeTexts);
SAME_COUNT(angleNames, angleFactors);
SAME_COUNT(speedNames, speedFactors);
SAME_COUNT(volumeFlowNames, volumeFlowFactors);
SAME_COUNT(perLengthNames, perLengthFactors);
SAME_COUNT(perAreaNames, perAreaFactors);
SAME_COUNT(timeConstantNames, timeConstantFactors);
SAME_COUNT(densityNames, densityFactors);
SAME_COUNT(ductLeakageNames, ductLeakageFactors);
SAME_COUNT(diffusivityNames, diffusivityFactors);
SAME_COUNT(specificHeatNames, specificHeatFactors);
SAME_COUNT(specificHeatNames, specificHeatTexts);
SAME_COUNT(conductanceNames, conductanceFactors);
SAME_COUNT(conductanceNames, conductanceTexts);
SAME_COUNT(powerNames, powerFactors);
SAME_COUNT(powerPerAreaNames, powerPerAreaFactors);
SAME_COUNT(powerPerAreaNames, powerPerAreaTexts);
SAME_COUNT(occupantDensityNames, occupantDensityFactors);
SAME_COUNT(massFlowAreaNames, massFlowAreaFactors);
SAME_COUNT(massFlowAreaNames, massFlowAreaTexts);
SAME_COUNT(volumeFlowAreaNames, volumeFlowAreaFactors);
SAME_COUNT(volumeFlowAreaNames, volumeFlowAreaTexts);
// The literals 6 and 14 repeat the counts written by hand in kindTable for these two kinds.
static_assert(UNITS_OF(massUnits) == 6 && UNITS_OF(surfaceUnits) == 14, "mass and surface units");
static_assert(3 * UNITS_OF(sourceAmounts) + 3 == SOURCE_UNITS, "source strength units");
static_assert(3 * UNITS_OF(depositionAmounts) + 3 == DEPOSITION_UNITS, "deposition units");

/* ---- name lists, built once ----------------------------------------------------------- */

struct NameLists {
  // The extra column leaves room for the null entry that ends even the longest list.
  const char *names[UNIT_KINDS + 1][MAX_UNITS + 1];
  const char *texts[UNIT_KINDS + 1][MAX_UNITS + 1];
  // Holds the names put together at run time. The lists point into it, so a NameLists object must
  // not be copied or moved once built.
  char pool[NAME_POOL];
  size_t used;
};

// Appends a and b as one string to the pool and returns its place there. The length n includes the
// terminator, so snprintf never cuts the text.
static const char *poolCopy(NameLists &t, const char *a, const char *b) {
  size_t n = strlen(a) + strlen(b) + 1;
  if (t.used + n > sizeof t.pool) return "";  // cannot happen with these tables
  char *s = t.pool + t.used;
  snprintf(s, n, "%s%s", a, b);
  t.used += n;
  return s;
}

/* Plain-text form: superscript two and three written ^2 and ^3. */
static const char *poolPlain(NameLists &t, const char *display) {
  // The loop stops while there is still room for a two-character replacement and the terminator; a
  // name that needs more than about 37 characters would be shortened.
  char buf[40];
  size_t k = 0;
  for (const char *p = display; *p && k + 3 < sizeof buf; p++) {
    unsigned char c = (unsigned char)*p;
    if (c == 0xB2 || c == 0xB3) {
      buf[k++] = '^';
      buf[k++] = c == 0xB2 ? '2' : '3';
    } else {
      buf[k++] = *p;
    }
  }
  buf[k] = '\0';
  // An unchanged name is shared instead of copied, which saves pool space. The display pointer
  // must therefore live as long as the lists; the names here are literals or pool strings.
  return strcmp(buf, display) == 0 ? display : poolCopy(t, buf, "");
}

// Writes names in exactly the order the converters take an index apart: all amounts per second,
// then per minute, then per hour, and last the three number units.
static void buildTimedNames(NameLists &t, int kind, const AmountName *amounts, int nAmounts) {
  int i = 0;
  for (int tm = 0; tm < 3; tm++)
    for (int a = 0; a < nAmounts; a++) t.names[kind][i++] = poolCopy(t, amounts[a].name, perTimeNames[tm]);
  for (int tm = 0; tm < 3; tm++) t.names[kind][i++] = poolCopy(t, "#", perTimeNames[tm]);
}

// Fills the display names of every kind first, because the last loop derives the plain texts from
// them. A kind without a names array in kindTable must get its names from one of the steps in
// between, or poolPlain would be handed a null pointer.
static void buildNameLists(NameLists &t) {
  for (int kind = 1; kind <= UNIT_KINDS; kind++) {
    const KindEntry &e = kindTable[kind];
    if (e.names)
      for (int i = 0; i < e.count; i++) t.names[kind][i] = e.names[i];
  }
  buildTimedNames(t, UNIT_SOURCE_STRENGTH, sourceAmounts, UNITS_OF(sourceAmounts));
  buildTimedNames(t, UNIT_DEPOSITION_FLOW, depositionAmounts, UNITS_OF(depositionAmounts));
  for (int kind = UNIT_CONC_FIRST; kind <= UNIT_CONC_LAST; kind++)
    for (int i = 0; i < kindTable[kind].count; i++) t.names[kind][i] = concUnits[concFullIndex(kind, i)].name;
  for (int i = 0; i < UNITS_OF(massUnits); i++) t.names[UNIT_MASS][i] = massUnits[i].name;
  for (int i = 0; i < UNITS_OF(surfaceUnits); i++) t.names[UNIT_SURFACE_MASS][i] = surfaceUnits[i].name;
  for (int kind = 1; kind <= UNIT_KINDS; kind++) {
    const KindEntry &e = kindTable[kind];
    for (int i = 0; i < e.count; i++) t.texts[kind][i] = e.texts ? e.texts[i] : poolPlain(t, t.names[kind][i]);
  }
}

/* Built on first use (the editor's UI thread is the only caller); each list ends with a
 * null entry after its last name. */
static const NameLists &nameLists() {
  // Static storage starts out zeroed, which provides the null entry after each list and an empty
  // pool.
  static NameLists lists;
  static bool built = false;
  if (!built) {
    buildNameLists(lists);
    built = true;
  }
  return lists;
}

/* ---- checks --------------------------------------------------------------------------- */

static const char *const emptyList[1] = {""};

// Returns 0 when the kind is valid and 1 after reporting an error, so a true result means failure.
int CheckUnitKind(int kind) {
  if (kind >= 1 && kind <= UNIT_KINDS) return 0;
  char num[16];
  snprintf(num, sizeof num, "%d", kind);
  errorReport(ERROR_SEV, __FILE__, __LINE__, "Invalid units type: ", num, "");
  return 1;
}

// Checks the kind first, both to keep the table access in range and so that a bad kind gives one
// message rather than two.
int CheckUnitIndex(int kind, int index) {
  if (CheckUnitKind(kind)) return 1;
  if (index >= 0 && index < kindTable[kind].count) return 0;
  char k[16], i[16];
  snprintf(k, sizeof k, "%d", kind);
  snprintf(i, sizeof i, "%d", index);
  errorReport(ERROR_SEV, __FILE__, __LINE__, "Invalid units conversion: type ", k, " : ", i, "");
  return 1;
}

int UnitCount(int kind) { return CheckUnitKind(kind) ? 0 : kindTable[kind].count; }
// Falls back to the SI unit without any message, unlike CheckUnitIndex, when the kind or index is
// out of range.
int ShownUnitIndex(int kind, int index) {
  return kind >= 1 && kind <= UNIT_KINDS && index > 0 && index < kindTable[kind].count ? index : 0;
}

const char *UnitName(int kind, int index) {
  return CheckUnitIndex(kind, index) ? "" : nameLists().names[kind][index];
}

const char *UnitTextName(int kind, int index) {
  return CheckUnitIndex(kind, index) ? "" : nameLists().texts[kind][index];
}

// Kind 0 asks for the titles of the kinds themselves, so it has to be handled before
// CheckUnitKind, which would reject it.
const char *const *UnitNameList(int kind) {
  if (kind == 0) return kindTitles;
  return CheckUnitKind(kind) ? emptyList : nameLists().names[kind];
}

/* ---- conversions ---------------------------------------------------------------------- */

static double applyFactor(double x, int toUnit, Factor f) { return toUnit ? x * f.mul / f.div : x * f.div / f.mul; }

static double convertFixed(int kind, double x, int toUnit, int index) {
  const FixedFactor &f = kindTable[kind].factors[index];
  return toUnit ? x * f.toMul / f.toDiv : x * f.backMul / f.backDiv;
}

static double convertTemperature(int, double x, int toUnit, int index) {
  static const double ZERO_C = 273.15;  // K
  double y = x;
  if (toUnit) {
    switch (index) {
      case 1: y = x * 1.8; break;
      case 2: y = x - ZERO_C; break;
      case 3: y = (x - ZERO_C) * 1.8 + 32.0; break;
    }
    // Removes rounding residue around zero. The float nearest 273.15 is about 273.149994, which
    // would give -6.1e-6 C and becomes 0 here. K and R are left alone, and so is the way back to
    // SI.
    if (index >= 2 && std::fabs(y) < SMALL_TEMPERATURE) y = 0.0;
  } else {
    switch (index) {
      case 1: y = x / 1.8; break;
      case 2: y = x + ZERO_C; break;
      case 3: y = (x - 32.0) / 1.8 + ZERO_C; break;
    }
  }
  return y;
}

/* Converts with a species-dependent factor after checking that the current species has
 * what the unit needs; otherwise shows why, sets unitError and returns x. */
static double convertSpecies(int kind, double x, int toUnit, int index, Amount amount, double scale,
                             Factor per) {
  int needs = amountNeeds(amount);
  // Stays all zero when the unit needs no property, so mass units such as g/kg convert even when
  // no species is set.
  SpeciesProps p = {0, 0, 0, 0};
  if (needs) {
    if (!unitSpecies) {
      errorReport(FATAL, __FILE__, __LINE__, "Invalid contaminant pointer", "");
      unitError = UNIT_INVALID;  // reached only when the exit routine returns
      return x;
    }
    p = {unitSpecies->molwt, unitSpecies->mdiam, unitSpecies->edens, unitSpecies->decay};
    int missing = UNIT_OK;
    const char *why = nullptr;
    // Written as "not greater than 0" so that zero, negative and NaN values all count as missing.
    // Only the first lack is reported: a Bq unit without decay constant and molecular weight
    // mentions just the decay constant.
    if ((needs & NEED_DECAY) && !(p.decay > 0)) {
      missing = UNIT_NEEDS_DECAY;
      why = "] require a radiation decay constant";
    } else if ((needs & NEED_MOLWT) && !(p.molwt > 0)) {
      missing = UNIT_NEEDS_MOLWT;
      why = "] require a molecular weight";
    } else if ((needs & NEED_DIAMETER_DENSITY) && !(p.diameter > 0 && p.density > 0)) {
      missing = UNIT_NEEDS_DIAMETER_DENSITY;
      why = "] require diameter and density";
    }
    if (missing) {
      ShowMessage(ERROR_SEV, "Units [", UnitTextName(kind, index), why, "");
      unitError = missing;
      return x;
    }
  }
  Factor a = amountFactor(amount, p);
  // Joins amount, scale and "per" into one factor. For ppm with a molecular weight of 44, 0.001
  // kg/kg gives 0.001 x 24.05 x 1e6 x 1.2041 / 44 = 658 ppm. For mg/m3, 1e-6 kg/kg gives 1e-6 x
  // 1e6 x 1.2041 = 1.2041.
  Factor f = {a.mul * scale * per.mul, a.div * per.div};
  return applyFactor(x, toUnit, f);
}

static double convertMass(int kind, double x, int toUnit, int index) {
  const SpeciesUnit &u = massUnits[index];
  return convertSpecies(kind, x, toUnit, index, u.amount, u.scale, u.per);
}

static double convertSourceStrength(int kind, double x, int toUnit, int index) {
  int perAmount = UNITS_OF(sourceAmounts), timed = 3 * perAmount;
  // The number units sit after all timed amounts, so what is left of the index is directly the
  // position in perTime.
  if (index >= timed) return convertSpecies(kind, x, toUnit, index, AM_NUMBER, 1, perTime[index - timed]);
  return convertSpecies(kind, x, toUnit, index, sourceAmounts[index % perAmount].amount, 1,
                        perTime[index / perAmount]);
}

static double convertDeposition(int kind, double x, int toUnit, int index) {
  int perAmount = UNITS_OF(depositionAmounts), timed = 3 * perAmount;
  if (index >= timed) return convertSpecies(kind, x, toUnit, index, AM_NUMBER, 1, perTime[index - timed]);
  return convertSpecies(kind, x, toUnit, index, depositionAmounts[index % perAmount].amount, 1,
                        perTime[index / perAmount]);
}

static double convertConcentration(int kind, double x, int toUnit, int index) {
  // The factors come from the full list, but the original kind and index are passed on so that an
  // error message names the right unit.
  const SpeciesUnit &u = concUnits[concFullIndex(kind, index)];
  return convertSpecies(kind, x, toUnit, index, u.amount, u.scale, u.per);
}

static double convertSurfaceMass(int kind, double x, int toUnit, int index) {
  const SpeciesUnit &u = surfaceUnits[index];
  return convertSpecies(kind, x, toUnit, index, u.amount, u.scale, u.per);
}

// Nonzero toUnit goes from SI to the unit, zero from the unit to SI. The arithmetic is done in
// double and narrowed to float only at the end.
float ConvertUnits(double x, int toUnit, int kind, int index) {
  unitError = UNIT_OK;
  // Index 0 is already SI, so no species is needed. This comes before the check, so the kind is
  // not examined for index 0.
  if (index == 0) return (float)x;
  if (CheckUnitIndex(kind, index)) {
    unitError = UNIT_INVALID;
    return (float)x;
  }
  return (float)kindTable[kind].convert(kind, x, toUnit, index);
}

/* ---- concentration unit lists --------------------------------------------------------- */

int ConcUnitKindOf(float molwt, float mdiam, float edens, float decay) {
  // A particle count needs both values, so one alone does not qualify.
  bool particle = mdiam > 0 && edens > 0;
  if (molwt > 0) {
    if (particle) return decay > 0 ? 25 : 24;
    return decay > 0 ? 26 : 27;
  }
  // Without a molecular weight the decay constant is not considered, because Bq and pCi need both.
  return particle ? 28 : 29;
}

int ConcUnitKind(const Species *sp) {
  // No species is treated like one without any properties and gives kind 29, the mass units alone.
  if (!sp) return ConcUnitKindOf(0, 0, 0, 0);
  return ConcUnitKindOf(sp->molwt, sp->mdiam, sp->edens, sp->decay);
}

// Finds the same unit in another concentration list when the species or its properties change.
// Only the index is translated; no value is converted.
int MapConcUnit(int oldKind, int newKind, int index) {
  // Returned as it is, without checking either the kind or the index.
  if (oldKind == newKind) return index;
  if (oldKind < UNIT_CONC_FIRST || oldKind > UNIT_CONC_LAST || newKind < UNIT_CONC_FIRST ||
      newKind > UNIT_CONC_LAST) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Bad Concn Unit Type", "");
    return 0;
  }
  if (CheckUnitIndex(oldKind, index)) return 0;
  // The position in the full list identifies a unit across kinds. Index 3 of kind 24 is full entry
  // 7, kg/m3, which is index 1 in kind 28.
  int full = concFullIndex(oldKind, index);
  for (int j = 0; j < kindTable[newKind].count; j++)
    if (concFullIndex(newKind, j) == full) return j;
  // The new list lacks the unit, for example ppm when going from kind 24 to 28, so the choice
  // falls back to kg/kg. Errors also return 0, so the result alone does not tell the cases apart.
  return 0;
}
