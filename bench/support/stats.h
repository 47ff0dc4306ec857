#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline std::string fixed(double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

// One line of the results table: what was measured, the figure, the target, whether it
// is met.
inline std::string tableRow(const std::string& measure, const std::string& figure, const std::string& target,
                            bool met) {
  return "| " + measure + " | " + figure + " | " + target + " | " + (met ? "met" : "**missed**") + " |\n";
}

}  // namespace bench
