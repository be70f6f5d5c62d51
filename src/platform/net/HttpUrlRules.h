#pragma once
// Which addresses the game may speak to: HTTPS anywhere (libcurl checks the certificate), plain
// HTTP only to this machine (a loopback test or development server), where nothing on the way
// can read or change the exchange.
#include <string_view>

namespace QXGame::Platform {

// An absolute https:// address with a host, or http:// to localhost, 127.x.x.x or [::1] (with an
// optional port and no user part). Control characters and spaces anywhere refuse it.
bool IsHttpsOrLoopbackUrl(std::string_view url);

}  // namespace QXGame::Platform
