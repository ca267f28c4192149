// Threads of the search's own: each sleeps until it is given a job, runs it, and
// sleeps again, using no processor time while it waits.
#pragma once

struct Worker;

using WorkerJob = void (*)(void* argument);

// Starts a sleeping worker; null when the system gives no thread (and always
// where the build runs on one thread only).
Worker* startWorker();

// Hands the sleeping worker job(argument) and wakes it. Everything written
// before the call is seen by the job.
void giveJob(Worker* worker, WorkerJob job, void* argument);

// Waits until the worker's job has returned; everything the job wrote is seen
// after the call. Returns at once when the worker sleeps.
void waitForWorker(Worker* worker);

// Ends a sleeping worker's thread, waits for it and frees the worker.
void endWorker(Worker* worker);

// Puts the calling thread to sleep for a moment (a fraction of a millisecond
// where the system allows), leaving its processor to the other threads.
void pauseBriefly();
