#include "accessibility.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QWidget>

#include "control_widgets.h"
#include "platform/layout.h"
#include "qt_convert.h"

namespace plat::qt::accessibility {

namespace {

// The role a widget is told with, where Qt's own interface would not say it.
constexpr char kRoleProperty[] = "suvratvAccessibleRole";

// Whether a push button is the one seen at its place (another may cover it).
constexpr char kSeenProperty[] = "suvratvAccessibleSeen";

// An image or a label that acts as a push button. Its press action presses it as the
// keyboard does. While another control covers it, it is told as not showing: screen
// readers pass over it as over a hidden one.
class PushButtonLike final : public QAccessibleWidget {
 public:
  explicit PushButtonLike(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {}

  QString text(QAccessible::Text t) const override {
    // A label that acts as a button is named by its text.
    auto* label = qobject_cast<QLabel*>(widget());
    if (t == QAccessible::Name && label && widget()->accessibleName().isEmpty()) return label->text();
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    const QVariant seen = widget()->property(kSeenProperty);
    if (seen.isValid() && !seen.toBool()) {
      s.invisible = true;
      s.focusable = false;
    }
    return s;
  }

  QStringList actionNames() const override { return {pressAction()}; }

  void doAction(const QString& name) override {
    if (name != pressAction() || !widget()->isVisible() || state().invisible) return;
    if (auto* pressable = dynamic_cast<Pressable*>(widget()); pressable && pressable->onPress) {
      auto f = pressable->onPress;
      f();
    }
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

void setSeen(QWidget* widget, bool seen) {
  const QVariant before = widget->property(kSeenProperty);
  widget->setProperty(kSeenProperty, seen);
  if (before.isValid() && before.toBool() == seen) return;
  if (!QAccessible::isActive() || !widget->isVisible()) return;
  QAccessibleEvent event(widget, seen ? QAccessible::ObjectShow : QAccessible::ObjectHide);
  QAccessible::updateAccessibility(&event);
}

void describe(QWidget* window, const FormSpec& spec) {
  setRole(window, spec.takesFocus ? QAccessible::Window : QAccessible::Notification);
  if (!spec.accessibleName.empty()) window->setAccessibleName(qs(spec.accessibleName));
}

}  // namespace plat::qt::accessibility
