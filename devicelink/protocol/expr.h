#ifndef EXPR_H
#define EXPR_H

#include "stringcpp.h"

#include <cstdint>

// Identifier callback: a call `name(args...)` in an expression. Sets *known when it
// knows the name (and the argument count suits it) and returns the call's value.
typedef int32_t (*ExprCallback)(const char* name, int count, int32_t* args, bool* known,
                                void* userData);

// One token of an expression.
struct TokenData
{
    enum Kind : int32_t { Operator = 0, Integer = 1, Identifier = 2, Fraction = 3 };

    int32_t kind = Operator;
    int32_t intValue = 0;   // operator code or integer
    float floatValue = 0;   // decimal fraction
    char text[17] = {};     // identifier, or the digits while a number is read
    uint8_t length = 0;
};

// Evaluator of the small integer expressions of device definitions ("show-if" and the
// like): a hand-written lexer and a recursive-descent parser computing a signed 32-bit
// value while parsing. Arithmetic wraps around modulo 2^32; division by zero is an
// error, INT_MIN / -1 gives INT_MIN and shift counts are taken modulo 32. Identifiers are
// calls whose values come from the callback.
//
// Precedence, lowest first (all levels left-associative, both operands always evaluated):
//   && ||      (0 or 1)
//   & |        (one level: a | b & c is (a | b) & c)
//   == != < > <= >=
//   << >>      (arithmetic right shift)
//   + -
//   * /        (truncating toward zero)
//   factor: integer, -expression, !expression, (expression), name(args, ...)
// The prefixes - and ! take a whole expression: -1+2 is -3.
class Expr
{
public:
    // Token codes of getToken.
    enum Code : int {
        TokError = -1,
        TokEnd = 0,
        TokComma = 2,
        TokEq = 3,
        TokAssign = 4,
        TokLe = 5,
        TokGe = 6,
        TokNe = 7,
        TokLt = 8,
        TokGt = 9,
        TokShl = 10,
        TokShr = 11,
        TokPlus = 12,
        TokMinus = 13,
        TokMul = 14,
        TokDiv = 15,
        TokAnd = 16,
        TokOr = 17,
        TokNot = 18,
        TokBitAnd = 19,
        TokBitOr = 20,
        TokOpen = 21,
        TokClose = 22,
        TokInteger = 23,
        TokFraction = 25,
        TokIdentifier = 26
    };

    static constexpr int kMaxArgs = 8;
    static constexpr int kMaxTokenLength = 16;
    // Nesting of parentheses, prefixes and calls; deeper input is an error, never a
    // stack overflow.
    static constexpr int kMaxDepth = 64;

    Expr(ExprCallback callback, void* userData);

    void reset(const String* source);
    // Evaluates the whole text. The value is meaningless when hasError() is true.
    int32_t parseString(const String* source);
    bool hasError() const { return m_error; }

    // The lexer: stores the next token and returns its code.
    int getToken(TokenData& token);

private:
    int32_t expression();
    int32_t bitOperations();
    int32_t equality();
    int32_t bitShift();
    int32_t plusMinus();
    int32_t term();
    int32_t factor();
    int32_t call();

    int next();
    void pushBack() { m_pushBack = true; }
    int advance() { return m_code = getToken(m_token); }
    int32_t fail();

    int32_t m_line = 1;
    int32_t m_char = 0;
    bool m_pushBack = false;
    const String* m_source = nullptr;
    uint32_t m_position = 0;
    TokenData m_token;
    int m_code = TokEnd;
    bool m_error = false;
    int m_depth = 0;
    ExprCallback m_callback = nullptr;
    void* m_userData = nullptr;
};

#endif // EXPR_H
