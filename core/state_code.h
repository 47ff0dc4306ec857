#pragma once

#include <optional>

namespace core {

// A small state code with fixed meanings. A code that nothing has set yet is unset and
// matches no code.
class StateCode {
 public:
  StateCode() = default;
  StateCode(int code) : code_(code) {}  // NOLINT: assigned from plain codes like the original values
  bool is(int code) const { return code_ == code; }
  bool isSet() const { return code_.has_value(); }
  std::optional<int> value() const { return code_; }
  bool operator==(const StateCode&) const = default;

 private:
  std::optional<int> code_;
};

}  // namespace core
