#pragma once

#include <QtGlobal>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace zembo {

// A map of buckets by key, kept as one array sorted by key: years of
// buckets cost their own size, not a tree node and an allocation each. It
// offers the parts of std::map's interface the history uses, in the same
// order; unlike std::map, an insert moves the elements after it, so a
// pointer or iterator into the map is good only until the next insert.
//
// Keys and values are relocatable (Qt's strings and records of them), so
// the array moves bitwise. A small array grows with realloc. A large one
// (years of hours) lives in a mapping of its own and grows by remapping
// it: no copy, and no fresh pages for what was already there. Its pages
// are asked for a few at a time, ahead of use, in one call each: a page
// fault per page costs about twice as much, and loading years of history
// fills thousands of pages.
template <typename Key, typename Value>
class BucketMap {
public:
    using key_type = Key;
    using mapped_type = Value;
    using value_type = std::pair<Key, Value>;
    using size_type = std::size_t;
    using iterator = value_type*;
    using const_iterator = const value_type*;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    static_assert(QTypeInfo<Key>::isRelocatable && QTypeInfo<Value>::isRelocatable, "elements are moved bitwise");

    BucketMap() = default;
    BucketMap(std::initializer_list<value_type> values) {
        for (const value_type& value : values) {
            insert_or_assign(value.first, value.second);
        }
    }
    BucketMap(const BucketMap& other) {
        reserve(other.size_);
        prepare(other.size_);
        for (const value_type& value : other) {
            new (data_ + size_) value_type(value);
            ++size_;
        }
    }
    BucketMap(BucketMap&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)),
          ready_(std::exchange(other.ready_, 0)) {}
    BucketMap& operator=(const BucketMap& other) {
        if (this != &other) {
            BucketMap copy(other);
            swap(copy);
        }
        return *this;
    }
    BucketMap& operator=(BucketMap&& other) noexcept {
        BucketMap moved(std::move(other));
        swap(moved);
        return *this;
    }
    ~BucketMap() {
        clear();
        release();
    }
    void swap(BucketMap& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
        std::swap(ready_, other.ready_);
    }

    iterator begin() { return data_; }
    iterator end() { return data_ + size_; }
    const_iterator begin() const { return data_; }
    const_iterator end() const { return data_ + size_; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    size_type size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() {
        std::destroy(begin(), end());
        size_ = 0;
    }
    // Room for n elements in all, without a move until then.
    void reserve(size_type n) {
        if (n > capacity_) {
            grow(n);
        }
    }

    iterator lower_bound(const Key& key) { return const_cast<iterator>(std::as_const(*this).lower_bound(key)); }
    const_iterator lower_bound(const Key& key) const {
        return std::partition_point(begin(), end(), [&key](const value_type& v) { return v.first < key; });
    }
    iterator upper_bound(const Key& key) { return const_cast<iterator>(std::as_const(*this).upper_bound(key)); }
    const_iterator upper_bound(const Key& key) const {
        return std::partition_point(begin(), end(), [&key](const value_type& v) { return !(key < v.first); });
    }
    iterator find(const Key& key) { return const_cast<iterator>(std::as_const(*this).find(key)); }
    const_iterator find(const Key& key) const {
        const const_iterator it = lower_bound(key);
        return it != end() && !(key < it->first) ? it : end();
    }
    size_type count(const Key& key) const { return find(key) != end() ? 1 : 0; }
    bool contains(const Key& key) const { return find(key) != end(); }

    Value& at(const Key& key) { return const_cast<Value&>(std::as_const(*this).at(key)); }
    const Value& at(const Key& key) const {
        const const_iterator it = find(key);
        if (it == end()) {
            throw std::out_of_range("BucketMap::at");
        }
        return it->second;
    }
    Value& operator[](const Key& key) { return try_emplace(key).first->second; }

    template <typename... Args>
    std::pair<iterator, bool> try_emplace(const Key& key, Args&&... args) {
        const iterator it = lower_bound(key);
        if (it != end() && !(key < it->first)) {
            return {it, false};
        }
        return {emplaceAt(it, std::piecewise_construct, std::forward_as_tuple(key),
                          std::forward_as_tuple(std::forward<Args>(args)...)),
                true};
    }
    template <typename V>
    std::pair<iterator, bool> insert_or_assign(const Key& key, V&& value) {
        const iterator it = lower_bound(key);
        if (it != end() && !(key < it->first)) {
            it->second = std::forward<V>(value);
            return {it, false};
        }
        return {emplaceAt(it, key, std::forward<V>(value)), true};
    }
    // With end() as the hint, a key past the last is appended without a search.
    template <typename K, typename V>
    iterator insert_or_assign(const_iterator hint, K&& key, V&& value) {
        if (hint == end() && (empty() || data_[size_ - 1].first < key)) {
            return emplaceAt(end(), std::forward<K>(key), std::forward<V>(value));
        }
        return insert_or_assign(Key(std::forward<K>(key)), std::forward<V>(value)).first;
    }

    iterator erase(const_iterator position) {
        const auto index = static_cast<size_type>(position - begin());
        data_[index].~value_type();
        std::memmove(static_cast<void*>(data_ + index), static_cast<const void*>(data_ + index + 1),
                     (size_ - index - 1) * sizeof(value_type));
        --size_;
        return data_ + index;
    }
    size_type erase(const Key& key) {
        const const_iterator it = find(key);
        if (it == end()) {
            return 0;
        }
        erase(it);
        return 1;
    }

private:
    template <typename... Args>
    iterator emplaceAt(const_iterator position, Args&&... args) {
        const auto index = static_cast<size_type>(position - begin());
        // Built aside first: the arguments may refer into this map, which
        // the growth below can move.
        alignas(value_type) unsigned char slot[sizeof(value_type)];
        auto* fresh = new (slot) value_type(std::forward<Args>(args)...);
        if (size_ == capacity_) {
            try {
                // Half again: years of buckets are read one at a time.
                grow(std::max<size_type>(16, capacity_ + capacity_ / 2));
            } catch (...) {
                fresh->~value_type();
                throw;
            }
        }
        prepare(size_ + 1);
        std::memmove(static_cast<void*>(data_ + index + 1), static_cast<const void*>(data_ + index),
                     (size_ - index) * sizeof(value_type));
        std::memcpy(static_cast<void*>(data_ + index), static_cast<const void*>(slot), sizeof(value_type));
        ++size_;
        return data_ + index;
    }

    // From this size on, an array has a mapping of its own.
    static constexpr std::size_t kMappedBytes = 128 * 1024;
    // How far ahead of use a mapping's pages are asked for.
    static constexpr std::size_t kReadyAheadBytes = 64 * 1024;
    // A mapping is whole pages; an element no larger than the smallest page
    // keeps its length the capacity rounded up to whole pages.
    static_assert(sizeof(value_type) <= 4096);

    static std::size_t pageRounded(std::size_t bytes) {
        const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        return (bytes + page - 1) / page * page;
    }
    // Whether the array lives in its own mapping; its length is then the
    // capacity's bytes rounded up to whole pages.
    bool mapped() const { return capacity_ * sizeof(value_type) >= kMappedBytes; }

    // Backs the mapping with memory for the first count elements and a
    // little beyond, unless it already is. Where the kernel cannot, the
    // pages come one fault at a time as before.
    void prepare(size_type count) {
        const std::size_t needed = count * sizeof(value_type);
        if (!mapped() || needed <= ready_) {
            return;
        }
        const std::size_t upto =
            std::min(pageRounded(capacity_ * sizeof(value_type)), pageRounded(needed) + kReadyAheadBytes);
        madvise(reinterpret_cast<char*>(data_) + ready_, upto - ready_, MADV_POPULATE_WRITE);
        ready_ = upto;
    }

    void grow(size_type n) {
        const std::size_t bytes = n * sizeof(value_type);
        void* grown = nullptr;
        if (bytes < kMappedBytes) {
            grown = std::realloc(static_cast<void*>(data_), bytes);
            if (!grown) {
                throw std::bad_alloc();
            }
        } else {
            const std::size_t length = pageRounded(bytes);
            if (mapped()) {
                grown = mremap(static_cast<void*>(data_), pageRounded(capacity_ * sizeof(value_type)), length,
                               MREMAP_MAYMOVE);
                if (grown == MAP_FAILED) {
                    throw std::bad_alloc();
                }
            } else {
                grown = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                if (grown == MAP_FAILED) {
                    throw std::bad_alloc();
                }
                // What is copied over, and a little beyond, is backed in one
                // call rather than a fault per page.
                ready_ = std::min(length, pageRounded(size_ * sizeof(value_type)) + kReadyAheadBytes);
                madvise(grown, ready_, MADV_POPULATE_WRITE);
                if (size_ > 0) {
                    std::memcpy(grown, static_cast<const void*>(data_), size_ * sizeof(value_type));
                }
                std::free(data_);
            }
            n = length / sizeof(value_type);
        }
        data_ = static_cast<value_type*>(grown);
        capacity_ = n;
    }
    void release() {
        if (mapped()) {
            munmap(static_cast<void*>(data_), pageRounded(capacity_ * sizeof(value_type)));
        } else {
            std::free(data_);
        }
        data_ = nullptr;
        capacity_ = 0;
        ready_ = 0;
    }

    value_type* data_ = nullptr;
    size_type size_ = 0;
    size_type capacity_ = 0;
    std::size_t ready_ = 0;  // bytes at the start of a mapping that are backed by memory
};

}  // namespace zembo
