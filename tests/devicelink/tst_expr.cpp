// The expression language of device definitions: lexer, precedence, 32-bit arithmetic
// without undefined behaviour, calls and the identifier callback of the definition model.

#include <QtTest>

#include "devicesettings.h"
#include "expr.h"

#include <climits>
#include <cstring>

namespace {

// Builds one parameter entry. value holds raw bits, which are read according to size and flags.
DevParamMap param(uint16_t id, uint16_t addr, uint8_t size, uint32_t value, uint8_t flags)
{
    DevParamMap p;
    p.paramId = id;
    p.addr = addr;
    p.size = size;
    p.value = value;
    p.flags = flags;
    return p;
}

// A model with a few parameters for p(...), version 3.12 for ver().
DeviceSettings model()
{
    DeviceSettings s;
    // The float's bit pattern is stored in the 32-bit value for a ParamFloat entry. p(4) truncates
    // -2.7 toward zero, giving -2.
    float minus27 = -2.7f;
    uint32_t bits;
    std::memcpy(&bits, &minus27, 4);
    // 0xFFFE in two bytes reads as -2 through p(1).
    s.params.append(param(1, 10, 2, 0xFFFE, ParamRead | ParamValid));
    s.params.append(param(2, 12, 2, 7, ParamRead));               // no value read yet
    s.params.append(param(3, 14, 1, 4, ParamRead | ParamValid));
    s.params.append(param(4, 16, 4, bits, ParamRead | ParamValid | ParamFloat));
    s.params.append(param(5, 20, 1, 2, ParamRead | ParamValid));
    s.params.append(param(6, 21, 1, 3, ParamRead | ParamValid));
    s.params.append(param(7, 22, 1, 0x80, ParamRead | ParamValid));
    // Called once all parameters are appended and before any expression is evaluated.
    s.updateParamMapIndexes();
    // ver() puts the major number in the high byte and the minor in the low byte: 0x0312.
    s.deviceMajor = 3;
    s.deviceMinor = 0x12;
    return s;
}

struct Recorder
{
    // Each call the callback saw, written as "name(a,b)".
    QStringList calls;
};

// Identifier callback for Expr. It records every call, marks every name as known and returns the
// first argument, or 42 when there is none.
int32_t recordingCallback(const char* name, int count, int32_t* args, bool* known, void* user)
{
    auto* recorder = static_cast<Recorder*>(user);
    QString call = QString::fromLatin1(name) + "(";
    for (int i = 0; i < count; ++i)
        call += (i ? "," : "") + QString::number(args[i]);
    recorder->calls.append(call + ")");
    *known = true;
    return count ? args[0] : 42;
}

} // namespace

class TestExpr : public QObject
{
    Q_OBJECT

private slots:
    void evaluate_data();
    void evaluate();
    void tokens_data();
    void tokens();
    void bothOperandsAreEvaluated();
    void identifierLength();
    void deepNestingFailsCleanly();
    void parseExprLogsFailures();
};

