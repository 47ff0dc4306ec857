#pragma once

#include <QString>
#include <optional>

namespace plat::qt::web {

// The client's own page for a web view whose page cannot be reached: in Turkish, in the
// skin's colours, small enough for the notifier's view. With `retrySeconds` it counts
// down to the next try; without, it only says that the service cannot be reached.
QString unreachablePage(std::optional<int> retrySeconds);

}  // namespace plat::qt::web
