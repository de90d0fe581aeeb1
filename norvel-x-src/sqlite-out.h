// sqlite-out: the SQLite results database "<project>.sqlite3": its tables, the run
// description row, and one transaction of rows per SIM step record (ambient conditions,
// node concentrations and states, link flows, as the run control's pfq, zfq, zcq ask).
// Every row goes through a prepared statement with bound values; no text of the project
// ever enters a statement. A reader's lock is waited out for SQLOUT_BUSY_MS; a failure while
// writing steps is one ERROR: the run goes on without the database, which is removed at its
// end, and the run ends as one that lost a result (run_result_lost).
#ifndef NORVEL_SQLITE_OUT_H
#define NORVEL_SQLITE_OUT_H

struct RunControl;

/* How long a step waits for another program's lock on the database, in ms. */
enum { SQLOUT_BUSY_MS = 5000 };

/* The name handed to SQLite for path: UTF-8, with "./" before a name that SQLite would
 * otherwise take for a URI ("file:..."). 0, or 1 when it does not fit size bytes. */
int sqlout_file_name(const char *path, char *out, int size);

/* Opens the project's database, creates its tables and prepares the inserts. */
void sqlout_init(void);
/* As sqlout_init, to the given path (tests and benchmarks). */
void sqlout_init_path(const char *path);
/* Deletes an old database, opens a new one, sets the pragmas; FATAL
 * "Error opening SQLite3 database: " when it cannot be opened. */
void sqlout_open(const char *path);
/* Creates the tables and writes the SIMINFO and LINKDUCTINFO rows in one transaction;
 * any failure is FATAL "Error executing SQLite3 statement: ". */
void sqlout_create_tables(void);
/* Writes the current state as one step (the clock's day, day type and step end time) in
 * one transaction; nothing when no database is open or an earlier step failed. */
void sqlout_step(void);
/* Finalizes the statements and closes the database; mode 1 then deletes it (the project's
 * database when none was open). A database whose steps failed is deleted either way. */
void sqlout_close(int mode);
/* The driver's choice: sqlout_init when any of pfq, zfq, zcq is set, else remove an old
 * database. */
void sqlout_open_or_remove(const RunControl *rc);
/* 1 while a database is open; 1 once a step has failed (until the close). */
int sqlout_is_open(void);
int sqlout_failed(void);

#endif
