#ifndef JSON_H
#define JSON_H

#include <cstdint>

#include "errorcode.h"
#include "stringcpp.h"
#include "vector.h"

class QIODevice;

// Kinds of JSON values; JSON_MEMBER is only used by the writer's nesting stack.
enum JsonGrammar : int32_t
{
    JSON_NONE = 0,
    JSON_INTEGER = 1,
    JSON_STRING = 2,
    JSON_ARRAY = 3,
    JSON_OBJECT = 4,
    JSON_MEMBER = 5
};

class JsonKeyValue;

// One node of a parsed document. It owns its payload and everything below it.
class JsonValue
{
public:
    JsonValue() = default;
    ~JsonValue();
    JsonValue(const JsonValue&) = delete;
    JsonValue& operator=(const JsonValue&) = delete;

    JsonGrammar getKind() const { return m_kind; }

    // The payload when the kind matches, else null.
    String* getString();
    int32_t* getInt();
    Vector<JsonValue*>* getArray();
    Vector<JsonKeyValue*>* getObject();

    // Frees the old payload and stores the new one: for JSON_INTEGER the integer is copied
    // from `data` (an int32_t*); for JSON_STRING, JSON_ARRAY and JSON_OBJECT `data` (a
    // String*, Vector<JsonValue*>* or Vector<JsonKeyValue*>*) becomes the owned payload.
    // Any other kind resets the value and leaves `data` with the caller.
    void setValue(JsonGrammar kind, void* data);
    // Frees the payload; the kind becomes JSON_NONE.
    void reset();
    // Exchanges kind and payload with another value.
    void swap(JsonValue& other);

private:
    JsonGrammar m_kind = JSON_NONE;
    int32_t m_integer = 0;
    void* m_payload = nullptr;
};

// One object member.
class JsonKeyValue
{
public:
    String key;
    JsonValue value;
};

// Code handed to an element callback; 0 on entry, the callback may set another code to
// stop the parse with it.
struct JsonError
{
    ErrorCode code = ERR_OK;
};

// Fills `buffer` with up to `capacity` bytes: the count, 0 at the end, negative on failure.
typedef int (*JsonReadCallback)(unsigned char* buffer, int capacity, bool flag, QIODevice* device);
// Offered every completed element and member value: true keeps it, false drops it.
typedef bool (*JsonElementCallback)(JsonValue* value, JsonError* error, void* user);
// Writes `length` bytes: non-negative on success, negative on failure. Called once with
// `first` set (length 0), with no flag for each full buffer and with `last` for the rest.
typedef int (*JsonWriteCallback)(const unsigned char* buffer, int length, bool first, bool last,
                                 QIODevice* device);

// Streaming reader and writer of the program's JSON dialect: objects, arrays, strings and
// signed 32-bit integers, "//" line comments. One object serves one parse or one written
// document at a time and may be reused.
class Json
{
public:
    static constexpr int kBufferSize = 128;
    // Containers may nest this deep in a document that is read.
    static constexpr int kMaxDepth = 256;

    Json() = default;
    ~Json();
    Json(const Json&) = delete;
    Json& operator=(const Json&) = delete;

    // Reading: parses one document from the device and closes it. On success the root
    // holds the document; on failure the root keeps its previous content.
    ErrorCode Parse(JsonReadCallback readCallback, JsonElementCallback elementCallback,
                    QIODevice* device, void* user = nullptr);
    JsonValue* getRoot() { return &m_root; }

    // Member lookups by key, ignoring letter case. The members are sorted by key on the
    // first lookup; null when missing or of another kind.
    static String* findString(const char* key, Vector<JsonKeyValue*>* members);
    static int32_t* findInt(const char* key, Vector<JsonKeyValue*>* members);
    static Vector<JsonValue*>* findArray(const char* key, Vector<JsonKeyValue*>* members);
    static Vector<JsonKeyValue*>* findObject(const char* key, Vector<JsonKeyValue*>* members);
    // Element lookups by index; null when out of range or of another kind.
    static String* findString(int index, Vector<JsonValue*>* elements);
    static int32_t* findInt(int index, Vector<JsonValue*>* elements);
    static Vector<JsonValue*>* findArray(int index, Vector<JsonValue*>* elements);
    static Vector<JsonKeyValue*>* findObject(int index, Vector<JsonValue*>* elements);

    // Writing. Errors are sticky until the next openFile: once one is stored, every call
    // returns it and writes nothing.
    ErrorCode openFile(JsonWriteCallback writeCallback, QIODevice* device);
    ErrorCode openObject();
    ErrorCode openArray();
    ErrorCode openObjectVar(const char* key);
    void addString(const char* text);
    void addInt(int32_t value);
    ErrorCode closeArray();
    ErrorCode closeObject();
    ErrorCode closeObjectVar();
    ErrorCode closeFile();

    // The current error code (of the last parse, or of the document being written).
    ErrorCode getError() const { return m_error; }
    // Line of the input the last parse had reached (1 for the first line).
    int32_t getLine() const { return m_line; }

    // Clears the root value and every reading and writing state.
    void reset();

private:
    enum Token : int32_t
    {
        TokEnd,
        TokLexical,
        TokNoMemory,
        TokOpenArray,
        TokCloseArray,
        TokOpenObject,
        TokCloseObject,
        TokColon,
        TokComma,
        TokString,
        TokNumber
    };

    // Reader
    int getByte();
    void ungetByte()
    {
        if (m_buffer[--m_position] == '\n')
            --m_line;
    }
    Token nextToken();
    Token readString();
    Token readNumber(int first);
    ErrorCode parseValue(Token token, JsonValue* out, int depth);
    ErrorCode parseArray(JsonValue* out, int depth);
    ErrorCode parseObject(JsonValue* out, int depth);
    bool offer(JsonValue* value, ErrorCode* stop);

    // Writer
    bool beginItem(bool member);
    void push(JsonGrammar kind);
    JsonGrammar top();
    void put(unsigned char byte);
    void putString(const char* text);
    void fail(ErrorCode code);

    unsigned char m_buffer[kBufferSize] = {};
    uint16_t m_position = 0;
    uint16_t m_count = 0;
    JsonValue m_root;
    String m_tokenText;
    Token m_lastToken = TokEnd;
    ErrorCode m_error = ERR_OK;
    JsonReadCallback m_readCallback = nullptr;
    JsonElementCallback m_elementCallback = nullptr;
    JsonWriteCallback m_writeCallback = nullptr;
    Vector<JsonGrammar> m_stack;
    JsonGrammar m_lastKind = JSON_NONE;
    QIODevice* m_device = nullptr;
    void* m_user = nullptr;

    bool m_inputEnded = false;
    int32_t m_line = 1;
    int32_t m_number = 0;
    // Levels in use on m_stack; the vector itself only grows.
    uint32_t m_depth = 0;
};

#endif // JSON_H
