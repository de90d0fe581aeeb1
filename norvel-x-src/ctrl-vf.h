// ctrl-vf: the control value files ".cvf" and ".dvf": formats, opening and checks, the
// binding of "cvf" and "dvf" nodes to their columns, and their stepping by the shared
// time-series protocol (time-series). Other items bind through ctrl-bind's bind_vf_name.
#ifndef NORVEL_CTRL_VF_H
#define NORVEL_CTRL_VF_H

#include <cstdint>

/* Opens and checks the run control's CVF for the run's days first..last, reads its column
 * names (published in cvfColumns for the binding by name) and its first entry. With
 * allocate the value rows are made; without (the year roll-over) the existing rows are
 * reused, so every reference bound to them stays valid. Registers the input "CVF". */
void cvf_open(int firstDay, int lastDay, int allocate);
/* Binds every "cvf" node of the evaluation chain to its column (exact, case-sensitive
 * name); frees the name table. A missing name is ERROR "Name not in CVF: " and, after all
 * nodes, FATAL "Fix CVF file or control node errors". Returns 1 when a name was missing. */
int cvf_bind_nodes(void);
/* Advances to (day, time) (strict: an entry exactly at that time is passed too) and sets
 * the current values, interpolated between the entries around the time. Returns the
 * seconds from (day, time) to the next entry (0 or less: none ahead). */
int32_t cvf_read_step(int day, int32_t time, int strict);
/* The time step's protocol for the CVF: strict read to the step start, the spanning
 * WARNING, read to the step end. */
int32_t cvf_step(int day, int32_t stepEnd, int32_t step);
/* Closes the file and frees the rows and names (end of run, or finish). */
void cvf_close(void);
/* 1 from the opening to the close, also after the file's data has ended. */
int cvf_is_open(void);

/* The same for the DVF: opening reads the names and the initial values (no entry). */
void dvf_open(int firstDay, int lastDay);
int dvf_bind_nodes(void);
/* Applies every entry reached by (day, time): with strict every entry dated at or before
 * it, without every entry dated before it. Returns the seconds to the next entry. */
int32_t dvf_read_step(int day, int32_t time, int strict);
int32_t dvf_step(int day, int32_t stepEnd, int32_t step);
void dvf_close(void);
int dvf_is_open(void);

/* Current values of the columns (0..count-1), as the nodes and items bound to them read
 * them; null when the file is not open. */
const float *cvf_values(int *count);
const float *dvf_values(int *count);

/* Run start, after the matrices are set up: binds the nodes of every open value file and
 * steps it once to (day, time), strict. */
void ctrl_vf_start(int day, int32_t time);
/* The time step ending at stepEnd: every open value file by the shared protocol. */
void ctrl_vf_step(int day, int32_t stepEnd, int32_t step);
/* Year roll-over: every open value file is read again from its start for days 1..endDay
 * and its nodes are bound again. */
void ctrl_vf_new_year(int endDay);

#endif
