// Queries behind framework frames, each against the plain SQL that answers the same question:
// the parameter grid's keyed reads and writes, and "Alles" of the period frame.

#include "Global.h"
#include "ProgramInfo.h"
#include "TestSupport.h"

#include <QApplication>

#include <cstdio>
#include <exception>

bool BenchParameter();
bool BenchBtnAlles();

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetSettingsDir(UseTemporaryConfigDir());
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    try {
        bool pass = true;
        pass = BenchParameter() && pass;
        pass = BenchBtnAlles() && pass;
        return pass ? 0 : 1;
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 2;
    }
}
