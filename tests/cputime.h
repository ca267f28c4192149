// Processor time of a process and of every process it started, read from /proc:
// whether an engine under test was working or waiting meanwhile, also when it
// runs behind a launcher (an emulator, Wine and its pipe relay).
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

// Milliseconds of processor time, user and system, used so far by pid and by
// the processes still running that descend from it or belong to its session. The
// session counts where pid leads one: Wine starts a Windows program as the
// grandchild of the process that asks for it, and lets go of it.
inline int64_t processTreeCpuMillis(int pid) {
  struct Entry {
    int parent;
    int session;
    int64_t ticks;
  };
  std::map<int, Entry> processes;
  if (DIR* proc = opendir("/proc")) {
    while (const dirent* item = readdir(proc)) {
      const int id = std::atoi(item->d_name);
      if (id <= 0) continue;
      std::ifstream file("/proc/" + std::to_string(id) + "/stat");
      std::string stat;
      std::getline(file, stat);
      // The command name may hold spaces; the fields after it do not.
      const size_t nameEnd = stat.rfind(')');
      if (nameEnd == std::string::npos) continue;
      std::istringstream fields(stat.substr(nameEnd + 2));
      std::string state, skip;
      int parent = 0, group = 0, session = 0;
      int64_t user = 0, system = 0;
      fields >> state >> parent >> group >> session;
      for (int i = 0; i < 7; ++i) fields >> skip;  // fields 7 to 13
      fields >> user >> system;
      processes[id] = {parent, session, user + system};
    }
    closedir(proc);
  }
  int64_t ticks = 0;
  for (const auto& [id, entry] : processes) {
    if (entry.session == pid) {
      ticks += entry.ticks;
      continue;
    }
    // Walk up from each process; it counts when pid is on its way to the root.
    // The bound guards against a snapshot whose parents, taken one by one, loop.
    int at = id;
    for (int steps = 0; at > 0 && steps < 64; ++steps) {
      if (at == pid) {
        ticks += entry.ticks;
        break;
      }
      const auto up = processes.find(at);
      at = up == processes.end() ? 0 : up->second.parent;
    }
  }
  return ticks * 1000 / sysconf(_SC_CLK_TCK);
}
