// conc-report: the contaminant outputs of the open SIM file as text files (the series of
// one zone, the table of all zones by time step, the report of all zones at one time and
// over a period), and the one entry every output of the Export Data dialog goes through:
// the dialog's choice id and its times to the writer. Headers, steps and the period walk
// come from flow-report.
#ifndef NORVEL_CONC_REPORT_H
#define NORVEL_CONC_REPORT_H

#include <cstdint>
#include <cstdio>

enum { CONC_EXPORT_COLUMNS = 16380 };   // time steps of the all-zones table at most

/* Writers as in flow-report: the open file and its path, closed before returning, the shown
 * day and step current again; 0 written whole, 1 after a read or write error (a write
 * error removes the file). zone: the zone's number. */
int ExportZoneConc(int32_t zone, FILE *file, const char *path, int fromDay, int32_t fromTime, int toDay,
                   int32_t toTime);                                                       // 1458
int ExportAllZoneConc(FILE *file, const char *path, int fromDay, int32_t fromTime, int toDay,
                      int32_t toTime);                                                    // 1457
int ReportZoneConc(FILE *file, const char *path, int day, int32_t time);                 // 1454
int ReportZoneConcTransient(FILE *file, const char *path, int fromDay, int32_t fromTime, int toDay,
                            int32_t toTime);                                              // 1456

/* One output of the Export Data dialog. */
enum ExportChoice {
  EXPORT_PATH_REPORT = 1450, EXPORT_ZONE_FLOWS = 1451, EXPORT_PATH_SERIES = 1452, EXPORT_AVG_ZONE_FLOWS = 1453,
  EXPORT_CONC_REPORT = 1454, EXPORT_CONC_REPORT_PERIOD = 1456, EXPORT_ALL_ZONE_CONC = 1457,
  EXPORT_ZONE_CONC = 1458
};
struct ExportRequest {
  int choice;               // ExportChoice
  int day;                  // the one time of 1450, 1451, 1454
  int32_t time;
  int fromDay, toDay;       // the period of the others
  int32_t fromTime, toTime;
  int32_t path;             // 1452: path number
  int32_t zone;             // 1458: zone number (0: none chosen, nothing written)
};
/* Runs the writer of the request's choice on the open file (closed in every case, removed
 * when nothing was written); the writer's status, 1 for an unknown choice or no zone. */
int WriteExport(const ExportRequest &r, FILE *file, const char *path);

#endif
