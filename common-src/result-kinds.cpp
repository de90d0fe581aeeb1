// result-kinds: the table of the files a run keeps under the project's name.
#include "result-kinds.h"

namespace {
const int ALL = RESULT_IN_STALE | RESULT_IN_CLASH | RESULT_IN_ASIDE;
}

// The ".xlog" and ".rst" are an earlier run's to the editor, which sets them aside with its
// SIM file, but the engine's own to replace or keep: never removed as stale. The journal, the
// coupling restart and the work files are the engine's alone. ".sim-species" is the record an
// earlier version kept of a SIM file's species: the editor moves it with the results.
const ResultFileKind ResultFileKinds[] = {
    {"SIM", ".sim", RESULT_FILE_RESULT, ALL},
    {"SIM work", ".sim.tmp", RESULT_FILE_WORK, RESULT_IN_STALE | RESULT_IN_CLASH},
    {"run log", ".xlog", RESULT_FILE_LOG, RESULT_IN_CLASH | RESULT_IN_ASIDE},
    {"restart", ".rst", RESULT_FILE_RESTART, RESULT_IN_CLASH | RESULT_IN_ASIDE},
    {"restart work", ".rst.tmp", RESULT_FILE_WORK, RESULT_IN_CLASH},
    {"ACH", ".ach", RESULT_FILE_RESULT, ALL},
    {"AGE", ".age", RESULT_FILE_RESULT, ALL},
    {"CBW", ".cbw", RESULT_FILE_RESULT, ALL},
    {"EBW", ".ebw", RESULT_FILE_RESULT, ALL},
    {"CEX", ".cex", RESULT_FILE_RESULT, ALL},
    {"SRF", ".srf", RESULT_FILE_RESULT, ALL},
    {"CSM", ".csm", RESULT_FILE_RESULT, ALL},
    {"RZF", ".rzf", RESULT_FILE_RESULT, ALL},
    {"RZM", ".rzm", RESULT_FILE_RESULT, ALL},
    {"RZ1", ".rz1", RESULT_FILE_RESULT, ALL},
    {"RXR", ".rxr", RESULT_FILE_RESULT, ALL},
    {"results database", ".sqlite3", RESULT_FILE_RESULT, ALL},
    {"results database journal", ".sqlite3-journal", RESULT_FILE_WORK, RESULT_IN_CLASH},
    {"building test report", ".val", RESULT_FILE_RESULT, ALL},
    {"duct balance report", ".bal", RESULT_FILE_RESULT, ALL},
    {"control log", ".log", RESULT_FILE_RESULT, ALL},
    {"coupling restart", ".cpr", RESULT_FILE_RESTART, RESULT_IN_CLASH},
    {"species record", ".sim-species", RESULT_FILE_RESULT, RESULT_IN_ASIDE},
};
const int ResultFileKindCount = (int)(sizeof ResultFileKinds / sizeof ResultFileKinds[0]);
