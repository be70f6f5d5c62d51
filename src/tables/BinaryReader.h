#pragma once
// Reading the binary form of a table: a byte reader confined to one window (a row body or a whole
// file) and the column readers on top of it. Nothing here throws or allocates more than the
// window could hold: a bad count or length fails the reader with a message instead.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/Vec.h"
#include "tables/SmallArray.h"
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
        if (count > Remaining()) [[unlikely]] return FailPastEnd();
        _pos += count;
        return true;
    }

    bool ReadByte(std::uint8_t& value) {
        if (_pos == _end) [[unlikely]] return FailPastEnd();
        value = *_pos++;
        return true;
    }

    // Least significant group of 7 bits first; bit 7 says another byte follows. The fifth byte
    // gives only its low 4 bits, and must not ask for a sixth.
    [[gnu::always_inline]] bool Read7BitInt32(std::int32_t& value) {
        // Most ints in a table are 0 to 127: one byte, one test.
        if (_pos != _end && *_pos < 0x80) [[likely]] {
            value = *_pos++;
            return true;
        }
        // Ids and most counts past 127 take two bytes.
        if (Remaining() >= 2 && _pos[1] < 0x80) {
            value = (_pos[0] & 0x7F) | (static_cast<std::int32_t>(_pos[1]) << 7);
            _pos += 2;
            return true;
        }
        return Read7BitInt32Long(value);
    }

    // The same with up to ten bytes; the tenth gives only its low bit.
    [[gnu::always_inline]] bool Read7BitInt64(std::int64_t& value) {
        if (_pos != _end && *_pos < 0x80) [[likely]] {
            value = *_pos++;
            return true;
        }
        return Read7BitInt64Long(value);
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
    [[gnu::always_inline]] bool ReadString(std::string& value) {
        std::int32_t length = 0;
        if (!Read7BitInt32(length)) return false;
        if (length < 0) [[unlikely]] return FailNegativeTextLength(length);
        if (static_cast<std::size_t>(length) > Remaining()) [[unlikely]] return FailTextPastEnd(length);
        value.assign(reinterpret_cast<const char*>(_pos), static_cast<std::size_t>(length));
        _pos += length;
        return true;
    }

    // n fixed 4-byte values straight into a vector; n must fit in what is left.
    bool ReadInt32Block(std::int32_t count, std::vector<std::int32_t>& values) {
        std::size_t bytes = static_cast<std::size_t>(count) * 4;
        if (count < 0 || bytes > Remaining()) [[unlikely]] return FailPastEnd();
        // One pass from the file bytes into a buffer of exactly the right size: no zero fill
        // first, no growth.
        values.assign(PackedInt32(_pos), PackedInt32(_pos + bytes));
        _pos += bytes;
        return true;
    }
    // The same into a row's array cell: a short one is filled in place, with no allocation.
    [[gnu::always_inline]] bool ReadInt32Block(std::int32_t count, Int32Cells& values) {
        std::size_t bytes = static_cast<std::size_t>(count) * 4;
        if (count < 0 || bytes > Remaining()) [[unlikely]] return FailPastEnd();
        static_assert(std::endian::native == std::endian::little);
        if (bytes) std::memcpy(values.OverwriteWith(static_cast<std::size_t>(count)), _pos, bytes);
        else values.clear();
        _pos += bytes;
        return true;
    }

    // An element count (fixed int32) that must be non-negative and, with at least minBytes per
    // element, fit in what is left of the window.
    bool ReadCount(std::int32_t& count, std::size_t minBytesPerElement) {
        if (!ReadInt32(count)) return false;
        if (count < 0) [[unlikely]] return FailNegativeCount(count);
        // Checked before anything is allocated, so a corrupt count cannot ask for gigabytes.
        if (static_cast<std::size_t>(count) > Remaining() / (minBytesPerElement ? minBytesPerElement : 1)) [[unlikely]] {
            return FailCountTooLarge(count);
        }
        return true;
    }

private:
    // Little-endian 4-byte ints at any alignment, read as a random-access range.
    class PackedInt32 {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::int32_t;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::int32_t;

        explicit PackedInt32(const std::uint8_t* p) : _p(p) {}
        std::int32_t operator*() const {
            std::int32_t v;
            std::memcpy(&v, _p, 4);
            return v;
        }
        PackedInt32& operator++() {
            _p += 4;
            return *this;
        }
        PackedInt32 operator++(int) {
            PackedInt32 old = *this;
            _p += 4;
            return old;
        }
        PackedInt32& operator--() {
            _p -= 4;
            return *this;
        }
        PackedInt32& operator+=(difference_type n) {
            _p += n * 4;
            return *this;
        }
        difference_type operator-(const PackedInt32& other) const { return (_p - other._p) / 4; }
        bool operator==(const PackedInt32& other) const { return _p == other._p; }

    private:
        const std::uint8_t* _p;
    };

    template <class T>
    bool ReadFixed(T& value) {
        if (Remaining() < sizeof(T)) [[unlikely]] return FailPastEnd();
        // Files are little-endian, as is every machine the game runs on.
        static_assert(std::endian::native == std::endian::little);
        std::memcpy(&value, _pos, sizeof(T));
        _pos += sizeof(T);
        return true;
    }

    // The longer forms, out of line so the one-byte path inlines everywhere.
    [[gnu::noinline]] bool Read7BitInt32Long(std::int32_t& value);
    [[gnu::noinline]] bool Read7BitInt64Long(std::int64_t& value);

    // The failures build their messages out of line, so the read paths stay small.
    [[gnu::cold]] bool FailPastEnd();
    [[gnu::cold]] bool FailPastEndAt(const std::uint8_t* at);
    [[gnu::cold]] bool FailBad7Bit();
    [[gnu::cold]] bool FailNegativeTextLength(std::int32_t length);
    [[gnu::cold]] bool FailTextPastEnd(std::int32_t length);
    [[gnu::cold]] bool FailNegativeCount(std::int32_t count);
    [[gnu::cold]] bool FailCountTooLarge(std::int32_t count);

    const std::uint8_t* _begin;
    const std::uint8_t* _pos;
    const std::uint8_t* _end;
    std::string _error;
};

// The column readers of the binary form, one per cell type; each reads at the reader's position
// and advances it. Arrays and cells use fixed 4-byte counts and integers. The ones nearly every
// row uses are inline, so a row decodes without a call per cell.
struct BinaryReaderExtension {
    static bool ReadInt32Array(ByteReader& reader, std::vector<std::int32_t>& values) {
        std::int32_t count = 0;
        return reader.ReadCount(count, 4) && reader.ReadInt32Block(count, values);
    }
    [[gnu::always_inline]] static bool ReadInt32Array(ByteReader& reader, Int32Cells& values) {
        std::int32_t count = 0;
        return reader.ReadCount(count, 4) && reader.ReadInt32Block(count, values);
    }
    static bool ReadInt64Array(ByteReader& reader, std::vector<std::int64_t>& values);
    static bool ReadGameItemData(ByteReader& reader, GameItemData& item);
    static bool ReadGameItemDataArray(ByteReader& reader, std::vector<GameItemData>& items);
    static bool ReadUnifyTableMissionData(ByteReader& reader, UnifyTableMissionData& mission);
    static bool ReadUnifyTableMissionDataArray(ByteReader& reader, std::vector<UnifyTableMissionData>& missions);
    static bool ReadVector2(ByteReader& reader, Platform::Vec2& value) {
        return reader.ReadFloat(value.x) && reader.ReadFloat(value.y);
    }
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