void TestExpr::evaluate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("error");

    // Numbers
    QTest::newRow("hex") << "0x1F" << 31 << false;
    QTest::newRow("hex upper prefix") << "0XfF" << 255 << false;
    QTest::newRow("binary") << "0b101" << 5 << false;
    // "0b" with no digits evaluates to 0 without error, unlike "0x".
    QTest::newRow("binary without digits") << "0b" << 0 << false;
    QTest::newRow("hex without digits") << "0x" << 0 << true;
    QTest::newRow("hex bad digit") << "0xG" << 0 << true;
    QTest::newRow("letter after digits") << "12a" << 0 << true;
    QTest::newRow("fraction") << "1.5" << 0 << true;
    QTest::newRow("exponent") << "2e3" << 0 << true;
    // Decimal literals wrap to 32 bits, so 4294967295 becomes -1.
    QTest::newRow("decimal wraps") << "4294967295" << -1 << false;
    // Long hex literals keep their low 32 bits; beyond a length limit a literal is an error.
    QTest::newRow("16 hex characters") << "0x123456789ABCDEF" << int(0x89ABCDEF) << false;
    QTest::newRow("17 hex characters") << "0x123456789ABCDEF0" << 0 << true;
    QTest::newRow("17 digits") << "12345678901234567" << 0 << true;
    QTest::newRow("leading zero decimal") << "012" << 12 << false;

    // Arithmetic and precedence
    QTest::newRow("sum and product") << "1 + 2 * 3" << 7 << false;
    QTest::newRow("parentheses") << "(1+2)*3" << 9 << false;
    QTest::newRow("division truncates") << "7/2" << 3 << false;
    // Unary minus negates everything after it: -1+2 is -(1+2) = -3. That is why the rows write
    // negative numbers as 0-1.
    QTest::newRow("negation takes the whole expression") << "-7/2" << -3 << false;
    QTest::newRow("negation reaches past plus") << "-1+2" << -3 << false;
    QTest::newRow("division by zero") << "7/0" << 0 << true;
    // Overflowing cases wrap in two's complement instead of trapping.
    QTest::newRow("INT_MIN / -1") << "(0-2147483647-1) / (0-1)" << INT_MIN << false;
    QTest::newRow("addition wraps") << "2147483647 + 1" << INT_MIN << false;
    QTest::newRow("multiplication wraps") << "65536 * 65536" << 0 << false;
    QTest::newRow("negation of INT_MIN") << "-(0-2147483647-1)" << INT_MIN << false;
    QTest::newRow("left-associative minus") << "10 - 3 - 2" << 5 << false;
    // Shift counts are taken modulo 32: 33 shifts by 1, 32 by 0 and -1 by 31.
    QTest::newRow("shift count modulo 32") << "1 << 33" << 2 << false;
    QTest::newRow("shift by 32") << "1 << 32" << 1 << false;
    QTest::newRow("negative shift count") << "1 << (0-1)" << INT_MIN << false;
    QTest::newRow("arithmetic right shift") << "(0-8) >> 1" << -4 << false;
    QTest::newRow("right shift by 31 of negative") << "(0-1) >> 31" << -1 << false;
    QTest::newRow("left shift into sign") << "1 << 31" << INT_MIN << false;
    // | and & share one precedence level and go left to right: (1|2)&0 = 0.
    QTest::newRow("bit ops on one level") << "1 | 2 & 0" << 0 << false;
    QTest::newRow("bit and") << "6 & 3" << 2 << false;
    // Comparisons chain left to right: (1==1)==1 gives 1.
    QTest::newRow("comparisons chain") << "1 == 1 == 1" << 1 << false;
    QTest::newRow("less") << "2 < 3" << 1 << false;
    QTest::newRow("less or equal") << "3 <= 3" << 1 << false;
    QTest::newRow("greater or equal") << "3 >= 4" << 0 << false;
    QTest::newRow("not equal") << "3 != 4" << 1 << false;
    QTest::newRow("signed comparison") << "(0-1) < 1" << 1 << false;
    QTest::newRow("and") << "1 && 0" << 0 << false;
    // Logical operators yield only 0 or 1.
    QTest::newRow("or gives 1") << "2 || 0" << 1 << false;
    QTest::newRow("not") << "!0" << 1 << false;
    QTest::newRow("not of non-zero") << "!5" << 0 << false;
    // ! applies to the whole comparison: p(1) is -2, so p(1)==2 is 0 and !0 is 1.
    QTest::newRow("not takes the comparison") << "!p(1)==2" << 1 << false;
    QTest::newRow("line feeds are blanks") << "1\n+\n2" << 3 << false;

    // Structure
    QTest::newRow("empty text") << "" << 0 << true;
    QTest::newRow("missing closing parenthesis") << "(1+2" << 0 << true;
    // One unused token at the end is ignored; a second one makes the expression an error.
    QTest::newRow("one stray closing parenthesis") << "1)" << 1 << false;
    QTest::newRow("two stray closing parentheses") << "1))" << 0 << true;
    QTest::newRow("one stray character") << "1 $" << 1 << false;
    QTest::newRow("two stray characters") << "1 $ $" << 0 << true;
    QTest::newRow("single equals sign") << "1 = 2" << 0 << true;
    QTest::newRow("operator without operand") << "1 +" << 0 << true;
    QTest::newRow("non-ASCII byte") << "1 + \xC3\xA4" << 0 << true;

    // Calls into the definition model
    QTest::newRow("p of 2-byte value is signed") << "p(1)" << -2 << false;
    // p(id) reads a model parameter, sign-extended by its size. Without ParamValid it gives 0
    // without error. An unknown id, or any count of arguments other than one, is an error.
    QTest::newRow("p without a valid value") << "p(2)" << 0 << false;
    QTest::newRow("p of a 1-byte value is signed") << "p(7)" << -128 << false;
    QTest::newRow("p of a float truncates") << "p(4)" << -2 << false;
    QTest::newRow("p of a missing parameter") << "p(99)" << 0 << true;
    QTest::newRow("p with two arguments") << "p(1, 2)" << 0 << true;
    QTest::newRow("identifier without call") << "p" << 0 << true;
    // ver ignores its arguments but needs the parentheses.
    QTest::newRow("ver") << "ver()" << 0x0312 << false;
    QTest::newRow("ver with arguments") << "ver(1, 2)" << 0x0312 << false;
    QTest::newRow("ver without parentheses") << "ver" << 0 << true;
    // min and max need at least one argument. max accepts eight arguments, and nine are an error.
    QTest::newRow("min") << "min(3, 0-1, 2)" << -1 << false;
    QTest::newRow("max") << "max(3, 0-1, 2)" << 3 << false;
    QTest::newRow("min without arguments") << "min()" << 0 << true;
    // in(x, ...) gives 1 when x equals one of the other arguments, and it needs at least two
    // arguments.
    QTest::newRow("in finds") << "in(p(3), 1, 2, 4)" << 1 << false;
    QTest::newRow("in misses") << "in(p(3), 1, 2)" << 0 << false;
    QTest::newRow("in with one argument") << "in(5)" << 0 << true;
    QTest::newRow("unknown name") << "foo(1)" << 0 << true;
    QTest::newRow("names are case-sensitive") << "VER()" << 0 << true;
    QTest::newRow("eight arguments") << "max(1,2,3,4,5,6,7,8)" << 8 << false;
    QTest::newRow("nine arguments") << "max(1,2,3,4,5,6,7,8,9)" << 0 << true;
    QTest::newRow("trailing comma") << "max(1,)" << 0 << true;
    QTest::newRow("missing comma") << "max(1 2)" << 0 << true;
    // A visibility condition combining a parameter and the version.
    QTest::newRow("show-if style") << "p(5) == 2 && ver() >= 0x0300" << 1 << false;
}

