#ifndef ROOMYWAITS_H
#define ROOMYWAITS_H

// Forced into every test source (tests/CMakeLists.txt): QTRY_VERIFY, QTRY_VERIFY2 and
// QTRY_COMPARE without a time of their own wait up to 30 s instead of Qt's 5 s. A loaded
// two-core machine runs the tests several times slower than a free one; a condition met
// early ends the wait as before, so only a test that fails takes longer to say so.
//
// Every QTRY_* here waits at most the time it states, by the clock, and then fails. Qt 5's
// own macros count their steps instead of the time (a busy machine stretches each step)
// and, on failure, look a second time for twice as long to say whether more time would
// have helped: a failing default wait took some 90 s, and a test with a few of them ran
// into ctest's time-out before its later functions ran.

#include <QtCore/QDeadlineTimer>
#include <QtTest/qtestcase.h>

#undef QTRY_IMPL
#undef QTRY_VERIFY_WITH_TIMEOUT
#undef QTRY_VERIFY2_WITH_TIMEOUT
#undef QTRY_COMPARE_WITH_TIMEOUT
#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE

// Processes events until `expr` holds or `timeout` ms have passed.
#define QTRY_IMPL(expr, timeout)                                                                   \
    do {                                                                                           \
        const QDeadlineTimer kadrelTryDeadline(timeout);                                           \
        const int kadrelTryStep = (timeout) < 350 ? (timeout) / 7 + 1 : 50;                        \
        if (!(expr))                                                                               \
            QTest::qWait(0);                                                                       \
        while (!(expr) && !kadrelTryDeadline.hasExpired())                                         \
            QTest::qWait(int(qBound<qint64>(1, kadrelTryDeadline.remainingTime(), kadrelTryStep))); \
    } while (false)

#define QTRY_VERIFY_WITH_TIMEOUT(expr, timeout)                                                    \
    do {                                                                                           \
        QTRY_IMPL((expr), (timeout));                                                              \
        QVERIFY(expr);                                                                             \
    } while (false)

#define QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, timeout)                                \
    do {                                                                                           \
        QTRY_IMPL((expr), (timeout));                                                              \
        QVERIFY2(expr, messageExpression);                                                         \
    } while (false)

#define QTRY_COMPARE_WITH_TIMEOUT(expr, expected, timeout)                                         \
    do {                                                                                           \
        QTRY_IMPL(((expr) == (expected)), (timeout));                                              \
        QCOMPARE((expr), expected);                                                                \
    } while (false)

#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT((expr), 30000)
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT((expr), (messageExpression), 30000)
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT((expr), expected, 30000)

#endif // ROOMYWAITS_H
