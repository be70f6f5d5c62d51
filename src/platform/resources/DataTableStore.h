#pragma once
// The framework's data-table store: one read-only table per row type (and optional name), filled
// from a raw file asset, with lookups by id (hashed), by condition and in file order.
//
// The store knows nothing of row layouts: whoever creates a table hands it the parser that fills
// it (the table layer's readers), and a row type may name one more lookup key (RowKey.h). Loads complete at a later frame through the asset source and
// raise a success or a failure notification carrying the asset name, a message and the caller's
// user data.
#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/resources/AssetReadNotifier.h"
#include "platform/resources/RowKey.h"

namespace QXGame::Platform {

class IRawAssetSource;

struct DataTableLoadSuccess {
    std::string dataTableAssetName;
    void* userData = nullptr;
};

struct DataTableLoadFailure {
    std::string dataTableAssetName;
    std::string errorMessage;
    void* userData = nullptr;
};

class DataTableBase {
public:
    DataTableBase(std::type_index rowType, std::string name) : _rowType(rowType), _name(std::move(name)) {}
    virtual ~DataTableBase() = default;
    DataTableBase(const DataTableBase&) = delete;
    DataTableBase& operator=(const DataTableBase&) = delete;

    std::type_index RowType() const { return _rowType; }
    // Empty for an unnamed table.
    const std::string& Name() const { return _name; }
    virtual std::int32_t Count() const = 0;

    // Fills the table from a loaded asset. False with a message when the data is bad; rows read
    // before the bad one stay in the table.
    virtual bool ParseData(std::string_view assetName, std::span<const std::uint8_t> bytes, std::string& error) = 0;

private:
    std::type_index _rowType;
    std::string _name;
};

// Key -> position in file order: open addressing in one flat array, so a lookup is a hash and a
// probe or two, and loading a table allocates once instead of once per row. Keys are row ids
// (int32) or a row type's lookup key (int64).
template <class Key>
class FlatIndex {
public:
    static constexpr std::uint32_t None = 0xFFFFFFFFu;

    void Reserve(std::size_t count) {
        std::size_t capacity = 16;
        while (capacity < count * 2) capacity *= 2;
        if (capacity > _slots.size()) Grow(capacity);
    }
    // False when the key is already present (its first position stays). Inline: a table load
    // calls it once per row.
    bool Insert(Key key, std::uint32_t index) {
        if ((_count + 1) * 2 > _slots.size()) [[unlikely]] Grow(_slots.empty() ? 16 : _slots.size() * 2);
        std::size_t mask = _slots.size() - 1;
        std::size_t i = Hash(key) & mask;
        while (_slots[i].index != None) {
            if (_slots[i].key == key) return false;
            i = (i + 1) & mask;
        }
        _slots[i] = Slot{key, index};
        ++_count;
        return true;
    }
    std::uint32_t Find(Key key) const {
        if (_slots.empty()) return None;
        std::size_t mask = _slots.size() - 1;
        for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            const Slot& slot = _slots[i];
            if (slot.index == None) return None;
            if (slot.key == key) return slot.index;
        }
    }

private:
    struct Slot {
        Key key = 0;
        std::uint32_t index = None;
    };
    // Ids are mostly runs of neighbours (1, 2, 3... or 10001, 10002...): keeping neighbours in
    // neighbouring slots makes loading a table walk memory in order. The folds spread ids that
    // step by a power of two. A wide key packs two numbers, so its high half is mixed in.
    static std::size_t Hash(Key key) {
        auto x = static_cast<std::uint64_t>(key);
        if constexpr (sizeof(Key) > 4) x = (x & 0xFFFFFFFFu) ^ ((x >> 32) * 0x9E3779B1u);
        auto y = static_cast<std::uint32_t>(x);
        return static_cast<std::size_t>(y ^ (y >> 12) ^ (y >> 24));
    }
    void Grow(std::size_t capacity) {
        std::vector<Slot> old = std::move(_slots);
        _slots.assign(capacity, Slot{});
        std::size_t mask = capacity - 1;
        for (const Slot& slot : old) {
            if (slot.index == None) continue;
            std::size_t i = Hash(slot.key) & mask;
            while (_slots[i].index != None) i = (i + 1) & mask;
            _slots[i] = slot;
        }
    }

    std::vector<Slot> _slots;  // size is zero or a power of two, at most half full
    std::size_t _count = 0;
};

using IdIndex = FlatIndex<std::int32_t>;

