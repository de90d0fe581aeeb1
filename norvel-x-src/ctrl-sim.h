// ctrl-sim: the per-step evaluation of the control network in sequence order, the control
// log "<project>.log" of the report nodes, the zones' occupancy that occupancy sensors read,
// and what the driver and the CVODE integrator ask about the controls. Kinds are
// ctrl-kinds', binding ctrl-bind's, value files ctrl-vf's.
#ifndef NORVEL_CTRL_SIM_H
#define NORVEL_CTRL_SIM_H

#include <cstdint>
#include <cstdio>

struct CtrlSim;

/* Evaluates every node of the evaluation chain once, in order, for a step of dt seconds;
 * then, with logFlag set, the log open and the clock's step end a multiple of the listing
 * step, writes one log line. */
void ctrl_step(uint8_t logFlag, float dt);
/* Evaluates the chain that starts at head once (ctrl_step without the log). */
void ctrl_eval_chain(CtrlSim *head, float dt);

/* Creates the control log (project folder and name, ".log") with its two header lines and
 * registers it with the run's result files, so an unfinished run removes it. Failing to
 * create it is FATAL "Could not open control LOG file; is it already open?". */
void ctrl_open_log(void);
/* Keep (0): when open, evaluates the network once more (for the run's last step, dt
 * seconds), writes a last line and closes it.
 * Delete (non-zero): closes it when open, without a last line, then removes the file
 * whether it was open or not. */
void ctrl_close_log(uint8_t remove, float dt);
/* 1 while the control log is open. */
int ctrl_log_is_open(void);
/* Path of the control log from the project path pieces; 0, or -1 when it does not fit. */
int ctrl_log_path(char *out, int size);
/* One log line for the current clock (used at the listing times and for the last line). */
void ctrl_write_log_line(void);

/* 1 when a node of kind "irs" or "ars" exists or the control log is open. */
int ctrl_needs_list_steps(void);
/* kind 3 (CVF) or 4 (DVF): 1 when a control node of that kind, or a zone, junction, path,
 * duct segment, source/sink or occupant generation takes its value from that file. */
int ctrl_uses_value_file(int kind);

/* The zones' occupancy of the step of dt seconds ending at t (s) for the day type index
 * dayType (0..11),
 * which occupancy sensors read: every node's occupancy is set to 0, then each exposure's
 * occupancy schedule of that day type is walked from t - dt to t (t of 0 or less is taken
 * as dt) and every interval of length d spent in a zone (not outdoors, not outside the
 * model) adds (d / dt) x the exposure's multiplier to that zone. Installed as the per-step
 * occupancy hook by the binding when an occupancy sensor exists. */
void ctrl_zone_occupancy(int dayType, int32_t t, float dt);

/* Releases the kinds' state (running-average rings) at the end of the run. */
void ctrl_sim_free(void);

#endif
