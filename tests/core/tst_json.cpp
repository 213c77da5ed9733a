/*
 * Tests for a JSON reader and writer that move bytes through callbacks over a QIODevice.
 * Json::Parse pulls chunks with a read callback such as ReadChunk and builds a tree of JsonValue
 * nodes. It can offer each finished value to an element callback that keeps, drops or stops, and
 * keeps the previous root when a parse fails. Lookups find members ignoring case, sorting the
 * member list on first use, or elements by index. The writer is driven by openFile, open and close
 * calls and values; it sends output through a write callback in 128-byte pieces and keeps its
 * first error until the next openFile.
 */
#include <QtTest>

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include "json.h"
#include "json_fs.h"

namespace {

// A null string shows as <null>, so a missing result still gives comparable text; the length comes
// from the String, so embedded bytes are kept.
QByteArray bytesOf(const String* text)
{
    return text ? QByteArray(text->c_str(), int(text->length())) : QByteArray("<null>");
}

// Compact text of a tree in document order; quotes, backslashes and bytes below 0x20 are
// shown as <XX>, so that a decoded escape cannot be mistaken for its source text.
QByteArray dumpText(const String* text)
{
    QByteArray out = "\"";
    for (char c : bytesOf(text)) {
        const auto b = static_cast<unsigned char>(c);
        // The hex is padded to two digits and upper-cased, so a tab shows as <09> and a backslash
        // as <5C>.
        if (b < 0x20 || b == '"' || b == '\\')
            out += '<' + QByteArray::number(b, 16).rightJustified(2, '0').toUpper() + '>';
        else
            out += c;
    }
    return out + '"';
}

// Serialises a tree as compact text in document order with no blanks; a null pointer gives <null>
// and any kind not listed gives none.
QByteArray dump(JsonValue* value)
{
    if (!value)
        return "<null>";
    switch (value->getKind()) {
    case JSON_INTEGER:
        return QByteArray::number(*value->getInt());
    case JSON_STRING:
        return dumpText(value->getString());
    case JSON_ARRAY: {
        QByteArray out = "[";
        Vector<JsonValue*>* elements = value->getArray();
        for (int i = 0; i < elements->count(); ++i)
            out += (i ? "," : "") + dump((*elements)[i]);
        return out + ']';
    }
    case JSON_OBJECT: {
        QByteArray out = "{";
        Vector<JsonKeyValue*>* members = value->getObject();
        for (int i = 0; i < members->count(); ++i) {
            JsonKeyValue* member = (*members)[i];
            // Keys go through dumpText like strings; each member holds its value inside itself,
            // hence the address.
            out += (i ? "," : "") + dumpText(&member->key) + ':' + dump(&member->value);
        }
        return out + '}';
    }
    default:
        return "none";
    }
}

// The QBuffer is passed unopened; Parse opens it through ReadChunk, as readFromFile shows for a
// closed QFile.
ErrorCode parseBytes(Json& json, const QByteArray& bytes, JsonElementCallback callback = nullptr,
                     void* user = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    return json.Parse(ReadChunk, callback, &buffer, user);
}

// Reads at most g_chunk bytes per call, so that tokens cross buffer refills anywhere.
int g_chunk = Json::kBufferSize;
// The bool argument is ignored; each call asks the device for no more than g_chunk bytes, so the
// parser's refills fall wherever g_chunk places them.
int trickleRead(unsigned char* buffer, int capacity, bool, QIODevice* device)
{
    return int(device->read(reinterpret_cast<char*>(buffer), qMin(capacity, g_chunk)));
}

// Write callback calls as "length/first/last", passed on to WriteBuffer.
QStringList g_writeCalls;
// Logs each call before passing it on, so a test can compare the exact sequence of lengths and
// flags.
int recordingWrite(const unsigned char* buffer, int length, bool first, bool last, QIODevice* device)
{
    g_writeCalls << QStringLiteral("%1/%2/%3").arg(length).arg(int(first)).arg(int(last));
    return WriteBuffer(buffer, length, first, last, device);
}

// Runs writer calls given as words: { } [ ] k:KEY K i:NUMBER s:TEXT
void runScript(Json& json, const QString& script)
{
    // Words are split on spaces, so a key or text given here cannot contain one; empty parts are
    // skipped.
    for (const QString& op : script.split(' ', Qt::SkipEmptyParts)) {
        // Everything after the two-character prefix; for s: alone this is an empty string.
        const QByteArray arg = op.mid(2).toUtf8();
        // Brackets and braces call the container functions; K closes a member opened with k:, and
        // any other word aborts the test run.
        if (op == "{")
            json.openObject();
        else if (op == "}")
            json.closeObject();
        else if (op == "[")
            json.openArray();
        else if (op == "]")
            json.closeArray();
        else if (op == "K")
            json.closeObjectVar();
        else if (op.startsWith("k:"))
            json.openObjectVar(arg.constData());
        else if (op.startsWith("i:"))
            json.addInt(arg.toInt());
        else if (op.startsWith("s:"))
            json.addString(arg.constData());
        else
            qFatal("bad writer script word");
    }
}

// Writes a whole script into a fresh buffer and returns closeFile's code; the output holds
// whatever reached the device, also when the code is an error.
ErrorCode writeScript(const QString& script, QByteArray* output)
{
    QBuffer buffer;
    Json json;
    // openFile's own result is not checked here; a failure there shows up as closeFile's code.
    json.openFile(WriteBuffer, &buffer);
    runScript(json, script);
    const ErrorCode code = json.closeFile();
    *output = buffer.data();
    return code;
}

// Accepts `limit` bytes, then writes short and fails; reading always fails.
class LimitedDevice : public QIODevice
{
public:
    explicit LimitedDevice(qint64 limit) : m_limit(limit) {}
    // Every byte accepted so far, kept for inspection after the test.
    QByteArray written;

protected:
    // Every read fails, which readDeviceErrors uses to test a failing input.
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        // room falls to zero once limit bytes are stored; from then on every write fails.
        const qint64 room = m_limit - written.size();
        if (room <= 0)
            return -1;
        // A request larger than the room is cut, so the caller sees a short write of exactly room
        // bytes.
        size = qMin(size, room);
        written.append(data, int(size));
        return size;
    }

private:
    // Total number of bytes the device ever accepts.
    qint64 m_limit;
};

// Element callbacks.
QList<QByteArray> g_offered;
// Records every offered value and keeps it, to show the order in which values are offered.
bool recordAll(JsonValue* value, JsonError*, void*)
{
    g_offered << dump(value);
    return true;
}
bool dropNegative(JsonValue* value, JsonError*, void*)
{
    // Drops only negative integers; getInt is null for other kinds, which are all kept.
    return !(value->getInt() && *value->getInt() < 0);
}
// Sets an error code and keeps the value; the parse must stop and return that code.
bool stopWith6(JsonValue*, JsonError* error, void*)
{
    error->code = ERR_WRONG_ENTRY;
    return true;
}
// Drops the value and sets a code no named constant has, to show any code is passed through.
bool dropAndStopWith42(JsonValue*, JsonError* error, void*)
{
    error->code = ErrorCode(42);
    return false;
}
// Counts the offers; a code not fresh at an offer spoils the count.
bool countCalls(JsonValue*, JsonError* error, void* user)
{
    *static_cast<int*>(user) += error->code == ERR_OK ? 1 : 1000;
    return true;
}

