#include "qt_form_view.h"

#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <algorithm>

#include "accessibility.h"
#include "control_widgets.h"
#include "mouse_router.h"
#include "platform/application.h"
#include "platform/errors.h"
#include "platform/form.h"
#include "platform/push_button.h"
#include "platform/units.h"
#include "qt_context.h"
#include "qt_convert.h"
#include "task_list_minimize.h"
#include "web/web_view.h"
#include "x11_window.h"

namespace plat::qt {

namespace {

// How long after a window is first shown the window manager is taken to have placed it.
constexpr int kMapSettleMs = 250;

bool hasWidget(ControlKind kind) { return kind != ControlKind::Timer && kind != ControlKind::HttpFetch; }

bool hasFont(const Font& font) { return !font.family.empty() || font.points > 0 || font.bold; }

QIcon loadIcon(const std::string& path) {
  QIcon icon(qs(path));
  if (icon.isNull()) throw FileNotFound("Cannot load the icon " + path);
  return icon;
}

// Runs a control's handler through the program's dispatch. The handler is copied: it
// may replace itself while it runs.
void fire(Control& control, std::function<void()> Control::*handler) {
  control.form().app().dispatch([&control, handler] {
    if (auto h = control.*handler) h();
  });
}

}  // namespace

QtFormView::QtFormView(Context& ctx, Form& form) : ctx_(ctx), form_(form), connections_(std::make_unique<QObject>()) {
  try {
    build();
  } catch (...) {
    teardown();
    throw;
  }
}

QtFormView::~QtFormView() { teardown(); }

void QtFormView::build() {
  const FormSpec& spec = form_.spec();
  auto* window = new FormWindow();
  window_ = window;

  Qt::WindowFlags flags;
  if (!spec.takesFocus) {
    // A popup: never activated, never focused, never framed.
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
  } else if (spec.border == BorderStyle::None) {
    flags = Qt::Tool | Qt::FramelessWindowHint;
  } else {
    flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
            Qt::MSWindowsFixedSizeDialogHint;
  }
  window->setWindowFlags(flags);
  // The layouts were drawn for an 8-point sans-serif default font; a larger desktop
  // default would cut the captions at their laid-out widths.
  window->setFont(QFont(QStringLiteral("Arial"), 8));
  window->setBackground(toQColor(spec.backColor), spec.picture.empty() ? QPixmap() : ctx_.pixmap(spec.picture));
  if (!spec.icon.empty()) window->setWindowIcon(loadIcon(spec.icon));
  accessibility::describe(window, spec);

  // The images and labels that act as buttons are made last, from left to right: the
  // order in which Tab reaches them, after the window's other controls (the first
  // focus stays with those).
  std::vector<Control*> buttons;
  for (const auto& control : form_.controls()) {
    if (control->spec().accessibleButton) {
      buttons.push_back(control.get());
    } else {
      createControl(*control);
    }
  }
  std::stable_sort(buttons.begin(), buttons.end(),
                   [](const Control* a, const Control* b) { return a->left() < b->left(); });
  for (Control* button : buttons) createControl(*button);
  stackControls();
  showButtons(nullptr);
  focusFirstPage();

  window->onCloseRequest = [&form = form_] { form.app().dispatch([&form] { form.unload(); }); };
  window->onActivated = [&form = form_] { form.app().formActivated(form); };
  window->onMoved = [this] { windowMoved(); };
  window->onExposed = [this] { windowMoved(); };

  applyGeometry();
  // The native window exists from here on, so that the title and the window states
  // are in place before it is first mapped.
  window->winId();
  applyCaption();
  x11::addSkipTaskbar(window);
  applyVisibility();
}

void QtFormView::teardown() {
  connections_.reset();
  for (auto& [control, entry] : entries_) {
    ctx_.mouse().unbind(entry.widget);
    if (entry.list) entry.list->detach();
  }
  entries_.clear();
  if (!window_) return;
  ctx_.mouse().stopMoving(window_);
  window_->onCloseRequest = nullptr;
  window_->onActivated = nullptr;
  window_->onMoved = nullptr;
  window_->onExposed = nullptr;
  window_->hide();
  // Later: this may run inside one of the window's own event handlers.
  window_->deleteLater();
  window_ = nullptr;
}

QWidget* QtFormView::window() const { return window_; }

QWidget* QtFormView::widgetOf(const Control& control) const {
  auto it = entries_.find(&control);
  return it == entries_.end() ? nullptr : it->second.widget;
}

void QtFormView::createControl(Control& control) {
  if (!hasWidget(control.kind())) return;
  QWidget* parent = window_;
  if (const Control* container = control.container()) {
    if (QWidget* w = widgetOf(*container)) parent = w;
  }

  Entry& entry = entries_[&control];
  bool nativeClick = false;
  switch (control.kind()) {
    case ControlKind::PictureBox:
    case ControlKind::Image:
      entry.picture = new PictureWidget(parent);
      entry.pressable = entry.picture;
      entry.widget = entry.picture;
      break;
    case ControlKind::Label: {
      auto* label = new LabelWidget(parent);
      entry.pressable = label;
      entry.widget = label;
      break;
    }
    case ControlKind::Frame: entry.widget = new QGroupBox(parent); break;
    case ControlKind::CommandButton: {
      auto* button = new QPushButton(parent);
      QObject::connect(button, &QPushButton::clicked, connections_.get(),
                       [&control] { fire(control, &Control::onClick); });
      entry.widget = button;
      nativeClick = true;
      break;
    }
    case ControlKind::CheckBox: {
      auto* box = new QCheckBox(parent);
      QObject::connect(box, &QCheckBox::clicked, connections_.get(), [&control, box] {
        const Qt::CheckState state = box->checkState();
        const int value = state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0;
        control.form().app().dispatch([&control, value] {
          control.setValue(value);
          if (auto h = control.onClick) h();
        });
      });
      entry.check = box;
      entry.widget = box;
      nativeClick = true;
      break;
    }
    case ControlKind::ListBox: {
      auto* view = new QListView(parent);
      entry.list = new ListModel(control, view);
      view->setModel(entry.list);
      view->setUniformItemSizes(true);
      view->setSelectionMode(QAbstractItemView::SingleSelection);
      view->setEditTriggers(QAbstractItemView::NoEditTriggers);
      view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      // Lines longer than the box are cut at its edge, not shortened with an ellipsis:
      // the list's lines carry their record number and address out of sight.
      view->setTextElideMode(Qt::ElideNone);
      view->viewport()->setAttribute(Qt::WA_NoMousePropagation);
      view->viewport()->setMouseTracking(true);
      QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, connections_.get(),
                       [this, &control](const QModelIndex& current) {
                         if (syncing_) return;
                         const int row = current.isValid() ? current.row() : -1;
                         if (row == control.listIndex()) return;
                         control.form().app().dispatch([&control, row] { control.setListIndex(row); });
                       });
      entry.listView = view;
      entry.widget = view;
      break;
    }
    case ControlKind::Browser: {
      web::View* view = web::makeView(ctx_.webEngine(), parent, control.spec().retryUnreachable);
      entry.browser = view;
      entry.widget = view;
      break;
    }
    case ControlKind::Timer:
    case ControlKind::HttpFetch: break;
  }

