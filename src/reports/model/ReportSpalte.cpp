/*
 * Describes the columns of a report and the list that owns them: positions, stored text form,
 * group sums and the tab-separated rows of a text output. A column is written by AsString and read
 * by SetAsString, and the list saves one such line per column under a Bereich. Sums are only read
 * here: GetSumValue works on the Sum, Anz and GSum arrays, which must be filled beforehand.
 * Header, DetailRow and SumRow build one cell per column and pass them to joinCells, so their tabs
 * agree. DetailRow takes its values from the current record of m_dataset.
 */
#include "ReportSpalte.h"

#include "FieldText.h"
#include "Global.h"
#include "MemTable.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

const QString kProjekte = QStringLiteral("Projekte");

// Without a loaded language table each number gives an empty text.
QString languageText(int number)
{
    return SprachStrings() ? SprachStrings()->LoadStr(number) : QString();
}

// Numbers of the text form: blanks around are ignored, the first "," is the decimal point,
// and reading stops at the first character that cannot continue the number.
double tolerantFloat(const QString& text)
{
    QString t = text.trimmed();
    const qsizetype comma = t.indexOf(QLatin1Char(','));
    if (comma >= 0)
        t[comma] = QLatin1Char('.');
    // "12,5 mm" has become "12.5 mm" by now and reads as 12.5; a text that does not start with a
    // number gives 0.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
    const QRegularExpressionMatch m = number.match(t);
    return m.hasMatch() ? m.captured(0).toDouble() : 0.0;
}

// "12abc" reads as 12. A text without leading digits gives 0, as does a number too large for int.
int tolerantInt(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?\\d+"));
    const QRegularExpressionMatch m = number.match(text.trimmed());
    return m.hasMatch() ? m.captured(0).toInt() : 0;
}

// Guards the cast: a stored number that is no known alignment becomes left-aligned.
TReportAlignment toAlignment(int value)
{
    return (value == raRight || value == raCenter) ? TReportAlignment(value) : raLeft;
}

// The counterpart of splitDelimited: a;b is written as "a;b" in quotes, and a quote inside is
// doubled. A field with a quote anywhere is wrapped, since a leading quote would otherwise be
// taken as the start of a quoted string.
QString quoteDelimited(const QString& field)
{
    if (!field.contains(QLatin1Char(';')) && !field.contains(QLatin1Char('"')))
        return field;
    QString inner = field;
    inner.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// Splits at ";" only; a field that begins with a double quote is a quoted string.
QStringList splitDelimited(const QString& text)
{
    QStringList fields;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // The loop runs once more at i == n, so "a;" gives two fields, the second empty, and an empty
    // text gives one empty field.
    while (i <= n) {
        QString field;
        if (i < n && text.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text.at(i) == QLatin1Char('"')) {
                    // Two quotes in a row stand for one quote within the field and do not end it.
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text.at(i++);
            }
            // whatever stands between the closing quote and the next ";" belongs to the field
            while (i < n && text.at(i) != QLatin1Char(';'))
                field += text.at(i++);
        } else {
            while (i < n && text.at(i) != QLatin1Char(';'))
                field += text.at(i++);
        }
        fields << field;
        ++i;  // past the ";" (or past the end)
    }
    return fields;
}

double mmToPixels(double mm, double pixelsPerInch) { return mm * pixelsPerInch / 25.4; }

}  // namespace

// A text set in fAsString takes precedence; otherwise the value is shown with two decimals in the
// default locale.
QString TSqlSumValue::AsString() const
{
    return fAsString.isEmpty() ? QLocale().toString(Value, 'f', 2) : fAsString;
}

TReportSpalte::TReportSpalte() = default;