// Switches the debug output of the core logging category on or off for the whole process.
void enableDebugMessages(bool on)
{
    QLoggingCategory::setFilterRules(on ? QStringLiteral("kadrel.core.debug=true")
                                        : QStringLiteral("kadrel.core.debug=false"));
}

} // namespace

class TestJson : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parse_data();
    void parse();
    void truncatedDocumentsFail();
    void refillsAcrossTokens_data();
    void refillsAcrossTokens();
    void failedParseKeepsPreviousRoot();
    void resetClearsRoot();
    void valueAccessors();

    void memberLookup();
    void memberLookupManyKeys();
    void lookupKindMismatch_data();
    void lookupKindMismatch();
    void elementLookup_data();
    void elementLookup();

    void callbackSeesValuesDepthFirst();
    void callbackDropsElements();
    void callbackStopsParse();

    void readFromFile();
    void readDeviceErrors();
    void callbacksOverDevices();

    void writer_data();
    void writer();
    void writerErrorIsSticky();
    void writerBuffersOf128();
    void writerEscapesControlBytes();
    void writerOutputReadsBack_data();
    void writerOutputReadsBack();
    void writerDeepNesting();
    void writeToFile();
    void writeDeviceErrors();
};

void TestJson::initTestCase()
{
    // "Close file" after every parse would drown the output; the tests about the
    // messages switch them on.
    enableDebugMessages(false);
}

