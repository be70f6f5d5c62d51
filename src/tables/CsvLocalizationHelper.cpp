/*
 * Loads dictionary lines into a LocalizationService. ParseData walks the text line by line, splits
 * each line, reads the key, unescapes the text and adds the pair. A malformed line costs only
 * itself, while a duplicate key ends the walk and makes the result false, with earlier entries not
 * taken back.
 */
#include "tables/CsvLocalizationHelper.h"

#include <vector>

#include <fmt/format.h>

#include "platform/kernel/Log.h"
#include "platform/resources/TextFormat.h"
#include "tables/TableCodec.h"

namespace QXGame {

bool CsvLocalizationHelper::ParseData(Platform::LocalizationService& localizationManager,
                                      std::string_view dictionaryString, void*, std::string& error) {
    bool ok = true;
    TableCodec::ForEachLine(dictionaryString, [&](std::string_view rawLine, int number) {
        if (number == 1) return true;  // the header, whatever it holds
        std::string_view line = Platform::TextValue::Trim(rawLine);
        std::vector<std::string_view> fields;
        std::size_t start = 0;
        while (true) {
            std::size_t end = line.find('|', start);
            fields.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
        // A blank line ends up here too, since splitting an empty line still gives one field. A
        // line such as 5| has two fields and passes with an empty text.
        if (fields.size() < 2) {
            Platform::EngineLog::Error(fmt::format(
                "CsvLocalizationHelper.ParseDictionary() ERROR, why length < 2, length = {}", fields.size()));
            return true;
        }
        std::int32_t key = 0;
        if (!Platform::TextValue::TryParseInt32(fields[0], key)) {
            Platform::EngineLog::Error(fmt::format("CsvLocalizationHelper.ParseDictionary() ERROR, why key <=0,key={}", 0));
            return true;
        }
        std::string_view trimmed = Platform::TextValue::Trim(fields[1]);
        std::string text;
        text.reserve(trimmed.size());
        for (std::size_t i = 0; i < trimmed.size(); ++i) {
            // The bound on i + 1 leaves a backslash at the very end as it is. The extra ++i skips
            // the n of a replaced pair.
            if (trimmed[i] == '\\' && i + 1 < trimmed.size() && trimmed[i + 1] == 'n') {
                text += '\n';
                ++i;
            } else {
                text += trimmed[i];
            }
        }
        std::string keyText = std::to_string(key);
        if (!localizationManager.AddRawString(keyText, std::move(text))) {
            error = fmt::format("line {}: the dictionary key {} is already defined", number, keyText);
            ok = false;
            return false;
        }
        return true;
    });
    return ok;
}

}  // namespace QXGame
