#pragma once

#include <string>
#include <vector>

#include "bench_service.h"

namespace bench {

// The browser as a user would open the TV page in a window of its own, kept off the
// network (no background requests, updates, sync or QUIC) with a profile of its own,
// followed by the extra flags given.
inline std::vector<std::string> browserAppCommand(const std::string& browser, const std::string& profile,
                                                  std::vector<std::string> extra = {}) {
  std::vector<std::string> argv{browser,
                                "--no-sandbox",
                                "--disable-gpu",
                                "--no-first-run",
                                "--no-default-browser-check",
                                "--disable-background-networking",
                                "--disable-component-update",
                                "--disable-sync",
                                "--disable-quic",
                                "--password-store=basic"};
  argv.insert(argv.end(), extra.begin(), extra.end());
  argv.push_back("--user-data-dir=" + profile);
  argv.push_back("--app=" + BenchService::url("/program/tv.php"));
  return argv;
}

}  // namespace bench
