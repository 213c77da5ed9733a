#ifndef LAYOUTJSON_H
#define LAYOUTJSON_H

#include "json.h"
#include "telemetrysensor.h"

#include <QVector>

// The entries the windows write into a layout and read back: a named number, a named
// sensor parameter (an [id, param] array) and a named list of them.
class LayoutJson
{
public:
    // A window reads at most this many sensor parameters of its layout entry; the rest
    // of a longer list is left out. Far more than a log holds, and still quick to show.
    static constexpr int kMaxPairs = 1024;

    static void writeInt(Json* writer, const char* key, int32_t value);
    static void writePair(Json* writer, const char* key, const TelemetrySimplePair& pair);
    static void writePairList(Json* writer, const char* key, const QVector<TelemetrySimplePair>& pairs);
    // The complete [id, param] entries of the list, in order, at most kMaxPairs of them;
    // reading stops at the first entry that is not an array.
    static QVector<TelemetrySimplePair> readPairList(Vector<JsonKeyValue*>* members, const char* key);
};

#endif // LAYOUTJSON_H
