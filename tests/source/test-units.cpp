// Tests of UNITS: hand-computed conversions of every kind, species-dependent units and the
// properties they need, round trips through every unit, names, concentration unit kinds
// and their mapping, and indices out of range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "UNITS.h"
#include "error-trap.h"
#include "prj-types.h"
#include "test-support.h"

namespace {

int errorsNow() { return errorReport(-1, __FILE__, __LINE__, ""); }
void resetErrors() { errorReport(-2, __FILE__, __LINE__, ""); }

Species species(float molwt, float mdiam, float edens, float decay) {
  Species sp{};
  strcpy(sp.head.name, "test");
  sp.molwt = molwt;
  sp.mdiam = mdiam;
  sp.edens = edens;
  sp.decay = decay;
  return sp;
}

/* Sets unitSpecies for one case and clears it afterwards. */
struct UnitSpeciesScope {
  explicit UnitSpeciesScope(const Species *sp) { unitSpecies = sp; }
  ~UnitSpeciesScope() { unitSpecies = nullptr; }
};

// Particle mass of a 1 um particle of density 1000 kg/m3: pi/6 d^3 rho [kg].
const double MP = 0.5235987938053089 * 1e-18 * 1000;

struct Conversion {
  int kind, index;
  double si, unit;  // the same quantity in SI and in the unit
};

void expectConversions(const Conversion *cases, size_t n) {
  for (size_t i = 0; i < n; i++) {
    const Conversion &c = cases[i];
    double tol = 2e-7 * std::fabs(c.unit) + 1e-12;
    EXPECT_NEAR(ConvertUnits(c.si, 1, c.kind, c.index), c.unit, tol) << "to kind " << c.kind << " index " << c.index;
    EXPECT_EQ(unitError, 0);
    tol = 2e-7 * std::fabs(c.si) + 1e-12;
    EXPECT_NEAR(ConvertUnits(c.unit, 0, c.kind, c.index), c.si, tol) << "from kind " << c.kind << " index " << c.index;
  }
}

/* ---- fixed factors -------------------------------------------------------------------- */

TEST(ConvertUnits, FixedFactorsAgainstHandValues) {
  const Conversion cases[] = {
      {2, 1, 0.3048, 1},              // ft
      {2, 3, 0.0254, 1},              // in: 0.3048 / 12
      {2, 6, 1, 1e6},                 // um
      {3, 1, 90, 1.5},                // min
      {3, 2, 5400, 1.5},              // h
      {4, 1, 0.45359237, 1},          // lb
      {6, 1, 248.84, 1},              // in. H2O
      {6, 3, 3386.42, 1},             // in.Hg
      {6, 4, 101325, 1},              // atm.
      {6, 5, 6894.757, 1},            // psi
      {7, 1, 10, 18},                 // temperature difference in F
      {8, 1, 497.68, 2},              // in. H2O
      {9, 1, 1.2041, 2118.88},        // scfm: standard air 1.2041 kg/m3, 2118.88 cfm per m3/s
      {9, 3, 1.2041, 1},              // sm3/s
      {9, 5, 1, 2.204622622},         // lb/s
      {9, 8, 1, 3600},                // kg/h
      {10, 1, 0.09290304, 1},         // ft2
      {10, 3, 0.09290304, 144},       // in2
      {11, 1, 1, 35.3146667},         // ft3
      {11, 3, 1, 1728 * 35.3146667},  // in3
      {11, 5, 0.001, 1},              // L
      {12, 1, 3.14159265, 3.14159265 / 0.0174532925},
      {13, 1, 0.00508, 1},            // fpm
      {13, 3, 0.44704, 1},            // mph
      {13, 5, 10, 36},                // km/h
      {14, 1, 1, 2118.88},            // cfm
      {14, 3, 0.001, 60},             // L/min
      {15, 1, 1, 472.440945},         // in2/ft
      {16, 1, 1, 144},                // in2/ft2
      {19, 2, 1, 3600},               // 1/h
      {19, 4, 1, 31556926.08},        // 1/yr: 86400 x 365.2422
      {20, 1, 16.01846337, 1},        // lb/ft3: 1 / 0.0624279606
      {20, 2, 1000, 1},               // g/cm3
      {21, 1, 1, 19.685},             // cfm/100ft2
      {22, 3, 0.09290304, 3600},      // ft2/h
      {23, 1, 4186.8, 1},             // Btu/(lb F)
      {23, 2, 1000, 1},               // kJ/(kg K)
      {31, 1, 5.678263, 1},           // Btu/h ft2 F
      {32, 1, 1, 3.41214},            // Btu/h
      {33, 1, 3.15491, 1},            // Btu/h ft2
      {34, 3, 1, 92.90304},           // #/1000ft2
      {35, 5, 1, 0.20481614363657089},  // lb/(s ft2): 0.09290304 / 0.45359237
      {35, 8, 1, 3600},               // kg/(h m2)
      {36, 1, 1, 196.85039339520003}, // cfm/ft2: 2118.88 x 0.09290304
      {36, 5, 1, 60 * 196.85039339520003},
      // The rest of the fixed units, each from its definition.
      {2, 2, 0.01, 1},                // cm
      {2, 4, 0.001, 1},               // mm
      {2, 5, 0.1, 1},                 // dm
      {4, 2, 0.001, 1},               // g
      {6, 2, 1000, 1},                // kPa
      {6, 6, 133.331, 1},             // mm.Hg: 133.331 Pa (the conventional mmHg is 133.322)
      {9, 2, 1.2041e-3, 1},           // sL/s: one litre of standard air per second
      {9, 4, 1.2041, 3600},           // sm3/h
      {9, 6, 1.2041, 60 * 2118.88},   // sft3/h: 2118.88 ft3/min per m3/s
      {9, 7, 1.2041e-3, 60},          // sL/min
      {10, 2, 1e-4, 1},               // cm2
      {10, 4, 1e-6, 1},               // mm2
      {10, 5, 0.01, 1},               // dm2
      {10, 6, 1e-12, 1},              // um2
      {11, 2, 1e-6, 1},               // cm3
      {11, 4, 1e-9, 1},               // mm3
      {11, 6, 1e-18, 1},              // um3
      {13, 2, 0.01, 1},               // cm/s
      {13, 4, 1, 3600},               // m/h
      {13, 6, 1852.0 / 3600, 1},      // knot: one nautical mile per hour
      {14, 2, 0.001, 1},              // L/s
      {14, 4, 1, 3600},               // m3/h
      {14, 5, 1, 60 * 2118.88},       // ft3/h
      {15, 2, 1, 1e4},                // cm2/m
      {16, 2, 1, 1e4},                // cm2/m2
      {19, 1, 1, 60},                 // 1/min
      {19, 3, 1, 86400},              // 1/dy
      {22, 1, 0.09290304, 1},         // ft2/s
      {22, 2, 1e-4, 1},               // cm2/s
      {33, 2, 1, 0.09290304},         // W/ft2
      {33, 3, 1, 3.6},                // kJ/(h m2)
      {34, 1, 1, 0.09290304},         // #/ft2
      {34, 2, 1, 100},                // #/100m2
      {35, 1, 1, 196.85039339520003 / 1.2041},       // scfm/ft2
      {35, 2, 1.2041e-3, 1},                          // sL/(s m2)
      {35, 3, 1.2041, 1},                             // sm3/(s m2)
      {35, 4, 1.2041, 3600},                          // sm3/(h m2)
      {35, 6, 1, 60 * 196.85039339520003 / 1.2041},  // sft3/(h ft2)
      {35, 7, 1.2041e-3, 60},                         // sL/(min m2)
      {36, 2, 0.001, 1},              // L/(s m2)
      {36, 3, 0.001, 60},             // L/(min m2)
      {36, 4, 1, 3600},               // m3/(h m2)
  };
  expectConversions(cases, sizeof cases / sizeof cases[0]);
}

TEST(ConvertUnits, Temperatures) {
  const Conversion cases[] = {
      {5, 1, 300, 540},                         // R
      {5, 2, 300, 26.85},                       // C
      {5, 3, 300, 80.33},                       // F: 26.85 x 1.8 + 32
      {5, 3, 233.15, -40},                      // where C and F meet
  };
  expectConversions(cases, sizeof cases / sizeof cases[0]);
  EXPECT_EQ(ConvertUnits(300.0, 1, 5, 2), 26.85f);
  // A result within 1e-5 of zero shows as exactly zero.
  EXPECT_EQ(ConvertUnits(273.15, 1, 5, 2), 0.0f);
  EXPECT_EQ(ConvertUnits(273.150004, 1, 5, 2), 0.0f);
  EXPECT_EQ(ConvertUnits(255.37222, 1, 5, 3), 0.0f);  // (-17.77778) x 1.8 + 32 = -4e-6
  EXPECT_NE(ConvertUnits(273.16, 1, 5, 2), 0.0f);
  EXPECT_EQ(ConvertUnits(273.150004, 1, 5, 0), 273.150004f);  // K itself is not rounded
}

TEST(ConvertUnits, KindOneAndIndexZeroLeaveTheValue) {
  EXPECT_EQ(ConvertUnits(0.75, 1, 1, 1), 0.75f);
  EXPECT_EQ(ConvertUnits(0.75, 0, 1, 1), 0.75f);
  for (int kind = 1; kind <= UNIT_KINDS; kind++) EXPECT_EQ(ConvertUnits(12.5, 1, kind, 0), 12.5f) << kind;
}

/* ---- species-dependent units ---------------------------------------------------------- */

TEST(ConvertUnits, SpeciesDependentUnits) {
  const double M = 44, LAMBDA = 2.1e-6;
  Species sp = species((float)M, 1e-6f, 1000.0f, (float)LAMBDA);
  UnitSpeciesScope scope(&sp);
  const double mp = 0.5235987938053089 * std::pow((double)1e-6f, 3) * (double)1000.0f;
  const double bqPerKg = 6.023e23 * 1000 * (double)(float)LAMBDA / M;  // activity of 1 kg
  const double m3PerKg = 24.05 / M;  // gas volume of 1 kg at the molar volume 24.05 m3/kmol
  const Conversion cases[] = {
      // Mass (kind 4): number of particles and activity.
      {4, 3, 1, 1 / mp},
      {4, 4, 1, bqPerKg},
      {4, 5, 1, bqPerKg / 0.037},
      // Source strength (kind 17): per second, minute, hour.
      {17, 1, 1, 2.2046},             // lb/s
      {17, 12, 1, 60},                // kg/min
      {17, 28, 1, 3.6e6},             // g/h
      {17, 8, 1, m3PerKg},            // m3/s of the gas
      {17, 35, 1, 1e9 * m3PerKg * 3600},  // uL/h
      {17, 38, 1, 3600 / mp},         // #/h
      // Deposition flow rate (kind 18): volumes are volumes of air.
      {18, 6, 1, 1 / 1.2041},         // m3/s
      {18, 27, 1, 3600 * 1000 / 1.2041},  // L/h
      {18, 30, 1, 1 / mp},            // #/s
      // Surface mass (kind 30).
      {30, 5, 1, 1e-4},               // kg/cm2
      {30, 10, 1, 2.2046 * 0.092903}, // lb/ft2
      {30, 13, 1, 0.092903 / 144 / mp},  // #/in2
      // Concentrations (kind 25) of w = 1e-3 kg/kg.
      {25, 1, 1e-3, 1e-3 * 1e6 * m3PerKg * 1.2041},  // ppm
      {25, 2, 1e-3, 1e-3 * 1e9 * m3PerKg * 1.2041},  // ppb
      {25, 4, 1e-3, 1e-3 * bqPerKg * 1.2041},        // Bq/m3
      {25, 6, 1e-3, 1e-3 * bqPerKg / 0.037 * 1.2041 * 0.001},  // pCi/L
      {25, 7, 1e-3, 1e-3 * 1.2041},                  // kg/m3
      {25, 8, 1e-3, 1e-3 * 2.2046 * 0.45359},        // lb/lb
      {25, 19, 1e-3, 1e-3 * 1e9 * 1.2041},           // ug/m3
      {25, 28, 1e-3, 1e-3 * m3PerKg * 35.3147 * 0.45359},  // ft3/lb
      {25, 41, 1e-3, 1e-3 / mp * 1.2041},            // #/m3
      {25, 45, 1e-3, 1e-3 / mp * 1.2041e-6},         // #/cm3
      // The subsets convert as the full list's unit of the same name.
      {24, 3, 1e-3, 1e-3 * 1.2041},                  // kg/m3
      {28, 20, 1e-3, 1e-3 / mp},                     // #/kg
      {29, 19, 1e-3, 1e-3 * 1e12 * 1.2041 / 35.3147},  // ng/ft3
  };
  expectConversions(cases, sizeof cases / sizeof cases[0]);
}

TEST(ConvertUnits, LbDiffersBetweenMassFlowAndSourceStrength) {
  EXPECT_FLOAT_EQ(ConvertUnits(1, 1, 9, 5), 2.204622622f);
  EXPECT_FLOAT_EQ(ConvertUnits(1, 1, 17, 1), 2.2046f);
}

struct MissingCase {
  float molwt, mdiam, edens, decay;
  int kind, index;
  const char *shown;
  int status;
};

TEST(ConvertUnits, UnitsTheSpeciesCannotSupport) {
  const MissingCase cases[] = {
      {0, 0, 0, 0, 25, 1, "ERROR Units [ppm] require a molecular weight\n", 1},
      {0, 0, 0, 0, 25, 26, "ERROR Units [m^3/kg] require a molecular weight\n", 1},
      {44, 0, 1000, 0, 25, 41, "ERROR Units [#/m^3] require diameter and density\n", 2},
      {44, 1e-6f, 0, 0, 4, 3, "ERROR Units [#] require diameter and density\n", 2},
      {44, 1e-6f, -1, 0, 30, 4, "ERROR Units [#/m^2] require diameter and density\n", 2},
      {0, 0, 0, 0, 25, 3, "ERROR Units [Bq/kg] require a radiation decay constant\n", 3},
      {0, 0, 0, 1e-6f, 25, 3, "ERROR Units [Bq/kg] require a molecular weight\n", 1},
      {222, 0, 0, 0, 17, 3, "ERROR Units [pCi/s] require a radiation decay constant\n", 3},
      {0, 0, 0, 0, 17, 21, "ERROR Units [L/min] require a molecular weight\n", 1},
  };
  resetErrors();
  for (const MissingCase &c : cases) {
    Species sp = species(c.molwt, c.mdiam, c.edens, c.decay);
    UnitSpeciesScope scope(&sp);
    ReportCapture cap;
    EXPECT_EQ(ConvertUnits(0.5, 1, c.kind, c.index), 0.5f) << c.shown;  // unconverted
    EXPECT_EQ(unitError, c.status) << c.shown;
    EXPECT_EQ(cap.all, c.shown);
    EXPECT_EQ(ConvertUnits(0.5, 1, c.kind, 0), 0.5f);
    EXPECT_EQ(unitError, 0);  // every conversion starts afresh
  }
  EXPECT_EQ(errorsNow(), 0);  // boxes, not counted reports
}

TEST(ConvertUnits, SpeciesUnitWithoutASpeciesIsFatal) {
  unitSpecies = nullptr;
  ReportCapture cap;
  EXPECT_THROW(ConvertUnits(1, 1, 25, 1), NvFatalExit);
  EXPECT_EQ(cap.all, "FATAL Invalid contaminant pointer\n");
  cap.all.clear();
  EXPECT_FLOAT_EQ(ConvertUnits(1, 1, 25, 7), 1.2041f);  // kg/m3 needs no species
  EXPECT_EQ(cap.all, "");
}

TEST(ConvertUnits, EveryUnitRoundTrips) {
  Species sp = species(44, 1e-6f, 1000, 2.1e-6f);
  UnitSpeciesScope scope(&sp);
  ReportCapture cap;
  for (int kind = 1; kind <= UNIT_KINDS; kind++) {
    double x = kind == 5 ? 300.0 : 1.2345;
    if (kind >= 24 && kind <= 29) x = 1.2345e-6;
    for (int i = 0; i < UnitCount(kind); i++) {
      float u = ConvertUnits(x, 1, kind, i);
      float back = ConvertUnits(u, 0, kind, i);
      EXPECT_NEAR(back, x, 3e-7 * x) << "kind " << kind << " index " << i;
      if (kind != 1 && kind != 5 && i > 0) {
        EXPECT_NE(u, (float)x) << "kind " << kind << " index " << i;
      }
    }
  }
  EXPECT_EQ(cap.all, "");
}

/* ---- names ---------------------------------------------------------------------------- */

TEST(UnitNames, CountsOfEveryKind) {
  const int counts[UNIT_KINDS + 1] = {0, 2, 7, 3, 6, 4, 7, 2, 2, 9, 7, 7, 2, 7, 6, 3, 3, 39, 33,
                                      5, 3, 2, 4, 3, 42, 46, 40, 36, 26, 20, 14, 2, 2, 4, 4, 9, 6};
  for (int kind = 1; kind <= UNIT_KINDS; kind++) EXPECT_EQ(UnitCount(kind), counts[kind]) << kind;
}

struct NameCase {
  int kind, index;
  const char *display, *text;
};

TEST(UnitNames, DisplayAndPlainNames) {
  const NameCase cases[] = {
      {1, 0, "", ""},
      {2, 6, "\xB5m", "\xB5m"},
      {5, 2, "\xB0" "C", "\xB0" "C"},
      {6, 1, "in. H20", "in.H2O"},
      {8, 1, "in. H20", "in.H2O"},
      {9, 6, "sft\xB3/h", "sft^3/h"},
      {10, 6, "\xB5m\xB2", "\xB5m^2"},
      {11, 5, "L", "l"},
      {11, 0, "m\xB3", "m^3"},
      {14, 5, "ft\xB3/h", "ft^3/h"},
      {17, 0, "kg/s", "kg/s"},
      {17, 11, "\xB5L/s", "\xB5L/s"},
      {17, 20, "m\xB3/min", "m^3/min"},
      {17, 35, "\xB5L/h", "\xB5L/h"},
      {17, 36, "#/s", "#/s"},
      {17, 38, "#/h", "#/h"},
      {18, 2, "g/s", "g/s"},
      {18, 29, "\xB5L/h", "\xB5L/h"},
      {18, 32, "#/h", "#/h"},
      {21, 1, "cfm/100ft\xB2", "cfm/100ft^2"},
      {23, 1, "Btu/(lbF)", "Btu/(lb F)"},
      {24, 3, "kg/m\xB3", "kg/m^3"},
      {25, 1, "ppm", "ppm"},
      {25, 19, "\xB5g/m\xB3", "\xB5g/m^3"},
      {25, 45, "#/cm\xB3", "#/cm^3"},
      {26, 39, "\xB5L/lb", "\xB5L/lb"},
      {27, 35, "\xB5L/lb", "\xB5L/lb"},
      {28, 20, "#/kg", "#/kg"},
      {29, 19, "ng/ft\xB3", "ng/ft^3"},
      {30, 8, "\xB5g/cm\xB2", "\xB5g/cm^2"},
      {31, 1, "Btu/h\xB7" "ft\xB2\xB0" "F", "Btu/(h ft^2F)"},
      {33, 3, "kJ/h\xB7m\xB2", "kJ/(h m^2)"},
      {34, 2, "#/100m\xB2", "#/100m^2"},
      {35, 5, "lb/s\xB7" "ft\xB2", "lb/(s ft^2)"},
      {36, 5, "ft\xB3/h\xB7" "ft\xB2", "ft^3/(h ft^2)"},
  };
  for (const NameCase &c : cases) {
    EXPECT_STREQ(UnitName(c.kind, c.index), c.display) << c.kind << "," << c.index;
    EXPECT_STREQ(UnitTextName(c.kind, c.index), c.text) << c.kind << "," << c.index;
    EXPECT_STREQ(UnitNameList(c.kind)[c.index], c.display);
  }
}

TEST(UnitNames, PlainNamesHoldNoSuperscriptsAndEveryNameFitsASpeciesRecord) {
  Species sp{};
  for (int kind = 1; kind <= UNIT_KINDS; kind++)
    for (int i = 0; i < UnitCount(kind); i++) {
      std::string text = UnitTextName(kind, i);
      EXPECT_EQ(text.find_first_of("\xB2\xB3\xB7"), std::string::npos) << kind << "," << i;
      EXPECT_LT(text.size(), sizeof sp.unitText) << kind << "," << i;
      EXPECT_LT(strlen(UnitName(kind, i)), sizeof sp.unitName) << kind << "," << i;
    }
}

TEST(UnitNames, KindNames) {
  const char *const *kinds = UnitNameList(0);
  EXPECT_STREQ(kinds[0], "null");
  EXPECT_STREQ(kinds[1], "Dimensionless");
  EXPECT_STREQ(kinds[22], "Molecular Diffusivify");
  for (int k = 24; k <= 29; k++) EXPECT_STREQ(kinds[k], "Mass Concentration");
  EXPECT_STREQ(kinds[30], "Surface Mass");
  EXPECT_STREQ(kinds[36], "Volume Flow per Area");
}

/* ---- concentration unit kinds --------------------------------------------------------- */

TEST(ConcUnits, KindFollowsTheSpeciesProperties) {
  struct {
    float molwt, mdiam, edens, decay;
    int kind;
  } cases[] = {
      {44, 1e-6f, 1000, 1e-6f, 25}, {44, 1e-6f, 1000, 0, 24}, {44, 0, 1000, 1e-6f, 26},
      {44, 1e-6f, 0, 0, 27},       {0, 1e-6f, 1000, 0, 28},  {0, 1e-6f, 1000, 1e-6f, 28},
      {0, 0, 0, 1e-6f, 29},        {-1, 1e-6f, 0, 0, 29},
  };
  for (const auto &c : cases) {
    Species sp = species(c.molwt, c.mdiam, c.edens, c.decay);
    EXPECT_EQ(ConcUnitKind(&sp), c.kind) << c.molwt << " " << c.mdiam << " " << c.edens << " " << c.decay;
  }
}

TEST(ConcUnits, MapKeepsTheUnitByName) {
  struct {
    int from, to, index, expected;
  } cases[] = {
      {25, 24, 3, 0},   // Bq/kg: no radioactivity units in 24
      {24, 28, 36, 20}, // #/kg
      {26, 29, 26, 0},  // m3/kg: no gas volumes in 29
      {25, 24, 7, 3},   // kg/m3
      {24, 25, 5, 9},   // lb/ft3
      {28, 25, 20, 40}, // #/kg
      {29, 27, 19, 21}, // ng/ft3
      {30, 30, 5, 5},   // same kind: unchanged
  };
  for (const auto &c : cases) EXPECT_EQ(MapConcUnit(c.from, c.to, c.index), c.expected) << c.from << "->" << c.to;
  // Every pair of concentration kinds: the mapped unit has the same name, or there is none.
  for (int a = 24; a <= 29; a++)
    for (int b = 24; b <= 29; b++)
      for (int i = 0; i < UnitCount(a); i++) {
        int j = MapConcUnit(a, b, i);
        if (j != 0 || i == 0) {
          EXPECT_STREQ(UnitName(b, j), UnitName(a, i));
        } else {
          for (int k = 0; k < UnitCount(b); k++) EXPECT_STRNE(UnitName(b, k), UnitName(a, i));
        }
      }
}

/* ---- out of range --------------------------------------------------------------------- */

TEST(UnitRanges, BadKindsAndIndicesAreCountedErrors) {
  resetErrors();
  {
    ReportCapture cap;
    EXPECT_EQ(ConvertUnits(2.5, 1, 37, 1), 2.5f);
    EXPECT_EQ(unitError, UNIT_INVALID);
    EXPECT_EQ(ConvertUnits(2.5, 0, 2, 7), 2.5f);
    EXPECT_EQ(unitError, UNIT_INVALID);
    EXPECT_EQ(ConvertUnits(2.5, 1, 25, -3), 2.5f);
    EXPECT_EQ(cap.all,
              "ERROR Invalid units type: 37\n"
              "ERROR Invalid units conversion: type 2 : 7\n"
              "ERROR Invalid units conversion: type 25 : -3\n");
  }
  EXPECT_EQ(errorsNow(), 3);
  {
    ReportCapture cap;
    EXPECT_EQ(UnitCount(0), 0);
    EXPECT_EQ(UnitCount(37), 0);
    EXPECT_STREQ(UnitName(2, 7), "");
    EXPECT_STREQ(UnitTextName(-1, 0), "");
    EXPECT_STREQ(UnitNameList(37)[0], "");
    EXPECT_EQ(MapConcUnit(24, 25, 42), 0);  // kind 24 has 42 units
    EXPECT_EQ(MapConcUnit(23, 25, 0), 0);
    EXPECT_EQ(cap.count("ERROR"), 7);
    EXPECT_TRUE(cap.contains("ERROR Bad Concn Unit Type\n"));
  }
  EXPECT_EQ(errorsNow(), 10);
  ReportCapture cap;
  EXPECT_EQ(CheckUnitIndex(25, 45), 0);
  EXPECT_EQ(CheckUnitIndex(24, 42), 1);
  EXPECT_EQ(CheckUnitKind(36), 0);
  EXPECT_EQ(CheckUnitKind(0), 1);
  EXPECT_EQ(cap.all, "ERROR Invalid units conversion: type 24 : 42\nERROR Invalid units type: 0\n");
  resetErrors();
}

}  // namespace
