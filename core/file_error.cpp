/*
 * Builds the text of each FileError from a Turkish verb phrase, the path, the absolute directory
 * the path resolves to, and the system's text for the error number or a reason given in words.
 */
#include "core/file_error.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace core {

namespace {
std::string describe(const std::string& action, const std::string& path, const std::string& reason) {
  std::error_code ec;
  // With the error_code overload a path that cannot be made absolute gives an empty directory
  // instead of an exception, and building the message never fails.
  const auto dir = std::filesystem::absolute(path, ec).parent_path().string();
  return "\"" + path + "\" dosyası " + action + " (klasör: " + dir + "): " + reason;
}
}  // namespace

FileError::FileError(const std::string& action, const std::string& path, int error)
    : std::runtime_error(describe(action, path, std::strerror(error))), error_(error) {}

FileError::FileError(const std::string& action, const std::string& path, int error, const std::string& reason)
    : std::runtime_error(describe(action, path, reason)), error_(error) {}

bool FileError::notFound() const { return error_ == ENOENT; }

}  // namespace core
