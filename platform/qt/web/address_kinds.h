#pragma once

class QUrl;

namespace plat::qt::web {

// plat::isWebAddress for a QUrl: the only kind of address a page may hand to the
// user's browser, and the only kind a page may navigate a view to by itself.
bool isWebAddress(const QUrl& url);

// An address whose content the web engine makes itself (about:blank, about:srcdoc,
// data:, blob:): it stays inside the view.
bool isInternalAddress(const QUrl& url);

}  // namespace plat::qt::web
