// Base64 of text and back, and the UTF-8 clean-up of decoded bytes.
#include <gtest/gtest.h>

#include "core/framework/StringConvertUtility.h"
#include "platform/kernel/TextEncoding.h"

namespace QXGame {
namespace {

// The lengths from 0 to 6 bytes go through each padding form: one leftover byte ends in "==", two
// end in "=", and a full group of three has none. The two Chinese characters take three UTF-8
// bytes each, so they need no padding.
TEST(StringConvertUtilityTest, StandardVectorsBothWays) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"中文", "5Lit5paH"},
    };
    for (const auto& [text, base64] : vectors) {
        EXPECT_EQ(StringConvertUtility::StringToBase64(text), base64);
        EXPECT_EQ(StringConvertUtility::Base64ToString(base64), text);
    }
    // Uses the platform functions directly, since Base64ToString would replace bytes that aren't
    // valid UTF-8.
    std::string allBytes;
    for (int b = 0; b < 256; ++b) allBytes.push_back(static_cast<char>(b));
    EXPECT_EQ(Platform::Base64Decode(Platform::Base64Encode(allBytes)), allBytes);
}

TEST(StringConvertUtilityTest, ClipboardLineBreaksAreSkipped) {
    EXPECT_EQ(StringConvertUtility::Base64ToString("Zm9v\r\nYmFy\n"), "foobar");
    EXPECT_EQ(StringConvertUtility::Base64ToString(" Zm8= "), "fo");
}

TEST(StringConvertUtilityTest, TextThatIsNotBase64IsRefused) {
    // Besides wrong padding, foreign characters and data after padding, "Zh==" and "Zm9=" fail
    // because their last character carries non-zero bits that belong to no byte.
    for (const char* bad : {"Zg=", "Zg===", "Z===", "====", "Zm9v!", "=Zm9", "Zm=v", "Zm8=Zm8=", "Zh==", "Zm9="}) {
        EXPECT_FALSE(StringConvertUtility::Base64ToString(bad).has_value()) << bad;
    }
}

TEST(StringConvertUtilityTest, DecodedBytesBecomeValidUtf8) {
    // 0xFF 0xFE, an overlong '/', a lone surrogate and a cut-off sequence.
    for (std::string bytes : {std::string("\xFF\xFE"), std::string("a\xC0\xAF"), std::string("\xED\xA0\x80"),
                              std::string("ok\xE4\xB8")}) {
        auto text = StringConvertUtility::Base64ToString(Platform::Base64Encode(bytes));
        ASSERT_TRUE(text.has_value());
        EXPECT_TRUE(Platform::IsValidUtf8(*text));
        // These three bytes are U+FFFD, the replacement character that stands in for what can't be
        // decoded.
        EXPECT_NE(text->find("\xEF\xBF\xBD"), std::string::npos);
    }
    EXPECT_EQ(Platform::ToValidUtf8("\xFF"), "\xEF\xBF\xBD");
    EXPECT_EQ(Platform::ToValidUtf8("中文 \xF0\x9F\x98\x80"), "中文 \xF0\x9F\x98\x80");
    EXPECT_FALSE(Platform::IsValidUtf8("\xF4\x90\x80\x80"));  // past U+10FFFF
}

}  // namespace
}  // namespace QXGame
