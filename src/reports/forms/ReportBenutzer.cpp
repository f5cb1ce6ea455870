/*
 * Builds a user-defined report with up to four group levels from a table held in memory. The
 * constructor creates the bands, the setters fill in layout, rows, columns and groups, and
 * CalculateSQL works out the function columns per record. While the report prints, band handlers
 * add up the sums and label handlers fetch their text from the current row. The handlers share
 * m_recordId, m_detailNr and the sums kept in the columns. SetSpalten needs SetLayout and SetQuery
 * first, because it reads fonts, band heights and field types; CalculateSQL needs SetQuery and
 * SetGruppen.
 */
#include "ReportBenutzer.h"

#include "AllParams.h"
#include "CalcFields.h"
#include "ConnectionFactory.h"
#include "Contacts.h"
#include "DataSetXlsx.h"
#include "Drawing.h"
#include "FieldText.h"
#include "GlobalFunctions.h"
#include "Global.h"
#include "MemTable.h"
#include "MessageDlg.h"
#include "PreviewExport.h"
#include "PictureDB.h"
#include "PrjTree.h"
#include "MyXLSFilter.h"
#include "PrjTreeItem.h"
#include "ProjektParam.h"
#include "ReportExport.h"
#include "ReportTokens.h"
#include "Sprache.h"
#include "VarodanError.h"
#include "SqlDialect.h"
#include "TableWorks.h"
#include "TextFunctions.h"
#include "WaitDialog.h"
#include "DateFunctions.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

// The fallback covers both a string table that is not loaded and an id whose text is empty, so a
// message is not left blank in either case.
QString benutzerText(int id, const QString& fallback)
{
    const QString text = SprachStrings() ? SprachStrings()->LoadStr(id) : QString();
    return text.isEmpty() ? fallback : text;
}

// A value control of a column: the hierarchy rule colours its text.
class TRbValueLabel final : public TReportLabel, public TReportValueControl {
public:
    // The colour goes to the text and not to the background. Transparent puts the text back to
    // black, so that a colour set for an earlier row does not stick to the label.
    void SetFill(int color, bool transparent) override
    {
        FontColor = transparent ? QColor(Qt::black) : ColorToQColor(color);
    }
};

// The current row of the designer's rows for the formula columns.
class TRbMemCalcDataset final : public TCalcDataset {
public:
    // Keeps only a reference, so the table must outlive the object. The detail band makes one per
    // row and drops it once the formulas are calculated.
    explicit TRbMemCalcDataset(const TMemTable& table) : m_table(table) {}
    int FieldCount() const override { return m_table.FieldCount(); }
    int FieldIndex(const QString& name) const override { return m_table.FieldIndex(name); }
    QVariant Value(int index) const override { return m_table.Value(index); }

private:
    const TMemTable& m_table;
};

QString rbMaskedNumber(double value, const QString& mask)
{
    return FieldToDisplayText(TFieldKind::fkFloat, value, mask);
}

}  // namespace

// ---- the form ----

TReportBenutzer::TReportBenutzer(const QSqlDatabase& db)
    : m_db(db.isValid() ? db : DatabaseConnection()), m_calcFields(std::make_unique<TCalcFieldsList>())
{
    // Margins are in tenths of a millimetre, as the right margin calculation in SetSpalten shows:
    // 200 is 20 mm.
    m_report.Title = QStringLiteral("allgemeiner Report");
    m_report.TopMargin = 150;
    m_report.BottomMargin = 150;
    m_report.LeftMargin = 200;
    m_report.RightMargin = 100;
    ZeilenFarbe = Qt::yellow;
    buildBands();
}

TReportBenutzer::~TReportBenutzer() = default;

