/*
 * Appends encoded values to a byte vector owned by the caller; bytes already there are not
 * rewritten. Because lengths go in front of their data, a row is first built in a vector of its
 * own and then added through WriteRowRecord.
 */
#pragma once
// Writing the binary form of a table, the exact mirror of BinaryReader.h. Only the tools and the
// tests write tables; the game only reads them.
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "platform/kernel/Vec.h"
#include "tables/TableTypes.h"

namespace QXGame {

class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : _out(out) {}

    std::size_t Size() const { return _out.size(); }
    void WriteByte(std::uint8_t b) { _out.push_back(b); }
    void Write7BitInt32(std::int32_t value) {
        // Unsigned, so the right shift brings in zeros and the loop ends for negative values; -1
        // takes five bytes, FF FF FF FF 0F.
        auto v = static_cast<std::uint32_t>(value);
        while (v >= 0x80) {
            // The cast keeps the low 7 bits plus the continue bit: 300 gives AC, then 300 >> 7 = 2
            // is written as 02.
            _out.push_back(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        _out.push_back(static_cast<std::uint8_t>(v));
    }
    void Write7BitInt64(std::int64_t value) {
        auto v = static_cast<std::uint64_t>(value);
        while (v >= 0x80) {
            _out.push_back(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        _out.push_back(static_cast<std::uint8_t>(v));
    }
    void WriteInt32(std::int32_t value) { WriteFixed(value); }
    void WriteInt64(std::int64_t value) { WriteFixed(value); }
    void WriteFloat(float value) { WriteFixed(value); }
    void WriteBool(bool value) { _out.push_back(value ? 1 : 0); }
    void WriteString(std::string_view text) {
        // The length counts bytes, not characters, and no terminator follows.
        Write7BitInt32(static_cast<std::int32_t>(text.size()));
        _out.insert(_out.end(), text.begin(), text.end());
    }

    void WriteBytes(const std::uint8_t* data, std::size_t size) { _out.insert(_out.end(), data, data + size); }
    // A row record: the body's length as a 7-bit int32, then the body.
    void WriteRowRecord(const std::vector<std::uint8_t>& body) {
        // The body must not be the vector this writer appends to, as writing the length would
        // change it.
        Write7BitInt32(static_cast<std::int32_t>(body.size()));
        WriteBytes(body.data(), body.size());
    }

private:
    template <class T>
    void WriteFixed(T value) {
        std::uint8_t bytes[sizeof(T)];
        // Copies the bytes in the machine's own order, which has to be little-endian to match the
        // reader.
        std::memcpy(bytes, &value, sizeof(T));
        _out.insert(_out.end(), bytes, bytes + sizeof(T));
    }
    // Held by reference, so the vector must outlive the writer.
    std::vector<std::uint8_t>& _out;
};

struct BinaryWriterExtension {
    static void WriteInt32Array(ByteWriter& writer, std::span<const std::int32_t> values);
    static void WriteGameItemData(ByteWriter& writer, const GameItemData& item);
    static void WriteGameItemDataArray(ByteWriter& writer, const std::vector<GameItemData>& items);
    static void WriteUnifyTableMissionData(ByteWriter& writer, const UnifyTableMissionData& mission);
    static void WriteVector2(ByteWriter& writer, const Platform::Vec2& value);
};

}  // namespace QXGame
