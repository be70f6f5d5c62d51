// The global configuration and the dictionary readers, their file formats case by case, and the
// text lookups on top of them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/framework/GameEntry.h"
#include "platform/resources/ConfigStore.h"
#include "platform/resources/FileAssets.h"
#include "platform/resources/Localization.h"
#include "platform/kernel/Log.h"
#include "platform/resources/TextFormat.h"
#include "tables/BinaryWriter.h"
#include "tables/CsvConfigHelper.h"
#include "tables/CsvLocalizationHelper.h"
#include "tables/LocalizationUtils.h"

namespace QXGame {
namespace {

using Platform::LogLevel;
using Platform::ScopedLogCapture;

// Outcome of one load. Both fields stay at their defaults if no handler runs, which shows as a
// failure without a message.
struct Loaded {
    bool ok = false;
    std::string message;
};

// Copies the characters with no terminating zero, so an empty text becomes an asset of zero bytes.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Wires a config store to in-memory assets and the CSV reader. assets is declared before store
// because the store is built from it.
struct ConfigHarness {
    Platform::FileAssets assets;
    Platform::ConfigStore store{assets};
    CsvConfigHelper reader;
    ConfigHarness() { store.SetConfigReader(&reader); }

    // Registers the handlers, then serves the bytes under the asset name and reads them. The
    // handlers refer to this call's locals and are not removed afterwards, so use a harness for
    // one load and make a new one for the next.
    Loaded Load(std::string asset, std::vector<std::uint8_t> bytes) {
        Loaded result;
        int tag = 0;
        store.AddSuccessHandler([&](const Platform::ConfigLoadSuccess& e) {
            EXPECT_EQ(e.userData, &tag);
            EXPECT_EQ(e.configAssetName, asset);
            result.ok = true;
        });
        store.AddFailureHandler([&](const Platform::ConfigLoadFailure& e) {
            EXPECT_EQ(e.userData, &tag);
            result.message = e.errorMessage;
        });
        assets.AddMemoryAsset(asset, std::move(bytes));
        store.ReadData(asset, 0, &tag);
        // The result is returned straight after this call, so the load and its handler must have
        // finished by then.
        assets.Pump();
        return result;
    }
};

// A defining row has exactly four fields split at '|'; the third is the name and the fourth the
// value. Empty rows and rows starting with # are skipped whatever their field count.
TEST(GlobalConfigTest, TextFormCases) {
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        std::map<std::string, std::string> values;
    };
    // In the duplicate case the first two rows are stored, then the second N fails the load: the
    // count is 2 and N still reads 1, not 3. A separator at the end adds an empty fifth field, so
    // that row fails, while "||N|" has four fields and stores an empty value.
    const Case cases[] = {
        {"a defining row", "a|b|Game.DefaultNicknames|Player", true, {{"Game.DefaultNicknames", "Player"}}},
        {"three fields fail", "x|Game.DefaultNicknames|Player", false, {}},
        {"five fields fail", "a|b|c|d|e", false, {}},
        {"a comment with three fields", "#a|b|c", true, {}},
        {"no text at all", "", true, {}},
        {"empty rows only", "\r\n\r\n\n", true, {}},
        {"CR LF, CR and LF mixed", "a|b|N1|v1\r\na|b|N2|v2\rc|d|N3|v3\nx|y|N4|v4", true,
         {{"N1", "v1"}, {"N2", "v2"}, {"N3", "v3"}, {"N4", "v4"}}},
        {"a trailing separator makes a fifth field", "a|b| N | v |", false, {}},
        {"spaces kept", "a|b| N | v ", true, {{" N ", " v "}}},
        {"empty fields kept", "||N|", true, {{"N", ""}}},
        {"a duplicate name fails; the rows before stay", "a|b|N|1\na|b|M|2\na|b|N|3", false, {{"N", "1"}, {"M", "2"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigHarness h;
        auto loaded = h.Load("Assets/GameAsset/Configs/GlobalConfig.csv", Bytes(c.text));
        EXPECT_EQ(loaded.ok, c.ok) << loaded.message;
        if (!c.ok) {
            EXPECT_FALSE(loaded.message.empty());
        }
        // The count catches extra names that the lookups below would miss.
        EXPECT_EQ(h.store.Count(), static_cast<int>(c.values.size()));
        for (const auto& [name, value] : c.values) EXPECT_EQ(h.store.GetString(name), value);
    }
}

// The binary form is name and value strings in turn, with no count in front. Values are stored as
// text and converted on lookup; text that doesn't fit the type asked for gives 0 or false.
TEST(GlobalConfigTest, BinaryFormAndTypedValuesAndTheReadHook) {
    std::vector<std::uint8_t> bytes;
    ByteWriter w(bytes);
    w.WriteString("Flag");
    w.WriteString("tRUE");
    w.WriteString("Count");
    w.WriteString(" -12 ");
    w.WriteString("Ratio");
    w.WriteString("0.5");
    ConfigHarness h;
    ASSERT_TRUE(h.Load("Assets/GameAsset/Configs/GlobalConfig.bytes", bytes).ok);
    std::vector<std::string> reads;
    h.store.SetReadHook([&](std::string_view key) { reads.emplace_back(key); });
    // The stored text is tRUE, so letter case doesn't matter to GetBool; likewise GetInt accepts
    // the spaces around -12.
    EXPECT_TRUE(h.store.GetBool("Flag"));
    EXPECT_EQ(h.store.GetInt("Count"), -12);
    EXPECT_FLOAT_EQ(h.store.GetFloat("Ratio"), 0.5f);
    EXPECT_EQ(h.store.GetInt("Flag"), 0);
    EXPECT_FALSE(h.store.GetBool("Ratio"));
    {
        ScopedLogCapture log;
        EXPECT_EQ(h.store.GetString("Missing"), "");
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Config 'Missing' does not exist."));
    }
    // One entry per lookup in call order: repeats, values that failed to convert and the missing
    // name all count.
    EXPECT_EQ(reads, (std::vector<std::string>{"Flag", "Count", "Ratio", "Flag", "Ratio", "Missing"}));

    bytes.pop_back();  // "0." : the last value is cut short
    ConfigHarness truncated;
    auto loaded = truncated.Load("Assets/GameAsset/Configs/GlobalConfig.bytes", bytes);
    EXPECT_FALSE(loaded.ok);
    // The last string's length still says 3 but two bytes are left, so Ratio fails the load. Flag
    // and Count were stored before that, hence 2.
    EXPECT_EQ(truncated.store.Count(), 2);
}

TEST(GlobalConfigTest, ShippedConfigurationDefinesTheDefaultNickname) {
    ConfigHarness h;
    // Falls back to the working directory when the variable is unset.
    std::string path = std::string(std::getenv("AGENCY_SOURCE_DIR") ? std::getenv("AGENCY_SOURCE_DIR") : ".") +
                       "/data/config/GlobalConfig.csv";
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A missing file also reads as empty text, and empty text loads without error, so this check
    // is what reports a wrong path.
    ASSERT_FALSE(text.empty()) << path;
    ASSERT_TRUE(h.Load("Assets/GameAsset/Configs/GlobalConfig.csv", Bytes(text)).ok);
    EXPECT_TRUE(h.store.HasConfig("Game.DefaultNicknames"));
    EXPECT_FALSE(h.store.GetString("Game.DefaultNicknames").empty());
}

// The dictionary counterpart of ConfigHarness, also good for one load per instance, as its
// handlers keep references to a local of Load.
struct DictionaryHarness {
    Platform::FileAssets assets;
    Platform::LocalizationService service{assets};
    CsvLocalizationHelper reader;
    DictionaryHarness() { service.SetDictionaryReader(&reader); }

    Loaded Load(std::string_view text) {
        Loaded result;
        service.AddSuccessHandler([&](const Platform::DictionaryLoadSuccess&) { result.ok = true; });
        service.AddFailureHandler([&](const Platform::DictionaryLoadFailure& e) { result.message = e.errorMessage; });
        assets.AddMemoryAsset("Assets/GameAsset/Localization/uiText_English.csv", text);
        service.ReadData("Assets/GameAsset/Localization/uiText_English.csv", 0, nullptr);
        assets.Pump();
        return result;
    }
};

// The first line is dropped whatever it holds. Other lines are trimmed and split at '|' into a
// whole-number key and a trimmed text. Bad lines are logged and skipped, while a duplicate key
// fails the load without an error line.
TEST(DictionaryTest, TextFormCases) {
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        std::map<std::string, std::string> entries;
        std::vector<std::string> errors;  // exact error lines
    };
    const std::string lengthError = "CsvLocalizationHelper.ParseDictionary() ERROR, why length < 2, length = 1";
    // Logged for a key that is not a number; keys such as 0 and -5 that do parse are stored.
    const std::string keyError = "CsvLocalizationHelper.ParseDictionary() ERROR, why key <=0,key=0";
    const Case cases[] = {
        {"backslash-n is a line break", "Key|Text\n12|Line one\\nLine two", true, {{"12", "Line one\nLine two"}}, {}},
        {"trimmed, further fields ignored", "Key|Text\n12 | Hello |ignored", true, {{"12", "Hello"}}, {}},
        {"the whole line is trimmed first", "Key|Text\n  12|x \t", true, {{"12", "x"}}, {}},
        {"a duplicate key fails", "Key|Text\n12|a\n12|b", false, {{"12", "a"}}, {}},
        {"012 and 12 are the same key", "Key|Text\n012|a\n12|b", false, {{"12", "a"}}, {}},
        {"an empty line logs length 1 and is skipped", "Key|Text\n12|a\n\n13|b", true, {{"12", "a"}, {"13", "b"}},
         {lengthError}},
        {"a key that is not a number logs key 0", "Key|Text\nabc|x\n14|y", true, {{"14", "y"}}, {keyError}},
        {"the first line is skipped even when valid", "11|first\n13|second", true, {{"13", "second"}}, {}},
        {"CR LF, CR and LF mixed", "H\r\n1|a\r2|b\n3|c\r\n", true, {{"1", "a"}, {"2", "b"}, {"3", "c"}}, {}},
        {"signed keys, zero and below accepted", "H\n-5|neg\n+7|pos\n0|zero", true,
         {{"-5", "neg"}, {"7", "pos"}, {"0", "zero"}}, {}},
        {"an empty text is stored", "H\n20|", true, {{"20", ""}}, {}},
        {"only a header", "Key|Text", true, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedLogCapture log;
        DictionaryHarness h;
        auto loaded = h.Load(c.text);
        EXPECT_EQ(loaded.ok, c.ok) << loaded.message;
        EXPECT_EQ(h.service.DictionaryCount(), static_cast<int>(c.entries.size()));
        for (const auto& [key, text] : c.entries) EXPECT_EQ(h.service.GetString(key), text);
        // The error lines are compared as a whole, so an unexpected error fails a case just as a
        // missing one does.
        std::vector<std::string> errors;
        for (const auto& line : log.Lines()) {
            if (line.level == LogLevel::Error) errors.push_back(line.text);
        }
        EXPECT_EQ(errors, c.errors);
    }
}

TEST(DictionaryTest, LookupsMarkersFormattingAndFallbacks) {
    DictionaryHarness h;
    ASSERT_TRUE(h.Load("Key|Text\n119|Reach level {0} to unlock\n132|{0} of {1}\n150|\n").ok);
    // Without arguments the placeholder stays as written; with them it is filled. The key may be a
    // number or its text.
    EXPECT_EQ(h.service.GetString(119), "Reach level {0} to unlock");
    EXPECT_EQ(h.service.GetString("119", 5), "Reach level 5 to unlock");
    EXPECT_EQ(h.service.GetString(132, "3", 10), "3 of 10");
    EXPECT_EQ(h.service.GetString(143), "<NoKey>143");
    EXPECT_EQ(h.service.GetString("143", 1), "<NoKey>143");

    const char* fallback = "Video is currently unavailable. Please try again later.";
    // GameEntry::Localization is shared by the whole program, so the old pointer is kept and put
    // back at the end. The checks in between are EXPECTs, which carry on after a failure, so the
    // restore is reached.
    auto* saved = GameEntry::Localization;
    GameEntry::Localization = &h.service;
    EXPECT_EQ(LocalizationUtils::GetString(143, fallback), fallback);  // absent
    EXPECT_EQ(LocalizationUtils::GetString(150, fallback), fallback);  // empty text
    EXPECT_EQ(LocalizationUtils::GetString(119, fallback), "Reach level {0} to unlock");
    EXPECT_EQ(LocalizationUtils::GetString("132", fallback), "{0} of {1}");
    h.service.AddRawString("143", "Ads later");
    EXPECT_EQ(LocalizationUtils::GetString(143, fallback), "Ads later");
    // With no service the fallback is used even for 143, which has a text by now.
    GameEntry::Localization = nullptr;
    EXPECT_EQ(LocalizationUtils::GetString(143, fallback), fallback);
    GameEntry::Localization = saved;
}

// Names are matched with letter case, and an unknown name gives nullopt instead of a default
// language.
TEST(DictionaryTest, LanguagesByName) {
    EXPECT_EQ(Platform::LanguageName(Platform::Language::English), "English");
    EXPECT_EQ(Platform::LanguageFromName("English"), Platform::Language::English);
    EXPECT_EQ(Platform::LanguageFromName("Klingon"), std::nullopt);
    EXPECT_EQ(Platform::LanguageFromName("english"), std::nullopt);
}

// In the faulty cases the text comes back unchanged and one error is logged, so a bad translation
// still shows something readable.
TEST(TextFormatTest, PlaceholdersAndBracesCaseByCase) {
    struct Case {
        const char* format;
        std::vector<std::string> args;
        const char* expected;
        bool logged;
    };
    // Doubled braces stand for one literal brace, so {{0}} gives {0} and takes no argument. An
    // index needs an argument behind it: {2} with one argument stays as it is, and so does
    // 99999999999, which is beyond the int32 range.
    const Case cases[] = {
        {"{0} and {1}", {"a", "b"}, "a and b", false},
        {"{1}{0}{1}", {"x", "y"}, "yxy", false},
        {"{{0}} is literal", {"a"}, "{0} is literal", false},
        {"closing }} alone", {}, "closing } alone", false},
        {"no placeholder", {}, "no placeholder", false},
        {"missing {2} here", {"a"}, "missing {2} here", true},
        {"malformed {x} here", {"a"}, "malformed {x} here", true},
        {"unclosed {0", {"a"}, "unclosed {0", true},
        {"stray } brace", {}, "stray } brace", true},
        {"empty {} braces", {"a"}, "empty {} braces", true},
        {"huge {99999999999} index", {"a"}, "huge {99999999999} index", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        ScopedLogCapture log;
        EXPECT_EQ(Platform::TextFormat::Format(c.format, std::span<const std::string>(c.args)), c.expected);
        // Reported formats are remembered beyond the log capture, so a faulty text used earlier in
        // the same process would count 0 here. Keep these texts unique to this test.
        EXPECT_EQ(log.Count(LogLevel::Error), c.logged ? 1 : 0);
        // The same faulty text again is not logged again.
        log.Clear();
        Platform::TextFormat::Format(c.format, std::span<const std::string>(c.args));
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
    }
    // Arguments of mixed types: the bool prints as True, and 1 << 40 needs 64 bits to come out
    // whole.
    EXPECT_EQ(Platform::TextFormat::Format("{0}|{1}|{2}|{3}", 7, -1.5, true, std::int64_t{1} << 40),
              "7|-1.5|True|1099511627776");
}

}  // namespace
}  // namespace QXGame
