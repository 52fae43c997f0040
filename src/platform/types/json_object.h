// The object type of our JSON values: keys keep the order they were written in (scene files,
// documents and the debug templates read top to bottom), and a key is found in constant time
// however many an object holds, so reading a text of N keys costs N insertions, not N².
// Small objects, the vectors and records that make up most of a scene, are searched in place;
// an index of key hashes is kept once an object grows past a few keys.
#pragma once
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace carpark {

template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
struct JsonObject : std::vector<std::pair<const Key, T>, Allocator> {
    static_assert(std::is_same_v<Key, std::string>, "keys are texts");
    using key_type = Key;
    using mapped_type = T;
    using Container = std::vector<std::pair<const Key, T>, Allocator>;
    using iterator = typename Container::iterator;
    using const_iterator = typename Container::const_iterator;
    using size_type = typename Container::size_type;
    using value_type = typename Container::value_type;
    using key_compare = std::equal_to<>;

    JsonObject() = default;
    explicit JsonObject(const Allocator& alloc) : Container(alloc) {}
    template <class It>
    JsonObject(It first, It last, const Allocator& alloc = Allocator()) : Container(alloc) {
        insert(first, last);
    }
    JsonObject(std::initializer_list<value_type> init, const Allocator& alloc = Allocator())
        : JsonObject(init.begin(), init.end(), alloc) {}

    iterator find(std::string_view key) { return Container::begin() + position(key); }
    const_iterator find(std::string_view key) const { return Container::begin() + position(key); }
    size_type count(std::string_view key) const { return find(key) == Container::end() ? 0 : 1; }

    T& at(std::string_view key) { return Container::operator[](placeOf(key)).second; }
    const T& at(std::string_view key) const { return Container::operator[](placeOf(key)).second; }
    const T& operator[](std::string_view key) const { return at(key); }
    template <class K>
    T& operator[](K&& key) {
        return emplace(std::forward<K>(key), T{}).first->second;
    }

    // Like a map's: an existing key keeps its value.
    template <class K, class V>
    std::pair<iterator, bool> emplace(K&& key, V&& value) {
        const std::string_view name(key);
        const size_type at = position(name);
        if (at != Container::size()) return {Container::begin() + at, false};
        Container::emplace_back(std::forward<K>(key), std::forward<V>(value));
        indexLast();
        return {std::prev(Container::end()), true};
    }
    std::pair<iterator, bool> insert(const value_type& value) {
        return emplace(value.first, value.second);
    }
    std::pair<iterator, bool> insert(value_type&& value) {
        return emplace(value.first, std::move(value.second));
    }
    template <class It,
              class = std::enable_if_t<std::is_convertible_v<
                  typename std::iterator_traits<It>::iterator_category, std::input_iterator_tag>>>
    void insert(It first, It last) {
        for (; first != last; ++first) insert(*first);
    }

    size_type erase(std::string_view key) {
        const auto it = find(key);
        if (it == Container::end()) return 0;
        erase(it);
        return 1;
    }
    iterator erase(iterator pos) { return erase(pos, std::next(pos)); }
    // The keys are const, so the ones after the gap are rebuilt in place, one place earlier.
    iterator erase(iterator first, iterator last) {
        const auto offset = std::distance(Container::begin(), first);
        const auto gap = std::distance(first, last);
        if (gap == 0) return first;
        for (auto it = first; std::next(it, gap) != Container::end(); ++it) {
            it->~value_type();
            new (&*it) value_type{std::move(*std::next(it, gap))};
        }
        Container::resize(Container::size() - static_cast<size_type>(gap));
        reindex();
        return Container::begin() + offset;
    }
    void clear() noexcept {
        Container::clear();
        index_.clear();
    }

private:
    static constexpr size_type kIndexedFrom = 16;  // keys; fewer are quicker found in place

    static std::size_t hashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }
    std::string_view keyAt(size_type i) const { return Container::operator[](i).first; }
    // As the library's own map reports a missing key.
    size_type placeOf(std::string_view key) const {
        const size_type at = position(key);
        if (at == Container::size()) throw std::out_of_range("key not found");
        return at;
    }

    // The key's place, or size() when it is absent.
    size_type position(std::string_view key) const {
        if (index_.empty()) {
            for (size_type i = 0; i < Container::size(); ++i)
                if (keyAt(i) == key) return i;
            return Container::size();
        }
        const auto [from, to] = index_.equal_range(hashOf(key));
        for (auto it = from; it != to; ++it)
            if (keyAt(it->second) == key) return it->second;
        return Container::size();
    }
    void indexLast() {
        if (Container::size() < kIndexedFrom) return;
        if (Container::size() == kIndexedFrom) return reindex();
        index_.emplace(hashOf(Container::back().first), Container::size() - 1);
    }
    void reindex() {
        index_.clear();
        if (Container::size() < kIndexedFrom) return;
        index_.reserve(Container::size());
        for (size_type i = 0; i < Container::size(); ++i) index_.emplace(hashOf(keyAt(i)), i);
    }

    std::unordered_multimap<std::size_t, size_type> index_;  // key hash → place
};

}  // namespace carpark
