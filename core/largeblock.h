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

#endif // LARGEBLOCK_H
