/*
 * Decodes the less frequent parts of the binary table form: multi-byte packed integers, failure
 * messages, and cells, arrays and small structs built from fixed-size reads. The column readers
 * keep no state of their own; position and first error live in the ByteReader passed through them.
 * Each step returns false on failure and its caller returns at once, so a false travels up to
 * whoever started the row. Output filled before the failure stays as it is, so a caller must drop
 * the value when it gets false.
 */
#include "tables/BinaryReader.h"

#include <fmt/format.h>

namespace QXGame {

bool ByteReader::Fail(std::string_view message) {
    // Failed() only tests whether the error text is empty, so an empty message is replaced;
    // otherwise the failure would go unnoticed.
    if (_error.empty()) _error = message.empty() ? std::string("read failed") : std::string(message);
    // Jumping to the end leaves Remaining() at 0, so a later read that needs even one byte fails
    // too.
    _pos = _end;
    return false;
}

bool ByteReader::FailPastEnd() {
    // The message is built before Fail moves the position, so it names the byte, counted from the
    // start of the window, where reading stopped.
    return Fail(fmt::format("read past the end of the data at byte {}", Position()));
}

bool ByteReader::Read7BitInt32Long(std::int32_t& value) {
    // Works on a local pointer, so the reader moves only once the whole number is decoded. For
    // example A0 9C 01 gives 32 + (28 << 7) + (1 << 14) = 20000.
    const std::uint8_t* p = _pos;
    std::uint32_t result = 0;
    // Shifts 0, 7, 14 and 21 cover four bytes, or 28 bits; the fifth byte needs its own mask and
    // is handled after the loop.
    for (int shift = 0; shift < 28; shift += 7) {
        // Passing p makes the message name the missing byte, not the first byte of the number.
        if (p == _end) return FailPastEndAt(p);
        std::uint8_t b = *p++;
        result |= static_cast<std::uint32_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) {
            _pos = p;
            value = static_cast<std::int32_t>(result);
            return true;
        }
    }
    if (p == _end) return FailPastEndAt(p);
    std::uint8_t b = *p++;
    if (b & 0x80) return FailBad7Bit();
    // 28 bits are filled, so only 4 still fit. Negative numbers need this byte: FF FF FF FF 0F
    // fills all 32 bits and becomes -1.
    result |= static_cast<std::uint32_t>(b & 0x0F) << 28;
    _pos = p;
    value = static_cast<std::int32_t>(result);
    return true;
}

bool ByteReader::Read7BitInt64Long(std::int64_t& value) {
    const std::uint8_t* p = _pos;
    std::uint64_t result = 0;
    // Nine bytes give 63 bits. Unlike the 32-bit form, the inline reader has no two-byte shortcut,
    // so 300, stored as AC 02, is decoded here.
    for (int shift = 0; shift < 63; shift += 7) {
        if (p == _end) return FailPastEndAt(p);
        std::uint8_t b = *p++;
        result |= static_cast<std::uint64_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) {
            _pos = p;
            value = static_cast<std::int64_t>(result);
            return true;
        }
    }
    if (p == _end) return FailPastEndAt(p);
    std::uint8_t b = *p++;
    if (b & 0x80) return FailBad7Bit();
    // Only the sign bit is left: nine FF bytes followed by 01 give -1.
    result |= static_cast<std::uint64_t>(b & 0x01) << 63;
    _pos = p;
    value = static_cast<std::int64_t>(result);
    return true;
}

bool ByteReader::FailPastEndAt(const std::uint8_t* at) {
    // Must come before FailPastEnd, which reads Position() for its message.
    _pos = at;
    return FailPastEnd();
}

bool ByteReader::FailBad7Bit() { return Fail("7 bit encoded int is invalid."); }

bool ByteReader::FailNegativeTextLength(std::int32_t length) {
    return Fail(fmt::format("negative text length {}", length));
}

bool ByteReader::FailTextPastEnd(std::int32_t length) {
    return Fail(fmt::format("text of {} bytes runs past the end of the data ({} left)", length, Remaining()));
}

bool ByteReader::FailNegativeCount(std::int32_t count) { return Fail(fmt::format("negative element count {}", count)); }

bool ByteReader::FailCountTooLarge(std::int32_t count) {
    // ReadCount has already consumed the count itself, so the bytes reported are those after it.
    return Fail(fmt::format("element count {} is more than the {} bytes left can hold", count, Remaining()));
}

bool BinaryReaderExtension::ReadInt64Array(ByteReader& reader, std::vector<std::int64_t>& values) {
    std::int32_t count = 0;
    // Once this passes, count times 8 bytes are known to be there, so the loop cannot run out of
    // data.
    if (!reader.ReadCount(count, 8)) return false;
    values.resize(static_cast<std::size_t>(count));
    for (auto& v : values) {
        if (!reader.ReadInt64(v)) return false;
    }
    return true;
}