void TestJson::parse_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("tree");

    // Containers
    QTest::newRow("empty array") << QByteArray("[]") << 0 << QByteArray("[]");
    // A comma before the closing bracket is accepted in arrays, unlike in objects (see object
    // trailing comma below).
    QTest::newRow("array of one, trailing comma") << QByteArray("[1,]") << 0 << QByteArray("[1]");
    QTest::newRow("array of two, trailing comma") << QByteArray("[1,2,]") << 0 << QByteArray("[1,2]");
    // Line comments run to the end of the line, before the root or inside it.
    QTest::newRow("first line ends in a comment")
        << QByteArray("[ // first\n 1,\n 2 // two\n]") << 0 << QByteArray("[1,2]");
    QTest::newRow("comment before the root") << QByteArray("// head\n{\"a\":1}") << 0
                                             << QByteArray("{\"a\":1}");
    QTest::newRow("object") << QByteArray("{\"a\":1,\"b\":\"x\"}") << 0
                            << QByteArray("{\"a\":1,\"b\":\"x\"}");
    QTest::newRow("nested with blanks")
        << QByteArray("\t\r\n { \"a\" : [ 1 , { \"b\" : [ ] } ] ,\r\n\"c\"\t:\n-7 } ") << 0
        << QByteArray("{\"a\":[1,{\"b\":[]}],\"c\":-7}");
    // Keys that differ only in case are both kept, in document order; lookups later ignore case.
    QTest::newRow("duplicate keys kept") << QByteArray("{\"a\":1,\"A\":2}") << 0
                                         << QByteArray("{\"a\":1,\"A\":2}");
    QTest::newRow("root string") << QByteArray("\"x\"") << 0 << QByteArray("\"x\"");
    // A number ended by the end of the input still counts as complete.
    QTest::newRow("root number at end of input") << QByteArray("5") << 0 << QByteArray("5");
    QTest::newRow("root number then blank") << QByteArray("-12 ") << 0 << QByteArray("-12");
    // Parsing ends once the root value closes; what follows is not checked.
    QTest::newRow("trailing content ignored") << QByteArray("{\"a\":1} rubbish {[") << 0
                                              << QByteArray("{\"a\":1}");
    QTest::newRow("trailing control bytes ignored") << QByteArray("[1]\x01\x02", 5) << 0
                                                    << QByteArray("[1]");

    // Numbers
    QTest::newRow("2^32 + 1") << QByteArray("[4294967297]") << 0 << QByteArray("[1]");
    // A minus sign with no digits reads as 0.
    QTest::newRow("minus then comma") << QByteArray("[-,1]") << 0 << QByteArray("[0,1]");
    QTest::newRow("minus alone") << QByteArray("[-]") << 0 << QByteArray("[0]");
    // 2147483648 wraps to -2147483648, and -0 gives 0.
    QTest::newRow("32-bit limits")
        << QByteArray("[2147483647,-2147483648,2147483648,-0]") << 0
        << QByteArray("[2147483647,-2147483648,-2147483648,0]");
    QTest::newRow("leading zeros") << QByteArray("[007]") << 0 << QByteArray("[7]");
    // Code 4 is the syntax error, compared with ERR_SYNTAX elsewhere in these tests; rows with 3
    // are lexical errors.
    QTest::newRow("minus minus") << QByteArray("[--1]") << 4 << QByteArray();
    // A fraction gives a different code as a member value than as an array element.
    QTest::newRow("member value 1.5") << QByteArray("{\"a\":1.5}") << 3 << QByteArray();
    QTest::newRow("element 1.5") << QByteArray("[1.5]") << 4 << QByteArray();
    QTest::newRow("plus sign") << QByteArray("[+1]") << 3 << QByteArray();
    QTest::newRow("fraction without digit") << QByteArray("[.5]") << 3 << QByteArray();
    // Only integers, strings, arrays and objects are read: true and null are lexical errors.
    QTest::newRow("word true") << QByteArray("[true]") << 3 << QByteArray();
    QTest::newRow("root null") << QByteArray("null") << 3 << QByteArray();

    // Strings
    QTest::newRow("escapes")
        << QByteArray("[\"\\\"\\\\\\n\\r\\t\"]") << 0 << QByteArray("[\"<22><5C><0A><0D><09>\"]");
    // Escapes other than quote, backslash, n, r and t keep their backslash and letter.
    QTest::newRow("unknown escapes kept") << QByteArray("[\"\\q\\/\\b\"]") << 0
                                          << QByteArray("[\"<5C>q<5C>/<5C>b\"]");
    QTest::newRow("\\u0041 kept") << QByteArray("[\"\\u0041\"]") << 0
                                  << QByteArray("[\"<5C>u0041\"]");
    QTest::newRow("\\u00e9 kept") << QByteArray("[\"\\u00e9\"]") << 0
                                  << QByteArray("[\"<5C>u00e9\"]");
    QTest::newRow("\\u0020 kept") << QByteArray("[\"\\u0020\"]") << 0
                                  << QByteArray("[\"<5C>u0020\"]");
    QTest::newRow("\\u0000 kept") << QByteArray("[\"\\u0000\"]") << 0
                                  << QByteArray("[\"<5C>u0000\"]");
    // Hex digits may be upper or lower case.
    QTest::newRow("control escapes decoded")
        << QByteArray("[\"\\u001f\\u001F\\u0001\\u0010\\u000a\\u0009x\"]") << 0
        << QByteArray("[\"<1F><1F><01><10><0A><09>x\"]");
    QTest::newRow("short \\u before quote") << QByteArray("[\"\\u00\"]") << 0
                                            << QByteArray("[\"<5C>u00\"]");
    QTest::newRow("\\u001 before quote") << QByteArray("[\"\\u001\"]") << 0
                                         << QByteArray("[\"<5C>u001\"]");
    QTest::newRow("\\u before an escape") << QByteArray("[\"\\u\\t\\u0\\\"\"]") << 0
                                          << QByteArray("[\"<5C>u<09><5C>u0<22>\"]");
    QTest::newRow("\\u with a non-hex digit") << QByteArray("[\"\\u001g\"]") << 0
                                              << QByteArray("[\"<5C>u001g\"]");
    // A control byte inside an unfinished escape is still a lexical error.
    QTest::newRow("\\u cut by a control byte") << QByteArray("[\"\\u00\x01\"]") << 3
                                               << QByteArray();
    QTest::newRow("escaped key") << QByteArray("{\"\\u0009k\\n\":1}") << 0
                                 << QByteArray("{\"<09>k<0A>\":1}");
    // Raw control bytes, NUL included, are lexical errors inside and outside strings.
    QTest::newRow("raw tab in string") << QByteArray("[\"a\tb\"]") << 3 << QByteArray();
    QTest::newRow("raw line feed in string") << QByteArray("[\"a\nb\"]") << 3 << QByteArray();
    QTest::newRow("NUL in string") << QByteArray("[\"a\0b\"]", 7) << 3 << QByteArray();
    QTest::newRow("NUL outside string") << QByteArray("[\0]", 3) << 3 << QByteArray();
    QTest::newRow("NUL at root") << QByteArray("\0", 1) << 3 << QByteArray();
    QTest::newRow("backslash then control byte") << QByteArray("[\"\\\x01\"]") << 3 << QByteArray();
    QTest::newRow("backslash then line feed") << QByteArray("[\"\\\n\"]") << 3 << QByteArray();
    // Bytes from 0x7F up are copied unchanged, so UTF-8 passes through undecoded.
    QTest::newRow("UTF-8 passes") << QByteArray("[\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"]") << 0
                                  << QByteArray("[\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"]");
    QTest::newRow("high bytes pass") << QByteArray("[\"\x7F\xFF\x80\"]") << 0
                                     << QByteArray("[\"\x7F\xFF\x80\"]");
    QTest::newRow("comment marker in string") << QByteArray("[\"a//b\"]") << 0
                                              << QByteArray("[\"a//b\"]");

    // Comments
    QTest::newRow("lone slash") << QByteArray("/ {}") << 3 << QByteArray();
    QTest::newRow("block comment") << QByteArray("/* c */ {}") << 3 << QByteArray();
    // A slash where a comma is expected counts as a syntax error instead.
    QTest::newRow("slash after element") << QByteArray("[1 / 2]") << 4 << QByteArray();
    QTest::newRow("comment cut by the end") << QByteArray("[1, // cut") << 3 << QByteArray();
    // Input holding only a comment has no value, which is a syntax error.
    QTest::newRow("only a comment") << QByteArray("// nothing\n") << 4 << QByteArray();

    // Incomplete and malformed documents
    QTest::newRow("empty input") << QByteArray() << 4 << QByteArray();
    QTest::newRow("blanks only") << QByteArray("  \n\t\r\n") << 4 << QByteArray();
    QTest::newRow("brace and blank lines") << QByteArray("{ \n\n   \n") << 4 << QByteArray();
    QTest::newRow("bracket only") << QByteArray("[") << 4 << QByteArray();
    QTest::newRow("cut after key") << QByteArray("{\"a\"") << 4 << QByteArray();
    QTest::newRow("cut after colon") << QByteArray("{\"a\":") << 4 << QByteArray();
    QTest::newRow("cut in a number") << QByteArray("{\"a\":12") << 4 << QByteArray();
    QTest::newRow("cut after a member") << QByteArray("{\"a\":12,") << 4 << QByteArray();
    QTest::newRow("cut in a string value") << QByteArray("{\"a\":\"xy") << 3 << QByteArray();
    QTest::newRow("cut in an element string") << QByteArray("[\"ab") << 3 << QByteArray();
    QTest::newRow("cut after a backslash") << QByteArray("[\"ab\\") << 3 << QByteArray();
    QTest::newRow("cut in a key") << QByteArray("{\"ke") << 4 << QByteArray();
    // Empty objects are rejected, at the root and inside arrays, unlike empty arrays.
    QTest::newRow("empty object") << QByteArray("{}") << 4 << QByteArray();
    QTest::newRow("empty object inside") << QByteArray("[{}]") << 4 << QByteArray();
    QTest::newRow("object trailing comma") << QByteArray("{\"a\":1,}") << 4 << QByteArray();
    QTest::newRow("member without value") << QByteArray("{\"a\":}") << 4 << QByteArray();
    QTest::newRow("missing colon") << QByteArray("{\"a\" 1}") << 4 << QByteArray();
    QTest::newRow("number as key") << QByteArray("{1:2}") << 4 << QByteArray();
    QTest::newRow("members without comma") << QByteArray("{\"a\":1 \"b\":2}") << 4 << QByteArray();
    QTest::newRow("elements without comma") << QByteArray("[1 2]") << 4 << QByteArray();
    QTest::newRow("leading comma") << QByteArray("[,1]") << 4 << QByteArray();
    QTest::newRow("double comma") << QByteArray("[1,,2]") << 4 << QByteArray();
    QTest::newRow("closing bracket at root") << QByteArray("]") << 4 << QByteArray();
    QTest::newRow("colon at root") << QByteArray(":") << 4 << QByteArray();
    QTest::newRow("array closed by brace") << QByteArray("[1}") << 4 << QByteArray();
    QTest::newRow("object closed by bracket") << QByteArray("{\"a\":1]") << 4 << QByteArray();
    // A bad byte where a comma is expected gives the lexical code, but where a key or a colon is
    // expected it gives the syntax code.
    QTest::newRow("lexical error after member") << QByteArray("{\"a\":1 @}") << 3 << QByteArray();
    QTest::newRow("lexical error for a key") << QByteArray("{@:1}") << 4 << QByteArray();
    QTest::newRow("lexical error for the colon") << QByteArray("{\"a\"@1}") << 4 << QByteArray();

    // Nesting depth
    const int limit = Json::kMaxDepth;
    QTest::newRow("arrays at the depth limit")
        << QByteArray(limit, '[') + QByteArray(limit, ']') << 0
        << QByteArray(limit, '[') + QByteArray(limit, ']');
    QTest::newRow("arrays past the depth limit")
        << QByteArray(limit + 1, '[') + QByteArray(limit + 1, ']') << 4 << QByteArray();
    QTest::newRow("objects at the depth limit")
        << QByteArray("{\"a\":").repeated(limit) + '1' + QByteArray(limit, '}') << 0
        << QByteArray("{\"a\":").repeated(limit) + '1' + QByteArray(limit, '}');
    QTest::newRow("objects past the depth limit")
        << QByteArray("{\"a\":").repeated(limit + 1) + '1' + QByteArray(limit + 1, '}') << 4
        << QByteArray();
    // Far past the limit the result is the same syntax code.
    QTest::newRow("100000 open brackets") << QByteArray(100000, '[') << 4 << QByteArray();
    // Each repeat opens an array and an object, two levels at a time.
    QTest::newRow("mixed nesting past the limit")
        << QByteArray("[{\"k\":").repeated(200) << 4 << QByteArray();
}

