/*
 * Checks a loaded set of game tables against one another and gathers the findings as diagnostics.
 * ValidateContent runs the functions of ContentRules in list order; they read the same const
 * ContentSet and append to one shared vector, so a rule can rely on no other rule having stopped a
 * bad row. Small helpers name a table's file and line, look rows up by id or level, and cut text
 * into lines and fields. Four rules also read companion files: they ask CompanionFolder for a
 * folder and return early when it gives none. Findings are collected rather than thrown, so one
 * run can show many problems at once.
 */
#include "tables/ContentValidator.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "tables/AnchorTypeNames.h"
#include "tables/AtlasID.h"
#include "tables/ItemSprites.h"
#include "tables/UnlockConditionCell.h"

namespace QXGame {

// The rules below hold the content to what the game's code takes for granted: an id one table
// names exists in the other, level curves have no holes, a mission's parameters are there, a
// threshold can be reached. Each rule is one family of such promises; a broken promise becomes a
// diagnostic on the row that breaks it (line 0 when a row is missing altogether).
//
// The dictionary, the asset-id table and the global configuration are not table sources; the
// rules that need them read them from their folders beside the tables folder
// (data/tables -> data/localization, data/config). Content built in memory (no source files)
// skips those rules.

namespace {

using Diags = std::vector<Diagnostic>;

// ---------------------------------------------------------------------------------------------
// Ids the code relies on. Values mirror the game's enums; the tables layer only knows them as
// numbers in cells.

namespace Item {
[[maybe_unused]] constexpr int Cash = 1, Diamond = 2, Coin = 3, AnchorUpgradeExp = 4, CompanyUpgradeTicket = 5;
[[maybe_unused]] constexpr int AnchorFragment = 7, CashByTimes = 8, Anchor = 9, CardTicket = 10, AnchorClothes = 11;
[[maybe_unused]] constexpr int AnchorGift = 12, FreeLivePower = 13, LivePower = 14, SevenDayOpenServerPoint = 15;
[[maybe_unused]] constexpr int RollerBrush = 16, RFragments = 17, SRFragments = 18, SSRFragments = 19, DailyMissionPoint = 20;
// Every kind the item store knows (6 is not a kind).
const std::vector<int> All = {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
// Extra ints a record of the kind carries: the anchor, the anchor then the clothes, the gift.
int RequiredInts(int kind) {
    // CheckItem takes the larger of this count and the table's DataCount before it indexes
    // CustomDataInt. A DataCount of 0 written for AnchorClothes therefore still demands 2 ints,
    // and the reads of [0] and [1] stay inside the list. A kind whose case there reads an extra
    // int needs its count here as well.
    switch (kind) {
        case AnchorFragment:
        case Anchor:
        case AnchorGift: return 1;
        case AnchorClothes: return 2;
        default: return 0;
    }
}
}  // namespace Item

namespace Function {
[[maybe_unused]] constexpr int Business = 1, Live = 2, Anchor = 3, Home = 4, Shop = 5, SevenDay = 6, Invest = 7;
// Some of these names, such as LiveSceneUnlock, are used by no rule; the attribute keeps the
// compiler from warning about them while the list stays whole.
[[maybe_unused]] constexpr int LiveSceneUnlock = 8, DrawAnchorCard = 9, PromotionPack = 10, DailyMission = 11, ProfitRank = 12;
// RuleFunctionReferences demands a row for 1 up to this number and refuses ids beyond it, so a new
// function needs this raised together with its constant. The message there spells the range out as
// text.
constexpr int Count = 12;
// Functions that are game states (the others change to a host state and open a form).
bool IsGameState(int f) {
    // Used in two ways: the tab of an item (BelongFunctionType) and the GameState of a function
    // row must be one of these six, and a function that is itself one of them must name itself.
    // Function 6 may point at any of the six, while function 1 must have GameState 1.
    return f == Business || f == Live || f == Anchor || f == Home || f == Shop || f == Invest;
}
}  // namespace Function

namespace Mission {
// Names exist for the kinds the rules treat by name. Other kinds appear as bare numbers in the
// switches below (3, 5, 17, 20 and so on), so a renumbering has to cover both spellings.
constexpr int UnlockTargetBuilding = 1, HireStaffInTargetBuilding = 2, UpgradeAnchorToTargetLevel = 4;
constexpr int SendingAnchorToTargetBuilding = 6, UpgradeCompanyToTargetLevel = 7;
constexpr int UpgradeTargetBuildingToTargetLevel = 8, UpgradePlayerToTargetLevel = 9;
constexpr int UpgradeTargetAnchorToTargetLevel = 10, FinishLevelLive = 12, OwnLiveSceneNum = 16;
constexpr int UpgradeTargetQualityAnchorToTargetLevel = 19, UpgradeAnchorToTargetIntimacyLevel = 25;
constexpr int DailyLogin = 1001;
// Membership works in both directions: a mission of a kind outside this set is refused, and a kind
// inside it must have a UnifyMission row. The login kind lies outside the run 1 to 26 and is
// therefore added by name.
const std::set<int> Kinds = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                             24, 25, 26, DailyLogin};
// How many parameters the code reads from a mission of each kind.
int ParameterCount(int kind) {
    // CheckMission refuses a mission with fewer parameters than this before its own switch reads
    // p[0] or p[1]. A kind that gains a parameter there must gain it here too, or a short cell
    // would be read past its end.
    switch (kind) {
        case 1: case 2: case 4: case 6: case 8: case 10: case 12: case 25: return 1;
        case 19: return 2;
        default: return 0;
    }
}
// The arguments the mission list fills a mission text of the kind with: {0} up to {passed-1};
// the first `shown` must appear in the text (the rest, such as an anchor id that only guides the
// Go button, may be left out).
struct TextArgs {
    int shown;
    int passed;
};
// Kinds without a case of their own follow the DataCount of their table row. With DataCount 1 the
// result is {1, 2}: a text with {0} alone passes, {1} may be added, and {2} is reported as beyond
// what is filled in. With DataCount 0 it is {1, 1}, so {1} is reported as well.
TextArgs TextArguments(int kind, int dataCount) {
    switch (kind) {
        case 1: case 13: return {1, 1};
        case 2: case 6: case 8: case 10: case 12: return {2, 2};
        case 19: return {3, 3};
        case DailyLogin: return {0, 1};  // a day's login: the target is always one
        default: return dataCount > 0 ? TextArgs{1, 2} : TextArgs{1, 1};
    }
}
// Kinds a day's play can always do again: taps, broadcasts (on a platform), draws, investment
// levels, anchor level-ups and gifts, and the login. Every other kind is a goal reached once
// (levels, unlocks, owned things) or one the business runs out of (hires stop at the staff caps),
// so a daily mission of it stops being doable.
bool RepeatsEveryDay(int kind) {
    // The plain 18 is the kind named ScoutTimes just below. It passes here as repeatable, and
    // RuleMissionReferences then compares its target with the tickets a day gives.
    return kind == 3 || kind == 5 || kind == FinishLevelLive || kind == 18 || kind == 20 || kind == 21 || kind == 22 ||
           kind == DailyLogin;
}
constexpr int ScoutTimes = 18;
// Kinds that name a building and read its own state as their history value.
bool ReadsBuildingState(int kind) {
    // RuleMissionReferences warns when one of these kinds has UseHistoryData off, because progress
    // would then be counted from reports instead of read from the named building.
    return kind == UnlockTargetBuilding || kind == HireStaffInTargetBuilding || kind == SendingAnchorToTargetBuilding ||
           kind == UpgradeTargetBuildingToTargetLevel;
}
// Kinds whose Go button hands the first hint a text (the building's name or parameter [0]).
bool PassesHintText(int kind) { return kind == 1 || kind == 2 || kind == 4 || kind == 6 || kind == 8 || kind == 10; }
// Kinds whose Go button starts fixed hints of its own and ignores the row's list.
bool UsesOwnHints(int kind) { return kind == UpgradePlayerToTargetLevel || kind == UpgradeTargetQualityAnchorToTargetLevel; }
}  // namespace Mission

// These limits are compared by name, but several messages write the same ranges out as text
// (building types 1 to 11, anchors 1 to 17, LoveLevel 0 to 5). Change the number and the messages
// together.
constexpr int BuildingCount = 11;   // BuildingType 1..11
constexpr int AnchorCount = 17;     // AnchorType 1..17
constexpr int MaxLoveLevel = 5;     // the love level at which gifts are refused
// Base factor of the two profit ceilings in RuleEconomy, the one per player level and the one for
// the profit race. Raising it loosens both checks.
constexpr int OneStaffProfit = 10;  // cash per second of one staff member before multipliers

// Strong guides and plots the code starts by number.
const std::vector<int> CodeGuides = {1, 6, 7, 8, 9, 10, 15, 18};
// Plot 3 has a second use: RuleGuideAndPlotReferences falls back to it for a training-plan group
// whose PlotID is not positive.
const std::vector<int> CodePlots = {1, 2, 3};
// Anchors the code names: the draw guide's three cards, the offline popup, the profit race.
const std::vector<int> CodeAnchors = {1, 6, 9, 13, 15};
// Weak-hint keys (there is no 1).
bool IsWeakHintKey(int k) { return k >= 2 && k <= 20; }
// Hints the code starts by key: the company marker's, the player level's and an anchor rarity's
// chains.
const std::vector<int> CodeHints = {5, 10, 14, 15, 17, 18};
// Every form id the game opens or names.
const std::vector<int> CodeForms = {10000, 10001, 10002, 10003, 10004, 10005, 10006, 10007, 10008, 10009, 10011,
                                    10014, 10015, 10016, 10017, 10018, 10019, 10020, 10096, 10100, 10101, 10102,
                                    10103, 10104, 10105, 10106, 10301, 10302, 10303, 10304, 10305, 10306, 10307,
                                    10401, 10402, 10403, 10404, 10405, 10406, 10407, 10501, 10502, 10503, 10504,
                                    10505, 10506, 10601, 10996, 10997, 10998, 11000, 9999999};
// Pooled objects, effects and toasts the code spawns by id.
const std::vector<int> CodeAssets = {10547, 10563, 10666, 30002, 30003, 30004, 30005, 30006, 30007, 40001,
                                     60001, 60002, 60003, 60101, 60102, 70001, 70002, 70003, 70004};
// Sound ids the code plays by number.
const std::vector<int> CodeSounds = {82000, 82004, 82005, 82006, 82013, 82014, 82015, 83010};
// Dictionary keys the code reads by number, each with the number of arguments its caller fills
// in ({0} up to {args-1}); a text must use each of them and no other.
struct CodeKey {
    int key;
    int args;
};
// RuleDictionaryKeys hands args in as both the required and the permitted number, so {19, 2} needs
// {0} and {1} in its text and refuses {2}. A key listed here is also exempt from the rule that
// texts named by table columns hold no placeholders; keys 132 and 133 need that, since function
// rows name them as lock tips.
const std::vector<CodeKey> CodeKeys = {
    {13, 0}, {14, 0}, {15, 0},                                  // charm, talent, operating
    {16, 0}, {17, 0}, {18, 0},                                  // skill condition, put before the body
    {19, 2}, {20, 2}, {21, 3}, {22, 2}, {23, 2}, {24, 3},       // skill bodies: chance, then values
    {25, 3}, {26, 3}, {27, 3},                                  // gift skills: chance, charm, talent
    {28, 1},                                                    // the next skill's level
    {44, 0}, {48, 0}, {96, 1}, {97, 1}, {104, 1}, {111, 0}, {117, 0}, {119, 1},
    {132, 1}, {133, 2},                                         // lock tips: level; building, level
    {136, 0}, {143, 0}, {181, 1}, {184, 0}, {185, 0},
    {4601, 0}, {4602, 0}, {4603, 0}, {4604, 0}, {4605, 0},     // the profit race's tabs and values
    {4606, 0}, {4607, 0}, {4608, 0}, {4609, 0}, {4610, 0},     // its buttons and rules
    {196, 0}, {197, 0}, {198, 0}, {199, 0},                     // the name dialog and its tips
    {4701, 1}, {4702, 0}, {4703, 0}, {4704, 0},                 // day tabs; mission and plan forms
};
// Names are compared exactly, so "music" would be refused where "Music" passes. The views point at
// string literals, which live as long as the program.
const std::set<std::string_view> SoundGroups = {"Music", "Sound", "UISound", "Dubbing"};

// ---------------------------------------------------------------------------------------------
// Reporting

template <class Row>
std::string FileOf(const TableContent<Row>& table) {
    // Content built in memory has no path, so its findings are filed under the table's name with
    // .txt added; a table read from disk keeps the path it came from.
    return table.file.empty() ? std::string(Row::TableName) + ".txt" : table.file;
}

template <class Row>
void Report(Diags& d, const TableContent<Row>& table, const Row& row, std::string message) {
    // LineOf works from the row reference itself. Callers therefore pass a row that lies in this
    // same table, by looping over references or by handing on what Find returned, and not a copy
    // of it.
    d.push_back({FileOf(table), table.LineOf(row), 0, std::move(message)});
}

template <class Row>
void ReportTable(Diags& d, const TableContent<Row>& table, std::string message) {
    d.push_back({FileOf(table), 0, 0, std::move(message)});
}

std::string Str(int v) { return std::to_string(v); }

// Reads a whole cell as one decimal int, or refuses it. The result must be tested before out is
// used: "12a" returns false although out may already hold 12.
bool ParseInt(std::string_view text, int& out) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    // std::from_chars accepts a leading minus but no plus, so the plus is taken off first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // Both halves matter. The error code catches text without digits and values too large for an
    // int, and the pointer test catches leftovers: "1.0" stops at the dot and is refused instead
    // of being read as 1.
    return ec == std::errc() && ptr == text.data() + text.size();
}

template <class Row>
bool Has(const TableContent<Row>& table, int id) {
    return table.Find(id) != nullptr;
}

// Largest value of a level column (0 for an empty table).
template <class Row>
int MaxLevel(const TableContent<Row>& table) {
    int m = 0;
    // Takes the maximum instead of the last row, because rows may stand in any order. Callers use
    // the result as an upper bound, so with an empty table each positive level they test counts as
    // too high.
    for (const Row& row : table.rows) m = std::max(m, static_cast<int>(row.Level));
    return m;
}

template <class Row>
const Row* FindLevel(const TableContent<Row>& table, int level) {
    // Searches the Level column, whereas Find goes by row id. When a level is listed twice the
    // first row wins, which is the case CheckLevels reports. The pointer leads into the table and
    // is null when no row has the level.
    for (const Row& row : table.rows) {
        if (row.Level == level) return &row;
    }
    return nullptr;
}

// The item cells of every reward column, with where they sit.
struct ItemRef {
    // File and place are copied as text so that items from tables of different row types can share
    // one vector, and CheckItem can report them without knowing the row type.
    std::string file;
    int line;
    std::string where;  // "Rewards of row 3"
    // Points into the ContentSet and does not own the item, so a reference is usable only while
    // that content is alive and unchanged.
    const GameItemData* item;
};

// Works for row types that have an Id and a Rewards list. It flattens them so that the item checks
// are written once instead of once per table.
template <class Row>
void CollectItems(const TableContent<Row>& table, std::vector<ItemRef>& out) {
    for (const Row& row : table.rows) {
        for (const GameItemData& item : row.Rewards) {
            out.push_back({FileOf(table), table.LineOf(row), "Rewards of row " + Str(row.Id), &item});
        }
    }
}

std::vector<ItemRef> AllRewardItems(const ContentSet& c) {
    // A table that gains a Rewards column must be added here. Otherwise CheckItem would not look
    // at its items, and RuleEconomy would not count them as a source of the currencies prices
    // take.
    std::vector<ItemRef> out;
    CollectItems(c.DailyMission, out);
    CollectItems(c.DailyMissionProgressReward, out);
    CollectItems(c.Invest, out);
    CollectItems(c.InvestEventReward, out);
    CollectItems(c.ItemAD, out);
    CollectItems(c.ItemIAP, out);
    CollectItems(c.LiveRewards, out);
    CollectItems(c.MainMission, out);
    CollectItems(c.MainMissionGroupReward, out);
    CollectItems(c.ProfitGoalReward, out);
    CollectItems(c.ProfitRankReward, out);
    CollectItems(c.SevenDayActivityMission, out);
    CollectItems(c.SevenDayActivityProgressReward, out);
    return out;
}

// Table cells hold the kind as an enum value while the constants above are plain ints. Both
// overloads cast it, so kinds can be compared, used as ids for Find and printed.
int Kind(const GameItemData& item) { return static_cast<int>(item.GameItemType); }
int Kind(const UnifyTableMissionData& mission) { return static_cast<int>(mission.UnifyMissionType); }

// Does the anchor own a clothes row with this art number (what plots and guides dress her in)?
bool AnchorHasPathId(const ContentSet& c, int anchorId, int pathId) {
    // Goes from the anchor to her clothes list, from each listed id to its AnchorClothes row, and
    // compares that row's PathId. An art number that exists but belongs to another anchor
    // therefore gives false.
    const DRAnchor* anchor = c.Anchor.Find(anchorId);
    if (!anchor) return false;
    for (int clothesId : anchor->AllClothes) {
        // A listed id without a row is passed over here; RuleAnchorReferences reports it on the
        // anchor that lists it.
        const DRAnchorClothes* clothes = c.AnchorClothes.Find(clothesId);
        if (clothes && clothes->PathId == pathId) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Companion files beside the tables folder

std::filesystem::path TablesFolder(const ContentSet& c) {
    std::filesystem::path folder;
    ForEachRowType([&](auto type) {
        using Row = typename decltype(type)::type;
        const auto& table = c.Get<Row>();
        // ForEachRowType calls back once per row type and the lambda cannot end the walk, so the
        // empty test makes the first usable path stick. Tables that are absent or have no file are
        // passed over, and if none qualifies the folder stays empty, which CompanionFolder takes
        // as content built in memory.
        if (folder.empty() && table.present && !table.file.empty()) {
            folder = std::filesystem::path(table.file).parent_path();
        }
    });
    return folder;
}

// A finding that does not fail the check.
void Warn(Diags& d, std::string file, int line, std::string message) {
    // The last member, which the other reports leave at its default, marks the finding as a
    // warning. The prefix in the text only serves the person reading it.
    d.push_back({std::move(file), line, 0, "warning: " + std::move(message), true});
}

// The folder the companion files of one kind come from (CompanionFolders): the one given, else
// `name` beside the tables folder. Empty when the rules needing it cannot run: content built in
// memory (silently), a tables folder without that folder beside it (a warning names the rules
// skipped), or a given folder that is not there (an error).
std::filesystem::path CompanionFolder(const ContentSet& c, const std::filesystem::path& given, const char* name,
                                      const char* option, const char* rules, Diags& d) {
    // With an error code the filesystem calls report failure through it instead of throwing, so a
    // folder that cannot be read counts as one that is not there.
    std::error_code ec;
    if (!given.empty()) {
        // A folder given by the caller is final: if it is wrong the result is an error, and the
        // search beside the tables is not tried. Falling back would check other files than the
        // ones asked for.
        if (std::filesystem::is_directory(given, ec)) return given;
        d.push_back({given.string(), 0, 0, std::string("not a folder (given with ") + option + ")"});
        return {};
    }
    std::filesystem::path tables = TablesFolder(c);
    if (tables.empty()) return {};
    // The path is resolved before its parent is taken. A bare "tables" has no parent in its own
    // text, but resolved to /work/data/tables it gives /work/data, and then /work/data/config.
    std::filesystem::path beside = std::filesystem::weakly_canonical(tables, ec).parent_path() / name;
    // When resolving fails it returns an empty path, and beside would shrink to the bare folder
    // name, looked up in the working directory. Testing ec first prevents that match.
    if (!ec && std::filesystem::is_directory(beside, ec)) return beside;
    // The warning names the rules of the caller that asked. Three rules need the config folder, so
    // when it is absent each of them adds its own warning.
    Warn(d, beside.string(), 0,
         std::string("no ") + name + " folder beside the tables folder (give one with " + option + "): " + rules +
             " are skipped");
    return {};
}

// Opened in binary so that line ends arrive as they are in the file on every platform; SplitLines
// then deals with each style itself.
bool ReadText(const std::filesystem::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream out;
    // For an empty file this insertion copies nothing and sets the fail state of out, which does
    // no harm: str() still gives an empty text and the function returns true. Only a file that
    // cannot be opened gives false.
    out << in.rdbuf();
    text = out.str();
    return true;
}

// The views point into text, so the caller must keep that string alive and unchanged while it uses
// the lines. Empty lines are kept, because callers compute a line number as index plus one.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            lines.push_back(text.substr(start, i - start));
            // Treats \r\n as one line end. Without the skip "a\r\nb" would give an empty line
            // between the two, and the numbers of all later lines would be too high.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    // Adds a last line that has no line end. A text that ends in one adds nothing here, so
    // "a\nb\n" and "a\nb" both give two lines.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::vector<std::string_view> SplitFields(std::string_view line, char sep = '|') {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // Runs one step past the last character so that the final field is pushed like the others. The
    // result thus has at least one entry: an empty line gives one empty field, "a||b" gives three,
    // and a leading separator gives an empty first field, which the atlas rows count on.
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == sep) {
            fields.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    return fields;
}

std::string_view Trim(std::string_view s) {
    auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    // The result is a view of the same characters, so it lives only as long as the text it was cut
    // from.
    return s;
}

// The argument numbers a composite format text fills: {0}, {1,5}, {2:N0}; "{{" is a brace.
std::set<int> Placeholders(std::string_view text) {
    std::set<int> used;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '{') continue;
        // Steps over both braces of an escaped pair, so "{{0}" counts no argument. In "{{{0}}}"
        // the first two are the pair and the third opens a real placeholder, which gives 0.
        if (i + 1 < text.size() && text[i + 1] == '{') {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        int n = 0;
        // At least one digit must follow the brace, and then a closing brace, colon or comma.
        // "{name}" and "{}" are taken as plain text and not reported. A number too large for an
        // int fails in ParseInt and is left out as well.
        if (end > i + 1 && end < text.size() && (text[end] == '}' || text[end] == ':' || text[end] == ',') &&
            ParseInt(text.substr(i + 1, end - i - 1), n)) {
            used.insert(n);
        }
    }
    return used;
}

// The dictionary as the game reads it: header skipped, key|text, keys canonical decimals.
struct Dictionary {
    // Stays false when the file cannot be read. RuleDictionaryKeys then stops, so a missing file
    // gives one finding instead of one for each key in the tables.
    bool found = false;
    std::string file;
    // Holds the first text of each key, already trimmed, as a later definition of the same key
    // does not replace it.
    std::map<int, std::string> texts;
    std::map<int, int> lines;  // the line of each key
};

Dictionary ReadDictionary(const std::filesystem::path& folder, Diags& d) {
    Dictionary dict;
    auto path = folder / "uiText_English.csv";
    dict.file = path.string();
    std::string text;
    if (!ReadText(path, text)) {
        d.push_back({dict.file, 0, 0, "the English dictionary is missing from the localization folder"});
        return dict;
    }
    dict.found = true;
    auto lines = SplitLines(text);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string_view line = Trim(lines[i]);
        auto fields = SplitFields(line);
        int lineNo = static_cast<int>(i) + 1;
        // A blank line also lands here: trimmed to nothing, it still splits into one empty field.
        if (fields.size() < 2) {
            // The game skips such a line with an error in the log; a shipped file should not have one.
            d.push_back({dict.file, lineNo, 0, "a dictionary line needs key|text"});
            continue;
        }
        int key = 0;
        if (!ParseInt(fields[0], key)) {
            d.push_back({dict.file, lineNo, 0, "a dictionary key must be a decimal number"});
            continue;
        }
        // emplace leaves the first text in place on a repeat, and the same holds for the line
        // number stored below. Later placeholder findings thus concern the first definition.
        if (!dict.texts.emplace(key, std::string(Trim(fields[1]))).second) {
            // A duplicate fails the dictionary read, and with it the boot.
            d.push_back({dict.file, lineNo, 0, "dictionary key " + Str(key) + " is defined twice"});
        }
        dict.lines.emplace(key, lineNo);
        // The reader trims the text (and the line), so a space meant to sit between this text
        // and the next one on screen is gone: "level 5:In every room".
        std::string_view raw = SplitFields(lines[i])[1];
        // The raw field was cut from the untrimmed line, since the trimmed one has already lost
        // the blanks sought here. Its index 1 exists, because trimming removes no separator: a
        // trimmed line with two fields means at least two in the raw one.
        auto blank = [](char ch) { return ch == ' ' || ch == '\t'; };
        // One warning covers both ends. A text with blanks on either side is described as
        // beginning with one.
        if (!raw.empty() && (blank(raw.front()) || blank(raw.back()))) {
            Warn(d, dict.file, lineNo,
                 "the text of key " + Str(key) + (blank(raw.front()) ? " begins" : " ends") +
                     " with a space, which the reader drops; write it so that it reads right without");
        }
    }
    return dict;
}

