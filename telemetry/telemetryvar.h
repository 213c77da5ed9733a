#ifndef TELEMETRYVAR_H
#define TELEMETRYVAR_H

#include "telemetryitem.h"

#include <QString>
#include <QVector>

#include <limits>

// One parameter of a sensor with its samples, kept in time order in one contiguous
// vector. Number 0 is reserved for the sensor's own name and never becomes a parameter.
class TelemetryVar
{
public:
    // How a value at a time between two samples is found.
    enum Method {
        Linear = 0,            // linear interpolation between the samples around the time
        Previous = 1,          // the sample at or before the time
        PreviousUnlessGap = 2  // as Previous, but NaN inside a gap of more than 1500 ms
    };

    // Two samples further apart than this enclose a gap for PreviousUnlessGap.
    static constexpr long maxSampleGapMs = 1500;

    TelemetryVar() = default;
    TelemetryVar(int param, const QString& name, const QString& rawUnit);

    int getParam() const { return m_param; }
    unsigned int getSensorID() const { return m_sensorId; }
    // Stamped in by the owning sensor when the parameter is added to it.
    void setSensorID(unsigned int id) { m_sensorId = id; }
    QString getName() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QString getRawUnit() const { return m_rawUnit; }

    // Writable access is for bulk work (loaders, trimming); callers that reorder or
    // remove samples through it call normalizeItems or updateMinMax afterwards.
    QVector<TelemetryItem>* getItems() { return &m_items; }
    const QVector<TelemetryItem>* getConstItems() const { return &m_items; }
    int count() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    void reserve(int size) { m_items.reserve(size); }

    // Display unit: the raw unit through the chosen conversion.
    QString getUnit() const;
    // A different raw unit resets the conversion to the base unit; an equal one changes nothing.
    void setUnit(const QString& rawUnit);
    void setConvertIndex(unsigned char conversionType, unsigned char unitIndex);
    unsigned char getConvertType() const { return m_convertType; }
    unsigned char getUnitIndex() const { return m_unitIndex; }

    // Type and decimals of the first sample; 0 without samples.
    int getType() const;
    int getDecimals() const;

    // Smallest and largest sample; null without samples or before they were determined.
    const TelemetryItem* getMin() const;
    const TelemetryItem* getMax() const;
    int getMinIndex() const { return m_minIndex; }
    int getMaxIndex() const { return m_maxIndex; }
    // Their values in the display unit; 0 when there is no such sample.
    double getMinDouble() const;
    double getMaxDouble() const;
    // Time of the last sample, 0 without samples.
    long getMaxTime() const;

    // Appends a sample (samples arrive in time order; normalizeItems sorts otherwise).
    // With updateMinMax the smallest and largest samples follow in constant time,
    // ties going to the newer sample.
    void addItem(const TelemetryItem& item, bool updateMinMax);
    // Finds the smallest and largest samples by a scan (ties to the later sample);
    // both -1 without samples.
    void updateMinMax();

    // Index of the last sample at or before ms; 0 when ms lies before the first
    // sample, -1 without samples or when ms lies after the last one.
    int getIndexByTimestamp(long ms) const;

    // Value at a time (seconds from the log start), unconverted: NaN without samples;
    // the last sample's value at or after the last sample, the first sample's for a
    // negative time; else the pair of samples around the time at or after *hint gives
    // the value by the method, and *hint becomes the pair's first index; NaN when no
    // such pair exists (also when *hint lies past the time). hint may be null.
    double getRawDoubleAt(double seconds, Method method, int* hint = nullptr) const;
    // getRawDoubleAt in the display unit.
    double getDoubleAt(double seconds, Method method, int* hint = nullptr) const;
    // Unconverted heading in degrees at a time, interpolated the short way round.
    double getDoubleCourseAt(double seconds) const;
    // Raw integer of the first sample at or after the time, as a double.
    double getIntAt(double seconds) const;

    // Drops the samples before ms except the last one at or before it, and moves the
    // time axis so that ms becomes 0.
    void removeBeforeTimestamp(long ms);
    // Drops the samples after ms except the first one after it.
    void removeAfterTimestamp(long ms);
    // Sorts the samples by time, subtracts t0 from every time, drops the samples whose new
    // time is beyond maxTime and determines the smallest and largest samples; returns the
    // last sample's new time (0 without samples).
    long normalizeItems(long t0, long maxTime = std::numeric_limits<long>::max());

    // True when the first sample is a GPS latitude.
    bool isGPSLat() const;
    // Name and raw unit, "name \t[unit]".
    QString toString() const;

private:
    double valueAt(int index) const { return m_items.at(index).getRawDouble(); }

    int m_param = 0;
    unsigned int m_sensorId = 0;
    QString m_name;
    QString m_rawUnit;
    unsigned char m_convertType = 0;
    unsigned char m_unitIndex = 0;
    QVector<TelemetryItem> m_items;
    int m_maxIndex = -1;
    int m_minIndex = -1;
};

#endif // TELEMETRYVAR_H
