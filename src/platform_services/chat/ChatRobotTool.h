#pragma once
// Short reports from a device to the developers' team chat through its bot webhooks, and the
// error tool's hook on the engine log.
//
// The two webhook addresses are deployment settings. Only https addresses are posted to (plain
// http to this machine is allowed for tests); without an address nothing is posted: the
// archive export still copies the archive to the clipboard (its caller does) and this logs
// that no webhook is set. Addresses are never written to the log.
#include <string>
#include <string_view>

namespace QXGame {

class ChatRobotTool {
public:
    static constexpr const char* kErrorTitlePrefix = "报错信息 ";

    // The compact post: {"msg_type":"post","content":{"post":{"zh_cn":{"title":T,
    // "content":[[{"tag":"text","text":BASE64(UTF-8 text)}]]}}}}.
    static std::string BuildMessage(std::string_view title, std::string_view text);
    // The error channel's title: the prefix and one blank for the device name, which stays
    // out of reports (no operating-system user name leaves the device).
    static std::string ErrorTitle();

    static void SendArchivingMessage(const std::string& text);
    static void SendErrorMessage(const std::string& text);
    // Posts `content` to `url` from a frame-stepped task; the result is only logged. False when
    // nothing was sent (no address, an address that is not https or loopback, no HTTP client).
    static bool PostRobotMessage(const std::string& content, const std::string& url);
};

class ErrorTool {
public:
    static void Init();
    static void Destroy();
    static bool IsHooked() { return _token != 0; }

private:
    static inline int _token = 0;
};

}  // namespace QXGame
