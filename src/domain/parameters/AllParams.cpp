/*
 * Keeps one parameter list per master table, built from a fixed layout table, and finds lists by
 * parameter table, master table or index. From these lists it creates missing parameter tables and
 * answers the schema generator's questions through hooks. One instance is held in a process-wide
 * registry that stays empty until SetAllParams fills it, and the free function
 * ParamListByTableName works on that instance. Definitions are loaded before a list is asked for
 * its CREATE statements, both in CheckTables and in the generator hook.
 */
#include "AllParams.h"

#include "ConnectionFactory.h"
#include "DBUtil.h"
#include "EDBUtils.h"
#include "ProjektParam.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "Transaction.h"

#include <QSqlDatabase>

namespace {

// Ties a parameter table to its master: linkDetail in the parameter table refers to linkMaster in
// the master table. With linkType 'S' the link is text of linkSize characters; otherwise linkSize
// is ignored.
struct ListLayout {
    const char* datName;
    const char* defDatName;
    const char* masterDatName;
    const char* linkMaster;
    const char* linkDetail;
    char linkType;
    int linkSize;
    const char* indexName;
};

// The first three exist in every edition; the others only in the full set.
const ListLayout kLists[] = {
    {"ProjektParam", "ProjektParamDef", "Projekte", "PROJ_NR", "PROJ_NR", 'S', 30, "IPrjNr"},
    {"ZeitParam", "ZeitParamDef", "Zeiten", "ID", "ID_Zeiten", 'I', 0, "ID_Zeiten"},
    {"TlParam", "TlParamDef", "Teilleistungen", "ID", "ID_Teilleist", 'I', 0, "ID_Teilleist"},
    {"AufwParam", "AufwParamDef", "Gesamt", "ID", "ID_Gesamt", 'I', 0, "ID_Gesamt"},
    {"RgParam", "RgParamDef", "Rechnungen", "RECH_NR", "RECH_NR", 'S', 20, "IRgNr"},
    {"AngParam", "AngParamDef", "Angebote", "ANG_NR", "ANG_NR", 'S', 20, "IAngNr"},
    {"TeilRgParam", "RgParamDef", "TeilRg", "TeilRgNr", "TeilRgNr", 'S', 25, "ITeilRgNr"},
    {"TeilAngParam", "AngParamDef", "TeilAng", "TeilAngNr", "TeilAngNr", 'S', 25, "ITeilAngNr"},
};
// Counts from the top of kLists, so reordering the rows changes what the reduced set contains as
// well as the indexes used by FindParamsByLfdNr.
constexpr int kReducedCount = 3;

std::unique_ptr<TAllParams>& Registry()
{
    static std::unique_ptr<TAllParams> registry;
    return registry;
}

}  // namespace

TAllParams* AllParams() { return Registry().get(); }

// Replacing the registered object destroys the previous one, so pointers obtained earlier from
// AllParams() or from its lists must not be used afterwards.
void SetAllParams(std::unique_ptr<TAllParams> params) { Registry() = std::move(params); }

TAllParams::TAllParams(bool reducedSet)
{
    const int count = reducedSet ? kReducedCount : int(std::size(kLists));
    for (int i = 0; i < count; ++i) {
        const ListLayout& l = kLists[i];
        auto list = std::make_unique<TProjektParamList>(
            QString::fromLatin1(l.datName), QString::fromLatin1(l.defDatName), QString::fromLatin1(l.masterDatName),
            QString::fromLatin1(l.linkMaster), QString::fromLatin1(l.linkDetail), QLatin1Char(l.linkType));
        if (l.linkType == 'S')
            list->SetLinkDetailSize(l.linkSize);
        list->SetLinkDetailIndexName(QString::fromLatin1(l.indexName));
        m_lists.push_back(std::move(list));
    }
}

TAllParams::~TAllParams() = default;

TProjektParamList* TAllParams::FindParamsByName(const QString& name) const
{
    for (const auto& l : m_lists)
        if (l->DatName().compare(name, Qt::CaseInsensitive) == 0)
            return l.get();
    return nullptr;
}

TProjektParamList* TAllParams::FindParamsByMasterName(const QString& name) const
{
    for (const auto& l : m_lists)
        if (l->MasterDatName().compare(name, Qt::CaseInsensitive) == 0)
            return l.get();
    return nullptr;
}

TProjektParamList* TAllParams::FindParamsByLfdNr(int nr) const
{
    return nr >= 0 && nr < ParamsListsCount() ? m_lists[size_t(nr)].get() : nullptr;
}

