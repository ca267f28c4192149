// Reviewing several games at once: the engine's search is one per process, so
// each game is reviewed in a child process of its own.
#pragma once

#include <functional>
#include <string>

// True where child processes can be forked (not in the Windows tool).
bool jobsAvailable();

// Runs work(i) for every i in 0..count-1, up to jobs of them at once, each in a
// forked child that sends back the text work returns; deliver(i, ok, text) is
// called in the order of i, as soon as the results before it are in. ok is
// false (and text empty) when a child ended without its text. The children are
// forked from this process as it is: it should not have started helper threads.
void runJobs(int count, int jobs, const std::function<std::string(int)>& work,
             const std::function<void(int, bool, const std::string&)>& deliver);