struct AssetTable {
    // False when the XML does not load, and RuleAssetIds then stops, so that it does not report
    // each form and sound as having no path.
    bool found = false;
    std::string file;
    // Only the ids are kept. The paths are checked while reading and then dropped, because the
    // later rule asks no more than whether an id is listed.
    std::set<int> ids;
};

AssetTable ReadAssetTable(const std::filesystem::path& folder, Diags& d) {
    AssetTable assets;
    auto path = folder / "ResourcesIdentification.xml";
    assets.file = path.string();
    pugi::xml_document doc;
    // A missing file and broken XML both come back as a false result, with the reason in
    // description(). The path's native characters are char or wchar_t depending on the platform,
    // and pugixml has an overload for each.
    pugi::xml_parse_result parsed = doc.load_file(path.c_str());
    if (!parsed) {
        d.push_back({assets.file, 0, 0, std::string("the asset-id table does not read: ") + parsed.description()});
        return assets;
    }
    assets.found = true;
    // The double slash finds Resource elements at any depth, so grouping elements around them make
    // no difference.
    for (pugi::xpath_node node : doc.select_nodes("//Resource")) {
        pugi::xml_node resource = node.node();
        int id = 0;
        // pugixml gives an empty string, not a null pointer, for an attribute that is not there,
        // so the view can be built before the attribute is tested.
        std::string_view assetPath = resource.attribute("AssetPath").value();
        // An entry the game cannot read stops its reading there and leaves the boot waiting.
        if (!resource.attribute("AssetID") || !ParseInt(resource.attribute("AssetID").value(), id)) {
            d.push_back({assets.file, 0, 0, "a Resource without a decimal AssetID"});
            continue;
        }
        // A wrong path is reported, but the id is still recorded below. Otherwise the rows that
        // use this asset would be reported as well for the same mistake.
        if (!resource.attribute("AssetPath") || assetPath.substr(0, 7) != "Assets/") {
            d.push_back({assets.file, 0, 0, "asset " + Str(id) + ": AssetPath must begin with Assets/"});
        }
        if (!assets.ids.insert(id).second) {
            d.push_back({assets.file, 0, 0, "asset " + Str(id) + " is listed twice (the later entry would win)"});
        }
    }
    return assets;
}

// ---------------------------------------------------------------------------------------------
// Rule family: level tables (found by their Level column) run 1..n (scene levels 0..n) once each

template <class Row>
void CheckLevels(Diags& d, const TableContent<Row>& table, int first, const char* what) {
    // An empty table gets this single finding. Callers that make further checks on a level table
    // test for empty rows first, where they would otherwise report the same lack again.
    if (table.rows.empty()) {
        ReportTable(d, table, std::string("no ") + what + " levels at all");
        return;
    }
    std::set<int> seen;
    for (const Row& row : table.rows) {
        // The set does two jobs: a failed insert marks a repeated level, and afterwards its sorted
        // order makes a gap visible even when the rows are shuffled.
        if (!seen.insert(row.Level).second) {
            Report(d, table, row, std::string(what) + " level " + Str(row.Level) +
                                      " is listed twice; only the first row is ever read");
        }
    }
    int level = first;
    for (int l : seen) {
        // Walks the sorted levels beside a counter. Levels 1, 2, 4 with first 1 reach l = 4 while
        // the counter stands at 3, so level 3 is named as missing. It stops there, because after
        // one gap all later levels would differ from the counter too.
        if (l != level) {
            ReportTable(d, table, std::string(what) + " levels must run from " + Str(first) +
                                      " without gaps; level " + Str(level) + " is missing");
            return;
        }
        ++level;
    }
}

