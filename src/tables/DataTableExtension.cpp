/*
 * Turns table text into typed values and starts table reads. The composite parsers cut their text
 * with SplitAt, which hands over the parts one by one and cannot be stopped early, so callbacks
 * keep an ok flag and ignore what follows the first bad part. Lists of item or mission cells are
 * split at '/' first and each cell at ',' next. Failures come back as false, with a reason in why
 * when the caller passed one. LoadDataTable splits a table name the same way, creates the table
 * through the registry entry, and only then asks the store to read into it.
 */
#include "tables/DataTableExtension.h"

#include <fmt/format.h>

#include "platform/resources/DataTableStore.h"
#include "platform/resources/FileAssets.h"
#include "platform/resources/TextFormat.h"
#include "tables/TableRegistry.h"

namespace QXGame {
namespace {

using Platform::TextValue::TryParseFloat;
using Platform::TextValue::TryParseInt32;
using Platform::TextValue::TryParseInt64;

// Calls fn at least once: empty text gives one empty part, and a separator at either end gives an
// empty part there. "a,,b" gives "a", "" and "b". The parts are views into text, so they are valid
// only as long as its storage is.
template <class Fn>
void SplitAt(std::string_view text, char separator, Fn&& fn) {
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            fn(text.substr(start));
            return;
        }
        fn(text.substr(start, end - start));
        start = end + 1;
    }
}

// The reason is optional; a null why drops it. Callers reach this on failure only, so a successful
// parse leaves the string as it was.
void SetWhy(std::string* why, std::string text) {
    if (why) *why = std::move(text);
}

// Serves both std::vector and SmallArray, since it needs just value_type, clear and push_back. On
// failure the array ends up empty, not holding the elements before the bad one: "1,x,3" pushes 1,
// fails on element 2 and is then cleared.
template <class Array, class Parse>
bool ParseIntArray(std::string_view text, Array& values, std::string* why, Parse parse,
                   std::string_view typeName) {
    values.clear();
    bool ok = true;
    int index = 0;
    SplitAt(text, ',', [&](std::string_view part) {
        ++index;
        // Keeps the first error: without it a later bad element would overwrite the reason.
        if (!ok) return;
        typename Array::value_type v = 0;
        if (!parse(part, v)) {
            ok = false;
            // Empty text still arrives here as one empty element, so it gets its own message
            // instead of "element 1 ''".
            if (text.empty()) {
                SetWhy(why, fmt::format("an {} array needs at least one number (write the column's none value)", typeName));
            } else {
                SetWhy(why, fmt::format("element {} '{}' is not an {}", index, part, typeName));
            }
            return;
        }
        values.push_back(v);
    });
    if (!ok) values.clear();
    return ok;
}

// type,count then extra parts: whole int32s to the int list, the rest to the text list.
bool ParseItemLikeCell(std::string_view text, std::int32_t& type, std::int32_t& count, std::vector<std::int32_t>& ints,
                       std::vector<std::string>& texts, std::string* why, std::string_view what) {
    // Spaces go before splitting, so "1, 100" reads like "1,100", and text parts lose their inner
    // spaces too. The views in parts point into this string, so it has to outlive them.
    std::string compact;
    compact.reserve(text.size());
    for (char c : text) {
        if (c != ' ') compact += c;
    }
    std::vector<std::string_view> parts;
    SplitAt(std::string_view(compact), ',', [&](std::string_view part) { parts.push_back(part); });
    if (parts.size() < 2) {
        SetWhy(why, fmt::format("'{}' is not a {} cell: it needs at least two ',' separated numbers", text, what));
        return false;
    }
    // The first two parts are parsed straight into the caller's variables, so type may already be
    // written when the count fails.
    if (!TryParseInt32(parts[0], type)) {
        SetWhy(why, fmt::format("the {} cell's type '{}' is not an int32", what, parts[0]));
        return false;
    }
    if (!TryParseInt32(parts[1], count)) {
        SetWhy(why, fmt::format("the {} cell's second part '{}' is not an int32", what, parts[1]));
        return false;
    }
    // Cleared only once both leading numbers are good; an earlier failure leaves the old extras in
    // place.
    ints.clear();
    texts.clear();
    for (std::size_t i = 2; i < parts.size(); ++i) {
        std::int32_t v = 0;
        // Each extra part is sorted by whether it parses, so the order between the two lists is
        // not kept: "1,5,a,7" gives type 1, count 5, ints {7} and texts {"a"}.
        if (TryParseInt32(parts[i], v)) {
            ints.push_back(v);
        } else {
            texts.emplace_back(parts[i]);
        }
    }
    return true;
}

