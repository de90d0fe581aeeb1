// thread: the one worker thread of the run-control dialog and the gate that holds it
// after the project is prepared until the user presses Start. Platform sides
// thread-posix.cpp (pthreads) and thread-win32.cpp (Win32 threads and events).
#ifndef NORVEL_THREAD_H
#define NORVEL_THREAD_H

struct NvThread;
struct NvGate;

typedef int (*NvThreadMain)(void *arg);

/* Starts fn(arg) on a new thread; null when the system refuses. */
NvThread *thread_start(NvThreadMain fn, void *arg);
/* Waits for the thread to end and releases it; returns fn's result. */
int thread_join(NvThread *t);
/* Releases the handle without waiting; the thread runs on. */
void thread_detach(NvThread *t);

/* A gate starts closed; wait blocks until open is called (then it stays open). */
NvGate *gate_new(void);
void gate_wait(NvGate *g);
void gate_open(NvGate *g);
/* 1 when open was called; does not block. */
int gate_is_open(NvGate *g);
void gate_free(NvGate *g);

#endif
