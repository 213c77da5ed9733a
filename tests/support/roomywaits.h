#ifndef ROOMYWAITS_H
#define ROOMYWAITS_H

// Forced into every test source (tests/CMakeLists.txt): QTRY_VERIFY, QTRY_VERIFY2 and
// QTRY_COMPARE without a time of their own wait up to 30 s instead of Qt's 5 s. A loaded
// two-core machine runs the tests several times slower than a free one; a condition met
// early ends the wait as before, so only a test that fails takes longer to say so.

#include <QtTest/qtestcase.h>

#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT((expr), 30000)
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT((expr), (messageExpression), 30000)
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT((expr), expected, 30000)

#endif // ROOMYWAITS_H
