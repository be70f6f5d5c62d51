// The store file's bytes: exact round trips, and a reader that refuses every damaged file.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>

#include "platform/storage/Crc32c.h"
#include "platform/storage/StoreFormat.h"

namespace QXGame::Platform {
namespace {

using StoreFormat::Decode;
using StoreFormat::DecodeStatus;
using StoreFormat::Encode;

// One entry of each type plus awkward cases: the lowest int, an empty key, and a text with a zero
// byte and a byte that is not ASCII.
PrefEntries Sample() {
    PrefEntries e;
    e["Setting.MusicMuted"] = std::int32_t{0};
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest value has no
    // direct literal.
    e["coins"] = std::int32_t{-2147483647 - 1};
    e["ratio"] = 0.1f;
    e["UserProxy_Key"] = std::string(R"({"UserData":{"userName":null,"userLevel":1,"fans":100}})");
    e[""] = std::string("empty key");
    e["bin"] = std::string("a\0b\xff", 4);
    return e;
}

// Writes v in little-endian order over four existing bytes; the caller must make sure that at + 3
// is inside the string.
void PutU32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Recomputes the trailer so a hand-damaged body reaches the entry parser.
std::string FixChecksum(std::string s) {
    // The last four bytes hold the CRC-32C of everything before them, so s must be at least four
    // bytes long.
    PutU32(s, s.size() - 4, Crc32c(std::string_view(s).substr(0, s.size() - 4)));
    return s;
}

TEST(StoreCrc32cTest, KnownVectorAndChaining) {
    // The standard check value for CRC-32C.
    EXPECT_EQ(Crc32c("123456789"), 0xE3069283u);
    EXPECT_EQ(Crc32c(""), 0u);
    const std::string text = "The quick brown fox jumps over the lazy dog, twice over.";
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        // The checksum of the first part is the seed for the second, and the result must equal one
        // pass over the whole. Cuts at 0 and at the full length cover an empty piece on either
        // side.
        EXPECT_EQ(Crc32c(std::string_view(text).substr(cut), Crc32c(std::string_view(text).substr(0, cut))),
                  Crc32c(text))
            << cut;
    }
}

TEST(StoreFormatTest, RoundTripsEveryTypeExactly) {
    PrefEntries e = Sample();
    // Floats that a decimal or arithmetic round trip would lose.
    const float floats[] = {-0.0f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity(),
                            std::bit_cast<float>(0x7FC00123u),  // NaN with a payload
                            1.0f / 3.0f};
    for (std::size_t i = 0; i < std::size(floats); ++i) e["f" + std::to_string(i)] = floats[i];
    e["max"] = std::numeric_limits<std::int32_t>::max();

    const std::string bytes = Encode(e);
    ASSERT_EQ(bytes.size(), StoreFormat::EncodedSize(e));
    auto decoded = Decode(bytes);
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    EXPECT_TRUE(SameEntries(decoded.entries, e));
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        // Compared as bits, since a NaN is unequal to itself and -0.0f equals 0.0f under ==.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(std::get<float>(decoded.entries.at("f" + std::to_string(i)))),
                  std::bit_cast<std::uint32_t>(floats[i]));
    }
    // Canonical: encoding what was read gives the same bytes.
    EXPECT_EQ(Encode(decoded.entries), bytes);
}

TEST(StoreFormatTest, HeaderCarriesMagicVersionAndLength) {
    const std::string bytes = Encode({});
    // With no entries there is only the 24-byte header and the 4-byte checksum. The header holds
    // the magic at 0, the version at 8, the entry count at 12 and the payload length at 16.
    ASSERT_EQ(bytes.size(), 28u);
    EXPECT_EQ(bytes.substr(0, 8), "QXGPREFS");
    EXPECT_EQ(bytes.substr(8, 4), std::string("\x01\x00\x00\x00", 4));
    auto decoded = Decode(bytes);
    EXPECT_TRUE(decoded.Ok());
    EXPECT_TRUE(decoded.entries.empty());
}

