/*
 * Passes web addresses, fully encoded, to the system browser.
 */
#include "browser_hand_off.h"

#include <QUrl>

#include "address_kinds.h"
#include "platform/services.h"

namespace plat::qt::web {

void BrowserHandOff::open(const QUrl& url) {
  // The address is checked first, so one that is not a web address never uses up the second.
  if (!isWebAddress(url) || !limit_.allow(HandOffLimit::Clock::now())) return;
  browser_.open(url.toString(QUrl::FullyEncoded).toStdString());
}

}  // namespace plat::qt::web
