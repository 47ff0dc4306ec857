#pragma once

#include <filesystem>
#include <string>

#include "platform/services.h"

namespace plat {

// The autostart directory of the freedesktop rules: $XDG_CONFIG_HOME/autostart, or
// ~/.config/autostart where XDG_CONFIG_HOME is unset or not an absolute path.
class XdgAutostart final : public Autostart {
 public:
  // Throws std::runtime_error when neither XDG_CONFIG_HOME nor HOME names a directory.
  static std::filesystem::path directory();

  // False, not an error, where there is no directory to look in.
  bool enabled(const std::string& fileName) override;
  void enable(const std::string& fileName, const std::string& entryText) override;
  void disable(const std::string& fileName) override;
};

}  // namespace plat