void TestExpr::evaluate()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(bool, error);
    DeviceSettings s = model();
    Expr expr(DeviceSettings::ExprParseId, &s);
    String source;
    // The text is passed as UTF-8, so the non-ASCII row reaches the lexer as two bytes above 127.
    source.assign(text.toUtf8().constData());
    const int32_t result = expr.parseString(&source);
    QCOMPARE(expr.hasError(), error);
    // The value is compared only when no error is expected.
    if (!error)
        QCOMPARE(result, value);
}

void TestExpr::tokens_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVector<int>>("codes");
    // The rows fix the token codes: 0 end, 2 comma, 3 to 22 the operators in the order written, 23
    // whole number, 25 number with a fraction or exponent, 26 identifier, -1 lexical error.
    QTest::newRow("operators") << "== = <= >= != < > << >> + - * / && || ! & | ( ) ,"
                               << QVector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17,
                                               18, 19, 20, 21, 22, 2, 0};
    // Longest match applies, so "<=" and "<<" are single tokens even without blanks.
    QTest::newRow("operators without blanks") << "a<=b<<c>d" << QVector<int>{26, 5, 26, 10, 26, 9, 26, 0};
    // Fractions and exponents are lexed, although evaluation rejects them.
    QTest::newRow("numbers") << "12 0x1 0b1 1.5 2e3 1.5e-3" << QVector<int>{23, 23, 23, 25, 25, 25, 0};
    // A binary literal stops at the first digit other than 0 or 1, and that digit starts a new
    // number.
    QTest::newRow("binary ends at other digit") << "0b12" << QVector<int>{23, 23, 0};
    // Lexing carries on past each lexical error.
    QTest::newRow("lexical errors") << "$ 0xZ 1e" << QVector<int>{-1, -1, -1, 0};
    // At the end of the text, every further call returns 0 again.
    QTest::newRow("end repeats") << "" << QVector<int>{0, 0};
}