// Creates the fixed bands and their handlers; the column labels come later from SetSpalten. The
// handlers look up members when they run, so settings made after construction still take effect.
// The group bands start disabled, and SetGruppen switches on the ones in use.
void TReportBenutzer::buildBands()
{
    TReport& r = m_report;
    QrKopfzeile = r.AddBand(TBandKind::PageHeader, QStringLiteral("QrKopfzeile"), 8);
    ChildBandHeaderTitle = r.AddChild(QrKopfzeile, QStringLiteral("ChildBandHeaderTitle"), 6);
    ChildBandHeaderSubTitle = r.AddChild(ChildBandHeaderTitle, QStringLiteral("ChildBandHeaderSubTitle"), 0);
    ChildBandHeader2 = r.AddChild(ChildBandHeaderSubTitle, QStringLiteral("ChildBandHeader2"), 6);
    // Page 1 has its column titles below the report title, in ChildBandTitel. The copies in the
    // page header therefore begin on page 2.
    const auto fromPage2 = [this](TReportBand&, bool& print) { print = m_report.PageNumber() >= 2; };
    ChildBandHeaderTitle->BeforePrint = fromPage2;
    ChildBandHeaderSubTitle->BeforePrint = fromPage2;
    // Repeats the headings of groups 1 and 2 on the pages a group runs on to. m_printHeader2 is
    // false while a group head itself is printing, so a page break at that moment does not repeat
    // a heading that has just been cleared.
    ChildBandHeader2->BeforePrint = [this](TReportBand&, bool& print) {
        print = m_printHeader2 && m_report.PageNumber() >= 2 && (m_seiteEb1 || m_seiteEb2);
    };
    for (int l = 1; l <= 2; ++l) {
        QRLabelKopfz[size_t(l)] = ChildBandHeader2->Add<TReportLabel>(QStringLiteral("QRLabelGr%1Kopfz").arg(l),
                                                                    QRectF(0, 0.5, l == 1 ? 90 : 80, 5));
        if (l == 2)
            QRLabelKopfz[2]->Geometry.moveLeft(95);
    }

    QRTitel = r.AddBand(TBandKind::Title, QStringLiteral("QRTitel"), 16);
    QRLabelTitel = QRTitel->Add<TReportLabel>(QStringLiteral("QRLabelTitel"), QRectF(0, 1, 170, 7));
    QRLabelTitel->Caption = QStringLiteral("Auswertung");
    QRLabelTitel->Font = QFont(QStringLiteral("Arial"), 14, QFont::Bold);
    QRRichTextTitel = QRTitel->Add<TReportLabel>(QStringLiteral("QRRichTextTitel"), QRectF(0, 9, 170, 5));
    QRRichTextTitel->AutoStretch = true;
    // Level 0 stands for the whole report. Its sums are cleared and its percentage base is
    // calculated here, ahead of the detail rows.
    QRTitel->BeforePrint = [this](TReportBand&, bool&) { initGruppe(0); };
    ChildBandTitel = r.AddChild(QRTitel, QStringLiteral("ChildBandTitel"), 6);
    ChildBandSubtitle = r.AddChild(ChildBandTitel, QStringLiteral("ChildBandSubtitle"), 0);
    ChildBandSubtitle->BeforePrint = [](TReportBand& band, bool& print) { print = band.Height > 0; };
    // Replaces the handler given to this band above: besides page 2 or later it now asks for a
    // height, because a subtitle line of height 0 is switched off.
    ChildBandHeaderSubTitle->BeforePrint = [this](TReportBand& band, bool& print) {
        print = band.Height > 0 && m_report.PageNumber() >= 2;
    };

    for (int l = 1; l <= 4; ++l) {
        TReportBand* head = r.AddGroup(QStringLiteral("QRGroup%1").arg(l), nullptr, QStringLiteral("QRGroup%1Footer").arg(l));
        head->Enabled = false;
        head->FooterBand->Enabled = false;
        QRGroup[size_t(l)] = head;
        QRFooterOf[size_t(l)] = head->FooterBand;
        auto* kopf = head->Add<TReportLabel>(QStringLiteral("QRLabelGr%1Kopf").arg(l), QRectF(0, 0.5, 170, 5));
        QRLabelKopf[size_t(l)] = kopf;
        kopf->XLColumn = 1;
        // The expanded heading is also copied to the label in the page header, for levels 1 and 2
        // and only if repeating is chosen for that level. A level without an expression prints an
        // empty text.
        kopf->OnPrint = [this, l](TReportLabel&, QString& text) {
            const TReportBenutzerGruppe& g = m_gruppen[size_t(l)];
            text = g.Expression.isEmpty() ? QString() : ExpandGruppenText(g.TitelStr);
            if (l <= 2 && (l == 1 ? m_seiteEb1 : m_seiteEb2))
                QRLabelKopfz[size_t(l)]->Caption = text;
        };
        // Runs before the first row of a new group is counted. m_recordId was raised after the
        // previous row, so it already names the first record of this group, which initGruppe needs
        // to find the group's values.
        head->BeforePrint = [this, l](TReportBand&, bool&) {
            if (l <= 2)
                QRLabelKopfz[size_t(l)]->Caption.clear();
            if (l == 1 && ZeilenGrau)
                QRDetailBand->Color = Qt::white;
            initGruppe(l);
            if (l <= 2)
                m_printHeader2 = false;
        };
        head->AfterPrint = [this, l](TReportBand&, bool) {
            if (l <= 2)
                m_printHeader2 = true;
        };
        auto* summ = head->FooterBand->Add<TReportLabel>(QStringLiteral("QRLabelGr%1Summ").arg(l), QRectF(0, 0.5, 60, 5));
        summ->Caption = QStringLiteral("%1Summe").arg(l);
        summ->XLColumn = 1;
        QRLabelSumm[size_t(l)] = summ;
        summ->OnPrint = [this, l](TReportLabel&, QString& text) {
            const TReportBenutzerGruppe& g = m_gruppen[size_t(l)];
            if (!g.Expression.isEmpty())
                text = ExpandGruppenText(g.SummStr);
        };
    }
    QRDetailBand = r.AddBand(TBandKind::Detail, QStringLiteral("QRDetailBand"), 5);
    // The order matters. The function values of the record come first because formulas read
    // AktSumValue; the formulas come before summierenDetail, which adds their results; the bars
    // need the record's value as well. The labels print after this handler and so see the finished
    // figures.
    QRDetailBand->BeforePrint = [this](TReportBand& band, bool&) {
        m_spalten.SetSumValues(m_recordId);
        if (m_calcFields->Active() && m_calcFields->Count() > 0 && m_query) {
            TRbMemCalcDataset data(*m_query);
            m_calcFields->Rechnen(data);
        }
        summierenDetail();
        sizeBars();
        // Rows are coloured by record number across the whole report: record 0 gets ZeilenFarbe,
        // record 1 white, record 2 ZeilenFarbe again. A new group does not restart the pattern.
        if (ZeilenGrau)
            band.Color = (m_recordId + 1) % 2 == 1 ? ZeilenFarbe : QColor(Qt::white);
        // From here on m_recordId is one ahead of the row being printed, which is why sumText
        // looks up m_recordId - 1.
        ++m_recordId;
    };
    QRSummary = r.AddBand(TBandKind::Summary, QStringLiteral("QRSummary"), 6);
    // The summary band takes slot 0, so footers, sums and group settings can all be indexed by
    // level, with 0 for the whole report.
    QRFooterOf[0] = QRSummary;
    QRLabelSumm[0] = QRSummary->Add<TReportLabel>(QStringLiteral("QRLabelSummGes"), QRectF(0, 0.5, 60, 5));
    QRLabelSumm[0]->Caption = QStringLiteral("Gesamtsumme");
    QRLabelSumm[0]->XLColumn = 1;
    QRLabelSumm[0]->OnPrint = [this](TReportLabel&, QString& text) { text = ExpandGruppenText(m_gruppen[0].SummStr); };
    QRChildBandGesamt = r.AddChild(QRSummary, QStringLiteral("QRChildBandGesamt"), 6);
    auto* hint = QRChildBandGesamt->Add<TReportLabel>(QStringLiteral("qrlHierarchieSum"), QRectF(8, 1, 160, 4));
    hint->Caption = QStringLiteral(
        "Diese Felder werden aufgrund der Projekthierarchie nicht in die Summierung aufgenommen.");
    hint->Font = QFont(QStringLiteral("Arial"), 8);
    hint->XLColumn = 1;
    auto* sample = QRChildBandGesamt->Add<TReportShape>(QStringLiteral("QRShapeHierarchieSumColor"), QRectF(0, 1, 6, 4));
    sample->Shape = TReportShape::Rectangle;
    // The explanation appears only if summierenDetail left out at least one value in this run.
    // That is known by now, since the summary follows the detail rows.
    QRChildBandGesamt->BeforePrint = [this, sample](TReportBand&, bool& print) {
        print = m_useHierarchieSummColor;
        sample->Color = ColorToQColor(fHierarchieSummColor);
    };
    QRFooter = r.AddBand(TBandKind::PageFooter, QStringLiteral("QRFooter"), 8);

    // Resets what the last run left behind, since the same report can be prepared more than once.
    // m_recordId must start at 0 because it is matched with the record index stored by calcColumn.
    r.BeforePrint = [this] {
        fGrpWertError = false;
        m_recordId = 0;
        m_detailNr = 0;
        m_useHierarchieSummColor = false;
        // m_kopfFuss has six entries once SetKopfFusszeile has run and is empty before, so the
        // size check guards the fixed indexes.
        if (MyExportFilter && m_kopfFuss.size() == 6) {
            MyExportFilter->SetHeader(m_kopfFuss[0], m_kopfFuss[1], m_kopfFuss[2], m_headerPage1);
            MyExportFilter->SetFooter(m_kopfFuss[3], m_kopfFuss[4], m_kopfFuss[5]);
            // Counts only columns with a width, just as SetSpalten counts xlColumn, so that widths
            // and cells meet in the same workbook column.
            int k = 0;
            for (const auto& c : m_spalten.Items())
                if (c->Width > 0)
                    MyExportFilter->AddColWidth(++k, c->Width / 10);
        }
    };
}

// Copies the definition and leaves out the results, so sums, calculated values and the label start
// fresh. A column property added later must be copied here too, or the report prints without it.
void TReportBenutzer::AddSpalte(const TReportSpalte& column)
{
    auto c = std::make_unique<TReportSpalte>();
    c->cr = column.cr;
    c->Name = column.Name;
    c->DisplayName = column.DisplayName;
    c->Subtitle = column.Subtitle;
    c->SqlFunc = column.SqlFunc;
    c->Field = column.Field;
    c->FieldType = column.FieldType;
    c->TableName = column.TableName;
    c->LeftF = column.LeftF;
    c->LeftT = column.LeftT;
    c->Top = column.Top;
    c->Width = column.Width;
    c->AlignmentF = column.AlignmentF;
    c->AlignmentT = column.AlignmentT;
    c->PosTitel = column.PosTitel;
    c->Mask = column.Mask;
    c->GrpFunc = column.GrpFunc;
    c->spTyp = column.spTyp;
    c->ShowDetails = column.ShowDetails;
    c->BalkColorPlus = column.BalkColorPlus;
    c->BalkColorMinus = column.BalkColorMinus;
    m_spalten.Add(std::move(c));
}

std::vector<std::pair<TReportBand*, TLayoutBand>> TReportBenutzer::layoutBands() const
{
    // A title band and its copy in the page header share one layout kind, so page 1 and the
    // following pages get the same font, height, colour and frame.
    return {{QRDetailBand, lbDetail},       {QRGroup[1], lbGrp1},        {QRGroup[2], lbGrp2},
            {QRGroup[3], lbGrp3},           {QRGroup[4], lbGrp4},        {QRFooterOf[1], lbSum1},
            {QRFooterOf[2], lbSum2},        {QRFooterOf[3], lbSum3},     {QRFooterOf[4], lbSum4},
            {QRSummary, lbGes},             {ChildBandTitel, lbTitle},   {ChildBandHeaderTitle, lbTitle},
            {ChildBandSubtitle, lbSubTitle}, {ChildBandHeaderSubTitle, lbSubTitle},
            {QrKopfzeile, lbHeader},        {QRFooter, lbFooter}};
}

void TReportBenutzer::SetLayout(const TReportLayout& layout)
{
    TReportCustom::SetLayout(layout);
    m_layout = layout;
    const auto bands = layoutBands();
    for (const auto& [band, kind] : bands)
        SetBandFont(*band, layout.Font(kind), layout.Height(kind));
    // These two labels sit in ChildBandHeader2, which is not in the list of layout bands. They
    // take the font of the group heading they repeat.
    QRLabelKopfz[1]->Font = ReportQFont(layout.Font(lbGrp1));
    QRLabelKopfz[2]->Font = ReportQFont(layout.Font(lbGrp2));
    SetBandNewPage(*QRDetailBand, layout.NewPageDetail);
    // The groups count from 1 and NewPageGrp from 0, hence l - 1.
    for (int l = 1; l <= 4; ++l)
        SetBandNewPage(*QRGroup[size_t(l)], layout.NewPageGrp[size_t(l - 1)]);
    SetRaender(layout);
    for (const auto& [band, kind] : bands)
        SetBandColor(*band, ColorToQColor(layout.Color(kind)));
    ZeilenFarbe = ColorToQColor(layout.ColDetail());
}

