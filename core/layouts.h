#pragma once

#include <string>

#include "platform/layout.h"

namespace core::layouts {

// The four windows as they are laid out when created. Geometry in twips.
plat::FormSpec SuvraTVDuze(const std::string& siteName);
plat::FormSpec haberci();
plat::FormSpec Ayarlar();
plat::FormSpec Hakkinda();

}  // namespace core::layouts
