#pragma once
// The reader of the dictionary ("Assets/GameAsset/Localization/uiText_<Language>.csv"). The
// first line is a header and always skipped. Every further line is trimmed and split at '|':
// field 0 is a decimal int32 key (stored as its canonical decimal text, so 007 is 7), field 1
// the text, trimmed, with each backslash-n turned into a line break; further fields are ignored.
// Lines with too few fields or a key that is not a number are logged and skipped; a duplicate
// key fails the read.
#include "platform/resources/Localization.h"

namespace QXGame {

class CsvLocalizationHelper final : public Platform::DictionaryReader {
public:
    using Platform::DictionaryReader::ParseData;
    bool ParseData(Platform::LocalizationService& localizationManager, std::string_view dictionaryString,
                   void* userData, std::string& error) override;
};

}  // namespace QXGame
