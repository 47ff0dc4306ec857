/*
 * Reads process facts from Linux's /proc. parents() maps every pid to its parent, processTree
 * walks that map downward from a root, and the other readers sum memory, descriptors, threads or
 * CPU ticks over the pids it returns. Each reading is a snapshot, so a process that ends midway
 * adds nothing. startProgram, endTree, adoptOrphans and reapChildren handle launch and teardown: a
 * started program gets its own session, and once adoptOrphans is called, descendants that lose
 * their parent become children of this process that reapChildren can collect.
 */
#include "process_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <unordered_set>

namespace bench {

namespace {

// The fields of /proc/<pid>/stat after the command name, which may itself hold spaces
// and parentheses: field 3 (state) is element 0.
std::vector<std::string> statFields(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return {};
  // rfind finds the last ')', so a command name holding ')' or spaces does not shift the fields;
  // close + 2 skips the ") " before the state.
  const auto close = line.rfind(')');
  if (close == std::string::npos) return {};
  std::istringstream rest(line.substr(close + 2));
  std::vector<std::string> fields;
  for (std::string f; rest >> f;) fields.push_back(f);
  return fields;
}

std::map<pid_t, pid_t> parents() {
  std::map<pid_t, pid_t> parentOf;
  DIR* proc = ::opendir("/proc");
  if (!proc) return parentOf;
  while (const dirent* e = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(e->d_name, &end, 10);
    // Only all-digit names are processes; "self" and other entries are skipped.
    if (*end != '\0' || pid <= 0) continue;
    const auto fields = statFields(static_cast<pid_t>(pid));
    // fields[1] is stat field 4, the parent pid.
    if (fields.size() > 1) parentOf[static_cast<pid_t>(pid)] = static_cast<pid_t>(std::stol(fields[1]));
  }
  ::closedir(proc);
  return parentOf;
}

}  // namespace

std::vector<pid_t> processTree(pid_t root) {
  const auto parentOf = parents();
  if (!parentOf.contains(root)) return {};
  std::multimap<pid_t, pid_t> children;
  for (const auto& [pid, parent] : parentOf) children.emplace(parent, pid);
  std::vector<pid_t> tree{root};
  // tree grows while it is scanned, which gives breadth-first order with root first; a process
  // started after the snapshot is missed.
  for (std::size_t i = 0; i < tree.size(); ++i) {
    const auto [from, to] = children.equal_range(tree[i]);
    for (auto it = from; it != to; ++it) tree.push_back(it->second);
  }
  return tree;
}

Memory memoryOf(const std::vector<pid_t>& pids) {
  Memory total;
  for (const pid_t pid : pids) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    for (std::string line; std::getline(in, line);) {
      std::istringstream fields(line);
      std::string key;
      long kb = 0;
      // Lines without a number after the key are skipped; a vanished pid yields no lines and adds
      // nothing.
      if (!(fields >> key >> kb)) continue;
      if (key == "Rss:") total.rssKb += kb;
      if (key == "Pss:") total.pssKb += kb;
    }
  }
  return total;
}

Handles handlesOf(const std::vector<pid_t>& pids) {
  Handles total;
  for (const pid_t pid : pids) {
    const std::string dir = "/proc/" + std::to_string(pid);
    // Each fd entry that does not start with '.' is one open descriptor; "." and ".." are not
    // counted.
    if (DIR* fds = ::opendir((dir + "/fd").c_str())) {
      while (const dirent* e = ::readdir(fds)) total.fds += e->d_name[0] != '.';
      ::closedir(fds);
    }
    std::ifstream status(dir + "/status");
    for (std::string line; std::getline(status, line);) {
      // 8 is the length of "Threads:"; atoi skips the whitespace before the count.
      if (line.starts_with("Threads:")) total.threads += std::atoi(line.c_str() + 8);
    }
  }
  return total;
}

std::string commandLine(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  // Arguments are separated and ended by NUL bytes, so "a\0b\0" becomes "a b " with a trailing
  // space.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (char& c : text)
    if (c == '\0') c = ' ';
  return text;
}

std::string processKind(pid_t pid, pid_t root) {
  if (pid == root) return "main";
  const std::string command = commandLine(pid);
  auto value = [&](const std::string& name) -> std::string {
    const auto at = command.find(name);
    if (at == std::string::npos) return "";
    const auto from = at + name.size();
    // The value runs to the next space or the end: "--type=gpu-process --x" gives "gpu-process".
    return command.substr(from, command.find(' ', from) - from);
  };
  const std::string sub = value("--utility-sub-type=");
  if (!sub.empty()) return sub;
  const std::string type = value("--type=");
  // A process a zygote forked that kept the zygote's command line is a page process.
  const pid_t parent = parentOf(pid);
  if (type == "zygote" && parent != root && commandLine(parent).find("--type=zygote") != std::string::npos)
    return "renderer";
  return type.empty() ? "other" : type;
}

pid_t parentOf(pid_t pid) {
  const auto f = statFields(pid);
  return f.size() > 1 ? static_cast<pid_t>(std::stol(f[1])) : 0;
}

long cpuTicks(pid_t pid) {
  const auto f = statFields(pid);
  if (f.size() < 13) return -1;
  // Elements 11 and 12 are utime and stime, stat fields 14 and 15.
  return std::stol(f[11]) + std::stol(f[12]);
}