TReportSpalte::TReportSpalte(const QString& aName, const QString& aDisplayName, const QString& aField,
                             const QString& aSqlFunc, const QString& aLeft, int aTop, double aWidth,
                             TReportAlignment aAlignmentF, TReportAlignment aAlignmentT,
                             TPosTitel aPosTitel, const QString& aMask, TGrpFunc aGrpFunc)
    : Name(aName),
      DisplayName(aDisplayName.isEmpty() ? aName : aDisplayName),
      SqlFunc(aSqlFunc.trimmed()),
      Field(aField),
      Top(aTop > 0 ? aTop : 1),
      Width(aWidth),
      AlignmentF(aAlignmentF),
      AlignmentT(aAlignmentT),
      PosTitel(aPosTitel),
      Mask(aMask),
      GrpFunc(aGrpFunc)
{
    // aLeft holds the title position and optionally, after ";", the field position. With ptZeile
    // "10;45" gives LeftT 10 and LeftF 45, while "10" alone gives LeftF 30.
    const qsizetype semi = aLeft.indexOf(QLatin1Char(';'));
    LeftT = tolerantFloat(semi < 0 ? aLeft : aLeft.left(semi));
    if (aPosTitel == ptZeile) {
        LeftF = semi < 0 ? 0 : tolerantFloat(aLeft.mid(semi + 1));
        // A second position of 0, whether missing, unreadable or written so, puts the field 20 to
        // the right of the title.
        if (LeftF == 0)
            LeftF = LeftT + 20;
    } else {
        LeftF = LeftT;
    }
}

TReportSpalte::TReportSpalte(const QString& aName, const QString& aDisplayName, double aLeft, double aWidth,
                             TReportAlignment aAlignmentF, TReportAlignment aAlignmentT, const QString& aMask)
    : Name(aName),
      DisplayName(aDisplayName.isEmpty() ? aName : aDisplayName),
      LeftF(aLeft),
      Width(aWidth),
      AlignmentF(aAlignmentF),
      AlignmentT(aAlignmentT),
      Mask(aMask)
{
}

// Changes the attached label and not the column, hence const; without a label it does nothing.
// kReportColorNone is not passed on as a colour but replaced by white with the second argument set
// to true.
void TReportSpalte::SetQrLabelColor(int color) const
{
    if (!m_qrLabel)
        return;
    if (color == kReportColorNone)
        m_qrLabel->SetFill(0xFFFFFF, true);
    else
        m_qrLabel->SetFill(color, false);
}

// A left frame line moves the text 1 mm to the right, and TextCellWidth takes the same millimetre
// off. With LeftF 20, Width 30 and lines on both sides the text starts at 21 mm, is 28 mm wide and
// so ends 1 mm before the right edge.
double TReportSpalte::TextCellLeft(double pixelsPerInch) const
{
    return mmToPixels(LeftF + (cr.lTyp() > 0 ? 1.0 : 0.0), pixelsPerInch);
}

double TReportSpalte::TextCellWidth(double pixelsPerInch) const
{
    const int framed = (cr.lTyp() > 0 ? 1 : 0) + (cr.rTyp() > 0 ? 1 : 0);
    return mmToPixels(Width - framed, pixelsPerInch);
}

// This name is what FindByFieldname compares, and so also what stands between the "#" marks in
// CheckFormeln.
QString TReportSpalte::Fieldname() const
{
    return TableName.isEmpty() ? Field : TableName + QLatin1Char('.') + Field;
}

// The order of the fields is the storage format and must match the indexes in SetAsString. Numbers
// are written with a decimal point whatever the locale. Only these eight values are kept; SqlFunc,
// Field or the frame, for example, are not part of the text.
QString TReportSpalte::AsString() const
{
    const QStringList fields = {quoteDelimited(Name),
                                quoteDelimited(DisplayName),
                                QString::number(LeftF, 'f', 2),
                                QString::number(Width, 'f', 2),
                                QString::number(int(AlignmentF)),
                                QString::number(int(AlignmentT)),
                                quoteDelimited(Mask),
                                quoteDelimited(Subtitle)};
    return fields.join(QLatin1Char(';'));
}

// Fields missing at the end keep their present values, so a shorter text can still be read.
void TReportSpalte::SetAsString(const QString& text)
{
    const QStringList f = splitDelimited(text);
    const auto has = [&f](int i) { return i < f.size(); };
    if (has(0))
        Name = f.at(0);
    if (has(1))
        DisplayName = f.at(1);
    if (has(2))
        LeftF = tolerantFloat(f.at(2));
    if (has(3))
        Width = tolerantFloat(f.at(3));
    if (has(4))
        AlignmentF = toAlignment(tolerantInt(f.at(4)));
    if (has(5))
        AlignmentT = toAlignment(tolerantInt(f.at(5)));
    if (has(6))
        Mask = f.at(6);
    if (has(7))
        Subtitle = f.at(7);
}

