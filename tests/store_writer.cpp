// Stores numbered messages in kayit.svr of the current directory and marks some of them
// read, without end, through the client's own store operations, for a test that kills
// it at random moments. Once the store holds argv[1] records it only marks. It writes
// one byte to its standard output when it starts writing.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "core/message_store.h"
#include "support/numbered_messages.h"

int main(int argc, char** argv) {
  const long most = argc > 1 ? std::atol(argv[1]) : 1000;
  core::Module1 m;
  m.MessageFileName = "kayit.svr";
  core::MessageStore store(m);
  store.ensurePlaceholder();
  if (::write(STDOUT_FILENO, "w", 1) != 1) return 1;
  for (long round = 0;; ++round) {
    const long count = static_cast<long>(store.recordCount());
    if (count < most) {
      testing_support::setNumberedMessage(m, count + 1);
      store.appendMessage(testing_support::numberedLink(count + 1));
    }
    const long n = 2 + round % std::max(1L, count - 1);
    if (testing_support::markable(n) && n <= count) store.markRead(n);
  }
}
