/*
 * Implements the owned value tree of parsed JSON, the case-insensitive lookups over it, and the
 * clearing of a Json object. A JsonValue holds either an inline integer or one heap payload chosen
 * by m_kind. setValue and reset change that pairing, and reset frees the whole subtree
 * recursively. The find functions go through findMember or findElement and then the kind-checked
 * getters, so a missing entry and an entry of another kind both give null.
 */
#include "json.h"

#include <QFile>
#include <QIODevice>
#include <QtGlobal>

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

// ---------------------------------------------------------------------------------------
// JsonValue

JsonValue::~JsonValue()
{
    reset();
}

String* JsonValue::getString()
{
    return m_kind == JSON_STRING ? static_cast<String*>(m_payload) : nullptr;
}

int32_t* JsonValue::getInt()
{
    return m_kind == JSON_INTEGER ? &m_integer : nullptr;
}

Vector<JsonValue*>* JsonValue::getArray()
{
    return m_kind == JSON_ARRAY ? static_cast<Vector<JsonValue*>*>(m_payload) : nullptr;
}

Vector<JsonKeyValue*>* JsonValue::getObject()
{
    return m_kind == JSON_OBJECT ? static_cast<Vector<JsonKeyValue*>*>(m_payload) : nullptr;
}

void JsonValue::setValue(JsonGrammar kind, void* data)
{
    if (kind == JSON_INTEGER) {
        // Read before reset, which zeroes m_integer: data may point at this value's own integer.
        // Null data stores 0.
        const int32_t value = data ? *static_cast<const int32_t*>(data) : 0;
        reset();
        m_kind = JSON_INTEGER;
        m_integer = value;
        return;
    }
    // JSON_NONE, JSON_MEMBER and unknown kinds leave the value empty without taking data.
    if (kind != JSON_STRING && kind != JSON_ARRAY && kind != JSON_OBJECT) {
        reset();
        return;
    }
    // Storing the same payload again must not go through reset, which would free it and leave
    // m_payload dangling.
    if (kind == m_kind && data == m_payload)
        return;
    reset();
    m_kind = kind;
    m_payload = data;
}

void JsonValue::reset()
{
    switch (m_kind) {
    case JSON_STRING:
        delete static_cast<String*>(m_payload);
        break;
    // Elements are deleted one by one before the vector, and each element's destructor frees its
    // own subtree in turn.
    case JSON_ARRAY: {
        auto* elements = static_cast<Vector<JsonValue*>*>(m_payload);
        // A null vector is allowed, because setValue stores data unchecked.
        if (elements) {
            for (JsonValue* element : *elements)
                delete element;
        }
        delete elements;
        break;
    }
    case JSON_OBJECT: {
        auto* members = static_cast<Vector<JsonKeyValue*>*>(m_payload);
        if (members) {
            for (JsonKeyValue* member : *members)
                delete member;
        }
        delete members;
        break;
    }
    default:
        break;
    }
    // Cleared fields let the destructor or a second reset run without freeing anything twice.
    m_kind = JSON_NONE;
    m_integer = 0;
    m_payload = nullptr;
}

// The pointers are swapped as they are, so ownership of both subtrees moves without copying or
// freeing.
void JsonValue::swap(JsonValue& other)
{
    std::swap(m_kind, other.m_kind);
    std::swap(m_integer, other.m_integer);
    std::swap(m_payload, other.m_payload);
}

// ---------------------------------------------------------------------------------------
// Lookups

namespace {

// Byte-wise comparison with ASCII letters folded to lower case; a key sorts before a
// longer key it begins.
int compareKeys(const char* a, const char* b)
{
    // Stops at the first difference or at the shared terminator: "Id" against "id" gives 0, and
    // "ab" against "abc" gives -1 at the third byte, where 0 meets 'c'.
    for (;; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(*a);
        unsigned char y = static_cast<unsigned char>(*b);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
}

const char* keyOf(const JsonKeyValue* member)
{
    // A null member reads as the empty key, which sorts before every other key.
    return member ? member->key.c_str() : "";
}

JsonValue* findMember(const char* key, Vector<JsonKeyValue*>* members)
{
    if (!key || !members || members->isEmpty())
        return nullptr;
    // The members are sorted in place with the same order the binary search below uses, which the
    // search needs, and they stay in that order afterwards.
    if (!members->isSorted()) {
        members->sort([](const JsonKeyValue* a, const JsonKeyValue* b) {
            return compareKeys(keyOf(a), keyOf(b)) < 0;
        });
    }
    int low = 0;
    int high = members->count() - 1;
    while (low <= high) {
        // With five members the first probe is index 2. Keys that are equal apart from letter case
        // match whichever one the search reaches first.
        const int middle = (low + high) / 2;
        JsonKeyValue* member = (*members)[uint32_t(middle)];
        const int order = compareKeys(keyOf(member), key);
        if (order == 0)
            return member ? &member->value : nullptr;
        if (order > 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return nullptr;
}

JsonValue* findElement(int index, Vector<JsonValue*>* elements)
{
    // A negative index or one past the end gives null.
    if (!elements || index < 0 || index >= elements->count())
        return nullptr;
    return (*elements)[uint32_t(index)];
}

} // namespace

String* Json::findString(const char* key, Vector<JsonKeyValue*>* members)
{
    JsonValue* value = findMember(key, members);
    return value ? value->getString() : nullptr;
}

int32_t* Json::findInt(const char* key, Vector<JsonKeyValue*>* members)
{
    JsonValue* value = findMember(key, members);
    return value ? value->getInt() : nullptr;
}

Vector<JsonValue*>* Json::findArray(const char* key, Vector<JsonKeyValue*>* members)
{
    JsonValue* value = findMember(key, members);
    return value ? value->getArray() : nullptr;
}

Vector<JsonKeyValue*>* Json::findObject(const char* key, Vector<JsonKeyValue*>* members)
{
    JsonValue* value = findMember(key, members);
    return value ? value->getObject() : nullptr;
}

String* Json::findString(int index, Vector<JsonValue*>* elements)
{
    JsonValue* value = findElement(index, elements);
    return value ? value->getString() : nullptr;
}

int32_t* Json::findInt(int index, Vector<JsonValue*>* elements)
{
    JsonValue* value = findElement(index, elements);
    return value ? value->getInt() : nullptr;
}

Vector<JsonValue*>* Json::findArray(int index, Vector<JsonValue*>* elements)
{
    JsonValue* value = findElement(index, elements);
    return value ? value->getArray() : nullptr;
}

Vector<JsonKeyValue*>* Json::findObject(int index, Vector<JsonValue*>* elements)
{
    JsonValue* value = findElement(index, elements);
    return value ? value->getObject() : nullptr;
}

// ---------------------------------------------------------------------------------------
// State

Json::~Json() = default;

void Json::reset()
{
    // Frees the whole previous document.
    m_root.reset();
    m_position = 0;
    m_count = 0;
    m_tokenText.clear();
    m_lastToken = TokEnd;
    m_error = ERR_OK;
    // The callbacks, the device and the user pointer are dropped, so a reused object keeps nothing
    // from its previous caller.
    m_readCallback = nullptr;
    m_elementCallback = nullptr;
    m_writeCallback = nullptr;
    m_stack.clear();
    m_depth = 0;
    m_lastKind = JSON_NONE;
    m_device = nullptr;
    m_user = nullptr;
    m_inputEnded = false;
    m_number = 0;
}
