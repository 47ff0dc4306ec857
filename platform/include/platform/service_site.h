#pragma once

#include <string>
#include <string_view>

namespace plat {

// The web site of the service the program talks to, taken from the service's origin
// ("http://host[:port]"): the pages a view may go to by itself. For a named host the
// site is its domain without a leading "www." and every subdomain of it
// (www.suvratv.com gives suvratv.com, www.suvratv.com, canli.suvratv.com …); for an
// address (127.0.0.1, [::1]) exactly that host. Scheme and port do not matter.
class ServiceSite {
 public:
  explicit ServiceSite(std::string_view origin);

  // Whether a web address lies on the site; false for anything that is not one.
  bool contains(std::string_view url) const;

 private:
  std::string domain_;  // lower case
  bool subdomains_ = false;
};

}  // namespace plat
