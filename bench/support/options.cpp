/*
 * Reads a benchmark's arguments by key. Each reader call takes the first unread occurrence of its
 * key, marks the key and its value in read_, and converts the value into the caller's variable;
 * fail keeps only the first error. problem() belongs after all readers, since an argument counts
 * as unknown only if no reader has marked it.
 */
#include "options.h"

#include <algorithm>
#include <charconv>
#include <system_error>
#include <utility>

namespace bench {

namespace {

template <typename Number>
bool parse(const std::string& text, Number& into) {
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, into);
  // The whole text must convert: "12x" stops early and fails, and from_chars refuses a leading '+'
  // or space.
  return error == std::errc() && at == end && !text.empty();
}

}  // namespace

Options::Options(int argc, char** argv) : args_(argv + 1, argv + argc), read_(args_.size(), false) {}

const std::string* Options::take(const std::string& key) {
  for (std::size_t i = 0; i < args_.size(); ++i) {
    if (read_[i] || args_[i] != key) continue;
    read_[i] = true;
    // A key in last place has no value, so the error is recorded and null returned, and the reader
    // leaves its default. Whatever follows a key is taken as its value, even another "--key".
    if (i + 1 >= args_.size()) {
      fail(key + " needs a value");
      return nullptr;
    }
    read_[i + 1] = true;
    return &args_[i + 1];
  }
  return nullptr;
}

void Options::fail(const std::string& what) {
  if (problem_.empty()) problem_ = what;
}

Options& Options::text(const std::string& key, std::string& into) {
  if (const auto* value = take(key)) into = *value;
  return *this;
}

Options& Options::number(const std::string& key, int& into) {
  if (const auto* value = take(key); value && !parse(*value, into)) fail(key + " wants a whole number, not " + *value);
  return *this;
}

Options& Options::real(const std::string& key, double& into) {
  if (const auto* value = take(key); value && !parse(*value, into)) fail(key + " wants a number, not " + *value);
  return *this;
}

Options& Options::numbers(const std::string& key, std::vector<int>& into) {
  const auto* value = take(key);
  if (!value) return *this;
  std::vector<int> list;
  // at <= size keeps an empty last piece, so "720," fails. "720,1080" gives 720 (comma at 3), then
  // 1080 (comma clamped to 8), and at becomes 9, which ends the loop. into changes only when every
  // piece parses.
  for (std::size_t at = 0; at <= value->size();) {
    const auto comma = std::min(value->find(',', at), value->size());
    int n = 0;
    if (!parse(value->substr(at, comma - at), n)) {
      fail(key + " wants whole numbers separated by commas, not " + *value);
      return *this;
    }
    list.push_back(n);
    at = comma + 1;
  }
  into = std::move(list);
  return *this;
}

Options& Options::flag(const std::string& key, bool& into) {
  for (std::size_t i = 0; i < args_.size(); ++i) {
    if (!read_[i] && args_[i] == key) {
      // Every occurrence of the flag is marked, so a repeated flag is not reported as unknown.
      read_[i] = true;
      into = true;
    }
  }
  return *this;
}

std::string Options::problem() const {
  if (!problem_.empty()) return problem_;
  for (std::size_t i = 0; i < args_.size(); ++i) {
    if (!read_[i]) return "unknown argument " + args_[i];
  }
  return {};
}

}  // namespace bench
