#pragma once

#include <QTest>

// Qt Test gives a QTRY_ check 5 s before it fails: short on a busy machine running the sanitizer
// build, where a window, a worker or the database server may take seconds. A check passes as
// soon as its condition holds, so the longer bound costs sound code nothing; a fault still fails
// within a minute (Qt Test then waits twice the bound more to say whether it came late).
inline constexpr int VarodanTryTimeoutMs = 20000;
#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, VarodanTryTimeoutMs)
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, VarodanTryTimeoutMs)
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, VarodanTryTimeoutMs)

// The tests of one folder share a program; its first argument names the test to run, by the
// name of its source ("tst_Transaction"), and the rest goes to Qt Test. A test source ends
// with VARODAN_TEST_MAIN, VARODAN_TEST_GUILESS_MAIN or VARODAN_TEST_APPLESS_MAIN in place of
// Qt Test's QTEST_MAIN, QTEST_GUILESS_MAIN or QTEST_APPLESS_MAIN, which set up the same
// application object.

namespace TestMain {

enum class App { None, Core, Gui, Widgets };

// The application QTEST_MAIN makes in a program with the Qt modules of this one.
#if defined(QT_WIDGETS_LIB)
inline constexpr App MainApp = App::Widgets;
#elif defined(QT_GUI_LIB)
inline constexpr App MainApp = App::Gui;
#else
inline constexpr App MainApp = App::Core;
#endif

struct Entry {
    const char* source;  // __FILE__ of the test
    App app;
    void (*initMain)();  // the test class's static initMain(), if it has one
    int (*run)(int argc, char** argv);
};

// Adds a test to the program's list; called while the program starts.
bool Register(const Entry& entry);

} // namespace TestMain

#define VARODAN_TEST_MAIN_AS(TestObject, appKind)                                               \
    [[maybe_unused]] static const bool varodanTestRegistered_##TestObject = TestMain::Register(                 \
        {__FILE__, appKind, [] { QTest::Internal::callInitMain<TestObject>(); },               \
         [](int argc, char** argv) {                                                           \
             TestObject tc;                                                                    \
             QTEST_SET_MAIN_SOURCE_PATH                                                        \
             return QTest::qExec(&tc, argc, argv);                                             \
         }});

#define VARODAN_TEST_MAIN(TestObject) VARODAN_TEST_MAIN_AS(TestObject, TestMain::MainApp)
#define VARODAN_TEST_GUILESS_MAIN(TestObject) VARODAN_TEST_MAIN_AS(TestObject, TestMain::App::Core)
#define VARODAN_TEST_APPLESS_MAIN(TestObject) VARODAN_TEST_MAIN_AS(TestObject, TestMain::App::None)
