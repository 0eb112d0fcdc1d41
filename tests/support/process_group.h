#pragma once
// Whether a print command given up on left anything running.
#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace kestran::testing {

// True when a process of the group, other than one already dead and waiting to be reaped, is still
// there after a few seconds (a SIGKILL takes a moment to land).
inline bool processGroupLives(pid_t group) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  for (;;) {
    bool alive = false;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      std::ifstream in(entry.path() / "stat");
      std::string stat;
      if (!in || !std::getline(in, stat)) continue;
      // pid (name) state ppid pgrp ...: the name may hold blanks, so read after its closing bracket.
      std::size_t close = stat.rfind(')');
      if (close == std::string::npos) continue;
      char state = 0;
      long parent = 0, pgrp = 0;
      if (std::sscanf(stat.c_str() + close + 1, " %c %ld %ld", &state, &parent, &pgrp) != 3) continue;
      if (pgrp == group && state != 'Z' && state != 'X') alive = true;
    }
    if (!alive) return false;
    if (std::chrono::steady_clock::now() > deadline) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace kestran::testing
