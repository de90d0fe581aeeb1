// result-kinds: the table of the files a run keeps under the project's name.
#include "result-kinds.h"

#include <filesystem>
#include <system_error>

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

// The order the engine creates a zone's outputs in (".cmo" and ".mon" first, with the zone);
// cfd-run's log is its own, never a zone's.
const CfdOutputKind CfdOutputKinds[] = {
    {"CFD coupling table (cmo) file", ".cmo", RESULT_FILE_RESULT, CFD_OUT_ZONE},
    {"CFD monitoring (mon) file", ".mon", RESULT_FILE_RESULT, CFD_OUT_ZONE | CFD_OUT_CASE},
    {"CFD progress (bal) file", ".bal", RESULT_FILE_RESULT, CFD_OUT_ZONE | CFD_OUT_CASE},
    {"CFD report (ret) file", ".ret", RESULT_FILE_RESULT, CFD_OUT_ZONE | CFD_OUT_CASE},
    {"CFD Tecplot (dat) file", ".dat", RESULT_FILE_RESULT, CFD_OUT_ZONE | CFD_OUT_CASE},
    {"CFD slice (out) file", ".out", RESULT_FILE_RESULT, CFD_OUT_ZONE | CFD_OUT_CASE},
    {"CFD wall pressure (ewc) file", ".ewc", RESULT_FILE_RESULT, CFD_OUT_ZONE | CFD_OUT_CASE},
    {"CFD field (var) file", ".var", RESULT_FILE_RESULT, CFD_OUT_ZONE | CFD_OUT_CASE},
    {"run log (xlog) file", ".xlog", RESULT_FILE_LOG, CFD_OUT_CASE},
};
const int CfdOutputKindCount = (int)(sizeof CfdOutputKinds / sizeof CfdOutputKinds[0]);

int resultKindReplaced(const ResultFileKind &row) {
  return (row.lists & RESULT_IN_CLASH) && (row.kind == RESULT_FILE_RESULT || row.kind == RESULT_FILE_RESTART);
}

int fileMarkedReadOnly(const char *path) {
  namespace fs = std::filesystem;
  if (!path || !*path) return 0;
  std::error_code ec;
  // Not followed through a link: a run or an export replaces the link, never the file it names.
  const fs::file_status st = fs::symlink_status(fs::path(path), ec);
  return !ec && fs::is_regular_file(st) && (st.permissions() & fs::perms::owner_write) == fs::perms::none;
}

std::string readOnlyResultAt(const std::string &base) {
  for (int i = 0; i < ResultFileKindCount; i++) {
    if (!resultKindReplaced(ResultFileKinds[i])) continue;
    const std::string path = base + ResultFileKinds[i].extension;
    if (fileMarkedReadOnly(path.c_str())) return path;
  }
  return "";
}
