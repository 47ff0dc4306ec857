#pragma once

#include <stdexcept>
#include <string>

namespace core {

// A data file that could not be opened, read, written or deleted. The text names the
// file, the directory it was looked for in, and the system's reason.
class FileError : public std::runtime_error {
 public:
  FileError(const std::string& action, const std::string& path, int error);
  // With the reason in words where the system's text for the error would mislead.
  FileError(const std::string& action, const std::string& path, int error, const std::string& reason);
  int error() const { return error_; }
  bool notFound() const;

 private:
  int error_;
};

}  // namespace core