void TestJson::parse()
{
    QFETCH(QByteArray, document);
    QFETCH(int, code);
    QFETCH(QByteArray, tree);

    Json json;
    // Both the return value and getError must give the row's code.
    QCOMPARE(int(parseBytes(json, document)), code);
    QCOMPARE(int(json.getError()), code);
    if (code == 0)
        QCOMPARE(dump(json.getRoot()), tree);
    else
        QCOMPARE(json.getRoot()->getKind(), JSON_NONE);
}

// Every cut of a document, at any byte, fails (3 or 4) instead of giving a partial tree.
void TestJson::truncatedDocumentsFail()
{
    // Holds objects, arrays, negative numbers, escapes, an empty array, a comment and a trailing
    // comma, so cuts fall inside each kind of token.
    const QByteArray document =
        "{\"a\":[1,-22,\"x\\ty\\u0001\",{\"b\":\"c\"},[]], // note\n\"d\":{\"e\":[7,]},\"f\":\"g\"}";
    Json json;
    // The whole document must parse, so any error below comes from the cut alone.
    QCOMPARE(parseBytes(json, document), ERR_OK);
    // Lengths 0 to size - 1: every proper prefix, the empty one included.
    for (int length = 0; length < document.size(); ++length) {
        Json cut;
        const ErrorCode code = parseBytes(cut, document.left(length));
        if (code != ERR_LEXICAL && code != ERR_SYNTAX)
            QFAIL(qPrintable(QStringLiteral("cut at %1 gave %2").arg(length).arg(int(code))));
    }
}

void TestJson::refillsAcrossTokens_data()
{
    QTest::addColumn<int>("chunk");
    // 128 matches the boundaries the document is laid out against, 127 moves each refill by one
    // byte per call, and 7 and 1 split nearly every token.
    QTest::newRow("128") << 128;
    QTest::newRow("127") << 127;
    QTest::newRow("7") << 7;
    QTest::newRow("1") << 1;
}

// A document of several buffers with tokens placed across the 128-byte boundaries.
void TestJson::refillsAcrossTokens()
{
    QFETCH(int, chunk);

    QByteArray doc = "[";
    // Pads with blanks up to offset, putting a line feed at each multiple of 17 so line breaks
    // fall at many places; it fails if the text has already passed offset.
    auto padTo = [&doc](int offset) {
        QVERIFY(doc.size() <= offset);
        while (doc.size() < offset)
            doc += (doc.size() % 17 == 0) ? '\n' : ' ';
    };
    padTo(120);
    // The quote sits at 120 and the string ends at 141, so the boundary at 128 splits it.
    doc += '"' + QByteArray(20, 'a') + "\","; // string over 128
    padTo(253);
    // The digits occupy 253 to 261, across 256.
    doc += "123456789,"; // number over 256
    padTo(382);
    doc += "\"\\t\","; // backslash at 383, 't' at 384
    padTo(508);
    // Backslash at 509 and the four digits at 511 to 514, so the escape spans 512.
    doc += "\"\\u0001\","; // escape over 512
    padTo(630);
    doc += "// comment over the boundary at 640\n";
    padTo(762);
    doc += "{\"key\":-42},"; // colon at 768
    padTo(895);
    doc += "-2147483648,"; // minus at 895, digits from 896
    padTo(1020);
    // A 300-byte string from 1021 on covers two whole 128-byte buffers.
    doc += '"' + QByteArray(300, 'z') + "\"]";
    // These checks confirm that the padding put the tokens where the comments say.
    QCOMPARE(doc.indexOf("//"), 630);
    QCOMPARE(doc.indexOf(':'), 768);

    const QByteArray expected = "[\"" + QByteArray(20, 'a') + "\",123456789,\"<09>\",\"<01>\","
                                "{\"key\":-42},-2147483648,\"" + QByteArray(300, 'z') + "\"]";

    // trickleRead reads at most g_chunk bytes, so the refill points move with each row.
    g_chunk = chunk;
    QBuffer buffer;
    buffer.setData(doc);
    Json json;
    QCOMPARE(json.Parse(trickleRead, nullptr, &buffer, nullptr), ERR_OK);
    QCOMPARE(dump(json.getRoot()), expected);
}

void TestJson::failedParseKeepsPreviousRoot()
{
    Json json;
    QCOMPARE(parseBytes(json, "{\"a\":[1,2]}"), ERR_OK);
    // The cut parse fails and the earlier tree stays as the root; a later successful parse
    // replaces it.
    QCOMPARE(parseBytes(json, "{\"b\":[3,"), ERR_SYNTAX);
    QCOMPARE(dump(json.getRoot()), QByteArray("{\"a\":[1,2]}"));
    QCOMPARE(parseBytes(json, "[\"x\"]"), ERR_OK);
    QCOMPARE(dump(json.getRoot()), QByteArray("[\"x\"]"));
}

void TestJson::resetClearsRoot()
{
    Json json;
    QCOMPARE(parseBytes(json, "{\"a\":1}"), ERR_OK);
    // reset empties the root and clears the error code.
    json.reset();
    QCOMPARE(json.getRoot()->getKind(), JSON_NONE);
    QCOMPARE(json.getError(), ERR_OK);
    // Still usable for a parse afterwards.
    QCOMPARE(parseBytes(json, "[2]"), ERR_OK);
    QCOMPARE(dump(json.getRoot()), QByteArray("[2]"));
}

void TestJson::valueAccessors()
{
    JsonValue value;
    QCOMPARE(value.getKind(), JSON_NONE);
    // A fresh value has no kind and every typed getter returns null.
    QVERIFY(!value.getInt() && !value.getString() && !value.getArray() && !value.getObject());

    int32_t number = -5;
    value.setValue(JSON_INTEGER, &number);
    number = 9; // copied, not referenced
    QCOMPARE(*value.getInt(), -5);
    QVERIFY(!value.getString());

    // A string payload is passed by pointer and kept by the value; the next setValue frees it.
    auto* text = new String;
    text->append("abc");
    value.setValue(JSON_STRING, text);
    QCOMPARE(value.getString(), text);
    QVERIFY(!value.getInt());

    auto* elements = new Vector<JsonValue*>;
    auto* element = new JsonValue;
    // The element takes the value of number, which is now 9.
    element->setValue(JSON_INTEGER, &number);
    elements->append(element);
    value.setValue(JSON_ARRAY, elements); // frees the string
    QCOMPARE(dump(&value), QByteArray("[9]"));
    value.setValue(JSON_ARRAY, elements); // the same payload again is kept
    QCOMPARE(dump(&value), QByteArray("[9]"));

    value.setValue(JSON_MEMBER, nullptr); // not a value kind
    QCOMPARE(value.getKind(), JSON_NONE);

    // An empty object can be built directly, even though the reader rejects {}.
    value.setValue(JSON_OBJECT, new Vector<JsonKeyValue*>);
    QCOMPARE(value.getObject()->count(), uint16_t(0));
    value.reset();
    QCOMPARE(value.getKind(), JSON_NONE);
    QVERIFY(!value.getObject());
}

