#pragma once

#include <string>

#include "notifier/haberci.h"
#include "platform/application.h"

namespace notifier {

// Announces a notice: shows the popup (loading it first when it is not loaded),
// navigates its browser to the notice's page and starts the five-second wait. Whether
// it slides in or plays the sound is the popup's own decision when the wait is over.
void raiseNotice(plat::FormSlot<Haberci>& haberci, const std::string& addressUtf8);

}  // namespace notifier