// Uses the layout stored by SetLayout, so it has to run after it. Kinds with frame type 0 are left
// without lines.
void TReportBenutzer::SetBandRahmen()
{
    for (const auto& [band, kind] : layoutBands())
        if (m_layout.Frame(kind).RahmenTyp() > 0)
            SetBandRahmenLines(*band, m_layout.Frame(kind));
}

void TReportBenutzer::SetTitel(const QString& title, const QString& memoTitle)
{
    QRLabelTitel->Caption = title;
    QRRichTextTitel->Caption = memoTitle;
}

// The report and the column list get plain pointers, while m_query keeps the table alive. A new
// table must come in through here so that all three change together. The statement and its binds
// are kept because calcGroupValue builds its own sums from them.
void TReportBenutzer::SetQuery(std::shared_ptr<TMemTable> rows, const QString& statement, const SqlBinds& binds)
{
    m_query = std::move(rows);
    m_statement = statement;
    m_binds = binds;
    m_report.DataSet = m_query.get();
    m_spalten.SetDataset(m_query.get());
}

// Gives -1 without a table or a name, so a result of 0 or more also tells the caller that m_query
// is set. A qualified name is tried as it stands and then without its prefix: "p.NAME" is also
// looked up as "NAME".
int TReportBenutzer::fieldIndex(const QString& name) const
{
    if (!m_query || name.isEmpty())
        return -1;
    const int i = m_query->FieldIndex(name);
    return i >= 0 ? i : m_query->FieldIndex(name.mid(name.lastIndexOf(QLatin1Char('.')) + 1));
}

// An unknown field or a table without a current row gives an invalid value, which callers read as
// 0 or as empty text.
QVariant TReportBenutzer::currentValue(const QString& name) const
{
    const int i = fieldIndex(name);
    return i < 0 || m_query->RecNo() < 0 ? QVariant() : m_query->Value(i);
}

void TReportBenutzer::message(const QString& text) const
{
    if (OnMessage)
        OnMessage(text);
    else
        ShowInfoMsg(text);
}

// Turns the column definitions into labels and calculated fields. Positions in the list serve as
// ids from here on, so the order of the columns must not change afterwards.
void TReportBenutzer::SetSpalten()
{
    auto& items = m_spalten.Items();
    // The statement gives later columns of the same field the suffixes 1, 2, ...
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i]->GrpFunc != gfNone && items[i]->GrpFunc != gfSumme)
            continue;
        // The first column keeps the bare name: three columns on STD become STD, STD1 and STD2.
        // Once renamed they no longer match each other, so the later rounds of the outer loop
        // leave them alone.
        int suffix = 0;
        const QString field = items[i]->Field;
        for (size_t j = i + 1; j < items.size(); ++j)
            if (!field.isEmpty() && items[j]->Field == field)
                items[j]->Field += QString::number(++suffix);
    }
    m_adressFeldVorhanden = false;
    m_emailNeeded = false;
    m_calcFields->Clear();
    m_calcFields->SetActive(false);
    m_boundTexts.clear();
    int xlColumn = 0;
    double maxRight = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        TReportSpalte& c = *items[i];
        maxRight = std::max(maxRight, c.LeftF + c.Width);
        const int fi = fieldIndex(c.Field);
        // The type found in the result table replaces the one in the definition; whatever is
        // neither float nor date counts as text. A column without a matching field, such as a
        // report function, keeps the type it came with.
        if (fi >= 0) {
            const TFieldKind k = m_query->Field(fi).Kind();
            c.FieldType = k == TFieldKind::fkFloat ? QLatin1Char('F') : k == TFieldKind::fkDateTime ? QLatin1Char('D') : QLatin1Char('S');
        }
        bool calcField = false;
        // A column without width gets no label, but a formula may still refer to it. It is
        // therefore listed as a calculated field if it is numeric, or if it is missing from the
        // table and has a function.
        if (c.Width <= 0)
            calcField = fi >= 0 ? c.FieldType == QLatin1Char('F') : !c.SqlFunc.isEmpty();
        else
            addColumnControls(int(i) + 1, c, xlColumn);
        if (c.Width <= 0 ? calcField
                         : c.isReportFunctionField() || c.SqlFunc.contains(QLatin1Char('['))
                               || c.SqlFunc.startsWith(QLatin1String("RECNR")) || c.FieldType == QLatin1Char('F')) {
            auto cf = std::make_unique<TCalcField>();
            // The id is the position counted from 1, the same number as the label's Tag. The
            // formula labels and summierenDetail find the field again by it.
            cf->ID = int(i) + 1;
            cf->FieldName = c.Field;
            cf->DisplayName = c.DisplayName;
            cf->Titel = c.Name;
            cf->Formel = c.SqlFunc;
            cf->SetFormat(c.Mask);
            // The column sits behind a unique_ptr in m_spalten, so this pointer stays good even if
            // the list itself grows.
            TReportSpalte* col = &c;
            cf->AktSumValue = [col] { return col->AktSumValue; };
            m_calcFields->Add(std::move(cf));
        }
    }
    MaxXLColumn = xlColumn;
    m_calcFields->CheckFormelFieldNames();
    // Opening the contacts can be costly, so it happens only when a column shows address data and
    // no contacts object is set yet. E-mail addresses are asked for only if one of the columns
    // shows them.
    if (m_adressFeldVorhanden && !Contacts && GlobalVars().AdrSource.AdrSource != 1) {
        m_ownContacts = CreateContacts(false);
        if (m_ownContacts) {
            if (!m_ownContacts->ProgramInstalled() && !m_ownContacts->ProgramName().isEmpty())
                message(m_ownContacts->ProgramName() + QStringLiteral(" nicht installiert"));
            m_ownContacts->SetEMailNeeded(m_emailNeeded);
        }
        Contacts = m_ownContacts.get();
    }
    // Ends the print area at the right edge of the widest column. With a page of 210 mm, a left
    // margin of 200 and columns reaching 160 mm, the margin is 2100 - 200 - 1600 = 300, or 30 mm.
    if (!m_layout.LinienBreit)
        m_report.RightMargin = int(m_report.PageWidthMm() * 10 - m_report.LeftMargin - maxRight * 10);
}

