/*
 * Describes the four windows as plain FormSpec values, built by a few local helpers that each fill
 * a ControlSpec with its kind, container and geometry in twips. A control names its container by
 * name, and an empty name means the form itself. The main window's title-bar controls all sit in
 * the "baslik" picture. In every layout a container comes before the controls placed in it.
 */
#include "core/layouts.h"

#include "platform/units.h"

namespace core::layouts {

namespace {

using plat::ControlKind;
using plat::ControlSpec;

// The Windows character set number for Turkish, passed as the last field of each font set here.
constexpr int kTurkishCharset = 162;

// Every image is a resource path: skin("kapat.gif") gives ":/skin/kapat.gif".
std::string skin(const std::string& file) { return ":/skin/" + file; }

ControlSpec picture(std::string name, std::string in, float l, float t, float w, float h, std::string image) {
  ControlSpec c{.name = std::move(name), .kind = ControlKind::PictureBox, .container = std::move(in)};
  c.left = l, c.top = t, c.width = w, c.height = h, c.image = skin(image);
  return c;
}

// An empty file name gives an empty image rather than the bare ":/skin/" prefix. The main window's
// logo uses this, so it shows no picture of its own and only carries a tool tip.
ControlSpec image(std::string name, std::string in, float l, float t, float w, float h, std::string file,
                  std::string toolTip = {}) {
  ControlSpec c{.name = std::move(name), .kind = ControlKind::Image, .container = std::move(in)};
  c.left = l, c.top = t, c.width = w, c.height = h;
  c.image = file.empty() ? std::string() : skin(file);
  c.toolTip = std::move(toolTip);
  return c;
}

// Timers get no geometry, only an interval and whether they start enabled.
ControlSpec timer(std::string name, std::string in, int interval, bool enabled) {
  ControlSpec c{.name = std::move(name), .kind = ControlKind::Timer, .container = std::move(in)};
  c.interval = interval, c.enabled = enabled;
  return c;
}

// Caption and tab index are optional. A tab index of -1 is what every control gets when none is
// given.
ControlSpec control(std::string name, ControlKind kind, std::string in, float l, float t, float w, float h,
                    std::string caption = {}, int tabIndex = -1) {
  ControlSpec c{.name = std::move(name), .kind = kind, .container = std::move(in)};
  c.left = l, c.top = t, c.width = w, c.height = h, c.caption = std::move(caption), c.tabIndex = tabIndex;
  return c;
}

// An image that acts as a push button. The pressed looks have no tool tip: screen
// readers get the name of the button instead.
ControlSpec button(std::string name, std::string in, float l, float t, std::string file, std::string toolTip = {},
                   std::string accessibleName = {}) {
  // Every button is a 315 by 315 twip image. Pairs such as ayarlar_1 and ayarlar_2 share one
  // position, and the second of each pair has no tool tip but an accessible name.
  ControlSpec c = image(std::move(name), std::move(in), l, t, 315, 315, std::move(file), std::move(toolTip));
  c.accessibleButton = true;
  c.accessibleName = std::move(accessibleName);
  return c;
}

// A browser view has no caption. Screen readers get the accessible name given here instead.
ControlSpec browser(std::string name, std::string in, float l, float t, float w, float h, std::string accessibleName,
                    int tabIndex = -1) {
  ControlSpec c = control(std::move(name), ControlKind::Browser, std::move(in), l, t, w, h, {}, tabIndex);
  c.accessibleName = std::move(accessibleName);
  return c;
}

}  // namespace

// A borderless main window, 8235 by 5490 twips, centred on the screen. siteName is used only in
// the logo's tool tip.
plat::FormSpec SuvraTVDuze(const std::string& siteName) {
  plat::FormSpec f{.name = "SuvraTVDuze", .caption = "SuvraTV Zezi"};
  f.border = plat::BorderStyle::None;
  f.start = plat::StartPosition::CenterScreen;
  f.width = 8235, f.height = 5490;
  f.backColor = plat::kWhite;
  f.icon = skin("suvratv.ico");

  ControlSpec image2 = control("image2", ControlKind::PictureBox, "baslik", 1590, 150, 255, 165);
  image2.visible = false;  // only a target for the tray icon's messages; nothing to see

  ControlSpec label1 = control("Label1", ControlKind::Label, "baslik", 4980, 450, 225, 195, "2.1");
  label1.foreColor = plat::kWhite;  // legible on the green title bar

  ControlSpec sohbet = control("Sohbet", ControlKind::Label, "baslik", 6300, 165, 1035, 210, "Canlı Sohbet");
  sohbet.font = {"Arial", 8.25f, true, kTurkishCharset};
  sohbet.foreColor = plat::kWhite;
  sohbet.accessibleButton = true;  // opens and closes the chat panel

  // With siteName "x" the tool tip reads "  x sitesine git   (çift tıklayın )".
  ControlSpec logo =
      image("Image1", "baslik", 3360, 390, 1575, 285, "", "  " + siteName + " sitesine git   (çift tıklayın )");
  logo.accessibleButton = true;

  // Only the two browser views of this window set retryUnreachable. The browsers of the other
  // windows leave it at its default.
  ControlSpec tv = browser("Tv", "", 210, 4050, 8055, 4485, "SuvraTV yayını");
  tv.retryUnreachable = true;
  ControlSpec chatHtml = browser("chat_html", "", 270, 795, 7935, 3060, "Canlı sohbet");
  chatHtml.retryUnreachable = true;

  // A stretched picture laid over almost the same area as chat_html, listed after it.
  ControlSpec chat1 = image("chat1", "", 150, 840, 7935, 3165, "chat1.gif");
  chat1.stretch = true;

  // The title-bar picture spans the full 8235 twip width. The buttons at 210, 540, 870, 7410 and
  // 7740 twips sit inside it at top 120.
  f.controls = {
      picture("golge", "", 150, 720, 7935, 90, "golge.gif"),
      picture("chat_sol", "", 150, 750, 150, 3090, "chat_sol.gif"),
      picture("chat_sag", "", 7930, 810, 150, 3060, "chat_sag.gif"),
      picture("baslik", "", 0, 0, 8235, 840, "baslik.gif"),
      image2,
      timer("online", "baslik", 65500, true),
      timer("baslangic", "baslik", 5000, false),
      control("Inet1", ControlKind::HttpFetch, "baslik", 0, 0, 0, 0),
      label1,
      button("ayarlar_1", "baslik", 870, 120, "ayarlar_1.gif", " Ayarlar "),
      button("ayarlar_2", "baslik", 870, 120, "ayarlar_2.gif", {}, "Ayarlar"),
      logo,
      sohbet,
      button("bilgi", "baslik", 540, 120, "bilgi.gif", " Hakkında "),
      button("ustte", "baslik", 210, 120, "ustte.gif", " Üstte Kal "),
      button("kapat", "baslik", 7740, 120, "kapat.gif", " Kapat "),
      button("simge", "baslik", 7410, 120, "simge.gif", " Simge Durumuna Küçült "),
      button("ustte2", "baslik", 210, 120, "ustte2.gif", "  Altta kal  "),
      button("simge2", "baslik", 7410, 120, "simge2.gif", {}, "Simge Durumuna Küçült"),
      button("kapat2", "baslik", 7740, 120, "kapat2.gif", {}, "Kapat"),
      button("bilgi2", "baslik", 540, 120, "bilgi2.gif", {}, "Hakkında"),
      picture("chat_alt", "", 0, 3975, 8235, 120, "chat_alt.gif"),
      picture("alt", "", 255, 8460, 7725, 270, "alt.gif"),
      picture("sol", "", 0, 4080, 255, 4650, "sol.gif"),
      picture("sag", "", 7980, 4080, 255, 4650, "sag.gif"),
      tv,
      chatHtml,
      chat1,
  };
  return f;
}

// The notifier window has fixed left and top values instead of a start position. It is kept from
// taking focus. The four Picture strips frame the "link" browser on its left, right, bottom and
// top.
plat::FormSpec haberci() {
  plat::FormSpec f{.name = "haberci", .caption = "Form1"};
  f.accessibleName = "SuvraTV Zezi Bilgilendirme";
  f.border = plat::BorderStyle::None;
  f.left = 16410, f.top = 15555, f.width = 2700, f.height = 1725;
  f.takesFocus = false;
  f.controls = {
      timer("Timer4", "", 5000, false),
      timer("Timer2", "", 30, false),
      picture("Picture4", "", 0, 330, 60, 1410, "haberci_Picture4.gif"),
      picture("Picture3", "", 2640, 330, 60, 1410, "haberci_Picture3.gif"),
      picture("Picture2", "", 60, 1665, 2580, 75, "haberci_Picture2.gif"),
      picture("Picture1", "", 0, 0, 2700, 330, "haberci_Picture1.gif"),
      image("Image1", "Picture1", 2400, 45, 240, 240, "haberci_Image1.gif"),
      timer("ekrandakalmasuresi", "", 10000, false),
      timer("Timer1", "", 30, false),
      control("Inet1", ControlKind::HttpFetch, "", 0, 0, 0, 0),
      browser("link", "", 30, 300, 2925, 1380, "Bilgilendirme"),
  };
  return f;
}

// Tab indices 0 to 8 follow the order on screen. Frame2 comes first with its check boxes (Check2
// above Check1), then Frame3 with the list and its delete button, then the preview and the save
// button.
plat::FormSpec Ayarlar() {
  plat::FormSpec f{.name = "Ayarlar", .caption = "SuvraTV Zezi Ayarlar "};
  f.border = plat::BorderStyle::FixedDialog;
  f.start = plat::StartPosition::CenterScreen;
  f.left = 5145, f.top = 5775, f.width = 7215, f.height = 4365;
  f.icon = skin("suvratv.ico");
  f.backColor = 0x00F0F0F0;

  ControlSpec list = control("List1", ControlKind::ListBox, "Frame3", 90, 300, 2955, 2550, {}, 5);
  // A fixed-pitch font for the list of old notices.
  list.font = {"Courier New", 8.25f, false, kTurkishCharset};
  list.accessibleName = "Eski Bilgilendirmeler";

  f.controls = {
      control("Frame1", ControlKind::Frame, "", 30, 60, 7185, 4275, "   Ayarlar   ", 0),
      control("kaydet", ControlKind::CommandButton, "Frame1", 5580, 3780, 1515, 405, "Kaydet ve Kapat", 8),
      timer("Timer1", "Frame1", 2000, true),
      browser("Onizleme", "Frame1", 120, 1575, 3780, 2130, "Bilgilendirme önizlemesi", 7),
      control("Frame3", ControlKind::Frame, "Frame1", 3960, 360, 3150, 3345, "Eski Bilgilendirmeler", 4),
      control("Command1", ControlKind::CommandButton, "Frame3", 2070, 2910, 975, 315, "Tümünü Sil", 6),
      list,
      control("Frame2", ControlKind::Frame, "Frame1", 120, 390, 3795, 1125, "Online Haber Ayarları", 1),
      control("Check1", ControlKind::CheckBox, "Frame2", 150, 750, 3045, 225, "Online Bilgilendirmelerde Sesle Uyar",
              3),
      control("Check2", ControlKind::CheckBox, "Frame2", 150, 420, 3075, 255, "Online Bilgilendirmeleri Göster", 2),
  };
  return f;
}

// The about window shows a banner as the form's own picture, with one browser view below it.
plat::FormSpec Hakkinda() {
  plat::FormSpec f{.name = "Hakkinda", .caption = "SuvraTV Zezi  Hakkında..."};
  f.border = plat::BorderStyle::FixedDialog;
  f.start = plat::StartPosition::CenterScreen;
  f.left = 7080, f.top = 3405, f.width = 5490, f.height = 5985;
  f.icon = skin("suvratv.ico");
  f.picture = skin("hakkinda_banner.jpg");

  // The strip starts at -1215 and is 9210 wide, so it reaches to 7995. It overhangs the 5490-twip
  // form on both sides and is stretched to that width.
  ControlSpec strip = image("Image1", "", -1215, 5715, 9210, 300, "hakkinda_Image1.gif");
  strip.stretch = true;
  f.controls = {
      browser("SuvraTVHak_Html", "", 0, 915, 5760, 4770, "SuvraTV Zezi hakkında"),
      strip,
  };
  return f;
}

}  // namespace core::layouts
