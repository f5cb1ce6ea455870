/*
 * Holds the preview's export logic without any window of its own: what can be exported, under
 * which name, and how the dataset's rows get into a file. PreviewExportFilters builds the list,
 * and PreviewFilterForName settles which of its entries a typed name stands for.
 * ExportReportDataSet then writes a TMemTable by extension. Address cells are a step before that:
 * HasAdrCells detects them and ResolveAdrCells makes a filled copy that can be exported in place
 * of the original. The functions share no state; results go back by value or through the error
 * text.
 */
#include "PreviewExport.h"

#include "Contacts.h"
#include "DataSetXlsx.h"
#include "Diverse.h"
#include "ExcelXML.h"
#include "ExceptionText.h"
#include "MemTable.h"
#include "MemTableExport.h"
#include "MessageDlg.h"
#include "ReportPages.h"
#include "TextFunctions.h"
#include "VarodanError.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

// The order is what the user sees and what PreviewFilterForName searches. Without dataset and own
// formats the list is PDF, TXT, HTM; with both it is XLSX (layout), XLSX (data), PDF, TXT (data),
// TXT (layout), HTM (data), HTM (layout), CSV. Entries may share an extension, so only Typ tells
// the dataset form (ftSM) from the page form.
std::vector<TPreviewFilter> PreviewExportFilters(const TPreviewFilterInput& in)
{
    std::vector<TPreviewFilter> list;
    const bool myXlsx = in.MyFormats.split(QLatin1Char(';'), Qt::SkipEmptyParts).contains(QStringLiteral("XLSX"), Qt::CaseInsensitive);
    if (myXlsx)
        list.push_back({QStringLiteral("Excel ") + in.LayoutSuffix + QStringLiteral(" neu"), QStringLiteral("XLSX"), ftMyQrFilter});
    if (in.HasDataSet)
        list.push_back({QStringLiteral("Excel ") + in.DataSuffix + QStringLiteral(" ab MS Office 2007"), QStringLiteral("XLSX"), ftSM});
    // Page exports; with a dataset the text and HTML forms come twice, the data first.
    const QString layout = in.HasDataSet ? QStringLiteral(" ") + in.LayoutSuffix : QString();
    list.push_back({QStringLiteral("PDF document") + layout, QStringLiteral("PDF"), ftPDF});
    if (in.HasDataSet)
        list.push_back({QStringLiteral("Text file ") + in.DataSuffix, QStringLiteral("TXT"), ftSM});
    list.push_back({QStringLiteral("Text file") + layout, QStringLiteral("TXT"), ftTXT});
    if (in.HasDataSet)
        list.push_back({QStringLiteral("HTML document ") + in.DataSuffix, QStringLiteral("HTM"), ftSM});
    list.push_back({QStringLiteral("HTML document") + layout, QStringLiteral("HTM"), ftHTML});
    if (in.HasDataSet)
        list.push_back({in.CsvName, QStringLiteral("CSV"), ftSM});
    return list;
}

QString PreviewFilterPattern(const TPreviewFilter& filter)
{
    return filter.Name + QStringLiteral(" (*.") + filter.Ext.toLower() + QLatin1Char(')');
}

