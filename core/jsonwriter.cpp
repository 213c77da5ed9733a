/*
 * Writes a JSON document through a write callback, a fixed buffer and a stack of open containers.
 * openFile resets the state and opens the device. Each value or member call first passes
 * beginItem, which checks placement and writes commas, and the close calls pop levels. Only the
 * first error is kept in m_error: fail flushes the buffered bytes as the last buffer, and every
 * later call then does nothing and returns that error. closeFile flushes the rest, refuses
 * unclosed containers and closes the device.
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
// Writer

ErrorCode Json::openFile(JsonWriteCallback writeCallback, QIODevice* device)
{
    m_error = ERR_OK;
    m_stack.clear();
    m_depth = 0;
    m_position = m_count = 0;
    m_lastKind = JSON_NONE;
    m_writeCallback = writeCallback;
    m_device = device;

    if (!device || !writeCallback)
        return m_error = ERR_NO_DEVICE;
    if (!device->isOpen() || !device->isWritable()) {
        if (device->isOpen())
            device->close();
        if (!device->open(QIODevice::WriteOnly))
            return m_error = ERR_NO_DEVICE;
        if (auto* file = qobject_cast<QFile*>(device))
            qCDebug(kadrelCore, "%s", qUtf8Printable(QStringLiteral("Open file ") + file->fileName()));
    }
    // A zero-length first call with the first flag set marks the start of the document.
    // WriteBuffer returns 0 for it, which counts as success.
    if (writeCallback(m_buffer, 0, true, false, device) < 0)
        m_error = ERR_NO_DEVICE;
    return m_error;
}

// Stores the first error: the bytes buffered so far go out as the last buffer.
void Json::fail(ErrorCode code)
{
    // Only the first error is stored and flushed. A later failure returns at once.
    if (m_error != ERR_OK)
        return;
    if (m_writeCallback)
        m_writeCallback(m_buffer, m_position, false, true, m_device);
    m_position = 0;
    m_error = code;
}

void Json::put(unsigned char byte)
{
    if (m_error != ERR_OK)
        return;
    // m_position stays below kBufferSize between calls. The byte that fills the buffer sends all
    // kBufferSize bytes at once.
    m_buffer[m_position++] = byte;
    if (m_position < kBufferSize)
        return;
    // Reset before the callback, so that a failing write makes fail flush zero bytes instead of
    // sending the same buffer again.
    m_position = 0;
    if (!m_writeCallback || m_writeCallback(m_buffer, kBufferSize, false, false, m_device) < 0)
        fail(ERR_NO_DEVICE);
}

// Control bytes are escaped, so that the reader takes back every string written.
void Json::putString(const char* text)
{
    static const char hex[] = "0123456789abcdef";
    put('"');
    // A null text is written as the empty string "".
    for (const char* p = text ? text : ""; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        switch (c) {
        case '\t':
            put('\\');
            put('t');
            break;
        case '\n':
            put('\\');
            put('n');
            break;
        case '\r':
            put('\\');
            put('r');
            break;
        case '"':
        case '\\':
            put('\\');
            put(c);
            break;
        default:
            if (c < 0x20) {
                put('\\');
                put('u');
                put('0');
                put('0');
                put(hex[c >> 4]);
                put(hex[c & 0x0F]);
            } else {
                put(c);
            }
            break;
        }
    }
    put('"');
}

JsonGrammar Json::top()
{
    // JSON_NONE stands for the root level, outside any container.
    return m_depth ? m_stack[m_depth - 1] : JSON_NONE;
}

void Json::push(JsonGrammar kind)
{
    if (m_error != ERR_OK)
        return;
    // The vector has no removal: levels above m_depth are reused.
    if (m_depth < m_stack.count())
        m_stack[m_depth] = kind;
    else if (m_stack.append(kind) != 0) {
        fail(ERR_SYNTAX);
        return;
    }
    ++m_depth;
    // A fresh level has no item yet, so its first item gets no comma.
    m_lastKind = JSON_NONE;
}

// Checks that a value (or, with `member`, an object member) may stand here and writes the
// separating comma. False once an error is stored.
bool Json::beginItem(bool member)
{
    if (m_error != ERR_OK)
        return false;
    switch (top()) {
    case JSON_NONE:
        // Exactly one root value.
        if (member || m_lastKind != JSON_NONE)
            fail(ERR_SYNTAX);
        break;
    // Trace: openObject, then openObjectVar("a"), addInt(1), closeObjectVar and
    // openObjectVar("b"). The first member sees m_lastKind JSON_NONE, so no comma is written.
    // closeObjectVar leaves JSON_MEMBER here, so "b" gets a comma, giving {"a":1,"b":
    case JSON_OBJECT:
        if (!member)
            fail(ERR_SYNTAX);
        else if (m_lastKind != JSON_NONE)
            put(',');
        break;
    // A member takes exactly one value after its key, and a second value gives ERR_SYNTAX.
    case JSON_MEMBER:
        if (member || m_lastKind != JSON_NONE)
            fail(ERR_SYNTAX);
        break;
    default: // JSON_ARRAY
        if (member)
            fail(ERR_SYNTAX);
        else if (m_lastKind != JSON_NONE)
            put(',');
        break;
    }
    return m_error == ERR_OK;
}

ErrorCode Json::openObject()
{
    if (beginItem(false)) {
        put('{');
        push(JSON_OBJECT);
    }
    return m_error;
}

ErrorCode Json::openArray()
{
    if (beginItem(false)) {
        put('[');
        push(JSON_ARRAY);
    }
    return m_error;
}

ErrorCode Json::openObjectVar(const char* key)
{
    if (beginItem(true)) {
        putString(key);
        put(':');
        push(JSON_MEMBER);
    }
    return m_error;
}

void Json::addString(const char* text)
{
    if (beginItem(false)) {
        putString(text);
        m_lastKind = JSON_STRING;
    }
}

void Json::addInt(int32_t value)
{
    if (!beginItem(false))
        return;
    String digits(16);
    digits.int2string(value, 0, 0, '.', false);
    // The digits from int2string are copied byte by byte through put, so they share the buffer and
    // the error handling.
    for (const char* p = digits.c_str(); *p; ++p)
        put(static_cast<unsigned char>(*p));
    m_lastKind = JSON_INTEGER;
}

ErrorCode Json::closeArray()
{
    if (m_error != ERR_OK)
        return m_error;
    if (top() != JSON_ARRAY) {
        fail(ERR_SYNTAX);
        return m_error;
    }
    put(']');
    // Popping the level sets the parent's m_lastKind, so the parent's next item gets a comma.
    --m_depth;
    m_lastKind = JSON_ARRAY;
    return m_error;
}

ErrorCode Json::closeObject()
{
    if (m_error != ERR_OK)
        return m_error;
    if (top() != JSON_OBJECT) {
        fail(ERR_SYNTAX);
        return m_error;
    }
    put('}');
    --m_depth;
    m_lastKind = JSON_OBJECT;
    return m_error;
}

// A member closed without a value would leave a document the reader refuses.
ErrorCode Json::closeObjectVar()
{
    if (m_error != ERR_OK)
        return m_error;
    if (top() != JSON_MEMBER || m_lastKind == JSON_NONE) {
        fail(ERR_SYNTAX);
        return m_error;
    }
    // A member writes no closing byte. Popping it only marks the object as holding an item.
    --m_depth;
    m_lastKind = JSON_MEMBER;
    return m_error;
}

ErrorCode Json::closeFile()
{
    if (m_error == ERR_OK) {
        // The final call sends the buffered rest with the last flag set, even when it is empty.
        if (!m_writeCallback
            || m_writeCallback(m_buffer, m_position, false, true, m_device) < 0)
            m_error = ERR_NO_DEVICE;
        m_position = 0;
        // Unclosed containers are refused only after the flush, so the device already holds the
        // partial document when ERR_SYNTAX is returned.
        if (m_error == ERR_OK && m_depth != 0)
            m_error = ERR_SYNTAX;
    }
    // The device is closed even after an error.
    if (m_device)
        m_device->close();
    qCDebug(kadrelCore, "Close file");
    return m_error;
}