// One malformed cell rejects the whole list and leaves it empty. parseOne fills a fresh Cell for
// each part, so nothing carries over from one cell to the next.
template <class Cell, class ParseOne>
bool ParseCellArray(std::string_view text, std::vector<Cell>& cells, std::string* why, ParseOne parseOne) {
    cells.clear();
    bool blank = true;
    for (char c : text) {
        if (c != ' ') blank = false;
    }
    // No cell at all is an empty array (reward lists can be empty).
    if (blank) return true;
    bool ok = true;
    int index = 0;
    // "1,100/2,5" gives two cells. A trailing '/' adds an empty last cell, which the item and
    // mission parsers refuse for having fewer than two parts.
    SplitAt(text, '/', [&](std::string_view part) {
        ++index;
        if (!ok) return;
        Cell cell;
        std::string cellWhy;
        if (!parseOne(part, cell, &cellWhy)) {
            ok = false;
            // The 1-based position is put before the inner reason, so the message shows which cell
            // of a long list is wrong.
            SetWhy(why, fmt::format("cell {}: {}", index, cellWhy));
            return;
        }
        cells.push_back(std::move(cell));
    });
    if (!ok) cells.clear();
    return ok;
}

// Needs exactly N numbers. out may be partly overwritten on failure, so the callers parse into a
// local array and copy it to their result only on success.
template <std::size_t N>
bool ParseFloats(std::string_view text, float (&out)[N], std::string* why, std::string_view what) {
    std::size_t n = 0;
    bool ok = true;
    SplitAt(text, ',', [&](std::string_view part) {
        if (!ok) return;
        // The bound is tested first so that a surplus part never reaches out[n].
        if (n >= N || !TryParseFloat(part, out[n])) ok = false;
        ++n;
    });
    // ok catches a bad or surplus part; the count catches too few, such as "1,2" for a vector3.
    if (!ok || n != N) {
        SetWhy(why, fmt::format("'{}' is not a {}: it needs {} ',' separated numbers", text, what, N));
        return false;
    }
    return true;
}

}  // namespace

bool DataTableExtension::ParseInt32(std::string_view text, std::int32_t& value) { return TryParseInt32(text, value); }
bool DataTableExtension::ParseInt64(std::string_view text, std::int64_t& value) { return TryParseInt64(text, value); }
bool DataTableExtension::ParseBool(std::string_view text, bool& value) {
    return Platform::TextValue::TryParseBool(text, value);
}
bool DataTableExtension::ParseFloat(std::string_view text, float& value) { return TryParseFloat(text, value); }

bool DataTableExtension::ParseInt32Array(std::string_view text, std::vector<std::int32_t>& values, std::string* why) {
    return ParseIntArray(text, values, why, TryParseInt32, "int32");
}

bool DataTableExtension::ParseInt32Array(std::string_view text, Int32Cells& values, std::string* why) {
    return ParseIntArray(text, values, why, TryParseInt32, "int32");
}

bool DataTableExtension::ParseInt64Array(std::string_view text, std::vector<std::int64_t>& values, std::string* why) {
    return ParseIntArray(text, values, why, TryParseInt64, "int64");
}

bool DataTableExtension::ParseGameItemData(std::string_view text, GameItemData& item, std::string* why) {
    std::int32_t type = 0;
    if (!ParseItemLikeCell(text, type, item.Count, item.CustomDataInt, item.CustomDataString, why, "item")) return false;
    // The enum is set only after the cell parsed, while Count and the extra lists are filled
    // directly. The cast takes any int32, so a number is not checked here against the known types.
    item.GameItemType = static_cast<QXGame::GameItemType>(type);
    return true;
}

bool DataTableExtension::ParseGameItemDataArray(std::string_view text, std::vector<GameItemData>& items,
                                                std::string* why) {
    return ParseCellArray(text, items, why,
                          [](std::string_view part, GameItemData& item, std::string* w) {
                              return ParseGameItemData(part, item, w);
                          });
}

