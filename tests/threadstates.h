// Whether the threads of an engine under test sleep, read from /proc: a thread
// that waits for work is asleep and is never switched in while nothing wakes
// it, however busy the machine is. What the machine had time for (processor
// time, nodes per second) says nothing of that on a loaded machine.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>

struct ThreadActivity {
  std::string name;     // as the system shows it (the program's, unless the thread named itself)
  char state;           // 'R' running or ready to run, 'S' asleep, ...
  long long switches;   // times it left a processor, of its own accord or not
};

// The threads of pid by their ids.
inline std::map<int, ThreadActivity> threadActivity(int pid) {
  std::map<int, ThreadActivity> threads;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (!dir) return threads;
  while (const dirent* item = readdir(dir)) {
    const int tid = std::atoi(item->d_name);
    if (tid <= 0) continue;
    const std::string base = tasks + "/" + item->d_name;
    ThreadActivity thread{"", '?', 0};
    std::ifstream status(base + "/status");
    for (std::string line; std::getline(status, line);) {
      std::istringstream words(line);
      std::string key, value;
      words >> key >> value;
      if (key == "Name:") thread.name = line.substr(line.find('\t') + 1);
      if (key == "State:") thread.state = value.empty() ? '?' : value[0];
      if (key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:")
        thread.switches += std::atoll(value.c_str());
    }
    if (!thread.name.empty()) threads[tid] = thread;
  }
  closedir(dir);
  return threads;
}

// Times a sleeping thread may still be switched in over a window: a wait seen
// asleep may end a step late on a busy machine, or the system may wake it once.
// A thread that spins or polls is switched in hundreds of times a second.
inline constexpr long long StraySwitches = 2;

// True when the threads of pid that chosen picks (given the thread id and what
// /proc shows) all fall asleep within patienceMs, and then none of them runs
// for windowMs: each is asleep at the end and was switched in no more than
// StraySwitches times. False as well when chosen picks no thread at all. why
// tells what was seen.
inline bool threadsSleepThrough(int pid, const std::function<bool(int, const ThreadActivity&)>& chosen,
                                int windowMs, int patienceMs, std::string& why) {
  auto picked = [&] {
    std::map<int, ThreadActivity> threads;
    for (const auto& [tid, thread] : threadActivity(pid))
      if (chosen(tid, thread)) threads[tid] = thread;
    return threads;
  };
  auto allAsleep = [](const std::map<int, ThreadActivity>& threads) {
    for (const auto& entry : threads)
      if (entry.second.state != 'S') return false;
    return !threads.empty();
  };
  const auto start = std::chrono::steady_clock::now();
  std::map<int, ThreadActivity> before = picked();
  while (!allAsleep(before) &&
         std::chrono::steady_clock::now() - start < std::chrono::milliseconds(patienceMs)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    before = picked();
  }
  std::ostringstream seen;
  for (const auto& [tid, thread] : before)
    seen << " " << tid << " (" << thread.name << ") " << thread.state << " " << thread.switches;
  if (!allAsleep(before)) {
    why = "not all asleep:" + seen.str();
    return false;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(windowMs));
  const std::map<int, ThreadActivity> after = picked();
  seen << "; then";
  bool slept = after.size() == before.size();
  for (const auto& [tid, thread] : after) {
    seen << " " << tid << " " << thread.state << " " << thread.switches;
    const auto earlier = before.find(tid);
    slept &= earlier != before.end() && thread.state == 'S' &&
             thread.switches - earlier->second.switches <= StraySwitches;
  }
  why = seen.str();
  return slept;
}
