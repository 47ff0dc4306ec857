#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

class QWebEngineFullScreenRequest;
class QWebEngineView;
class QWidget;

namespace plat::qt::web {

// Grants a page's full-screen requests: the view moves into a window of its own that
// covers the screen above other windows, and back into its place in its form, with its
// geometry, stacking and visibility, when the page leaves full screen (its own exit,
// the player's button, Escape, closing that window). The form and its window are not
// touched, but for the window's place above other windows, which it leaves meanwhile
// and takes again afterwards. Lives as a child of the view.
class FullScreen final : public QObject {
 public:
  explicit FullScreen(QWebEngineView& view);
  ~FullScreen() override;

 private:
  void requested(QWebEngineFullScreenRequest request);
  void enter();
  void leave();

  QWebEngineView& view_;
  QPointer<QWidget> window_;  // the full-screen window, while the view is in it
  // Where the view was in its form.
  QPointer<QWidget> parent_;
  QPointer<QWidget> above_;  // the sibling just above it, if any
  QRect geometry_;
  bool hidden_ = false;
  QPointer<QWidget> form_;  // the form's window
  bool formAbove_ = false;  // whether it was kept above other windows
};

}  // namespace plat::qt::web