  QWidget* w = entry.widget;
  w->setGeometry(pixelRect(control.left(), control.top(), control.width(), control.height()));
  if (!control.toolTip().empty()) w->setToolTip(qs(control.toolTip()));
  accessibility::describe(w, control.spec());
  if (!control.spec().accessibleButton) entry.pressable = nullptr;
  if (entry.pressable) entry.pressable->onPress = [&control] { pressButton(control); };
  if (hasFont(control.spec().font)) w->setFont(toQFont(control.spec().font, w->font()));
  applyControlText(control, entry);
  // Labels always: a label's colour is its own, not its container's.
  if (control.kind() == ControlKind::Label || control.spec().foreColor) applyForeColor(control, entry);
  if (entry.check) applyValue(control, entry);
  if (entry.list && control.listIndex() >= 0) applySelection(control, entry);
  ctx_.mouse().bind(w, entry.browser ? nullptr : &control, nativeClick);
  if (control.visible()) loadImage(control, entry);
  w->setVisible(control.visible());
}

void QtFormView::stackControls() {
  // Qt stacks siblings in the order of raise(): raise them from the bottom up.
  // Windowless controls lie below windowed ones; within each group, a control listed
  // earlier lies above the ones listed after it.
  const auto& controls = form_.controls();
  for (const bool windowed : {false, true}) {
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
      if (isWindowed((*it)->kind()) != windowed) continue;
      if (QWidget* w = widgetOf(**it)) w->raise();
    }
  }
}

