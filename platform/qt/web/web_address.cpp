#include "web_address.h"

#include <QUrl>

#include "platform/web_address.h"

namespace plat::qt::web {

bool isWebAddress(const QUrl& url) {
  // QUrl writes the scheme in lower case, as the program's own rule expects it.
  return url.isValid() && !url.host().isEmpty() && plat::isWebAddress(url.toString(QUrl::FullyEncoded).toStdString());
}

bool isInternalAddress(const QUrl& url) {
  const QString scheme = url.scheme();
  if (scheme == u"about") return url.path() == u"blank" || url.path() == u"srcdoc";
  return url.isValid() && (scheme == u"data" || scheme == u"blob");
}

}  // namespace plat::qt::web
