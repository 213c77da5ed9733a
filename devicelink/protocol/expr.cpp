/*
 * Tokenises a String and evaluates it as a 32-bit signed integer expression by recursive descent,
 * calling a user callback for named functions. getToken turns characters from next into operator,
 * identifier, integer or fraction tokens. parseString resets the state, loads the first token and
 * descends through expression, bitOperations, equality, bitShift, plusMinus, term and factor, from
 * loosest to tightest binding. Arithmetic runs in uint32_t and wraps. Any error sets m_error,
 * which every level checks so evaluation unwinds to 0, and m_depth bounds the nesting of
 * expressions and call arguments.
 */
#include "expr.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

bool isLetter(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

// Value of a hexadecimal digit in either case, or -1 so the caller can end the number there.
int hexValue(int c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Appends one character to the token text; false when the token grows too long.
bool addChar(TokenData& token, int c)
{
    // Each call keeps text NUL-terminated, so it can be handed to strtof and copied as a function
    // name.
    if (token.length >= Expr::kMaxTokenLength)
        return false;
    token.text[token.length++] = char(c);
    token.text[token.length] = '\0';
    return true;
}

// Arithmetic is done in uint32_t and converted back here, so overflow wraps: 0x7FFFFFFF + 1 gives
// the most negative int32.
int32_t wrap(uint32_t value)
{
    return static_cast<int32_t>(value);
}

} // namespace

Expr::Expr(ExprCallback callback, void* userData)
    : m_callback(callback), m_userData(userData)
{
}

void Expr::reset(const String* source)
{
    // The line count starts at 1 and m_code at TokEnd; parseString loads the first real token
    // afterwards.
    m_line = 1;
    m_error = false;
    m_pushBack = false;
    m_char = 0;
    m_source = source;
    m_position = 0;
    m_depth = 0;
    m_token = TokenData();
    m_code = TokEnd;
}

int Expr::next()
{
    // One character of push-back: the last character read is returned again instead of advancing.
    if (m_pushBack) {
        m_pushBack = false;
        return m_char;
    }
    // A missing source or its end reads as 0, which getToken treats as end of input; a NUL byte
    // inside the source ends it the same way.
    if (!m_source || m_position >= m_source->length()) {
        m_char = 0;
        return 0;
    }
    // The cast keeps bytes above 127 positive, so only a real NUL reads as 0.
    m_char = static_cast<unsigned char>(m_source->c_str()[m_position++]);
    return m_char;
}

int Expr::getToken(TokenData& token)
{
    token = TokenData();
    int c;
    for (;;) {
        c = next();
        if (c == 0)
            return TokEnd;
        // Newlines are skipped like other blanks but counted in m_line.
        if (c == '\n') {
            ++m_line;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f')
            continue;
        break;
    }

    auto op = [&token](int code) {
        token.kind = TokenData::Operator;
        token.intValue = code;
        return code;
    };
    // Two-character operators: `second` makes `two`, anything else is pushed back.
    auto pair = [this, &op](int second, int two, int one) {
        if (next() == second)
            return op(two);
        pushBack();
        return op(one);
    };

    switch (c) {
    case '(':
        return op(TokOpen);
    case ')':
        return op(TokClose);
    case '*':
        return op(TokMul);
    case '+':
        return op(TokPlus);
    case ',':
        return op(TokComma);
    case '-':
        return op(TokMinus);
    case '/':
        return op(TokDiv);
    case '!':
        return pair('=', TokNe, TokNot);
    case '&':
        return pair('&', TokAnd, TokBitAnd);
    case '|':
        return pair('|', TokOr, TokBitOr);
    case '=':
        return pair('=', TokEq, TokAssign);
    // '<' may become <=, << or <; the character looked at is pushed back when it is not used.
    case '<': {
        const int d = next();
        if (d == '=')
            return op(TokLe);
        if (d == '<')
            return op(TokShl);
        pushBack();
        return op(TokLt);
    }
    case '>': {
        const int d = next();
        if (d == '=')
            return op(TokGe);
        if (d == '>')
            return op(TokShr);
        pushBack();
        return op(TokGt);
    }
    default:
        break;
    }

    // Identifiers start with a letter and continue with letters and digits; growing past
    // kMaxTokenLength is an error.
    if (isLetter(c)) {
        addChar(token, c);
        for (;;) {
            c = next();
            if (!isLetter(c) && !isDigit(c)) {
                pushBack();
                break;
            }
            if (!addChar(token, c))
                return TokError;
        }
        token.kind = TokenData::Identifier;
        return TokIdentifier;
    }

    if (!isDigit(c))
        return TokError;

    addChar(token, c);
    // A leading 0 may start a hexadecimal (0x) or binary (0b) literal; otherwise the peeked
    // character is pushed back, so 0.5 and 07 are read as decimal.
    if (c == '0') {
        const int prefix = next();
        if (prefix == 'x' || prefix == 'X') {
            uint32_t value = 0;
            int digits = 0;
            for (;;) {
                c = next();
                const int d = hexValue(c);
                if (d < 0) {
                    // A letter right after the hex digits, as in 0x1G, makes the token invalid
                    // rather than splitting it.
                    if (isLetter(c))
                        return TokError;
                    pushBack();
                    break;
                }
                if (!addChar(token, c))
                    return TokError;
                // Digits wrap mod 2^32, so 0xFFFFFFFF becomes -1 once wrapped.
                value = value * 16u + uint32_t(d);
                ++digits;
            }
            if (digits == 0)
                return TokError;
            token.kind = TokenData::Integer;
            token.intValue = wrap(value);
            return TokInteger;
        }
        // Binary needs no digits: 0b alone yields 0.
        if (prefix == 'b' || prefix == 'B') {
            uint32_t value = 0;
            for (;;) {
                c = next();
                if (c != '0' && c != '1') {
                    pushBack();
                    break;
                }
                if (!addChar(token, c))
                    return TokError;
                value = value * 2u + uint32_t(c - '0');
            }
            token.kind = TokenData::Integer;
            token.intValue = wrap(value);
            return TokInteger;
        }
        pushBack();
    }

    // Decimal: digits, then optionally a fraction and an exponent.
    bool fraction = false;
    for (;;) {
        c = next();
        if (isDigit(c)) {
            if (!addChar(token, c))
                return TokError;
            continue;
        }
        // A single '.' makes a fraction; an exponent after it is taken by the branch below, since
        // c still holds the e.
        if (c == '.' && !fraction) {
            fraction = true;
            if (!addChar(token, c))
                return TokError;
            for (;;) {
                c = next();
                if (!isDigit(c))
                    break;
                if (!addChar(token, c))
                    return TokError;
            }
            if (c != 'e' && c != 'E') {
                if (isLetter(c))
                    return TokError;
                pushBack();
                break;
            }
        }
        // An exponent also makes a fraction, so 1e3 is read by strtof as 1000.0; at least one
        // digit must follow the optional sign.
        if (c == 'e' || c == 'E') {
            fraction = true;
            if (!addChar(token, c))
                return TokError;
            c = next();
            if (c == '+' || c == '-') {
                if (!addChar(token, c))
                    return TokError;
                c = next();
            }
            int digits = 0;
            while (isDigit(c)) {
                if (!addChar(token, c))
                    return TokError;
                ++digits;
                c = next();
            }
            if (digits == 0 || isLetter(c))
                return TokError;
            pushBack();
            break;
        }
        if (isLetter(c))
            return TokError;
        pushBack();
        break;
    }

    if (fraction) {
        token.kind = TokenData::Fraction;
        token.floatValue = std::strtof(token.text, nullptr);
        return TokFraction;
    }
    // text holds only decimal digits here, so the value is rebuilt from it and wraps: 4294967296
    // gives 0 and 2147483648 the most negative int32.
    uint32_t value = 0;
    for (int i = 0; i < token.length; ++i)
        value = value * 10u + uint32_t(token.text[i] - '0');
    token.kind = TokenData::Integer;
    token.intValue = wrap(value);
    return TokInteger;
}

int32_t Expr::fail()
{
    m_error = true;
    return 0;
}

int32_t Expr::parseString(const String* source)
{
    reset(source);
    advance();
    const int32_t value = expression();
    TokenData extra;
    // Any token left after a complete expression, as in 1 2, is an error, and every error returns
    // 0.
    if (getToken(extra) != TokEnd)
        m_error = true;
    return m_error ? 0 : value;
}

int32_t Expr::expression()
{
    if (m_error)
        return 0;
    // Each nested expression counts one level; passing kMaxDepth fails before recursing further,
    // which bounds the stack.
    if (++m_depth > kMaxDepth) {
        --m_depth;
        return fail();
    }
    int32_t value = bitOperations();
    // Both operands are always evaluated, so a call on the right runs even when the left decides;
    // results are 0 or 1, e.g. 5 && 2 gives 1.
    while (!m_error && (m_code == TokAnd || m_code == TokOr)) {
        const int code = m_code;
        advance();
        const int32_t right = bitOperations();
        if (m_error)
            break;
        value = code == TokAnd ? (value != 0 && right != 0) : (value != 0 || right != 0);
    }
    --m_depth;
    return m_error ? 0 : value;
}

int32_t Expr::bitOperations()
{
    // & and | bind looser than comparisons here, so 1 | 2 == 2 evaluates 2 == 2 first and gives 1.
    int32_t value = equality();
    while (!m_error && (m_code == TokBitAnd || m_code == TokBitOr)) {
        const int code = m_code;
        advance();
        const int32_t right = equality();
        if (m_error)
            break;
        value = code == TokBitAnd ? (value & right) : (value | right);
    }
    return m_error ? 0 : value;
}

int32_t Expr::equality()
{
    int32_t value = bitShift();
    // Comparisons chain left to right on 0/1 results: 3 > 2 > 1 is (3 > 2) > 1, which is 0.
    while (!m_error
           && (m_code == TokEq || m_code == TokNe || m_code == TokLt || m_code == TokGt
               || m_code == TokLe || m_code == TokGe)) {
        const int code = m_code;
        advance();
        const int32_t right = bitShift();
        if (m_error)
            break;
        switch (code) {
        case TokEq:
            value = value == right;
            break;
        case TokNe:
            value = value != right;
            break;
        case TokLt:
            value = value < right;
            break;
        case TokGt:
            value = value > right;
            break;
        case TokLe:
            value = value <= right;
            break;
        default:
            value = value >= right;
            break;
        }
    }
    return m_error ? 0 : value;
}

int32_t Expr::bitShift()
{
    int32_t value = plusMinus();
    while (!m_error && (m_code == TokShl || m_code == TokShr)) {
        const int code = m_code;
        advance();
        const int32_t right = plusMinus();
        if (m_error)
            break;
        // Only the low five bits of the count are used, so 1 << 33 gives 2.
        const unsigned count = uint32_t(right) & 31u;
        // Right shifts are arithmetic, done on the complement for negatives: -8 >> 1 computes ~(7
        // >> 1), which is -4.
        if (code == TokShl)
            value = wrap(uint32_t(value) << count);
        else
            value = value >= 0 ? wrap(uint32_t(value) >> count) : wrap(~(~uint32_t(value) >> count));
    }
    return m_error ? 0 : value;
}

int32_t Expr::plusMinus()
{
    int32_t value = term();
    while (!m_error && (m_code == TokPlus || m_code == TokMinus)) {
        const int code = m_code;
        advance();
        const int32_t right = term();
        if (m_error)
            break;
        // Sums and differences wrap: 2147483647 + 1 gives -2147483648.
        value = code == TokPlus ? wrap(uint32_t(value) + uint32_t(right))
                                : wrap(uint32_t(value) - uint32_t(right));
    }
    return m_error ? 0 : value;
}

int32_t Expr::term()
{
    int32_t value = factor();
    while (!m_error && (m_code == TokMul || m_code == TokDiv)) {
        const int code = m_code;
        advance();
        const int32_t right = factor();
        if (m_error)
            break;
        // Division by zero is an error; other quotients truncate toward zero, e.g. -7 / 2 gives
        // -3.
        if (code == TokMul) {
            value = wrap(uint32_t(value) * uint32_t(right));
        } else if (right == 0) {
            return fail();
        } else if (value == std::numeric_limits<int32_t>::min() && right == -1) {
            // The one quotient that does not fit wraps around to itself.
        } else {
            value = value / right;
        }
    }
    return m_error ? 0 : value;
}

int32_t Expr::factor()
{
    if (m_error)
        return 0;
    switch (m_code) {
    case TokInteger: {
        // Integer tokens are the only literals accepted; a fraction token falls to the default and
        // fails.
        const int32_t value = m_token.intValue;
        advance();
        return value;
    }
    // Unary minus and ! take a whole expression as operand, so -2 + 3 parses as -(2 + 3) and gives
    // -5.
    case TokMinus: {
        advance();
        const int32_t value = expression();
        return m_error ? 0 : wrap(0u - uint32_t(value));
    }
    case TokNot: {
        advance();
        const int32_t value = expression();
        return m_error ? 0 : int32_t(value == 0);
    }
    // A parenthesised expression must end with ')'; any other token there fails.
    case TokOpen: {
        advance();
        const int32_t value = expression();
        if (m_error)
            return 0;
        if (m_code != TokClose)
            return fail();
        advance();
        return value;
    }
    case TokIdentifier:
        return call();
    default:
        return fail();
    }
}

int32_t Expr::call()
{
    // The name is copied first because advance replaces m_token with the next token.
    char name[sizeof(m_token.text)];
    std::memcpy(name, m_token.text, sizeof(name));
    if (advance() != TokOpen)
        return fail();
    // Arguments are evaluated one nesting level deeper.
    if (++m_depth > kMaxDepth) {
        --m_depth;
        return fail();
    }
    // At most kMaxArgs arguments are collected and one more fails the call; an empty list, as in
    // f(), passes a count of 0.
    int32_t args[kMaxArgs] = {};
    int count = 0;
    if (advance() == TokClose) {
        advance();
    } else {
        for (;;) {
            if (count == kMaxArgs) {
                fail();
                break;
            }
            args[count++] = expression();
            if (m_error)
                break;
            if (m_code == TokComma) {
                advance();
                continue;
            }
            if (m_code == TokClose) {
                advance();
                break;
            }
            fail();
            break;
        }
    }
    --m_depth;
    // With no callback, or when the callback leaves known false, the call is an error; otherwise
    // the callback's value is the call's result.
    if (m_error || !m_callback)
        return fail();
    bool known = false;
    const int32_t value = m_callback(name, count, args, &known, m_userData);
    if (!known)
        return fail();
    return value;
}
