#include "ReportBenutzerKern.h"

#include "ConnectionFactory.h"
#include "DatabaseError.h"
#include "DmTables.h"
#include "FilterDefs.h"
#include "MemTable.h"
#include "ReportSQLWork.h"
#include "ReportSpalte.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "TableList.h"
#include "TableWorks.h"
#include "VarodanError.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>

QString DesignText(int nr, const char* fallback)
{
    const TSprachStringsTxt* s = SprachStrings();
    const QString t = s ? s->LoadStr(nr) : QString();
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

TReportBenutzerOutcome TReportBenutzerOutcome::Of(Kind kind)
{
    TReportBenutzerOutcome o;
    o.kind = kind;
    return o;
}

TReportBenutzerOutcome TReportBenutzerOutcome::Refuse(int textNumber, const QString& message, bool error)
{
    TReportBenutzerOutcome o = Of(Kind::Refused);
    o.textNumber = textNumber;
    o.message = message;
    o.error = error;
    return o;
}

TReportBenutzerKern::TReportBenutzerKern()
    : m_tbwork(std::make_unique<TTableWork>()),
      m_reportSQL(std::make_unique<TReportSQL>(SqlDialect::of(DatabaseConnection()), TableList()))
{
}

TReportBenutzerKern::~TReportBenutzerKern() = default;

TDesignGridTexts TReportBenutzerKern::GridTexts()
{
    TDesignGridTexts t;
    t.alignments = {DesignText(1006, "links"), DesignText(1007, "rechts"), DesignText(1008, "zentriert")};
    t.titlePositions = {DesignText(1005, "keine"), DesignText(3057, "Wert"), DesignText(3058, "Titel in der Zeile")};
    t.details = {DesignText(1021, "Standard"), DesignText(3046, "keine"), DesignText(3047, "erster Wert"),
                 DesignText(3048, "alle Werte")};
    return t;
}

std::unique_ptr<TReportSpalte> TReportBenutzerKern::Spalte(const QStringList& cells) const
{
    return GetDesignSpalte(cells, *m_tbwork, GridTexts());
}

void TReportBenutzerKern::SetLevel(int col, int level)
{
    if (col < 1)
        return;
    while (m_levels.size() < col)
        m_levels << 1;
    m_levels[col - 1] = level;
}

void TReportBenutzerKern::ColumnRemoved(int col, bool lastColumn)
{
    if (lastColumn)
        m_levels.clear();
    else if (col >= 1 && col - 1 < m_levels.size())
        m_levels.removeAt(col - 1);
}

QStringList TReportBenutzerKern::ColumnCellsOf(const QStringList& old, const TDesignColumnValues& v, bool append)
{
    QStringList cells = old;
    while (cells.size() < drRowCount)
        cells << QString();
    const TDesignGridTexts texts = GridTexts();
    cells[drField] = v.FieldName;
    cells[drTitle] = v.Titel;
    cells[drFormula] = v.CalcField ? v.Formel : QString();
    cells[drXPos] = v.AbstStandard ? QString() : v.Xpos;
    cells[drLine] = v.YPos.isEmpty() ? QStringLiteral("1") : v.YPos;
    cells[drWidth] = QString::number(qRound(v.Breite));
    cells[drAlignF] = texts.alignments.value(v.AusrFeld);
    cells[drAlignT] = texts.alignments.value(v.AusrTitel);
    // a title taken out of the line goes back over the column; any other choice stays
    if (v.PosTitelZeile)
        cells[drTitlePos] = texts.titlePositions.value(2);
    else if (append || cells[drTitlePos] == texts.titlePositions.value(2))
        cells[drTitlePos] = texts.titlePositions.value(1);
    cells[drFormat] = v.Format;
    cells[drGrpFunc] = v.GrpFunc > 0 ? GrpFuncToStr(TGrpFunc(v.GrpFunc)) : QString();
    if (v.GrpFunc != int(gfWert1Grp))
        cells[drDetails] = QString();
    return cells;
}

TDesignColumnValues TReportBenutzerKern::ColumnValuesOf(const QStringList& cells) const
{
    const TDesignGridTexts texts = GridTexts();
    TDesignColumnValues v;
    QString tableName;
    QString kuerzel;
    const TdmField* f = m_tbwork->GetFieldInfo(cells.value(drField), tableName, kuerzel);
    const QString formula = cells.value(drFormula);
    if (!f || !formula.isEmpty()) {
        v.CalcField = true;
        v.WertTyp = 1;
        v.Formel = formula;
    } else {
        v.WertTyp = DesignColumnDefaultsOf(*f, nullptr).wertTyp;
    }
    v.Format = cells.value(drFormat);
    v.AusrFeld = std::max(0, int(texts.alignments.indexOf(cells.value(drAlignF))));
    v.AusrTitel = std::max(0, int(texts.alignments.indexOf(cells.value(drAlignT))));
    v.FieldName = cells.value(drField);
    v.Titel = v.CalcField ? v.FieldName : cells.value(drTitle);
    v.Breite = cells.value(drWidth).toDouble();
    v.Xpos = cells.value(drXPos);
    v.YPos = cells.value(drLine);
    v.PosTitelZeile = v.Xpos.contains(QLatin1Char(';'));
    v.AbstStandard = false;
    const QString grp = cells.value(drGrpFunc);
    v.GrpFunc = grp.isEmpty() ? 0 : int(StrToGrpFunc(grp));
    return v;
}

void TReportBenutzerKern::ComputePositions(QList<QStringList>& columns, double& detailHeightMm)
{
    const TDesignGridTexts texts = GridTexts();
    QList<TDesignPosColumn> pos;
    for (const QStringList& cells : columns) {
        TDesignPosColumn p;
        p.xText = cells.value(drXPos);
        p.line = std::max(1, cells.value(drLine).toInt());
        p.width = cells.value(drWidth).toDouble();
        const int a = int(texts.alignments.indexOf(cells.value(drAlignF)));
        p.align = a < 0 ? 2 : a;
        p.titleInLine = cells.value(drTitlePos) == texts.titlePositions.value(2);
        pos << p;
    }
    ComputeColumnPositions(pos, detailHeightMm);
    for (qsizetype c = 0; c < columns.size(); ++c) {
        QStringList& cells = columns[c];
        if (cells.value(drField).isEmpty())
            continue;
        while (cells.size() < drRowCount)
            cells << QString();
        cells[drXPos] = pos[c].xText;
    }
}

QList<TSortColumn> TReportBenutzerKern::SortColumns(const QList<QStringList>& columns) const
{
    QList<TSortColumn> sort;
    for (qsizetype c = 0; c < columns.size(); ++c)
        sort << TSortColumn{columns[c].value(drField), columns[c].value(drTitle), Level(int(c) + 1)};
    return sort;
}

QPair<QString, QString> TReportBenutzerKern::GroupTextsOf(const QString& sortField)
{
    const QString n = sortField.section(QLatin1Char('.'), 1);
    const QString name = n.isEmpty() ? sortField : n;
    return {name + QStringLiteral(" {") + name + QLatin1Char('}'),
            DesignText(5003, "Summe") + QLatin1Char(' ') + name + QStringLiteral(" {") + name + QLatin1Char('}')};
}

QChar TReportBenutzerKern::FormatTypOf(const QStringList& cells) const
{
    QChar typ = QLatin1Char('F');
    try {
        if (const std::unique_ptr<TReportSpalte> sp = Spalte(cells))
            typ = sp->FieldType;
    } catch (const VarodanError&) {
        // a formula the catalogue refuses: a number format is offered
    }
    return typ == QLatin1Char('D') || typ == QLatin1Char('T') || typ == QLatin1Char('B') ? typ : QLatin1Char('F');
}

void TReportBenutzerKern::RefreshFilterFields(const QList<QStringList>& columns)
{
    m_filterFields.clear();
    for (const QStringList& cells : columns) {
        std::unique_ptr<TReportSpalte> sp;
        try {
            sp = Spalte(cells);
        } catch (const VarodanError&) {
            continue;  // a formula the catalogue refuses offers no filter field
        }
        if (!sp || !IsFilterableColumn(*sp))
            continue;
        auto f = std::make_unique<TFilterField>();
        f->FieldName = sp->Field.isEmpty() ? sp->Name : sp->Field;
        f->DisplayName = cells.value(drField);
        if (!cells.value(drFormula).isEmpty())
            f->func = sp->SqlFunc;
        else
            f->TableName = sp->TableName;
        f->FieldTyp = sp->FieldType == QLatin1Char(' ') && !f->TableName.isEmpty()
                          ? m_tbwork->GetFieldTyp(f->TableName, f->FieldName)
                          : sp->FieldType;
        if (f->TableName.compare(QLatin1String("Projekte"), Qt::CaseInsensitive) == 0) {
            if (f->FieldName.compare(QLatin1String("SONDER"), Qt::CaseInsensitive) == 0)
                f->ValueLookUpList = QStringLiteral("Sonder");
            else if (f->FieldName.compare(QLatin1String("LOCKED"), Qt::CaseInsensitive) == 0)
                f->ValueLookUpList = QStringLiteral("Locked");
        }
        f->Index = int(m_filterFields.size());
        m_filterFields.push_back(std::move(f));
    }
}

TReportBenutzerOutcome TReportBenutzerKern::SaveFilterEinst(const QString& name, const QList<QStringList>& rows)
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return TReportBenutzerOutcome::Refuse(3012, DesignText(3012, "Bitte geben Sie einen Namen für den Filter ein."));
    m_filterEinst.Put(TFilterEinst::FromRows(n, rows));
    return TReportBenutzerOutcome::Of(TReportBenutzerOutcome::Kind::Done);
}