long footprintKb(const std::vector<pid_t>& pids) {
  std::unordered_set<std::uint64_t> frames;
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  for (const pid_t pid : pids) {
    const std::string dir = "/proc/" + std::to_string(pid);
    const int pagemap = ::open((dir + "/pagemap").c_str(), O_RDONLY | O_CLOEXEC);
    if (pagemap < 0) continue;
    // Only the mappings that have pages in memory: the engines reserve gigabytes of
    // address space they never touch.
    std::ifstream smaps(dir + "/smaps");
    std::uint64_t from = 0, to = 0;
    std::vector<std::uint64_t> entries;
    for (std::string line; std::getline(smaps, line);) {
      // A mapping's header line, "start-end perms ...", begins with a hex digit and has '-' before
      // its first space; field lines such as "Anonymous:" have no such '-'.
      if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') != std::string::npos &&
          line.find(' ') > line.find('-')) {
        from = std::stoull(line.substr(0, line.find('-')), nullptr, 16);
        to = std::stoull(line.substr(line.find('-') + 1, line.find(' ') - line.find('-') - 1), nullptr, 16);
        continue;
      }
      if (!line.starts_with("Rss:") || std::atol(line.c_str() + 4) == 0) continue;
      // There is one 8-byte pagemap entry per page, at the page number times 8. With 4096-byte
      // pages, 0x400000-0x402000 is 2 pages read from byte 8192.
      const std::uint64_t pages = (to - from) / pageSize;
      entries.resize(pages);
      const ssize_t got = ::pread(pagemap, entries.data(), pages * 8, static_cast<off_t>(from / pageSize * 8));
      // A failed pread returns -1, and -1 / 8 is 0, so nothing is read; a short read uses only the
      // whole entries it got.
      for (ssize_t i = 0; i < got / 8; ++i) {
        const std::uint64_t e = entries[i];
        // Bit 63 marks a page as present and bits 0 to 54 hold its frame number; the set counts a
        // frame shared by several pids once.
        if (e >> 63) frames.insert(e & ((1ULL << 55) - 1));
      }
    }
    ::close(pagemap);
  }
  return static_cast<long>(frames.size() * pageSize / 1024);
}

void CpuMeter::sample(const std::vector<pid_t>& pids) {
  for (const pid_t pid : pids) {
    const auto f = statFields(pid);
    // utime, stime, cutime, cstime: fields 14 to 17.
    if (f.size() < 15) continue;
    // Adding cutime and cstime includes the time of children the process has waited for.
    const long ticks = std::stol(f[11]) + std::stol(f[12]) + std::stol(f[13]) + std::stol(f[14]);
    long& last = ticks_[pid];
    // Only a higher reading replaces the stored one, so a pid that has ended keeps its last value.
    if (ticks > last) last = ticks;
  }
}

double CpuMeter::seconds() const {
  long total = 0;
  for (const auto& [pid, ticks] : ticks_) total += ticks;
  // Ticks become seconds: 250 ticks at 100 a second is 2.5 s.
  return static_cast<double>(total) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

std::vector<std::string> ownHome(const std::string& home) {
  return {"HOME=" + home, "XDG_DATA_HOME=" + home + "/data", "XDG_CACHE_HOME=" + home + "/cache",
          "XDG_CONFIG_HOME=" + home + "/config"};
}

pid_t startProgram(const std::vector<std::string>& argv, const std::string& dir, const std::vector<std::string>& env,
                   const std::string& logPath) {
  // Everything the child needs is made before the fork: between fork and exec a child
  // of a process with threads may only make system calls.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The extra variables come first and the whole inherited environment follows, including any
  // variable of the same name.
  std::vector<std::string> envStrings(env);
  for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
  std::vector<char*> envp;
  for (const auto& e : envStrings) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  // The parent returns at once; the child then starts a new session, which takes it out of this
  // process's group and terminal.
  if (pid > 0) return pid;
  ::setsid();
  // Exit status 126 means the directory could not be entered, and 127 that exec failed.
  if (::chdir(dir.c_str()) != 0) ::_exit(126);
  const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  const int null = ::open("/dev/null", O_RDONLY);
  // If the log cannot be opened, output goes to the inherited standard output and error.
  if (log >= 0) {
    ::dup2(log, 1);
    ::dup2(log, 2);
  }
  if (null >= 0) ::dup2(null, 0);
  ::execvpe(args[0], args.data(), envp.data());
  ::_exit(127);
}

void endTree(pid_t root) {
  std::set<pid_t> seen;
  for (const pid_t pid : processTree(root)) {
    seen.insert(pid);
    ::kill(pid, SIGTERM);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    // A direct child that has ended stays a zombie, and kill(pid, 0) still succeeds on it until it
    // is reaped, so each check is preceded by a reap.
    reapChildren();
    bool alive = false;
    // Signal 0 only tests that the pid exists.
    for (const pid_t pid : seen) alive = alive || ::kill(pid, 0) == 0;
    if (!alive) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  for (const pid_t pid : seen) ::kill(pid, SIGKILL);
  // The pause gives the killed processes time to end before the last reap.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  reapChildren();
}

// As a subreaper, this process becomes the parent of any descendant whose own parent ends.
void adoptOrphans() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }

void reapChildren() {
  // waitpid returns 0 while children still run and -1 when none are left; both end the loop.
  while (::waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

}  // namespace bench
