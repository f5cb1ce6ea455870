/*
 * Holds the catalogue of tables and fields in memory and finds entries by name. TdmTab takes its
 * tables from CreateCatalogueTables, and DataModuleCreate then adapts formats and labels to the
 * locale and program variant. Opening and closing the parameter tables only switches their active
 * flag.
 */
#include "DmTables.h"

#include "DatabaseError.h"
#include "EDBUtils.h"
#include "FormatSettings.h"
#include "ProgramInfo.h"
#include "Sprache.h"

TdmTable::TdmTable(QString name, QString tableName, std::vector<TdmField> fields)
    : m_name(std::move(name)), m_tableName(std::move(tableName)), m_fields(std::move(fields))
{
    // The fields point back to this object, which holds because the class cannot be copied and the
    // tables are kept by pointer.
    for (TdmField& f : m_fields)
        f.DataSet = this;
}

const TdmField* TdmTable::FindField(const QString& fieldName) const
{
    for (const TdmField& f : m_fields)
        if (f.FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

TdmField* TdmTable::field(const char* fieldName)
{
    // Gives null for an unknown name; callers here dereference the result at once, so they must
    // name fields the catalogue defines.
    return const_cast<TdmField*>(FindField(QLatin1String(fieldName)));
}

TdmTab::TdmTab() : m_tables(CreateCatalogueTables())
{
    DataModuleCreate();
}

TdmTab::~TdmTab() = default;

const TdmTable* TdmTab::TableByComponentName(const QString& name) const
{
    for (const auto& t : m_tables)
        if (t->Name() == name)
            return t.get();
    return nullptr;
}

const TdmTable* TdmTab::FindTableByName(const QString& tableName) const
{
    const QString wanted = tableName.toUpper();
    for (const auto& t : m_tables)
        if (t->TableName().toUpper() == wanted)
            return t.get();
    return nullptr;
}

TdmTable* TdmTab::table(const char* name) const
{
    return const_cast<TdmTable*>(TableByComponentName(QLatin1String(name)));
}

void TdmTab::OpenTableProjektParam()
{
    for (const char* name : {"TableProjektParam", "TableZeitParam", "TableTlParam"}) {
        TdmTable* t = table(name);
        if (!TableExists(t->TableName()))
            throw DatabaseError(QStringLiteral("Tabelle %1 nicht gefunden.").arg(t->TableName()),
                                DbErrorKind::MissingTable);
        // Set only once the table is known to exist in the database.
        t->m_active = true;
    }
}

void TdmTab::CloseTableProjektParam()
{
    for (const char* name : {"TableProjektParam", "TableAufwParam", "TableRgParam", "TableZeitParam",
                             "TableAngParam", "TableTlParam"})
        table(name)->m_active = false;
}

bool TdmTab::TableProjektParamActive() const
{
    return table("TableProjektParam")->Active();
}

void TdmTab::DataModuleCreate()
{
    const FormatSettings& fs = formatSettings();
    // Joins both formats with a space: "dd.MM.yyyy" and "hh:mm" give "dd.MM.yyyy hh:mm".
    table("TableZeiten")->field("DATUM")->DisplayFormat = fs.shortDateFormat + QLatin1Char(' ') + fs.shortTimeFormat;
    ApplyEditionLabels();
}

void TdmTab::ApplyEditionLabels()
{
    // Tests a single bit: flags 5 continue, flags 3 return and keep the catalogue's labels.
    if ((ProgramVariantFlags() & 4) == 0)
        return;
    const TSprachStringsTxt* texts = SprachStrings();
    // Without loaded texts the label becomes empty, and DisplayName then falls back to the field
    // name.
    const auto text = [texts](int id) { return texts ? texts->LoadStr(id) : QString(); };
    table("TableZeiten")->field("NR")->DisplayLabel = text(204);
    TdmTable* kst = table("TableKstSt");
    kst->field("NR")->DisplayLabel = text(203);
    kst->field("PersGrpZeit")->Visible = false;
    kst->field("PersGrp")->Visible = false;
}

TdmTab& dmTab()
{
    // Built on the first call with the locale and variant of that moment; later changes need
    // another DataModuleCreate.
    static TdmTab instance;
    return instance;
}
