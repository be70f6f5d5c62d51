#pragma once
// Starting a table read, and the cell parsers of the text form of a table.
//
// The text form is the one tablec compiles from (data/README.md describes it). The game's own
// tables are binary; the game reads the text form only for an asset whose name does not end in
// ".bytes".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/Vec.h"
#include "tables/SmallArray.h"
#include "tables/TableTypes.h"

namespace QXGame {
namespace Platform {
class DataTableStore;
}

struct DataTableExtension {
    // A text row is split at this character...
    static constexpr char DataSplitSeparators[] = {'|'};
    // ...and each field loses leading and trailing characters of this set.
    static constexpr char DataTrimSeparators[] = {'"'};

    // Starts reading one table. dataTableName is the table name, optionally followed by '_' and a
    // name for the table. The store raises its success or failure notification, with userData,
    // at a later frame; a name that names no row type, or has more than two parts, raises the
    // failure notification too, so a caller counting completions is never left waiting.
    static void LoadDataTable(Platform::DataTableStore& dataTableComponent, std::string_view dataTableName,
                              std::string_view dataTableAssetName, void* userData);

    // One cell text in, one value out; false on a cell that does not parse (why says what).
    static bool ParseInt32(std::string_view text, std::int32_t& value);
    static bool ParseInt64(std::string_view text, std::int64_t& value);
    static bool ParseBool(std::string_view text, bool& value);
    static bool ParseFloat(std::string_view text, float& value);
    static bool ParseInt32Array(std::string_view text, std::vector<std::int32_t>& values, std::string* why = nullptr);
    static bool ParseInt32Array(std::string_view text, Int32Cells& values, std::string* why = nullptr);
    static bool ParseInt64Array(std::string_view text, std::vector<std::int64_t>& values, std::string* why = nullptr);
    static bool ParseGameItemData(std::string_view text, GameItemData& item, std::string* why = nullptr);
    static bool ParseGameItemDataArray(std::string_view text, std::vector<GameItemData>& items,
                                       std::string* why = nullptr);
    static bool ParseUnifyTableMissionData(std::string_view text, UnifyTableMissionData& mission,
                                           std::string* why = nullptr);
    static bool ParseUnifyTableMissionDataArray(std::string_view text, std::vector<UnifyTableMissionData>& missions,
                                                std::string* why = nullptr);
    static bool ParseVector2(std::string_view text, Platform::Vec2& value, std::string* why = nullptr);
    static bool ParseVector3(std::string_view text, Platform::Vec3& value, std::string* why = nullptr);
    static bool ParseColor(std::string_view text, Platform::Color& value, std::string* why = nullptr);
    static bool ParseColor32(std::string_view text, std::uint8_t (&rgba)[4], std::string* why = nullptr);
    static bool ParseRect(std::string_view text, Platform::Rect& value, std::string* why = nullptr);
};

}  // namespace QXGame
