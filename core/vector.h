#ifndef VECTOR_H
#define VECTOR_H

#include <cstdint>
#include <functional>
#include <new>
#include <utility>

// Growable array on a raw heap block, growing in steps of 8 elements, with an optional
// maximum and a fixed mode (never grows). Counts are 16-bit: the vector never holds more
// than 65535 elements. Nothing throws: `append` returns 0 on success and 1 when the element
// could not be stored, leaving the vector unchanged. Not thread-safe.
//
// A vector of pointers does not own what they point to: the owner deletes them.
template <typename T>
class Vector
{
public:
    static constexpr uint16_t kGrowth = 8;
    static constexpr uint32_t kMaxCount = 0xFFFF;

    Vector() { allocate(kGrowth); }

    // Storage for `size` elements, never growing past it.
    explicit Vector(uint16_t size)
        : m_maximum(size), m_flags(FlagFixed)
    {
        allocate(size);
    }

    Vector(const Vector& other)
        : m_maximum(other.m_maximum), m_flags(other.m_flags)
    {
        if (!allocate(other.m_capacity))
            return;
        for (uint16_t i = 0; i < other.m_count; ++i)
            new (m_data + i) T(other.m_data[i]);
        m_count = other.m_count;
    }

    Vector& operator=(const Vector& other)
    {
        if (this != &other) {
            Vector copy(other);
            swap(copy);
        }
        return *this;
    }

    ~Vector() { release(); }

    void swap(Vector& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_count, other.m_count);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_maximum, other.m_maximum);
        std::swap(m_flags, other.m_flags);
    }

    int append(const T& value)
    {
        if (m_count >= m_capacity) {
            if (isFixed() || m_count >= kMaxCount)
                return 1;
            uint32_t wanted = uint32_t(m_count) + kGrowth;
            if (m_maximum != 0) {
                if (m_capacity >= m_maximum)
                    return 1;
                if (wanted > m_maximum)
                    wanted = m_maximum;
            }
            if (wanted > kMaxCount)
                wanted = kMaxCount;
            if (!reallocate(static_cast<uint16_t>(wanted)))
                return 1;
        }
        new (m_data + m_count) T(value);
        ++m_count;
        m_flags &= ~FlagSorted;
        return 0;
    }

    // Element i; an index at or past the count extends the vector to i + 1 elements,
    // default-constructed. When the vector may not or cannot grow that far, the result is
    // a scratch element that belongs to no position: writes to it are lost.
    T& operator[](uint32_t i)
    {
        if (i < m_count)
            return m_data[i];
        if (isFixed() || i >= kMaxCount || (m_maximum != 0 && m_maximum < i + 1))
            return scratch();
        if (m_capacity < i + 1 && !reallocate(static_cast<uint16_t>(i + 1)))
            return scratch();
        for (uint32_t k = m_count; k <= i; ++k)
            new (m_data + k) T();
        m_count = static_cast<uint16_t>(i + 1);
        m_flags &= ~FlagSorted;
        return m_data[i];
    }

    // Read access never grows; past the count it gives a default element.
    const T& operator[](uint32_t i) const
    {
        if (i < m_count)
            return m_data[i];
        return scratch();
    }

    // Null when i is not a valid index.
    T* at(uint32_t i) { return i < m_count ? m_data + i : nullptr; }
    const T* at(uint32_t i) const { return i < m_count ? m_data + i : nullptr; }

    uint16_t count() const { return m_count; }
    uint16_t capacity() const { return m_capacity; }
    uint16_t maximum() const { return m_maximum; }
    bool isEmpty() const { return m_count == 0; }
    bool isFixed() const { return (m_flags & FlagFixed) != 0; }
    bool isSorted() const { return (m_flags & FlagSorted) != 0; }
    void setSorted() { m_flags |= FlagSorted; }

    // Count to 0, storage kept. Elements are destroyed; pointed-to objects are the owner's.
    void clear()
    {
        destroyElements();
        m_count = 0;
        m_flags &= ~FlagSorted;
    }

    // Shell sort (gaps count/2, count/4, ..., 1); not stable. `less(a, b)` orders the
    // elements; the default is the element type's operator<.
    template <typename Less = std::less<T>>
    void sort(Less less = Less())
    {
        for (int gap = m_count / 2; gap > 0; gap /= 2) {
            for (int i = 0; i + gap < m_count; ++i) {
                for (int j = i; j >= 0 && less(m_data[j + gap], m_data[j]); j -= gap)
                    std::swap(m_data[j], m_data[j + gap]);
            }
        }
        setSorted();
    }

    T* begin() { return m_data; }
    T* end() { return m_data + m_count; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_count; }

private:
    enum : uint8_t { FlagSorted = 0x01, FlagFixed = 0x02 };

    static T& scratch()
    {
        static thread_local T sink;
        sink = T();
        return sink;
    }

    bool allocate(uint16_t capacity)
    {
        m_data = capacity ? static_cast<T*>(::operator new(sizeof(T) * capacity, std::nothrow))
                          : nullptr;
        m_capacity = m_data ? capacity : 0;
        return m_data != nullptr || capacity == 0;
    }

    bool reallocate(uint16_t capacity)
    {
        T* block = static_cast<T*>(::operator new(sizeof(T) * capacity, std::nothrow));
        if (!block)
            return false;
        for (uint16_t i = 0; i < m_count; ++i) {
            new (block + i) T(std::move(m_data[i]));
            m_data[i].~T();
        }
        ::operator delete(m_data);
        m_data = block;
        m_capacity = capacity;
        return true;
    }

    void destroyElements()
    {
        for (uint16_t i = 0; i < m_count; ++i)
            m_data[i].~T();
    }

    void release()
    {
        if (m_capacity != 0) {
            destroyElements();
            ::operator delete(m_data);
        }
        m_data = nullptr;
        m_count = m_capacity = 0;
    }

    T* m_data = nullptr;
    uint16_t m_count = 0;
    uint16_t m_capacity = 0;
    uint16_t m_maximum = 0;
    uint8_t m_flags = 0;
};

#endif // VECTOR_H