void RuleLevelTables(const ContentSet& c, Diags& d) {
    CheckLevels(d, c.UserLevel, 1, "player");
    CheckLevels(d, c.BuildingLevel, 1, "building");
    CheckLevels(d, c.CompanyLevel, 1, "head office");
    CheckLevels(d, c.AnchorUpgrade, 1, "anchor");
    CheckLevels(d, c.GirlIntimacy, 1, "love");
    CheckLevels(d, c.LiveSceneUnlock, 0, "scene");

    // The empty test avoids a second finding, since CheckLevels has already reported a love table
    // without rows.
    if (!c.GirlIntimacy.rows.empty() && MaxLevel(c.GirlIntimacy) != MaxLoveLevel) {
        ReportTable(d, c.GirlIntimacy, "love levels must end at " + Str(MaxLoveLevel) +
                                           ", where the gift button stops accepting gifts");
    }
    // The level with no successor is the last one; only it may have no price for the next.
    int lastScene = MaxLevel(c.LiveSceneUnlock);
    // NeedResourceCount of a row is the price of leaving its level. With scene levels 0 to 4, rows
    // 0 to 3 need a positive price and row 4 must ask none.
    for (const auto& row : c.LiveSceneUnlock.rows) {
        if (row.Level < lastScene && row.NeedResourceCount <= 0) {
            Report(d, c.LiveSceneUnlock, row, "scene level " + Str(row.Level) +
                                                  " has no price, so scenes could never pass it");
        }
        if (row.Level == lastScene && row.NeedResourceCount > 0) {
            Report(d, c.LiveSceneUnlock, row, "the last scene level asks a price for a level that does not exist");
        }
        if (row.AssistanceCount < 0 || row.AssistanceCount > 3) {
            Report(d, c.LiveSceneUnlock, row, "a scene offers 0 to 3 assistant seats");
        }
    }
    for (int seats = 1; seats <= 3; ++seats) {
        bool any = std::any_of(c.LiveSceneUnlock.rows.begin(), c.LiveSceneUnlock.rows.end(),
                               [&](const DRLiveSceneUnlock& r) { return r.AssistanceCount == seats; });
        if (!any && !c.LiveSceneUnlock.rows.empty()) {
            ReportTable(d, c.LiveSceneUnlock, "no scene level offers " + Str(seats) +
                                                  " assistant seats; the unlock form shows that seat's level");
        }
    }
    if (!c.CompanyLevel.rows.empty() &&
        std::none_of(c.CompanyLevel.rows.begin(), c.CompanyLevel.rows.end(),
                     [](const DRCompanyLevel& r) { return r.AutoClickMultiple > 0; })) {
        ReportTable(d, c.CompanyLevel, "no head office level starts the automatic income (AutoClickMultiple > 0)");
    }

    // Value totals per anchor and level: one row each, for levels anchors can have.
    int maxAnchorLevel = MaxLevel(c.AnchorUpgrade);
    // Used twice: first to catch a pair of anchor and level that comes back, then, once all rows
    // are in, to find the pairs that are missing. The completeness loop must therefore come after
    // this one.
    std::set<std::pair<int, int>> seen;
    for (const auto& row : c.AnchorUpgradeReward.rows) {
        if (!Has(c.Anchor, row.AnchorId)) {
            Report(d, c.AnchorUpgradeReward, row, "anchor " + Str(row.AnchorId) + " does not exist");
        }
        if (row.Level < 1 || row.Level > maxAnchorLevel) {
            Report(d, c.AnchorUpgradeReward, row, "anchor level " + Str(row.Level) + " does not exist");
        }
        if (!seen.insert({row.AnchorId, row.Level}).second) {
            Report(d, c.AnchorUpgradeReward, row, "anchor " + Str(row.AnchorId) + " level " + Str(row.Level) +
                                                      " is listed twice; only the first row is read");
        }
    }
    // A level without its totals drops the anchor back to its base values at that level.
    for (const auto& anchor : c.Anchor.rows) {
        // Covers each anchor with each level of AnchorUpgrade: 17 anchors and 50 levels would need
        // 850 rows of totals. Each missing pair gets its own finding.
        for (const auto& level : c.AnchorUpgrade.rows) {
            if (!seen.count({anchor.Id, level.Level})) {
                ReportTable(d, c.AnchorUpgradeReward, "anchor " + Str(anchor.Id) + " has no value totals for level " +
                                                          Str(level.Level));
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Rule family: tables read by a random id from 1 to the row count

template <class Row>
void CheckRandomPickIds(Diags& d, const TableContent<Row>& table) {
    // An empty table leaves no id to draw, so it is refused outright; the loop below would pass
    // it, having nothing to compare.
    if (table.rows.empty()) {
        ReportTable(d, table, "a random pick needs at least one row");
        return;
    }
    std::set<int> ids;
    for (const Row& row : table.rows) ids.insert(row.Id);
    int expect = 1;
    for (int id : ids) {
        // The ids are sorted by the set, so the first mismatch is the lowest gap. Three rows with
        // ids 1, 2, 4 can be drawn as 1 to 3: 3 would find no row and 4 would stay out of reach,
        // and the message says that 3 is missing.
        if (id != expect) {
            ReportTable(d, table, "ids are drawn from 1 to the row count, so they must run 1.." +
                                      Str(static_cast<int>(table.rows.size())) + " without gaps; " + Str(expect) +
                                      " is missing");
            return;
        }
        ++expect;
    }
}

void RuleRandomPickIds(const ContentSet& c, Diags& d) {
    CheckRandomPickIds(d, c.AnchorClickText);
    CheckRandomPickIds(d, c.LiveComment);
    CheckRandomPickIds(d, c.LiveWatchName);
}

// ---------------------------------------------------------------------------------------------
// Rule family: items, and the rows the code reads by a fixed id

void CheckItem(const ContentSet& c, Diags& d, const ItemRef& ref) {
    const GameItemData& item = *ref.item;
    int kind = Kind(item);
    auto report = [&](const std::string& message) { d.push_back({ref.file, ref.line, 0, ref.where + ": " + message}); };
    const DRGameItem* row = c.GameItem.Find(kind);
    // Stops here because the next check reads DataCount from this row.
    if (!row) {
        report("item kind " + Str(kind) + " has no GameItem row, so the item store drops it");
        return;
    }
    // The larger of the table's count and the code's is used, so an error in either cannot lower
    // the demand. Returning on a short list is what permits the switch below to index [0] and [1]
    // without further tests.
    int needed = std::max(static_cast<int>(row->DataCount), Item::RequiredInts(kind));
    if (static_cast<int>(item.CustomDataInt.size()) < needed) {
        report("item kind " + Str(kind) + " needs " + Str(needed) + " extra ints; it would be dropped");
        return;
    }
    // Does not return: a wrong count and a wrong reference in the same cell are separate mistakes,
    // and both get reported.
    if (item.Count <= 0) report("item kind " + Str(kind) + " with count " + Str(item.Count));
    switch (kind) {
        case Item::Anchor:
        case Item::AnchorFragment:
            if (!Has(c.Anchor, item.CustomDataInt[0])) report("anchor " + Str(item.CustomDataInt[0]) + " does not exist");
            break;
        case Item::AnchorClothes: {
            const DRAnchor* anchor = c.Anchor.Find(item.CustomDataInt[0]);
            // The second int must pass two tests: the anchor named by the first lists these
            // clothes, and the clothes have a row of their own. Clothes that exist but belong to
            // another anchor are refused.
            int clothes = item.CustomDataInt[1];
            if (!anchor) {
                report("anchor " + Str(item.CustomDataInt[0]) + " does not exist");
            } else if (std::find(anchor->AllClothes.begin(), anchor->AllClothes.end(), clothes) ==
                           anchor->AllClothes.end() ||
                       !Has(c.AnchorClothes, clothes)) {
                report("clothes " + Str(clothes) + " are not clothes of anchor " + Str(anchor->Id));
            }
            break;
        }
        case Item::AnchorGift:
            if (!Has(c.GirlGift, item.CustomDataInt[0])) report("gift " + Str(item.CustomDataInt[0]) + " does not exist");
            break;
        default: break;
    }
}

// The item kinds a function pays out: the reward tables it hands out, and what its code gives.
// The shortfall dialog sends the player to the functions of an item's SourceByFunction, so each
// of them must give that item.
std::set<int> FunctionPays(const ContentSet& c, int function) {
    std::set<int> kinds;
    // The lambda takes any table whose rows have Rewards, so tables of different row types can
    // feed the same set.
    auto table = [&](const auto& content) {
        for (const auto& row : content.rows)
            for (const GameItemData& item : row.Rewards) kinds.insert(Kind(item));
    };
    switch (function) {
        // Cash from profit and taps is in no reward table, so it is entered by hand. The same goes
        // for the experience of the investment points and for what a card draw can give. If the
        // code starts to pay another kind directly, it belongs in this switch.
        case Function::Business: kinds.insert(Item::Cash); break;  // profit and head office taps
        case Function::Live: table(c.LiveRewards); break;
        case Function::Shop:
        case Function::PromotionPack: table(c.ItemIAP); break;
        case Function::SevenDay: table(c.SevenDayActivityMission); table(c.SevenDayActivityProgressReward); break;
        case Function::Invest:
            table(c.Invest);
            table(c.InvestEventReward);
            kinds.insert(Item::AnchorUpgradeExp);  // every point
            break;
        case Function::DrawAnchorCard:
            kinds.insert({Item::Anchor, Item::AnchorFragment, Item::AnchorUpgradeExp});  // the draw's classes
            break;
        case Function::DailyMission: table(c.DailyMission); table(c.DailyMissionProgressReward); break;
        case Function::ProfitRank: table(c.ProfitGoalReward); table(c.ProfitRankReward); break;
        // A function without a case pays nothing. Naming one of those, such as Anchor or Home, as
        // an item's source is therefore reported for whatever item names it.
        default: break;
    }
    return kinds;
}

void RuleItemReferences(const ContentSet& c, Diags& d) {
    // Goes from the kinds to the rows, and the next loop goes from the rows to the kinds. Together
    // they hold the table and the list to the same ids.
    for (int kind : Item::All) {
        if (!Has(c.GameItem, kind)) ReportTable(d, c.GameItem, "item kind " + Str(kind) + " has no row");
    }
    for (const auto& row : c.GameItem.rows) {
        if (std::find(Item::All.begin(), Item::All.end(), row.Id) == Item::All.end()) {
            Report(d, c.GameItem, row, "item kind " + Str(row.Id) + " is not a kind of the item store");
        }
        // For a kind without extra ints any DataCount of 0 or below is accepted, so -1 for Cash
        // passes. For the others the number must match exactly: AnchorClothes with 1 is refused,
        // as two are read.
        if (row.DataCount != Item::RequiredInts(row.Id) && !(row.DataCount <= 0 && Item::RequiredInts(row.Id) == 0)) {
            Report(d, c.GameItem, row, "DataCount must be " + Str(Item::RequiredInts(row.Id)) +
                                           ": the item store reads that many extra ints of this kind");
        }
        if (row.SourceByAD > 0 && !Has(c.ItemAD, row.SourceByAD)) {
            Report(d, c.GameItem, row, "ad " + Str(row.SourceByAD) + " does not exist");
        }
        for (int kind : row.GameItemTypes) {
            if (!Has(c.GameItem, kind)) Report(d, c.GameItem, row, "source item kind " + Str(kind) + " has no row");
        }
        // A positive entry must exist as a function and must also pay this very kind. -1 stands
        // for no source, and 0 or anything below -1 is reported, so that "none" has one spelling.
        for (int f : row.SourceByFunction) {
            if (f > 0 && !Has(c.UnifyFunctionUnlock, f)) {
                Report(d, c.GameItem, row, "source function " + Str(f) + " does not exist");
            }
            if (f == 0 || f < -1) Report(d, c.GameItem, row, "write -1 for no source function");
            if (f > 0 && !FunctionPays(c, f).count(row.Id)) {
                Report(d, c.GameItem, row, "source function " + Str(f) + " never gives item kind " + Str(row.Id));
            }
        }
        if (!Function::IsGameState(row.BelongFunctionType)) {
            Report(d, c.GameItem, row, "icons fly to the tab of BelongFunctionType, which must be a function with a tab");
        }
        if (row.BackGroundType < 0 || row.BackGroundType > 3) {
            Report(d, c.GameItem, row, "BackGroundType is 0 to 3");
        }
    }
    for (const ItemRef& ref : AllRewardItems(c)) CheckItem(c, d, ref);

    // Rows the code reads by a fixed id.
    if (!c.Invest.Find(1)) ReportTable(d, c.Invest, "the investment game reads row 1");
    for (const auto& row : c.Invest.rows) {
        // Both numbers must be at least 1 in each row, although the message above names only row 1
        // as the one that is read.
        if (row.HasRewardCount < 1 || row.ClickButtonCount < 1) {
            Report(d, c.Invest, row, "points per level and steps per point must be at least 1");
        }
    }
    if (!c.LiveRewards.Find(1)) ReportTable(d, c.LiveRewards, "the live settlement reads row 1");
    for (int type = 1; type <= 2; ++type) {
        bool any = std::any_of(c.InvestEventReward.rows.begin(), c.InvestEventReward.rows.end(),
                               [&](const DRInvestEventReward& r) { return r.EventType == type; });
        if (!any) ReportTable(d, c.InvestEventReward, "no reward for investment event type " + Str(type));
    }
    if (c.InvestChooseEvent.rows.empty()) ReportTable(d, c.InvestChooseEvent, "the two-choice event draws from these rows");
    if (c.InvestDispatchEvent.rows.empty()) ReportTable(d, c.InvestDispatchEvent, "the dispatch event draws from these rows");
    for (const auto& row : c.InvestChooseEvent.rows) {
        if (row.Option.size() < 2) Report(d, c.InvestChooseEvent, row, "a two-choice event needs two options");
        if (row.Option.size() > 2) Report(d, c.InvestChooseEvent, row, "the event form shows two options; the others never show");
    }
    std::set<int> rewardedTypes;
    for (const auto& row : c.InvestEventReward.rows) {
        if (row.EventType != 1 && row.EventType != 2) {
            Report(d, c.InvestEventReward, row, "event types are 1 (two-choice) and 2 (dispatch)");
        } else if (!rewardedTypes.insert(row.EventType).second) {
            Report(d, c.InvestEventReward, row, "an earlier row pays event type " + Str(row.EventType) + "; this one is never read");
        }
        if (row.EventType != 2) continue;
        // The dispatch pays a new item of each kind, without extra data, halved for an anchor of
        // another style.
        for (const GameItemData& item : row.Rewards) {
            // No GameItem row means no finding here, because CheckItem reports the missing kind.
            // The demand for extra ints is computed as it is there, but a positive one is now
            // wrong in itself: the payout has nowhere to take the anchor or gift id from.
            const DRGameItem* kind = c.GameItem.Find(Kind(item));
            if (kind && std::max(static_cast<int>(kind->DataCount), Item::RequiredInts(Kind(item))) > 0) {
                Report(d, c.InvestEventReward, row,
                       "the dispatch pays item kind " + Str(Kind(item)) + " without its extra ints, so it would be dropped");
            }
            // The halving is in whole numbers: 1 becomes 0, while 2 still leaves 1.
            if (item.Count < 2) {
                Report(d, c.InvestEventReward, row,
                       "a dispatch count below 2 is halved to nothing for an anchor of another style");
            }
        }
    }
    // Collected from the anchors so that a style which is valid as a number but which no anchor
    // has can be told apart from one outside 1 to 4.
    std::set<int> anchorStyles;
    for (const auto& a : c.Anchor.rows) anchorStyles.insert(a.PersonalStyle);
    for (const auto& row : c.InvestDispatchEvent.rows) {
        for (int style : row.PersonalStyle) {
            if (style < 1 || style > 4) {
                Report(d, c.InvestDispatchEvent, row, "personal styles are 1 to 4");
            } else if (!anchorStyles.count(style)) {
                Report(d, c.InvestDispatchEvent, row, "no anchor has personal style " + Str(style) + ", so no one could answer it");
            }
        }
    }

    // Shop and purchases.
    const DRItemIAP* pack = c.ItemIAP.Find(7);
    if (!pack) {
        ReportTable(d, c.ItemIAP, "the promotion pack is product row 7");
    } else if (pack->Rewards.empty() || Kind(pack->Rewards.front()) != Item::Anchor) {
        Report(d, c.ItemIAP, *pack, "the promotion pack shows the anchor of its first reward, so it must be an anchor");
    }
    // Filled by the loop over the purchases and then read by the loop over the shop rows, which
    // name a product by its key. The purchases must come first.
    std::set<std::string> products;
    for (const auto& row : c.ItemIAP.rows) {
        if (row.PrizeValue <= 0) Report(d, c.ItemIAP, row, "a product needs a price");
        if (row.Rewards.empty()) Report(d, c.ItemIAP, row, "a product grants nothing");
        if (!products.insert(row.ProductId).second) {
            Report(d, c.ItemIAP, row, "product key " + row.ProductId + " is used twice; lookups find the first");
        }
    }
    for (const auto& row : c.ShopItem.rows) {
        if (!products.count(row.ProductId)) Report(d, c.ShopItem, row, "product " + row.ProductId + " does not exist");
    }
    for (const auto& row : c.ItemAD.rows) {
        if (row.Rewards.empty()) Report(d, c.ItemAD, row, "an ad grants nothing");
        if (row.PlacementID.empty()) Report(d, c.ItemAD, row, "an ad needs a placement");
    }
    for (const auto& row : c.ProfitRankReward.rows) {
        // The empty test stands before the read of [0]. [1], [2, 3] and [4, -1] pass; [0] and
        // lists of three do not.
        if (row.RankRange.empty() || row.RankRange.size() > 2 || row.RankRange[0] < 1) {
            Report(d, c.ProfitRankReward, row, "a rank range is one rank, or [first, last] with -1 for no end");
        }
    }
    if (!c.AdMediationConfig.rows.empty() &&
        std::none_of(c.AdMediationConfig.rows.begin(), c.AdMediationConfig.rows.end(),
                     [](const DRAdMediationConfig& r) { return r.AdUnitId == "global_config"; })) {
        ReportTable(d, c.AdMediationConfig, "the ad start-up logs the row named global_config");
    }
}

// ---------------------------------------------------------------------------------------------
// Rule family: the shortfall dialog's sources and the shop's products

void RuleShortfallAndShop(const ContentSet& c, Diags& d) {
    // Every currency a price takes offers somewhere to get more when a price check finds too
    // little: a function, a diamond price or an ad with daily views.
    const int priced[] = {Item::Cash,         Item::Diamond,       Item::Coin,       Item::AnchorUpgradeExp,
                          Item::CompanyUpgradeTicket, Item::AnchorFragment, Item::CardTicket,
                          Item::FreeLivePower, Item::LivePower,     Item::RollerBrush};
    // Looks at the kinds the row lists in GameItemTypes, not at the row itself. An item with an
    // empty list has no source, even if its own row names a function or an ad. One listed kind
    // with one way to get it is enough.
    auto hasSource = [&](const DRGameItem& row) {
        for (int kind : row.GameItemTypes) {
            const DRGameItem* r = c.GameItem.Find(kind);
            // A listed kind without a row is passed over, as RuleItemReferences reports it.
            if (!r) continue;
            // Only the first entry is tested, since -1 there is how a table says that no function
            // gives the item.
            if (!r->SourceByFunction.empty() && r->SourceByFunction.front() != -1) return true;
            if (r->OneDiamondValue > 0) return true;
            // The ad pointer is null both when the row names no ad and when the ad does not exist.
            // An ad with no daily views does not count as a source.
            if (const DRItemAD* ad = r->SourceByAD > 0 ? c.ItemAD.Find(r->SourceByAD) : nullptr; ad && ad->TimesInDaily > 0)
                return true;
        }
        return false;
    };
    for (int kind : priced) {
        const DRGameItem* row = c.GameItem.Find(kind);
        if (row && !hasSource(*row))
            Report(d, c.GameItem, *row, "item kind " + Str(kind) + " is a price, but the shortfall dialog has no source for it");
    }
    for (const auto& row : c.GameItem.rows) {
        // The ad cell offers the ad's first reward as the item itself (cash as seconds of profit).
        if (const DRItemAD* ad = row.SourceByAD > 0 ? c.ItemAD.Find(row.SourceByAD) : nullptr; ad && !ad->Rewards.empty()) {
            const int first = Kind(ad->Rewards.front());
            // Cash is the one exception, because an ad may give it as CashByTimes: kind 1 with an
            // ad that gives 8 passes, while Diamond with the same ad is reported.
            if (first != row.Id && !(row.Id == Item::Cash && first == Item::CashByTimes))
                Report(d, c.GameItem, row,
                       "ad " + Str(ad->Id) + " gives item kind " + Str(first) + " first, but the shortfall dialog offers it as item kind " +
                           Str(row.Id));
        }
        // The dialog prices every listed kind at the asked item's rate, the source test at each
        // kind's own: they must agree.
        if (row.OneDiamondValue > 0) {
            for (int kind : row.GameItemTypes) {
                const DRGameItem* r = c.GameItem.Find(kind);
                // The row's own kind is skipped, as it would be compared with itself. An item
                // priced at 5 that lists a kind priced at 10 is reported; an item whose price is 0
                // or below is not tested at all.
                if (r && r->Id != row.Id && r->OneDiamondValue != row.OneDiamondValue)
                    Report(d, c.GameItem, row,
                           "lists item kind " + Str(kind) + " at " + Str(row.OneDiamondValue) + " diamonds, but that kind's own price is " +
                               Str(r->OneDiamondValue));
            }
        }
        // An anchor's shards are exchanged for the R, SR or SSR shards of its rarity.
        if (row.Id == Item::AnchorFragment) {
            for (int kind : {Item::RFragments, Item::SRFragments, Item::SSRFragments})
                if (!c.GameItem.Find(kind)) Report(d, c.GameItem, row, "anchor shards are exchanged for item kind " + Str(kind) + ", which has no row");
        }
    }
    // The promotion pack sells once, through its own dialog; a shop tile would sell it again.
    if (const DRItemIAP* pack = c.ItemIAP.Find(7)) {
        // The shop row and the purchase row meet in ProductId, so the comparison goes through that
        // key and not through row ids.
        for (const auto& row : c.ShopItem.rows)
            if (row.ProductId == pack->ProductId) Report(d, c.ShopItem, row, "the promotion pack is not sold in the shop");
    }
}

// ---------------------------------------------------------------------------------------------
// Rule family: anchors, their clothes, skills and the card draw

void RuleAnchorReferences(const ContentSet& c, Diags& d) {
    for (int id = 1; id <= AnchorCount; ++id) {
        if (!Has(c.Anchor, id)) ReportTable(d, c.Anchor, "anchor " + Str(id) + " has no row (anchors are 1 to 17)");
    }
    for (int id : CodeAnchors) {
        // The ids in this list also lie within 1 to 17, so a missing one gets a second finding,
        // which tells the reader that code depends on this anchor in particular.
        if (!Has(c.Anchor, id)) ReportTable(d, c.Anchor, "anchor " + Str(id) + " is named by the code");
    }
    // Maps clothes to the first anchor that lists them. It catches a second owner during the loop,
    // and afterwards shows which clothes rows belong to nobody, so the clothes loop must follow
    // the anchor loop.
    std::map<int, int> clothesOwner;
    // Indexed by rarity 1 to 3; slot 0 is unused.
    bool drawable[4] = {false, false, false, false};
    for (const auto& row : c.Anchor.rows) {
        if (row.Id < 1 || row.Id > AnchorCount) Report(d, c.Anchor, row, "anchors are 1 to 17");
        if (row.Rarity < 1 || row.Rarity > 3) Report(d, c.Anchor, row, "rarity is 1 (R) to 3 (SSR)");
        if (row.PersonalStyle < 1 || row.PersonalStyle > 4) Report(d, c.Anchor, row, "personal style is 1 to 4");
        for (int style : row.DancingStyle) {
            if (style < 1 || style > 5) Report(d, c.Anchor, row, "dancing styles are 1 to 5");
        }
        // Any scene's style indexes this list, so every style needs a count.
        if (row.DanceVideoCount.size() < 5) Report(d, c.Anchor, row, "DanceVideoCount needs one count per dancing style (5)");
        for (int count : row.DanceVideoCount) {
            if (count < 1) Report(d, c.Anchor, row, "every dancing style needs at least one video");
        }
        if (row.DrawCardType < -1 || row.DrawCardType > 1) Report(d, c.Anchor, row, "DrawCardType is -1, 0 or 1");
        // The rarity test protects the array index, because a row with a bad rarity has been
        // reported above but is still being processed.
        if (row.DrawCardType == 0 && row.Rarity >= 1 && row.Rarity <= 3) drawable[row.Rarity] = true;
        if (row.AllClothes.empty() || row.AllClothes.front() <= 0) {
            Report(d, c.Anchor, row, "the first clothes id is the default clothes and must exist");
        }
        if (row.ProfessionName.empty()) Report(d, c.Anchor, row, "write Not for no profession");
        for (int clothes : row.AllClothes) {
            // Entries of 0 or below are passed over; only the first entry, the default clothes,
            // must be positive, and that is tested above.
            if (clothes <= 0) continue;
            if (!Has(c.AnchorClothes, clothes)) {
                Report(d, c.Anchor, row, "clothes " + Str(clothes) + " have no row");
            } else if (!clothesOwner.emplace(clothes, row.Id).second) {
                Report(d, c.Anchor, row, "clothes " + Str(clothes) + " also belong to anchor " + Str(clothesOwner[clothes]));
            }
        }
    }
    // The second part of the condition skips the loop for an empty anchor table, whose missing
    // rows have been reported one by one already.
    for (int rarity = 1; rarity <= 3 && !c.Anchor.rows.empty(); ++rarity) {
        if (!drawable[rarity]) {
            ReportTable(d, c.Anchor, "no anchor of rarity " + Str(rarity) + " can always be drawn (DrawCardType 0)");
        }
    }
    for (const auto& row : c.AnchorClothes.rows) {
        if (!clothesOwner.count(row.Id)) Report(d, c.AnchorClothes, row, "clothes no anchor lists");
        if (row.LoveLevel < 0 || row.LoveLevel > MaxLoveLevel) Report(d, c.AnchorClothes, row, "LoveLevel is 0 to 5");
        if (row.PathId <= 0) Report(d, c.AnchorClothes, row, "PathId names the clothes' art and must be positive");
    }
    for (int rarity = 1; rarity <= 3; ++rarity) {
        bool any = std::any_of(c.AnchorCardChangetoFragment.rows.begin(), c.AnchorCardChangetoFragment.rows.end(),
                               [&](const DRAnchorCardChangetoFragment& r) { return r.Rarity == rarity && r.FragmentCout > 0; });
        if (!any) ReportTable(d, c.AnchorCardChangetoFragment, "no shard count for duplicate cards of rarity " + Str(rarity));
    }
    const DRAnchorCardRandom* draw = c.AnchorCardRandom.Find(0);
    if (!draw) {
        ReportTable(d, c.AnchorCardRandom, "the card draw reads row 0");
    } else {
        // Size and sum are tested apart from each other, so a list of six weights that still adds
        // up to 10000 is refused for its size.
        long sum = 0;
        for (int w : draw->Random) sum += w;
        if (draw->Random.size() != 7) Report(d, c.AnchorCardRandom, *draw, "Random holds the 7 class weights");
        // A roll beyond the sum gives an empty card, so a paid draw could give nothing.
        if (sum != 10000) Report(d, c.AnchorCardRandom, *draw, "the class weights add up to " + Str(static_cast<int>(sum)) + ", not 10000");
        if (draw->GuaranteesNum < 2) Report(d, c.AnchorCardRandom, *draw, "a guarantee below 2 makes every draw an SSR");
        // The size is tested first, which keeps the reads of [0] and [1] inside the list. [100,
        // 300] and [100, 100] pass, [300, 100] and [0, 300] do not.
        if (draw->ExpRange.size() != 2 || draw->ExpRange[0] > draw->ExpRange[1] || draw->ExpRange[0] <= 0) {
            Report(d, c.AnchorCardRandom, *draw, "ExpRange is [min, max] with 0 < min <= max");
        }
        if (draw->Description.size() != 4) Report(d, c.AnchorCardRandom, *draw, "Description holds 4 text keys");
        if (draw->FragmentNum.size() != 3) Report(d, c.AnchorCardRandom, *draw, "FragmentNum holds R, SR and SSR counts");
    }
    int maxAnchorLevel = MaxLevel(c.AnchorUpgrade);
    for (const auto& row : c.AnchorSkill.rows) {
        if (!Has(c.Anchor, row.AnchorId)) Report(d, c.AnchorSkill, row, "anchor " + Str(row.AnchorId) + " does not exist");
        if (row.Level < 1 || row.Level > maxAnchorLevel) {
            Report(d, c.AnchorSkill, row, "skill level " + Str(row.Level) + " is not an anchor level");
        }
        if (row.Probability < 0 || row.Probability > 100) Report(d, c.AnchorSkill, row, "Probability is 0 to 100");
        if (row.ConditionType < 0 || row.ConditionType > 2) Report(d, c.AnchorSkill, row, "ConditionType is 0 to 2");
        if (row.BuffType < 1 || row.BuffType > 3) Report(d, c.AnchorSkill, row, "BuffType is 1 to 3");
        // Buff type 2 takes three values and the others two. For type 2 the first value is a gift
        // quality, and it is read only in the branch where the list is long enough.
        std::size_t needed = row.BuffType == 2 ? 3 : 2;
        if (row.SkillData.size() < needed) {
            Report(d, c.AnchorSkill, row, "SkillData needs " + Str(static_cast<int>(needed)) + " values for this buff");
        } else if (row.BuffType == 2) {
            int quality = row.SkillData[0];
            bool gift = std::any_of(c.LiveGift.rows.begin(), c.LiveGift.rows.end(),
                                    [&](const DRLiveGift& g) { return g.GiftQuality == quality; });
            if (!gift) Report(d, c.AnchorSkill, row, "no live gift of quality " + Str(quality));
        }
    }
    for (const auto& row : c.LiveGift.rows) {
        if (row.GiftQuality < 1 || row.GiftQuality > 3) Report(d, c.LiveGift, row, "gift quality is 1 to 3");
    }
    for (const auto& row : c.GirlGift.rows) {
        if (row.AddIntimacy <= 0 || row.Diamond <= 0) Report(d, c.GirlGift, row, "a gift needs intimacy and a price");
        if (row.Type < 1 || row.Type > 3) Report(d, c.GirlGift, row, "gift type is 1 to 3");
    }
    for (const auto& row : c.DialogGuide.rows) {
        // ClothID is compared with the PathId of the anchor's clothes, so it holds an art number
        // and not the id of a clothes row.
        if (!AnchorHasPathId(c, row.AnchorID, row.ClothID)) {
            Report(d, c.DialogGuide, row, "anchor " + Str(row.AnchorID) + " has no clothes of art " + Str(row.ClothID));
        }
    }
    for (const auto& row : c.PlotsText.rows) {
        // Only rows of style 1 are held to an anchor and her clothes; in other styles those two
        // columns are not tested.
        if (row.PlotStyle == 1 && !AnchorHasPathId(c, row.AnchorID, row.ClothID)) {
            Report(d, c.PlotsText, row, "anchor " + Str(row.AnchorID) + " has no clothes of art " + Str(row.ClothID));
        }
    }
    for (int style = 1; style <= 4; ++style) {
        if (!Has(c.PersonalStyleText, style)) ReportTable(d, c.PersonalStyleText, "no text of personal style " + Str(style));
    }
    for (int style = 1; style <= 5; ++style) {
        if (!Has(c.DacingStyleText, style)) ReportTable(d, c.DacingStyleText, "no text of dancing style " + Str(style));
    }
}

// ---------------------------------------------------------------------------------------------
// Rule family: broadcast videos

// A room rolls video n of its anchor in the scene's dancing style, n from 1 to the anchor's count
// for that style (1 when the count is 0), whatever scene she is put in: every such clip needs its
// row, and every row must be such a clip.
void RuleLiveVideos(const ContentSet& c, Diags& d) {
    // The set of clips the rooms could ask for, built from the anchors and then compared both ways
    // with the LiveVideo rows. The anchor id is kept for the message about a clip without a row.
    std::map<std::string, int> expected;  // clip -> anchor
    for (const auto& row : c.Anchor.rows) {
        for (int style = 1; style <= 5; ++style) {
            // A list that is too short is read as 0 for the styles it lacks. RuleAnchorReferences
            // reports its length; here the guard only prevents reading past its end.
            const int count = static_cast<std::size_t>(style) <= row.DanceVideoCount.size() ? row.DanceVideoCount[style - 1] : 0;
            const std::string type = AnchorTypeName(row.Id);
            // With type name T, style name S and a count of 2, the clips are T/T_S_1 and T/T_S_2.
            // A count of 0 still yields clip 1.
            for (int n = 1; n <= std::max(count, 1); ++n)
                expected.emplace(type + "/" + type + "_" + DancingStyleName(style) + "_" + Str(n), row.Id);
        }
    }
    std::set<std::string> seen;
    for (const auto& row : c.LiveVideo.rows) {
        // Written as "not above 0" so that a value that is not a number is refused as well; a
        // plain comparison with <= would let it pass.
        if (!(row.Seconds > 0.0f)) Report(d, c.LiveVideo, row, "a clip needs a length above 0 seconds");
        if (!seen.insert(row.Clip).second) Report(d, c.LiveVideo, row, "clip " + row.Clip + " is listed twice");
        if (!expected.count(row.Clip))
            Report(d, c.LiveVideo, row, "no room plays " + row.Clip + " (anchor folder, dancing style or number unknown)");
    }
    if (c.Anchor.rows.empty()) return;
    for (const auto& [clip, anchor] : expected) {
        if (!seen.count(clip)) ReportTable(d, c.LiveVideo, "anchor " + Str(anchor) + "'s clip " + clip + " has no row");
    }
}

// ---------------------------------------------------------------------------------------------
// Rule family: forms and sounds

void RuleFormAndSoundReferences(const ContentSet& c, Diags& d) {
    for (int form : CodeForms) {
        if (!Has(c.UIForm, form)) ReportTable(d, c.UIForm, "form " + Str(form) + " has no row, so it never opens");
    }
    for (const auto& row : c.UIForm.rows) {
        if (row.UIGroupName.empty()) Report(d, c.UIForm, row, "a form needs a UI group");
    }
    // Null when the form has no row. Its id is in CodeForms, so that has been reported above; the
    // same holds for the tab bar.
    const DRUIForm* floatForm = c.UIForm.Find(10997);
    if (floatForm && floatForm->UIGroupName != "Loading" && floatForm->UIGroupName != "BottomTab") {
        Report(d, c.UIForm, *floatForm, "the float form must sit in a group state switches leave open (Loading or BottomTab)");
    }
    const DRUIForm* tabBar = c.UIForm.Find(10996);
    if (tabBar && tabBar->UIGroupName != "BottomTab") Report(d, c.UIForm, *tabBar, "the tab bar lives in group BottomTab");
    // The back key closes only the first form of "Dialog-0", and only while "Dialog" holds a form:
    // the dialogs opened over another dialog belong there.
    if (!c.UIForm.rows.empty() && std::none_of(c.UIForm.rows.begin(), c.UIForm.rows.end(),
                                               [](const DRUIForm& r) { return r.UIGroupName == "Dialog-0"; })) {
        ReportTable(d, c.UIForm, "no form is in group Dialog-0, so the back key closes no dialog");
    }
    // For optional columns: an id of 0 or below means no form and passes. Where a form is
    // required, the caller tests for that itself, as it does for UIFormType.
    auto form = [&](auto& table, const auto& row, int id, const char* column) {
        if (id > 0 && !Has(c.UIForm, id)) Report(d, table, row, std::string(column) + ": form " + Str(id) + " has no row");
    };
    for (const auto& row : c.TrainingPlans.rows) {
        if (row.UIForm != 10006 && row.UIForm != 10018) {
            Report(d, c.TrainingPlans, row, "a plan is introduced by form 10006 or 10018");
        }
        form(c.TrainingPlans, row, row.UIForm, "UIForm");
    }
    for (const auto& row : c.UnifyFunctionUnlock.rows) {
        if (row.UIFormType <= 0) Report(d, c.UnifyFunctionUnlock, row, "UIFormType names the function's form");
        form(c.UnifyFunctionUnlock, row, row.UIFormType, "UIFormType");
    }
    for (const auto& row : c.UnifyTimeLimitActivity.rows) {
        form(c.UnifyTimeLimitActivity, row, row.ActivityUIFormType, "ActivityUIFormType");
        form(c.UnifyTimeLimitActivity, row, row.MainUIFormType, "MainUIFormType");
        form(c.UnifyTimeLimitActivity, row, row.TipsUIFormType, "TipsUIFormType");
        if (row.ActivityUIFormType > 0) {
            Report(d, c.UnifyTimeLimitActivity, row, "with an activity form the activity never leaves Join");
        }
        if (row.Duration <= 0) Report(d, c.UnifyTimeLimitActivity, row, "an activity lasts at least one day");
        // The activity and the function that opens it are joined by having the same id, so an
        // activity cannot be renumbered alone.
        if (!Has(c.UnifyFunctionUnlock, row.Id)) {
            Report(d, c.UnifyTimeLimitActivity, row, "an activity's id is the function that gates it; function " +
                                                         Str(row.Id) + " does not exist");
        }
    }
    if (!Has(c.UnifyTimeLimitActivity, Function::ProfitRank)) {
        ReportTable(d, c.UnifyTimeLimitActivity, "the profit race (12) has no activity row");
    }
    for (int sound : CodeSounds) {
        if (!Has(c.Sound, sound)) ReportTable(d, c.Sound, "sound " + Str(sound) + " is played by the code and has no row");
    }
    for (const auto& row : c.Sound.rows) {
        if (!SoundGroups.count(row.SoundGroup)) Report(d, c.Sound, row, "sound group " + row.SoundGroup + " does not exist");
        if (row.Volume < 0.0f || row.Volume > 1.0f) Report(d, c.Sound, row, "volume is 0 to 1");
    }
    for (const auto& row : c.LiveScene.rows) {
        const DRSound* music = c.Sound.Find(row.BGMID);
        // Scene music has to pass two tests, a sound row and the group Music. A click sound with a
        // valid id is refused.
        if (!music) {
            Report(d, c.LiveScene, row, "music " + Str(row.BGMID) + " has no sound row");
        } else if (music->SoundGroup != "Music") {
            Report(d, c.LiveScene, row, "sound " + Str(row.BGMID) + " is not music");
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Rule family: every asset id a table or the code names is in the asset-id table

void RuleAssetIds(const ContentSet& c, Diags& d) {
    std::filesystem::path folder =
        CompanionFolder(c, c.companions.config, "config", "--config", "the asset-id rules", d);
    if (folder.empty()) return;
    AssetTable assets = ReadAssetTable(folder, d);
    // The reader has already reported why the table does not load. Going on with an empty set
    // would blame each row that names an asset.
    if (!assets.found) return;
    auto need = [&](auto& table, const auto& row, int id, const std::string& what) {
        // 0 or below means no asset and passes, which lets gifts, shop tiles and plot rows leave
        // their column unset.
        if (id > 0 && !assets.ids.count(id)) Report(d, table, row, what + " " + Str(id) + " has no asset path");
    };
    // Forms and sounds have no separate asset column; the row's own id is looked up as the asset
    // id.
    for (const auto& row : c.UIForm.rows) need(c.UIForm, row, row.Id, "form");
    for (const auto& row : c.Sound.rows) need(c.Sound, row, row.Id, "sound");
    for (const auto& row : c.LiveGift.rows) need(c.LiveGift, row, row.PrefabAssetID, "gift effect");
    for (const auto& row : c.ShopItem.rows) need(c.ShopItem, row, row.PrefabAssetID, "shop tile");
    for (const auto& row : c.PlotsText.rows) need(c.PlotsText, row, row.EffectPrefabID, "plot effect");
    for (int id : CodeAssets) {
        // No table row names these ids, so the finding is filed under the asset table itself,
        // without a line.
        if (!assets.ids.count(id)) d.push_back({assets.file, 0, 0, "asset " + Str(id) + " is spawned by the code and has no path"});
    }
}

// ---------------------------------------------------------------------------------------------
// Rule family: missions (kinds, parameters, reachable targets, groups and point tracks)

struct MissionLimits {
    // The highest values a mission target can ask for, taken from the tables and not from
    // constants, so longer level tables raise them without a change here.
    int maxPlayer, maxCompany, maxBuilding, maxAnchor, maxStaff, scenes, platforms;
    std::map<int, int> anchorsOfRarity;
};

MissionLimits Limits(const ContentSet& c) {
    // The braces set the numbers to zero, which the maximum over the staff limits below starts
    // from.
    MissionLimits l{};
    l.maxPlayer = MaxLevel(c.UserLevel);
    l.maxCompany = MaxLevel(c.CompanyLevel);
    l.maxBuilding = MaxLevel(c.BuildingLevel);
    l.maxAnchor = MaxLevel(c.AnchorUpgrade);
    for (const auto& row : c.UserLevel.rows) l.maxStaff = std::max(l.maxStaff, static_cast<int>(row.StaffUpperLimit));
    l.scenes = static_cast<int>(c.LiveScene.rows.size());
    // Counts rows. CheckMission uses the number as the highest platform level, which fits as long
    // as platform levels run from 1 without gaps.
    l.platforms = static_cast<int>(c.LivePlatform.rows.size());
    for (const auto& row : c.Anchor.rows) ++l.anchorsOfRarity[row.Rarity];
    return l;
}

bool IsBuilding(const ContentSet& c, int type) {
    // Buildings are matched by their BuildingType column, not by the id of the row.
    return std::any_of(c.BuildingUnlock.rows.begin(), c.BuildingUnlock.rows.end(),
                       [&](const DRBuildingUnlock& r) { return r.BuildingType == type; });
}

// What is wrong with one mission cell, or an empty text.
std::string CheckMission(const ContentSet& c, const MissionLimits& l, const UnifyTableMissionData& m) {
    // Returns the first problem found, and the order of the tests matters: the kind must be known
    // and have a row before its parameter count can be computed, and the count must be met before
    // the switch reads p[0] and p[1].
    int kind = Kind(m);
    const DRUnifyMission* row = c.UnifyMission.Find(kind);
    if (!Mission::Kinds.count(kind)) return "mission kind " + Str(kind) + " does not exist";
    if (!row) return "mission kind " + Str(kind) + " has no UnifyMission row";
    // The larger of the table's count and the code's, as for items. Kind 19 with one parameter is
    // refused, even if its row claims DataCount 1.
    int needed = std::max(static_cast<int>(row->DataCount), Mission::ParameterCount(kind));
    if (static_cast<int>(m.CustomDataInt.size()) < needed) {
        return "mission kind " + Str(kind) + " needs " + Str(needed) + " parameters";
    }
    if (m.MissionTarget <= 0) return "a mission needs a target above 0";
    const auto& p = m.CustomDataInt;
    int t = m.MissionTarget;
    switch (kind) {
        case Mission::UnlockTargetBuilding:
            if (!IsBuilding(c, p[0])) return "building " + Str(p[0]) + " does not exist";
            if (t != 1) return "a building is unlocked once: the target is 1";
            break;
        case Mission::HireStaffInTargetBuilding:
            if (!IsBuilding(c, p[0])) return "building " + Str(p[0]) + " does not exist";
            if (t > l.maxStaff) return "no player level allows " + Str(t) + " staff";
            break;
        case Mission::SendingAnchorToTargetBuilding:
            if (!IsBuilding(c, p[0])) return "building " + Str(p[0]) + " does not exist";
            break;
        case Mission::UpgradeTargetBuildingToTargetLevel:
            if (!IsBuilding(c, p[0])) return "building " + Str(p[0]) + " does not exist";
            if (t > l.maxBuilding) return "buildings stop at level " + Str(l.maxBuilding);
            break;
        case Mission::UpgradeAnchorToTargetLevel:
        case Mission::UpgradeTargetAnchorToTargetLevel:
            if (!Has(c.Anchor, p[0])) return "anchor " + Str(p[0]) + " does not exist";
            // For these two kinds the parameter is the anchor and the target is her level. Kinds
            // 19 and 25 below turn it round: the level is a parameter and the target is a number
            // of anchors.
            if (t > l.maxAnchor) return "anchors stop at level " + Str(l.maxAnchor);
            break;
        case Mission::UpgradeTargetQualityAnchorToTargetLevel:
            if (p[0] < 1 || p[0] > 3) return "rarity " + Str(p[0]) + " does not exist";
            if (p[1] > l.maxAnchor) return "anchors stop at level " + Str(l.maxAnchor);
            // p[0] is a rarity, p[1] a level and the target a number of anchors. Parameters {3,
            // 20} with target 5 fail when the table has four anchors of rarity 3. The lookup uses
            // find because the limits are const, and a rarity without anchors has no entry.
            if (auto it = l.anchorsOfRarity.find(p[0]); it == l.anchorsOfRarity.end() || t > it->second) return "there are not " + Str(t) + " anchors of rarity " + Str(p[0]);
            break;
        case Mission::UpgradeAnchorToTargetIntimacyLevel:
            if (p[0] < 1 || p[0] > MaxLoveLevel) return "love levels are 1 to 5";
            if (t > AnchorCount) return "there are not " + Str(t) + " anchors";
            break;
        case Mission::UpgradeCompanyToTargetLevel:
            if (t > l.maxCompany) return "the head office stops at level " + Str(l.maxCompany);
            break;
        case Mission::UpgradePlayerToTargetLevel:
            if (t > l.maxPlayer) return "players stop at level " + Str(l.maxPlayer);
            break;
        case Mission::FinishLevelLive:
            if (p[0] < 1 || p[0] > l.platforms) return "platform level " + Str(p[0]) + " does not exist";
            break;
        case Mission::OwnLiveSceneNum:
            if (t > l.scenes) return "there are only " + Str(l.scenes) + " scenes";
            break;
        // Kind 17 stays in Kinds and needs its UnifyMission row, but a mission that uses it is
        // refused whatever its target.
        case 17: return "kind 17 is never reported and never progresses";
        case Mission::DailyLogin:
            if (t != 1) return "the login mission reads 1: the target is 1";
            break;
        default: break;
    }
    return {};
}

template <class Row>
void CheckMissionTable(const ContentSet& c, const MissionLimits& l, Diags& d, const TableContent<Row>& table) {
    for (const Row& row : table.rows) {
        // An empty text means the cell passed. A row with several mistakes shows one per run,
        // since CheckMission stops at the first.
        std::string problem = CheckMission(c, l, row.Mission);
        if (!problem.empty()) Report(d, table, row, problem);
    }
}

// Points a mission list grants of one item kind.
template <class Row>
long PointsOf(const TableContent<Row>& table, int kind) {
    long sum = 0;
    // Adds up each row's reward once, so the sum stands for one full clearing of the list. It
    // serves for mission points and for card tickets alike.
    for (const Row& row : table.rows) {
        for (const auto& item : row.Rewards) {
            if (Kind(item) == kind) sum += item.Count;
        }
    }
    return sum;
}

void RuleMissionReferences(const ContentSet& c, Diags& d) {
    MissionLimits l = Limits(c);
    for (int kind : Mission::Kinds) {
        if (!Has(c.UnifyMission, kind)) ReportTable(d, c.UnifyMission, "mission kind " + Str(kind) + " has no row");
    }
    for (const auto& row : c.UnifyMission.rows) {
        if (!Mission::Kinds.count(row.Id)) Report(d, c.UnifyMission, row, "mission kind " + Str(row.Id) + " does not exist");
        // Stricter than the same column of GameItem: a kind without parameters must have exactly
        // 0, and -1 is refused.
        if (row.DataCount != Mission::ParameterCount(row.Id)) {
            Report(d, c.UnifyMission, row, "DataCount must be " + Str(Mission::ParameterCount(row.Id)) +
                                               ": the parameters the code reads of this kind");
        }
        // Reports of these kinds name their building but are not compared with the mission's:
        // counted, a mission of building 3 advances when building 5 reports.
        if (!row.UseHistoryData && Mission::ReadsBuildingState(row.Id)) {
            Warn(d, FileOf(c.UnifyMission), c.UnifyMission.LineOf(row),
                 "mission kind " + Str(row.Id) +
                     " without UseHistoryData counts reports from every building, not only its own");
        }
        if (row.GameState > 0 && !Has(c.UnifyFunctionUnlock, row.GameState)) {
            Report(d, c.UnifyMission, row, "Go target function " + Str(row.GameState) + " does not exist");
        }
        // The Go button starts the first hint of the list; 0 stands for none.
        if (row.GameState > 0 && row.WeeklyGuideIds.empty()) {
            Report(d, c.UnifyMission, row, "write 0 in WeeklyGuideIds for a Go without a hint");
        }
        // Goes by index because the position matters below: the first hint is the one that can be
        // given a text.
        for (std::size_t i = 0; i < row.WeeklyGuideIds.size(); ++i) {
            int hint = row.WeeklyGuideIds[i];
            const DRWeeklyFingerGuide* target = c.WeeklyFingerGuide.Find(hint);
            if (hint != 0 && !target) {
                Report(d, c.UnifyMission, row, "weak hint " + Str(hint) + " has no row");
                continue;
            }
            // Only the first hint of the chain gets the mission's text, and only these kinds pass one.
            bool needsText = target && target->HighLightTargetPath.find("{0}") != std::string::npos;
            // For kind 10 with hints 5 and 7, a {0} in the target path of 5 passes, as the Go
            // button hands over a text, while a {0} in 7 is reported. Kinds that start hints of
            // their own are exempt, since their list is not used.
            if (needsText && !Mission::UsesOwnHints(row.Id) && (i > 0 || !Mission::PassesHintText(row.Id))) {
                Report(d, c.UnifyMission, row, "weak hint " + Str(hint) + " needs a text this Go button does not pass");
            }
        }
    }
    CheckMissionTable(c, l, d, c.MainMission);
    CheckMissionTable(c, l, d, c.DailyMission);
    CheckMissionTable(c, l, d, c.SevenDayActivityMission);

    // Main-mission groups: each group is played from its reward row, in that table's order.
    std::set<int> groups;
    // Fills groups, which the main missions and the training plans below are checked against, so
    // this loop has to come before them.
    for (const auto& row : c.MainMissionGroupReward.rows) {
        if (!groups.insert(row.Group).second) {
            Report(d, c.MainMissionGroupReward, row, "group " + Str(row.Group) + " is listed twice; the second is skipped");
        }
        if (row.GroupType != 1 && row.GroupType != 2) {
            Report(d, c.MainMissionGroupReward, row, "GroupType is 1 (training plan) or 2 (normal reward)");
        }
        if (row.GroupType == 1) {
            // The claim dresses the anchor in the first reward's clothes; the plan panel shows them.
            if (row.Rewards.empty() || Kind(row.Rewards.front()) != Item::AnchorClothes) {
                Report(d, c.MainMissionGroupReward, row, "a training-plan group's first reward is the anchor's clothes");
            }
        }
    }
    for (const auto& row : c.MainMission.rows) {
        if (!groups.count(row.Group)) Report(d, c.MainMission, row, "group " + Str(row.Group) + " has no reward row, so it is never played");
    }
    // Kept across all plans, so that a group claimed by two of them is caught at the second.
    std::set<int> planned;
    for (const auto& row : c.TrainingPlans.rows) {
        if (!Has(c.Anchor, row.AnchorID)) Report(d, c.TrainingPlans, row, "anchor " + Str(row.AnchorID) + " does not exist");
        for (int g : row.MainMissionGroups) {
            if (!groups.count(g)) Report(d, c.TrainingPlans, row, "group " + Str(g) + " does not exist");
            if (!planned.insert(g).second) Report(d, c.TrainingPlans, row, "group " + Str(g) + " is in two plans");
            for (const auto& reward : c.MainMissionGroupReward.rows) {
                // The emptiness tests are needed although other rules demand these rewards: those
                // rules only report, and the row still arrives here. A group whose clothes name
                // anchor 6 in a plan for anchor 9 is reported.
                if (reward.Group == g && reward.GroupType == 1 && !reward.Rewards.empty() &&
                    Kind(reward.Rewards.front()) == Item::AnchorClothes && !reward.Rewards.front().CustomDataInt.empty() &&
                    reward.Rewards.front().CustomDataInt[0] != row.AnchorID) {
                    Report(d, c.TrainingPlans, row, "group " + Str(g) + " dresses another anchor than the plan's");
                }
            }
        }
    }
    for (const auto& row : c.SevenDayActivityMission.rows) {
        if (row.Days < 1 || row.Days > 7) Report(d, c.SevenDayActivityMission, row, "the activity days are 1 to 7");
    }
    // A daily mission must stay doable on every day of a long game, and a day's draws must be
    // paid by the day's own tickets (the daily missions' and the track's; ads and the shop are
    // not every player's).
    const long dailyTickets = PointsOf(c.DailyMission, Item::CardTicket) + PointsOf(c.DailyMissionProgressReward, Item::CardTicket);
    for (const auto& row : c.DailyMission.rows) {
        const int kind = static_cast<int>(row.Mission.UnifyMissionType);
        if (!Mission::Kinds.count(kind)) continue;  // refused above
        if (!Mission::RepeatsEveryDay(kind)) {
            Report(d, c.DailyMission, row, "mission kind " + Str(kind) + " is a goal reached once or runs out; a daily mission of it stops being doable");
        } else if (kind == Mission::ScoutTimes && row.Mission.MissionTarget > dailyTickets) {
            Report(d, c.DailyMission, row, "asks for " + Str(row.Mission.MissionTarget) + " draws; the day's missions and track give " +
                                               std::to_string(dailyTickets) + " tickets");
        }
    }
    // Point tracks: the last node must be reachable with the points the missions grant.
    long daily = PointsOf(c.DailyMission, Item::DailyMissionPoint);
    for (const auto& row : c.DailyMissionProgressReward.rows) {
        // Five missions of 20 points each give 100, so a node at 100 can be reached and one at 120
        // is refused. The seven-day track below works the same way with its own point item.
        if (row.Point > daily) {
            Report(d, c.DailyMissionProgressReward, row, "needs " + Str(row.Point) + " points; the day's missions give " +
                                                             std::to_string(daily));
        }
        if (row.Rewards.empty()) Report(d, c.DailyMissionProgressReward, row, "a node grants nothing");
    }
    long seven = PointsOf(c.SevenDayActivityMission, Item::SevenDayOpenServerPoint);
    for (const auto& row : c.SevenDayActivityProgressReward.rows) {
        if (row.Point > seven) {
            Report(d, c.SevenDayActivityProgressReward, row, "needs " + Str(row.Point) + " points; the week's missions give " +
                                                                 std::to_string(seven));
        }
        if (row.Rewards.empty()) Report(d, c.SevenDayActivityProgressReward, row, "a node grants nothing");
    }
}

// ---------------------------------------------------------------------------------------------
// Rule family: strong guides, weak hints and plots

template <class Row>
void CheckGuideRoot(const ContentSet& c, Diags& d, const TableContent<Row>& table, const Row& row) {
    // Shared by finger steps and weak hints, which have the same columns. In the scene "UI" the
    // root is the number of a form and must have a row; in any other scene it is the name of an
    // object, which can only be tested for being there.
    if (row.SceneName == "UI") {
        int form = 0;
        if (!ParseInt(row.RootName, form) || !Has(c.UIForm, form)) {
            Report(d, table, row, "RootName " + row.RootName + " is not a form with a row");
        }
    } else if (row.SceneName.empty() || row.RootName.empty()) {
        Report(d, table, row, "a target outside the forms needs a scene and a root object");
    }
    if (row.ButtonPath.empty()) Report(d, table, row, "write -1 for the target's own button");
}

void RuleGuideAndPlotReferences(const ContentSet& c, Diags& d) {
    for (int id : CodeGuides) {
        if (!Has(c.Guide, id)) ReportTable(d, c.Guide, "guide " + Str(id) + " is started by the code and has no row");
    }
    for (const auto& row : c.UnifyFunctionUnlock.rows) {
        if (row.GuideId > 0 && !Has(c.Guide, row.GuideId)) {
            Report(d, c.UnifyFunctionUnlock, row, "guide " + Str(row.GuideId) + " has no row");
        }
    }
    for (const auto& row : c.Guide.rows) {
        if (row.NextId > 0 && !Has(c.Guide, row.NextId)) Report(d, c.Guide, row, "next step " + Str(row.NextId) + " has no row");
        // Three cases: -1 waits for nothing, a positive number must be a form with a row, and 0 is
        // refused because it would wait for a form that does not open.
        if (row.WaitUIOpenType == 0) Report(d, c.Guide, row, "form 0 never opens: write -1 for no wait");
        if (row.WaitUIOpenType > 0 && !Has(c.UIForm, row.WaitUIOpenType)) {
            Report(d, c.Guide, row, "waits for form " + Str(row.WaitUIOpenType) + ", which has no row");
        }
        // A step and its details share one id across two tables, chosen by GuideType. The loops
        // over FingerGuide and DialogGuide below test the same tie from the other end, so that
        // details without a step are found too.
        if (row.GuideType == 1 && !Has(c.FingerGuide, row.Id)) Report(d, c.Guide, row, "a finger step needs its FingerGuide row");
        if (row.GuideType == 2 && !Has(c.DialogGuide, row.Id)) Report(d, c.Guide, row, "a dialog step needs its DialogGuide row");
        if (row.GuideType != 1 && row.GuideType != 2) Report(d, c.Guide, row, "GuideType is 1 (finger) or 2 (dialog)");
        // A chain that comes back to itself never ends.
        std::set<int> visited{row.Id};
        const DRGuide* step = &row;
        while (step && step->NextId > 0) {
            // The set starts with the row itself. For 3 to 4 to 3 the walk inserts 4, fails on 3
            // and reports. Each row that leads into the loop gets its own finding. A next id
            // without a row makes step null and ends the walk, having been reported above.
            if (!visited.insert(step->NextId).second) {
                Report(d, c.Guide, row, "the chain from this step never ends");
                break;
            }
            step = c.Guide.Find(step->NextId);
        }
    }
    for (const auto& row : c.FingerGuide.rows) {
        const DRGuide* guide = c.Guide.Find(row.Id);
        if (!guide || guide->GuideType != 1) Report(d, c.FingerGuide, row, "no finger step of this id");
        if (row.HigtLightTargetPath.empty()) Report(d, c.FingerGuide, row, "a finger step needs a target");
        CheckGuideRoot(c, d, c.FingerGuide, row);
        // The step looks its form up when it shows: waiting for another form shows it too early.
        int form = 0;
        // A step that waits for nothing (-1) is reported here as well, since -1 differs from the
        // form it points into. Steps outside the forms are exempt.
        if (guide && row.SceneName == "UI" && ParseInt(row.RootName, form) && guide->WaitUIOpenType != form) {
            Report(d, c.FingerGuide, row, "the step points into form " + row.RootName + " but waits for form " +
                                              Str(guide->WaitUIOpenType));
        }
    }
    for (const auto& row : c.DialogGuide.rows) {
        const DRGuide* guide = c.Guide.Find(row.Id);
        if (!guide || guide->GuideType != 2) Report(d, c.DialogGuide, row, "no dialog step of this id");
    }
    for (int key : CodeHints) {
        if (!Has(c.WeeklyFingerGuide, key))
            ReportTable(d, c.WeeklyFingerGuide, "hint " + Str(key) + " is started by the code and has no row");
    }
    for (const auto& row : c.WeeklyFingerGuide.rows) {
        if (!IsWeakHintKey(row.Id)) Report(d, c.WeeklyFingerGuide, row, "weak hints are keys 2 to 20");
        if (row.HighLightTargetPath.empty()) Report(d, c.WeeklyFingerGuide, row, "a hint needs a target");
        CheckGuideRoot(c, d, c.WeeklyFingerGuide, row);
    }

    // Groups the rows by plot and keeps the table's order within each, which is why index 2 can
    // stand for the third row shown. The pointers lead into the content and copy nothing.
    std::map<int, std::vector<const DRPlotsText*>> plots;
    for (const auto& row : c.PlotsText.rows) {
        plots[row.PlotsId].push_back(&row);
        if (row.PlotStyle != 1 && row.PlotStyle != 2) {
            Report(d, c.PlotsText, row, "PlotStyle is 1 (dialogue) or 2 (transition); other rows cannot be left");
        }
        if (row.PlotStyle == 1 && !Has(c.Anchor, row.AnchorID)) Report(d, c.PlotsText, row, "anchor " + Str(row.AnchorID) + " does not exist");
    }
    for (int plot : CodePlots) {
        if (!plots.count(plot)) ReportTable(d, c.PlotsText, "plot " + Str(plot) + " is started by the code and has no rows");
    }
    // The first plot asks for the player's name before its third row, a dialogue row.
    if (plots.count(1) && (plots[1].size() < 3 || plots[1][2]->PlotStyle != 1)) {
        // Reported only for a plot 1 that has rows; one without any is covered by the check on
        // CodePlots.
        ReportTable(d, c.PlotsText, "the third row of plot 1 must be a dialogue row (the name form opens before it)");
    }
    for (const auto& row : c.MainMissionGroupReward.rows) {
        // Without a positive PlotID the group plays plot 3, so that is the plot which must have
        // rows.
        int plot = row.PlotID > 0 ? row.PlotID : 3;
        if (row.GroupType == 1 && !plots.count(plot)) {
            Report(d, c.MainMissionGroupReward, row, "plot " + Str(plot) + " has no rows");
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Rule family: function unlock rules

using Condition = UnlockConditionPiece;

// One cell as the unlock rules read it; false when a piece is not numbers.
bool ParseConditions(const std::string& cell, std::vector<Condition>& out) { return ParseUnlockConditionCell(cell, out); }

// The elements are what follows the kind: "1,3,10" arrives as kind 1 with 3 and 10, meaning
// building 3 at level 10. The number of elements is tested before they are read, and an empty
// result means the condition can be met.
std::string CheckCondition(const ContentSet& c, const Condition& k) {
    auto needs = [&](std::size_t n) { return k.elements.size() == n; };
    switch (k.kind) {
        case 1:
            if (!needs(2)) return "a building condition is 1,building,level";
            if (!IsBuilding(c, k.elements[0])) return "building " + Str(k.elements[0]) + " does not exist";
            if (!FindLevel(c.BuildingLevel, k.elements[1])) return "building level " + Str(k.elements[1]) + " does not exist";
            return {};
        case 2:
            if (!needs(1)) return "a head office condition is 2,level";
            if (!FindLevel(c.CompanyLevel, k.elements[0])) return "head office level " + Str(k.elements[0]) + " does not exist";
            return {};
        case 3:
            if (!needs(1)) return "a player condition is 3,level";
            if (!FindLevel(c.UserLevel, k.elements[0])) return "player level " + Str(k.elements[0]) + " does not exist";
            return {};
        case 4:
            if (!needs(1)) return "a mission-group condition is 4,group";
            for (const auto& r : c.MainMissionGroupReward.rows) {
                if (r.Group == k.elements[0]) return {};
            }
            return "mission group " + Str(k.elements[0]) + " does not exist";
        default: return "condition kind " + Str(k.kind) + " is never met";
    }
}

void RuleFunctionReferences(const ContentSet& c, Diags& d) {
    for (int f = 1; f <= Function::Count; ++f) {
        if (!Has(c.UnifyFunctionUnlock, f)) ReportTable(d, c.UnifyFunctionUnlock, "function " + Str(f) + " has no row");
    }
    for (const auto& row : c.UnifyFunctionUnlock.rows) {
        if (row.Id < 1 || row.Id > Function::Count) Report(d, c.UnifyFunctionUnlock, row, "functions are 1 to 12");
        std::vector<Condition> unlock, show;
        if (!ParseConditions(row.UnlockCondition, unlock)) {
            Report(d, c.UnifyFunctionUnlock, row, "UnlockCondition does not read as kind,value pieces");
        }
        if (!ParseConditions(row.JsutShowCondition, show)) {
            Report(d, c.UnifyFunctionUnlock, row, "JsutShowCondition does not read as kind,value pieces");
        }
        // An empty list reaches this test whether the cell was left blank or nothing came out of
        // reading it.
        if (unlock.empty()) Report(d, c.UnifyFunctionUnlock, row, "a function without unlock condition is hidden for ever");
        for (const auto* list : {&unlock, &show}) {
            for (const Condition& k : *list) {
                std::string problem = CheckCondition(c, k);
                if (!problem.empty()) Report(d, c.UnifyFunctionUnlock, row, problem);
            }
        }
        // The formatted tips read the first unlock condition.
        if (row.LockTipsLocationKey == 132 && (unlock.empty() || unlock[0].kind != 2)) {
            Report(d, c.UnifyFunctionUnlock, row, "tip 132 names a head office level: the first condition must be one");
        }
        if (row.LockTipsLocationKey == 133 && (unlock.empty() || unlock[0].kind != 1)) {
            Report(d, c.UnifyFunctionUnlock, row, "tip 133 names a building level: the first condition must be one");
        }
        if (!Function::IsGameState(row.GameState)) {
            // Together with the next check: function 6 may name any of the six game states, but
            // function 7 must name 7.
            Report(d, c.UnifyFunctionUnlock, row, "GameState must be a function with a game state");
        }
        if (Function::IsGameState(row.Id) && row.GameState != row.Id) {
            Report(d, c.UnifyFunctionUnlock, row, "a function that is a game state changes to itself");
        }
        // The unlock feedback (guide, jump, the launch week's start, the daily list, the profit
        // race) plays only when a level changes to exactly a condition's level. Player and head
        // office levels start at 1 and only rise, so a condition at level 1 never plays it; a
        // building's unlock counts its first level.
        const bool needsFeedback = row.GuideId > 0 || row.IsFunctionUnlockGuide || row.Id == Function::SevenDay ||
                                   row.Id == Function::DailyMission || row.Id == Function::ProfitRank;
        // One condition that fires is enough. "3,5" fires when the player reaches level 5 and
        // "1,3,1" when building 3 is unlocked, but "3,1" is met from the start and brings no level
        // change. The emptiness test is needed because a malformed condition has been reported but
        // is still in the list.
        const bool fires = std::any_of(unlock.begin(), unlock.end(), [](const Condition& k) {
            if (k.kind == 1 || k.kind == 4) return true;
            return (k.kind == 2 || k.kind == 3) && !k.elements.empty() && k.elements[0] >= 2;
        });
        // An empty unlock list is left out, as it already has a finding of its own.
        if (needsFeedback && !unlock.empty() && !fires) {
            Report(d, c.UnifyFunctionUnlock, row,
                   "its unlock feedback never plays: no level change reaches an unlock condition at level 1");
        }
    }
    // The first run goes through the live, anchor, home and scouting screens before any level-up.
    for (int f : {Function::Live, Function::Anchor, Function::Home, Function::DrawAnchorCard}) {
        const DRUnifyFunctionUnlock* row = c.UnifyFunctionUnlock.Find(f);
        if (!row) continue;
        std::vector<Condition> unlock;
        // The result is ignored on purpose: a cell that does not read was reported in the loop
        // above, and here it simply yields no open condition.
        ParseConditions(row->UnlockCondition, unlock);
        bool open = std::any_of(unlock.begin(), unlock.end(), [](const Condition& k) {
            // One condition of this form among several is enough for the function to count as
            // open. "3,1" qualifies; "2,1" does not, although the head office also starts at level
            // 1.
            return k.kind == 3 && k.elements.size() == 1 && k.elements[0] <= 1;
        });
        if (!open) Report(d, c.UnifyFunctionUnlock, *row, "the first-run guides need this function open from player level 1");
    }
}

// ---------------------------------------------------------------------------------------------
// Rule family: buildings and their unlock rows

void RuleBuildingReferences(const ContentSet& c, Diags& d) {
    // Null when the row is absent, which RuleItemReferences reports. Only the upper limit on the
    // point is then left out; the other checks still run.
    const DRInvest* invest = c.Invest.Find(1);
    std::set<int> types;
    for (const auto& row : c.BuildingUnlock.rows) {
        if (row.BuildingType < 1 || row.BuildingType > BuildingCount) {
            Report(d, c.BuildingUnlock, row, "building types are 1 to 11");
        }
        if (!types.insert(row.BuildingType).second) {
            Report(d, c.BuildingUnlock, row, "building " + Str(row.BuildingType) + " is listed twice; lookups find the first");
        }
        if (row.UnlockNeedResource <= 0) Report(d, c.BuildingUnlock, row, "a building needs an unlock price");
        if (!FindLevel(c.UserLevel, row.PlayerLevelToShow)) {
            Report(d, c.BuildingUnlock, row, "player level " + Str(row.PlayerLevelToShow) + " does not exist");
        }
        // "3-2" reads as level 3, point 2. As the minus sign is the separator, a negative number
        // makes too many parts and is refused by the count.
        auto parts = SplitFields(row.InvestLevelToUnlock, '-');
        int level = 0, point = 0;
        if (parts.size() != 2 || !ParseInt(parts[0], level) || !ParseInt(parts[1], point) || level < 1 || point < 1) {
            Report(d, c.BuildingUnlock, row, "InvestLevelToUnlock is level-point, both from 1");
        } else if (invest && point > invest->HasRewardCount) {
            // With 5 points per investment level, "3-5" passes and "3-6" names a point that level
            // does not have.
            Report(d, c.BuildingUnlock, row, "an investment level has only " + Str(invest->HasRewardCount) + " points");
        }
    }
    for (int type = 1; type <= BuildingCount; ++type) {
        if (!types.count(type)) ReportTable(d, c.BuildingUnlock, "building " + Str(type) + " has no unlock row");
    }
}

// ---------------------------------------------------------------------------------------------
// Rule family: every dictionary key a table or the code uses exists

void RuleDictionaryKeys(const ContentSet& c, Diags& d) {
    std::filesystem::path folder =
        CompanionFolder(c, c.companions.localization, "localization", "--localization", "the dictionary rules", d);
    if (folder.empty()) return;
    Dictionary dict = ReadDictionary(folder, d);
    if (!dict.found) return;
    // The caller fills {0} up to {passed-1}; the first `shown` must be in the text.
    auto placeholders = [&](int k, int shown, int passed, const std::string& caller) {
        // A key without a text is passed over, because the existence checks for columns and code
        // keys report it. This lambda looks only at the arguments inside a text that is there.
        auto text = dict.texts.find(k);
        if (text == dict.texts.end()) return;
        const std::set<int> used = Placeholders(text->second);
        const int line = dict.lines.count(k) ? dict.lines.at(k) : 0;
        for (int n : used) {
            // Numbers count from 0: with 2 arguments, {0} and {1} are filled and {2} is the first
            // one too many. Each offending number gets its own finding, filed at the text's line
            // in the dictionary and not at the table row.
            if (n >= passed) {
                d.push_back({dict.file, line, 0, "key " + Str(k) + ": {" + Str(n) + "} is beyond the " + Str(passed) +
                                                     " argument(s) " + caller + " fills in"});
            }
        }
        for (int n = 0; n < shown; ++n) {
            if (!used.count(n)) {
                d.push_back({dict.file, line, 0, "key " + Str(k) + ": the text lacks {" + Str(n) + "}, which " + caller + " fills in"});
            }
        }
    };
    auto isCodeKey = [](int k) {
        return std::any_of(CodeKeys.begin(), CodeKeys.end(), [k](const CodeKey& ck) { return ck.key == k; });
    };
    // Table texts are shown as they stand (mission texts excepted, below; code keys have theirs).
    auto key = [&](auto& table, const auto& row, int k, const char* column) {
        // First the key must exist. Then, with nothing passed in, any placeholder at all is
        // reported. Two groups are exempt because they are filled: the keys in CodeKeys and the
        // Msg column, each checked against its own argument count elsewhere in this rule.
        if (!dict.texts.count(k)) Report(d, table, row, std::string(column) + ": dictionary key " + Str(k) + " does not exist");
        else if (!isCodeKey(k) && std::string_view(column) != "Msg") placeholders(k, 0, 0, std::string("the ") + column + " column");
    };
    auto textKey = [&](auto& table, const auto& row, const std::string& cell, const char* column) {
        // For columns whose cell is text that holds a key. It must read as a whole number before
        // it goes through the same checks as a numeric column.
        int k = 0;
        if (!ParseInt(cell, k)) {
            Report(d, table, row, std::string(column) + ": " + cell + " is not a dictionary key");
        } else {
            key(table, row, k, column);
        }
    };
    for (const auto& r : c.UnifyMission.rows) {
        int k = 0;
        // Uses the row's own DataCount, as the arguments of kinds without a fixed case depend on
        // it. RuleMissionReferences reports a count that disagrees with the code.
        const Mission::TextArgs args = Mission::TextArguments(r.Id, r.DataCount);
        if (ParseInt(r.Msg, k)) placeholders(k, args.shown, args.passed, "the mission list (kind " + Str(r.Id) + ")");
    }
    for (const CodeKey& ck : CodeKeys) placeholders(ck.key, ck.args, ck.args, "the code");
    for (const auto& r : c.Anchor.rows) {
        textKey(c.Anchor, r, r.Name, "Name");
        // "Not" is the agreed word for no profession and is not a key. An empty cell is not exempt
        // and would be reported.
        if (r.ProfessionName != "Not") textKey(c.Anchor, r, r.ProfessionName, "ProfessionName");
    }
    for (const auto& r : c.AnchorClothes.rows) textKey(c.AnchorClothes, r, r.Name, "Name");
    for (const auto& r : c.AnchorClickText.rows) textKey(c.AnchorClickText, r, r.ClickText, "ClickText");
    for (const auto& r : c.BuildingUnlock.rows) textKey(c.BuildingUnlock, r, r.BuildingName, "BuildingName");
    for (const auto& r : c.DacingStyleText.rows) textKey(c.DacingStyleText, r, r.Text, "Text");
    for (const auto& r : c.PersonalStyleText.rows) textKey(c.PersonalStyleText, r, r.Text, "Text");
    for (const auto& r : c.DialogGuide.rows) textKey(c.DialogGuide, r, r.Content, "Content");
    for (const auto& r : c.LivePlatform.rows) textKey(c.LivePlatform, r, r.LocationName, "LocationName");
    for (const auto& r : c.LiveScene.rows) textKey(c.LiveScene, r, r.LocationName, "LocationName");
    for (const auto& r : c.PlotsText.rows) {
        textKey(c.PlotsText, r, r.ConversationText, "ConversationText");
        for (int k : r.ChooseText) {
            if (k > 0) key(c.PlotsText, r, k, "ChooseText");
        }
    }
    for (const auto& r : c.UnifyFunctionUnlock.rows) {
        // Two spellings of "none" are accepted here. The column is text, so the -1 is compared as
        // characters, and "-1.0" would not read as an int.
        if (r.FunctionName != "-1" && r.FunctionName != "-1.0") textKey(c.UnifyFunctionUnlock, r, r.FunctionName, "FunctionName");
        if (r.LockTipsLocationKey != -1) key(c.UnifyFunctionUnlock, r, r.LockTipsLocationKey, "LockTipsLocationKey");
    }
    for (const auto& r : c.UnifyMission.rows) textKey(c.UnifyMission, r, r.Msg, "Msg");
    for (const auto& r : c.GameItem.rows) {
        key(c.GameItem, r, r.NameLocationKey, "NameLocationKey");
        key(c.GameItem, r, r.TipsLocationKey, "TipsLocationKey");
    }
    for (const auto& r : c.InvestChooseEvent.rows) {
        key(c.InvestChooseEvent, r, r.Title, "Title");
        key(c.InvestChooseEvent, r, r.Description, "Description");
        key(c.InvestChooseEvent, r, r.Feedback, "Feedback");
        for (int k : r.Option) key(c.InvestChooseEvent, r, k, "Option");
    }
    for (const auto& r : c.InvestDispatchEvent.rows) {
        key(c.InvestDispatchEvent, r, r.Title, "Title");
        key(c.InvestDispatchEvent, r, r.Description, "Description");
    }
    for (const auto& r : c.AnchorCardRandom.rows) {
        for (int k : r.Description) key(c.AnchorCardRandom, r, k, "Description");
    }
    for (const CodeKey& ck : CodeKeys) {
        // This covers the keys that placeholders passes over in silence. It is filed under the
        // dictionary with no line, since there is no row to point at.
        if (!dict.texts.count(ck.key)) d.push_back({dict.file, 0, 0, "key " + Str(ck.key) + " is read by the code and has no text"});
    }
}

// The global configuration as the game reads it: every row exactly 4 fields, names unique, and
// the one name the game reads present. A failed read leaves the boot waiting.
void RuleGlobalConfig(const ContentSet& c, Diags& d) {
    std::filesystem::path folder =
        CompanionFolder(c, c.companions.config, "config", "--config", "the global-configuration rules", d);
    if (folder.empty()) return;
    auto path = folder / "GlobalConfig.csv";
    std::string text;
    if (!ReadText(path, text)) {
        d.push_back({path.string(), 0, 0, "the global configuration is missing from the config folder"});
        return;
    }
    // Field 2 is the name and field 3 the value; the checks below read only this map. Both are
    // stored untrimmed, so a blank next to a separator becomes part of them.
    std::map<std::string, std::string> names;
    auto lines = SplitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        // Comments and empty lines are skipped but still counted, because the line number comes
        // from the loop index. A line of blanks only is not empty and fails the field count.
        if (line.empty() || line.front() == '#') continue;
        auto fields = SplitFields(line);
        int lineNo = static_cast<int>(i) + 1;
        if (fields.size() != 4) {
            d.push_back({path.string(), lineNo, 0, "a configuration row has exactly 4 fields"});
            continue;
        }
        // The first value stays in the map, so the checks below apply to that one and not to the
        // repeat.
        if (!names.emplace(std::string(fields[2]), std::string(fields[3])).second) {
            d.push_back({path.string(), lineNo, 0, "configuration name " + std::string(fields[2]) + " is defined twice"});
        }
    }
    if (!names.count("Game.DefaultNicknames")) {
        d.push_back({path.string(), 0, 0, "Game.DefaultNicknames, the new player's name, is not defined"});
    }
    // The settings dialog's two links open only absolute http or https addresses.
    for (const char* link : {"Link.LicenceAgreement", "Link.PrivacyPolicy"}) {
        auto it = names.find(link);
        if (it == names.end()) {
            d.push_back({path.string(), 0, 0, std::string(link) + ", a page the settings dialog links to, is not defined"});
            continue;
        }
        const std::string& url = it->second;
        const bool web = (url.rfind("https://", 0) == 0 && url.size() > 8) || (url.rfind("http://", 0) == 0 && url.size() > 7);
        if (!web || url.find(' ') != std::string::npos)
            d.push_back({path.string(), 0, 0, std::string(link) + " is not an absolute http or https address: " + url});
    }
    // The reward fly's numbers: the game falls back to its own when one is missing, but the
    // shipped content says them; a size of 0 or no icon at all would hide every flight.
    struct Number {
        // What a setting must satisfy: least is the smallest value allowed, itself included, and
        // whole forbids a fraction. The size and the number of icons start at 1; the radius and
        // the hop height may be 0.
        const char* name;
        double least;
        bool whole;
    };
    for (const Number& n : {Number{"RewardFly.ItemIconSize", 1, false}, Number{"RewardFly.ItemMaxIcons", 1, true},
                            Number{"RewardFly.ItemStartRadius", 0, false}, Number{"RewardFly.ItemHopHeight", 0, false}}) {
        auto it = names.find(n.name);
        if (it == names.end()) {
            d.push_back({path.string(), 0, 0, std::string(n.name) + ", a reward-fly setting, is not defined"});
            continue;
        }
        double v = 0;
        std::istringstream in(it->second);
        // The value must be a number and nothing else: "12px" reads 12 but leaves "px", so the
        // peek does not find the end. A trailing blank is refused in the same way. The peek is
        // made only after a successful read.
        const bool number = static_cast<bool>(in >> v) && in.peek() == std::char_traits<char>::eof();
        // For the number of icons, 2 and 2.0 pass, 2.5 fails because cutting off the fraction
        // changes it, and 0 fails against the minimum of 1.
        if (!number || v < n.least || (n.whole && v != static_cast<double>(static_cast<long>(v))))
            d.push_back({path.string(), 0, 0,
                         std::string(n.name) + " must be " + (n.whole ? "a whole number" : "a number") + " of at least " +
                             Str(static_cast<int>(n.least)) + ": " + it->second});
    }
}

// ---------------------------------------------------------------------------------------------
// Rule family: every item icon and rarity background is an entry of the atlas list

void RuleSpriteAtlases(const ContentSet& c, Diags& d) {
    std::filesystem::path folder =
        CompanionFolder(c, c.companions.config, "config", "--config", "the sprite-atlas rules", d);
    if (folder.empty()) return;
    auto path = folder / "SpriteAtlases.csv";
    std::string text;
    if (!ReadText(path, text)) {
        d.push_back({path.string(), 0, 0, "the atlas list is missing from the config folder"});
        return;
    }
    // Atlas and sprite are kept as a pair, because the same sprite name may stand in two atlases
    // and counts only in the one that is asked for.
    std::set<std::pair<std::string, std::string>> entries;
    auto lines = SplitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (line.empty() || line.front() == '#') continue;
        auto fields = SplitFields(line);
        const int lineNo = static_cast<int>(i) + 1;
        // A row begins with the separator, so "|A|b" splits into an empty field, the atlas A and
        // the sprite b. That makes three fields, with the names at 1 and 2.
        if (fields.size() != 3 || fields[1].empty() || fields[2].empty()) {
            d.push_back({path.string(), lineNo, 0, "an atlas row is |atlas|sprite"});
            continue;
        }
        if (!entries.emplace(std::string(fields[1]), std::string(fields[2])).second)
            d.push_back({path.string(), lineNo, 0, std::string(fields[1]) + "/" + std::string(fields[2]) + " is listed twice"});
    }
    auto need = [&](const auto& table, const auto& row, std::string_view atlas, std::string_view sprite,
                    const char* what) {
        // The names must match exactly, case included, since the pair is looked up in a set of
        // strings.
        if (!entries.count({std::string(atlas), std::string(sprite)}))
            Report(d, table, row,
                   std::string(what) + " " + std::string(atlas) + "/" + std::string(sprite) + " is not in the atlas list");
    };
    const auto& items = c.Get<DRGameItem>();
    for (const auto& row : items.rows) {
        const std::string_view name = ItemSprites::KindName(row.Id);
        // Without a name no sprite name can be formed, so this is reported in place of a missing
        // entry, and the background is still checked.
        if (name.empty()) {
            Report(d, items, row, "item kind " + Str(row.Id) + " has no name, so no icon");
        } else {
            need(items, row, AtlasID::GameItemIcon, name, "icon");
        }
        // Classes below 2 show blue, as the item store draws them.
        const std::string_view bg = ItemSprites::BackgroundSprite(std::max(row.BackGroundType, 1));
        // The lookup used at least 1: a type of 0, which RuleItemReferences permits, is checked as
        // 1, and 3 stays 3.
        if (bg.empty()) {
            Report(d, items, row, "background type " + Str(row.BackGroundType) + " has no background");
        } else {
            need(items, row, AtlasID::GameItemBg, bg, "background");
        }
    }
    const auto& anchors = c.Get<DRAnchor>();
    for (const auto& row : anchors.rows) {
        need(anchors, row, AtlasID::AnchorIcon, ItemSprites::AnchorIcon(row.Id), "icon");
        const std::string_view bg = ItemSprites::BackgroundSprite(row.Rarity);
        // A rarity for which there is no background is passed over here; RuleAnchorReferences
        // holds rarities to 1 to 3.
        if (!bg.empty()) need(anchors, row, AtlasID::GameItemBg, bg, "rarity background");
    }
    const auto& clothes = c.Get<DRAnchorClothes>();
    for (const auto& row : clothes.rows) need(clothes, row, AtlasID::AnchorClothes, ItemSprites::ClothesIcon(row.Id), "icon");
    const auto& gifts = c.Get<DRGirlGift>();
    for (const auto& row : gifts.rows) need(gifts, row, AtlasID::AnchorGiftIcon, ItemSprites::GiftIcon(row.Id), "icon");
    // The broadcast's gift cards show the gift a viewer sends.
    const auto& liveGifts = c.Get<DRLiveGift>();
    // The sprite name is built from the row id: gift 3 needs the sprite gift_3 in the atlas. The
    // event pictures below follow the same pattern, so a new row needs its sprite listed too.
    for (const auto& row : liveGifts.rows) need(liveGifts, row, AtlasID::LiveIcon, "gift_" + Str(row.Id), "gift card icon");
    // The two-choice investment event shows its picture.
    const auto& chooseEvents = c.Get<DRInvestChooseEvent>();
    for (const auto& row : chooseEvents.rows) need(chooseEvents, row, AtlasID::InvestEvent, "Event" + Str(row.Id), "picture");
    // The unlock popup shows the function's icon.
    const auto& functions = c.Get<DRUnifyFunctionUnlock>();
    for (const auto& row : functions.rows) {
        if (ItemSprites::FunctionName(row.Id).empty())
            Report(d, functions, row, "function " + Str(row.Id) + " has no name, so no icon");
        else
            need(functions, row, AtlasID::FunctionIcon, ItemSprites::FunctionIcon(row.Id), "function icon");
    }
}

// ---------------------------------------------------------------------------------------------
// Rule family: the economy closes (spent currencies have a source, thresholds can be reached)

void RuleEconomy(const ContentSet& c, Diags& d) {
    // Currencies that prices take and that nothing but rewards and ads give.
    std::set<int> given;
    // Counts what the reward tables give, ads and purchases included. What FunctionPays enters by
    // hand, such as the experience from investment points, is not part of this set, so a kind
    // added to the list below must occur in a reward.
    for (const ItemRef& ref : AllRewardItems(c)) given.insert(Kind(*ref.item));
    struct Spent {
        int kind;
        const char* spentBy;
    };
    const Spent spent[] = {{Item::Coin, "building upgrades"},
                           {Item::CompanyUpgradeTicket, "head office upgrades"},
                           {Item::RollerBrush, "scene unlocks"},
                           {Item::Diamond, "gifts and shortfall exchanges"},
                           {Item::CardTicket, "card draws"}};
    for (const Spent& s : spent) {
        if (!given.count(s.kind)) {
            ReportTable(d, c.GameItem, "item kind " + Str(s.kind) + " pays for " + s.spentBy + " but no reward gives it");
        }
    }
    // Every player level has its streaming platform, opened at that level.
    for (const auto& row : c.UserLevel.rows) {
        // One platform per player level is required here, and the next loop requires the level for
        // each platform, so the two tables have to grow together.
        bool platform = std::any_of(c.LivePlatform.rows.begin(), c.LivePlatform.rows.end(),
                                    [&](const DRLivePlatform& p) { return p.UnlockByPlayerLevel == row.Level; });
        if (!platform) Report(d, c.UserLevel, row, "no streaming platform opens at player level " + Str(row.Level));
    }
    for (const auto& row : c.LivePlatform.rows) {
        if (row.TargetHeatValue <= 0) Report(d, c.LivePlatform, row, "a platform needs a target heat");
        if (!FindLevel(c.UserLevel, row.UnlockByPlayerLevel)) {
            Report(d, c.LivePlatform, row, "player level " + Str(row.UnlockByPlayerLevel) + " does not exist");
        }
    }
    bool defaultScene = std::any_of(c.LiveScene.rows.begin(), c.LiveScene.rows.end(),
                                    [](const DRLiveScene& s) { return s.DefaultUnlock; });
    // An empty scene table is left out, as no scene could carry the flag; the check for scene 101
    // reports that table anyway.
    if (!c.LiveScene.rows.empty() && !defaultScene) ReportTable(d, c.LiveScene, "no scene is unlocked for a new player");
    if (!Has(c.LiveScene, 101)) ReportTable(d, c.LiveScene, "the first broadcast's guide offers scene 101");
    for (const auto& row : c.LiveScene.rows) {
        if (row.DancingStyle < 1 || row.DancingStyle > 5) Report(d, c.LiveScene, row, "a scene needs a dancing style 1 to 5");
        for (int style : row.PersonalStyle) {
            if (style < 1 || style > 4) Report(d, c.LiveScene, row, "personal styles are 1 to 4");
        }
    }

    // Building levels: staff needed before a level-up must fit under some staff limit.
    int maxStaff = 0;
    // The highest limit of any player level, not that of the last row. A building level that asks
    // for more staff than this could not be left by any player.
    for (const auto& row : c.UserLevel.rows) maxStaff = std::max(maxStaff, static_cast<int>(row.StaffUpperLimit));
    int lastBuilding = MaxLevel(c.BuildingLevel);
    for (const auto& row : c.BuildingLevel.rows) {
        // The last level has no successor, so its staff number and price are not tested. The
        // profit multiple below is needed at that level too.
        if (row.Level < lastBuilding) {
            if (row.StaffNumToUpgrade > maxStaff) {
                Report(d, c.BuildingLevel, row, "needs " + Str(row.StaffNumToUpgrade) + " staff; the highest staff limit is " + Str(maxStaff));
            }
            if (row.UpgradeNeedResource <= 0) Report(d, c.BuildingLevel, row, "a level-up needs a coin price");
        }
        if (row.FacilityProfitMultiple <= 0) Report(d, c.BuildingLevel, row, "a building level needs a profit multiple");
    }
    int lastCompany = MaxLevel(c.CompanyLevel);
    int maxCompanyMultiple = 0;
    std::int64_t maxClick = 0;
    for (const auto& row : c.CompanyLevel.rows) {
        if (row.Level < lastCompany && row.UpgradeNeedResource <= 0) {
            Report(d, c.CompanyLevel, row, "a level-up needs a permit price");
        }
        if (row.AllBuildingProfitMultiple <= 0) Report(d, c.CompanyLevel, row, "a head office level needs a building multiple");
        maxCompanyMultiple = std::max(maxCompanyMultiple, static_cast<int>(row.AllBuildingProfitMultiple));
        // Kept in 64 bits, since it is added to the profit ceilings, which are computed in 64
        // bits.
        maxClick = std::max(maxClick, static_cast<std::int64_t>(row.ClickProfit));
    }
    // A player level's profit requirement must be within what the buildings can earn under that
    // level's staff limit (anchors placed in buildings only add to this).
    int lastPlayer = MaxLevel(c.UserLevel);
    int buildings = static_cast<int>(c.BuildingUnlock.rows.size());
    for (const auto& row : c.UserLevel.rows) {
        if (row.Level >= lastPlayer) continue;
        int staff = row.StaffUpperLimit;
        // Climbs to the highest building level the staff limit allows. If leaving level 1 takes 10
        // staff and leaving level 2 takes 20, a limit of 15 gets a building to level 2 and no
        // further, and the multiple of level 2 is used below.
        int level = 1;
        while (FindLevel(c.BuildingLevel, level + 1) && FindLevel(c.BuildingLevel, level)->StaffNumToUpgrade <= staff) ++level;
        const DRBuildingLevel* reachable = FindLevel(c.BuildingLevel, level);
        std::int64_t facility = reachable ? reachable->FacilityProfitMultiple : 0;
        // The cast on the first factor makes the whole product 64-bit. With 15 staff, a company
        // multiple of 2, a facility multiple of 3 and 11 buildings it is 10 * 15 * 2 * 3 * 11 =
        // 9900, and a top click profit of 100 makes 10000. The head office is taken at its best
        // whatever the player's level, so this is an upper bound.
        std::int64_t best = static_cast<std::int64_t>(OneStaffProfit) * staff * maxCompanyMultiple * facility * buildings + maxClick;
        // With a best of 10000, a requirement of 7500 passes, 7501 to 10000 is reported as having
        // no margin, and 10001 as out of reach. The division comes before the multiplication, so a
        // best that is not a multiple of 4 gives a slightly lower mark.
        if (row.ProfitToUnlock > best) {
            Report(d, c.UserLevel, row, "needs a profit of " + std::to_string(row.ProfitToUnlock) +
                                            " per second; with at most " + Str(staff) + " staff the buildings earn " +
                                            std::to_string(best));
        } else if (row.ProfitToUnlock > best / 4 * 3) {
            // Reachable only with every building and the head office at their tops: a player
            // short of one level anywhere could never pass it.
            Report(d, c.UserLevel, row, "needs a profit of " + std::to_string(row.ProfitToUnlock) +
                                            " per second, more than three quarters of the " + std::to_string(best) +
                                            " the buildings earn at their best with " + Str(staff) + " staff: no margin");
        }
        // Either requirement is enough. With both at 0 or below, nothing would hold the player at
        // this level.
        if (row.FansToUnlock <= 0 && row.ProfitToUnlock <= 0) {
            Report(d, c.UserLevel, row, "a level below the last needs a fans or profit requirement");
        }
    }
    for (std::size_t i = 1; i < c.UserLevel.rows.size(); ++i) {
        const auto& prev = c.UserLevel.rows[i - 1];
        const auto& row = c.UserLevel.rows[i];
        // Compares neighbours in table order and only where the levels follow on directly, so a
        // gap or shuffled rows are left to CheckLevels. A limit of 12 after 15 is reported; an
        // equal one passes.
        if (row.Level == prev.Level + 1 && row.StaffUpperLimit < prev.StaffUpperLimit) {
            Report(d, c.UserLevel, row, "the staff limit falls at a level-up");
        }
    }
    // The profit race: goals must be within what the business can earn at all.
    std::int64_t top = 0;
    if (const DRBuildingLevel* last = FindLevel(c.BuildingLevel, lastBuilding)) {
        // The same product as the ceiling per player level, but with the highest staff limit and
        // the last building level. Without building levels top stays 0, and each profit goal is
        // then reported as out of reach.
        top = static_cast<std::int64_t>(OneStaffProfit) * maxStaff * maxCompanyMultiple * last->FacilityProfitMultiple * buildings + maxClick;
    }
    for (const auto& row : c.ProfitGoalReward.rows) {
        if (row.ProfitGoal <= 0 || row.ProfitGoal > top) {
            Report(d, c.ProfitGoalReward, row, "goal " + std::to_string(row.ProfitGoal) + " is out of reach (the business tops at " +
                                                   std::to_string(top) + " per second)");
        }
    }
}

}  // namespace

const std::vector<ContentRule>& ContentRules() {
    // Built at the first call and kept for the life of the program, so the returned reference
    // stays valid. A new rule takes effect only when it is listed here. The order decides the
    // order of the findings, not their content, because no rule reads what another reported.
    static const std::vector<ContentRule> rules = {
        RuleLevelTables,
        RuleRandomPickIds,
        RuleItemReferences,
        RuleShortfallAndShop,
        RuleAnchorReferences,
        RuleLiveVideos,
        RuleFormAndSoundReferences,
        RuleAssetIds,
        RuleMissionReferences,
        RuleGuideAndPlotReferences,
        RuleFunctionReferences,
        RuleBuildingReferences,
        RuleDictionaryKeys,
        RuleGlobalConfig,
        RuleSpriteAtlases,
        RuleEconomy,
    };
    return rules;
}

std::vector<Diagnostic> ValidateContent(const ContentSet& content) {
    std::vector<Diagnostic> diagnostics;
    // The content is read and not changed, and the findings of all rules end up in one list.
    // Warnings are in it too, so a result that is not empty need not mean failure; the caller has
    // to look at each entry's warning mark.
    for (ContentRule rule : ContentRules()) rule(content, diagnostics);
    return diagnostics;
}

}  // namespace QXGame