TReportBenutzerOutcome TReportBenutzerKern::AskDeleteFilterEinst(const QString& name) const
{
    if (!m_filterEinst.FindFilterEinst(name))
        return {};
    TReportBenutzerOutcome o = TReportBenutzerOutcome::Of(TReportBenutzerOutcome::Kind::Question);
    o.textNumber = 3011;
    o.message = DesignText(3011, "Soll der Filter \"%s\" gelöscht werden?").replace(QStringLiteral("%s"), name);
    return o;
}

bool TReportBenutzerKern::FilterEinstCells(const QString& name, int firstCol, int colEnd, QList<TFilterCell>& cells,
                                           int& rowCount) const
{
    const TFilterEinst* e = m_filterEinst.FindFilterEinst(name);
    if (!e)
        return false;
    rowCount = FilterGridRowCount(e->RowCount());
    cells.clear();
    static const QRegularExpression cellLine(QStringLiteral("^cells\\[(\\d+),(\\d+)\\]=(.*)$"));
    for (const QString& line : e->Einst) {
        const QRegularExpressionMatch m = cellLine.match(line);
        if (!m.hasMatch())
            continue;
        const int c = m.captured(1).toInt();
        const int r = m.captured(2).toInt();
        // a hand-edited set may name cells the grid lacks
        if (c < firstCol || c >= colEnd || r < 1 || r >= rowCount)
            continue;
        cells << TFilterCell{c, r, m.captured(3)};
    }
    return true;
}