// Makes the detail, footer and title controls of one visible column. n is its position counted
// from 1; xlColumn is raised here and so counts visible columns only.
void TReportBenutzer::addColumnControls(int n, TReportSpalte& c, int& xlColumn)
{
    ++xlColumn;
    // The cell functions answer in pixels at 96 dpi, and the bands are laid out in millimetres.
    const double left = c.TextCellLeft(96) * ReportPixelMm;
    const double width = c.TextCellWidth(96) * ReportPixelMm;
    const QFontMetricsF fm(ReportQFont(m_layout.Font(lbDetail)));
    const double lineMm = fm.height() * ReportPixelMm;
    // Top is the line within the row, counted from 1; 0 is treated like 1. With Top 3 and lines of
    // 4 mm the label starts 8 mm down, plus the three pixels of padding.
    const double top = std::max(0, c.Top - 1) * lineMm + 3 * ReportPixelMm;
    const Qt::Alignment align = c.AlignmentF == raRight ? Qt::AlignRight : c.AlignmentF == raCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    // This helper captures by reference and is used only while the method runs. The print handlers
    // run later and must capture by value.
    const auto valueLabel = [&](const QString& name) {
        auto* label = QRDetailBand->Add<TRbValueLabel>(name + QString::number(n), QRectF(left, top, width, lineMm));
        label->Tag = n;
        label->XLColumn = xlColumn;
        label->Alignment = align;
        label->AutoStretch = true;
        label->WordWrap = true;
        // A detail band of height 0 means a report of sums only, so the label is created but not
        // printed.
        label->Enabled = QRDetailBand->Height > 0;
        label->NumericColumn = c.FieldType == QLatin1Char('F');
        label->ColumnMask = c.Mask;
        c.SetQrLabel(label);
        return label;
    };
    TReportSpalte* col = &c;
    switch (c.GrpFunc) {
    case gfNone:
    case gfSumme:
    case gfWert1Grp:
    case gfWert:
        SetSpalteRahmen(c, *QRDetailBand);
        if (c.isBalkenField()) {
            addBar(n, c, top);
        } else if (c.isReportFunctionField()) {
            valueLabel(QStringLiteral("QrSQLSum_"))->OnPrint = [this, col](TReportLabel&, QString& text) {
                if (col->GrpFunc == gfWert1Grp && hideDetail(*col)) {
                    text.clear();
                    return;
                }
                if (col->SqlSumValues.empty())
                    text.clear();  // the function could not be computed
                else if (col->Mask.contains(QLatin1Char('m')) && col->Mask.contains(QLatin1Char('y')))
                    text = col->AktSumValue == 0 ? QString() : QDateTime::fromMSecsSinceEpoch(qint64(col->AktSumValue)).toString(col->Mask);
                else
                    text = rbMaskedNumber(col->AktSumValue, col->Mask);
                col->LastValue = text;
            };
        } else if (!c.SqlFunc.startsWith(QLatin1String("RECNR")) && !c.Field.contains(QLatin1Char('.'))) {
            if (c.SqlFunc.contains(QLatin1Char('['))) {
                // Lets the detail band calculate the formulas for each row; without an active list
                // it skips that step.
                m_calcFields->SetActive(true);
                valueLabel(QStringLiteral("QrCalc_"))->OnPrint = [this, col, n](TReportLabel&, QString& text) {
                    if (col->GrpFunc == gfWert1Grp && hideDetail(*col)) {
                        text.clear();
                        return;
                    }
                    // A formula that could not be computed for this row (a reference that does
                    // not resolve, a division by zero) prints empty, not 0 or the row before's value.
                    const TCalcField* f = m_calcFields->FieldByID(n);
                    text = f && !f->AsString.isEmpty() ? rbMaskedNumber(f->Wert, col->Mask) : QString();
                    col->LastValue = text;
                };
            } else {
                TRbValueLabel* label = valueLabel(QStringLiteral("QRDBTextSp"));
                // A missing field is reported once, while the columns are set up, and does not
                // stop the report. The label stays in place and prints empty, because fieldText
                // also finds no field.
                if (fieldIndex(c.Field) < 0) {
                    message(benutzerText(3025, QStringLiteral("Das Feld %s ist in der Abfrage nicht vorhanden."))
                                .replace(QStringLiteral("%s"), c.Name));
                    label->Caption.clear();
                } else {
                    // Only labels tied directly to a table field are entered here. ExportTypedCell
                    // uses the entry to write a real number, date or yes/no value to the workbook
                    // instead of the printed text.
                    m_boundTexts.insert(label, col);
                }
                label->OnPrint = [this, col](TReportLabel&, QString& text) {
                    text = fieldText(*col);
                    if (col->GrpFunc == gfWert1Grp && hideDetail(*col))
                        text.clear();
                    else
                        col->LastValue = text;
                };
            }
        } else if (c.Field.contains(QLatin1Char('.'))) {
            // A dot in the field name marks address data, as in "source.attribute". Such text is
            // set to the left and is not treated as a number, whatever the column definition says.
            TRbValueLabel* label = valueLabel(QStringLiteral("QRAdr_"));
            label->Alignment = Qt::AlignLeft;
            label->NumericColumn = false;
            m_adressFeldVorhanden = true;
            // any address column that shows the e-mail address needs them loaded
            m_emailNeeded = m_emailNeeded || c.Field.section(QLatin1Char('.'), 1) == benutzerText(6518, QStringLiteral("E-Mail"));
            label->OnPrint = [this, col](TReportLabel&, QString& text) {
                text = adrText(*col);
                col->LastValue = text;
            };
        } else {
            // "RECNR" and "RECNR;1" print a number running through the whole report, "RECNR;2" one
            // that starts again with each group. Both counters were raised by summierenDetail
            // before the label prints, so the first row shows 1. With another character after the
            // semicolon the text is left as it is.
            valueLabel(QStringLiteral("QrRecNr_"))->OnPrint = [this, col](TReportLabel&, QString& text) {
                const qsizetype semi = col->SqlFunc.indexOf(QLatin1Char(';'));
                const QChar digit = semi < 0 ? QLatin1Char('1') : (semi + 1 < col->SqlFunc.size() ? col->SqlFunc.at(semi + 1) : QChar());
                if (digit == QLatin1Char('2'))
                    text = QString::number(m_detailNr);
                else if (digit == QLatin1Char('1'))
                    text = QString::number(col->Anz[0]);
                col->LastValue = text;
            };
        }
        break;
    case gfPrzGes:
    case gfPrzGrp:
        SetSpalteRahmen(c, *QRDetailBand);
        valueLabel(QStringLiteral("QrProz_"))->OnPrint = [this, col](TReportLabel&, QString& text) {
            text = prozText(*col);
            col->LastValue = text;
        };
        break;
    // gfAnz and gfMW end up here: they show nothing in the detail row, and their figures appear
    // only in the footers.
    default:
        break;
    }
    // The name stands in the row itself, in the space between LeftT and LeftF. If the value begins
    // further left than the name, the width becomes 0 rather than negative.
    if (c.PosTitel == ptZeile) {
        auto* name = QRDetailBand->Add<TReportLabel>(QString(), QRectF(c.LeftT, top, std::max(0.0, c.LeftF - c.LeftT), lineMm));
        name->Caption = c.Name;
    } else if (c.SqlFunc.contains(QLatin1Char('['))) {
        m_calcFields->SetActive(true);
    }
    // Footer labels are made for all levels, including groups not in use; those footers stay
    // disabled and print nothing.
    if (c.GrpFunc != gfNone)
        for (int level : {1, 2, 3, 4, 0})
            addSumLabel(*QRFooterOf[size_t(level)], level, n, c, xlColumn);
    // The titles are made twice, for the title area of page 1 and for the page header of the later
    // pages.
    if (c.PosTitel == ptKopf) {
        addTitleLabels(ChildBandTitel, ChildBandSubtitle, c, xlColumn);
        addTitleLabels(ChildBandHeaderTitle, ChildBandHeaderSubTitle, c, xlColumn);
    }
}

void TReportBenutzer::addBar(int n, TReportSpalte& c, double top)
{
    // "Balken;frame;value;positive colour;negative colour"
    const QStringList parts = c.Mask.split(QLatin1Char(';'));
    // A mask of just "Balken" gives a frame, no value and the column's own colours.
    // "Balken;0;1;255;128" gives no frame, a printed value, 255 as the positive and 128 as the
    // negative colour. From two parts on, a missing positive colour is read as 0.
    const bool frame = parts.size() < 2 || parts[1].startsWith(QLatin1Char('1'));
    const bool value = parts.size() >= 3 && parts[2].startsWith(QLatin1Char('1'));
    if (parts.size() > 1) {
        c.BalkColorPlus = parts.value(3).toInt();
        if (parts.size() > 4)
            c.BalkColorMinus = parts[4].toInt();
    }
    // The bar is remembered because its length depends on the record; the width set here is only a
    // starting size that sizeBars changes for each row.
    TBar bar;
    bar.column = &c;
    bar.left = c.TextCellLeft(96) * ReportPixelMm;
    bar.width = c.TextCellWidth(96) * ReportPixelMm;
    const double height = 11 * ReportPixelMm;
    if (frame) {
        auto* outer = QRDetailBand->Add<TReportShape>(QStringLiteral("QrBalkAussen_%1").arg(n), QRectF(bar.left, top, bar.width, height));
        outer->Shape = TReportShape::Rectangle;
    }
    // a flat-capped line as thick as the bar fills it
    bar.inner = QRDetailBand->Add<TReportShape>(QStringLiteral("QrBalkInnen_%1").arg(n), QRectF(bar.left, top, bar.width / 2, height));
    bar.inner->Shape = TReportShape::HorzLine;
    bar.inner->PenWidthMm = height;
    bar.inner->Color = ColorToQColor(c.BalkColorPlus);
    if (value) {
        bar.value = QRDetailBand->Add<TReportLabel>(QStringLiteral("QrBalkWert_%1").arg(n),
                                                    QRectF(bar.left + bar.width + 3 * ReportPixelMm, top, 1, height));
        bar.value->AutoSize = true;
        bar.value->Font.setPointSize(8);
        TReportSpalte* col = &c;
        bar.value->OnPrint = [col](TReportLabel&, QString& text) { text = rbMaskedNumber(col->AktSumValue, QStringLiteral("#,##0.00")); };
    }
    m_bars.push_back(bar);
}