void TestJson::memberLookup()
{
    Json json;
    QCOMPARE(parseBytes(json, "{\"Alpha\":1,\"beta\":\"two\",\"GAMMA\":[3],\"Delta\":{\"x\":4},"
                              "\"a\":5,\"AB\":6,\"b1\":7,\"_u\":8}"),
             ERR_OK);
    Vector<JsonKeyValue*>* members = json.getRoot()->getObject();
    QVERIFY(members);
    // Parsing keeps document order; the list is sorted only by the first lookup.
    QVERIFY(!members->isSorted());

    QVERIFY(Json::findInt("alpha", members));
    QCOMPARE(*Json::findInt("alpha", members), 1);
    // The first lookup sorted the members in place, so later lookups find the list already
    // ordered.
    QVERIFY(members->isSorted());
    QCOMPARE(*Json::findInt("ALPHA", members), 1);
    QCOMPARE(bytesOf(Json::findString("BeTa", members)), QByteArray("two"));
    QCOMPARE(Json::findArray("gamma", members)->count(), uint16_t(1));
    QCOMPARE(*Json::findInt(0, Json::findArray("gamma", members)), 3);
    // Lookups chain: a found array or object is searched with the same functions.
    QCOMPARE(*Json::findInt("X", Json::findObject("delta", members)), 4);
    QCOMPARE(*Json::findInt("A", members), 5);
    QCOMPARE(*Json::findInt("ab", members), 6);
    QCOMPARE(*Json::findInt("B1", members), 7);
    QCOMPARE(*Json::findInt("_U", members), 8);

    // After the lookup the members are in key order, ignoring case.
    QByteArrayList keys;
    for (JsonKeyValue* member : *members)
        keys << bytesOf(&member->key);
    // '_' (0x5F) lies between the upper-case letters (0x41 to 0x5A) and the lower-case ones (0x61
    // to 0x7A), so _u before a shows keys are compared after folding to lower case.
    QCOMPARE(keys, (QByteArrayList{"_u", "a", "AB", "Alpha", "b1", "beta", "Delta", "GAMMA"}));

    // Only whole keys match: a prefix or a longer key finds nothing.
    QVERIFY(!Json::findInt("alph", members));
    QVERIFY(!Json::findInt("alphaa", members));
    // An empty key, a null key, a null list and an empty list all give null.
    QVERIFY(!Json::findInt("", members));
    QVERIFY(!Json::findInt(static_cast<const char*>(nullptr), members));
    QVERIFY(!Json::findInt("a", static_cast<Vector<JsonKeyValue*>*>(nullptr)));
    Vector<JsonKeyValue*> empty;
    QVERIFY(!Json::findString("a", &empty));
}

// Every key of objects of 1 to 70 members is found, and absent keys between them are not.
void TestJson::memberLookupManyKeys()
{
    for (int n = 1; n <= 70; ++n) {
        QByteArray doc = "{";
        for (int i = 0; i < n; ++i) {
            // 71 shares no factor with any n up to 70, so each k is visited once and out of key
            // order: for n = 3 the order is 0, 2, 1.
            const int k = (i * 71) % n; // a permutation, not in key order
            // Case is mixed by k % 3, and keys use even numbers so that odd ones can serve as
            // absent keys between them.
            const QByteArray key = (k % 3 ? "Key" : "kEY") + QByteArray::number(k * 2);
            doc += (i ? "," : "") + ('"' + key + "\":") + QByteArray::number(k);
        }
        doc += '}';
        Json json;
        QCOMPARE(parseBytes(json, doc), ERR_OK);
        Vector<JsonKeyValue*>* members = json.getRoot()->getObject();
        for (int k = 0; k < n; ++k) {
            // Looked up in upper case, so every match has to ignore case.
            const QByteArray key = "KEY" + QByteArray::number(k * 2);
            int32_t* value = Json::findInt(key.constData(), members);
            if (!value || *value != k)
                QFAIL(qPrintable(QStringLiteral("%1 of %2 not found").arg(key.constData()).arg(n)));
            // Odd-numbered keys sort between existing ones and must not match a neighbour.
            const QByteArray absent = "key" + QByteArray::number(k * 2 + 1);
            QVERIFY(!Json::findInt(absent.constData(), members));
        }
    }
}

void TestJson::lookupKindMismatch_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("found"); // the lookups that give a result: i s a o
    QTest::newRow("integer") << QByteArray("int") << QByteArray("i");
    QTest::newRow("string") << QByteArray("str") << QByteArray("s");
    QTest::newRow("array") << QByteArray("arr") << QByteArray("a");
    QTest::newRow("object") << QByteArray("obj") << QByteArray("o");
    // A missing key gives null from every typed lookup.
    QTest::newRow("missing") << QByteArray("none") << QByteArray("");
}

void TestJson::lookupKindMismatch()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, found);
    Json json;
    QCOMPARE(parseBytes(json, "{\"int\":1,\"str\":\"s\",\"arr\":[],\"obj\":{\"k\":0}}"), ERR_OK);
    Vector<JsonKeyValue*>* members = json.getRoot()->getObject();
    // Each typed lookup returns a value only when the member's kind matches; the others give null
    // for the same key.
    QCOMPARE(Json::findInt(key.constData(), members) != nullptr, found.contains('i'));
    QCOMPARE(Json::findString(key.constData(), members) != nullptr, found.contains('s'));
    QCOMPARE(Json::findArray(key.constData(), members) != nullptr, found.contains('a'));
    QCOMPARE(Json::findObject(key.constData(), members) != nullptr, found.contains('o'));
}

void TestJson::elementLookup_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("found");
    QTest::newRow("integer") << 0 << QByteArray("i");
    QTest::newRow("string") << 1 << QByteArray("s");
    QTest::newRow("array") << 2 << QByteArray("a");
    QTest::newRow("object") << 3 << QByteArray("o");
    // An index equal to the count is one past the end.
    QTest::newRow("count") << 4 << QByteArray("");
    // 70000 is beyond what the 16-bit count holds; it and negative indexes all give null.
    QTest::newRow("far past") << 70000 << QByteArray("");
    QTest::newRow("negative") << -1 << QByteArray("");
    QTest::newRow("most negative") << int(INT32_MIN) << QByteArray("");
}

void TestJson::elementLookup()
{
    QFETCH(int, index);
    QFETCH(QByteArray, found);
    Json json;
    QCOMPARE(parseBytes(json, "[1,\"s\",[2],{\"k\":3}]"), ERR_OK);
    Vector<JsonValue*>* elements = json.getRoot()->getArray();
    QCOMPARE(Json::findInt(index, elements) != nullptr, found.contains('i'));
    QCOMPARE(Json::findString(index, elements) != nullptr, found.contains('s'));
    QCOMPARE(Json::findArray(index, elements) != nullptr, found.contains('a'));
    QCOMPARE(Json::findObject(index, elements) != nullptr, found.contains('o'));
    QVERIFY(!Json::findInt(index, static_cast<Vector<JsonValue*>*>(nullptr)));
    QCOMPARE(elements->count(), uint16_t(4)); // lookups never grow the list
}