void QtFormView::focusFirstPage() {
  if (!form_.spec().takesFocus) return;
  // The first web view holds the first focus, as before the buttons took any: keys go
  // to the page (its player) until the user moves on. Qt would give it to the first
  // button, as a view's page makes its focusable widget only later.
  for (const auto& control : form_.controls()) {
    auto it = entries_.find(control.get());
    if (it != entries_.end() && it->second.browser) {
      it->second.browser->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
}

void QtFormView::showButtons(QWidget* focused) {
  QWidget* replaced = nullptr;
  for (auto& [control, entry] : entries_) {
    if (!entry.pressable) continue;
    const bool seen = seenAtItsPlace(*control);
    accessibility::setSeen(entry.widget, seen);
    if (form_.spec().takesFocus) entry.widget->setFocusPolicy(seen ? Qt::TabFocus : Qt::NoFocus);
    if (!seen && entry.widget == focused) replaced = focused;
  }
  if (!replaced) return;
  // The keyboard stays at the place of a button that went (a pressed look, a second
  // state): with the button seen there now.
  for (auto& [control, entry] : entries_) {
    if (entry.pressable && entry.widget != replaced && entry.widget->parentWidget() == replaced->parentWidget() &&
        entry.widget->geometry().intersects(replaced->geometry()) && seenAtItsPlace(*control)) {
      entry.widget->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
}

void QtFormView::loadImage(Control& control, Entry& entry) {
  if (!entry.picture || entry.imageLoaded || control.spec().image.empty()) return;
  const bool stretch = control.kind() == ControlKind::Image && control.spec().stretch;
  entry.picture->setPixmap(ctx_.pixmap(control.spec().image), stretch);
  entry.imageLoaded = true;
}

void QtFormView::applyGeometry() {
  placeWindow();
  applyVisibility();
}

void QtFormView::placeWindow() {
  const QPoint at(twipsToPixels(form_.left()), twipsToPixels(form_.top()));
  rememberRequest(at);
  // A window cannot be smaller than a pixel: below that it is hidden instead.
  const QSize size(std::max(1, twipsToPixels(form_.width())), std::max(1, twipsToPixels(form_.height())));
  if (framedByWindowManager()) {
    // The position is the frame's, the size the client area's.
    window_->setFixedSize(size);
    window_->move(at);
  } else {
    window_->setGeometry(QRect(at, size));
  }
}

void QtFormView::rememberRequest(QPoint at) {
  requested_.push_back(at);
  if (requested_.size() > 16) requested_.pop_front();
}

bool QtFormView::framedByWindowManager() const {
  return form_.spec().border == BorderStyle::FixedDialog && form_.spec().takesFocus;
}

void QtFormView::applyVisibility() {
  const bool wanted = form_.visible() && twipsToPixels(form_.width()) >= 1 && twipsToPixels(form_.height()) >= 1;
  if (wanted == window_->isVisible()) return;
  if (!wanted) {
    window_->hide();
    return;
  }
  if (!framedByWindowManager()) {
    const QPoint at = QPoint(twipsToPixels(form_.left()), twipsToPixels(form_.top())) - mapOffset_;
    if (at != window_->pos()) {
      rememberRequest(at);
      window_->move(at);
    }
    mapping_ = at;
  }
  // Window managers drop the window's states when it is withdrawn, possibly only after
  // this show when it follows a hide closely: set the state before mapping, for the
  // window manager's first look, and ask for it once more after mapping.
  x11::addSkipTaskbar(window_);
  window_->show();
  x11::addSkipTaskbar(window_);
  if (!form_.spec().takesFocus) x11::claimNoAttention(window_);
}

void QtFormView::applyCaption() {
  const QString title = qs(form_.caption());
  window_->setWindowTitle(title);
}

void QtFormView::windowMoved() {
  if (!window_->isVisible()) return;
  // Until the window manager has placed a newly mapped window and shown it, the X
  // server may have it at a passing place (openbox 3.6.1: in its new frame, still at 0,0)
  // where Qt reports it too: no one moved it there, and no report follows when the
  // frame reaches its place. The position is judged once the window is exposed.
  const QWindow* handle = window_->windowHandle();
  if (!handle || !handle->isExposed()) return;
  if (mapping_) {
    // Judged once the window manager is done placing the window: fluxbox 1.3.7 shows it
    // at a passing place first, where its frame's title bar would push it.
    const QPoint asked = *mapping_;
    mapping_.reset();
    QTimer::singleShot(kMapSettleMs, connections_.get(), [this, asked] { learnMapOffset(asked); });
  }
  const QPoint at = window_->pos();
  if (at == QPoint(twipsToPixels(form_.left()), twipsToPixels(form_.top()))) return;
  if (std::find(requested_.begin(), requested_.end(), at) != requested_.end()) return;
  const std::optional<QPoint> real = x11::clientPosition(window_);
  if (real && *real != window_->geometry().topLeft()) {
    // Qt took a wrong position while the window is elsewhere. Seen with Qt 6.4.2 (xcb)
    // under openbox as a window is mapped: Qt reports it at 0,0 while the X server has
    // it at its place. Placing it anew corrects Qt's idea.
    placeWindow();
    return;
  }
  // Moved by the user or the window manager.
  followWindow();
}

void QtFormView::learnMapOffset(QPoint asked) {
  if (!window_ || !window_->isVisible()) return;
  const std::optional<QPoint> real = x11::clientPosition(window_);
  if (!real) return;
  const QPoint offset = *real - asked;
  // Only what a frame's left border and title bar would take; a window placed farther
  // off was placed for another reason (kept on the screen, say).
  const bool frameLike = offset.x() >= 0 && offset.x() <= 32 && offset.y() >= 0 && offset.y() <= 64;
  mapOffset_ = frameLike ? offset : QPoint();
}

void QtFormView::followWindow() {
  // The form's position follows, so that the program reads (and keeps) where the
  // window is; the window is not moved once more for it.
  const QPoint at = window_->pos();
  QScopedValueRollback<bool> guard(syncing_, true);
  form_.move(pixelsToTwips(at.x()), pixelsToTwips(at.y()));
}

void QtFormView::formChanged(FormProp prop) {
  if (!window_) return;
  switch (prop) {
    case FormProp::Geometry:
      if (!syncing_) applyGeometry();
      break;
    case FormProp::Visible:
      applyVisibility();
      if (form_.visible() && form_.spec().takesFocus && window_->isVisible()) {
        taskList::restore(window_);
        window_->raise();
        x11::activate(window_);
      }
      break;
    case FormProp::Caption: applyCaption(); break;
  }
}

void QtFormView::controlChanged(Control& control, ControlProp prop) {
  auto it = entries_.find(&control);
  if (it == entries_.end()) return;
  Entry& entry = it->second;
  QWidget* w = entry.widget;
  QWidget* focused = window_->focusWidget();
  switch (prop) {
    case ControlProp::Geometry:
      w->setGeometry(pixelRect(control.left(), control.top(), control.width(), control.height()));
      showButtons(focused);
      break;
    case ControlProp::Visible:
      if (control.visible()) loadImage(control, entry);
      w->setVisible(control.visible());
      showButtons(focused);
      break;
    case ControlProp::Caption: applyControlText(control, entry); break;
    case ControlProp::ToolTip: w->setToolTip(qs(control.toolTip())); break;
    case ControlProp::ForeColor: applyForeColor(control, entry); break;
    case ControlProp::Items:
      if (entry.list) {
        QScopedValueRollback<bool> guard(syncing_, true);
        entry.list->sync();
      }
      break;
    case ControlProp::Selection:
      if (entry.list) applySelection(control, entry);
      break;
    case ControlProp::Value:
      if (entry.check) applyValue(control, entry);
      break;
    case ControlProp::Enabled: w->setEnabled(control.enabled()); break;
  }
}

void QtFormView::applyControlText(Control& control, Entry& entry) {
  const QString text = qs(control.caption());
  switch (control.kind()) {
    case ControlKind::Label: static_cast<QLabel*>(entry.widget)->setText(text); break;
    case ControlKind::Frame: static_cast<QGroupBox*>(entry.widget)->setTitle(text); break;
    case ControlKind::CommandButton: static_cast<QPushButton*>(entry.widget)->setText(text); break;
    case ControlKind::CheckBox: entry.check->setText(text); break;
    default: break;
  }
}

void QtFormView::applyForeColor(Control& control, Entry& entry) {
  const QColor color = toQColor(control.foreColor());
  QPalette palette = entry.widget->palette();
  palette.setColor(QPalette::WindowText, color);
  palette.setColor(QPalette::ButtonText, color);
  palette.setColor(QPalette::Text, color);
  entry.widget->setPalette(palette);
}

void QtFormView::applyValue(Control& control, Entry& entry) {
  if (control.value() == 2) {
    entry.check->setCheckState(Qt::PartiallyChecked);
  } else {
    entry.check->setTristate(false);
    entry.check->setChecked(control.value() != 0);
  }
}

void QtFormView::applySelection(Control& control, Entry& entry) {
  QScopedValueRollback<bool> guard(syncing_, true);
  QItemSelectionModel* selection = entry.listView->selectionModel();
  const int row = control.listIndex();
  if (row < 0) {
    selection->clear();
    return;
  }
  const QModelIndex index = entry.list->index(row);
  selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  entry.listView->scrollTo(index);
}

void QtFormView::navigate(Control& browser, const std::string& url) {
  auto it = entries_.find(&browser);
  if (it == entries_.end() || !it->second.browser) return;
  Entry& entry = it->second;
  // A view that has never loaded a page shows a blank one already: loading
  // "about:blank" there would only set the web engine to work ahead of the pages that
  // matter at start-up.
  if (!entry.navigated && url == "about:blank") return;
  entry.navigated = true;
  entry.browser->navigate(QUrl::fromUserInput(qs(url)));
}

void QtFormView::setRegion(const Region& region) { window_->setMask(toQRegion(region)); }

void QtFormView::setTopmost(bool topmost) {
  // Through the native window only: QWidget::setWindowFlags would hide the window and
  // make it anew. The widget's copy of the flags is kept in step for later re-creations.
  Qt::WindowFlags flags = window_->windowFlags();
  flags.setFlag(Qt::WindowStaysOnTopHint, topmost);
  window_->overrideWindowFlags(flags);
  if (QWindow* handle = window_->windowHandle()) handle->setFlag(Qt::WindowStaysOnTopHint, topmost);
}

void QtFormView::hideFromTaskList() { x11::addSkipTaskbar(window_); }

void QtFormView::minimizeToTaskList() { taskList::minimize(window_); }

bool QtFormView::startSystemMove() {
  requested_.clear();  // from now on the user places the window
  QWindow* handle = window_->windowHandle();
  if (handle && window_->isVisible() && handle->startSystemMove()) {
    // The window manager takes the press: no mouse-up follows it.
    ctx_.mouse().forgetPress();
    return true;
  }
  ctx_.mouse().startManualMove(window_, [this] { followWindow(); });
  return false;
}

std::unique_ptr<FormView> QtFormViews::create(Form& form) { return std::make_unique<QtFormView>(ctx_, form); }

}  // namespace plat::qt