QStringList TReportBenutzerKern::CustomDataLines() const
{
    QStringList lines{QStringLiteral("[CustomData]")};
    for (const TFilterEinst& e : m_filterEinst.Items())
        lines << QStringLiteral("Name=") + e.Name << e.Einst;
    return lines;
}

void TReportBenutzerKern::ReadCustomData(const QStringList& lines, int first)
{
    TFilterEinst current;
    const auto flush = [this, &current] {
        if (!current.Name.isEmpty())
            m_filterEinst.Put(current);
        current = TFilterEinst();
    };
    for (qsizetype i = std::max(0, first); i < lines.size(); ++i) {
        if (lines[i].startsWith(QLatin1String("Name="))) {
            flush();
            current.Name = lines[i].mid(5);
        } else if (!current.Name.isEmpty()) {
            current.Einst << lines[i];
        }
    }
    flush();
}

void TReportBenutzerKern::ResetForRead()
{
    m_rows.reset();
    m_levels.clear();
    m_filterEinst.Clear();
    m_oldForm = TOldTableForm();
    m_reportSQL->ClearTables();
    m_unknownTables.clear();
}

bool TReportBenutzerKern::AcceptStoredLine(const QString& key, const QString& value)
{
    if (ApplyReportTableLine(*m_reportSQL, key, value, &m_unknownTables))
        return true;
    return TableList() && m_oldForm.ApplyLine(key, value, *TableList());
}

