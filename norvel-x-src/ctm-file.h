// ctm-file: the contaminant file (".ctm"): outdoor mass fractions as a time series whose
// columns are mapped onto the project's contaminants by name. Entry reading and the advance
// are time-series'; this file owns the column map and the two rows of values.
#ifndef NORVEL_CTM_FILE_H
#define NORVEL_CTM_FILE_H

#include <cstdint>

/* Opens the run control's contaminant file, checks it, maps its columns and reads the first
 * entry; a file still open is closed first (year roll-over, cyclic days). The map and rows
 * are made when allocate is set or their sizes changed. Registers the input "CTM". */
void ctm_open(int startDay, int endDay, int allocate);
/* Advances to (day, time), sets every ambient mass fraction; returns the seconds from
 * (day, time) to the next entry, as wth_read_step. */
int32_t ctm_read_step(int day, int32_t time, int inclusive);
/* The time step: read to the step start, spanning warning, read to the step end. */
int32_t ctm_step(int day, int32_t stepEnd, int32_t step);
/* One entry's values into the next row, with the non-trace remainder: 0, or 1 when the
 * data ended inside the entry. */
int ctm_read_values(void);
/* Closes the file (when open) and frees the map and rows. */
void ctm_close(void);
/* 1 from ctm_open until ctm_close, also after the data ended at a "*". */
int ctm_is_open(void);
/* Column map: project contaminant index of file column c (0-based), -1 unmapped. */
int ctm_column_species(int column);
int ctm_column_count(void);

#endif
