// XXTEA and the reader of enciphered definition files: known vectors, block layout,
// header checks and reading through the JSON reader.

#include <QtTest>

#include "bteadeviceproxy.h"
#include "json.h"
#include "json_fs.h"
#include "teafixture.h"

#include <QBuffer>
#include <QTemporaryDir>

namespace {

using Words = QVector<uint32_t>;

// Makes a byte pattern that repeats every 256 bytes; a size of 0 gives an empty array.
QByteArray sampleContent(int size)
{
    QByteArray content;
    for (int i = 0; i < size; ++i)
        content.append(char((i * 37 + 11) & 0xFF));
    return content;
}

// Reads the whole proxy in reads of `chunk` bytes.
QByteArray readAllIn(BTEADeviceProxy& proxy, int chunk, bool* failed)
{
    QByteArray out;
    QByteArray buffer(chunk, '\0');
    *failed = false;
    // Reading stops on 0 (the end) or on a negative result (failure); the bytes read before a
    // failure are kept.
    for (;;) {
        const qint64 n = proxy.read(buffer.data(), chunk);
        if (n < 0) {
            *failed = true;
            break;
        }
        if (n == 0)
            break;
        out.append(buffer.constData(), int(n));
    }
    return out;
}

} // namespace

// Each slot is one QtTest case. A slot with a _data twin runs once per row that twin adds.
class TestBteaProxy : public QObject
{
    Q_OBJECT

private slots:
    void vectors_data();
    void vectors();
    void keyIsOnlyForIndexSeven();
    void content_data();
    void content();
    void invalidHeader_data();
    void invalidHeader();
    void contentNotMultipleOfFour();
    void smallAndOddReads();
    void writeFails();
    void resetReadsHeaderAgain();
    void jsonReaderThroughProxy();
};

void TestBteaProxy::vectors_data()
{
    QTest::addColumn<Words>("key");
    QTest::addColumn<Words>("plain");
    QTest::addColumn<Words>("cipher");
    // The first is the published vector; all agree with an independent implementation.
    QTest::newRow("zero key, zero data") << Words{0, 0, 0, 0} << Words{0, 0}
                                         << Words{0x053704ab, 0x575d8c80};
    QTest::newRow("zero key, 1 2") << Words{0, 0, 0, 0} << Words{1, 2} << Words{0xdf7106c6, 0x19444e64};
    QTest::newRow("byte-pattern key") << Words{0x08040201, 0x80402010, 0xf8fcfeff, 0x80c0e0f0}
                                      << Words{0, 0} << Words{0xe28be7d1, 0x8a7246c7};
    QTest::newRow("all ones") << Words{0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff}
                              << Words{0xffffffff, 0xffffffff} << Words{0x09b03d2a, 0xb3560cb2};
    QTest::newRow("three words") << Words{0x01234567, 0x89abcdef, 0xfedcba98, 0x76543210}
                                 << Words{1, 2, 3} << Words{0x4842f63b, 0x9fe71ab1, 0x57b6914e};
    // The last row fills one 128-byte block: 32 words whose four bytes all equal the word's index.
    Words plain32;
    for (uint32_t i = 0; i < 32; ++i)
        plain32.append(i * 0x01010101u);
    QTest::newRow("one block of 32 words")
        << Words{0x01234567, 0x89abcdef, 0xfedcba98, 0x76543210} << plain32
        << Words{0xbe343016, 0xc8f587b0, 0x09b86bd5, 0x1afb74c3, 0xa4d83566, 0x9109e9f3, 0xe9fd6f17,
                 0xff31c81d, 0x0ada60df, 0x480c6d69, 0x182b54c8, 0xe96dcbb6, 0xb79c8a17, 0x269017a5,
                 0xd5e1b0d0, 0xc3cc990f, 0xc03d622f, 0x55e8c872, 0x5914368a, 0x6622b5d1, 0xe4d38828,
                 0xe3bb01d1, 0x4007cc2f, 0x22b456bc, 0x7a82296d, 0x00374db0, 0xba49df03, 0xf13f9673,
                 0xbe34ef65, 0x80fd7631, 0x527531a5, 0xc6b99002};
}

