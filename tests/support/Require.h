#pragma once

#include <QTest>

#include <stdexcept>

// A check inside a helper function. QVERIFY there returns from the helper only and the test
// goes on as if nothing failed; REQUIRE records the failure and stops the whole test function.
struct RequireFailed : std::runtime_error
{
    RequireFailed() : std::runtime_error("a required check failed") {}
};

#define REQUIRE(condition)                                                                         \
    do {                                                                                           \
        if (!QTest::qVerify(static_cast<bool>(condition), #condition, "", __FILE__, __LINE__))     \
            throw RequireFailed();                                                                 \
    } while (false)
