// Workers on Windows: a thread each, woken by an event for its next job and
// reporting its end by another, so that the programs import nothing beyond
// KERNEL32. Each thread gets the program's own stack size, as the main thread
// does, which holds the deepest search.
#include "platform/worker.h"

#include <windows.h>

#include <new>

struct Worker {
  HANDLE thread;
  HANDLE jobReady;  // auto reset: a job, or the end, waits
  HANDLE idle;      // manual reset: set while no job runs
  WorkerJob job;    // null with jobReady set: the end
  void* argument;
};

namespace {

DWORD WINAPI serve(LPVOID parameter) {
  Worker* const worker = static_cast<Worker*>(parameter);
  for (;;) {
    WaitForSingleObject(worker->jobReady, INFINITE);
    if (!worker->job) return 0;
    worker->job(worker->argument);
    SetEvent(worker->idle);
  }
}

void closeEvents(Worker* worker) {
  if (worker->jobReady) CloseHandle(worker->jobReady);
  if (worker->idle) CloseHandle(worker->idle);
}

}  // namespace

Worker* startWorker() {
  Worker* const worker = new (std::nothrow) Worker{};
  if (!worker) return nullptr;
  worker->jobReady = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  worker->idle = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  if (worker->jobReady && worker->idle)
    worker->thread = CreateThread(nullptr, 0, serve, worker, 0, nullptr);
  if (!worker->thread) {
    closeEvents(worker);
    delete worker;
    return nullptr;
  }
  return worker;
}

void giveJob(Worker* worker, WorkerJob job, void* argument) {
  worker->job = job;
  worker->argument = argument;
  ResetEvent(worker->idle);
  SetEvent(worker->jobReady);
}

void waitForWorker(Worker* worker) { WaitForSingleObject(worker->idle, INFINITE); }

void endWorker(Worker* worker) {
  waitForWorker(worker);
  worker->job = nullptr;
  SetEvent(worker->jobReady);
  WaitForSingleObject(worker->thread, INFINITE);
  CloseHandle(worker->thread);
  closeEvents(worker);
  delete worker;
}

// The shortest sleep Windows gives.
void pauseBriefly() { Sleep(1); }
