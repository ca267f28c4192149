// Workers on POSIX systems: a standard thread each, which waits on a condition
// variable for its next job.
#include "platform/worker.h"

#include <pthread.h>

#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

#include <time.h>

struct Worker {
  std::mutex lock;
  std::condition_variable changed;  // a job came, a job ended, or the end came
  WorkerJob job = nullptr;          // set while a job waits or runs
  void* argument = nullptr;
  bool ending = false;
  std::thread thread;
};

namespace {

// The name the system shows for a worker's thread (ps -L, top -H, a debugger),
// which tells the search's helpers from the main thread and from any thread a
// runtime library starts.
constexpr const char* WorkerThreadName = "vell helper";

void serve(Worker* worker) {
  pthread_setname_np(pthread_self(), WorkerThreadName);
  std::unique_lock<std::mutex> hold(worker->lock);
  for (;;) {
    worker->changed.wait(hold, [worker] { return worker->job || worker->ending; });
    if (!worker->job) return;
    const WorkerJob job = worker->job;
    void* const argument = worker->argument;
    hold.unlock();
    job(argument);
    hold.lock();
    worker->job = nullptr;
    worker->changed.notify_all();
  }
}

}  // namespace

Worker* startWorker() {
  Worker* const worker = new (std::nothrow) Worker;
  if (!worker) return nullptr;
  try {
    worker->thread = std::thread(serve, worker);
  } catch (...) {
    delete worker;
    return nullptr;
  }
  return worker;
}

void giveJob(Worker* worker, WorkerJob job, void* argument) {
  std::lock_guard<std::mutex> hold(worker->lock);
  worker->job = job;
  worker->argument = argument;
  worker->changed.notify_all();
}

void waitForWorker(Worker* worker) {
  std::unique_lock<std::mutex> hold(worker->lock);
  worker->changed.wait(hold, [worker] { return !worker->job; });
}

void endWorker(Worker* worker) {
  {
    std::lock_guard<std::mutex> hold(worker->lock);
    worker->ending = true;
    worker->changed.notify_all();
  }
  worker->thread.join();
  delete worker;
}

void pauseBriefly() {
  const timespec pause{0, 200 * 1000};
  nanosleep(&pause, nullptr);
}
