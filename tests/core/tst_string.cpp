/*
 * Pins down the String class in isolation: growth and exact sizing of its buffer, and
 * fixed-capacity strings that refuse to overflow. It covers appends and assigns whose source lies
 * in the string's own buffer, copying, number formatting into decimal and hex text, and UTF-8
 * reading from a read position. Calls that report a result return 0 on success and 1 when a fixed
 * buffer has no room, which leaves the text as it was. The table-driven cases prefix the output
 * with other text to show that formatting appends.
 */
#include <QtTest>

#include "stringcpp.h"

class TestString : public QObject
{
    Q_OBJECT

private slots:
    void growsByCharacter();
    void fixedStringRefusesOverflow();
    void appendStrings();
    void appendToItself();
    void assignReallocatesForTheTerminator();
    void assignFromOwnText();
    void fixedAssign();
    void copyIsExactAndNotFixed();
    void int2string_data();
    void int2string();
    void hex2string_data();
    void hex2string();
    void utfGetChar_data();
    void utfGetChar();
    void clearResetsReadPosition();
};

void TestString::growsByCharacter()
{
    String s;
    // The default capacity of 8 holds seven characters plus the terminator.
    QCOMPARE(s.capacity(), 8u);
    for (char c = 'a'; c < 'a' + 7; ++c)
        QCOMPARE(s.append(c), 0);
    QCOMPARE(s.capacity(), 8u);
    QCOMPARE(s.append('h'), 0);
    // The eighth character no longer fits with its terminator, so the buffer grows to 15.
    QCOMPARE(s.capacity(), 15u);
    QCOMPARE(QByteArray(s.c_str()), QByteArray("abcdefgh"));
    QCOMPARE(s.length(), 8u);
}

void TestString::fixedStringRefusesOverflow()
{
    // A size given at construction makes the string fixed, here at most 3 characters plus the
    // terminator.
    String s(4);
    QVERIFY(s.isFixed());
    QCOMPARE(s.append("abc"), 0);
    QCOMPARE(s.append('d'), 1);
    QCOMPARE(s.append("d"), 1);
    // Number formatting is refused too; hex2string has no result to check, so only the unchanged
    // text shows that it was dropped.
    QCOMPARE(s.int2string(5), 1);
    s.hex2string(5);
    QCOMPARE(QByteArray(s.c_str()), QByteArray("abc"));
    QCOMPARE(s.capacity(), 4u);

    // A fixed size of 0 takes nothing, and c_str() still yields an empty text.
    String empty(0);
    QCOMPARE(empty.append('x'), 1);
    QCOMPARE(QByteArray(empty.c_str()), QByteArray());
}

void TestString::appendStrings()
{
    String s;
    QCOMPARE(s.append("hello"), 0);
    // A null pointer is accepted as an empty append.
    QCOMPARE(s.append(static_cast<const char*>(nullptr)), 0);
    String t;
    t.append(", world and more");
    QCOMPARE(s.append(t), 0);
    // That text is 21 characters, so the capacity checked below is 22.
    QCOMPARE(QByteArray(s.c_str()), QByteArray("hello, world and more"));
    // Grown to exactly the size needed.
    QCOMPARE(s.capacity(), s.length() + 1);
}

void TestString::appendToItself()
{
    String s;
    s.append("abcdef");
    // Source and destination are the same buffer, which the append may reallocate.
    QCOMPARE(s.append(s), 0);
    QCOMPARE(QByteArray(s.c_str()), QByteArray("abcdefabcdef"));
    // c_str() + 6 points at the second 'abcdef' inside the very buffer being extended.
    QCOMPARE(s.append(s.c_str() + 6), 0);
    QCOMPARE(QByteArray(s.c_str()), QByteArray("abcdefabcdefabcdef"));
}

void TestString::assignReallocatesForTheTerminator()
{
    String s;
    s.assign("123456789"); // 9 bytes + NUL: exactly 10
    QCOMPARE(s.capacity(), 10u);
    // Ten characters need 11 bytes, one more than the buffer has, so assign reallocates.
    QCOMPARE(s.assign("abcdefghij"), 0);
    QCOMPARE(s.capacity(), 11u);
    QCOMPARE(QByteArray(s.c_str()), QByteArray("abcdefghij"));
    // A null source empties the string.
    QCOMPARE(s.assign(static_cast<const char*>(nullptr)), 0);
    QCOMPARE(s.length(), 0u);
}

void TestString::assignFromOwnText()
{
    String s;
    s.assign("prefix-rest");
    // Offset 7 skips 'prefix-', so the source lies inside the text it overwrites.
    QCOMPARE(s.assign(s.c_str() + 7), 0);
    QCOMPARE(QByteArray(s.c_str()), QByteArray("rest"));
    QCOMPARE(s.assign(s), 0);
    QCOMPARE(QByteArray(s.c_str()), QByteArray("rest"));
}

void TestString::fixedAssign()
{
    String s(5);
    QCOMPARE(s.assign("abcd"), 0);
    // Five characters plus the terminator exceed the fixed 5 bytes: the call is refused and the
    // old text remains.
    QCOMPARE(s.assign("abcde"), 1);
    QCOMPARE(QByteArray(s.c_str()), QByteArray("abcd"));
}

