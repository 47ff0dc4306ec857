#include "platform/xdg_autostart.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace plat {

namespace {

std::runtime_error failure(const std::string& what, const std::filesystem::path& path, int error) {
  return std::runtime_error(what + " " + path.string() + ": " + std::strerror(error));
}

// 0 once all of text is written, or the error that stopped it.
int writeAll(int fd, const std::string& text) {
  const char* at = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, at, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    at += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

std::optional<std::filesystem::path> findDirectory() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return std::filesystem::path(config) / "autostart";
  const char* home = std::getenv("HOME");
  if (!home || home[0] == '\0') return std::nullopt;
  return std::filesystem::path(home) / ".config" / "autostart";
}

}  // namespace

std::filesystem::path XdgAutostart::directory() {
  auto dir = findDirectory();
  if (!dir) throw std::runtime_error("Neither XDG_CONFIG_HOME nor HOME is set");
  return *dir;
}

bool XdgAutostart::enabled(const std::string& fileName) {
  // Without a home there is no entry; the menu asks at every start, so this is no error.
  const auto dir = findDirectory();
  std::error_code error;
  return dir && std::filesystem::exists(*dir / fileName, error);
}

void XdgAutostart::enable(const std::string& fileName, const std::string& entryText) {
  const std::filesystem::path dir = directory();
  std::error_code made;
  std::filesystem::create_directories(dir, made);
  if (made) throw failure("Cannot make the directory", dir, made.value());
  // Written beside its place and renamed there: the desktop never reads half an entry,
  // and whatever was at the entry's name (a link, say) is replaced, not written through.
  const std::filesystem::path path = dir / fileName;
  std::string temp = (dir / ("." + fileName + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) throw failure("Cannot create a file in", dir, errno);
  int error = ::fchmod(fd, 0644) == 0 ? 0 : errno;
  if (!error) error = writeAll(fd, entryText);
  if (!error && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && !error) error = errno;
  if (!error && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error) {
    ::unlink(temp.c_str());
    throw failure("Cannot write", path, error);
  }
}

void XdgAutostart::disable(const std::string& fileName) {
  const std::filesystem::path path = directory() / fileName;
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw failure("Cannot remove", path, errno);
}

}  // namespace plat