// Scales the bars to the range of the column. With a width of 60, a minimum of -10 and a maximum
// of 50 the zero line lies 10 from the left: a value of 50 fills 10 to 60, a value of -10 fills 0
// to 10. CalculateSQL starts both limits at 0, which keeps the zero line inside the bar.
void TReportBenutzer::sizeBars()
{
    for (const TBar& bar : m_bars) {
        const TReportSpalte& c = *bar.column;
        const double range = c.MaxValue - c.MinValue;
        double from = bar.left;
        double to = bar.left;
        // The range is 0 when all values of the column are 0. The division is skipped then, and
        // the bar is hidden because both ends are equal.
        if (range != 0) {
            const double zero = bar.left + std::round(bar.width * std::abs(c.MinValue) / range / ReportPixelMm) * ReportPixelMm;
            const double length = std::round(bar.width * c.AktSumValue / range / ReportPixelMm) * ReportPixelMm;
            from = std::min(zero, zero + length);
            to = std::max(zero, zero + length);
        }
        bar.inner->Geometry.setLeft(from);
        bar.inner->Geometry.setRight(to);
        bar.inner->Enabled = to > from;
        bar.inner->Color = ColorToQColor(c.AktSumValue < 0 ? c.BalkColorMinus : c.BalkColorPlus);
        if (bar.value)
            bar.value->Geometry.moveLeft(to + 3 * ReportPixelMm);  // the end of the bar, or the zero line below 0
    }
}

void TReportBenutzer::addSumLabel(TReportBand& band, int level, int n, TReportSpalte& c, int xlColumn)
{
    SetSpalteRahmen(c, band);
    const double lineMm = 5;
    // The label sits at the lower edge of the footer. In a band too low for it, it starts at the
    // top instead of above the band.
    auto* label = band.Add<TReportLabel>(QStringLiteral("QrSum%1_%2").arg(level).arg(n),
                                         QRectF(c.TextCellLeft(96) * ReportPixelMm, std::max(0.0, band.Height - lineMm - 3 * ReportPixelMm),
                                                c.TextCellWidth(96) * ReportPixelMm, lineMm));
    label->Tag = n;
    label->XLColumn = xlColumn;
    label->Alignment = c.AlignmentF == raRight ? Qt::AlignRight : c.AlignmentF == raCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    label->Enabled = band.Height > 0;
    label->NumericColumn = true;
    label->ColumnMask = c.Mask;
    TReportSpalte* col = &c;
    // The text is worked out at print time, when the rows of the group have been added up.
    label->OnPrint = [this, col, level](TReportLabel&, QString& text) { text = sumText(level, *col); };
}

// Serves page 1 and the page header alike; the caller passes the pair of bands. In a subtitle band
// of height 0 the label is created but stays disabled.
void TReportBenutzer::addTitleLabels(TReportBand* title, TReportBand* subtitle, TReportSpalte& c, int xlColumn)
{
    const Qt::Alignment align = c.AlignmentT == raRight ? Qt::AlignRight : c.AlignmentT == raCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    SetSpalteRahmen(c, *title);
    auto* t = title->Add<TReportLabel>(QString(), QRectF(c.TextCellLeft(96) * ReportPixelMm, 5 * ReportPixelMm,
                                                          c.TextCellWidth(96) * ReportPixelMm,
                                                          std::max(1.0, title->Height - 5 * ReportPixelMm)));
    t->Caption = c.Name;
    t->XLColumn = xlColumn;
    t->Alignment = align;
    t->WordWrap = true;
    if (subtitle->Height > 0)
        SetSpalteRahmen(c, *subtitle);
    if (!c.Subtitle.isEmpty()) {
        auto* s = subtitle->Add<TReportLabel>(QString(), QRectF(c.TextCellLeft(96) * ReportPixelMm, 0, c.TextCellWidth(96) * ReportPixelMm,
                                                                 std::max(1.0, subtitle->Height)));
        s->Caption = c.Subtitle;
        s->XLColumn = xlColumn;
        s->Alignment = align;
        s->Enabled = subtitle->Height > 0;
    }
}

// Entry 0 describes the summary of the whole report, entries 1 to 4 the group levels from the
// outside in. An entry without an expression switches its level off.
void TReportBenutzer::SetGruppen(const std::array<TReportBenutzerGruppe, 5>& groups)
{
    m_gruppen = groups;
    m_maxEbene = 0;
    for (int l = 1; l <= 4; ++l) {
        const TReportBenutzerGruppe& g = m_gruppen[size_t(l)];
        TReportBand* head = QRGroup[size_t(l)];
        if (g.Expression.isEmpty()) {
            head->Enabled = false;
            // The zero height stays until SetLayout sets the band heights again.
            head->Height = 0;
            head->FooterBand->Height = 0;
            head->FooterBand->Enabled = false;
            head->GroupKey = nullptr;
            continue;
        }
        // Ends up as the deepest level in use, which prozText takes as its starting point.
        m_maxEbene = l;
        head->Enabled = true;
        head->FooterBand->Enabled = g.Summierung;
        // The group key is read from the result table, so the name of the result column has
        // priority. The expression serves only if it can be found there as a field itself.
        const QString field = g.DataField.isEmpty() ? g.Expression : g.DataField;
        head->GroupKey = [this, field] { return currentValue(field); };
        QRLabelKopf[size_t(l)]->Geometry.moveLeft(g.PosText);
        QRLabelSumm[size_t(l)]->Geometry.moveLeft(g.PosText);
        if (l <= 2)
            QRLabelKopfz[size_t(l)]->Geometry.moveLeft(g.PosText);
    }
    QRSummary->Enabled = m_gruppen[0].Summierung;
    QRLabelSumm[0]->Geometry.moveLeft(m_gruppen[0].PosText);
}

// Prepares the lookup from project number to tree item that hierarchieZero uses. Without a PROJ_NR
// field or a hierarchy column the lookup stays empty, and no value is left out of the sums.
void TReportBenutzer::SetHierarchiePrjNrList()
{
    m_prjNrList.clear();
    m_prjIndex.clear();
    const int prj = fieldIndex(QStringLiteral("PROJ_NR"));
    const bool any = std::any_of(m_spalten.Items().begin(), m_spalten.Items().end(),
                                 [](const auto& c) { return c->isHierarchieField(); });
    if (prj < 0 || !any)
        return;
    TPrjTree* tree = PrjTree ? PrjTree : GetPrjTree();
    for (int r = 0; r < m_query->RecordCount(); ++r) {
        const QString nr = m_query->Value(r, prj).toString();
        if (TPrjTreeItem* item = tree ? tree->FindPrjByNr(nr) : nullptr) {
            m_prjNrList.push_back(item);
            // A project that occurs in several rows is entered again each time, and the index then
            // points to the latest entry. Both entries hold the item found for the same number.
            m_prjIndex.insert(nr, int(m_prjNrList.size()) - 1);
        }
    }
    if (m_query->RecordCount() > 0)
        m_query->First();
}

QString TReportBenutzer::paramJoin(const TReportFunction& f) const
{
    // Without a parameter table of that name the join is empty, and the function is queried on its
    // own table alone.
    const TProjektParamList* list = AllParams() ? AllParams()->FindParamsByMasterName(f.AggTable) : nullptr;
    return list ? f.ParamJoin(SqlDialect::of(m_db), list->DatName(), list->LinkMaster(), list->LinkDetail()) : QString();
}