TEST(StoreFormatTest, EverySingleByteChangeAndEveryTruncationIsRefused) {
    const std::string good = Encode(Sample());
    for (std::size_t i = 0; i < good.size(); ++i) {
        // Flips the lowest bit, the highest bit and the whole byte; none of the masks is zero, so
        // the byte really changes.
        for (unsigned char flip : {0x01, 0x80, 0xFF}) {
            std::string bad = good;
            bad[i] = static_cast<char>(bad[i] ^ flip);
            EXPECT_FALSE(Decode(bad).Ok()) << "byte " << i << " ^ " << int(flip);
        }
    }
    for (std::size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(Decode(good.substr(0, n)).Ok()) << n;
    // Extra bytes are reported as a wrong length, not as a bad checksum.
    EXPECT_EQ(Decode(good + "x").status, DecodeStatus::BadLength);
}

TEST(StoreFormatTest, VersionsOtherThanOneAreNotRead) {
    std::string newer = Encode(Sample());
    // The checksum is deliberately left stale: the version has to be judged first, or a newer file
    // would be reported as damaged.
    PutU32(newer, 8, 2);
    auto r = Decode(newer);
    EXPECT_EQ(r.status, DecodeStatus::NewerVersion);
    EXPECT_EQ(r.version, 2u);
    EXPECT_TRUE(r.entries.empty());
    // A newer file need not follow this layout at all beyond magic and version.
    EXPECT_EQ(Decode(std::string("QXGPREFS\x07\x00\x00\x00", 12)).status, DecodeStatus::NewerVersion);

    std::string zero = Encode(Sample());
    PutU32(zero, 8, 0);
    // Here the checksum is repaired, so the version is the only thing left to object to.
    EXPECT_EQ(Decode(FixChecksum(zero)).status, DecodeStatus::UnsupportedVersion);
}

// Damage behind a valid checksum: only the entry parser's own checks stand in the way.
TEST(StoreFormatTest, EntryParserChecksEveryLengthAgainstTheBytesLeft) {
    PrefEntries one;
    one["k"] = std::string("value");
    const std::string good = Encode(one);
    // Payload: type@24, key length@25, key@29, string length@30, bytes@34.
    struct Case {
        const char* name;
        std::size_t at;
        std::uint32_t value;
        bool isByte;
    };
    // Lengths must be compared with the bytes left, not added to an offset: 29 + 0xFFFFFFF0 wraps
    // to 13 in 32 bits. A key length of 2 swallows the first byte of the string length, which then
    // reads as 0x76000000. Claims that are too small, such as zero entries or a string of 4, leave
    // unread bytes and must fail as well.
    const Case cases[] = {
        {"huge entry count", 12, 0xFFFFFFFFu, false},
        {"two entries claimed", 12, 2, false},
        {"zero entries claimed", 12, 0, false},
        {"huge key length", 25, 0xFFFFFFF0u, false},
        {"key length one too long", 25, 2, false},
        {"huge string length", 30, 0x7FFFFFFFu, false},
        {"string length one short", 30, 4, false},
        {"unknown type", 24, 9, true},
        {"type zero", 24, 0, true},
    };
    for (const Case& c : cases) {
        std::string bad = good;
        // The type is a single byte; writing four here would also overwrite the key length behind
        // it.
        if (c.isByte) bad[c.at] = static_cast<char>(c.value);
        else PutU32(bad, c.at, c.value);
        auto r = Decode(FixChecksum(bad));
        EXPECT_EQ(r.status, DecodeStatus::Malformed) << c.name << ": " << r.error;
        // A failed decode hands out nothing, not even entries parsed before the damage.
        EXPECT_TRUE(r.entries.empty()) << c.name;
    }
    // A payload length that disagrees with the file size.
    std::string bad = good;
    PutU32(bad, 16, 0xFFFFFFFFu);
    EXPECT_EQ(Decode(FixChecksum(bad)).status, DecodeStatus::BadLength);
}

TEST(StoreFormatTest, KeysMustBeStrictlyIncreasing) {
    PrefEntries two;
    two["a"] = std::int32_t{1};
    two["b"] = std::int32_t{2};
    std::string swapped = Encode(two);
    // Entries are 1+4+1+4 = 10 bytes each; swap the key bytes 'a' and 'b'.
    ASSERT_EQ(swapped[29], 'a');
    ASSERT_EQ(swapped[39], 'b');
    // The keys now read b, a. The parser must refuse this, or one set of entries could have
    // several encodings.
    std::swap(swapped[29], swapped[39]);
    EXPECT_EQ(Decode(FixChecksum(swapped)).status, DecodeStatus::Malformed);
    std::string repeated = Encode(two);
    // Equal neighbours must fail too, which is what makes the order strict and rules out duplicate
    // keys.
    repeated[39] = 'a';
    EXPECT_EQ(Decode(FixChecksum(repeated)).status, DecodeStatus::Malformed);
}

TEST(StoreFormatTest, SameValueComparesFloatsByBits) {
    EXPECT_TRUE(SameValue(std::bit_cast<float>(0x7FC00001u), std::bit_cast<float>(0x7FC00001u)));
    EXPECT_FALSE(SameValue(0.0f, -0.0f));
    // Values of different types are never the same, even when the numbers are equal.
    EXPECT_FALSE(SameValue(std::int32_t{1}, 1.0f));
    EXPECT_FALSE(SameValue(std::string("1"), std::int32_t{1}));
}

}  // namespace
}  // namespace QXGame::Platform