void TestBteaProxy::vectors()
{
    QFETCH(Words, key);
    QFETCH(Words, plain);
    QFETCH(Words, cipher);
    const int n = plain.size();

    Words v = plain;
    // btea enciphers with a positive word count and deciphers with the negated count, so the
    // second call must restore the plain words.
    btea(v.data(), n, key.constData());
    QCOMPARE(v, cipher);
    btea(v.data(), -n, key.constData());
    QCOMPARE(v, plain);

    // The test's own enciphering agrees, so the fixtures below are trustworthy.
    Words mine = plain;
    TeaFixture::encipher(mine.data(), n, key.constData());
    QCOMPARE(mine, cipher);

    // One word, zero words: nothing happens.
    Words one = {0x12345678};
    btea(one.data(), 1, key.constData());
    btea(one.data(), -1, key.constData());
    btea(one.data(), 0, key.constData());
    QCOMPARE(one, Words{0x12345678});
}

void TestBteaProxy::keyIsOnlyForIndexSeven()
{
    // Only index 7 has a key. content() writes files of indexes 0 and 6 unenciphered and expects
    // them back unchanged.
    QVERIFY(BTEA_GetKey(7) != nullptr);
    for (unsigned char index : {0, 1, 6, 8, 255})
        QVERIFY(BTEA_GetKey(index) == nullptr);
}

void TestBteaProxy::content_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("keyIndex");
    QTest::addColumn<int>("chunk");
    for (int keyIndex : {7, 0, 6}) {
        // The sizes are: empty, one lone word, the two-word minimum block, exactly one block, a
        // block plus one plain word, and a block plus a two-word block. 300 ends in an 11-word
        // block, 16520 crosses the 16384-byte reads, and 40000 ends in a 64-byte block.
        for (int size : {0, 4, 8, 128, 132, 136, 300, 16384 + 128 + 8, 40000}) {
            for (int chunk : {128, 16384}) {
                QTest::newRow(qPrintable(QString("index %1, %2 bytes, reads of %3").arg(keyIndex).arg(size).arg(chunk)))
                    << size << keyIndex << chunk;
            }
        }
    }
}

void TestBteaProxy::content()
{
    QFETCH(int, size);
    QFETCH(int, keyIndex);
    QFETCH(int, chunk);
    const QByteArray content = sampleContent(size);
    const QByteArray file = TeaFixture::makeFile(content, uint8_t(keyIndex),
                                                 keyIndex == 7 ? BTEA_GetKey(7) : nullptr);
    // With key 7, any content of two or more words must change on disk, which shows the fixture
    // really enciphered it.
    if (keyIndex == 7 && size >= 8)
        QVERIFY(file.mid(16) != content);
    if (keyIndex == 7 && size == 132)
        QCOMPARE(file.right(4), content.right(4)); // a last word alone stays plain

    QTemporaryDir dir;
    QFile disk(dir.filePath("def.bin"));
    QVERIFY(disk.open(QIODevice::WriteOnly));
    disk.write(file);
    disk.close();

    // The proxy is given the closed file and opens it itself; closing the proxy closes the file
    // again, as the two isOpen checks show.
    BTEADeviceProxy proxy(&disk);
    QVERIFY(proxy.open(QIODevice::ReadOnly));
    QVERIFY(disk.isOpen());
    bool failed = false;
    const QByteArray read = readAllIn(proxy, chunk, &failed);
    QVERIFY(!failed);
    QCOMPARE(read.size(), content.size());
    QCOMPARE(read, content);
    QCOMPARE(proxy.keyIndex(), uint8_t(keyIndex));
    QCOMPARE(proxy.size(), qint64(file.size())); // sizes include the header
    proxy.close();
    QVERIFY(!disk.isOpen());
}

void TestBteaProxy::invalidHeader_data()
{
    QTest::addColumn<QByteArray>("file");
    // Two rows are too short for the 16-byte header, and two carry key indexes above 7 in 20
    // bytes.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("15 bytes") << QByteArray(15, '\0');
    QTest::newRow("key index 8") << (QByteArray(1, '\x08') + QByteArray(19, ' '));
    QTest::newRow("key index 255") << (QByteArray(1, '\xFF') + QByteArray(19, ' '));
}

