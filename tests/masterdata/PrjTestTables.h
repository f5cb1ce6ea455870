/*
 * Sets up and takes down the surroundings of a project test. Create installs the global objects,
 * builds the tables and ends with a presenter that answers every message box with OK; Release
 * clears the presenter and the objects again, so the two belong in a pair around the tests.
 */
#pragma once

#include "AllParams.h"
#include "DBUtil.h"
#include "EDBUtils.h"
#include "Global.h"
#include "MessageDlg.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "SchemaTables.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"

// The process state and tables of the project tests: the edition's tables, the ones the
// projects need that it may lack, and ProjektParam with the parameter "Ort".
inline void PrjTestTablesCreate(TestDatabase& tdb)
{
    SetGlobal(std::make_unique<TGlobal>());
    SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
    TGenerateDB(tdb.name()).CreateTables(false);
    for (const char* name : {"Projekte", "Teilleistungen", "Zeiten", "ProjFav"})
        if (!TableExists(tdb.db(), QString::fromLatin1(name)))
            for (const QString& sql : tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
                ExecSql(tdb.db(), sql);
    if (!TableExists(tdb.db(), QStringLiteral("ProjektParam"))) {
        // The parameter set is needed just to generate the SQL for ProjektParam and is dropped
        // again below.
        SetAllParams(std::make_unique<TAllParams>(true));
        TProjektParam* p = AllParams()->ProjParams()->Add();
        p->SetDisplayName(QStringLiteral("Ort"));
        p->ID = 1;
        for (const QString& s : AllParams()->ProjParams()->CreateSQL())
            ExecSql(tdb.db(), s);
        SetAllParams(nullptr);
    }
    SetMsgDlgPresenter([](const TMsgDlgRequest&) { return int(mrOk); });
}

inline void PrjTestTablesRelease()
{
    // Cleared first, so the texts and globals go away after the presenter.
    SetMsgDlgPresenter({});
    SetSprachStrings(nullptr);
    SetGlobal(nullptr);
}