void TestExpr::tokens()
{
    QFETCH(QString, text);
    QFETCH(QVector<int>, codes);
    String source;
    source.assign(text.toUtf8().constData());
    // Lexing alone needs neither a callback nor a model.
    Expr expr(nullptr, nullptr);
    expr.reset(&source);
    QVector<int> seen;
    TokenData token;
    for (int i = 0; i < codes.size(); ++i)
        seen.append(expr.getToken(token));
    QCOMPARE(seen, codes);

    // A second pass over the same text reads the token values.
    expr.reset(&source);
    if (text.startsWith("12 ")) {
        QCOMPARE(expr.getToken(token), 23);
        QCOMPARE(token.intValue, 12);
        expr.getToken(token);
        expr.getToken(token);
        expr.getToken(token);
        // The fourth token, 1.5, is a Fraction carrying its value as a float.
        QCOMPARE(token.kind, int(TokenData::Fraction));
        QCOMPARE(token.floatValue, 1.5f);
    }
}

void TestExpr::bothOperandsAreEvaluated()
{
    Recorder recorder;
    Expr expr(recordingCallback, &recorder);
    String source;
    source.assign("p(5) == 5 || p(6) == 3");
    // Both sides of || are evaluated even when the left side already decides. The callback returns
    // its first argument, so p(5)==5 is true, yet p(6) is still called.
    QCOMPARE(expr.parseString(&source), 1);
    QVERIFY(!expr.hasError());
    QCOMPARE(recorder.calls, QStringList({"p(5)", "p(6)"}));

    recorder.calls.clear();
    // The same holds for &&: f(0) is 0, but g and h are still called, h with 2+3 already evaluated
    // to 5.
    source.assign("f(0) && g() && h(1, 2 + 3)");
    QCOMPARE(expr.parseString(&source), 0);
    QCOMPARE(recorder.calls, QStringList({"f(0)", "g()", "h(1,5)"}));
}

void TestExpr::identifierLength()
{
    Recorder recorder;
    Expr expr(recordingCallback, &recorder);
    String source;
    source.assign("abcdefghijklmnop(1)"); // 16 characters
    QCOMPARE(expr.parseString(&source), 1);
    QVERIFY(!expr.hasError());
    source.assign("abcdefghijklmnopq(1)"); // 17 characters
    expr.parseString(&source);
    // Identifiers longer than 16 characters are an error, and the callback is not reached for
    // them.
    QVERIFY(expr.hasError());
    QCOMPARE(recorder.calls.size(), 1);
}

void TestExpr::deepNestingFailsCleanly()
{
    DeviceSettings s = model();
    Expr expr(DeviceSettings::ExprParseId, &s);
    String source;
    source.assign((QByteArray(40, '(') + "1" + QByteArray(40, ')')).constData());
    // Forty levels of parentheses evaluate normally.
    QCOMPARE(expr.parseString(&source), 1);
    QVERIFY(!expr.hasError());

    // Very deep nesting of parentheses, minus signs, ! or calls must come back with an error.
    for (const QByteArray& hostile : {QByteArray(100000, '('), QByteArray(100000, '-') + "1",
                                      QByteArray(100000, '!') + "1",
                                      QByteArray("max(").repeated(20000)}) {
        source.assign(hostile.constData());
        expr.parseString(&source);
        QVERIFY(expr.hasError());
    }
}

void TestExpr::parseExprLogsFailures()
{
    DeviceSettings s = model();
    String text;
    QCOMPARE(s.parseExpr(text), 0); // empty: no evaluation, no message
    text.assign("p(5) + 40");
    QCOMPARE(s.parseExpr(text), 42);
    text.assign("p(5) +");
    // A failed evaluation logs the text as a debug message and returns 0. ignoreMessage makes
    // exactly this message expected.
    QTest::ignoreMessage(QtDebugMsg, "Expression error: \"p(5) +\"");
    QCOMPARE(s.parseExpr(text), 0);
}

QTEST_GUILESS_MAIN(TestExpr)
#include "tst_expr.moc"