// Returns the first match or null; the value still belongs to the column.
TSqlSumValue* TReportSpalte::FindssvByID(int id) const
{
    for (const auto& v : SqlSumValues)
        if (v->ID == id)
            return v.get();
    return nullptr;
}

// eb is the level, with 0 as the total and 1 to 4 as the groups. A column without a function gives
// a valid 0 at any level, even one out of range. In the other cases isValid = false means there is
// nothing to show, and the returned 0 is not a result.
double TReportSpalte::GetSumValue(int eb, bool& isValid) const
{
    isValid = true;
    if (GrpFunc == gfNone)
        return 0;
    if (eb < 0 || eb > 4) {
        isValid = false;
        return 0;
    }
    const size_t l = size_t(eb);
    switch (GrpFunc) {
    case gfSumme:
        return Sum[l];
    case gfMW:
        // An average over no records is reported as invalid instead of dividing by zero.
        if (Anz[l] != 0)
            return Sum[l] / Anz[l];
        break;
    case gfPrzGes:
        // Share of the grand total: Sum 50 against GSum[0] = 200 gives 25. The lower limit
        // prevents division by zero and also turns away negative totals; level 0 has no share of
        // itself.
        if (eb > 0 && GSum[0] >= 0.001)
            return Sum[l] / GSum[0] * 100;
        break;
    case gfPrzGrp:
        // Share of the next outer level, so level 2 is measured against GSum[1] and level 1
        // against the total.
        if (eb > 0 && GSum[l - 1] >= 0.001)
            return Sum[l] / GSum[l - 1] * 100;
        break;
    case gfAnz:
        return Anz[l];
    case gfWert1Grp:
        // Only columns with field type "F" have a sum to return here; others are invalid.
        if (FieldType == QLatin1Char('F'))
            return Sum[l];
        break;
    case gfNone:
    case gfWert:
        break;
    }
    isValid = false;
    return 0;
}

// Table and field name must match exactly, including case; the same holds for the tests that
// follow.
bool TReportSpalte::isAuftrSumField() const { return TableName == kProjekte && Field == QLatin1String("AUFTR_SUM"); }

bool TReportSpalte::isRgNrField() const
{
    return TableName == kProjekte && (Field == QLatin1String("RECH_NETTO") || Field == QLatin1String("EING_NETTO"));
}

bool TReportSpalte::isGkField() const
{
    return TableName == kProjekte && (Field == QLatin1String("GK") || Field == QLatin1String("GesStd"));
}

bool TReportSpalte::isGeleistetField() const { return TableName == kProjekte && Field == QLatin1String("Geleistet"); }

bool TReportSpalte::isHierarchieField() const
{
    return isAuftrSumField() || isRgNrField() || isGkField() || isGeleistetField();
}

// Needs both a comma somewhere in the text and one of the four names in capitals at its start:
// "SUM,x" counts, "SUM(x)" does not.
bool TReportSpalte::isReportFunctionField() const
{
    static const QStringList kFunctions = {QStringLiteral("SUM"), QStringLiteral("MIN"), QStringLiteral("MAX"),
                                           QStringLiteral("AVG")};
    return SqlFunc.contains(QLatin1Char(',')) && kFunctions.contains(SqlFunc.left(3));
}

bool TReportSpalte::isBalkenField() const { return Mask.startsWith(QLatin1String("Balken")); }

// The list takes ownership. The returned pointer is fetched from the list because column is empty
// after the move; it stays valid while the column remains in the list.
TReportSpalte* TReportSpaltenList::Add(std::unique_ptr<TReportSpalte> column)
{
    m_items.push_back(std::move(column));
    return m_items.back().get();
}

// Columns without a value for the record are set to 0, so nothing is carried over from the record
// before.
void TReportSpaltenList::SetSumValues(int recordId)
{
    for (const auto& c : m_items) {
        const TSqlSumValue* v = c->FindssvByID(recordId);
        c->AktSumValue = v ? v->Value : 0;
    }
}

