#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

// What every fuzz target shares: a scratch working directory, the data files' bytes, and
// a check that stops the run with a message when a property of the client is broken.
namespace fuzzing {

// A private directory for the whole run. Each input works in it, emptied, as the
// current directory, and the fuzzer's own current directory comes back afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "suvratv-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }

  class Inside {
   public:
    explicit Inside(const std::filesystem::path& dir) : previous_(std::filesystem::current_path()) {
      for (const auto& entry : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(entry.path());
      std::filesystem::current_path(dir);
    }
    ~Inside() { std::filesystem::current_path(previous_); }
    Inside(const Inside&) = delete;
    Inside& operator=(const Inside&) = delete;

   private:
    std::filesystem::path previous_;
  };
  Inside enter() const { return Inside(path_); }

 private:
  std::filesystem::path path_;
};

inline std::string readFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const char* path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

inline bool validUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
    i += n;
  }
  return true;
}

// The scheme in any letter case, and something after it.
inline bool isWebAddressOrBlank(std::string_view url) {
  if (url == "about:blank") return true;
  std::string head(url.substr(0, 8));
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return (head.starts_with("http://") && url.size() > 7) || (head.starts_with("https://") && url.size() > 8);
}

constexpr std::size_t kRecord = 260;

inline std::string placeholderRecord() {
  auto pad = [](std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
  };
  const std::string name = "SuvraTV Zezi";
  return pad(name, 50) + pad(name, 50) + pad(name, 50) + pad(name, 100) + pad("bos", 10);
}

}  // namespace fuzzing
