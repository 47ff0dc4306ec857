#include "control_widgets.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QWindow>
#include <algorithm>

#include "platform/control.h"
#include "qt_convert.h"

namespace plat::qt {

FormWindow::FormWindow() { setAttribute(Qt::WA_OpaquePaintEvent); }

void FormWindow::setBackground(const QColor& color, const QPixmap& picture) {
  color_ = color;
  picture_ = picture;
  update();
}

void FormWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), color_);
  if (!picture_.isNull()) painter.drawPixmap(0, 0, picture_);
}

void FormWindow::closeEvent(QCloseEvent* event) {
  // The form decides: its unload destroys this window.
  event->ignore();
  // Copies, here and below: the handler may destroy the view, which clears them.
  if (auto f = onCloseRequest) f();
}

void FormWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // Only the window system's reports: a move this program makes reports itself at once.
  if (!event->spontaneous()) return;
  if (auto f = onMoved) f();
}

bool FormWindow::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) {
    if (auto f = onActivated) f();
  }
  if (event->type() == QEvent::WinIdChange) {
    // Expose events go to the window handle, not to the widget: watch the handle there
    // is now (installing the filter once more keeps a single one).
    if (QWindow* handle = windowHandle()) handle->installEventFilter(this);
  }
  return QWidget::event(event);
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed()) {
    if (auto f = onExposed) f();
  }
  return QWidget::eventFilter(watched, event);
}

bool Pressable::pressKey(const QKeyEvent* event) {
  const int key = event->key();
  const bool press = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (!press || modifiers != Qt::NoModifier || !onPress) return false;
  // A held key presses once.
  if (!event->isAutoRepeat()) {
    // A copy: the press may destroy this widget, which clears onPress.
    auto f = onPress;
    f();
  }
  return true;
}

void Pressable::paintFocusMark(QWidget& widget, FocusMark mark) {
  if (!widget.hasFocus()) return;
  QPainter painter(&widget);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::white, 1.2));
  painter.setBrush(Qt::NoBrush);
  const QRectF area(widget.rect());
  if (mark == FocusMark::Underline) {
    painter.drawLine(QPointF(area.left(), area.bottom() - 0.6), QPointF(area.right(), area.bottom() - 0.6));
    return;
  }
  // A ring inside a round button; round corners at the edge of a wider hot spot.
  const bool round = widget.width() == widget.height();
  const QRectF ring = round ? area.adjusted(2, 2, -2, -2) : area.adjusted(0.6, 0.6, -0.6, -0.6);
  const qreal radius = round ? ring.width() / 2 : 3;
  painter.drawRoundedRect(ring, radius, radius);
}

PictureWidget::PictureWidget(QWidget* parent) : QWidget(parent) {}

void PictureWidget::setPixmap(const QPixmap& pixmap, bool stretch) {
  pixmap_ = pixmap;
  stretch_ = stretch;
  update();
}

void PictureWidget::paintEvent(QPaintEvent*) {
  if (!pixmap_.isNull()) {
    QPainter painter(this);
    if (stretch_) {
      painter.drawPixmap(rect(), pixmap_);
    } else {
      painter.drawPixmap(0, 0, pixmap_);
    }
  }
  paintFocusMark(*this, FocusMark::Outline);
}

void PictureWidget::keyPressEvent(QKeyEvent* event) {
  if (!pressKey(event)) QWidget::keyPressEvent(event);
}

LabelWidget::LabelWidget(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setWordWrap(false);
}

void LabelWidget::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  paintFocusMark(*this, FocusMark::Underline);
}

void LabelWidget::keyPressEvent(QKeyEvent* event) {
  if (!pressKey(event)) QLabel::keyPressEvent(event);
}

ListModel::ListModel(const Control& control, QObject* parent)
    : QAbstractListModel(parent), control_(&control), rows_(static_cast<int>(control.items().size())) {}

int ListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

QVariant ListModel::data(const QModelIndex& index, int role) const {
  if (!control_ || role != Qt::DisplayRole || !index.isValid()) return {};
  const auto& items = control_->items();
  const auto row = static_cast<size_t>(index.row());
  return row < items.size() ? QVariant(qs(items[row])) : QVariant();
}

void ListModel::sync() {
  const int now = control_ ? static_cast<int>(control_->items().size()) : 0;
  if (now > rows_) {
    // Lines are only ever appended, or all cleared.
    beginInsertRows(QModelIndex(), rows_, now - 1);
    rows_ = now;
    endInsertRows();
  } else if (now < rows_) {
    beginResetModel();
    rows_ = now;
    endResetModel();
  }
}

void ListModel::detach() {
  beginResetModel();
  control_ = nullptr;
  rows_ = 0;
  endResetModel();
}

}  // namespace plat::qt
