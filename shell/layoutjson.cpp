/*
 * Writes and reads layout entries through the Json writer and parser: a named integer, one named
 * [sensorId, param] array, and a named array of such arrays. Each write opens a keyed variable,
 * adds its values and closes in reverse order, so the opens and closes must stay paired.
 * readPairList reads back what writePairList writes.
 */
#include "layoutjson.h"

void LayoutJson::writeInt(Json* writer, const char* key, int32_t value)
{
    writer->openObjectVar(key);
    writer->addInt(value);
    writer->closeObjectVar();
}

void LayoutJson::writePair(Json* writer, const char* key, const TelemetrySimplePair& pair)
{
    writer->openObjectVar(key);
    writer->openArray();
    // The id goes out as an int32_t, and readPairList turns it back into a quint32.
    writer->addInt(int32_t(pair.sensorId));
    writer->addInt(pair.param);
    writer->closeArray();
    writer->closeObjectVar();
}

void LayoutJson::writePairList(Json* writer, const char* key, const QVector<TelemetrySimplePair>& pairs)
{
    writer->openObjectVar(key);
    writer->openArray();
    for (const TelemetrySimplePair& pair : pairs) {
        writer->openArray();
        writer->addInt(int32_t(pair.sensorId));
        writer->addInt(pair.param);
        writer->closeArray();
    }
    writer->closeArray();
    writer->closeObjectVar();
}

QVector<TelemetrySimplePair> LayoutJson::readPairList(Vector<JsonKeyValue*>* members, const char* key)
{
    QVector<TelemetrySimplePair> pairs;
    Vector<JsonValue*>* list = Json::findArray(key, members);
    // A missing key, or a key that is not an array, gives an empty list.
    if (!list)
        return pairs;
    for (int i = 0; i < list->count() && pairs.size() < kMaxPairs; ++i) {
        Vector<JsonValue*>* element = Json::findArray(i, list);
        if (!element)
            break;
        const int32_t* id = Json::findInt(0, element);
        const int32_t* param = Json::findInt(1, element);
        // An element that lacks either integer is skipped, and reading goes on with the next one.
        if (id && param)
            pairs.append(TelemetrySimplePair{quint32(*id), *param});
    }
    return pairs;
}