// When two columns share a name, the first one is returned.
TReportSpalte* TReportSpaltenList::FindByFieldname(const QString& fieldname) const
{
    for (const auto& c : m_items)
        if (c->Fieldname() == fieldname)
            return c.get();
    return nullptr;
}

// Stores all columns as one text, each line ended by CR LF. The upsert is keyed on Bereich, so an
// earlier set under the same key is replaced as a whole.
void TReportSpaltenList::SaveToDB(const QSqlDatabase& db, const QString& bereich) const
{
    QString lines;
    for (const auto& c : m_items)
        lines += c->AsString() + QLatin1String("\r\n");
    const QString sql = SqlDialect::of(db).upsert(QStringLiteral("ReportColumns"),
                                                  {QStringLiteral("Bereich"), QStringLiteral("Columns")},
                                                  {QStringLiteral("Bereich")});
    ExecQuery(db, sql, {{QStringLiteral(":Bereich"), bereich}, {QStringLiteral(":Columns"), lines}});
}

// Appends to the columns already in the list, so call Clear first if they are to be replaced. With
// no row for the Bereich the list stays unchanged.
void TReportSpaltenList::LoadFromDB(const QSqlDatabase& db, const QString& bereich)
{
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT Columns FROM ReportColumns WHERE Bereich = :Bereich"),
                            {{QStringLiteral(":Bereich"), bereich}});
    if (!q.next())
        return;
    QString text = q.value(0).toString();
    // Line breaks are made uniform first, so texts with either kind of line end can be read.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();  // the line break after the last column
    for (const QString& line : std::as_const(lines)) {
        auto c = std::make_unique<TReportSpalte>();
        c->SetAsString(line);
        m_items.push_back(std::move(c));
    }
}

// Takes the "#" marks off references to plain columns: if Projekte.GK has no SqlFunc,
// "#Projekte.GK# * 2" becomes "Projekte.GK * 2". References to unknown or computed columns keep
// their marks. An unpaired "#" or an empty pair ends the pass over that formula.
void TReportSpaltenList::CheckFormeln()
{
    for (const auto& c : m_items) {
        if (c->SqlFunc.isEmpty())
            continue;
        QString& f = c->SqlFunc;
        qsizetype from = 0;
        for (;;) {
            const qsizetype open = f.indexOf(QLatin1Char('#'), from);
            if (open < 0)
                break;
            const qsizetype close = f.indexOf(QLatin1Char('#'), open + 1);
            if (close < 0 || close == open + 1)
                break;
            const QString name = f.mid(open + 1, close - open - 1);
            const TReportSpalte* ref = FindByFieldname(name);
            if (ref && ref->SqlFunc.isEmpty()) {
                // The closing mark goes first; removing the opening one first would shift the
                // closing one by a place.
                f.remove(close, 1);
                f.remove(open, 1);
                // With both marks gone, this is the first character after the name.
                from = open + name.size();
            } else {
                from = close + 1;
            }
        }
    }
}