// A small number per row type, handed out the first time the type is asked for and fixed for the
// life of the process: the store files its unnamed tables by it, so finding one is an array read.
std::uint32_t NextRowTypeSlot();
template <class T>
std::uint32_t RowTypeSlot() {
    static const std::uint32_t slot = NextRowTypeSlot();
    return slot;
}

// The allocator of a table's rows: a row appended with no value is default-initialized (each
// member as its own initializer says) instead of value-initialized, which would clear the whole
// row first and then initialize every member again.
template <class T>
struct RowAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = RowAllocator<U>;
    };
    RowAllocator() = default;
    template <class U>
    RowAllocator(const RowAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

template <class T>
class DataTable final : public DataTableBase {
public:
    using Parser = std::function<bool(DataTable<T>& table, std::string_view assetName,
                                      std::span<const std::uint8_t> bytes, std::string& error)>;
    using const_iterator = typename std::vector<T, RowAllocator<T>>::const_iterator;

    DataTable(std::string name, Parser parser)
        : DataTableBase(typeid(T), std::move(name)), _parser(std::move(parser)) {}

    // The row with this id, or nullptr.
    const T* GetDataRow(std::int32_t id) const {
        std::uint32_t index = _index.Find(id);
        return index == IdIndex::None ? nullptr : &_rows[index];
    }
    bool HasDataRow(std::int32_t id) const { return _index.Find(id) != IdIndex::None; }

    // The first row in file order whose lookup key is RowKey<T>::Make(parts...), or nullptr: the
    // same row as a search by that condition, found by a hash probe.
    template <class... Parts>
        requires HasRowKey<T>
    const T* GetDataRowByKey(Parts... parts) const {
        std::uint32_t index = _keys.Find(RowKey<T>::Make(parts...));
        return index == IdIndex::None ? nullptr : &_rows[index];
    }

    // The first row in file order for which the condition holds, or nullptr.
    template <std::predicate<const T&> Pred>
    const T* GetDataRow(Pred&& condition) const {
        for (const T& row : _rows) {
            if (condition(row)) return &row;
        }
        return nullptr;
    }

    // Every row for which the condition holds, in file order.
    template <std::predicate<const T&> Pred>
    std::vector<const T*> GetDataRows(Pred&& condition) const {
        std::vector<const T*> results;
        GetDataRows(std::forward<Pred>(condition), results);
        return results;
    }
    // The same into the caller's list, which is cleared first.
    template <std::predicate<const T&> Pred>
    void GetDataRows(Pred&& condition, std::vector<const T*>& results) const {
        results.clear();
        for (const T& row : _rows) {
            if (condition(row)) results.push_back(&row);
        }
    }

    std::vector<const T*> GetAllDataRows() const {
        std::vector<const T*> results;
        GetAllDataRows(results);
        return results;
    }
    void GetAllDataRows(std::vector<const T*>& results) const {
        results.clear();
        results.reserve(_rows.size());
        for (const T& row : _rows) results.push_back(&row);
    }

    std::int32_t Count() const override { return static_cast<std::int32_t>(_rows.size()); }
    const_iterator begin() const { return _rows.begin(); }
    const_iterator end() const { return _rows.end(); }

    // Adds a row at the end of the file order; refused (false, with a message) when a row with
    // that id exists. Only the table's parser calls this, while the table loads.
    bool AddDataRow(T&& row, std::string& error) {
        if (!_index.Insert(row.Id, static_cast<std::uint32_t>(_rows.size()))) {
            error = "duplicate row id " + std::to_string(row.Id);
            return false;
        }
        IndexKey(row, _rows.size());
        _rows.push_back(std::move(row));
        return true;
    }
    // Decoding in place: BeginRow appends an empty row at the end of the file order, the caller
    // fills it, then CommitRow indexes it (refused, and the row dropped, on a duplicate id) or
    // AbandonRow drops it. Only the table's parser calls these, while the table loads.
    T& BeginRow() { return _rows.emplace_back(); }
    bool CommitRow(std::string& error) {
        const T& row = _rows.back();
        if (!_index.Insert(row.Id, static_cast<std::uint32_t>(_rows.size() - 1))) {
            error = "duplicate row id " + std::to_string(row.Id);
            _rows.pop_back();
            return false;
        }
        IndexKey(row, _rows.size() - 1);
        return true;
    }
    void AbandonRow() { _rows.pop_back(); }

    // A hint before loading, so neither the rows nor the index grow row by row.
    void Reserve(std::size_t rows) {
        _rows.reserve(rows);
        _index.Reserve(rows);
        if constexpr (HasRowKey<T>) _keys.Reserve(rows);
    }

    bool ParseData(std::string_view assetName, std::span<const std::uint8_t> bytes, std::string& error) override {
        if (!_parser) {
            error = "the table has no parser";
            return false;
        }
        return _parser(*this, assetName, bytes, error);
    }

private:
    // A later row with a key already seen is not indexed: a lookup finds the first, as a search
    // in file order would.
    void IndexKey(const T& row, std::size_t index) {
        if constexpr (HasRowKey<T>) _keys.Insert(RowKey<T>::Of(row), static_cast<std::uint32_t>(index));
    }

    struct NoKeys {};
    Parser _parser;
    std::vector<T, RowAllocator<T>> _rows;
    IdIndex _index;
    [[no_unique_address]] std::conditional_t<HasRowKey<T>, FlatIndex<std::int64_t>, NoKeys> _keys;
};

class DataTableStore {
public:
    // Priority of table loads among the other framework loads.
    static constexpr int DefaultLoadPriority = 20;

    explicit DataTableStore(IRawAssetSource& assets);
    ~DataTableStore();
    DataTableStore(const DataTableStore&) = delete;
    DataTableStore& operator=(const DataTableStore&) = delete;

    IRawAssetSource& Assets() const { return _assets; }

    // Creates the empty table of row type T (named, or unnamed when name is empty). nullptr when
    // the store already holds a table of that row type and name.
    template <class T>
    DataTable<T>* CreateDataTable(typename DataTable<T>::Parser parser, std::string_view name = {}) {
        Key key{typeid(T), std::string(name)};
        if (_tables.count(key)) return nullptr;
        auto table = std::make_unique<DataTable<T>>(std::string(name), std::move(parser));
        auto* raw = table.get();
        _tables.emplace(std::move(key), std::move(table));
        if (name.empty()) {
            std::uint32_t slot = RowTypeSlot<T>();
            if (slot >= _unnamed.size()) _unnamed.resize(slot + 1, nullptr);
            _unnamed[slot] = raw;
        }
        return raw;
    }

    // The table of row type T and that name, or nullptr. The unnamed one, which is what the
    // features ask for every frame, is an array read.
    template <class T>
    DataTable<T>* GetDataTable(std::string_view name = {}) const {
        if (name.empty()) {
            std::uint32_t slot = RowTypeSlot<T>();
            return slot < _unnamed.size() ? static_cast<DataTable<T>*>(_unnamed[slot]) : nullptr;
        }
        return static_cast<DataTable<T>*>(GetDataTable(typeid(T), name));
    }
    DataTableBase* GetDataTable(std::type_index rowType, std::string_view name = {}) const;
    template <class T>
    bool HasDataTable(std::string_view name = {}) const {
        return GetDataTable<T>(name) != nullptr;
    }
    std::int32_t Count() const { return static_cast<std::int32_t>(_tables.size()); }

    // Starts reading an asset into a table. The notification comes at a later frame.
    void ReadData(DataTableBase& table, std::string assetName, int priority, void* userData);

    // For a load that cannot even start: raises the failure notification at a later frame, as a
    // real read would, so whoever counts completions still hears of it.
    void ReportFailure(std::string assetName, std::string errorMessage, void* userData);

    // Handlers run in subscription order; the token removes one. With no failure handler a
    // failure goes to the engine's error log instead.
    int AddSuccessHandler(std::function<void(const DataTableLoadSuccess&)> handler) {
        return _loads.AddSuccessHandler(std::move(handler));
    }
    int AddFailureHandler(std::function<void(const DataTableLoadFailure&)> handler) {
        return _loads.AddFailureHandler(std::move(handler));
    }
    void RemoveHandler(int token) { _loads.RemoveHandler(token); }

private:
    struct Key {
        std::type_index type;
        std::string name;
        bool operator<(const Key& other) const {
            if (type != other.type) return type < other.type;
            return name < other.name;
        }
    };

    IRawAssetSource& _assets;
    std::map<Key, std::unique_ptr<DataTableBase>> _tables;
    std::vector<DataTableBase*> _unnamed;  // by RowTypeSlot; the tables are owned by _tables
    AssetReadNotifier<DataTableLoadSuccess, DataTableLoadFailure> _loads{"Data table", "table"};
};

}  // namespace QXGame::Platform
