// cfd-output: the CFD model's contaminant solve and its output files joined to the run
// driver: the driver's hooks point at the contaminant solve and balance, the field writer on
// the ".dat" stream, the RET report and the EWC file; the report files are named by the CFD
// base name.
#ifndef NORVEL_CFD_OUTPUT_H
#define NORVEL_CFD_OUTPUT_H

/* Installs the hooks of the run driver (cfdFlowHooks). */
void cfd_output_hooks_install(void);
/* Closes the ".dat", ".out" and ".ret" files of the run, each checked for a failed write
 * and close; drop 1 closes them unchecked and removes them (a run that did not end). */
void cfd_output_close(int drop = 0);

#endif
