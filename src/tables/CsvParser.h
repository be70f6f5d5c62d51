#pragma once
// A small typed CSV reader (a utility of the tables layer; the shipped data does not use it).
// Row 0 holds the column names, row 1 their types, row 2 explanations; data starts at row 3.
// Types: "int", "uint", "long", "float", "double", "bool" (true only for "1"), "string", in any
// letter case, or a type registered by name (an enumeration by its enumerator names, or any type
// built from one text). Reading never throws: a bad type or cell fails with a message.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace QXGame {

class CsvItem {
public:
    CsvItem() = default;
    CsvItem(std::string text, std::any value) : _text(std::move(text)), _value(std::move(value)) {}

    const std::any& Value() const { return _value; }
    const std::string& Text() const { return _text; }
    // The value as T, or nothing when it is absent or of another type.
    template <class T>
    std::optional<T> Get() const {
        if (const T* v = std::any_cast<T>(&_value)) return *v;
        return std::nullopt;
    }

private:
    std::string _text;
    std::any _value;
};

class CsvCollection {
public:
    CsvCollection(std::vector<CsvItem> cells, const std::vector<std::string>* headers)
        : _cells(std::move(cells)), _headers(headers) {}

    int Count() const { return static_cast<int>(_cells.size()); }
    const CsvItem& operator[](int index) const { return _cells.at(static_cast<std::size_t>(index)); }
    // The cell under a header name; an unknown name gives the cell of column 0.
    const CsvItem& operator[](std::string_view header) const;
    const std::vector<std::string>& Headers() const { return *_headers; }

private:
    std::vector<CsvItem> _cells;
    const std::vector<std::string>* _headers;
};

class CsvContent {
public:
    int Count() const { return static_cast<int>(_rows.size()); }
    const CsvCollection& operator[](int index) const { return _rows.at(static_cast<std::size_t>(index)); }
    const std::vector<std::string>& Headers() const { return *_headers; }
    const std::vector<std::string>& Types() const { return _types; }
    const std::vector<std::string>& Explanations() const { return _explanations; }

private:
    friend class CsvParser;
    // Held by pointer so the rows' view of the headers survives moving the content.
    std::unique_ptr<std::vector<std::string>> _headers = std::make_unique<std::vector<std::string>>();
    std::vector<std::string> _types;
    std::vector<std::string> _explanations;
    std::vector<CsvCollection> _rows;
};

class CsvParser {
public:
    using Converter = std::function<bool(std::string_view text, std::any& value)>;

    // A type built from one cell text; false from the converter fails the cell.
    void RegisterType(std::string name, Converter converter);
    // An enumeration: the cell holds an enumerator's name; the value is its number (int32).
    void RegisterEnum(std::string name, std::vector<std::pair<std::string, std::int32_t>> enumerators);

    bool Parse(std::string_view text, char separator, CsvContent& content, std::string& error) const;

    // The raw rows and cells, quotes handled as above (exposed for tests).
    static std::vector<std::vector<std::string>> SplitRows(std::string_view text, char separator);

private:
    bool Convert(std::string_view type, std::string_view text, std::any& value, std::string& error) const;
    std::map<std::string, Converter, std::less<>> _types;
};

}  // namespace QXGame
