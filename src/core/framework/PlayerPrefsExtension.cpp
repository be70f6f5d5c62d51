/*
 * Keeps booleans in the preference store as ints; with no store installed, reads answer the
 * default and writes are dropped, both without a log line.
 */
#include "core/framework/PlayerPrefsExtension.h"

#include "platform/framework/GameEntry.h"
#include "platform/storage/PreferenceStore.h"

namespace QXGame {

bool PlayerPrefsExtension::GetBool(std::string_view key, bool defaultValue) {
    if (GameEntry::Preferences == nullptr) return defaultValue;
    return GameEntry::Preferences->GetInt(key, defaultValue ? 1 : 0) == 1;
}

void PlayerPrefsExtension::SetBool(std::string_view key, bool value) {
    if (GameEntry::Preferences == nullptr) return;
    GameEntry::Preferences->SetInt(key, value ? 1 : 0);
}

}  // namespace QXGame
