#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

// A process and every process below it, read from /proc (threads are not processes).
std::vector<pid_t> processTree(pid_t root);

// Resident memory of a set of processes, in kB. Rss counts a page shared by several of
// them once for each; Pss splits it between them, so its sum is what the set occupies.
struct Memory {
  long rssKb = 0;
  long pssKb = 0;
};
Memory memoryOf(const std::vector<pid_t>& pids);

// What a set of processes occupies as if nothing else ran: every physical page any of
// them maps, counted once (/proc/<pid>/pagemap; needs root), in kB. That is the sum of
// their PSS when no other process shares their pages; unlike PSS it does not shrink
// when another program that uses the same libraries runs beside them.
long footprintKb(const std::vector<pid_t>& pids);

// What a process of a web engine's tree is, from its command line and its parent's:
// "main", "zygote", "renderer" (forked by a zygote, whose command line it keeps),
// "gpu-process", or a utility's service name ("audio.mojom.AudioService").
std::string processKind(pid_t pid, pid_t root);

// Open file descriptors and threads of a set of processes, summed.
struct Handles {
  int fds = 0;
  int threads = 0;
};
Handles handlesOf(const std::vector<pid_t>& pids);

// The command line of a process, its arguments joined by spaces; empty once it is gone.
std::string commandLine(pid_t pid);

// The parent of a process; 0 once it is gone.
pid_t parentOf(pid_t pid);

// User and system CPU time a process has used so far, in clock ticks; -1 once it is gone.
long cpuTicks(pid_t pid);

// Total user and system CPU time of the processes ever seen in a tree, including what
// they had used before the first look; a process that ends keeps its last reading.
class CpuMeter {
 public:
  void sample(const std::vector<pid_t>& pids);
  double seconds() const;

 private:
  std::map<pid_t, long> ticks_;
};

// The environment of a program with a home of its own: HOME and the XDG data, cache and
// configuration directories under `home`, so that neither a web profile nor a cache of
// the user's is read or written, whatever the caller's environment says.
std::vector<std::string> ownHome(const std::string& home);

// Starts a program in a session of its own, in directory dir, with extra environment
// variables (NAME=value), its output appended to logPath. Returns its pid.
pid_t startProgram(const std::vector<std::string>& argv, const std::string& dir, const std::vector<std::string>& env,
                   const std::string& logPath);

// Ends a process tree: TERM to every process, then KILL to those still there after a
// grace period; reaps the direct child.
void endTree(pid_t root);

// This process adopts the orphans of the programs it starts, so none outlives a run.
void adoptOrphans();
// Reaps every ended child or adopted orphan without waiting.
void reapChildren();

}  // namespace bench
