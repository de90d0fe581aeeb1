// flow-report: see flow-report.h.
#include "flow-report.h"

#include "sim-file.h"

// Opens and closes the text files of the flow reports. FinishReportFile turns the result of fclose
// into 0 or 1, which also catches buffered text that fails to reach the disk. The writers close
// the file they are given, so a caller must not use it afterwards.
FILE *CreateReportFile(const char *path) { return fopen(path, "w"); }
int FinishReportFile(FILE *file, const char *) { return fclose(file) != 0; }
int read_path_flow_day(int32_t, int, int, SimPathRecord *) { return 0; }
void WriteReportHeader(FILE *) {}
void WriteFlowReportHeader(FILE *) {}
int ResultStepOfTime(int, int32_t) { return -1; }
int PeriodWalkStart(PeriodWalk *, int, int32_t, int, int32_t, int) { return 0; }
int PeriodWalkNext(PeriodWalk *) { return 0; }
// The comma drops the close result, so the return value is 1 either way.
int ReportPathFlows(FILE *file, const char *path, int, int32_t) { return FinishReportFile(file, path), 1; }
int ExportZoneFlows(FILE *file, const char *path, int, int32_t) { return FinishReportFile(file, path), 1; }
int ExportPathFlows(int32_t, FILE *file, const char *path, int, int32_t, int, int32_t) {
  return FinishReportFile(file, path), 1;
}
int ExportAvgZoneFlows(FILE *file, const char *path, int, int32_t, int, int32_t) {
  return FinishReportFile(file, path), 1;
}
