// thread-posix: the worker thread and the start gate on pthreads.
#include <pthread.h>

#include <new>

#include "thread.h"

// Runs a function on a pthread and holds threads at a one-way gate. A heap record carries the
// function and argument to the thread and its result back; joining frees it. The gate's flag is
// guarded by its mutex and not cleared once set, so later waits return at once.
struct NvThread {
  pthread_t id;
  NvThreadMain fn;
  void *arg;
  int result;
};

struct NvGate {
  pthread_mutex_t lock;
  pthread_cond_t opened;
  int open;
};

static void *threadEntry(void *p) {
  NvThread *t = static_cast<NvThread *>(p);
  t->result = t->fn(t->arg);
  return nullptr;
}

NvThread *thread_start(NvThreadMain fn, void *arg) {
  NvThread *t = new (std::nothrow) NvThread();
  if (!t) return nullptr;
  t->fn = fn;
  t->arg = arg;
  // The fields are filled first, since the new thread may read them before this call returns.
  if (pthread_create(&t->id, nullptr, threadEntry, t) != 0) {
    delete t;
    return nullptr;
  }
  return t;
}

int thread_join(NvThread *t) {
  if (!t) return 0;
  pthread_join(t->id, nullptr);
  // Read after the join, when the worker's write is complete, and before the record is deleted.
  int r = t->result;
  delete t;
  return r;
}

void thread_detach(NvThread *t) {
  if (!t) return;
  pthread_detach(t->id);
  // The record stays: the running thread still reads it. One dialog run per process.
}

NvGate *gate_new(void) {
  NvGate *g = new (std::nothrow) NvGate();
  if (!g) return nullptr;
  pthread_mutex_init(&g->lock, nullptr);
  pthread_cond_init(&g->opened, nullptr);
  g->open = 0;
  return g;
}

void gate_wait(NvGate *g) {
  pthread_mutex_lock(&g->lock);
  while (!g->open) pthread_cond_wait(&g->opened, &g->lock);
  pthread_mutex_unlock(&g->lock);
}

void gate_open(NvGate *g) {
  pthread_mutex_lock(&g->lock);
  // Set under the lock, so no waiter can miss the broadcast between testing the flag and sleeping.
  g->open = 1;
  pthread_cond_broadcast(&g->opened);
  pthread_mutex_unlock(&g->lock);
}

int gate_is_open(NvGate *g) {
  pthread_mutex_lock(&g->lock);
  int o = g->open;
  pthread_mutex_unlock(&g->lock);
  return o;
}

void gate_free(NvGate *g) {
  if (!g) return;
  pthread_cond_destroy(&g->opened);
  pthread_mutex_destroy(&g->lock);
  delete g;
}
