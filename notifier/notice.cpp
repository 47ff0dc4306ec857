/*
 * Shows the popup, loads the notice page into its link browser and starts Timer4's wait.
 */
#include "notifier/notice.h"

namespace notifier {

void raiseNotice(plat::FormSlot<Haberci>& haberci, const std::string& addressUtf8) {
  Haberci& popup = haberci();
  popup.show();
  popup.control("link").navigate(addressUtf8);
  popup.control("Timer4").setEnabled(true);
}

}  // namespace notifier
