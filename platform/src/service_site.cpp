#include "platform/service_site.h"

#include <algorithm>
#include <cctype>

#include "platform/web_address.h"

namespace plat {

namespace {

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

bool isAddressLiteral(std::string_view host) {
  // A host made only of digits and dots counts as an IPv4 literal.
  return host.starts_with('[') ||
         std::all_of(host.begin(), host.end(), [](unsigned char c) { return std::isdigit(c) || c == '.'; });
}

}  // namespace

ServiceSite::ServiceSite(std::string_view origin) : domain_(lowerCase(webHost(origin))) {
  subdomains_ = !domain_.empty() && !isAddressLiteral(domain_);
  if (subdomains_ && domain_.starts_with("www.")) domain_.erase(0, 4);
}

bool ServiceSite::contains(std::string_view url) const {
  const std::string host = lowerCase(webHost(url));
  if (host.empty() || domain_.empty()) return false;
  if (host == domain_) return true;
  // Example: domain example.org accepts news.example.org, where a dot comes before the suffix, but
  // not badexample.org.
  return subdomains_ && host.size() > domain_.size() && host.ends_with(domain_) &&
         host[host.size() - domain_.size() - 1] == '.';
}

}  // namespace plat
