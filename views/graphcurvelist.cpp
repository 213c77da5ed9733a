/*
 * Keeps the curves in a vector and a hash from each key to its curve's position. Append records
 * the position before appending, and remove renumbers the later curves, so every hash entry keeps
 * pointing at its own curve.
 */
#include "graphcurvelist.h"

TelemetryProperties* GraphCurveList::find(const TelemetrySimplePair& key)
{
    const auto it = m_index.constFind(key);
    // The pointer goes into m_items, so an append or remove that reallocates or shifts the vector
    // invalidates it.
    return it == m_index.constEnd() ? nullptr : &m_items[it.value()];
}

const TelemetryProperties* GraphCurveList::find(const TelemetrySimplePair& key) const
{
    const auto it = m_index.constFind(key);
    return it == m_index.constEnd() ? nullptr : &m_items.at(it.value());
}

bool GraphCurveList::append(const TelemetryProperties& curve)
{
    const TelemetrySimplePair key = curve.key();
    if (m_index.contains(key))
        return false;
    // The new curve's position is the size before it is appended.
    m_index.insert(key, m_items.size());
    m_items.append(curve);
    return true;
}

void GraphCurveList::remove(const TelemetrySimplePair& key)
{
    const auto it = m_index.find(key);
    if (it == m_index.end())
        return;
    const int removed = it.value();
    m_index.erase(it);
    m_items.remove(removed);
    // The curves after it move up by one.
    for (int i = removed; i < m_items.size(); ++i)
        m_index[m_items.at(i).key()] = i;
}

void GraphCurveList::clear()
{
    m_items.clear();
    m_index.clear();
}
