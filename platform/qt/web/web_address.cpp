/*
 * Sorts addresses for the navigation policy. A web address is a valid http or https URL with a
 * host; an internal one is defined below.
 */
#include "web_address.h"

#include <QUrl>

namespace plat::qt::web {

bool isWebAddress(const QUrl& url) {
  const QString scheme = url.scheme();
  return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

bool isInternalAddress(const QUrl& url) {
  const QString scheme = url.scheme();
  // An about: address is judged by its path alone, blank or srcdoc, without the validity check the
  // other schemes need.
  if (scheme == u"about") return url.path() == u"blank" || url.path() == u"srcdoc";
  return url.isValid() && (scheme == u"data" || scheme == u"blob");
}

}  // namespace plat::qt::web
