#pragma once
// What the game accepts as the player's name, wherever the player types one: blanks at either
// end are dropped, a longer name is cut to MaxLength characters (code points), and a name that is
// then empty, holds a control character (line breaks and tabs inside it included) or is not
// valid UTF-8 is refused with a tip for the player.
//
//   PlayerNameRule::Result r = PlayerNameRule::Check(input->GetText());
//   if (r.accepted) UserProxy::UserName(r.name); else UIManager::Toast(LocalizationUtils::GetString(r.tipKey, ""));
#include <cstdint>
#include <string>
#include <string_view>

namespace QXGame {

class PlayerNameRule {
public:
    static constexpr size_t MaxLength = 16;
    // Dictionary keys of the tips.
    static constexpr int32_t EmptyTipKey = 198;
    static constexpr int32_t BadCharacterTipKey = 199;

    struct Result {
        bool accepted = false;
        std::string name;    // the name to store, when accepted
        int32_t tipKey = 0;  // the tip to show, when refused
    };

    static Result Check(std::string_view typed);
};

}  // namespace QXGame
