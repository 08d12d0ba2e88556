#pragma once

// QTest's checks report to QTest's own log, which a GoogleTest binary never starts: a failed
// QTRY_VERIFY / QTRY_COMPARE silently returns from the test, which then passes. Include this
// after <QTest> (it includes it) so that these checks, and the QTRY_* macros built on them,
// fail the GoogleTest test instead.

#include <gtest/gtest.h>

#include <QTest>

#undef QVERIFY
#define QVERIFY(statement) ASSERT_TRUE(statement) << #statement
#undef QVERIFY2
#define QVERIFY2(statement, description) ASSERT_TRUE(statement) << (description)
#undef QCOMPARE
#define QCOMPARE(actual, expected) ASSERT_TRUE((actual) == (expected)) << #actual " == " #expected
