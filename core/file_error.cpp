#include "core/file_error.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace core {

namespace {
std::string describe(const std::string& action, const std::string& path, int error) {
  std::error_code ec;
  const auto dir = std::filesystem::absolute(path, ec).parent_path().string();
  return "\"" + path + "\" dosyası " + action + " (klasör: " + dir + "): " + std::strerror(error);
}
}  // namespace

FileError::FileError(const std::string& action, const std::string& path, int error)
    : std::runtime_error(describe(action, path, error)), error_(error) {}

bool FileError::notFound() const { return error_ == ENOENT; }

}  // namespace core
