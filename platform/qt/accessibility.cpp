#include "accessibility.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include "platform/layout.h"
#include "qt_convert.h"

namespace plat::qt::accessibility {

namespace {

// The role a widget is told with, where Qt's own interface would not say it.
constexpr char kRoleProperty[] = "suvratvAccessibleRole";

// An image or a label that acts as a push button. Its press action is a left click in
// its middle, delivered to its window as the window system delivers the mouse, so that
// the control sees the same press and release as from the mouse.
class PushButtonLike final : public QAccessibleWidget {
 public:
  explicit PushButtonLike(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {}

  QString text(QAccessible::Text t) const override {
    // A label that acts as a button is named by its text.
    auto* label = qobject_cast<QLabel*>(widget());
    if (t == QAccessible::Name && label && widget()->accessibleName().isEmpty()) return label->text();
    return QAccessibleWidget::text(t);
  }

  QStringList actionNames() const override { return {pressAction()}; }

  void doAction(const QString& name) override {
    if (name != pressAction() || !widget()->isVisible()) return;
    QWidget* top = widget()->window();
    QWindow* window = top->windowHandle();
    if (!window) return;
    const QPoint middle = widget()->rect().center();
    const QPointF at = widget()->mapTo(top, middle);
    const QPointF global = widget()->mapToGlobal(middle);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
  }

  QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget) return nullptr;
  bool hasRole = false;
  const int role = widget->property(kRoleProperty).toInt(&hasRole);
  if (!hasRole) return nullptr;
  if (role == QAccessible::Button) return new PushButtonLike(widget);
  return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role));
}

// Gives the widget its role. Before anything else that could make Qt create and keep
// the widget's interface (a change of its name does).
void setRole(QWidget* widget, QAccessible::Role role) {
  // Installed once; a factory installed later is asked before Qt's own.
  static const bool installed = (QAccessible::installFactory(factory), true);
  (void)installed;
  widget->setProperty(kRoleProperty, static_cast<int>(role));
}

}  // namespace

void describe(QWidget* widget, const ControlSpec& spec) {
  if (spec.accessibleButton) setRole(widget, QAccessible::Button);
  QString name = qs(spec.accessibleName);
  if (name.isEmpty()) name = qs(spec.toolTip).simplified();
  if (!name.isEmpty()) widget->setAccessibleName(name);
}

void describe(QWidget* window, const FormSpec& spec) {
  setRole(window, spec.takesFocus ? QAccessible::Window : QAccessible::Notification);
  if (!spec.accessibleName.empty()) window->setAccessibleName(qs(spec.accessibleName));
}

}  // namespace plat::qt::accessibility
