// The browser build runs on one thread: it has no workers, and searches alone.
#include "platform/worker.h"

Worker* startWorker() { return nullptr; }

void giveJob(Worker*, WorkerJob, void*) {}

void waitForWorker(Worker*) {}

void endWorker(Worker*) {}

void pauseBriefly() {}
