/*
 * Classifies QUrl addresses: web ones through the shared check on the fully encoded string,
 * engine-made ones by their scheme.
 */
#include "address_kinds.h"

#include <QUrl>

#include "platform/web_address.h"

namespace plat::qt::web {

bool isWebAddress(const QUrl& url) { return plat::isWebAddress(url.toString(QUrl::FullyEncoded).toStdString()); }

bool isInternalAddress(const QUrl& url) {
  const QString scheme = url.scheme();
  // Only about:blank and about:srcdoc count.
  if (scheme == u"about") return url.path() == u"blank" || url.path() == u"srcdoc";
  return url.isValid() && (scheme == u"data" || scheme == u"blob");
}

}  // namespace plat::qt::web
