/*
 * Parses one JSON document from a QIODevice into a tree of JsonValue. Parse resets the state and
 * opens the device. parseValue, parseArray and parseObject then recurse over tokens from
 * nextToken, which pulls bytes through getByte from a buffer that the read callback refills. Each
 * finished array element and object member value is offered to the element callback, which may
 * drop it or stop the whole parse with a code. The new tree replaces m_root only on success, and
 * the device is closed either way. Scalars are strings and 32-bit integers only, and // line
 * comments are skipped.
 */
#include "json.h"

#include "corelog.h"

#include <QFile>
#include <QIODevice>
#include <QtGlobal>

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

// ---------------------------------------------------------------------------------------
// Token reader

namespace {

// Gives the value 0 to 15 of a hex digit in either case, and -1 for any other byte. For example,
// 'B' and 'b' both give 11.
int hexDigit(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Collects the bytes of a string token, on the stack while short and in a block that
// doubles when long, and hands them to the token text in one piece.
class TextCollector
{
public:
    explicit TextCollector(String& text) : m_text(text) {}
    ~TextCollector()
    {
        // Only a heap block that grow obtained is freed. The stack array never is.
        if (m_block != m_local)
            std::free(m_block);
    }
    TextCollector(const TextCollector&) = delete;
    TextCollector& operator=(const TextCollector&) = delete;

    bool add(char c)
    {
        // Keeps one byte free for the terminator that finish writes. With 127 bytes stored in the
        // 128-byte array, adding the 128th byte grows the block first.
        if (m_used + 1 >= m_size && !grow())
            return false;
        m_block[m_used++] = c;
        return true;
    }

    bool finish()
    {
        // add always leaves a free byte, so the terminator fits. m_tokenText changes only here, so
        // a failed or refused string leaves the previous token text in place.
        m_block[m_used] = '\0';
        return m_text.assign(m_block) == 0;
    }

private:
    bool grow()
    {
        // Sizes double from 128. A size of 2^30 may still double to 2^31, but once the size passes
        // 2^30 further growth is refused. The caller sees this as an allocation failure
        // (TokNoMemory).
        if (m_size > (size_t(1) << 30))
            return false;
        const size_t size = m_size * 2;
        const bool local = m_block == m_local;
        // The first growth leaves the stack array, so it takes malloc plus a copy of the used
        // bytes. Later growth uses realloc, which keeps the heap block's contents.
        auto* block = static_cast<char*>(local ? std::malloc(size) : std::realloc(m_block, size));
        if (!block)
            return false;
        if (local)
            std::memcpy(block, m_local, m_used);
        m_block = block;
        m_size = size;
        return true;
    }

    String& m_text;
    // Holds strings of up to 127 bytes plus the terminator without any allocation.
    char m_local[128];
    char* m_block = m_local;
    // m_size is the capacity of whatever m_block points at. m_used counts the bytes stored so far.
    size_t m_size = sizeof(m_local);
    size_t m_used = 0;
};

} // namespace

// Next input byte, or -1 once the input has ended; nothing is read after that.
int Json::getByte()
{
    // Refills only once every buffered byte is used. A callback result of 0 or less sets
    // m_inputEnded, and after that the callback is never called again for this parse.
    if (m_position >= m_count) {
        if (m_inputEnded)
            return -1;
        // Without a read callback the input counts as ended at once, so the parse sees an empty
        // document.
        int n = m_readCallback ? m_readCallback(m_buffer, kBufferSize, false, m_device) : -1;
        if (n <= 0) {
            m_inputEnded = true;
            m_position = m_count = 0;
            return -1;
        }
        // Clamps a callback that reports more bytes than it was asked for, so m_position never
        // runs past the buffer.
        if (n > kBufferSize)
            n = kBufferSize;
        m_position = 0;
        m_count = static_cast<uint16_t>(n);
    }
    const unsigned char byte = m_buffer[m_position++];
    // m_line starts at 1 in Parse and goes up once for each newline byte consumed.
    if (byte == '\n')
        ++m_line;
    return byte;
}

// Returns the next token and also stores it in m_lastToken. A lone '/' is lexical. So is a comment
// that reaches the end of input without a newline. Any byte that starts no token, including the
// letters of true, false and null, is lexical too.
Json::Token Json::nextToken()
{
    for (;;) {
        int c = getByte();
        switch (c) {
        case -1:
            return m_lastToken = TokEnd;
        case ' ':
        case '\t':
        case '\r':
        case '\n':
            continue;
        case '/':
            if (getByte() != '/')
                return m_lastToken = TokLexical;
            do {
                c = getByte();
                if (c < 0)
                    return m_lastToken = TokLexical;
            } while (c != '\n');
            continue;
        case '[':
            return m_lastToken = TokOpenArray;
        case ']':
            return m_lastToken = TokCloseArray;
        case '{':
            return m_lastToken = TokOpenObject;
        case '}':
            return m_lastToken = TokCloseObject;
        case ':':
            return m_lastToken = TokColon;
        case ',':
            return m_lastToken = TokComma;
        case '"':
            return m_lastToken = readString();
        default:
            // A minus sign or a digit starts a number, and readNumber receives this first byte.
            if (c == '-' || (c >= '0' && c <= '9'))
                return m_lastToken = readNumber(c);
            return m_lastToken = TokLexical;
        }
    }
}

// Digits accumulate modulo 2^32; the end of the input also ends a number.
Json::Token Json::readNumber(int first)
{
    // A lone '-' gives 0, because the loop adds no digits and 0 - 0 is 0.
    const bool negative = first == '-';
    uint32_t value = negative ? 0u : uint32_t(first - '0');
    for (;;) {
        const int c = getByte();
        if (c < 0)
            break;
        if (c < '0' || c > '9') {
            // The byte that stops the number is handed back through ungetByte, so the next token
            // starts with it. For example, the comma after 12 is read again. With 1.5, the '.'
            // later yields TokLexical.
            ungetByte();
            break;
        }
        // Wraps modulo 2^32. 4294967297 gives 1, and the cast to int32_t turns 2147483648 into
        // -2147483648.
        value = value * 10u + uint32_t(c - '0');
    }
    if (negative)
        value = 0u - value;
    m_number = static_cast<int32_t>(value);
    return TokNumber;
}

// The opening quote has been read. Control bytes are refused; \" \\ \n \r \t are
// decoded, and so is \u00XX for the control bytes 0x01 to 0x1F that the writer escapes
// that way. Every other escape keeps its bytes as they stand.
Json::Token Json::readString()
{
    // Bytes collect in the TextCollector and reach m_tokenText only through finish, after the
    // closing quote.
    TextCollector text(m_tokenText);
    for (;;) {
        int c = getByte();
        if (c < 0)
            return TokLexical;
        if (c == '"')
            break;
        // A raw control byte, tab and newline included, ends the token as lexical. Bytes of 0x80
        // and above pass through unchanged, so UTF-8 text is kept as it is.
        if (c < 0x20)
            return TokLexical;
        if (c != '\\') {
            if (!text.add(char(c)))
                return TokNoMemory;
            continue;
        }

        c = getByte();
        // c < 0x20 covers both -1 at the end of input and a control byte after the backslash.
        if (c < 0x20) // end of input included
            return TokLexical;
        char decoded = 0;
        switch (c) {
        case '"':
            decoded = '"';
            break;
        case '\\':
            decoded = '\\';
            break;
        case 'n':
            decoded = '\n';
            break;
        case 'r':
            decoded = '\r';
            break;
        case 't':
            decoded = '\t';
            break;
        case 'u': {
            // Up to four more bytes: '0', '0', '0' or '1', a hex digit, not giving 0.
            char sequence[6] = {'\\', 'u'};
            int length = 2;
            int value = 0;
            while (length < 6) {
                const int d = getByte();
                if (d < 0)
                    return TokLexical;
                bool fits = false;
                if (length < 4)
                    fits = d == '0';
                else if (length == 4)
                    fits = d == '0' || d == '1';
                else
                    fits = hexDigit(d) >= 0 && (value != 0 || hexDigit(d) != 0);
                if (!fits) {
                    ungetByte(); // read again as an ordinary byte of the string
                    break;
                }
                if (length == 4)
                    value = (d - '0') << 4;
                else if (length == 5)
                    value |= hexDigit(d);
                sequence[length++] = char(d);
            }
            if (length == 6) {
                decoded = char(value);
            } else {
                for (int i = 0; i < length; ++i) {
                    if (!text.add(sequence[i]))
                        return TokNoMemory;
                }
                continue;
            }
            break;
        }
        // Any other escape keeps the backslash and its byte. For example, \/ and \b stay two bytes
        // each.
        default:
            if (!text.add('\\') || !text.add(char(c)))
                return TokNoMemory;
            continue;
        }
        if (!text.add(decoded))
            return TokNoMemory;
    }
    return text.finish() ? TokString : TokNoMemory;
}

// ---------------------------------------------------------------------------------------
// Parser

ErrorCode Json::Parse(JsonReadCallback readCallback, JsonElementCallback elementCallback,
                      QIODevice* device, void* user)
{
    // All reader state is reset before the device checks, so a failed call keeps no bytes, line
    // count or token from an earlier parse.
    m_readCallback = readCallback;
    m_elementCallback = elementCallback;
    m_device = device;
    m_user = user;
    m_position = m_count = 0;
    m_inputEnded = false;
    m_line = 1;
    m_tokenText.clear();
    m_lastToken = TokEnd;

    if (!device || !readCallback)
        return m_error = ERR_NO_DEVICE;
    // A device that is open but not readable, for example write-only, is closed and reopened
    // read-only. A device that is already open and readable is read from its current position.
    if (!device->isOpen() || !device->isReadable()) {
        if (device->isOpen())
            device->close();
        if (!device->open(QIODevice::ReadOnly))
            return m_error = ERR_NO_DEVICE;
        if (auto* file = qobject_cast<QFile*>(device))
            qCDebug(kadrelCore, "%s", qUtf8Printable(QStringLiteral("Open file ") + file->fileName()));
    }

    // The tree is built in a local value, so a failed parse leaves m_root with the previous
    // document.
    JsonValue root;
    // Parsing stops after the first complete value, and nothing after it is read. Empty input
    // gives TokEnd, which parseValue turns into ERR_SYNTAX.
    m_error = parseValue(nextToken(), &root, 0);
    if (m_error == ERR_OK)
        m_root.swap(root);
    // `root` now holds the previous document, or whatever was built before a failure.

    device->close();
    qCDebug(kadrelCore, "Close file");
    // Drops the last string's text so it is not held until the next parse.
    m_tokenText.clear();
    return m_error;
}

// `depth` counts the containers around `out`.
ErrorCode Json::parseValue(Token token, JsonValue* out, int depth)
{
    // Scalar tokens become leaf values. Brackets recurse with depth + 1 and are refused with
    // ERR_SYNTAX once kMaxDepth containers enclose them. TokEnd, colons, commas and closing
    // brackets are syntax errors here; a leading comma is one example.
    switch (token) {
    case TokNumber:
        out->setValue(JSON_INTEGER, &m_number);
        return ERR_OK;
    case TokString: {
        // Each string value gets its own heap String built from m_tokenText, because the next
        // string token overwrites m_tokenText. A zero capacity is taken as a failed allocation.
        auto* text = new (std::nothrow) String(m_tokenText);
        if (!text || text->capacity() == 0) {
            delete text;
            return ERR_STORE;
        }
        out->setValue(JSON_STRING, text);
        return ERR_OK;
    }
    case TokOpenArray:
        if (depth >= kMaxDepth)
            return ERR_SYNTAX;
        return parseArray(out, depth + 1);
    case TokOpenObject:
        if (depth >= kMaxDepth)
            return ERR_SYNTAX;
        return parseObject(out, depth + 1);
    case TokLexical:
        return ERR_LEXICAL;
    case TokNoMemory:
        return ERR_STORE;
    default:
        return ERR_SYNTAX;
    }
}

// Hands a completed value to the element callback: true keeps it. A code the callback
// sets is returned through `stop`.
bool Json::offer(JsonValue* value, ErrorCode* stop)
{
    *stop = ERR_OK;
    // Without an element callback, every value is kept and the parse never stops early.
    if (!m_elementCallback)
        return true;
    JsonError error;
    const bool keep = m_elementCallback(value, &error, m_user);
    *stop = error.code;
    return keep;
}

ErrorCode Json::parseArray(JsonValue* out, int depth)
{
    auto* elements = new (std::nothrow) Vector<JsonValue*>;
    if (!elements)
        return ERR_STORE;
    // The vector is attached before the elements are parsed, so after a failure it still holds the
    // elements appended so far. It lives only in the discarded local root.
    out->setValue(JSON_ARRAY, elements);

    for (;;) {
        Token token = nextToken();
        // ']' is accepted where an element would start, but [,] still fails, because the comma
        // reaches parseValue.
        if (token == TokCloseArray)
            return ERR_OK; // empty array, or a trailing comma
        auto* element = new (std::nothrow) JsonValue;
        if (!element)
            return ERR_STORE;
        const ErrorCode result = parseValue(token, element, depth);
        if (result != ERR_OK) {
            delete element;
            return result;
        }
        ErrorCode stop = ERR_OK;
        // A value the callback rejects is deleted, but a stop code returned with it is still
        // honoured.
        if (offer(element, &stop)) {
            if (elements->append(element) != 0) {
                delete element;
                return ERR_STORE;
            }
        } else {
            delete element;
        }
        // A stop code ends the whole parse. Parse returns it, and m_root keeps its old document.
        if (stop != ERR_OK)
            return stop;

        token = nextToken();
        if (token == TokComma)
            continue;
        if (token == TokCloseArray)
            return ERR_OK;
        // Example: [1 2] fails here with ERR_SYNTAX, because the second number stands where a
        // comma or ']' must.
        return ERR_SYNTAX;
    }
}

ErrorCode Json::parseObject(JsonValue* out, int depth)
{
    auto* members = new (std::nothrow) Vector<JsonKeyValue*>;
    if (!members)
        return ERR_STORE;
    out->setValue(JSON_OBJECT, members);

    for (;;) {
        // Only a key may stand here: an empty object and a trailing comma are refused.
        if (nextToken() != TokString)
            return ERR_SYNTAX;
        // The key and the value are owned by one JsonKeyValue, which is deleted as a whole on each
        // failure path.
        auto* member = new (std::nothrow) JsonKeyValue;
        if (!member)
            return ERR_STORE;
        if (member->key.assign(m_tokenText) != 0) {
            delete member;
            return ERR_STORE;
        }
        // Example: {"a" 1} fails here because the number stands where the colon must.
        if (nextToken() != TokColon) {
            delete member;
            return ERR_SYNTAX;
        }
        // Depth is passed unchanged because it already counts this object. The same holds in
        // parseArray.
        const ErrorCode result = parseValue(nextToken(), &member->value, depth);
        if (result != ERR_OK) {
            delete member;
            return result;
        }
        ErrorCode stop = ERR_OK;
        // The callback sees only the member's value, never its key.
        if (offer(&member->value, &stop)) {
            if (members->append(member) != 0) {
                delete member;
                return ERR_STORE;
            }
        } else {
            delete member;
        }
        if (stop != ERR_OK)
            return stop;

        const Token token = nextToken();
        if (token == TokComma)
            continue;
        if (token == TokCloseObject)
            return ERR_OK;
        // After a member value, a token that cannot start anything, such as a letter, gives
        // ERR_LEXICAL. Any other wrong token gives ERR_SYNTAX.
        return token == TokLexical ? ERR_LEXICAL : ERR_SYNTAX;
    }
}