namespace {

// A cell's own lists: a negative count reads as an empty list (old files wrote -1 for none), a
// count the rest of the row cannot hold fails.
bool ReadCellLists(ByteReader& reader, std::vector<std::int32_t>& ints, std::vector<std::string>& texts) {
    std::int32_t n = 0;
    if (!reader.ReadInt32(n)) return false;
    if (n > 0) {
        // Dividing what is left avoids a product that could overflow. With 10 bytes left, 10 / 4 =
        // 2, so a count of 3 fails before anything is allocated.
        if (static_cast<std::size_t>(n) > reader.Remaining() / 4) {
            return reader.Fail(fmt::format("cell int count {} is more than the {} bytes left can hold", n, reader.Remaining()));
        }
        if (!reader.ReadInt32Block(n, ints)) return false;
    } else {
        // The vector may hold values from an earlier use, so an empty list has to clear it.
        ints.clear();
    }
    std::int32_t m = 0;
    if (!reader.ReadInt32(m)) return false;
    texts.clear();
    if (m > 0) {
        // A text takes at least one byte, its length, and an empty one is a single 0. This only
        // bounds the allocation; ReadString still checks the real lengths.
        if (static_cast<std::size_t>(m) > reader.Remaining()) {
            return reader.Fail(fmt::format("cell text count {} is more than the {} bytes left can hold", m, reader.Remaining()));
        }
        texts.resize(static_cast<std::size_t>(m));
        for (auto& t : texts) {
            if (!reader.ReadString(t)) return false;
        }
    }
    return true;
}

// type, count, int-list count, text-list count.
constexpr std::size_t kMinCellBytes = 16;

}  // namespace

bool BinaryReaderExtension::ReadGameItemData(ByteReader& reader, GameItemData& item) {
    std::int32_t type = 0;
    // Read into a plain int first, because ReadInt32 takes an int32_t reference and the enum field
    // cannot bind to one.
    if (!reader.ReadInt32(type) || !reader.ReadInt32(item.Count)) return false;
    item.GameItemType = static_cast<QXGame::GameItemType>(type);
    return ReadCellLists(reader, item.CustomDataInt, item.CustomDataString);
}

bool BinaryReaderExtension::ReadGameItemDataArray(ByteReader& reader, std::vector<GameItemData>& items) {
    std::int32_t count = 0;
    // Every cell has four fixed ints even when both lists are empty, so 40 bytes left allow at
    // most 40 / 16 = 2 cells.
    if (!reader.ReadCount(count, kMinCellBytes)) return false;
    items.resize(static_cast<std::size_t>(count));
    for (auto& item : items) {
        if (!ReadGameItemData(reader, item)) return false;
    }
    return true;
}

bool BinaryReaderExtension::ReadUnifyTableMissionData(ByteReader& reader, UnifyTableMissionData& mission) {
    std::int32_t type = 0;
    // Same layout as a game item cell, with the target in the place of the count, so kMinCellBytes
    // serves both arrays.
    if (!reader.ReadInt32(type) || !reader.ReadInt32(mission.MissionTarget)) return false;
    mission.UnifyMissionType = static_cast<QXGame::UnifyMissionType>(type);
    return ReadCellLists(reader, mission.CustomDataInt, mission.CustomDataString);
}

bool BinaryReaderExtension::ReadUnifyTableMissionDataArray(ByteReader& reader,
                                                          std::vector<UnifyTableMissionData>& missions) {
    std::int32_t count = 0;
    if (!reader.ReadCount(count, kMinCellBytes)) return false;
    missions.resize(static_cast<std::size_t>(count));
    for (auto& m : missions) {
        if (!ReadUnifyTableMissionData(reader, m)) return false;
    }
    return true;
}

bool BinaryReaderExtension::ReadVector3(ByteReader& reader, Platform::Vec3& value) {
    // && fixes the order x, y, z and stops at the first failure, leaving later components
    // untouched.
    return reader.ReadFloat(value.x) && reader.ReadFloat(value.y) && reader.ReadFloat(value.z);
}

bool BinaryReaderExtension::ReadColor(ByteReader& reader, Platform::Color& value) {
    return reader.ReadFloat(value.r) && reader.ReadFloat(value.g) && reader.ReadFloat(value.b) &&
           reader.ReadFloat(value.a);
}

bool BinaryReaderExtension::ReadRect(ByteReader& reader, Platform::Rect& value) {
    return reader.ReadFloat(value.x) && reader.ReadFloat(value.y) && reader.ReadFloat(value.width) &&
           reader.ReadFloat(value.height);
}

bool BinaryReaderExtension::ReadColor32(ByteReader& reader, std::uint8_t (&rgba)[4]) {
    // One byte per channel, 4 in all, where ReadColor takes 16. The array reference makes the
    // compiler reject a buffer of another size.
    return reader.ReadByte(rgba[0]) && reader.ReadByte(rgba[1]) && reader.ReadByte(rgba[2]) &&
           reader.ReadByte(rgba[3]);
}

bool BinaryReaderExtension::ReadDateTime(ByteReader& reader, std::int64_t& ticks) {
    // The ticks are handed on as stored; turning them into a calendar date is up to the caller.
    return reader.ReadInt64(ticks);
}

}  // namespace QXGame
