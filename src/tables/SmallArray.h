#pragma once
// A vector of plain numbers that keeps up to N of them inside itself: the int32 array cells of
// the table rows, nearly all of one to six numbers, so decoding a table allocates per table and
// not per cell. Longer arrays go to the heap as a vector's would. It reads like a std::vector
// (index, iterate, size(), compare with a vector) and converts to one where a caller needs it.
#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace QXGame {

template <class T, std::uint32_t N>
class SmallArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>,
                  "SmallArray moves its elements as bytes");
    static_assert(N > 0);

public:
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;
    using pointer = T*;
    using const_pointer = const T*;
    using iterator = T*;
    using const_iterator = const T*;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    static constexpr std::uint32_t InlineCapacity = N;

    // The inline room is left unset: a table's rows are built by the hundred thousand.
    SmallArray() noexcept {}
    SmallArray(std::initializer_list<T> values) : SmallArray() { assign(values.begin(), values.end()); }
    template <std::input_iterator It>
    SmallArray(It first, It last) : SmallArray() {
        assign(first, last);
    }
    explicit SmallArray(size_type count, const T& value = T()) : SmallArray() { assign(count, value); }
    // From a vector, so code that builds a cell as a vector can hand it over.
    SmallArray(const std::vector<T>& values) : SmallArray() { assign(values.begin(), values.end()); }

    SmallArray(const SmallArray& other) : SmallArray() { CopyFrom(other.data(), other._size); }
    SmallArray(SmallArray&& other) noexcept { StealFrom(other); }
    SmallArray& operator=(const SmallArray& other) {
        if (this != &other) {
            _size = 0;
            CopyFrom(other.data(), other._size);
        }
        return *this;
    }
    SmallArray& operator=(SmallArray&& other) noexcept {
        if (this != &other) {
            Release();
            StealFrom(other);
        }
        return *this;
    }
    SmallArray& operator=(std::initializer_list<T> values) {
        assign(values.begin(), values.end());
        return *this;
    }
    SmallArray& operator=(const std::vector<T>& values) {
        assign(values.begin(), values.end());
        return *this;
    }
    ~SmallArray() { Release(); }

    // A copy as a std::vector, for code that keeps or passes one.
    operator std::vector<T>() const { return std::vector<T>(begin(), end()); }

    T* data() noexcept { return OnHeap() ? _heap : _inline; }
    const T* data() const noexcept { return OnHeap() ? _heap : _inline; }
    size_type size() const noexcept { return _size; }
    size_type capacity() const noexcept { return _capacity; }
    bool empty() const noexcept { return _size == 0; }

    iterator begin() noexcept { return data(); }
    iterator end() noexcept { return data() + _size; }
    const_iterator begin() const noexcept { return data(); }
    const_iterator end() const noexcept { return data() + _size; }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }
    reverse_iterator rbegin() noexcept { return reverse_iterator(end()); }
    reverse_iterator rend() noexcept { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const noexcept { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const noexcept { return const_reverse_iterator(begin()); }

    T& operator[](size_type i) noexcept { return data()[i]; }
    const T& operator[](size_type i) const noexcept { return data()[i]; }
    T& at(size_type i) {
        if (i >= _size) ThrowOutOfRange();
        return data()[i];
    }
    const T& at(size_type i) const {
        if (i >= _size) ThrowOutOfRange();
        return data()[i];
    }
    T& front() noexcept { return data()[0]; }
    const T& front() const noexcept { return data()[0]; }
    T& back() noexcept { return data()[_size - 1]; }
    const T& back() const noexcept { return data()[_size - 1]; }

    void clear() noexcept { _size = 0; }
    void reserve(size_type count) {
        if (count > _capacity) Regrow(count);
    }
    void resize(size_type count, const T& value = T()) {
        reserve(count);
        if (count > _size) std::fill(data() + _size, data() + count, value);
        _size = static_cast<std::uint32_t>(count);
    }
    void push_back(const T& value) {
        if (_size == _capacity) {
            T copy = value;  // the value may live in this array
            Regrow(static_cast<size_type>(_capacity) * 2);
            data()[_size++] = copy;
            return;
        }
        data()[_size++] = value;
    }
    template <class... Args>
    T& emplace_back(Args&&... args) {
        push_back(T(std::forward<Args>(args)...));
        return back();
    }
    void pop_back() noexcept { --_size; }

    template <std::input_iterator It>
    void assign(It first, It last) {
        if constexpr (std::forward_iterator<It>) {
            auto count = static_cast<size_type>(std::distance(first, last));
            _size = 0;
            reserve(count);
            std::copy(first, last, data());
            _size = static_cast<std::uint32_t>(count);
        } else {
            clear();
            for (; first != last; ++first) push_back(*first);
        }
    }
    void assign(size_type count, const T& value) {
        _size = 0;
        resize(count, value);
    }
    void assign(std::initializer_list<T> values) { assign(values.begin(), values.end()); }

    // Room for count elements whose values the caller writes at once (data() onwards): a reader
    // filling the array from file bytes skips the zero fill.
    [[gnu::always_inline]] T* OverwriteWith(size_type count) {
        if (count > _capacity) [[unlikely]] {
            _size = 0;
            Regrow(count);
        }
        _size = static_cast<std::uint32_t>(count);
        return data();
    }

    iterator insert(const_iterator position, const T& value) {
        auto at = static_cast<size_type>(position - begin());
        T copy = value;
        push_back(copy);
        std::rotate(begin() + at, end() - 1, end());
        return begin() + at;
    }
    iterator erase(const_iterator position) { return erase(position, position + 1); }
    iterator erase(const_iterator first, const_iterator last) {
        auto from = static_cast<size_type>(first - begin());
        auto to = static_cast<size_type>(last - begin());
        std::copy(begin() + to, end(), begin() + from);
        _size -= static_cast<std::uint32_t>(to - from);
        return begin() + from;
    }

    friend bool operator==(const SmallArray& a, const SmallArray& b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }
    friend bool operator==(const SmallArray& a, const std::vector<T>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend auto operator<=>(const SmallArray& a, const SmallArray& b) {
        return std::lexicographical_compare_three_way(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    bool OnHeap() const noexcept { return _capacity > N; }

    void Release() noexcept {
        if (OnHeap()) std::allocator<T>().deallocate(_heap, _capacity);
        _size = 0;
        _capacity = N;
    }
    // Moves to a buffer of at least count elements (at least twice the inline room once on the
    // heap). Out of line: the rare path, and one place for the compiler to see it whole.
    [[gnu::noinline]] void Regrow(size_type count) {
        size_type capacity = std::max<size_type>(count, static_cast<size_type>(N) * 2);
        T* fresh = std::allocator<T>().allocate(capacity);
        std::copy_n(data(), _size, fresh);
        if (OnHeap()) std::allocator<T>().deallocate(_heap, _capacity);
        _heap = fresh;
        _capacity = static_cast<std::uint32_t>(capacity);
    }
    void CopyFrom(const T* values, std::uint32_t count) {
        reserve(count);
        if (count) std::memcpy(data(), values, count * sizeof(T));
        _size = count;
    }
    void StealFrom(SmallArray& other) noexcept {
        _size = other._size;
        _capacity = other._capacity;
        if (other.OnHeap()) {
            _heap = other._heap;
        } else {
            for (std::uint32_t i = 0; i < _size; ++i) _inline[i] = other._inline[i];
        }
        other._size = 0;
        other._capacity = N;
    }
    [[noreturn]] static void ThrowOutOfRange();

    std::uint32_t _size = 0;
    std::uint32_t _capacity = N;  // N while the elements are inline
    union {
        T _inline[N];
        T* _heap;
    };
    static_assert(sizeof(T[N]) >= sizeof(T*), "the inline room must cover the heap pointer");
};

template <class T, std::uint32_t N>
void SmallArray<T, N>::ThrowOutOfRange() {
    throw std::out_of_range("SmallArray index out of range");
}

// The int32 array cell of a row: six numbers inline, the same 32 bytes as a vector and a pointer.
using Int32Cells = SmallArray<std::int32_t, 6>;
static_assert(sizeof(Int32Cells) == 32);

}  // namespace QXGame
