#pragma once

#include <stdexcept>

namespace plat {

// A file the program needs (an image of a layout, a picture) cannot be found or read.
struct FileNotFound : std::runtime_error {
  using runtime_error::runtime_error;
};

}  // namespace plat
