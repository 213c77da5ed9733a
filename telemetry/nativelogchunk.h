#ifndef NATIVELOGCHUNK_H
#define NATIVELOGCHUNK_H

#include "telemetrysensor.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <vector>

class TelemetryDataPackage;

// The sensors and parameters of a package as the readers of a large native log look
// them up from several threads: each parameter has a slot, the index of its samples
// in a NativeLogChunk. Read-only once built; the package must keep its sensors and
// parameters (their samples may grow) while the schema is used.
class NativeLogSchema
{
public:
    struct Sensor
    {
        quint32 id;
        // The slots of a sensor's parameters follow each other from firstSlot on; a head
        // may describe more parameters than 16 bits count, but a sensor at most 255.
        int firstSlot;
        quint8 slotOf[256]; // by parameter number: the slot less firstSlot; kNoSlot for none
    };
    static constexpr quint8 kNoSlot = 0xFF;

    explicit NativeLogSchema(TelemetryDataPackage* package);

    int slotCount() const { return int(m_vars.size()); }
    TelemetryVar* var(int slot) const { return m_vars[size_t(slot)]; }
    // The sensor with that id, or null; *hint is the index of the last one found.
    const Sensor* findSensor(quint32 id, int* hint) const;

private:
    std::vector<Sensor> m_sensors;
    std::vector<TelemetryVar*> m_vars;
};

// One block of whole lines of a native log read on a worker thread against a schema,
// as the loader would read them into the package: the samples of each parameter, the
// messages and the comment lines in the order of the block, the smallest time and the
// number of records. The block is read up to its first line that describes a sensor
// or a parameter (which changes what later lines mean): the loader reads from there.
// Reused from block to block (its memory is kept).
class NativeLogChunk
{
public:
    NativeLogChunk() = default;

    // Reads the lines of [begin, end), each ending with '\n'; lines longer than
    // maxLineBytes are left out.
    void read(const char* begin, const char* end, const NativeLogSchema& schema, int maxLineBytes);

    // Where reading stopped before a description line; null when it read every line.
    const char* stoppedAt() const { return m_stoppedAt; }
    const QVector<TelemetryItem>& items(int slot) const { return m_items[size_t(slot)]; }
    const QVector<TelemetryMessage>& messages() const { return m_messages; }
    const QString& comment() const { return m_comment; }
    // The smallest time of a sample, message or whole value; 0 for none.
    long firstTime() const { return m_firstTime; }
    qint64 records() const { return m_records; }

private:
    struct Target;

    // False, having read nothing, for a line that describes a sensor or a parameter.
    bool readLine(const char* begin, const char* end, bool mayHoldZero, bool mayHoldReturn, Target& target);

    std::vector<QVector<TelemetryItem>> m_items;
    QVector<TelemetryMessage> m_messages;
    QString m_comment;
    long m_firstTime = 0;
    qint64 m_records = 0;
    const char* m_stoppedAt = nullptr;
    QByteArray m_scratch;
};

#endif // NATIVELOGCHUNK_H
