#pragma once
// The known-key list: the name of every setting ever written, in order of first write, so the
// whole saved game can be enumerated (the save archives export exactly these keys). The boot's
// settings-store hook feeds it with every written name.
//
// Kept in the preference entry "PlayerPrefsKeyTool_AllKey" as an indented JSON array of
// strings, which once saved always lists "PlayerPrefsKeyTool_AllKey" itself. Nothing removes a
// key: a deleted setting stays listed and the export skips it.
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/framework/Singleton.h"

namespace QXGame {

class PlayerPrefsKeyTool : public Singleton<PlayerPrefsKeyTool> {
    friend class Singleton<PlayerPrefsKeyTool>;

public:
    static constexpr std::string_view KeyTag = "PlayerPrefsKeyTool_AllKey";

    // Appends a key not yet listed and saves the list.
    void AddKey(std::string_view key);
    // Adds KeyTag itself when missing, then writes the list to the preference store
    // (without flushing it).
    void Save();
    const std::vector<std::string>& GetAllKey() const { return _keys; }
    // Reads the list again from the preference store. The archives call it after they clear
    // or replace the store, so a later AddKey cannot write the old list over the new one.
    void Reload();

private:
    PlayerPrefsKeyTool() { Reload(); }

    std::vector<std::string> _keys;
    std::unordered_set<std::string> _known;
};

}  // namespace QXGame