// Stores one value per record for each visible function or bar column. The result is false only if
// the user cancelled; a function that fails is reported and leaves its column empty.
bool TReportBenutzer::CalculateSQL()
{
    std::vector<TReportSpalte*> work;
    for (const auto& c : m_spalten.Items()) {
        // Cleared for hidden columns too, so that values of an earlier query are not matched with
        // the records of a new one.
        c->SqlSumValues.clear();
        c->MaxValue = 0;
        c->MinValue = 0;
        if (c->Width > 0 && (c->isReportFunctionField() || c->isBalkenField()))
            work.push_back(c.get());
    }
    if (work.empty() || !m_query)
        return true;
    WaitAbbruch = false;
    TWaitDialog wait;
    wait.SetProgressBar(true);
    wait.SetCancelButton(true);
    wait.SetOnCancel([this] { WaitAbbruch = true; });
    wait.BeginWait(benutzerText(3092, QStringLiteral("Berechne Report-Funktionen ...")));
    // The columns are worked out in list order. A function that uses the result of another column
    // finds it only if that column stands further to the left.
    for (size_t i = 0; i < work.size() && !WaitAbbruch; ++i) {
        wait.SetText2(work[i]->DisplayName);
        try {
            calcColumn(*work[i], int(i), int(work.size()));
        } catch (const VarodanError& e) {
            // a function the database refuses prints empty; the report goes on
            work[i]->SqlSumValues.clear();
            message(work[i]->Name + QStringLiteral(": ") + e.message());
        }
    }
    wait.EndWait();
    if (m_query->RecordCount() > 0)
        m_query->First();
    return !WaitAbbruch;
}

// Works in one of three ways: it copies a field for a bar, runs one grouped query for the whole
// column, or runs one query per record. False means cancelled.
bool TReportBenutzer::calcColumn(TReportSpalte& c, int, int)
{
    const int records = m_query->RecordCount();
    std::array<int, 5> groupFields{};
    for (int l = 1; l <= 4; ++l)
        groupFields[size_t(l)] = fieldIndex(m_gruppen[size_t(l)].DataField.isEmpty() ? m_gruppen[size_t(l)].Expression
                                                                                     : m_gruppen[size_t(l)].DataField);
    // Only the percentage columns compare group values later, in calcGroupValue, so the others are
    // spared the four texts per record.
    const bool keepGroups = c.GrpFunc == gfPrzGes || c.GrpFunc == gfPrzGrp;
    const auto store = [&](int r, double value, const QString& text) {
        auto v = std::make_unique<TSqlSumValue>();
        v->Value = value;
        v->ID = r;
        v->fAsString = text;
        if (keepGroups) {
            QString* gr[] = {&v->gr1Value, &v->gr2Value, &v->gr3Value, &v->gr4Value};
            for (int l = 1; l <= 4; ++l)
                if (groupFields[size_t(l)] >= 0)
                    *gr[l - 1] = m_query->Value(r, groupFields[size_t(l)]).toString();
        }
        // Both limits started at 0, so a column of only positive values keeps 0 as its minimum and
        // its bars begin at the left edge.
        c.MaxValue = std::max(c.MaxValue, value);
        c.MinValue = std::min(c.MinValue, value);
        c.SqlSumValues.push_back(std::move(v));
    };
    int lastPercent = -1;
    const auto progress = [&](int r) {
        // Progress is reported only when the whole percentage changes: 1000 records give 100
        // reports, not 1000. Handling events at these points is what lets a click on Cancel set
        // WaitAbbruch during the loop.
        const int percent = records > 0 ? r * 100 / records : 100;
        if (percent == lastPercent)
            return;
        lastPercent = percent;
        if (OnCalcProgress)
            OnCalcProgress(percent);
        QCoreApplication::processEvents();
    };
    if (!c.isReportFunctionField()) {
        const int fi = fieldIndex(c.Field);
        for (int r = 0; r < records && !WaitAbbruch; ++r) {
            progress(r);
            const double value = fi >= 0 ? m_query->Value(r, fi).toDouble() : 0;
            store(r, value, QString());
        }
        return !WaitAbbruch;
    }
    const TReportFunction f = TReportFunction::Parse(c.SqlFunc);
    // The column stays without values and prints empty. The result is still true, because an
    // unreadable function is no cancellation.
    if (!f.Valid) {
        message(benutzerText(3025, QStringLiteral("Das Feld %s ist in der Abfrage nicht vorhanden."))
                    .replace(QStringLiteral("%s"), c.Name));
        return true;
    }
    c.FieldType = TTableWork().GetFieldTyp(f.AggTable, f.AggField);
    const TReportFunctionQuery query(m_db, f, paramJoin(f));
    const int master = fieldIndex(f.MasterField);
    const auto textOf = [&](const QVariant& v) {
        if (c.FieldType == QLatin1Char('D') && !v.isNull())
            return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd"));
        return rbMaskedNumber(v.toDouble(), c.Mask);
    };
    if (f.HashNames.isEmpty()) {
        // one statement for the whole column, grouped by the detail
        const QHash<QString, QVariant> byKey = query.Grouped();
        for (int r = 0; r < records && !WaitAbbruch; ++r) {
            progress(r);
            // A record whose key is not in the query result, or a report without the master field,
            // gets an invalid value, which counts as 0.
            const QVariant v = master >= 0 ? byKey.value(m_query->Value(r, master).toString()) : QVariant();
            store(r, v.toDouble(), textOf(v));
        }
        return !WaitAbbruch;
    }
    std::vector<int> hashFields;
    std::vector<TReportSpalte*> hashColumns;
    for (const QString& name : f.HashNames) {
        TReportSpalte* fc = nullptr;
        // A calculated column of that name is preferred to a field of the table. The column itself
        // is excluded, so it cannot refer to its own unfinished values; if several columns share
        // the name, the last one wins.
        for (const auto& other : m_spalten.Items())
            if (other.get() != &c && other->spTyp == spCalcFunc && other->Field.compare(name, Qt::CaseInsensitive) == 0)
                fc = other.get();
        hashColumns.push_back(fc);
        hashFields.push_back(fieldIndex(name));
    }
    for (int r = 0; r < records && !WaitAbbruch; ++r) {
        progress(r);
        QVariantList hashValues;
        for (size_t h = 0; h < hashFields.size(); ++h) {
            QVariant v;
            // Takes the value calculated for the same record. If that column has not been worked
            // out, the table field of that name is used, and without one the value stays empty.
            if (const TSqlSumValue* sv = hashColumns[h] ? hashColumns[h]->FindssvByID(r) : nullptr)
                v = sv->Value;
            else if (hashFields[h] >= 0)
                v = m_query->Value(r, hashFields[h]);
            hashValues << v;
        }
        const QVariant v = query.Value(master >= 0 ? m_query->Value(r, master) : QVariant(), hashValues);
        store(r, v.toDouble(), textOf(v));
    }
    return !WaitAbbruch;
}

// Expects six texts: left, centre and right of the header, then the same for the footer. Missing
// ones count as empty. The band heights must be set before, since a band of height 0 gets no
// controls.
void TReportBenutzer::SetKopfFusszeile(const QStringList& lines, bool onFirstPage)
{
    m_headerPage1 = onFirstPage;
    m_report.FirstPageHeader = onFirstPage;
    const TPictureDB pictures(m_db);
    const auto addText = [this, &pictures](TReportBand* band, const QString& text, int side) {
        if (band->Height <= 0 || text.isEmpty())
            return;
        if (IsPictureText(text)) {
            // a stored picture at its size, placed from its side of the band
            const TPictureText p = ParsePictureText(text);
            const double bandWidth = m_report.BandWidthMm();
            // The offset counts from the chosen side. In a band of 170 mm, a picture 30 mm wide
            // with offset 0 starts at 140 on the right and at 70 in the centre.
            const double left = side == 0 ? p.OffsX : side == 1 ? p.OffsX + bandWidth - p.SizeX : p.OffsX + (bandWidth - p.SizeX) / 2;
            auto* image = band->Add<TReportImage>(QString(), QRectF(left, p.OffsY, p.SizeX, p.SizeY));
            pictures.LoadPicture(image->Picture, p.FileName);
            return;
        }
        auto* label = band->Add<TReportLabel>(QString(), QRectF(0, 5 * ReportPixelMm, m_report.BandWidthMm(),
                                                                 std::max(1.0, band->Height - 5 * ReportPixelMm)));
        label->Caption = ExpandReportTokens(text, false);
        label->Alignment = side == 0 ? Qt::AlignLeft : side == 1 ? Qt::AlignRight : Qt::AlignHCenter;
        // These marks are filled in as each page prints, because the number of pages is not known
        // when the header is set up.
        label->OnPrint = [this](TReportLabel&, QString& t) {
            t.replace(QStringLiteral("##ANZ##"), QString::number(AnzSeiten));
            t.replace(QStringLiteral("##DATE##"), DateToStrLocal(QDate::currentDate()));
            t.replace(QStringLiteral("##TIME##"), QTime::currentTime().toString(QStringLiteral("hh:mm")));
        };
    };
    // The texts arrive as left, centre, right, while the side codes are 0 for left, 1 for right
    // and 2 for centre.
    const int sides[] = {0, 2, 1};
    m_kopfFuss.clear();
    for (int i = 0; i < 6; ++i) {
        const QString text = lines.value(i);
        addText(i < 3 ? QrKopfzeile : QRFooter, text, sides[i % 3]);
        // Every text is added, even an empty one, because the report start takes the workbook's
        // header and footer from exactly six entries.
        m_kopfFuss << ExpandReportTokens(text, true).trimmed();
    }
}