void TReportBenutzerKern::FinishRead()
{
    if (m_oldForm.table1Read && TableList())
        m_oldForm.Rebuild(*m_reportSQL, *TableList());
}

QStringList TReportBenutzerKern::TableLines() const { return ReportTablesToLines(*m_reportSQL, &m_unknownTables); }

TReportBenutzerOutcome TReportBenutzerKern::BuildQuery(const TDesignQueryInput& in)
{
    using K = TReportBenutzerOutcome::Kind;
    m_previewRows = in.previewRows;
    m_previewMore = false;
    m_statement.clear();
    m_rows.reset();
    if (!in.hasTables || in.columns.isEmpty() || (in.columns.size() == 1 && in.columns[0].value(drField).isEmpty()))
        return {};
    TReportSQL& sql = *m_reportSQL;
    sql.ClearSelectFields();
    for (const QStringList& cells : in.columns) {
        const QString grp = cells.value(drGrpFunc);
        sql.AddSelectField(cells.value(drField), cells.value(drFormula), grp.isEmpty() ? gfNone : StrToGrpFunc(grp));
    }
    sql.ClearSortFields();
    for (const auto& [field, desc] : in.sort)
        sql.AddSortField(field, desc);
    if (in.filterCheck == 0)
        return TReportBenutzerOutcome::Refuse(132, DesignText(132, "Die Klammern stimmen nicht überein."));
    if (in.filterCheck == 1)
        return TReportBenutzerOutcome::Refuse(133, DesignText(133, "Fehler bei und/oder."));
    try {
        sql.CheckFormeln();
        const TReportCondition immer = in.immer ? in.immer() : TReportCondition();  // a date that is none throws
        sql.CreateSQL(in.filterText, in.filterBinds, immer.Text, immer.Binds, in.reportRechteFilter, in.prjRechteFilter,
                      in.einstId, in.allRecords);
    } catch (const VarodanError& e) {
        return TReportBenutzerOutcome::Refuse(0, e.message(), true);
    }
    m_statement = sql.SQLStr();
    if (sql.SQLStr().isEmpty() && sql.HasAggregateFields())
        return TReportBenutzerOutcome::Refuse(0, QStringLiteral("Bitte eine Sortierung wählen"));
    if (!sql.MissingField().isEmpty()) {
        QString tableName;
        QString kuerzel;
        if (m_tbwork->GetFieldInfo(sql.MissingField(), tableName, kuerzel)) {
            QString text = DesignText(3027, "Die Tabelle des Feldes \"%s\" fehlt im Bericht: %s");
            const qsizetype first = text.indexOf(QLatin1String("%s"));
            if (first >= 0)
                text.replace(first, 2, sql.MissingField());
            return TReportBenutzerOutcome::Refuse(3027, text.replace(QStringLiteral("%s"), tableName));
        }
        return TReportBenutzerOutcome::Refuse(3025, DesignText(3025, "Das Feld \"%s\" ist in der Abfrage nicht vorhanden.")
                                                        .replace(QStringLiteral("%s"), sql.MissingField()));
    }
    if (!SqlQueryActivate || !DesignMayRun(sql))
        return {};
    auto rows = std::make_shared<TMemTable>();
    try {
        // A preview reads one row beyond its page, to tell whether more follow; a large table
        // is neither read whole nor held.
        const QString statement =
            in.previewRows > 0
                ? sql.SQLStr() + QLatin1Char('\n') + SqlDialect::of(DatabaseConnection()).limit(in.previewRows + 1).trimmed()
                : sql.SQLStr();
        rows->LoadFromReadOnlyQuery(DatabaseConnection(), statement, sql.Binds());
    } catch (const DatabaseError& e) {
        TReportBenutzerOutcome o = TReportBenutzerOutcome::Refuse(0, e.message(), true);
        o.engine = std::current_exception();
        return o;
    }
    if (in.previewRows > 0 && rows->RecordCount() > in.previewRows) {
        m_previewMore = true;
        rows->Last();
        rows->Delete();
    }
    m_rows = rows;
    return TReportBenutzerOutcome::Of(K::Done);
}

