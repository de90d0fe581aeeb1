// run-control-modes: the run control's three mode numbers (sim_af, sim_mf, mf_solver) as
// named values, for the engine and the editor alike. The run control keeps the numbers as
// the project file has them; code asks through these names, never the numbers.
#ifndef NORVEL_RUN_CONTROL_MODES_H
#define NORVEL_RUN_CONTROL_MODES_H

#include <cstdint>

enum class AfMode { Steady = 0, Transient = 1, DuctBalance = 2, BuildingFlowTest = 3, PressurizationTest = 4 };
enum class MfMode { None = 0, Steady = 1, Transient = 2, Cyclic = 3 };
enum class MfSolver { Default = 0, ShortStep = 1, Cvode = 2 };

/* The last mode of each kind: a number from 0 to it names a mode. */
constexpr int AF_MODE_LAST = (int)AfMode::PressurizationTest;
constexpr int MF_MODE_LAST = (int)MfMode::Cyclic;
constexpr int MF_SOLVER_LAST = (int)MfSolver::Cvode;

/* The mode a number names; a number out of range reads as the first mode of its kind (the
 * engine refuses such a run control before it runs). */
inline AfMode af_mode_of(int sim_af) {
  return sim_af >= 0 && sim_af <= AF_MODE_LAST ? (AfMode)sim_af : AfMode::Steady;
}
inline MfMode mf_mode_of(int sim_mf) {
  return sim_mf >= 0 && sim_mf <= MF_MODE_LAST ? (MfMode)sim_mf : MfMode::None;
}
inline MfSolver mf_solver_of(int mf_solver) {
  return mf_solver >= 0 && mf_solver <= MF_SOLVER_LAST ? (MfSolver)mf_solver : MfSolver::Default;
}

/* The number the run control stores for a mode. */
inline int16_t mode_number(AfMode m) { return (int16_t)m; }
inline int16_t mode_number(MfMode m) { return (int16_t)m; }
inline int16_t mode_number(MfSolver m) { return (int16_t)m; }

#endif