void TestBteaProxy::invalidHeader()
{
    QFETCH(QByteArray, file);
    QBuffer buffer;
    buffer.setData(file);
    BTEADeviceProxy proxy(&buffer);
    // Unbuffered sends each read() straight to the proxy, so the counts compared below are the
    // proxy's own.
    QVERIFY(proxy.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    char data[128];
    QTest::ignoreMessage(QtCriticalMsg, "BTEA invalid header.");
    // The second read must fail and log again, so a refused header is not later treated as read.
    QCOMPARE(proxy.read(data, sizeof(data)), qint64(-1));
    QTest::ignoreMessage(QtCriticalMsg, "BTEA invalid header.");
    QCOMPARE(proxy.read(data, sizeof(data)), qint64(-1));
}

void TestBteaProxy::contentNotMultipleOfFour()
{
    QBuffer buffer;
    // After the header come 128 enciphered bytes and two extra bytes, 130 bytes in all.
    buffer.setData(TeaFixture::makeFile(sampleContent(128), 7, BTEA_GetKey(7)) + "xy");
    BTEADeviceProxy proxy(&buffer);
    QVERIFY(proxy.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    char data[128];
    QCOMPARE(proxy.read(data, 128), qint64(128));
    QCOMPARE(QByteArray(data, 128), sampleContent(128));
    // The first block comes back intact. The two-byte tail cannot form a word, so the next read
    // fails.
    QCOMPARE(proxy.read(data, 128), qint64(-1));
}

void TestBteaProxy::smallAndOddReads()
{
    QBuffer buffer;
    buffer.setData(TeaFixture::makeFile(sampleContent(256), 7, BTEA_GetKey(7)));
    BTEADeviceProxy proxy(&buffer);
    QVERIFY(proxy.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    char data[200];
    // A read smaller than a 128-byte block returns 0 rather than part of a block. A 130-byte read
    // returns exactly one whole block.
    QCOMPARE(proxy.read(data, 3), qint64(0));
    QCOMPARE(proxy.read(data, 130), qint64(128));
    QCOMPARE(QByteArray(data, 128), sampleContent(128));
    // pos() counts the 16 header bytes as well as the content delivered.
    QCOMPARE(proxy.pos(), qint64(16 + 128));
}

void TestBteaProxy::writeFails()
{
    QBuffer buffer;
    BTEADeviceProxy proxy(&buffer);
    QVERIFY(proxy.open(QIODevice::ReadWrite));
    // Writing is refused even on a device opened for writing, and nothing reaches the wrapped
    // buffer.
    QCOMPARE(proxy.write("abcd", 4), qint64(-1));
    QVERIFY(buffer.data().isEmpty());
}

void TestBteaProxy::resetReadsHeaderAgain()
{
    QBuffer buffer;
    buffer.setData(TeaFixture::makeFile(sampleContent(256), 7, BTEA_GetKey(7)));
    BTEADeviceProxy proxy(&buffer);
    QVERIFY(proxy.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    char data[128];
    QCOMPARE(proxy.read(data, 128), qint64(128));
    // After reset() the header is read again, so the next read yields the first block again, not
    // the second.
    QVERIFY(proxy.reset());
    QCOMPARE(proxy.read(data, 128), qint64(128));
    QCOMPARE(QByteArray(data, 128), sampleContent(128));
}

void TestBteaProxy::jsonReaderThroughProxy()
{
    // The JSON holds a line comment and a 300-character string, so it spans several 128-byte
    // blocks. It is padded with blanks to whole words.
    const QByteArray json = TeaFixture::padToWords(
        "[{\"Type\":\"Lang\",\"Data\":[\"en\",\"de\"]},\n// a comment\n{\"Type\":\"X\",\"Name\":\""
        + QByteArray(300, 'n') + "\"}]");
    // The same text is read once plain with index 0 and once enciphered with the index-7 key.
    for (int keyIndex : {0, 7}) {
        QBuffer buffer;
        buffer.setData(TeaFixture::makeFile(json, uint8_t(keyIndex), keyIndex ? BTEA_GetKey(7) : nullptr));
        BTEADeviceProxy proxy(&buffer);
        Json reader;
        // Parse reads through ReadChunk from a proxy it was handed unopened, and the proxy must be
        // closed again afterwards.
        QCOMPARE(reader.Parse(ReadChunk, nullptr, &proxy), ERR_OK);
        Vector<JsonValue*>* root = reader.getRoot()->getArray();
        QVERIFY(root);
        QCOMPARE(int(root->count()), 2);
        QCOMPARE(Json::findString("Name", Json::findObject(1, root))->length(), 300u);
        // The text has two line breaks, so the reader's line count ends at 3.
        QCOMPARE(reader.getLine(), 3);
        QVERIFY(!proxy.isOpen());
    }

    // A wrong key gives text that is not JSON.
    const uint32_t wrong[4] = {1, 2, 3, 4};
    QBuffer buffer;
    buffer.setData(TeaFixture::makeFile(json, 7, wrong));
    BTEADeviceProxy proxy(&buffer);
    Json reader;
    QVERIFY(reader.Parse(ReadChunk, nullptr, &proxy) != ERR_OK);
}

QTEST_GUILESS_MAIN(TestBteaProxy)
#include "tst_bteaproxy.moc"
