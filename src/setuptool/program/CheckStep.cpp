#include "CheckStep.h"

#include "CheckDB.h"

void RunCheckStep(const QString& dbName)
{
    TCheckDB(dbName).Execute();
}
