#pragma once
// Reading the binary form of a table: a byte reader confined to one window (a row body or a whole
// file) and the column readers on top of it. Nothing here throws or allocates more than the
// window could hold: a bad count or length fails the reader with a message instead.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Vec.h"
#include "tables/TableTypes.h"

namespace QXGame {

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : _begin(data), _pos(data), _end(data + size) {}

    std::size_t Position() const { return static_cast<std::size_t>(_pos - _begin); }
    std::size_t Remaining() const { return static_cast<std::size_t>(_end - _pos); }
    bool AtEnd() const { return _pos == _end; }
    bool Failed() const { return !_error.empty(); }
    const std::string& Error() const { return _error; }

    // Records the first failure only: later reads of a failed reader are no-ops.
    bool Fail(std::string_view message);

    bool Skip(std::size_t count) {
        if (count > Remaining()) return FailPastEnd();
        _pos += count;
        return true;
    }

    bool ReadByte(std::uint8_t& value) {
        if (_pos == _end) return FailPastEnd();
        value = *_pos++;
        return true;
    }

    // Least significant group of 7 bits first; bit 7 says another byte follows. The fifth byte
    // gives only its low 4 bits, and must not ask for a sixth.
    bool Read7BitInt32(std::int32_t& value) {
        std::uint32_t result = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            if (_pos == _end) return FailPastEnd();
            std::uint8_t b = *_pos++;
            if (shift == 28) {
                if (b & 0x80) return FailBad7Bit();
                result |= static_cast<std::uint32_t>(b & 0x0F) << 28;
                break;
            }
            result |= static_cast<std::uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) break;
        }
        value = static_cast<std::int32_t>(result);
        return true;
    }

    // The same with up to ten bytes; the tenth gives only its low bit.
    bool Read7BitInt64(std::int64_t& value) {
        std::uint64_t result = 0;
        for (int shift = 0; shift < 70; shift += 7) {
            if (_pos == _end) return FailPastEnd();
            std::uint8_t b = *_pos++;
            if (shift == 63) {
                if (b & 0x80) return FailBad7Bit();
                result |= static_cast<std::uint64_t>(b & 0x01) << 63;
                break;
            }
            result |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) break;
        }
        value = static_cast<std::int64_t>(result);
        return true;
    }

    bool ReadInt32(std::int32_t& value) { return ReadFixed(value); }
    bool ReadInt64(std::int64_t& value) { return ReadFixed(value); }
    bool ReadFloat(float& value) { return ReadFixed(value); }

    bool ReadBool(bool& value) {
        std::uint8_t b = 0;
        if (!ReadByte(b)) return false;
        value = b != 0;
        return true;
    }

    // A byte length (7-bit int32) and that many bytes of UTF-8, kept as they are.
    bool ReadString(std::string& value);

    // n fixed 4-byte values straight into a vector; n must fit in what is left.
    bool ReadInt32Block(std::int32_t count, std::vector<std::int32_t>& values);

    // An element count (fixed int32) that must be non-negative and, with at least minBytes per
    // element, fit in what is left of the window.
    bool ReadCount(std::int32_t& count, std::size_t minBytesPerElement);

private:
    template <class T>
    bool ReadFixed(T& value) {
        if (Remaining() < sizeof(T)) return FailPastEnd();
        // Files are little-endian, as is every machine the game runs on.
        static_assert(std::endian::native == std::endian::little);
        std::memcpy(&value, _pos, sizeof(T));
        _pos += sizeof(T);
        return true;
    }
    bool FailPastEnd();
    bool FailBad7Bit();

    const std::uint8_t* _begin;
    const std::uint8_t* _pos;
    const std::uint8_t* _end;
    std::string _error;
};

// The column readers of the binary form, one per cell type; each reads at the reader's position
// and advances it. Arrays and cells use fixed 4-byte counts and integers.
struct BinaryReaderExtension {
    static bool ReadInt32Array(ByteReader& reader, std::vector<std::int32_t>& values);
    static bool ReadInt64Array(ByteReader& reader, std::vector<std::int64_t>& values);
    static bool ReadGameItemData(ByteReader& reader, GameItemData& item);
    static bool ReadGameItemDataArray(ByteReader& reader, std::vector<GameItemData>& items);
    static bool ReadUnifyTableMissionData(ByteReader& reader, UnifyTableMissionData& mission);
    static bool ReadUnifyTableMissionDataArray(ByteReader& reader, std::vector<UnifyTableMissionData>& missions);
    static bool ReadVector2(ByteReader& reader, Platform::Vec2& value);
    static bool ReadVector3(ByteReader& reader, Platform::Vec3& value);
    static bool ReadColor(ByteReader& reader, Platform::Color& value);
    // Four floats x, y, width, height.
    static bool ReadRect(ByteReader& reader, Platform::Rect& value);
    // Four bytes r, g, b, a.
    static bool ReadColor32(ByteReader& reader, std::uint8_t (&rgba)[4]);
    // Fixed 8-byte count of 100-nanosecond ticks since 0001-01-01 00:00.
    static bool ReadDateTime(ByteReader& reader, std::int64_t& ticks);
};

}  // namespace QXGame
