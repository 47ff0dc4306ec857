#include "service/chat_panel.h"

#include "core/file_error.h"
#include "platform/errors.h"
#include "platform/units.h"

namespace service {

ChatPanel::ChatPanel(core::Context& ctx, plat::Form& window, std::function<void()> formKes)
    : ctx_(ctx), window_(window), formKes_(std::move(formKes)) {}

void ChatPanel::Sohbet_Click() {
  // A failing step abandons the rest of the toggle and nothing is shown, so the layout
  // may stay half switched; the next click toggles again from ChatState. Only a missing
  // file ends the program.
  try {
    if (ctx_.m.ChatState.is(1)) {
      close();
    } else {
      open();
    }
  } catch (const core::FileError& e) {
    if (e.notFound()) endForMissingFile();
  } catch (const plat::FileNotFound&) {
    endForMissingFile();
  } catch (...) {
  }
}

// In both directions formKes runs before ChatState changes: it cuts the outline from the
// state before the toggle.
void ChatPanel::close() {
  window_.setHeight(5490);
  formKes_();
  window_.control("sol").setTop(840);
  window_.control("sag").setTop(840);
  window_.control("alt").setTop(5220);
  window_.control("Tv").setTop(810);
  for (const char* name : {"golge", "chat_sag", "chat_sol", "chat_alt"}) window_.control(name).setVisible(false);
  ctx_.m.ChatState = 3;
}

void ChatPanel::open() {
  window_.control("golge").setVisible(true);
  window_.setHeight(8745);
  formKes_();
  window_.control("sol").setTop(4095);
  window_.control("sag").setTop(4095);
  window_.control("alt").setTop(8475);
  window_.control("Tv").setTop(4035);
  for (const char* name : {"chat_alt", "chat_sag", "chat_sol"}) window_.control(name).setVisible(true);
  ctx_.m.ChatState = 1;
  if (ctx_.m.ChatPageState.is(2)) {
    window_.control("chat_html").navigate(ctx_.service.url("/sohbet/sohbet.php"));
    ctx_.m.ChatPageState = 1;
  }
}

// The window's own shut-down is skipped: the program ends as it stands, leaving the tray
// icon behind. Nothing else runs while the message is up.
void ChatPanel::endForMissingFile() {
  ctx_.app.fatal("SuvraTv Zezi Screen Resmi Bulunamadı !!!\rProgram şimdi sonlandırılacaktır...");
}

void ChatPanel::Sohbet_MouseMove(const plat::MouseEvent&) { window_.control("Sohbet").setForeColor(plat::kBlack); }

}  // namespace service