void TestJson::callbackSeesValuesDepthFirst()
{
    g_offered.clear();
    Json json;
    QCOMPARE(parseBytes(json, "{\"a\":[1,2],\"b\":{\"c\":3},\"d\":\"x\"}", recordAll), ERR_OK);
    // Values are offered as soon as they are complete: children before their container, members in
    // document order.
    QCOMPARE(g_offered, (QList<QByteArray>{"1", "2", "[1,2]", "3", "{\"c\":3}", "\"x\""}));

    int calls = 0;
    // The offers here are 1, 2, [2], [1,[2]], 3, [3] and {"k":[3]}; countCalls adds 1 only while
    // the code is still ERR_OK, so exactly 7 also shows the code is fresh at each offer.
    QCOMPARE(parseBytes(json, "[[1,[2]],{\"k\":[3]}]", countCalls, &calls), ERR_OK);
    QCOMPARE(calls, 7); // the root is never offered
}

void TestJson::callbackDropsElements()
{
    Json json;
    // A dropped member disappears with its key, and the remaining elements of an array close up.
    QCOMPARE(parseBytes(json, "{\"a\":1,\"b\":-2,\"c\":[3,-4,5,-6],\"d\":-7,\"o\":{\"x\":-1}}",
                        dropNegative),
             ERR_OK);
    // An object whose members were all dropped stays, empty.
    QCOMPARE(dump(json.getRoot()), QByteArray("{\"a\":1,\"c\":[3,5],\"o\":{}}"));
}

void TestJson::callbackStopsParse()
{
    Json json;
    QCOMPARE(parseBytes(json, "[7]"), ERR_OK);
    // The callback's code becomes Parse's result, and the tree from the earlier parse stays as the
    // root.
    QCOMPARE(parseBytes(json, "{\"Type\":\"x\",\"b\":[1,2]}", stopWith6), ERR_WRONG_ENTRY);
    QCOMPARE(dump(json.getRoot()), QByteArray("[7]"));
    // A code that no named constant has is returned as it is, and the old root stays again.
    QCOMPARE(int(parseBytes(json, "[[1],{\"a\":2}]", dropAndStopWith42)), 42);
    QCOMPARE(dump(json.getRoot()), QByteArray("[7]"));
}

void TestJson::readFromFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("config.jsn");
    {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // A line comment and a final line feed, both accepted by the reader.
        out.write("{\"Version\":\"1.1.4\", // v\n\"Theme\":1}\n");
    }

    // Debug output is switched on so that the open and close messages can be required with
    // ignoreMessage.
    enableDebugMessages(true);
    QFile file(path);
    Json json;
    QTest::ignoreMessage(QtDebugMsg, qPrintable("Open file " + path));
    QTest::ignoreMessage(QtDebugMsg, "Close file");
    // Parse opens the closed QFile itself and closes it when done.
    QCOMPARE(json.Parse(ReadChunk, nullptr, &file, nullptr), ERR_OK);
    QVERIFY(!file.isOpen());
    // The lookup ignores case, so theme finds Theme.
    QCOMPARE(*Json::findInt("theme", json.getRoot()->getObject()), 1);

    // A device the caller opened is closed as well; a write-only one is reopened for reading.
    QBuffer buffer;
    buffer.setData("[1]");
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QTest::ignoreMessage(QtDebugMsg, "Close file");
    QCOMPARE(json.Parse(ReadChunk, nullptr, &buffer, nullptr), ERR_OK);
    QVERIFY(!buffer.isOpen());
    QCOMPARE(dump(json.getRoot()), QByteArray("[1]"));
    enableDebugMessages(false);
}

void TestJson::readDeviceErrors()
{
    QTemporaryDir dir;
    Json json;
    QFile missing(dir.filePath("missing.jsn"));
    // A missing file, a null device and a null read callback all give ERR_NO_DEVICE before any
    // parsing.
    QCOMPARE(json.Parse(ReadChunk, nullptr, &missing, nullptr), ERR_NO_DEVICE);
    QCOMPARE(json.Parse(ReadChunk, nullptr, nullptr, nullptr), ERR_NO_DEVICE);
    QBuffer buffer;
    buffer.setData("[1]");
    QCOMPARE(json.Parse(nullptr, nullptr, &buffer, nullptr), ERR_NO_DEVICE);

    // A read failure ends the input.
    LimitedDevice failing(0);
    // Unbuffered, so each read reaches readData, which always fails.
    QVERIFY(failing.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    QTest::ignoreMessage(QtCriticalMsg, "File error");
    // ReadChunk logs the failure as critical, and the parse ends with the syntax code, as for
    // empty input.
    QCOMPARE(json.Parse(ReadChunk, nullptr, &failing, nullptr), ERR_SYNTAX);
}

void TestJson::callbacksOverDevices()
{
    unsigned char bytes[8] = {};
    QBuffer buffer;
    buffer.setData("abc");
    // ReadChunk returns -1 without a device or with a closed one.
    QCOMPARE(ReadChunk(bytes, 8, false, nullptr), -1);
    QCOMPARE(ReadChunk(bytes, 8, false, &buffer), -1); // not open
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    // A capacity of zero or below reads nothing and returns 0.
    QCOMPARE(ReadChunk(bytes, 0, false, &buffer), 0);
    QCOMPARE(ReadChunk(bytes, -3, false, &buffer), 0);
    // Reads return the bytes copied: 2 of abc, then the last 1 though 8 were asked for, then 0 at
    // the end.
    QCOMPARE(ReadChunk(bytes, 2, false, &buffer), 2);
    QCOMPARE(ReadChunk(bytes + 2, 8, false, &buffer), 1);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(bytes), 3), QByteArray("abc"));
    QCOMPARE(ReadChunk(bytes, 8, false, &buffer), 0);
    // Writing to a device opened only for reading fails with -1.
    QCOMPARE(WriteBuffer(bytes, 3, false, false, &buffer), -1); // read-only
    buffer.close();

    QBuffer out;
    QCOMPARE(WriteBuffer(bytes, 3, false, false, nullptr), -1);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // A zero-length write returns 0; a complete write returns its length.
    QCOMPARE(WriteBuffer(bytes, 0, true, false, &out), 0);
    QCOMPARE(WriteBuffer(bytes, 3, false, true, &out), 3);
    QCOMPARE(out.data(), QByteArray("abc"));

    LimitedDevice limited(2);
    QVERIFY(limited.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    QTest::ignoreMessage(QtCriticalMsg, "File error");
    // The device takes 2 of the 3 bytes; the short write counts as failure, returns -1 and logs a
    // critical message.
    QCOMPARE(WriteBuffer(bytes, 3, false, false, &limited), -1);
}