void TestString::copyIsExactAndNotFixed()
{
    String fixed(32);
    fixed.append("abc");
    String copy(fixed);
    QVERIFY(!copy.isFixed());
    // The copy gets exactly 3 characters plus the terminator and may grow, unlike its fixed
    // source.
    QCOMPARE(copy.capacity(), 4u);
    QCOMPARE(copy.append("def"), 0);
    QCOMPARE(QByteArray(copy.c_str()), QByteArray("abcdef"));
    QCOMPARE(QByteArray(fixed.c_str()), QByteArray("abc"));

    String assigned;
    assigned = copy;
    QCOMPARE(QByteArray(assigned.c_str()), QByteArray("abcdef"));
}

void TestString::int2string_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("width");
    QTest::addColumn<char>("point");
    QTest::addColumn<bool>("zeroPad");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("zero") << 0 << 0 << 0 << '.' << false << QByteArray("0");
    QTest::newRow("plain") << 12345 << 0 << 0 << '.' << false << QByteArray("12345");
    QTest::newRow("negative") << -7 << 0 << 0 << '.' << false << QByteArray("-7");
    // With a minus sign, zero padding falls back to blanks.
    QTest::newRow("negative padded with blanks") << -42 << 0 << 6 << '.' << true << QByteArray("   -42");
    QTest::newRow("zero padding") << 42 << 0 << 5 << '.' << true << QByteArray("00042");
    QTest::newRow("blank padding") << 42 << 0 << 5 << '.' << false << QByteArray("   42");
    QTest::newRow("decimal comma") << 1234 << 2 << 0 << ',' << false << QByteArray("12,34");
    // Fewer digits than decimals get leading zeros and a zero before the point.
    QTest::newRow("leading zero before point") << 5 << 2 << 0 << '.' << false << QByteArray("0.05");
    QTest::newRow("three decimals") << 7 << 3 << 0 << '.' << false << QByteArray("0.007");
    QTest::newRow("trailing zeros kept") << 100 << 2 << 0 << '.' << false << QByteArray("1.00");
    // Width 6 counts the point once: '012.34' is six characters.
    QTest::newRow("point not counted twice") << 1234 << 2 << 6 << '.' << true << QByteArray("012.34");
    QTest::newRow("negative decimals") << -5 << 1 << 0 << '.' << false << QByteArray("-0.5");
    QTest::newRow("minimum") << int(INT32_MIN) << 0 << 0 << '.' << false << QByteArray("-2147483648");
    // A width of 40 is cut to 21: twenty zeros and the digit.
    QTest::newRow("width limited to 21") << 1 << 0 << 40 << '.' << true
                                         << QByteArray(20, '0') + "1";
}

void TestString::int2string()
{
    QFETCH(int, value);
    QFETCH(int, decimals);
    QFETCH(int, width);
    QFETCH(char, point);
    QFETCH(bool, zeroPad);
    QFETCH(QByteArray, expected);

    String s;
    // The leading 'x' shows that int2string appends after the existing text.
    s.append("x");
    QCOMPARE(s.int2string(value, uint8_t(decimals), uint8_t(width), point, zeroPad), 0);
    QCOMPARE(QByteArray(s.c_str()), "x" + expected);
}

void TestString::hex2string_data()
{
    QTest::addColumn<uint>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("zeroPad");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("zero padded") << 0u << 4 << true << QByteArray("0000");
    QTest::newRow("no width") << 0xABCu << 0 << false << QByteArray("ABC");
    QTest::newRow("blank padded") << 0x1Fu << 4 << false << QByteArray("  1F");
    QTest::newRow("full word") << 0xDEADBEEFu << 0 << false << QByteArray("DEADBEEF");
    // A width below the digit count never cuts digits.
    QTest::newRow("width below digits") << 0x12345u << 2 << true << QByteArray("12345");
}

void TestString::hex2string()
{
    QFETCH(uint, value);
    QFETCH(int, width);
    QFETCH(bool, zeroPad);
    QFETCH(QByteArray, expected);

    String s;
    s.hex2string(value, uint8_t(width), zeroPad);
    QCOMPARE(QByteArray(s.c_str()), expected);
}

void TestString::utfGetChar_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<int>>("codes");

    QTest::newRow("ascii, two-byte, three-byte")
        << QByteArray("a\xC3\xA9\xE2\x82\xAC") << QList<int>{'a', 0xE9, '?', -1};
    QTest::newRow("four-byte") << QByteArray("\xF0\x9F\x98\x80z") << QList<int>{'?', 'z', -1};
    // A bad lead byte gives -1 and reading stays stopped, so 'b' is never returned.
    QTest::newRow("bad lead byte stops") << QByteArray("a\x80" "b") << QList<int>{'a', -1, -1};
    // A sequence cut short by the end of the text gives -1, as does every later call.
    QTest::newRow("cut two-byte") << QByteArray("\xC3") << QList<int>{-1, -1};
    QTest::newRow("cut three-byte") << QByteArray("\xE2\x82") << QList<int>{-1, -1};
    QTest::newRow("empty") << QByteArray() << QList<int>{-1};
}

void TestString::utfGetChar()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<int>, codes);

    String s;
    s.assign(text.constData());
    for (int expected : codes)
        QCOMPARE(s.utfGetChar(), expected);
}

void TestString::clearResetsReadPosition()
{
    String s;
    s.assign("ab");
    QCOMPARE(s.utfGetChar(), int('a'));
    QCOMPARE(s.readPosition(), 1u);
    s.clear();
    QCOMPARE(s.readPosition(), 0u);
    QCOMPARE(s.length(), 0u);
    // After clear, reading from position 0 of the empty text gives -1.
    QCOMPARE(s.utfGetChar(), -1);
}

// No application object is created, since String needs none.
QTEST_APPLESS_MAIN(TestString)
#include "tst_string.moc"
