/*
 * Builds a synthetic native log text of a requested size, and gives the median of timing samples.
 * nativeLog writes two description lines, a definition line for each sensor and each of its
 * parameters at time zero, then data lines every 100 ms until the text reaches targetBytes.
 */
#ifndef BENCHNATIVELOG_H
#define BENCHNATIVELOG_H

// The native log text and the median shared by the benchmarks that store logs.

#include <QByteArray>
#include <QVector>

#include <algorithm>

namespace bench {

// A native log of 6 sensors with 5 parameters each, one line per sensor every 100 ms.
inline QByteArray nativeLog(qint64 targetBytes)
{
    QByteArray text("# Benchmark model\n# 20 MB flight\n");
    const int sensors = 6;
    const int params = 5;
    auto idField = [](int s) {
        // The first sensor gives "41984" (0xA400) followed by "00001".
        return QByteArray::number(0xA400 + s).rightJustified(5, '0')
               + QByteArray::number(s + 1).rightJustified(5, '0');
    };
    for (int s = 0; s < sensors; ++s) {
        text += "000000000;" + idField(s) + ";0;Sensor " + QByteArray::number(s) + "; \n";
        for (int p = 1; p <= params; ++p)
            text += "000000000;" + idField(s) + ";" + QByteArray::number(p) + ";Value "
                    + QByteArray::number(p) + ";m\n";
    }
    text.reserve(int(targetBytes + 256));
    quint32 noise = 12345;
    for (qint64 t = 0; text.size() < targetBytes; t += 100) {
        // The size is checked before each line, so the text can end part way through a step and
        // the last line can pass the target.
        for (int s = 0; s < sensors && text.size() < targetBytes; ++s) {
            text += QByteArray::number(t + 1).rightJustified(9, '0') + ";" + idField(s);
            for (int p = 1; p <= params; ++p) {
                noise = noise * 1103515245u + 12345u;
                // The wave gives -2000 to 1999, and the noise adds 0 to 49.
                const int value = int((t / 100 + p * 37) % 4000) - 2000 + int((noise >> 16) % 50);
                text += ";" + QByteArray::number(p) + ";1;2;" + QByteArray::number(value);
            }
            text += "\n";
        }
    }
    return text;
}

inline double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    // With an even count this returns the upper of the two middle values: index 2 of 4.
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

} // namespace bench

#endif // BENCHNATIVELOG_H
