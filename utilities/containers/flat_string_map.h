// A map from wide text to a value, for stores that hold many keys and look them up one at a time.
//
// A std::unordered_map reads a bucket, the node before the bucket's first and each node of the
// bucket to learn that a key is not held: with 100 000 keys, each of those is a cache miss. Here a
// lookup reads slots that sit side by side in one array, each holding 32 bits of its key's hash and
// where its entry is, so that a key not held mostly costs one cache line, and the entry (with the
// key text) is read only when the hash matches. Entries are kept in insertion order, in blocks that
// never move.
//
// Keys are only added, never removed one by one: clear() empties the map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo {

template <typename Value>
class FlatStringMap {
  public:
    FlatStringMap() = default;
    FlatStringMap(const FlatStringMap&) = delete;
    FlatStringMap& operator=(const FlatStringMap&) = delete;

    // The value held under `key`, null when none. Valid until clear(): adding keys moves no
    // value.
    [[nodiscard]] Value* find(std::wstring_view key) {
        const std::uint32_t index = findIndex(key, hashOf(key));
        return index != kNone ? &entries_[index].value : nullptr;
    }
    [[nodiscard]] const Value* find(std::wstring_view key) const {
        const std::uint32_t index = findIndex(key, hashOf(key));
        return index != kNone ? &entries_[index].value : nullptr;
    }

    // Adds `key` with a value made of `args` unless `key` is held; the value held under `key` and
    // whether it was added. A held key keeps its value, and `args` are then left untouched.
    template <typename... Args>
    std::pair<Value*, bool> tryEmplace(std::wstring_view key, Args&&... args) {
        const std::size_t hash = hashOf(key);
        if (const std::uint32_t index = findIndex(key, hash); index != kNone) {
            return {&entries_[index].value, false};
        }
        // Room first: a failed allocation leaves the map as it was.
        if ((entries_.size() + 1) * 2 > slots_.size()) {
            grow();
        }
        entries_.push_back(Entry{std::wstring(key), Value(std::forward<Args>(args)...), hash});
        place(hash, static_cast<std::uint32_t>(entries_.size() - 1));
        return {&entries_.back().value, true};
    }

    [[nodiscard]] std::size_t size() const { return entries_.size(); }
    [[nodiscard]] bool empty() const { return entries_.empty(); }

    // Destroys every value and gives the memory back.
    void clear() {
        entries_.clear();
        entries_.shrink_to_fit();
        std::vector<Slot>().swap(slots_);
    }

    void swap(FlatStringMap& other) noexcept {
        slots_.swap(other.slots_);
        entries_.swap(other.entries_);
    }

  private:
    struct Entry {
        std::wstring key;
        Value value;
        std::size_t hash;
    };
    // An empty slot has `entry` 0; a used one holds its entry's index + 1.
    struct Slot {
        std::uint32_t tag;
        std::uint32_t entry;
    };
    static constexpr std::uint32_t kNone = UINT32_MAX;
    static constexpr std::size_t kFirstSlots = 16;

    static std::size_t hashOf(std::wstring_view key) { return std::hash<std::wstring_view>{}(key); }
    // The slot index comes from the low bits; the tag from the high ones, so that keys that share
    // a slot seldom share a tag.
    static std::uint32_t tagOf(std::size_t hash) {
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) >> 32);
    }

    std::uint32_t findIndex(std::wstring_view key, std::size_t hash) const {
        if (slots_.empty()) {
            return kNone;
        }
        const std::size_t mask = slots_.size() - 1;
        const std::uint32_t tag = tagOf(hash);
        // Linear probing: at most half the slots are used, so an empty one ends the walk soon.
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const Slot& slot = slots_[at];
            if (slot.entry == 0) {
                return kNone;
            }
            if (slot.tag == tag) {
                const Entry& entry = entries_[slot.entry - 1];
                if (entry.hash == hash && entry.key == key) {
                    return slot.entry - 1;
                }
            }
        }
    }

    // Puts entry `index` into the first empty slot of its walk; there is one.
    void place(std::size_t hash, std::uint32_t index) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = hash & mask;
        while (slots_[at].entry != 0) {
            at = (at + 1) & mask;
        }
        slots_[at] = Slot{tagOf(hash), index + 1};
    }

    // Twice the slots (kFirstSlots at first), every entry placed again from its kept hash.
    void grow() {
        std::vector<Slot> larger(slots_.empty() ? kFirstSlots : slots_.size() * 2, Slot{0, 0});
        slots_.swap(larger);
        for (std::uint32_t index = 0; index < entries_.size(); ++index) {
            place(entries_[index].hash, index);
        }
    }

    std::vector<Slot> slots_;
    // Never moved as keys are added, so that the pointers find() gives stay valid.
    std::deque<Entry> entries_;
};

}  // namespace kelvo
