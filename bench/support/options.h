#pragma once

#include <string>
#include <vector>

namespace bench {

// A benchmark's command line: `--key value` pairs and bare `--flag`s in any order. Each
// reader fills its target when the key is given and leaves the default otherwise; what no
// reader took, a key without its value and a value that is not a number end up in
// problem(), so that a mistyped option is not run as the default.
class Options {
 public:
  Options(int argc, char** argv);

  Options& text(const std::string& key, std::string& into);
  Options& number(const std::string& key, int& into);
  Options& real(const std::string& key, double& into);
  // A comma-separated list such as "720,1080".
  Options& numbers(const std::string& key, std::vector<int>& into);
  Options& flag(const std::string& key, bool& into);

  // Empty when every argument was read and well formed.
  std::string problem() const;

 private:
  // The value after `key`, marking both as read; null when the key is not given.
  const std::string* take(const std::string& key);
  void fail(const std::string& what);

  std::vector<std::string> args_;
  std::vector<bool> read_;
  std::string problem_;
};

}  // namespace bench