bool DataTableExtension::ParseUnifyTableMissionData(std::string_view text, UnifyTableMissionData& mission,
                                                    std::string* why) {
    std::int32_t type = 0;
    if (!ParseItemLikeCell(text, type, mission.MissionTarget, mission.CustomDataInt, mission.CustomDataString, why,
                           "mission")) {
        return false;
    }
    mission.UnifyMissionType = static_cast<QXGame::UnifyMissionType>(type);
    return true;
}

bool DataTableExtension::ParseUnifyTableMissionDataArray(std::string_view text,
                                                         std::vector<UnifyTableMissionData>& missions,
                                                         std::string* why) {
    return ParseCellArray(text, missions, why,
                          [](std::string_view part, UnifyTableMissionData& m, std::string* w) {
                              return ParseUnifyTableMissionData(part, m, w);
                          });
}

bool DataTableExtension::ParseVector2(std::string_view text, Platform::Vec2& value, std::string* why) {
    float f[2];
    if (!ParseFloats(text, f, why, "vector2")) return false;
    value = {f[0], f[1]};
    return true;
}

bool DataTableExtension::ParseVector3(std::string_view text, Platform::Vec3& value, std::string* why) {
    float f[3];
    if (!ParseFloats(text, f, why, "vector3")) return false;
    value = {f[0], f[1], f[2]};
    return true;
}

bool DataTableExtension::ParseColor(std::string_view text, Platform::Color& value, std::string* why) {
    float f[4];
    if (!ParseFloats(text, f, why, "colour")) return false;
    value = {f[0], f[1], f[2], f[3]};
    return true;
}

// Writes into rgba as it goes, so after a failure the leading channels may already hold new
// values.
bool DataTableExtension::ParseColor32(std::string_view text, std::uint8_t (&rgba)[4], std::string* why) {
    std::size_t n = 0;
    bool ok = true;
    SplitAt(text, ',', [&](std::string_view part) {
        std::int32_t v = 0;
        if (!ok) return;
        // The range is checked on the int32 before narrowing; otherwise 256 would wrap to 0 in a
        // uint8_t.
        if (n >= 4 || !TryParseInt32(part, v) || v < 0 || v > 255) ok = false;
        else rgba[n] = static_cast<std::uint8_t>(v);
        ++n;
    });
    if (!ok || n != 4) {
        SetWhy(why, fmt::format("'{}' is not a 32-bit colour: it needs 4 ',' separated values 0 to 255", text));
        return false;
    }
    return true;
}

bool DataTableExtension::ParseRect(std::string_view text, Platform::Rect& value, std::string* why) {
    float f[4];
    if (!ParseFloats(text, f, why, "rectangle")) return false;
    value = {f[0], f[1], f[2], f[3]};
    return true;
}

void DataTableExtension::LoadDataTable(Platform::DataTableStore& dataTableComponent, std::string_view dataTableName,
                                       std::string_view dataTableAssetName, void* userData) {
    std::string assetName(dataTableAssetName);
    // Every way out below reports, so whoever counts completions is never left waiting.
    if (dataTableName.empty()) {
        dataTableComponent.ReportFailure(assetName, "the data table name is empty", userData);
        return;
    }
    std::vector<std::string_view> parts;
    // The parts are views into dataTableName, and SplitAt yields at least one, so parts[0] always
    // exists.
    SplitAt(dataTableName, '_', [&](std::string_view part) { parts.push_back(part); });
    if (parts.size() > 2) {
        dataTableComponent.ReportFailure(
            assetName, fmt::format("the data table name '{}' has more than two '_' separated parts", dataTableName),
            userData);
        return;
    }
    // The part before '_' selects the row type; the part after it only names the table.
    const TableInfo* info = FindTable(parts[0]);
    if (!info) {
        dataTableComponent.ReportFailure(
            assetName, fmt::format("there is no row type DR{} for the data table name '{}'", parts[0], dataTableName),
            userData);
        return;
    }
    // "A" and "A_" both give an empty table name here.
    std::string_view tableName = parts.size() == 2 ? parts[1] : std::string_view();
    // A null result is reported as a table that already exists, so the read below starts only for
    // a table created by this call.
    Platform::DataTableBase* table = info->createTable(dataTableComponent, tableName);
    if (!table) {
        dataTableComponent.ReportFailure(
            assetName, fmt::format("the data table '{}' already exists", dataTableName), userData);
        return;
    }
    dataTableComponent.ReadData(*table, assetName, Platform::DataTableStore::DefaultLoadPriority, userData);
}

}  // namespace QXGame
