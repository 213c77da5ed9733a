#include "tavodecoder.h"

#include "telemetrylog.h"

#include <QtDebug>

namespace Tavo {

namespace {

void outOfBounds()
{
    qCCritical(kadrelTelemetry, "Reading outside array bounds!");
}

quint32 littleEndian(const uchar* bytes, int count)
{
    quint32 v = 0;
    for (int i = 0; i < count; ++i)
        v |= quint32(bytes[i]) << (8 * i);
    return v;
}

} // namespace

int valueSize(int type)
{
    if (type == 0)
        return 1;
    if (type < 4)
        return 2;
    if (type < 8)
        return 3;
    if (type < 12)
        return 4;
    return 5;
}

ValueResult decodeValue(const uchar* frame, int length, int offset, Value* value)
{
    *value = Value();
    if (offset < 0 || offset >= length) {
        outOfBounds();
        return ValueResult::NoHeader;
    }
    const uchar header = frame[offset++];
    value->type = header & 0x0F;
    value->param = header >> 4;
    if (value->param == 0) {
        // Parameter numbers above 15 follow in their own byte.
        if (offset >= length) {
            outOfBounds();
            return ValueResult::NoHeader;
        }
        value->param = frame[offset++];
    }
    const int size = valueSize(value->type);
    value->next = offset + size;
    if (length - offset < size) {
        outOfBounds();
        return ValueResult::Truncated;
    }

    // Signed fields carry the sign in the top bit, two bits of decimals below it and the
    // magnitude field in two's complement; a negative value gets the bits above its
    // magnitude field set.
    const uchar* bytes = frame + offset;
    const quint32 v = littleEndian(bytes, qMin(size, 4));
    const int type = value->type;
    if (type == 0) {
        value->decimals = (v >> 5) & 3;
        value->raw = (v & 0x80) ? qint8(v | 0x60) : qint32(v & 0x1F);
    } else if (type < 4) {
        if (type == 1) {
            value->decimals = (v >> 13) & 3;
            value->raw = (v & 0x8000) ? qint16(v | 0x6000) : qint32(v & 0x1FFF);
        }
        // Types 2 and 3 are kept without a value.
    } else if (type < 8) {
        value->decimals = (v >> 21) & 3;
        value->raw = (v & 0x800000) ? qint32(v | 0xFF600000u) : qint32(v & 0x1FFFFF);
    } else if (type < 12) {
        value->decimals = (v >> 29) & 3;
        value->raw = (v & 0x80000000u) ? qint32(v | 0x60000000u) : qint32(v & 0x1FFFFFFF);
    } else {
        value->raw = qint32(v);
        value->decimals = (bytes[4] >> 5) & 3;
    }
    return ValueResult::Ok;
}

} // namespace Tavo
