// main() of a folder's test program; compiled into each program with that program's Qt
// modules, so it can make the application object its tests ask for.
#include "TestMain.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#if defined(QT_WIDGETS_LIB)
#include <QApplication>
#elif defined(QT_GUI_LIB)
#include <QGuiApplication>
#endif

namespace {

struct Test {
    std::string name;
    TestMain::Entry entry;
};

std::vector<Test>& Tests()
{
    static std::vector<Test> tests;
    return tests;
}

// "/src/tests/database/tst_Transaction.cpp" -> "tst_Transaction"
std::string NameOf(const char* source)
{
    std::string name(source);
    const auto slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const auto dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

// As Qt Test's main() does: the application object, and 96 dpi for all but the plain one.
std::unique_ptr<QCoreApplication> MakeApp(TestMain::App app, int& argc, char** argv)
{
    std::unique_ptr<QCoreApplication> made;
    if (app == TestMain::App::None)
        return made;
    if (app == TestMain::App::Core)
        return std::make_unique<QCoreApplication>(argc, argv);
#if defined(QT_WIDGETS_LIB)
    if (app == TestMain::App::Widgets)
        made = std::make_unique<QApplication>(argc, argv);
    else
        made = std::make_unique<QGuiApplication>(argc, argv);
#elif defined(QT_GUI_LIB)
    made = std::make_unique<QGuiApplication>(argc, argv);
#else
    made = std::make_unique<QCoreApplication>(argc, argv);
#endif
    made->setAttribute(Qt::AA_Use96Dpi, true);
    return made;
}

} // namespace

bool TestMain::Register(const Entry& entry)
{
    Tests().push_back({NameOf(entry.source), entry});
    return true;
}

int main(int argc, char** argv)
{
    const Test* test = nullptr;
    for (const Test& t : Tests()) {
        if (argc > 1 && t.name == argv[1])
            test = &t;
    }
    if (!test) {
        std::fprintf(stderr, "usage: %s <test> [Qt Test options]\ntests:\n", argv[0]);
        for (const Test& t : Tests())
            std::fprintf(stderr, "  %s\n", t.name.c_str());
        return 2;
    }
    // the test sees the program's name and the options after the test's name
    std::vector<char*> args{argv[0]};
    args.insert(args.end(), argv + 2, argv + argc);
    args.push_back(nullptr);
    int count = argc - 1;
    // Qt's own settings (a file dialog's last folder, QtProject.conf) go into a folder of the
    // test process, not into the user's configuration.
    const QTemporaryDir qtSettings;
    if (qtSettings.isValid())
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(qtSettings.path()));
    test->entry.initMain();
    const std::unique_ptr<QCoreApplication> app = MakeApp(test->entry.app, count, args.data());
    return test->entry.run(count, args.data());
}