QString TReportBenutzerKern::RowCountText() const
{
    if (!m_rows)
        return {};
    return QString::number(m_rows->RecordCount()) + QStringLiteral(" Datensätze") +
           (m_previewMore ? QStringLiteral(", weitere vorhanden") : QString());
}

void TReportBenutzerKern::BuildGroups(const QList<QStringList>& columns, const std::array<TDesignGroupInput, 4>& levels,
                                      bool total, const QString& totalText, const QString& totalPos)
{
    const auto mm = [](QString text) { return text.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(); };
    for (size_t level = 0; level < levels.size(); ++level) {
        TReportBenutzerGruppe& g = m_groups[level + 1];
        g = TReportBenutzerGruppe();
        const TDesignGroupInput& in = levels[level];
        if (!in.grouped || in.sortField.isEmpty() || !m_rows)
            continue;
        // the column whose field the level sorts by (the last of equal ones)
        qsizetype col = -1;
        for (qsizetype c = 0; c < columns.size(); ++c)
            if (columns[c].value(drField) == in.sortField)
                col = c;
        const std::unique_ptr<TReportSpalte> sp = col >= 0 ? Spalte(columns[col]) : nullptr;
        if (!sp)
            continue;
        const int fi = m_rows->FieldIndex(sp->Field.isEmpty() ? sp->Name : sp->Field);
        if (fi < 0)
            continue;
        g.Expression = m_rows->Field(fi).FieldName;
        g.SetParams(&m_rows->Field(fi), true, in.titel, in.summe, mm(in.pos),
                    columns[col].value(drFormula).isEmpty() ? QString() : sp->SqlFunc);
    }
    m_groups[0] = TReportBenutzerGruppe();
    m_groups[0].SetParams(nullptr, total, QString(), totalText, mm(totalPos), QString());
}

QString TReportBenutzerKern::KopfZeilenText(int index, const std::array<QString, 6>& pages) const
{
    if (index < 1 || index > 6)
        return {};
    return Glob.used ? Glob.texts[size_t(index - 1)] : pages[size_t(index - 1)];
}

TReportBenutzerOutcome TReportBenutzerKern::CheckAccept(bool globUsed, const QString& globName)
{
    if (globUsed && globName.isEmpty())
        return TReportBenutzerOutcome::Refuse(3029, DesignText(3029, "Bitte eine globale Kopf-/Fußzeile auswählen."));
    return {};
}

namespace {

int& previewPageRows()
{
    static int rows = 500;
    return rows;
}

}  // namespace

int TReportBenutzerKern::PreviewPageRows() { return previewPageRows(); }
void TReportBenutzerKern::SetPreviewPageRows(int rows) { previewPageRows() = qMax(1, rows); }
