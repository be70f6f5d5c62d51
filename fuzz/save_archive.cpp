// Feeds arbitrary bytes to the save-archive import, both as the JSON document and as its Base64
// form, on a preference store over an in-memory disk. Nothing may crash. An import succeeds
// exactly when the document checks accept it, and then the store holds exactly the checked
// entries; a refused one leaves the store as it was. Whatever an import left then exports to an
// archive (in either form) that imports back to the same values.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "MemoryDisk.h"
#include "core/framework/PlayerPrefsUtility.h"
#include "core/framework/SaveGate.h"
#include "core/framework/StringConvertUtility.h"
#include "platform/kernel/Log.h"

namespace {

using namespace QXGame;
using Platform::PrefEntries;

// A small saved game, the same before every input, with the boot's hook that lists every
// written key.
struct Game : MemoryDisk {
    Game() {
        settings->SetCheckSettingNameIsCorrectAction([](std::string_view name, bool isWrite) {
            if (isWrite) PlayerPrefsKeyTool::Instance().AddKey(name);
        });
        settings->SetInt("KEY_LOGIN_NUM", 3);
        settings->SetFloat("volume", 0.5f);
        settings->SetString("UserProxy_Key", R"({"UserData":{"userName":null,"userLevel":1,"fans":100}})");
        if (!settings->Save()) std::abort();
    }
};

// Export and import lose nothing but the payload of a NaN (it is written as "nan").
bool SameForArchive(const Platform::PrefValue& a, const Platform::PrefValue& b) {
    const float* fa = std::get_if<float>(&a);
    const float* fb = std::get_if<float>(&b);
    if (fa && fb && std::isnan(*fa) && std::isnan(*fb)) return true;
    return Platform::SameValue(a, b);
}

void CheckExportReimports(Game& game, bool base64) {
    const PrefEntries before = game.prefs->Entries();
    const std::size_t exported = PlayerPrefsUtility::GetAllData().size();
    const std::string archive = base64 ? PlayerPrefsUtility::GetDataJson_Base64() : PlayerPrefsUtility::GetDataJson();
    SaveGate::Reset();
    if (!(base64 ? PlayerPrefsUtility::LoadDataJson_Base64(archive) : PlayerPrefsUtility::LoadDataJson(archive)))
        std::abort();
    const PrefEntries& after = game.prefs->Entries();
    if (after.size() != exported) std::abort();
    for (const auto& [key, value] : after) {
        auto old = before.find(key);
        if (old == before.end() || !SameForArchive(old->second, value)) std::abort();
    }
}

void ImportDocument(std::string_view json) {
    Game game;
    const PrefEntries before = game.prefs->Entries();
    const std::optional<PrefEntries> checked = PlayerPrefsUtility::ParseArchive(json);
    const bool imported = PlayerPrefsUtility::LoadDataJson(json);
    if (imported != checked.has_value()) std::abort();
    if (!Platform::SameEntries(game.prefs->Entries(), imported ? *checked : before)) std::abort();
    if (imported) CheckExportReimports(game, false);
}

void ImportBase64(std::string_view text) {
    Game game;
    const PrefEntries before = game.prefs->Entries();
    const std::optional<std::string> json = StringConvertUtility::Base64ToString(text);
    const bool imported = PlayerPrefsUtility::LoadDataJson_Base64(text);
    if (imported && !(json && PlayerPrefsUtility::ParseArchive(*json))) std::abort();
    if (!imported) {
        if (json && PlayerPrefsUtility::ParseArchive(*json)) std::abort();
        if (!Platform::SameEntries(game.prefs->Entries(), before)) std::abort();
        return;
    }
    CheckExportReimports(game, true);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QXGame::Platform::EngineLog::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ImportDocument(bytes);
    ImportBase64(bytes);
    return 0;
}
