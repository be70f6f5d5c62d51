/*
 * Encodes cells and arrays in the field order the column readers expect: fixed 4-byte ints, each
 * list preceded by its count. Nothing in the output marks a field, so changing the order or a
 * width here means changing the matching reader too.
 */
#include "tables/BinaryWriter.h"

namespace QXGame {

namespace {
void WriteCellLists(ByteWriter& writer, const std::vector<std::int32_t>& ints, const std::vector<std::string>& texts) {
    // Ints come before texts, and an empty list is still written as a count of 0, never left out.
    BinaryWriterExtension::WriteInt32Array(writer, ints);
    writer.WriteInt32(static_cast<std::int32_t>(texts.size()));
    for (const auto& t : texts) writer.WriteString(t);
}
}  // namespace

void BinaryWriterExtension::WriteInt32Array(ByteWriter& writer, std::span<const std::int32_t> values) {
    writer.WriteInt32(static_cast<std::int32_t>(values.size()));
    for (std::int32_t v : values) writer.WriteInt32(v);
}

void BinaryWriterExtension::WriteGameItemData(ByteWriter& writer, const GameItemData& item) {
    // An item with two empty lists takes 16 bytes, the minimum cell size the reader relies on.
    writer.WriteInt32(static_cast<std::int32_t>(item.GameItemType));
    writer.WriteInt32(item.Count);
    WriteCellLists(writer, item.CustomDataInt, item.CustomDataString);
}

void BinaryWriterExtension::WriteGameItemDataArray(ByteWriter& writer, const std::vector<GameItemData>& items) {
    writer.WriteInt32(static_cast<std::int32_t>(items.size()));
    for (const auto& item : items) WriteGameItemData(writer, item);
}

void BinaryWriterExtension::WriteUnifyTableMissionData(ByteWriter& writer, const UnifyTableMissionData& mission) {
    writer.WriteInt32(static_cast<std::int32_t>(mission.UnifyMissionType));
    writer.WriteInt32(mission.MissionTarget);
    WriteCellLists(writer, mission.CustomDataInt, mission.CustomDataString);
}

void BinaryWriterExtension::WriteVector2(ByteWriter& writer, const Platform::Vec2& value) {
    writer.WriteFloat(value.x);
    writer.WriteFloat(value.y);
}

}  // namespace QXGame
