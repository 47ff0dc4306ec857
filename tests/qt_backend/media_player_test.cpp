// The TV page as the desktop's player on Qt: its sound.
#include <gtest/gtest.h>

#include <QWebEnginePage>
#include <QWebEngineView>
#include <stdexcept>

#include "media/qt_media_controls.h"
#include "support.h"

using namespace qtest_support;

namespace {

// The published page's mute follows setMuted, including a value set before anything was published,
// while the other browser page keeps its sound.
TEST(QtMediaControls, TheSoundEntryMutesThePublishedPageOnly) {
  Harness h;
  plat::FormSpec spec = formSpec(plat::BorderStyle::None, 100, 100, 400, 300);
  spec.controls = {control("Tv", plat::ControlKind::Browser, 0, 0, 400, 150),
                   control("chat", plat::ControlKind::Browser, 0, 150, 400, 150),
                   control("caption", plat::ControlKind::Label, 0, 0, 50, 20)};
  TestForm& form = h.load(spec);
  plat::MediaControls& media = h.app.services().media;
  // Only a browser control can be published; the label is refused with std::logic_error.
  EXPECT_THROW(media.publish(form.control("caption"), "SuvraTV Zezi", "suvratv"), std::logic_error);

  media.setMuted(true);  // before there is a page: it is muted once published
  media.publish(form.control("Tv"), "SuvraTV Zezi", "suvratv");
  // Both browser controls are QWebEngineViews, so their pages can be asked directly whether their
  // audio is muted.
  QWebEnginePage* tv = qobject_cast<QWebEngineView*>(form.widget("Tv"))->page();
  QWebEnginePage* chat = qobject_cast<QWebEngineView*>(form.widget("chat"))->page();
  EXPECT_TRUE(tv->isAudioMuted());
  EXPECT_FALSE(chat->isAudioMuted());
  media.setMuted(false);
  EXPECT_FALSE(tv->isAudioMuted());
  // muted() reports the value last passed to setMuted.
  EXPECT_FALSE(media.muted());
}

}  // namespace
