#pragma once

#include <string>
#include <vector>

#include "core/context.h"
#include "platform/form.h"

namespace settings {

// The stored messages in the settings window's list box, newest first, one line each.
// A double-click previews a message's page and marks it read; "Tümünü Sil" empties the store.
class MessageList {
 public:
  MessageList(core::Context& ctx, plat::Form& window);

  // Rebuilds the list from the store. A step that fails is skipped; the fill never throws.
  void fill();
  void List1_DblClick();
  void Command1_Click();

 private:
  // What a line stands for. Kept beside the line instead of being parsed back out of its
  // text, since a title or an address may itself contain the line's separator.
  struct Entry {
    long record;
    std::string previewUrl;  // the stored address if it is a web address, else a blank page
  };

  void clear();

  core::Context& ctx_;
  plat::Control& List1_;
  plat::Control& Onizleme_;
  plat::Control& Timer1_;
  std::vector<Entry> entries_;  // indexed like the list's lines
};

}  // namespace settings