QString TAllParams::ParamTableNameByTableName(const QString& tableName) const
{
    const TProjektParamList* l = FindParamsByMasterName(tableName);
    return l ? l->DatName() : QString();
}

// An unknown name comes back unchanged, whereas the opposite lookup in ParamTableNameByTableName
// returns an empty string for it.
QString TAllParams::TableNameByParamTableName(const QString& paramTableName) const
{
    const TProjektParamList* l = FindParamsByName(paramTableName);
    return l ? l->MasterDatName() : paramTableName;
}

void TAllParams::LoadParamDefs()
{
    for (const auto& l : m_lists)
        l->LoadParamDef();
}

// Drops the leading "v" only when the text between it and the first dot names a known master
// table: "vProjekte.PROJ_NR" becomes "Projekte.PROJ_NR". A name without a dot or with another
// table stays as it is. The "v" must be lower case, while the table name matches in any case.
QString TAllParams::StripViewPrefix(const QString& originField) const
{
    if (!originField.startsWith(QLatin1Char('v')))
        return originField;
    const qsizetype dot = originField.indexOf(QLatin1Char('.'));
    if (dot < 0 || !FindParamsByMasterName(originField.mid(1, dot - 1)))
        return originField;
    return originField.mid(1);
}

void TAllParams::CheckTables(QStringList* messages)
{
    if (messages) {
        messages->clear();
        *messages << QStringLiteral("--- Check Parameter-Tabellen");
    }
    QSqlDatabase db = DatabaseConnection();
    for (const auto& l : m_lists) {
        if (TableExists(db, l->DatName()))
            continue;
        l->LoadParamDef();
        // Each missing table has its own transaction, so tables already committed remain when a
        // later one fails.
        Transaction transaction(db);
        for (const QString& statement : l->CreateSQL(&SqlDialect::of(db)))
            ExecSql(db, statement);
        transaction.commit();
        if (messages)
            *messages << l->DatName() + QStringLiteral(" erzeugt");
    }
    if (messages)
        *messages << QStringLiteral("--- fertig");
}

void TAllParams::CheckIfFieldExists(const QString& fieldName, int fieldType, int size) const
{
    for (const auto& l : m_lists)
        l->CheckIfFieldExists(fieldName, fieldType, size, true);
}

// The hooks capture this object, so it must outlive every call the generator makes to them.
void TAllParams::ConnectSchemaCreator(TGenerateDB& generator)
{
    generator.SetParamValueTableHook([this](const QString& datName) -> QStringList {
        TProjektParamList* list = FindParamsByName(datName);
        if (!list)
            return {};
        list->LoadParamDef();
        return list->CreateSQL(&SqlDialect::of(DatabaseConnection()));
    });
    generator.SetParamListHook([this](const QString& datName) { return FindParamsByName(datName) != nullptr; });
    generator.SetArchivParamHook([this](const QString& datName) {
        ArchivParamLayout layout;
        layout.datName = datName;
        // For an unknown name the layout carries just datName, and its other members keep their
        // defaults.
        if (const TProjektParamList* list = FindParamsByName(datName)) {
            layout.linkDetail = list->LinkDetail();
            layout.linkIsInteger = list->LinkDetailType() != QLatin1Char('S');
            layout.linkDetailSize = list->LinkDetailSize();
            layout.linkDetailIndexName = list->LinkDetailIndexName();
        }
        return layout;
    });
}

// ---------------------------------------------------------------------------------------------
TProjektParamList* ParamListByTableName(const QString& tableName)
{
    const TAllParams* all = AllParams();
    if (!all)
        return nullptr;
    const QString t = tableName.toUpper();
    if (t == QLatin1String("PROJEKTE"))
        return all->ProjParams();
    if (t == QLatin1String("RECHNUNGEN"))
        return all->RgParams();
    if (t == QLatin1String("GESAMT"))
        return all->AufwParams();
    if (t == QLatin1String("ZEITEN"))
        return all->ZeitParams();
    if (t == QLatin1String("ANGEBOTE"))
        return all->AngParams();
    // Part invoices, part offers and Teilleistungen have lists of their own in the full set but
    // are not reachable by this lookup.
    return nullptr;
}

bool IsParamTableName(const QString& text)
{
    const QString t = text.toUpper();
    // This is a substring test, so longer text that contains one of the names also matches.
    // "TeilRgParam" is accepted through RGPARAM and "ProjektParamDef" through PROJEKTPARAM, while
    // "TlParam" contains none of the five and gives false.
    for (const char* name : {"PROJEKTPARAM", "AUFWPARAM", "RGPARAM", "ANGPARAM", "ZEITPARAM"})
        if (t.contains(QLatin1String(name)))
            return true;
    return false;
}
