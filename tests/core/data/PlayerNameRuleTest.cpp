// What the game stores when the player names themselves, and what it refuses with a tip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/PlayerNameRule.h"

namespace QXGame {
namespace {

// Runs a table of typed names through PlayerNameRule::Check and compares each answer with its row.
// An accepted name is judged by the text to store and a refused one by the key of the tip, so a
// row fills in only the half that its outcome uses. The rows share no state, and a failure is
// reported with the row's rule.
struct NameCase {
    const char* rule;
    std::string typed;
    bool accepted;
    std::string stored;  // when accepted
    int32_t tip;         // when refused
};

TEST(PlayerNameRuleTest, NamesAreTrimmedCutToSixteenCharactersAndRefusedWhenEmptyOrHoldingControls) {
    const int32_t empty = PlayerNameRule::EmptyTipKey, bad = PlayerNameRule::BadCharacterTipKey;
    // The order of the steps shows in two rows: ABCDEFGHIJKLMNO PQ is cut to fifteen letters and a
    // blank, and that blank then goes too, while \x01 in nineteenth place still refuses a name
    // whose first sixteen characters are fine. The NUL row passes its length of 5 because a string
    // built from the bare literal would end at the NUL and read as a plain Ada.
    const std::vector<NameCase> cases = {
        {"a plain name is kept", "Ada", true, "Ada", 0},
        {"blanks at either end are dropped", "  Ada Lovelace \t", true, "Ada Lovelace", 0},
        {"no-break and ideographic spaces count as blanks", "\u00A0Ada\u3000", true, "Ada", 0},
        {"inner spaces stay", "Ada  Byron", true, "Ada  Byron", 0},
        {"sixteen characters fit", "ABCDEFGHIJKLMNOP", true, "ABCDEFGHIJKLMNOP", 0},
        {"a longer name is cut to sixteen", "ABCDEFGHIJKLMNOPQRS", true, "ABCDEFGHIJKLMNOP", 0},
        {"the cut counts characters, not bytes", "\u00C5sa \u00D6sterberg-Lindstr\u00F6m", true,
         "\u00C5sa \u00D6sterberg-Li", 0},
        {"a blank left at the cut is dropped too", "ABCDEFGHIJKLMNO PQ", true, "ABCDEFGHIJKLMNO", 0},
        {"an empty name is refused", "", false, "", empty},
        {"only blanks is refused as empty", "   \t ", false, "", empty},
        {"a line break inside is refused", "Ada\nLovelace", false, "", bad},
        {"a tab inside is refused", "Ada\tL", false, "", bad},
        {"a NUL inside is refused", std::string("Ada\0X", 5), false, "", bad},
        {"DEL is refused", "Ada\x7F", false, "", bad},
        {"a C1 control is refused", "Ada\u0085", false, "", bad},
        {"a line separator is refused", "Ada\u2028L", false, "", bad},
        {"broken UTF-8 is refused", "Ada\xC3", false, "", bad},
        {"a control past the cut is still refused", "ABCDEFGHIJKLMNOPQR\x01", false, "", bad},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.rule);
        const PlayerNameRule::Result r = PlayerNameRule::Check(c.typed);
        EXPECT_EQ(r.accepted, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(r.name, c.stored);
        } else {
            EXPECT_EQ(r.tipKey, c.tip);
        }
    }
}

}  // namespace
}  // namespace QXGame
