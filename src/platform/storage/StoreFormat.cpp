/*
 * Converts the preference entries to and from the bytes of a store file, and compares values and
 * entry sets exactly. A file is a header (magic, version, entry count, payload length), the
 * entries in key order, and a CRC-32C trailer over everything before it. EncodedSize and Encode
 * must agree on this layout byte for byte, since the buffer is sized by one and filled by the
 * other. Decode checks the header, length and checksum before it walks the entries through Reader,
 * and reports failures as a status with a text.
 */
#include "platform/storage/StoreFormat.h"

#include <bit>
#include <cstring>
#include <limits>

#include "platform/storage/Crc32c.h"

namespace QXGame::Platform {

// The variant's index plus one is the type byte written to disk, so the order of the variant's
// alternatives must match PrefType and cannot change without breaking existing files.
PrefType TypeOf(const PrefValue& value) { return static_cast<PrefType>(value.index() + 1); }

// Floats are compared by their bits: a NaN equals an identical NaN, while 0.0 and -0.0 differ. The
// index test comes first so that std::get<float>(b) cannot throw.
bool SameValue(const PrefValue& a, const PrefValue& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    }
    return a == b;
}

// Walks both sets in step, which works because they are ordered by key; the size test keeps ib
// from running past its end.
bool SameEntries(const PrefEntries& a, const PrefEntries& b) {
    if (a.size() != b.size()) return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        if (ia->first != ib->first || !SameValue(ia->second, ib->second)) return false;
    }
    return true;
}