// Rebuilds the list from scratch. The names are keys: DetailRow looks them up in the dataset,
// SumRow looks for ANZAHL and KOSTEN, and joinCells for BEMERK.
void TReportSpaltenList::GenerateDefaultAufw(bool mitRgOri)
{
    Clear();
    // Without a loaded company the currency a fresh TFirma starts with is used.
    const QString currency = Firma() ? Firma()->Waehrung : TFirma().Waehrung;
    const QString money = QStringLiteral("#,##0.00 \"%1\"").arg(currency);
    const bool withBemerk = Global() && Global()->RgPreviewOptions.ShowBemerk;
    const auto add = [this](const char* name, const QString& display, double left, double width,
                            TReportAlignment value, TReportAlignment title, const QString& mask = {}) {
        Add(std::make_unique<TReportSpalte>(QLatin1String(name), display, left, width, value, title, mask));
    };
    add("KUERZEL", QStringLiteral("Kürzel"), 0, 1.5, raLeft, raLeft);
    add("DATUM", QStringLiteral("Datum"), 1.5, 2.5, raLeft, raLeft, QStringLiteral("dd.mm.yyyy"));
    add("BEZEICH", QStringLiteral("Tätigkeit"), 4.0, 3.0, raLeft, raLeft);
    add("PERSGRP", QStringLiteral("Pers.-Grp."), 7.0, 2.0, raLeft, raLeft);
    // Either column starts at 9.0 and ends before ANZAHL at 12.8, so the following positions hold
    // for both.
    if (withBemerk)
        add("BEMERK", QStringLiteral("Bemerkung"), 9.0, 2.0, raLeft, raLeft);
    else
        add("TEILLEIST", QStringLiteral("Teillstg."), 9.0, 3.8, raLeft, raLeft);
    add("ANZAHL", QStringLiteral("Anzahl"), 12.8, 1.7, raRight, raCenter, QStringLiteral("#,##0.00"));
    add("KOST_EIN", QStringLiteral("Stundensatz"), 15.5, 2.5, raRight, raCenter, money);
    add("KOSTEN", QStringLiteral("Betrag"), 18.0, 1.0, raRight, raCenter, money);
    if (mitRgOri)
        add("RgOri", QStringLiteral("Original-Rg."), 19.0, 5.0, raLeft, raLeft);
}

// Expects at least one cell per column in list order, since cells are read by column index.
QString TReportSpaltenList::joinCells(const QStringList& cells) const
{
    QString row;
    for (int i = 0; i < Count(); ++i) {
        if (i > 0)
            row += QLatin1Char('\t');
        row += cells.at(i);
        // a remark before a right-aligned column gets a second tab, so the numbers line up
        if (At(i)->Name == QLatin1String("BEMERK") && i + 1 < Count() && At(i + 1)->AlignmentF == raRight)
            row += QLatin1Char('\t');
    }
    return row;
}

QString TReportSpaltenList::Header() const
{
    QStringList cells;
    for (const auto& c : m_items)
        cells << c->DisplayName;
    return joinCells(cells);
}

QString TReportSpaltenList::DetailRow() const
{
    QStringList cells;
    for (const auto& c : m_items) {
        const int field = m_dataset ? m_dataset->FieldIndex(c->Name) : -1;
        // A null dataset has already given -1, so the record test is not reached without one. The
        // empty cell keeps later values under their headings.
        if (field < 0 || m_dataset->RecNo() < 0) {
            cells << QString();
            continue;
        }
        const TFieldKind kind = m_dataset->Field(field).Kind();
        const QVariant value = m_dataset->Value(field);
        // Only dates and floating-point numbers use the column's mask; other kinds are shown
        // without one.
        if (kind == TFieldKind::fkDateTime || kind == TFieldKind::fkFloat)
            cells << FieldToDisplayText(kind, value, c->Mask);
        else
            cells << FieldToDisplayText(kind, value);
    }
    return joinCells(cells);
}

QString TReportSpaltenList::SumRow(double sumAnz, double sumKost) const
{
    QStringList cells;
    for (const auto& c : m_items) {
        if (c->Name == QLatin1String("ANZAHL"))
            cells << FieldToDisplayText(TFieldKind::fkFloat, sumAnz, c->Mask);
        else if (c->Name == QLatin1String("KOSTEN"))
            cells << FieldToDisplayText(TFieldKind::fkFloat, sumKost, c->Mask);
        else
            cells << QString();
    }
    // The word is put directly before the first cell without a tab, so it stands in the first
    // column.
    return QStringLiteral("Summe") + joinCells(cells);
}

QString GrpFuncToStr(TGrpFunc value)
{
    return languageText(value > gfNone ? 3050 + int(value) : 1005);
}

// Reverses GrpFuncToStr by comparing with the texts of the current language, so a text from
// another language generally ends as gfNone, like any unknown one. The loop relies on the values
// from gfSumme to gfWert being consecutive.
TGrpFunc StrToGrpFunc(const QString& text)
{
    if (text == languageText(1005))
        return gfNone;
    for (int v = gfSumme; v <= gfWert; ++v)
        if (text == languageText(3050 + v))
            return TGrpFunc(v);
    return gfNone;
}