int TReportBenutzer::PreparePages()
{
    // Lays out the complete report, which also runs the band handlers and with them the sums.
    const int pages = m_report.Prepare().PageCount();
    return pages;
}

void TReportBenutzer::Preview() { ShowReportPreview(m_report, this); }

void TReportBenutzer::ExportPrintedBand(TReportBand& band, bool printed)
{
    // The page header's copies of titles belong to the pages, not to the workbook.
    if (&band == ChildBandHeaderTitle || &band == ChildBandHeaderSubTitle || &band == ChildBandHeader2)
        return;
    // The report title goes to the workbook together with the column titles, so this one band
    // stands for the whole heading.
    if (&band == ChildBandTitel) {
        if (printed)
            ExportTitle(band, QRLabelTitel, QRRichTextTitel);
        return;
    }
    TReportCustom::ExportPrintedBand(band, printed);
}

// Writes a bound field with its own type. False means that no cell was written: the label is not
// bound, the value is null or an invalid date, or the field is of another kind. These exits come
// before the format is changed, so there is nothing to restore.
bool TReportBenutzer::ExportTypedCell(TMyQrFilter& filter, const TReportLabel& label, int column)
{
    const TReportSpalte* col = m_boundTexts.value(&label);
    const int fi = col ? fieldIndex(col->Field) : -1;
    if (fi < 0 || m_query->RecNo() < 0 || m_query->IsNull(fi))
        return false;
    const QVariant v = m_query->Value(fi);
    // the mask is this cell's only: the cells after it keep the format they had
    const QString before = filter.Format();
    switch (m_query->Field(fi).Kind()) {
    case TFieldKind::fkFloat:
        filter.SetFormat(col->Mask);
        filter.AddFloatCell(column, v.toDouble());
        break;
    case TFieldKind::fkDateTime: {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            return false;
        filter.SetFormat(ExcelDateFormat(col->Mask));
        filter.AddDateTimeCell(column, ExcelDayNumber(dt));
        break;
    }
    case TFieldKind::fkBoolean:
        // The mask of a yes/no field holds its two texts and is no number format, so the format is
        // cleared for this cell.
        filter.SetFormat(QString());
        filter.AddBooleanCell(column, v.toBool());
        break;
    default:
        return false;
    }
    filter.SetFormat(before);
    return true;
}

// ---- sums ----

void TReportBenutzer::initGruppe(int level)
{
    // Only the sums of this level start again; the levels above keep adding across their groups.
    for (const auto& c : m_spalten.Items()) {
        c->Sum[size_t(level)] = 0;
        c->Anz[size_t(level)] = 0;
    }
    calcGroupValue(level);
    // m_detailNr counts the rows since the latest group head of any level. For level 0 it has
    // already been reset at the start of the run.
    if (level > 0)
        m_detailNr = 0;
}

// Sets GSum, the base for the percentages, before the rows of the group print. Columns with values
// per record are added up here, and the others are summed by the database in one statement.
void TReportBenutzer::calcGroupValue(int level)
{
    if (level > 0 && m_gruppen[size_t(level)].Expression.isEmpty())
        return;
    std::vector<TReportSpalte*> fromSql;
    for (const auto& c : m_spalten.Items()) {
        if (c->GrpFunc != gfPrzGes && c->GrpFunc != gfPrzGrp)
            continue;
        if (c->SqlSumValues.empty()) {
            fromSql.push_back(c.get());
            continue;
        }
        // per-record values: the records that agree on the group values of levels 1..level
        const TSqlSumValue* cur = c->FindssvByID(m_recordId);
        double sum = 0;
        for (const auto& v : c->SqlSumValues) {
            bool same = true;
            const QString* a[] = {&v->gr1Value, &v->gr2Value, &v->gr3Value, &v->gr4Value};
            const QString* b[] = {cur ? &cur->gr1Value : nullptr, cur ? &cur->gr2Value : nullptr,
                                  cur ? &cur->gr3Value : nullptr, cur ? &cur->gr4Value : nullptr};
            // At level 2 a record counts only if both its first and second group value match the
            // current record. At level 0 the loop does not run, so every record counts.
            for (int l = 1; l <= level && same; ++l)
                same = b[l - 1] && *a[l - 1] == *b[l - 1];
            if (same)
                sum += v->Value;
        }
        c->GSum[size_t(level)] = sum;
    }
    // Without the report's own statement there is nothing to derive the sums from, and GSum keeps
    // the value it had.
    if (fromSql.empty() || m_statement.isEmpty())
        return;
    // The report statement's FROM part and condition, the current record's group values bound.
    QStringList sums;
    for (const TReportSpalte* c : fromSql)
        sums << (c->SqlFunc.isEmpty() ? c->Fieldname() : c->SqlFunc);
    std::vector<TGroupSumLevel> levels;
    // The outer levels are included: a second-level group is identified only together with its
    // first-level value, since the same value may occur under another outer group.
    for (int l = 1; l <= level; ++l) {
        const TReportBenutzerGruppe& g = m_gruppen[size_t(l)];
        levels.push_back({g.SqlFunc.isEmpty() ? g.Expression : g.SqlFunc,
                          currentValue(g.DataField.isEmpty() ? g.Expression : g.DataField)});
    }
    const std::vector<double> values = GroupSums(m_db, GroupSumStatement(m_statement, m_binds, sums, levels), sums.size());
    for (size_t i = 0; i < fromSql.size(); ++i)
        fromSql[i]->GSum[size_t(level)] = values[i];
}

// Tells whether a value must be left out of the sums because the project tree already counts it
// elsewhere. Say a parent shows 100, of which 40 come from its subproject. With
// fHierarchieSummSubProj the parent is left out and the 40 count; otherwise the subproject is left
// out and the 100 count.
bool TReportBenutzer::hierarchieZero(const TReportSpalte& c) const
{
    if (!fSummierungHierarchie || !c.isHierarchieField() || m_prjIndex.isEmpty())
        return false;
    const QString nr = currentValue(QStringLiteral("PROJ_NR")).toString();
    const auto it = m_prjIndex.constFind(nr);
    if (it == m_prjIndex.constEnd())
        return false;
    const TPrjTreeItem* item = m_prjNrList[size_t(*it)];
    if (fHierarchieSummSubProj)
        return item->ChildCount() > 0 && item->WerteVonUntenUebernehmen(c.Field);
    // The subproject is left out only if its parent is in the report as well; otherwise its value
    // would be missing from the total.
    return item->WerteNachObenWeitergegeben(c.Field) && m_prjIndex.contains(item->Vorg());
}

