#pragma once
// Game-server base addresses. They belong to the build, not to the code: a build passes
// -DAGENCY_BASEURL_STAGING="https://..." and -DAGENCY_BASEURL_PRODUCTION="https://..."
// (CMake cache variables of the same names) to src/tables/Constant.cpp, the one file that reads
// them; everyone else asks Constant::URL. The defaults below point at reserved hosts that never
// resolve, so a build that forgot to set them talks to nobody.
#include <string_view>

#ifndef AGENCY_BASEURL_STAGING
#define AGENCY_BASEURL_STAGING "https://staging.agency-server.invalid"
#endif
#ifndef AGENCY_BASEURL_PRODUCTION
#define AGENCY_BASEURL_PRODUCTION "https://api.agency-server.invalid"
#endif

namespace QXGame::ConstantServerSettings {

// A base address is the HTTPS scheme and a host only: paths are appended to it as they stand.
constexpr bool IsBaseAddress(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size() || url.substr(0, scheme.size()) != scheme) return false;
    std::string_view host = url.substr(scheme.size());
    for (char c : host) {
        if (c == '/' || c == '?' || c == '#' || c == ' ' || c == '@') return false;
    }
    return true;
}

}  // namespace QXGame::ConstantServerSettings