// Colons inside the title stay, only those at the ends go: "::Liste A/B:" with "PDF" gives "Liste
// A_B.pdf".
QString PreviewExportFileName(const QString& title, const QString& ext)
{
    QString name = title;
    while (name.startsWith(QLatin1Char(':')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    // A title may hold characters no file name takes.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return name + QLatin1Char('.') + ext.toLower();
}

QString ReplaceExportExtension(const QString& name, const QString& ext)
{
    const QFileInfo info(name);
    const QString suffix = info.suffix();
    QString base = name;
    // The 1 is the point before the suffix. A name that starts with its only point has no base
    // name and is kept whole: ".profil" becomes ".profil.pdf", while "a.b.txt" becomes "a.b.pdf".
    if (!suffix.isEmpty() && !info.completeBaseName().isEmpty())
        base.chop(suffix.size() + 1);
    return base + QLatin1Char('.') + ext.toLower();
}

size_t PreviewFilterForName(const std::vector<TPreviewFilter>& filters, size_t chosen, const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString suffix = info.completeBaseName().isEmpty() ? QString() : info.suffix();
    // The chosen entry is compared before the others because extensions repeat in the list: with
    // the layout text entry chosen, "a.txt" must not fall back to the data entry that stands
    // before it. The bounds test has to precede the index.
    if (suffix.isEmpty() || (chosen < filters.size() && filters[chosen].Ext.compare(suffix, Qt::CaseInsensitive) == 0))
        return chosen;
    for (size_t i = 0; i < filters.size(); ++i)
        if (filters[i].Ext.compare(suffix, Qt::CaseInsensitive) == 0)
            return i;
    // An extension that no entry has, as in "a.xyz", leaves the choice as it was.
    return chosen;
}

bool IsExportTargetLocked(const QString& fileName)
{
    const QFileInfo info(fileName);
    // The lock file counts even when the target itself does not exist; for "a.xlsx" it is
    // ".~lock.a.xlsx#" in the same directory.
    if (info.dir().exists(QStringLiteral(".~lock.") + info.fileName() + QLatin1Char('#')))
        return true;
    return info.exists() && IsFileLocked(fileName);
}

QList<int> SearchReportPages(const TReportPages& pages, const QString& text, bool matchCase)
{
    QList<int> hits;
    // Every string contains the empty one, so without this each page with a text would be a hit.
    if (text.isEmpty())
        return hits;
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int p = 0; p < pages.PageCount(); ++p) {
        const QStringList texts = pages.PageTexts(p);
        for (const QString& t : texts)
            if (t.contains(text, cs)) {
                // One hit per page is enough, hence the break. The match must lie within a single
                // text of the page; words spread over two texts are not found together.
                hits.append(p + 1);
                break;
            }
    }
    return hits;
}

namespace {

// Returns field indexes of the table, not positions among the visible fields, so they can be
// passed to Field and DisplayText directly.
std::vector<int> visibleDataFields(const TMemTable& table)
{
    std::vector<int> fields;
    for (int i = 0; i < table.FieldCount(); ++i)
        if (table.Field(i).Visible)
            fields.push_back(i);
    return fields;
}

// Title, headings and cells are all escaped, so a "<" in the data shows as text. The bytes must
// stay UTF-8, since the head declares that charset.
QByteArray dataSetHtml(const TMemTable& table, const std::vector<int>& fields, const QString& title)
{
    QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title></head><body>\n"
                                  "<table border=\"1\" cellspacing=\"0\">\n<tr>")
                       .arg(title.toHtmlEscaped());
    for (int f : fields)
        html += QStringLiteral("<th>") + table.Field(f).DisplayName().toHtmlEscaped() + QStringLiteral("</th>");
    html += QStringLiteral("</tr>\n");
    for (int r = 0; r < table.RecordCount(); ++r) {
        html += QStringLiteral("<tr>");
        for (int f : fields)
            html += QStringLiteral("<td>") + table.DisplayText(r, f).toHtmlEscaped() + QStringLiteral("</td>");
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table></body></html>\n");
    return html.toUtf8();
}

}  // namespace

bool ExportReportDataSet(const TMemTable& table, const QString& ext, const QString& fileName, const QString& title,
                         QString* error)
{
    // Lets a failing branch set the message and return false in one statement; error may be null.
    const auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    const std::vector<int> fields = visibleDataFields(table);
    const QString kind = ext.toUpper();
    try {
        if (kind == QLatin1String("XLSX")) {
            TXlsxFailure failure;
            if (ExportMemTableXlsx(table, fields, fileName, title.left(31), &failure))
                return true;
            // The reason is shown to the user here, while the caller gets only the general message
            // below.
            if (!failure.text.isEmpty())
                ShowMessageDlg(failure.text, failure.info ? mtInformation : mtError, mbOK);
            return fail(QStringLiteral("Nicht geschrieben: %1").arg(fileName));
        }
        if (kind == QLatin1String("TXT") || kind == QLatin1String("CSV")) {
            ExportMemTableText(table, fields, fileName, kind == QLatin1String("TXT") ? TTextExportFormat::Txt : TTextExportFormat::Csv);
            return true;
        }
        if (kind == QLatin1String("HTM") || kind == QLatin1String("HTML")) {
            // QSaveFile writes to a temporary file and replaces the target on commit, so a failure
            // leaves an existing file as it was. A failed write makes commit return false, which
            // is why write is not checked.
            QSaveFile file(fileName);
            if (!file.open(QIODevice::WriteOnly))
                return fail(file.errorString());
            file.write(dataSetHtml(table, fields, title));
            return file.commit() || fail(file.errorString());
        }
    } catch (const VarodanError& e) {
        // Turns a VarodanError from any of the three formats into a message; other exception types
        // pass on to the caller.
        return fail(ExceptionText(e));
    }
    return fail(QStringLiteral("Unbekanntes Exportformat: %1").arg(fileName));
}

QString ContactAttributeText(const TMyAdress& adress, const QString& attribute)
{
    for (int i = 0; i < TCustomContacts::ContactFieldsCount(); ++i) {
        const TContactField* f = TCustomContacts::GetContactFields(i);
        // Fields without a display text are passed over, so an empty attribute cannot match them.
        // The first match in field order wins.
        if (f && !f->DisplayName.isEmpty() && (f->DisplayName == attribute || MakeAsciiName(f->DisplayName) == attribute))
            return adress.GetValueByNr(f->ID);
    }
    return {};
}

namespace {

const QLatin1String kPreviewAdrPrefix("@Adr:");

bool isPreviewAdrCell(const QVariant& value)
{
    // The type is tested first because toString would also convert numbers and dates.
    return value.typeId() == QMetaType::QString && value.toString().startsWith(kPreviewAdrPrefix);
}

}  // namespace

bool HasAdrCells(const TMemTable& table)
{
    // Only the first record is examined: a table counts as having address cells when its first row
    // has one.
    if (table.RecordCount() == 0)
        return false;
    for (int f = 0; f < table.FieldCount(); ++f)
        if (isPreviewAdrCell(table.Value(0, f)))
            return true;
    return false;
}

std::unique_ptr<TMemTable> ResolveAdrCells(const TMemTable& table, const TAdrLookup& lookup)
{
    auto out = std::make_unique<TMemTable>();
    for (int f = 0; f < table.FieldCount(); ++f) {
        TMemField field = table.Field(f);
        // The copy is filled through SetValue below, so its fields are made writable; the source
        // table keeps its own flags.
        field.ReadOnly = false;
        out->AddField(field);
    }
    out->Open();
    for (int r = 0; r < table.RecordCount(); ++r) {
        out->Append();
        for (int f = 0; f < table.FieldCount(); ++f) {
            QVariant value = table.Value(r, f);
            if (isPreviewAdrCell(value)) {
                // With the cell "@Adr:Kunde.Ort" and "17" + TAB + "Muster" in Kunde_Data, source
                // is "Kunde", key is "17" and the call is lookup("17", "Ort"). Only the first
                // point separates, so an attribute may contain further ones. The key is read from
                // the source table, so it does not matter whether the _Data field comes before or
                // after the cell.
                const QString rest = value.toString().mid(kPreviewAdrPrefix.size());
                const QString source = rest.section(QLatin1Char('.'), 0, 0);
                const int data = table.FieldIndex(source + QStringLiteral("_Data"));
                const QString key = data < 0 ? QString() : table.Value(r, data).toString().section(QLatin1Char('\t'), 0, 0);
                value = key.isEmpty() || !lookup ? QString() : lookup(key, rest.section(QLatin1Char('.'), 1));
            }
            out->SetValue(f, value);
        }
        out->Post();
    }
    return out;
}
