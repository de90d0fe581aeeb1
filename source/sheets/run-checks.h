// run-checks: the checks of the run control that the Simulation Parameters sheet edits
// (time steps, dates against the weather, contaminant and restart files), the headers of
// the weather, contaminant and restart files as the editor reads them, and the reset of
// the initial concentrations. The sheet's working copy and its temporary file names and
// days live here too, so the run command and the sheet read one record.
#ifndef NORVEL_RUN_CHECKS_H
#define NORVEL_RUN_CHECKS_H
#include <cstdint>

#include "prj-types.h"

/* The WPC block of the run control as the sheet holds it while open. */
struct WpcBlock {
  char wpcFile[256], ewcFile[256], wpcDesc[DESCLEN];
  float Xref, Yref, Zref, angle;
  int16_t uXref;
  float epsP, epsS;
  int32_t tShift, dStart, dEnd, wp, mf, wpcUse;
};
void WpcBlockFrom(WpcBlock *b, const RunControl &rc);
void WpcBlockTo(const WpcBlock &b, RunControl *rc);

/* The sheet's working copy and its temporaries. */
struct RunWork {
  RunControl rc;                       // the copy the pages read and write
  char wthFile[PRJ_PATHLEN], ctmFile[PRJ_PATHLEN];
  WpcBlock wpc;
  int wthFirst, wthLast, ctmFirst, ctmLast;  // 1 and 365 without a file
  int wthValid, ctmValid;              // the header was read
  int rstFirst, rstLast, rstValid;     // the restart file's days, when it matches
  int reset;                           // reset button chosen: 0, 1304, 1305, 1306
  int run;                             // "Run" pressed
};
extern RunWork RunSheet;

/* The fields of the run block (from sim_af to wpctrig) copied from one run control into
 * another; the rest (weather, sketch, file names) is left alone. */
void CopyRunBlock(RunControl *to, const RunControl &from);

/* 1 valid; 0, 2 or 1291 (the airflow method radio to focus) after its ERROR. Normalises
 * a start at 24:00:00 and a stop at 00:00:00 and marks the project modified when valid. */
int CheckRunTimeSteps(RunWork *w);
/* 1 valid, else 0 after its message; may move the run's days to a file's first day. */
int CheckRunFileDays(RunWork *w);
/* 1 when a day of the run (r0 to r1, over the year end) is not among the file's days (f0
 * to f1, the same way); 0 when r0 is 0; a file without days (f0 0) covers nothing. */
int DaysNotCovered(int r0, int r1, int f0, int f1);
/* The header of a weather (kind 0, "WeatherFile") or contaminant (kind 1, "SpeciesFile")
 * file: 0 with its first and last day, else 1 (a WARNING "Invalid header data: " with its
 * first line for another file type, program or version; a day that is no m/d). */
int CheckTimeFileHeader(const char *path, int kind, int *first, int *last);
/* The ERROR "The weather file path given is not valid." (kind 0; "The contaminant file
 * ..." kind 1) with the path under which the named file was looked for. */
void ReportInvalidTimeFilePath(const char *name, int kind);
/* At Open and after a Save As into another folder: a WARNING "The project's <what> file was
 * not found:" with the path it was looked for under, for each input file the run control
 * names that is not there (weather, contaminant, CVF, DVF, WPC): the run would refuse it
 * later. */
void WarnMissingInputFiles(void);
/* The project's restart file (".rst" beside the project): 0 with the first and last day of
 * its data when its seven counts match the project and its species part fits the project's
 * contaminants line by the engine's own rule (rst_species_fit: the line's species in the
 * line's order; a file of an earlier engine in that engine's order; no part for a project
 * without contaminants), else 1. */
int ReadRestartHeader(int *first, int *last);

/* Reset of the initial concentrations by button 1304 (zero: the species' default for a
 * non-trace species, else 0), 1305 (the ambient's) or 1306 (the current step's results of
 * the open SIM file); sources and sinks get their species' default. 0 when done (another
 * button does nothing), 1 when 1306 could not read every value (ERROR, nothing changed). */
int SetInitialConcs(int button);
/* 1306 may be chosen: a SIM file holding concentrations is open. */
int CurrentResultsAvailable(void);

#endif
