/*
 * Refuses a page's three kinds of request as they come, without a prompt: a feature permission is
 * answered as denied by the user, and protocol-handler and file-system requests are rejected.
 */
#include "web_permissions.h"

#include <QWebEngineFileSystemAccessRequest>
#include <QWebEnginePage>
#include <QWebEngineRegisterProtocolHandlerRequest>

namespace plat::qt::web {

void refusePermissions(QWebEnginePage& page) {
  // The page is each connection's context, so the handlers go when the page does.
  QObject::connect(&page, &QWebEnginePage::featurePermissionRequested, &page,
                   [&page](const QUrl& origin, QWebEnginePage::Feature feature) {
                     page.setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
                   });
  QObject::connect(&page, &QWebEnginePage::registerProtocolHandlerRequested, &page,
                   [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
  QObject::connect(&page, &QWebEnginePage::fileSystemAccessRequested, &page,
                   [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
}

}  // namespace plat::qt::web
