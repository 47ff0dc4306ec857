/*
 * Shows a modal message box and returns only once the user has closed it.
 */
#include <QMessageBox>

#include "qt_convert.h"
#include "qt_services.h"

namespace plat::qt {

void QtMessageBoxes::show(const std::string& textUtf8, MessageIcon icon, const std::string& titleUtf8) {
  // The program breaks its lines with a lone carriage return.
  QString text = qs(textUtf8);
  // Pairs go first: "a\r\nb" becomes "a\nb", whereas replacing lone returns first would give
  // "a\n\nb".
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  const QString title = qs(titleUtf8.empty() ? applicationTitle_ : titleUtf8);

  QMessageBox box(icon == MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::Information, title, text,
                  QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace plat::qt
