// thread-win32: the worker thread and the start gate on Win32 threads and a manual-reset
// event.
#include <windows.h>

#include <new>

#include "thread.h"

struct NvThread {
  HANDLE handle;
  NvThreadMain fn;
  void *arg;
  int result;
};

struct NvGate {
  HANDLE event;
};

static DWORD WINAPI threadEntry(LPVOID p) {
  NvThread *t = static_cast<NvThread *>(p);
  t->result = t->fn(t->arg);
  return 0;
}

NvThread *thread_start(NvThreadMain fn, void *arg) {
  NvThread *t = new (std::nothrow) NvThread();
  if (!t) return nullptr;
  t->fn = fn;
  t->arg = arg;
  t->handle = CreateThread(nullptr, 0, threadEntry, t, 0, nullptr);
  if (!t->handle) {
    delete t;
    return nullptr;
  }
  return t;
}

int thread_join(NvThread *t) {
  if (!t) return 0;
  WaitForSingleObject(t->handle, INFINITE);
  CloseHandle(t->handle);
  int r = t->result;
  delete t;
  return r;
}

void thread_detach(NvThread *t) {
  if (!t) return;
  CloseHandle(t->handle);
  t->handle = nullptr;
  // The record stays: the running thread still reads it. One dialog run per process.
}

NvGate *gate_new(void) {
  NvGate *g = new (std::nothrow) NvGate();
  if (!g) return nullptr;
  g->event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!g->event) {
    delete g;
    return nullptr;
  }
  return g;
}

void gate_wait(NvGate *g) { WaitForSingleObject(g->event, INFINITE); }
void gate_open(NvGate *g) { SetEvent(g->event); }
int gate_is_open(NvGate *g) { return WaitForSingleObject(g->event, 0) == WAIT_OBJECT_0 ? 1 : 0; }

void gate_free(NvGate *g) {
  if (!g) return;
  CloseHandle(g->event);
  delete g;
}
