#ifndef LARGEBLOCK_H
#define LARGEBLOCK_H

#include <QVector>

#include <algorithm>
#include <cstddef>
#include <limits>

// Blocks of many megabytes (log samples, map track points) are filled soon after they are
// allocated; faulting their memory in one 4 KiB page at a time can cost more than filling
// it. Marks the whole pages of a block of 4 MiB or more for transparent huge pages (Linux;
// elsewhere nothing).
void adviseHugePages(void* data, size_t bytes);

// Maps the whole pages of a block of 64 KiB or more in one call, before it is filled
// (Linux 5.14 and later; elsewhere nothing). In a virtual machine a page fault can cost
// tens of microseconds, and a block of megabytes has thousands of pages.
void populatePages(void* data, size_t bytes);

// Makes room for n elements in v, at least doubling its capacity, so that appending one
// at a time stays linear. A large new block is advised for huge pages before the elements
// are copied into it: growing a vector of megabytes copies it all into fresh memory.
template <typename T>
void reserveLarge(QVector<T>& v, int n)
{
    if (n <= v.capacity())
        return;
    const qint64 most = (qint64(std::numeric_limits<int>::max()) - 64) / qint64(sizeof(T));
    const qint64 wanted = std::max<qint64>(n, std::min<qint64>(qint64(v.capacity()) * 2, most));
    QVector<T> bigger;
    bigger.reserve(int(wanted));
    adviseHugePages(bigger.data(), size_t(bigger.capacity()) * sizeof(T));
    for (const T& e : qAsConst(v))
        bigger.append(e);
    v.swap(bigger);
}

// Grows a vector that is appended to a few elements at a time (live data) without a
// pause: copying a block of megabytes into fresh memory faults in every page at once.
// Once the vector has grown by appends, from half full on the next block is allocated and
// the pages its elements will be copied to are written a few per append, so that when the
// vector is full it moves into memory that is mapped already. A vector filled to the room reserved for it at once
// (a whole track) gets no next block.
template <typename T>
class SteadyGrowth
{
public:
    // Makes room for n more elements in v.
    void beforeAppend(QVector<T>& v, int n)
    {
        const qint64 needed = qint64(v.size()) + n;
        if (needed <= v.capacity()) {
            prepare(v);
            return;
        }
        if (m_next.capacity() >= needed && v.capacity() >= kSteadyFrom) {
            touch(size_t(v.size()) * sizeof(T));
            for (const T& e : qAsConst(v))
                m_next.append(e);
            v.swap(m_next);
        } else {
            reserveLarge(v, int(needed));
        }
        m_next = QVector<T>();
        m_touched = 0;
        m_growing = true;
    }
    // Forgets the next block: the vector was emptied, or room was reserved for it.
    void reset()
    {
        m_next = QVector<T>();
        m_touched = 0;
        m_growing = false;
    }

private:
    static constexpr int kSteadyFrom = 4096;
    static constexpr size_t kPage = 4096;

    void prepare(const QVector<T>& v)
    {
        if (!m_growing || v.capacity() < kSteadyFrom || v.size() < v.capacity() / 2)
            return;
        if (m_next.capacity() == 0) {
            const qint64 most = (qint64(std::numeric_limits<int>::max()) - 64) / qint64(sizeof(T));
            m_next.reserve(int(std::min<qint64>(qint64(v.capacity()) * 2, most)));
            m_touched = 0;
        }
        // The pages the elements go to written by the time the vector is full; the rest
        // of the block is faulted in as it fills, a page now and then.
        const size_t total = size_t(v.capacity()) * sizeof(T);
        const size_t appendsLeft = size_t(std::max(v.capacity() - v.size(), 1));
        touch(m_touched + (total - std::min(total, m_touched) + appendsLeft - 1) / appendsLeft);
    }

    void touch(size_t upTo)
    {
        const size_t total = size_t(m_next.capacity()) * sizeof(T);
        upTo = std::min(upTo, total);
        auto* bytes = reinterpret_cast<volatile char*>(m_next.data());
        for (; m_touched < upTo; m_touched += kPage)
            bytes[m_touched] = 0;
    }

    QVector<T> m_next;
    size_t m_touched = 0;
    bool m_growing = false;
};

#endif // LARGEBLOCK_H
