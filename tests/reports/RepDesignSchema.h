#pragma once

// The report designers' database: the program's language texts, the full edition and the schema
// with its functions. Without widgets, for the designer's core as well as its dialogs.

#include "AllParams.h"
#include "DBUtil.h"
#include "ProgramInfo.h"
#include "Sprache.h"
#include "TestDatabase.h"

#include <QFile>
#include <QString>

#include <memory>

inline void InitRepDesignSchema(TestDatabase& tdb)
{
    auto texts = std::make_unique<TSprachStringsTxt>();
    texts->LoadFromFile(QFile::decodeName(qgetenv("VARODAN_RESOURCE_DIR")) + QStringLiteral("/strings_ger.txt"));
    SetSprachStrings(std::move(texts));
    SetProgramVariantFlags(EditionFull);
    InitProductNames();
    SetAllParams(std::make_unique<TAllParams>(true));
    TGenerateDB generator(tdb.name());
    AllParams()->ConnectSchemaCreator(generator);
    generator.CreateTables(false);
    generator.CreateFunctions();
}