// Runs once per record, before the labels of the row print. It adds the row to all levels at once
// and marks values left out because of the hierarchy.
void TReportBenutzer::summierenDetail()
{
    for (const auto& col : m_spalten.Items()) {
        TReportSpalte& c = *col;
        // Takes back the colour of the row before; it is set again below if this row needs it.
        c.SetQrLabelColor(kReportColorNone);
        if (c.GrpFunc == gfNone)
            continue;
        double value = 0;
        // gfAnz needs only the row counter, and gfWert is not summed. gfWert1Grp holds one value
        // for the whole group, so only the first row adds it: three rows showing 8 give 8, not 24.
        if (c.GrpFunc == gfAnz || c.GrpFunc == gfWert || (c.GrpFunc == gfWert1Grp && m_detailNr > 0))
            value = 0;
        else if (!c.SqlSumValues.empty())
            value = c.AktSumValue;
        else if (c.spTyp == spCalcVorhFields) {
            // The distance from the first element is the position in the list, and one more is the
            // id given in SetSpalten. This works only because col is a reference to the list's own
            // element.
            const TCalcField* f = m_calcFields->FieldByID(int(&col - &m_spalten.Items().front()) + 1);
            value = f && !f->AsString.isEmpty() ? f->Wert : 0;  // a row not computed adds nothing
        } else
            value = currentValue(c.Field).toDouble();
        if (value != 0 && hierarchieZero(c)) {
            value = 0;
            if (fHierarchieSummColor != kReportColorNone) {
                c.SetQrLabelColor(fHierarchieSummColor);
                m_useHierarchieSummColor = true;
            }
        }
        if (c.GrpFunc == gfWert1Grp) {
            // compared as values, so that text fields are told apart too
            const QVariant now = c.SqlSumValues.empty() ? currentValue(c.Field) : QVariant(c.AktSumValue);
            // The first row of a group sets the value the others are compared with. A difference
            // is reported once per run, since fGrpWertError is reset only when the report starts.
            if (m_detailNr == 0) {
                c.WertGrp = now.toDouble();
                m_wertGrp[&c] = now;
            } else if (!fGrpWertError && now != m_wertGrp.value(&c)) {
                message(QStringLiteral("Feld ") + c.DisplayName + QStringLiteral(":\nunterschiedliche Werte. "
                                                                                "Gruppenfunktion \"Wert Gruppe\" nicht möglich"));
                fGrpWertError = true;
            }
        }
        // With 5 and 7 in the first group and 4 in the second, level 1 shows 12 and then 4, while
        // level 0 reaches 16. It works because each group head clears only its own level.
        for (double& s : c.Sum)
            s += value;
    }
    // Every row counts, including rows with an empty or left-out value, so the average in sumText
    // is per row and not per filled value.
    for (const auto& c : m_spalten.Items())
        for (int& a : c->Anz)
            a += 1;
    // Raised last, because the tests above take 0 as the first row of the group. The print
    // handlers run afterwards and see 1 for that row.
    ++m_detailNr;
}

// ---- print texts ----

QString TReportBenutzer::fieldText(const TReportSpalte& c) const
{
    const int fi = fieldIndex(c.Field);
    if (fi < 0 || m_query->RecNo() < 0)
        return {};
    const QVariant v = m_query->Value(fi);
    const TMemField& f = m_query->Field(fi);
    if (f.Kind() == TFieldKind::fkBoolean) {
        // The mask lists the text for true and then the one for false: "ja;nein" prints "nein" for
        // false. If the second part is missing, false prints empty.
        const QStringList both = c.Mask.split(QLatin1Char(';'));
        return v.isNull() ? QString() : both.value(v.toBool() ? 0 : 1);
    }
    if (v.isNull())
        return {};
    return FieldToDisplayText(f.Kind(), v, c.Mask.isEmpty() ? f.DisplayFormat : c.Mask);
}

bool TReportBenutzer::hideDetail(const TReportSpalte& c) const
{
    // The counter already includes the current row, so the first row of a group has 1. sdStandard
    // and sdFirst show that row only, and sdNone hides them all.
    return c.ShowDetails == sdNone || ((c.ShowDetails == sdStandard || c.ShowDetails == sdFirst) && m_detailNr > 1);
}

// Gives the footer text of one column, with level 0 for the summary. Functions that make no sense
// at a level print empty.
QString TReportBenutzer::sumText(int level, const TReportSpalte& c) const
{
    const size_t l = size_t(level);
    switch (c.GrpFunc) {
    case gfSumme:
        return rbMaskedNumber(c.Sum[l], c.Mask);
    case gfMW:
        return c.Anz[l] == 0 ? QString() : rbMaskedNumber(c.Sum[l] / c.Anz[l], c.Mask);
    case gfPrzGes:
        // The share of the group in the whole report: 25 of 200 prints 12.5. A base below 0.001,
        // negative ones included, prints empty, which also rules out a division by zero.
        return level == 0 || c.GSum[0] < 0.001 ? QString() : rbMaskedNumber(c.Sum[l] / c.GSum[0] * 100, c.Mask);
    case gfPrzGrp:
        // The share in the next outer level: a second-level group is measured against its
        // first-level group, a first-level group against the whole report.
        return level == 0 || c.GSum[l - 1] < 0.001 ? QString() : rbMaskedNumber(c.Sum[l] / c.GSum[l - 1] * 100, c.Mask);
    case gfAnz:
        return QString::number(c.Anz[l]);
    case gfWert1Grp:
        if (c.FieldType == QLatin1Char('F') || c.SqlFunc.startsWith(QLatin1String("Select"), Qt::CaseInsensitive)
            || c.SqlFunc.startsWith(QLatin1String("SUM"), Qt::CaseInsensitive))
            return rbMaskedNumber(c.Sum[l], c.Mask);
        return {};
    case gfWert:
        // A footer with its own sum text does not repeat the value, and the summary has no single
        // group whose value it could show.
        if (level == 0 || !m_gruppen[l].SummStr.isEmpty())
            return {};
        if (c.SqlFunc.startsWith(QLatin1String("SUM"))) {
            // m_recordId already points past the row printed last, so one less gives the last
            // record of the group.
            const TSqlSumValue* v = c.FindssvByID(m_recordId - 1);
            return v ? v->AsString() : QString();
        }
        return fieldText(c);
    default:
        return {};
    }
}

// Gives a row's share of its base: 30 in a group of 120 prints 25. gfPrzGrp uses the deepest group
// in use and falls back to the whole report if there are no groups. A base of 0 prints empty.
QString TReportBenutzer::prozText(const TReportSpalte& c) const
{
    double ref = c.GSum[0];
    if (c.GrpFunc == gfPrzGrp)
        for (int l = m_maxEbene; l >= 1; --l)
            if (!m_gruppen[size_t(l)].Expression.isEmpty()) {
                ref = c.GSum[size_t(l)];
                break;
            }
    if (ref == 0)
        return {};
    const double value = c.SqlSumValues.empty() ? currentValue(c.Field).toDouble() : c.AktSumValue;
    return rbMaskedNumber(value / ref * 100, c.Mask);
}

// For "Kunde.Telefon" the entry id is read from the field Kunde_Data, up to its first tab, and the
// attribute Telefon is taken from the address found. A missing id or address prints empty.
QString TReportBenutzer::adrText(const TReportSpalte& c) const
{
    if (!Contacts)
        return {};
    const QString source = c.Field.section(QLatin1Char('.'), 0, 0);
    const QString attribute = c.Field.section(QLatin1Char('.'), 1);
    const QString key = currentValue(source + QStringLiteral("_Data")).toString().section(QLatin1Char('\t'), 0, 0);
    if (key.isEmpty())
        return {};
    const TMyAdress* adress = Contacts->FindAdressByEntryID(key);
    return adress ? ContactAttributeText(*adress, attribute) : QString();
}

// Replaces column names in braces with the value of the current row: "Projekt {Nummer}" becomes
// "Projekt 4711" if the column named Nummer holds 4711. Upper and lower case must match.
QString TReportBenutzer::ExpandGruppenText(const QString& text) const
{
    QString out;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), pos);
        if (open < 0) {
            out += text.mid(pos);
            break;
        }
        out += text.mid(pos, open - pos);
        // Without a closing brace the rest of the text is taken as the name, and the loop ends
        // after it.
        qsizetype close = text.indexOf(QLatin1Char('}'), open + 1);
        if (close < 0)
            close = text.size();
        const QString name = text.mid(open + 1, close - open - 1);
        const TReportSpalte* col = nullptr;
        for (const auto& c : m_spalten.Items())
            if (c->Name == name)
                col = c.get();
        const int fi = col ? fieldIndex(col->Field) : -1;
        // An unknown name stays in the text with its braces, so a misspelt placeholder shows up on
        // the page instead of vanishing.
        if (fi < 0 || m_query->RecNo() < 0) {
            out += QLatin1Char('{') + name + QLatin1Char('}');
        } else {
            const QVariant v = m_query->Value(fi);
            out += FieldToDisplayText(m_query->Field(fi).Kind(), v, col->Mask);
        }
        pos = close + 1;
    }
    return out;
}
