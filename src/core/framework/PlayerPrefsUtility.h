#pragma once
// Save archives: the whole saved game as one JSON document, for the developer tools' clear,
// export, import and preset loading.
//
// Document: one object, one member per exported entry in the order of the known-key list
// (PlayerPrefsKeyTool); each value is {"type": "Int" | "Float" | "String", "content": text},
// written indented. Ints are decimal, Floats the shortest decimal text that reads back to the
// same float, with a point whatever the device's language. The Base64 form is standard Base64
// (with padding) of the document's UTF-8 bytes.
//
// Export probes each known key the way the preference store answers wrong-typed reads: an int
// read with default -2147483648, then a float read with default -3.4028235e38, then a text read;
// so an int holding -2147483648, a float holding the lowest float and an empty text are left out.
//
// Import checks the whole document before it changes anything: valid JSON, at most
// kMaxArchiveBytes, an object whose every value is an object with string members "type" and
// "content". A bad document changes nothing and returns false. "Int" and "Float" contents that
// do not parse are skipped (with a warning); every other type ("String", and any other name)
// stores its content as text. A good document then replaces the whole store in one atomic
// flush, so a crash leaves either the old saved game or the new one, never an empty or half
// one; if that flush fails before the new file is in place, the store is left as it was and
// false is returned. When only the folder sync after the rename failed, the disk already holds
// the new game, so memory keeps it too and true is returned (with a warning): what the game
// runs on and what the next start loads always agree.
//
// After a successful clear or import the game's saves are suspended (SaveGate) so the running
// proxies cannot write the old game back, and the known-key list is re-read from the store.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/storage/StoreFormat.h"

namespace QXGame {

class PlayerPrefsUtility {
public:
    struct PlayerPrefsData {
        std::string type;
        std::string content;
        bool operator==(const PlayerPrefsData&) const = default;
    };

    // Larger archive documents are refused (a real save is a few hundred kilobytes at most).
    static constexpr std::size_t kMaxArchiveBytes = 16u << 20;

    // Every exportable entry, in known-key-list order.
    static std::vector<std::pair<std::string, PlayerPrefsData>> GetAllData();
    static std::string GetDataJson();
    static std::string GetDataJson_Base64();

    // True when the document was valid and the store (memory and the next start) now holds
    // exactly its entries. *durable (when given) tells whether the folder sync confirmed it.
    static bool LoadDataJson(std::string_view json, bool* durable = nullptr);
    // Base64 of a document; false (nothing changed) when the text is not Base64.
    static bool LoadDataJson_Base64(std::string_view base64, bool* durable = nullptr);
    // Deletes every entry of the preference store and flushes; true when memory and the next
    // start hold the empty store (*durable as for LoadDataJson).
    static bool DeleteAllData(bool* durable = nullptr);

    // The entries a document would import, or nullopt (with the reason in *error) when the
    // document is refused. Changes nothing.
    static std::optional<Platform::PrefEntries> ParseArchive(std::string_view json, std::string* error = nullptr);
};

}  // namespace QXGame
