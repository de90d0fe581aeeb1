// time-steps: the time step analysis: the largest simulation time step at which every time
// of day the project's inputs use falls on a step (day and occupancy schedule points, the
// entries of the weather, contaminant, continuous and discrete values and WPC files), the
// step reached after each input, and the texts of dialog 105 "Time Step Analysis". The
// files are read with the project reader's token stream after its line scan, so no file
// can end the editor; a bad entry stops its file's scan with the index reached so far.
#ifndef NORVEL_TIME_STEPS_H
#define NORVEL_TIME_STEPS_H
#include <cstdint>

enum { TIME_STEP_COUNT = 17 };
/* Candidate steps in seconds, largest first: 3600 ... 1 (index 16). */
extern const int32_t TimeStepList[TIME_STEP_COUNT];

/* From index i, the first index j >= i whose step divides t (s of the day); -1 when i is
 * outside 0..16. */
int FitTimeStep(int32_t t, int i);

/* The indexes of one analysis; -1 for an input not used or whose file cannot be read. */
struct TimeStepResults {
  int overall, daySchedules, occupancy, weather, contaminant, wpc, cvf, dvf;
};
extern TimeStepResults TimeSteps;

void AnalyseTimeSteps(void);
/* Scans of the run control's files from a start index: the resulting index, -1 when the
 * file cannot be opened or read. */
int WeatherFileStep(int start);
int ContaminantFileStep(int start);
int ValuesFileStep(const char *name, int discrete, int start);
int WpcFileStep(int start);

/* Dialog 105's fields and lists. */
enum {
  DLG_TIME_STEPS = 105, IDC_TS_OVERALL = 1032, IDC_TS_WEATHER = 1027, IDC_TS_CTM = 1028, IDC_TS_WPC = 1029,
  IDC_TS_DVF = 1030, IDC_TS_CVF = 1031, IDC_TS_FROM = 1033, IDC_TS_DAY_LIST = 1025, IDC_TS_OCC_LIST = 1026,
  HELP_TOPIC_TIME_STEPS = 1011
};
/* Runs the analysis and fills the dialog's fields and lists (field-io). */
void TimeStepDialogOpen(void *dlg);
/* The "from" text of the results: the inputs at the overall index, or "none". */
void TimeStepSources(const TimeStepResults &r, char *out, int size);

#endif
