// run-lock: the exclusive hold of one project's result set for the whole life of a run, a
// lock file beside the project. Two engines on one project would otherwise remove and
// overwrite each other's results while both report success.
#ifndef NORVEL_RUN_LOCK_H
#define NORVEL_RUN_LOCK_H

enum RunLockStatus { RUN_LOCK_HELD = 0, RUN_LOCK_BUSY = 1, RUN_LOCK_FAILED = -1 };

/* Takes the lock file at path (created when missing) without waiting: RUN_LOCK_HELD, or
 * RUN_LOCK_BUSY while another holder has it (another process, or an earlier call of this
 * one), or RUN_LOCK_FAILED when the file cannot be made. One lock per process. */
int run_lock_acquire(const char *path);
/* The lock of one CFD case ("<case>.lock", the name cfd-run takes for it), held beside the
 * run lock by an engine whose coupled zone works on the case, so that the engine and cfd-run
 * never write one case's outputs at once. Same results as run_lock_acquire; any number of
 * cases (a case already held by this process is RUN_LOCK_BUSY). run_lock_release lets them go
 * too. */
int run_lock_acquire_case(const char *path);
/* Lets every case lock go (their files removed), the project's lock kept: the coupled zone's
 * end, once its outputs are kept or dropped. */
void run_lock_release_cases(void);
/* Lets the one case lock at path go (its file removed), when this process holds it by
 * run_lock_acquire_case; every other lock it holds is kept. */
void run_lock_release_case(const char *path);
/* 1 while this process holds its lock. */
int run_lock_held(void);
/* Removes the lock file (and every case lock's) and lets go; nothing when not held. The process end lets go too,
 * leaving the file behind for the next run to take. */
void run_lock_release(void);

#endif
