// Fuzz target of the JSON reader: any input must parse or fail cleanly, and every tree
// that parses must survive a round trip through the writer unchanged.
//   fuzz_json fuzz/corpus/json

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "jsonfuzz.h"

namespace {

// Swallows Qt log output so messages from malformed inputs do not flood the run.
void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

using jsonfuzz::parse;

// Drops every third element and stops the parse at an integer 6.
bool filter(JsonValue* value, JsonError* error, void* user)
{
    // The counter lives in the caller and counts every element passed to the filter during one
    // parse.
    unsigned& count = *static_cast<unsigned*>(user);
    // The filter must never be called once an error has already been set.
    if (error->code != ERR_OK)
        abort();
    ++count;
    // Setting an error code from inside the filter ends the parse.
    if (value->getInt() && *value->getInt() == 6)
        error->code = ERR_WRONG_ENTRY;
    // Returning false drops the element, so calls 3, 6, 9 and so on are left out of the tree.
    return count % 3 != 0;
}

// Rebuilds the tree through the writer; a parsed tree may hold only these four kinds, and any
// other kind aborts.
void writeValue(Json& writer, JsonValue* value)
{
    switch (value->getKind()) {
    case JSON_INTEGER:
        writer.addInt(*value->getInt());
        break;
    case JSON_STRING:
        writer.addString(value->getString()->c_str());
        break;
    case JSON_ARRAY:
        writer.openArray();
        for (JsonValue* element : *value->getArray())
            writeValue(writer, element);
        writer.closeArray();
        break;
    case JSON_OBJECT:
        writer.openObject();
        for (JsonKeyValue* member : *value->getObject()) {
            writer.openObjectVar(member->key.c_str());
            writeValue(writer, &member->value);
            writer.closeObjectVar();
        }
        writer.closeObject();
        break;
    default:
        abort();
    }
}

QByteArray write(JsonValue* root)
{
    return jsonfuzz::write([root](Json& writer) { writeValue(writer, root); });
}

bool sameText(const String* a, const String* b)
{
    return a->length() == b->length() && std::memcmp(a->c_str(), b->c_str(), a->length()) == 0;
}

// Compares two trees recursively; object members must match in the same order, both keys and
// values.
bool sameTree(JsonValue* a, JsonValue* b)
{
    if (a->getKind() != b->getKind())
        return false;
    switch (a->getKind()) {
    case JSON_INTEGER:
        return *a->getInt() == *b->getInt();
    case JSON_STRING:
        return sameText(a->getString(), b->getString());
    case JSON_ARRAY: {
        Vector<JsonValue*>& x = *a->getArray();
        Vector<JsonValue*>& y = *b->getArray();
        if (x.count() != y.count())
            return false;
        for (uint16_t i = 0; i < x.count(); ++i) {
            if (!sameTree(x[i], y[i]))
                return false;
        }
        return true;
    }
    case JSON_OBJECT: {
        Vector<JsonKeyValue*>& x = *a->getObject();
        Vector<JsonKeyValue*>& y = *b->getObject();
        if (x.count() != y.count())
            return false;
        for (uint16_t i = 0; i < x.count(); ++i) {
            if (!sameText(&x[i]->key, &y[i]->key) || !sameTree(&x[i]->value, &y[i]->value))
                return false;
        }
        return true;
    }
    default:
        return false;
    }
}

// Runs lookups on the root and checks that each key present is found as one of the four kinds.
void lookups(JsonValue* root)
{
    if (Vector<JsonKeyValue*>* members = root->getObject()) {
        Json::findString("Type", members);
        Json::findInt("version", members);
        Json::findArray("", members);
        // Every key present is found, as some kind.
        for (uint16_t i = 0; i < members->count(); ++i) {
            const char* key = (*members)[i]->key.c_str();
            if (!Json::findString(key, members) && !Json::findInt(key, members)
                && !Json::findArray(key, members) && !Json::findObject(key, members))
                abort();
        }
        // A non-empty object read by the parser must come out with its members sorted.
        if (!members->isEmpty() && !members->isSorted())
            abort();
    }
    if (Vector<JsonValue*>* elements = root->getArray()) {
        const int count = elements->count();
        // Indices -1 and count are just outside the array, so these calls probe both bounds.
        for (int index : {-1, 0, count - 1, count}) {
            Json::findString(index, elements);
            Json::findInt(index, elements);
            Json::findArray(index, elements);
            Json::findObject(index, elements);
        }
        // A lookup one past the end must find nothing and must leave the element count unchanged.
        if (Json::findInt(count, elements) || elements->count() != count)
            abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The static initialiser installs the message handler only once, on the first input.
    static const bool quiet = (qInstallMessageHandler(dropMessages), true);
    Q_UNUSED(quiet)
    if (size > 1 << 20)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));

    {
        Json json;
        const ErrorCode code = parse(json, bytes);
        if (code == ERR_OK) {
            const QByteArray written = write(json.getRoot());
            Json again;
            // The written text must parse again to the same tree.
            if (parse(again, written) != ERR_OK || !sameTree(json.getRoot(), again.getRoot()))
                abort();
            // Writing that tree must give the same bytes again, so the writer's output is stable.
            if (write(again.getRoot()) != written)
                abort();
            lookups(json.getRoot());
        } else if (code != ERR_LEXICAL && code != ERR_SYNTAX && code != ERR_STORE) {
            abort();
        } else if (json.getRoot()->getKind() != JSON_NONE) {
            abort();
        }
    }
    {
        Json json;
        unsigned count = 0;
        // With the filter, elements are dropped and the parse may stop early, so a successful
        // result is only checked through the lookups.
        const ErrorCode code = parse(json, bytes, filter, &count);
        if (code == ERR_OK)
            lookups(json.getRoot());
    }
    return 0;
}
