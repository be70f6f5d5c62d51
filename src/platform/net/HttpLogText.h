#pragma once
// Texts of an HTTP exchange made fit for the log. An answer can be megabytes long (one error
// page must not make a megabyte log line), and URLs and answers may carry the player's token,
// which must never reach a log file.
#include <cstddef>
#include <string>
#include <string_view>

namespace QXGame::Platform {

constexpr size_t kHttpLogTextBytes = 4096;
constexpr size_t kHttpLogUrlBytes = 1024;

// A name whose value is a credential: token, secret, password, session, cookie, signature,
// authorization, API or access key (any case, as part of a longer name too: "access_token").
bool IsSecretName(std::string_view name);

// `text` with the value of every member or field whose name is secret ("token": "...",
// token=..., Authorization: Bearer ...) replaced by ***, then cut to at most `maxBytes` (never
// inside a UTF-8 character) with a note of how long the text was.
std::string LogSafeText(std::string_view text, size_t maxBytes = kHttpLogTextBytes);

// `url` with its user-info and the values of secret query (and fragment) parameters replaced by
// ***, cut like LogSafeText at `maxBytes`.
std::string LogSafeUrl(std::string_view url, size_t maxBytes = kHttpLogUrlBytes);

}  // namespace QXGame::Platform
