#pragma once
// The bytes of the preference store file, kept apart from the store so the reader can be fuzzed
// and benchmarked alone.
//
// Layout (all integers little-endian):
//   offset  0  8 bytes  magic "QXGPREFS"
//   offset  8  u32      format version (this build writes and reads 1)
//   offset 12  u32      entry count
//   offset 16  u64      payload length P
//   offset 24  P bytes  entries, keys in strictly increasing byte order:
//                         u8 type (1 Int, 2 Float, 3 String), u32 key length, key bytes, then
//                         Int: i32; Float: u32 IEEE-754 bits; String: u32 length, bytes
//   offset 24+P u32     CRC-32C of every byte before it
// The file is exactly 28 + P bytes. Every count and length is checked against the bytes left
// before anything is allocated, so a corrupt length cannot ask for a huge buffer. The magic and
// version fields keep their place in every future version, so an old build can recognise a file
// that is merely newer rather than broken.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace QXGame::Platform {

enum class PrefType : std::uint8_t { Int = 1, Float = 2, String = 3 };

// Index order matches PrefType - 1.
using PrefValue = std::variant<std::int32_t, float, std::string>;
using PrefEntries = std::map<std::string, PrefValue, std::less<>>;

PrefType TypeOf(const PrefValue& value);
// Equal types and values; floats compare by their bits (so NaN == NaN and -0 != +0).
bool SameValue(const PrefValue& a, const PrefValue& b);
bool SameEntries(const PrefEntries& a, const PrefEntries& b);

namespace StoreFormat {

inline constexpr std::string_view kMagic = "QXGPREFS";
inline constexpr std::uint32_t kVersion = 1;
inline constexpr std::size_t kHeaderSize = 24;
inline constexpr std::size_t kTrailerSize = 4;

enum class DecodeStatus {
    Ok,
    BadMagic,            // not a store file (or an empty / truncated one)
    UnsupportedVersion,  // version 0: never written by any build
    NewerVersion,        // written by a newer build; must be left alone
    BadLength,           // size does not match the header
    BadChecksum,
    Malformed,           // checksum fine but the entries do not parse
};

const char* DecodeStatusName(DecodeStatus status);

struct DecodeResult {
    DecodeStatus status = DecodeStatus::BadMagic;
    std::uint32_t version = 0;  // as read from the header, when there was one
    PrefEntries entries;        // filled only when status is Ok
    std::string error;          // what was wrong, for the log
    bool Ok() const { return status == DecodeStatus::Ok; }
};

std::string Encode(const PrefEntries& entries);
// Bytes the encoding of `entries` takes (what Encode returns the size of).
std::size_t EncodedSize(const PrefEntries& entries);
DecodeResult Decode(std::string_view bytes);

}  // namespace StoreFormat
}  // namespace QXGame::Platform