void TestJson::writer_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<int>("code");

    // k: opens a member with its key and K closes it; the writer adds the commas between members.
    QTest::newRow("two members") << "{ k:a i:1 K k:b s:x K }"
                                 << QByteArray("{\"a\":1,\"b\":\"x\"}") << 0;
    QTest::newRow("nested") << "[ i:1 [ ] [ i:2 i:-3 ] { k:x { k:y [ s: ] K } K } i:0 ]"
                            << QByteArray("[1,[],[2,-3],{\"x\":{\"y\":[\"\"]}},0]") << 0;
    QTest::newRow("integer limits") << "[ i:2147483647 i:-2147483648 i:-1 ]"
                                    << QByteArray("[2147483647,-2147483648,-1]") << 0;
    QTest::newRow("root integer") << "i:5" << QByteArray("5") << 0;
    QTest::newRow("root string") << "s:x" << QByteArray("\"x\"") << 0;
    QTest::newRow("empty object") << "{ }" << QByteArray("{}") << 0;
    // An empty script writes nothing and is not an error.
    QTest::newRow("nothing") << "" << QByteArray() << 0;
    // Only one root value is allowed; the second is refused and nothing more is written.
    QTest::newRow("two root values") << "i:1 i:2" << QByteArray("1") << 4;
    QTest::newRow("two root objects") << "{ k:a i:1 K } { }" << QByteArray("{\"a\":1}") << 4;
    // Output stops where the misplaced call came, so each row shows what was written before the
    // error.
    QTest::newRow("value directly in object") << "{ i:1 }" << QByteArray("{") << 4;
    QTest::newRow("second value of a member") << "{ k:a i:1 s:x K }"
                                              << QByteArray("{\"a\":1") << 4;
    QTest::newRow("member at root") << "k:a i:1 K" << QByteArray() << 4;
    QTest::newRow("member in array") << "[ k:a" << QByteArray("[") << 4;
    // openObjectVar writes the key and colon at once, so they are already out when the second key
    // is refused.
    QTest::newRow("member in member") << "{ k:a k:b" << QByteArray("{\"a\":") << 4;
    // closeFile fails while an object or a member is still open.
    QTest::newRow("object still open") << "{ k:a i:1 K" << QByteArray("{\"a\":1") << 4;
    QTest::newRow("member still open") << "{ k:a i:1" << QByteArray("{\"a\":1") << 4;
    QTest::newRow("array closed as object") << "[ }" << QByteArray("[") << 4;
    QTest::newRow("object closed as array") << "{ ]" << QByteArray("{") << 4;
    QTest::newRow("object closed before member") << "{ k:a i:1 }" << QByteArray("{\"a\":1") << 4;
    QTest::newRow("member closed without value") << "{ k:a K }" << QByteArray("{\"a\":") << 4;
    QTest::newRow("member closed at root") << "K" << QByteArray() << 4;
    QTest::newRow("close at root") << "]" << QByteArray() << 4;
    QTest::newRow("nothing written after an error") << "[ i:1 } i:2 ] s:x"
                                                    << QByteArray("[1") << 4;
}

void TestJson::writer()
{
    QFETCH(QString, script);
    QFETCH(QByteArray, output);
    QFETCH(int, code);

    QByteArray written;
    QCOMPARE(int(writeScript(script, &written)), code);
    QCOMPARE(written, output);
    // Empty output and {} are not read back, because the reader rejects empty input and empty
    // objects.
    if (code == 0 && !output.isEmpty() && output != "{}") {
        Json json;
        QCOMPARE(parseBytes(json, written), ERR_OK);
    }
}

void TestJson::writerErrorIsSticky()
{
    QBuffer buffer;
    Json json;
    QCOMPARE(json.openFile(WriteBuffer, &buffer), ERR_OK);
    QCOMPARE(json.openObject(), ERR_OK);
    // A value placed straight inside an object, with no member open, sets the syntax error.
    json.addInt(1);
    QCOMPARE(json.getError(), ERR_SYNTAX);
    // From then on every call returns the stored error and writes nothing more.
    QCOMPARE(json.openArray(), ERR_SYNTAX);
    QCOMPARE(json.openObjectVar("a"), ERR_SYNTAX);
    QCOMPARE(json.closeObjectVar(), ERR_SYNTAX);
    QCOMPARE(json.closeObject(), ERR_SYNTAX);
    QCOMPARE(json.closeFile(), ERR_SYNTAX);
    QCOMPARE(buffer.data(), QByteArray("{"));

    // The next document starts clean.
    QBuffer second;
    // openFile starts a new document and clears the old error.
    QCOMPARE(json.openFile(WriteBuffer, &second), ERR_OK);
    json.addInt(3);
    QCOMPARE(json.closeFile(), ERR_OK);
    QCOMPARE(second.data(), QByteArray("3"));
}

// Output goes out in buffers of 128 bytes, the rest with the last flag.
void TestJson::writerBuffersOf128()
{
    QByteArray expected = "[";
    QBuffer buffer;
    Json json;
    g_writeCalls.clear();
    QCOMPARE(json.openFile(recordingWrite, &buffer), ERR_OK);
    json.openArray();
    for (int i = 0; i < 30; ++i) {
        // Strings of growing length end in a tab and a quote, which the writer escapes, so the
        // output length is no simple multiple.
        const QByteArray text = QByteArray(i, char('a' + i % 26)) + "\t\"";
        json.addString(text.constData());
        json.addInt(i * 1000003);
        expected += (i ? ",\"" : "\"") + QByteArray(i, char('a' + i % 26)) + "\\t\\\"\","
                    + QByteArray::number(i * 1000003);
    }
    json.closeArray();
    expected += ']';
    QCOMPARE(json.closeFile(), ERR_OK);
    QCOMPARE(buffer.data(), expected);

    // openFile makes one empty call flagged first; each full 128-byte buffer goes out unflagged,
    // and closeFile sends the rest flagged last.
    QStringList calls{"0/1/0"};
    for (int i = 0; i < expected.size() / 128; ++i)
        calls << "128/0/0";
    calls << QStringLiteral("%1/0/1").arg(expected.size() % 128);
    QCOMPARE(g_writeCalls, calls);
    // Ensures several full buffers were written, so the check covers more than the first and last
    // calls.
    QVERIFY(expected.size() > 3 * 128);

    Json reader;
    QCOMPARE(parseBytes(reader, buffer.data()), ERR_OK);
    // Elements alternate string and integer, so integer i sits at index 2i + 1; i = 29 gives index
    // 59.
    QCOMPARE(*Json::findInt(29 * 2 + 1, reader.getRoot()->getArray()), 29 * 1000003);
}

void TestJson::writerEscapesControlBytes()
{
    QByteArray text;
    QByteArray expected = "\"";
    // Byte 0 is left out because the C string would end there.
    for (int b = 1; b < 0x20; ++b) {
        text += char(b);
        if (b == '\t')
            expected += "\\t";
        else if (b == '\n')
            expected += "\\n";
        else if (b == '\r')
            expected += "\\r";
        else
            expected += "\\u00" + QByteArray::number(b, 16).rightJustified(2, '0');
    }
    text += "\"\\/ \x7F\xC3\xA9";
    // Quote and backslash are escaped; slash, 0x7F and higher bytes are written as they are.
    expected += "\\\"\\\\/ \x7F\xC3\xA9\"";

    QBuffer buffer;
    Json json;
    json.openFile(WriteBuffer, &buffer);
    json.addString(text.constData());
    QCOMPARE(json.closeFile(), ERR_OK);
    QCOMPARE(buffer.data(), expected);
}

