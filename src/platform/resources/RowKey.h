#pragma once
// The one key besides the id that a row type's features look its rows up by, when it has one.
// The table layer specializes RowKey for such a row type:
//
//   template <> struct Platform::RowKey<DRSomething> {
//       static std::int64_t Of(const DRSomething& row);        // the key of a row
//       static std::int64_t Make(std::int32_t a, ...);         // the key a lookup asks for
//   };
//
// and its tables then index the first row of each key in file order as the rows load, so
// DataTable::GetDataRowByKey is a hash probe where a search by condition walks every row.
// The specialization must sit beside the row type's definition, so every user sees it.
#include <concepts>
#include <cstdint>

namespace QXGame::Platform {

template <class T>
struct RowKey;

template <class T>
concept HasRowKey = requires(const T& row) {
    { RowKey<T>::Of(row) } -> std::same_as<std::int64_t>;
};

}  // namespace QXGame::Platform
