#pragma once
// A map that iterates in insertion order and keeps its values at fixed addresses.
//
// Saved dictionaries (buildings by id, activities by group, ...) must come back from a reload in
// the order they were first added, and features hand out references to the records inside
// them (the open building dialog holds its BuildingData), so a value never moves while it is
// in the map: entries live in a list, with a hash index beside it.
//
//   OrderedMap<int32_t, BuildingData> buildings;
//   BuildingData& b = buildings[3];          // added at the end when missing
//   if (BuildingData* found = buildings.Find(7)) ...
//   for (auto& [id, data] : buildings) ...   // insertion order
//
// Re-assigning an existing key keeps its place. Erase keeps the order of the others.
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <list>
#include <unordered_map>
#include <utility>

namespace QXGame {

template <class K, class V, class Hash = std::hash<K>>
class OrderedMap {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<const K, V>;
    using List = std::list<value_type>;
    using iterator = typename List::iterator;
    using const_iterator = typename List::const_iterator;
    using size_type = std::size_t;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<std::pair<K, V>> init) {
        for (const auto& [k, v] : init) InsertOrAssign(k, v);
    }
    OrderedMap(const OrderedMap& other) : _entries(other._entries) { Reindex(); }
    OrderedMap(OrderedMap&& other) noexcept = default;
    OrderedMap& operator=(const OrderedMap& other) {
        if (this != &other) {
            // A list's copy-assignment assigns element by element, which a const key cannot take.
            _entries = List(other._entries);
            Reindex();
        }
        return *this;
    }
    OrderedMap& operator=(OrderedMap&& other) noexcept = default;

    iterator begin() { return _entries.begin(); }
    iterator end() { return _entries.end(); }
    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }

    size_type size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    void clear() {
        _entries.clear();
        _index.clear();
    }

    bool Contains(const K& key) const { return _index.count(key) != 0; }
    size_type count(const K& key) const { return _index.count(key); }

    V* Find(const K& key) {
        auto it = _index.find(key);
        return it == _index.end() ? nullptr : &it->second->second;
    }
    const V* Find(const K& key) const {
        auto it = _index.find(key);
        return it == _index.end() ? nullptr : &it->second->second;
    }
    iterator find(const K& key) {
        auto it = _index.find(key);
        return it == _index.end() ? _entries.end() : it->second;
    }
    const_iterator find(const K& key) const {
        auto it = _index.find(key);
        return it == _index.end() ? _entries.end() : const_iterator(it->second);
    }

    // The value under `key`, default-made and added at the end when missing.
    V& operator[](const K& key) { return TryEmplace(key).first->second; }

    // Adds (key, V(args...)) at the end unless the key is there; returns the entry and whether
    // it was added.
    template <class... Args>
    std::pair<iterator, bool> TryEmplace(const K& key, Args&&... args) {
        if (auto it = _index.find(key); it != _index.end()) return {it->second, false};
        _entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                              std::forward_as_tuple(std::forward<Args>(args)...));
        auto last = std::prev(_entries.end());
        _index.emplace(key, last);
        return {last, true};
    }

    // Replaces the value in place when the key exists, else adds it at the end.
    template <class U>
    V& InsertOrAssign(const K& key, U&& value) {
        auto [it, added] = TryEmplace(key, std::forward<U>(value));
        if (!added) it->second = std::forward<U>(value);
        return it->second;
    }

    bool Erase(const K& key) {
        auto it = _index.find(key);
        if (it == _index.end()) return false;
        _entries.erase(it->second);
        _index.erase(it);
        return true;
    }

    friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a._entries == b._entries; }

private:
    void Reindex() {
        _index.clear();
        for (auto it = _entries.begin(); it != _entries.end(); ++it) _index.emplace(it->first, it);
    }

    List _entries;
    std::unordered_map<K, iterator, Hash> _index;
};

}  // namespace QXGame