namespace StoreFormat {

namespace {

constexpr std::size_t kMinEntrySize = 1 + 4 + 4;  // type, key length, smallest value

// Lowest byte first whatever the host's byte order: 0x01020304 is stored as 04 03 02 01.
void PutU32(char* p, std::uint32_t v) {
    p[0] = static_cast<char>(v & 0xFFu);
    p[1] = static_cast<char>((v >> 8) & 0xFFu);
    p[2] = static_cast<char>((v >> 16) & 0xFFu);
    p[3] = static_cast<char>(v >> 24);
}

void PutU64(char* p, std::uint64_t v) {
    PutU32(p, static_cast<std::uint32_t>(v));
    PutU32(p + 4, static_cast<std::uint32_t>(v >> 32));
}

std::uint32_t GetU32(const char* p) {
    // Read as unsigned, because a signed char of 0x80 would widen to 0xFFFFFF80 and spoil the
    // higher bytes.
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint32_t>(u[0]) | static_cast<std::uint32_t>(u[1]) << 8 |
           static_cast<std::uint32_t>(u[2]) << 16 | static_cast<std::uint32_t>(u[3]) << 24;
}

std::uint64_t GetU64(const char* p) {
    return static_cast<std::uint64_t>(GetU32(p)) | static_cast<std::uint64_t>(GetU32(p + 4)) << 32;
}

std::size_t ValueSize(const PrefValue& value) {
    if (const auto* s = std::get_if<std::string>(&value)) return 4 + s->size();
    return 4;
}

// Walks the payload with every read checked against what is left.
class Reader {
public:
    explicit Reader(std::string_view bytes) : _p(bytes.data()), _left(bytes.size()) {}
    std::size_t Left() const { return _left; }
    bool U8(std::uint8_t& v) {
        if (_left < 1) return false;
        v = static_cast<std::uint8_t>(*_p);
        Skip(1);
        return true;
    }
    bool U32(std::uint32_t& v) {
        if (_left < 4) return false;
        v = GetU32(_p);
        Skip(4);
        return true;
    }
    // The length is compared with what is left before the pointer moves, so a huge length from the
    // file is refused without overflow. The view points into the input and lives only as long as
    // it does.
    bool Bytes(std::uint32_t n, std::string_view& out) {
        if (n > _left) return false;
        out = std::string_view(_p, n);
        Skip(n);
        return true;
    }

private:
    // Does no check of its own; callers must have compared n with _left.
    void Skip(std::size_t n) {
        _p += n;
        _left -= n;
    }
    const char* _p;
    std::size_t _left;
};

// Builds a new result, so entries decoded before the failure are not handed out.
DecodeResult Fail(DecodeStatus status, std::uint32_t version, std::string error) {
    DecodeResult r;
    r.status = status;
    r.version = version;
    r.error = std::move(error);
    return r;
}

}  // namespace

const char* DecodeStatusName(DecodeStatus status) {
    switch (status) {
        case DecodeStatus::Ok: return "ok";
        case DecodeStatus::BadMagic: return "not a preference file";
        case DecodeStatus::UnsupportedVersion: return "unsupported format version";
        case DecodeStatus::NewerVersion: return "newer format version";
        case DecodeStatus::BadLength: return "wrong length";
        case DecodeStatus::BadChecksum: return "bad checksum";
        case DecodeStatus::Malformed: return "malformed entries";
    }
    return "unknown";
}

// An int entry with the key "hp" adds 1 + 4 + 2 + 4 = 11 bytes to the header and trailer.
std::size_t EncodedSize(const PrefEntries& entries) {
    std::size_t size = kHeaderSize + kTrailerSize;
    for (const auto& [key, value] : entries) size += 1 + 4 + key.size() + ValueSize(value);
    return size;
}

// Writes through a raw pointer with no bounds checks, relying on EncodedSize for the exact length.
// A change to the entry layout has to be made in ValueSize, EncodedSize and Decode as well.
std::string Encode(const PrefEntries& entries) {
    std::string out(EncodedSize(entries), '\0');
    char* p = out.data();
    std::memcpy(p, kMagic.data(), kMagic.size());
    PutU32(p + 8, kVersion);
    PutU32(p + 12, static_cast<std::uint32_t>(entries.size()));
    PutU64(p + 16, out.size() - kHeaderSize - kTrailerSize);
    p += kHeaderSize;
    for (const auto& [key, value] : entries) {
        *p++ = static_cast<char>(TypeOf(value));
        PutU32(p, static_cast<std::uint32_t>(key.size()));
        p += 4;
        std::memcpy(p, key.data(), key.size());
        p += key.size();
        switch (TypeOf(value)) {
            case PrefType::Int: PutU32(p, static_cast<std::uint32_t>(std::get<std::int32_t>(value))); break;
            case PrefType::Float: PutU32(p, std::bit_cast<std::uint32_t>(std::get<float>(value))); break;
            case PrefType::String: {
                const std::string& s = std::get<std::string>(value);
                PutU32(p, static_cast<std::uint32_t>(s.size()));
                std::memcpy(p + 4, s.data(), s.size());
                // Skips only the text; the shared step after the switch skips the length word. For
                // "abc" that is 3 + 4 = 7 bytes.
                p += s.size();
                break;
            }
        }
        p += 4;
    }
    // By now p stands at this same offset, where the trailer begins.
    const std::size_t body = out.size() - kTrailerSize;
    PutU32(p, Crc32c(std::string_view(out.data(), body)));
    return out;
}

DecodeResult Decode(std::string_view bytes) {
    // Twelve bytes cover the magic and the version word, so the version can be read before the
    // full header is known to be there.
    if (bytes.size() < 12 || bytes.substr(0, kMagic.size()) != kMagic) {
        return Fail(DecodeStatus::BadMagic, 0, "the file does not start with the store's magic");
    }
    const std::uint32_t version = GetU32(bytes.data() + 8);
    // Tested before length and checksum, so a newer file whose layout differs is reported as newer
    // and not as damaged.
    if (version > kVersion) {
        return Fail(DecodeStatus::NewerVersion, version,
                    "format version " + std::to_string(version) + " is newer than " + std::to_string(kVersion));
    }
    if (version == 0) return Fail(DecodeStatus::UnsupportedVersion, version, "format version 0");
    // Also keeps the subtraction for the actual payload size below from wrapping around.
    if (bytes.size() < kHeaderSize + kTrailerSize) {
        return Fail(DecodeStatus::BadLength, version, "the file is shorter than its header");
    }
    const std::uint32_t count = GetU32(bytes.data() + 12);
    const std::uint64_t payload = GetU64(bytes.data() + 16);
    const std::size_t actual = bytes.size() - kHeaderSize - kTrailerSize;
    if (payload != actual) {
        return Fail(DecodeStatus::BadLength, version,
                    "the header says " + std::to_string(payload) + " payload bytes, the file has " +
                        std::to_string(actual));
    }
    const std::uint32_t stored = GetU32(bytes.data() + bytes.size() - kTrailerSize);
    const std::uint32_t computed = Crc32c(bytes.substr(0, bytes.size() - kTrailerSize));
    if (stored != computed) return Fail(DecodeStatus::BadChecksum, version, "the checksum does not match");
    // Bounds the loop before it starts: 20 payload bytes hold at most 20 / 9 = 2 entries, so a
    // count of 3 is refused. Dividing avoids the overflow that multiplying the count could bring.
    if (count > actual / kMinEntrySize) {
        return Fail(DecodeStatus::Malformed, version, "entry count " + std::to_string(count) + " cannot fit");
    }

    DecodeResult result;
    result.version = version;
    Reader in(bytes.substr(kHeaderSize, actual));
    const std::string* previous = nullptr;
    auto hint = result.entries.end();
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string where = " in entry " + std::to_string(i);
        std::uint8_t type = 0;
        std::uint32_t keyLength = 0;
        std::string_view key;
        if (!in.U8(type) || !in.U32(keyLength) || !in.Bytes(keyLength, key)) {
            return Fail(DecodeStatus::Malformed, version, "truncated key" + where);
        }
        // Keys must rise strictly, as Encode writes them, so "b" then "a" and "a" twice both fail.
        // This also means the insertion below never meets an existing key.
        if (previous != nullptr && !(std::string_view(*previous) < key)) {
            return Fail(DecodeStatus::Malformed, version, "keys out of order or repeated" + where);
        }
        PrefValue value;
        std::uint32_t word = 0;
        switch (type) {
            case static_cast<std::uint8_t>(PrefType::Int):
                if (!in.U32(word)) return Fail(DecodeStatus::Malformed, version, "truncated int" + where);
                value = static_cast<std::int32_t>(word);
                break;
            case static_cast<std::uint8_t>(PrefType::Float):
                if (!in.U32(word)) return Fail(DecodeStatus::Malformed, version, "truncated float" + where);
                value = std::bit_cast<float>(word);
                break;
            case static_cast<std::uint8_t>(PrefType::String): {
                std::string_view text;
                if (!in.U32(word) || !in.Bytes(word, text)) {
                    return Fail(DecodeStatus::Malformed, version, "truncated string" + where);
                }
                // Copied, since text is only a view into the caller's bytes.
                value = std::string(text);
                break;
            }
            default:
                return Fail(DecodeStatus::Malformed, version, "unknown type " + std::to_string(type) + where);
        }
        // Each key is greater than all before it, so the end is the right hint and no search of
        // the map is needed.
        hint = result.entries.emplace_hint(result.entries.end(), std::string(key), std::move(value));
        previous = &hint->first;
    }
    // Catches a count that is too low for the payload, such as 1 with two entries present.
    if (in.Left() != 0) {
        return Fail(DecodeStatus::Malformed, version, std::to_string(in.Left()) + " bytes after the last entry");
    }
    result.status = DecodeStatus::Ok;
    return result;
}

}  // namespace StoreFormat
}  // namespace QXGame::Platform
