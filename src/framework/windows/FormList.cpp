/*
 * Builds and owns two process-wide registries, one of windows and one of report dialogs, from
 * fixed row tables. Building resolves the language texts, table pointers and dialog pointers once
 * and stores them in the entries, while an open window is looked up by name at each request. The
 * finders return null when nothing matches, and the ByName and ByID variants go through the entry
 * to its widget. Building again replaces the whole list, so entry pointers taken from the old one
 * must not be kept.
 */
#include "FormList.h"

#include "DmTables.h"
#include "Sprache.h"
#include "WindowList.h"

namespace {

std::unique_ptr<TFormList> g_formList;
std::unique_ptr<TReportList> g_reportList;

// Gives an empty text when no language strings are loaded. The entries store the result, so texts
// loaded later reach them only through a new build.
QString languageText(int number)
{
    const TSprachStringsTxt* texts = SprachStrings();
    return texts ? texts->LoadStr(number) : QString();
}

// A null table means the window has no main table; header rows carry an empty name and form name.
struct FormRow {
    int id;
    bool header;
    const char* name;
    int text;
    const char* table;
    const char* formName;
};

// Rows are added in this order, so a header has to stand directly before the windows of its group.
const FormRow kFormRows[] = {
    {100, true, "", 7650, nullptr, ""},
    {13, false, "FrmKlnd", 7613, "Zeiten", "KalenderFenster"},
    {33, false, "FrmSync", 7667, nullptr, "SyncFenster"},
    {200, true, "", 7651, nullptr, ""},
    {4, false, "FrmPers", 7604, "Kostenstellen", "PersonalFenster"},
    {6, false, "FrmKsGr", 7606, "Gruppen", "GruppenFenster"},
    {16, false, "FrmAdr", 7616, "Adress", "AdressFenster"},
    {300, true, "", 7652, nullptr, ""},
    {11, false, "FrmStd1", 7611, nullptr, "DialogStundenuebersicht"},
    {400, true, "", 7654, nullptr, ""},
    {8, false, "FrmFirm", 7608, nullptr, ""},
    {26, false, "FrmImport", 7627, nullptr, ""},
    {30, false, "FrmFav", 7630, nullptr, ""},
    {19, false, "FrmUmbuch", 7619, nullptr, ""},
};

}  // namespace

TFormItem::TFormItem(const QString& aName, const QString& aDisplayName, const QString& aFormName,
                     int aID, const TdmTable* aTable, bool aHeader, bool aVisible)
    : FormName(aFormName), fTable(aTable), fVisible(aVisible)
{
    // These members belong to the base class, so they are assigned here and cannot stand in the
    // initialiser list.
    Name = aName;
    DisplayName = aDisplayName;
    ID = aID;
    isHeader = aHeader;
}

QWidget* TFormItem::Form() const
{
    // Asking the window list each time avoids holding a pointer to a window that may have been
    // closed. Headers have no name and give null.
    const TWindowList* list = WindowList();
    return list && !Name.isEmpty() ? list->FindFormByFensterName(Name) : nullptr;
}

TReportItem::TReportItem(const QString& aName, const QString& aDisplayName, int aID,
                         QWidget* aReportDlg, bool aHeader)
    : ReportDlg(aReportDlg)
{
    Name = aName;
    DisplayName = aDisplayName;
    ID = aID;
    isHeader = aHeader;
}

TFormItem* TFormList::FormItemByName(const QString& Name) const { return itemByName(Name); }

TFormItem* TFormList::FormItemByID(int ID) const { return itemByID(ID); }

TFormItem* TFormList::FormItemByFormName(const QString& FormName) const
{
    // Header rows and several windows have an empty form name; without this check the search would
    // return the first of them, a header.
    if (FormName.isEmpty())
        return nullptr;
    return findFirst([&FormName](const TFormItem& i) { return i.FormName == FormName; });
}

QWidget* TFormList::FormByName(const QString& Name) const
{
    const TFormItem* item = FormItemByName(Name);
    return item ? item->Form() : nullptr;
}

QWidget* TFormList::FormByID(int ID) const
{
    const TFormItem* item = FormItemByID(ID);
    return item ? item->Form() : nullptr;
}

TReportItem* TReportList::ReportItemByName(const QString& Name) const { return itemByName(Name); }

TReportItem* TReportList::ReportItemByID(int ID) const { return itemByID(ID); }

TReportItem* TReportList::ReportItemByDlgName(const QString& DlgName) const
{
    // ReportDlg turns null once its dialog is destroyed, and headers never had one, so it is
    // tested before its name is read.
    return findFirst([&DlgName](const TReportItem& i) { return i.ReportDlg && i.ReportDlg->objectName() == DlgName; });
}

QWidget* TReportList::ReportByName(const QString& Name) const
{
    const TReportItem* item = ReportItemByName(Name);
    return item ? item->ReportDlg.data() : nullptr;
}

QWidget* TReportList::ReportByID(int ID) const
{
    const TReportItem* item = ReportItemByID(ID);
    return item ? item->ReportDlg.data() : nullptr;
}

TFormList* FormList() { return g_formList.get(); }

TReportList* ReportList() { return g_reportList.get(); }

void BuildFormList() { BuildFormList(dmTab()); }

void BuildFormList(const TdmTab& catalogue)
{
    // The list is completed before it replaces the global one; if building throws, the previous
    // registry stays in place.
    auto list = std::make_unique<TFormList>();
    for (const FormRow& row : kFormRows)
        list->Add(std::make_unique<TFormItem>(
            QLatin1String(row.name), languageText(row.text), QLatin1String(row.formName), row.id,
            row.table ? catalogue.FindTableByName(QLatin1String(row.table)) : nullptr, row.header, true));
    g_formList = std::move(list);
}

void FreeFormList() { g_formList.reset(); }

void BuildReportList(const TReportDialogs& dialogs)
{
    struct ReportRow {
        int id;
        const char* name;
        int text;
        QWidget* dialog;
    };
    const ReportRow rows[] = {
        {100, "", 7655, nullptr},
        {705, "RepPrjlis", 7705, dialogs.ProjektListe},
        {300, "", 7656, nullptr},
        {707, "RepZeiten", 7707, dialogs.Zeiten},
        {711, "RepStdZ", 7711, dialogs.Stundenzettel},
        {500, "", 7658, nullptr},
        {714, "RepUser", 7714, dialogs.Benutzer},
    };
    auto list = std::make_unique<TReportList>();
    // Group headers are recognised by an id that is a multiple of 100: 300 is a header, 707 leaves
    // 7 and is a report.
    for (const ReportRow& row : rows)
        list->Add(std::make_unique<TReportItem>(QLatin1String(row.name), languageText(row.text), row.id,
                                                row.dialog, row.id % 100 == 0));
    g_reportList = std::move(list);
}

void FreeReportList() { g_reportList.reset(); }
