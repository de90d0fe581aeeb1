// species-rule: the one rule over the simulated species' values that the engine runs by:
// a simulated species' molar mass above 0 and its default mass fraction within 0 and 1, every
// initial mass fraction of a zone or junction finite (within the float range the results
// are written in), not negative and not above 1,
// the initial non-trace mass fractions of every node summing near 1, and never exactly one
// non-trace species in a contaminant system.
// The engine's reader and preparation check through it, and so do the editor's building
// check and the upgrade chain's check of its result, so that what passes them runs and
// what the engine refuses is refused with the engine's own message.
//
// It owns the rule's limits and the engine's message texts; it reports nothing itself.
// Each check comes twice: one test of one value, which the engine calls where it reads
// or prepares the value (its messages then come at the same time and in the same order as
// always), and species_rule_check over the species and tables handed to it (the reader
// hands in its own: prjSpeciesTables), which lists every problem in the order the engine
// meets them:
//   1. the molar masses and the defaults, by species number (the order of the species
//      section; the engine reports all of them as ERRORs, then stops the read);
//   2. the initial values, by node: zones 1..n, then junctions 1..n (the engine's reader
//      reports the first of each section as an ERROR naming its line, then stops the read);
//   3. the initial non-trace sums, by node: zones 1..n, junctions 1..n, then the ambient,
//      whose fractions are the species' defaults (the engine stops at the first); a node
//      whose values are refused (2) is not summed;
//   4. one non-trace species where the run solves a contaminant system (the engine stops).
// A caller that wants what the engine would print takes the first problem's text.
#ifndef NORVEL_SPECIES_RULE_H
#define NORVEL_SPECIES_RULE_H

#include <cstdint>
#include <string>
#include <vector>

#include "run-control-modes.h"

struct RunControl;
struct Species;

/* The engine's messages, as it prints them; the molar mass one is followed by the species
 * number. */
extern const char SPECIES_MOLAR_MASS_TEXT[];    // "Invalid molar mass of a simulated species, species "
extern const char SPECIES_INITIAL_SUM_TEXT[];   // "Unreasonable initial mass fractions"
extern const char SPECIES_ONE_NON_TRACE_TEXT[]; // "Cannot process only one non-trace contaminant"
/* A simulated species' default mass fraction above 1 (no species makes up more than the
 * whole air) or below 0 (the ambient's air, which every inflow from outdoors brings); each
 * followed by the species number. */
extern const char SPECIES_DEFAULT_TEXT[];           // "Default mass fraction above 1, species "
extern const char SPECIES_DEFAULT_NEGATIVE_TEXT[];  // "Default mass fraction < 0, species "
/* A zone's or junction's initial mass fraction below 0, or not finite (NaN, infinite or
 * beyond the float range: 1e300 would become an infinite float and the node's air density
 * NaN). */
extern const char SPECIES_ZONE_NEGATIVE_TEXT[];        // "Zone initial mass fraction(s) < 0"
extern const char SPECIES_JUNCTION_NEGATIVE_TEXT[];    // "Junction initial mass fraction(s) < 0"
extern const char SPECIES_ZONE_NOT_FINITE_TEXT[];      // "Zone initial mass fraction(s) not finite"
extern const char SPECIES_JUNCTION_NOT_FINITE_TEXT[];  // "Junction initial mass fraction(s) not finite"
extern const char SPECIES_ZONE_ABOVE_ONE_TEXT[];       // "Zone initial mass fraction(s) above 1"
extern const char SPECIES_JUNCTION_ABOVE_ONE_TEXT[];   // "Junction initial mass fraction(s) above 1"

/* The initial non-trace sum S of a node: within SPECIES_SUM_EXACT of 1 it stands as it is;
 * further off the fractions are divided by S (logged beyond SPECIES_SUM_LOGGED); below
 * SPECIES_SUM_LEAST the engine refuses the run. */
constexpr double SPECIES_SUM_EXACT = 1e-6;
constexpr double SPECIES_SUM_LOGGED = 0.02;
constexpr double SPECIES_SUM_LEAST = 0.9;

/* 1 when a simulated species of molar mass molwt (kg/kmol) can be simulated: above 0. */
int species_molar_mass_ok(float molwt);
/* 1 when a simulated species' default mass fraction (kg/kg) can be run: within 0 and 1. */
int species_default_ok(float CCdef);
/* The message of a default that cannot be run (null when it can). */
const char *species_default_text(float CCdef);

/* 1 when the initial non-trace mass fractions of a node, summing to S, can be run (S not
 * below SPECIES_SUM_LEAST). */
int species_initial_sum_ok(double S);

/* One initial mass fraction of a zone or junction, as the reader read it (kg/kg). */
enum class SpeciesValueFault { None, Negative, NotFinite, AboveOne };
SpeciesValueFault species_initial_value_fault(double v);
/* The message of a value fault (null for None) of a zone's or a junction's fractions. */
const char *species_initial_value_text(SpeciesValueFault fault, bool junction);

/* 1 when nonTrace non-trace species cannot be run in the contaminant mode mf with solver
 * (the run's settled mode): exactly one, in a run that sets up contaminant systems (any
 * contaminant mode but with the short time step solver, which takes no system). */
int species_one_non_trace_refused(int nonTrace, MfMode mf, MfSolver solver);

/* The contaminant mode and solver a run takes from its run control's numbers with
 * `contaminants` simulated species: the airflow tests run none (the building airflow test
 * a steady one with the default solver), no species none, no contaminants the default
 * solver. */
void species_run_mode(int sim_af, int sim_mf, int mf_solver, int contaminants, MfMode *mf, MfSolver *solver);

/* Where a problem lies in the project. */
enum class SpeciesPlace {
  Species,          // the species record `number` (its molar mass)
  Zone,             // the initial fractions of zone `number`
  Junction,         // the initial fractions of junction `number`
  Ambient,          // the ambient's fractions: the non-trace species' defaults (CCdef)
  ContaminantsLine  // the contaminants line (which species are simulated)
};

enum class SpeciesFault { MolarMass, Default, InitialValue, InitialSum, OneNonTrace };

struct SpeciesProblem {
  SpeciesFault fault;
  SpeciesPlace place;
  int32_t number;    // the species, zone or junction number; 0 for the ambient and the line
  double value;      // the refused value: molar mass kg/kmol, default or initial value, non-trace sum, non-trace count
  std::string text;  // the engine's message, as it prints it (without its file and line)
};

/* A zone or junction as the rule sees it: its number and its initial mass fractions (one
 * float per simulated species, in their order; null: zeros). */
struct SpeciesNode {
  int32_t number;
  const float *CC0;
};
/* What the rule judges: the simulated species species[0..count-1] (a null entry is passed
 * over) and the initial fractions of the zones and junctions, each list in number order. */
struct SpeciesTables {
  const Species *const *species = nullptr;
  int32_t count = 0;
  std::vector<SpeciesNode> zones, junctions;
};

/* The rule over t and rc's mode numbers (null: the one non-trace check is skipped). The
 * problems in the engine's order (above); none when the engine would run the species as
 * they stand. */
std::vector<SpeciesProblem> species_rule_check(const SpeciesTables &t, const RunControl *rc);

#endif
