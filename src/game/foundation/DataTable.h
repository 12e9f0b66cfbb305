#pragma once
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace game {

// A dictionary from an integer key to a record that remembers the order in which keys
// were added: tables list their rows in file order, and screens show them that way.
// It is filled once when a table loads and only read afterwards, so pointers handed
// out by Find stay valid as long as the table lives.
template <class V>
class DataTable {
public:
    using Entry = std::pair<int, V>;

    void Reserve(size_t count) {
        entries_.reserve(count);
        index_.reserve(count);
    }
    // Adds `value` under a new key; false (nothing added) when the key is present.
    bool Add(int key, V value) {
        if (index_.count(key)) return false;
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
        return true;
    }
    bool ContainsKey(int key) const { return index_.count(key) != 0; }
    V* Find(int key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    const V* Find(int key) const { return const_cast<DataTable*>(this)->Find(key); }
    size_t Count() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    // The keys in the order they were added.
    std::vector<int> Keys() const {
        std::vector<int> keys;
        keys.reserve(entries_.size());
        for (const auto& e : entries_) keys.push_back(e.first);
        return keys;
    }

    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
    std::unordered_map<int, size_t> index_;
};

}  // namespace game
