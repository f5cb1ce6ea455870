// Queries of the frames: the parameter grid's keyed reads and writes.

#include "ProgramInfo.h"
#include "TestSupport.h"

#include <QApplication>

bool BenchParameter();

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetSettingsDir(UseTemporaryConfigDir());
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    return BenchParameter() ? 0 : 1;
}