void TestJson::writerOutputReadsBack_data()
{
    QTest::addColumn<QByteArray>("text");
    // One row per control byte, named by its hex value.
    for (int b = 1; b < 0x20; ++b)
        QTest::newRow(qPrintable(QStringLiteral("byte 0x%1").arg(b, 2, 16, QLatin1Char('0'))))
            << QByteArray(1, char(b));
    QByteArray all;
    for (int b = 1; b < 0x80; ++b)
        all += char(b);
    QTest::newRow("bytes 0x01 to 0x7f") << all;
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("quote") << QByteArray("\"");
    QTest::newRow("backslash") << QByteArray("\\");
    QTest::newRow("backslash at the end") << QByteArray("ab\\");
    QTest::newRow("backslash quote") << QByteArray("\\\"");
    QTest::newRow("UTF-8") << QByteArray("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z");
    // Text that only looks like an escape must survive: its backslash is escaped on writing, so
    // the reader does not decode it.
    QTest::newRow("literal \\u0041") << QByteArray("\\u0041");
    QTest::newRow("literal \\u0001") << QByteArray("\\u0001");
    QTest::newRow("literal \\u0000") << QByteArray("\\u0000");
    QTest::newRow("literal \\\\u0001") << QByteArray("\\\\u0001");
    QTest::newRow("control byte then digits") << QByteArray("\x01" "001f");
    QTest::newRow("comment marker") << QByteArray("// not a comment");
    QTest::newRow("long with escapes") << QByteArray("x\t\x1b\"\\y").repeated(60);
}

// Whatever the writer writes as a key or a string, the reader gives back byte for byte;
// an independent reader agrees.
void TestJson::writerOutputReadsBack()
{
    QFETCH(QByteArray, text);

    QBuffer buffer;
    Json writer;
    writer.openFile(WriteBuffer, &buffer);
    writer.openObject();
    // The same text serves as the key and as a string element, covering both write paths.
    writer.openObjectVar(text.constData());
    writer.openArray();
    writer.addString(text.constData());
    writer.closeArray();
    writer.closeObjectVar();
    writer.closeObject();
    QCOMPARE(writer.closeFile(), ERR_OK);

    Json reader;
    QCOMPARE(parseBytes(reader, buffer.data()), ERR_OK);
    Vector<JsonKeyValue*>* members = reader.getRoot()->getObject();
    QCOMPARE(members->count(), uint16_t(1));
    QCOMPARE(bytesOf(&(*members)[0]->key), text);
    QCOMPARE(bytesOf(Json::findString(0, (*members)[0]->value.getArray())), text);

    QJsonParseError error;
    // QJsonDocument serves as an independent reader; its strings are compared as decoded UTF-8.
    const QJsonDocument document = QJsonDocument::fromJson(buffer.data(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QString expected = QString::fromUtf8(text);
    QCOMPARE(document.object().keys(), QStringList{expected});
    QCOMPARE(document.object().value(expected).toArray().at(0).toString(), expected);
}

// The writer nests without limit; the reader refuses what is deeper than its limit.
void TestJson::writerDeepNesting()
{
    // At the limit, one level past it, and far past it.
    for (int depth : {Json::kMaxDepth, Json::kMaxDepth + 1, 1000}) {
        QBuffer buffer;
        Json writer;
        writer.openFile(WriteBuffer, &buffer);
        for (int i = 0; i < depth; ++i) {
            writer.openObject();
            // Each level is an object with one member k, so the depth counts objects.
            writer.openObjectVar("k");
        }
        writer.addInt(depth);
        for (int i = 0; i < depth; ++i) {
            writer.closeObjectVar();
            writer.closeObject();
        }
        QCOMPARE(writer.closeFile(), ERR_OK);
        QCOMPARE(buffer.data(), QByteArray("{\"k\":").repeated(depth) + QByteArray::number(depth)
                                    + QByteArray(depth, '}'));
        Json reader;
        // The writer accepts any depth; only the reader refuses depths over kMaxDepth.
        QCOMPARE(parseBytes(reader, buffer.data()),
                 depth <= Json::kMaxDepth ? ERR_OK : ERR_SYNTAX);
    }
}

void TestJson::writeToFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.jsn");
    {
        QFile old(path); // replaced, not appended to
        QVERIFY(old.open(QIODevice::WriteOnly));
        // 500 leftover bytes, longer than the new document, so appending or a partial overwrite
        // would show.
        old.write(QByteArray(500, 'x'));
    }

    enableDebugMessages(true);
    QFile file(path);
    Json json;
    QTest::ignoreMessage(QtDebugMsg, qPrintable("Open file " + path));
    // openFile opens the closed QFile for writing and logs its path.
    QCOMPARE(json.openFile(WriteBuffer, &file), ERR_OK);
    runScript(json, "{ k:Version s:1.1.4 K k:AppSources [ s:a s:b ] K }");
    QTest::ignoreMessage(QtDebugMsg, "Close file");
    QCOMPARE(json.closeFile(), ERR_OK);
    enableDebugMessages(false);
    // closeFile flushes and closes the file that openFile opened.
    QVERIFY(!file.isOpen());

    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("{\"Version\":\"1.1.4\",\"AppSources\":[\"a\",\"b\"]}"));
}

void TestJson::writeDeviceErrors()
{
    QTemporaryDir dir;
    Json json;

    QFile missingFolder(dir.filePath("missing/out.jsn"));
    // After openFile fails, later calls return the same error until the next openFile.
    QCOMPARE(json.openFile(WriteBuffer, &missingFolder), ERR_NO_DEVICE);
    QCOMPARE(json.openObject(), ERR_NO_DEVICE);
    QCOMPARE(json.closeFile(), ERR_NO_DEVICE);

    QFile folder(dir.path()); // a folder cannot be opened for writing
    QCOMPARE(json.openFile(WriteBuffer, &folder), ERR_NO_DEVICE);
    QCOMPARE(json.closeFile(), ERR_NO_DEVICE);

    QCOMPARE(json.openFile(WriteBuffer, nullptr), ERR_NO_DEVICE);
    QCOMPARE(json.closeFile(), ERR_NO_DEVICE);
    QBuffer buffer;
    QCOMPARE(json.openFile(nullptr, &buffer), ERR_NO_DEVICE);

    // A device that stops taking bytes: the first full buffer goes out, the second
    // fails, and the error sticks.
    LimitedDevice limited(200);
    QVERIFY(limited.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    // The device accepts 200 bytes in total.
    QCOMPARE(json.openFile(WriteBuffer, &limited), ERR_OK);
    json.openArray();
    for (int i = 0; i < 30; ++i)
        json.addInt(1000 + i);
    // Thirty four-digit values give 1 + 4 + 29 × 5 = 150 bytes: one 128-byte buffer has been sent
    // and 22 bytes wait.
    QCOMPARE(json.getError(), ERR_OK); // 128 bytes written, the rest buffered
    QTest::ignoreMessage(QtCriticalMsg, "File error");
    // The next full buffer would bring the total to 256, but the device takes only the 72 bytes
    // left, and that short write sets ERR_NO_DEVICE.
    for (int i = 0; i < 100; ++i)
        json.addInt(2000 + i);
    QCOMPARE(json.getError(), ERR_NO_DEVICE);
    QCOMPARE(json.closeArray(), ERR_NO_DEVICE);
    QCOMPARE(json.closeFile(), ERR_NO_DEVICE);
    // 128 + 72 = 200 bytes reached the device, starting in document order.
    QCOMPARE(limited.written.size(), 200);
    QVERIFY(limited.written.startsWith("[1000,1001,"));
}

// Runs the tests with a core application and no GUI.
QTEST_GUILESS_MAIN(TestJson)
#include "tst_json.moc"
