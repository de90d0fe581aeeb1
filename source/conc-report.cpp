// conc-report: see conc-report.h.
#include "conc-report.h"

#include "flow-report.h"

// Finishes zone concentration reports and exports: each function ignores its selection arguments,
// hands the open file and its path to FinishReportFile and returns 1 through the comma operator,
// whatever that call yields.
int ExportZoneConc(int32_t, FILE *file, const char *path, int, int32_t, int, int32_t) {
  return FinishReportFile(file, path), 1;
}
int ExportAllZoneConc(FILE *file, const char *path, int, int32_t, int, int32_t) {
  return FinishReportFile(file, path), 1;
}
int ReportZoneConc(FILE *file, const char *path, int, int32_t) { return FinishReportFile(file, path), 1; }
int ReportZoneConcTransient(FILE *file, const char *path, int, int32_t, int, int32_t) {
  return FinishReportFile(file, path), 1;
}
int WriteExport(const ExportRequest &, FILE *file, const char *path) { return FinishReportFile(file, path), 1; }
