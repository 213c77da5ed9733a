#ifndef GRAPHCURVELIST_H
#define GRAPHCURVELIST_H

#include <QHash>
#include <QVector>

#include "telemetryproperties.h"

// The graph's curves in the order they were added, one per key, with an index by key:
// finding a curve costs the same however many there are, so that a layout with a long
// list of curves loads in time that grows with its length, not with its square.
//
// A curve's key never changes in the list; settings are changed through find().
class GraphCurveList
{
public:
    const QVector<TelemetryProperties>& items() const { return m_items; }
    int size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    const TelemetryProperties& at(int i) const { return m_items.at(i); }

    // The curve of that key; null when there is none.
    TelemetryProperties* find(const TelemetrySimplePair& key);
    const TelemetryProperties* find(const TelemetrySimplePair& key) const;
    bool contains(const TelemetrySimplePair& key) const { return m_index.contains(key); }

    // Appends the curve; false (and nothing changes) when one with its key is there.
    bool append(const TelemetryProperties& curve);
    // Removes the curve of that key, if any.
    void remove(const TelemetrySimplePair& key);
    void clear();

    // Calls f on every curve in order; f may change anything but the key.
    template <typename F>
    void forEach(F f)
    {
        for (TelemetryProperties& curve : m_items)
            f(curve);
    }

private:
    QVector<TelemetryProperties> m_items;
    QHash<TelemetrySimplePair, int> m_index;
};

#endif // GRAPHCURVELIST_H
