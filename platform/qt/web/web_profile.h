#pragma once

class QWebEngineProfile;

namespace plat::qt::web {

// What every page of the profile may do: start media with sound by itself, go full
// screen; never open windows by itself, read the clipboard, hand links of other
// schemes to desktop programs, or download.
void applyProfilePolicy(QWebEngineProfile& profile);

}  // namespace plat::qt::web
