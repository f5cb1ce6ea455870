/*
 * Builds the settings dialog for working time reports around three fixed tables and a data source
 * page placed first. The choices on FrameZeiten become the report's condition in GetImmerFilter,
 * while further tables are edited in TDialogTabellen directly on this dialog's ReportSQL. The
 * fixed tables hold positions 0 to 2, and saving, loading and the tables dialog rely on that:
 * their lines are left out when saving, and lines of the older table form are refused when
 * loading. SetStandardTables therefore has to fill the list before stored tables are added to it.
 */
#include "DlgRepZeiten.h"

#include "ConnectionFactory.h"
#include "DialogRunner.h"
#include "DlgTabellen.h"
#include "FrameRepTables.h"
#include "FrameReportZeiten.h"
#include "ReportDesignStore.h"
#include "ReportSQLWork.h"
#include "SqlDialect.h"
#include "TableList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <QSqlDatabase>

namespace {

QCheckBox* zeitenAufwCheck(QWidget* owner, const char* name, const QString& caption)
{
    auto* c = new QCheckBox(caption, owner);
    c->setObjectName(QLatin1String(name));
    c->setAccessibleName(caption);
    return c;
}

}  // namespace

// Tries the line on a throwaway form and reports whether the form knew the key; nothing is kept,
// and the value plays no part. Component "A" with property "B" is tried as "A.B", with an empty
// property as "A". Without a table list no line is recognised.
bool IsOldTableFormLine(const QString& compo, const QString& prop)
{
    if (!TableList())
        return false;
    TOldTableForm scratch;
    const QString key = prop.isEmpty() ? compo : compo + QLatin1Char('.') + prop;
    return scratch.ApplyLine(key, QString(), *TableList());
}

// Table numbers in the lines count from 0. With fixedTables = 3, a line starting "ReportTable2."
// is dropped and one starting "ReportTable3." is kept. Lines of another form pass through, and the
// order is unchanged.
QStringList WithoutFixedTableLines(const QStringList& lines, int fixedTables)
{
    static const QRegularExpression re(QStringLiteral("^ReportTable(\\d+)\\."));
    QStringList out;
    for (const QString& line : lines) {
        const QRegularExpressionMatch m = re.match(line);
        if (!m.hasMatch() || m.captured(1).toInt() >= fixedTables)
            out << line;
    }
    return out;
}

TDlgReportZeiten::TDlgReportZeiten(QWidget* parent)
    : TDlgReportBenutzer(QStringLiteral("DlgReportZeiten"), QStringLiteral("Berichtseinstellungen Arbeitszeiten"), parent)
{
    FilterFieldsString = QStringLiteral("Zeiten.PROJ_NR|S, Kostenstellen.Kuerzel|S");
    FilterFieldsMitParam = false;
    FrameTables->hide();

    auto* page = new QWidget(Pages);
    auto* l = new QVBoxLayout(page);
    FrameZeiten = new TFrameReportZeiten(page);
    l->addWidget(FrameZeiten);

    GroupAufw = new QGroupBox(QStringLiteral("Aufwendungen"), page);
    auto* al = new QVBoxLayout(GroupAufw);
    CBZeitAufw = zeitenAufwCheck(GroupAufw, "CBZeitAufw", QStringLiteral("mit zugehörigen Aufwendungen"));
    CBZeitAufwAnzahl = zeitenAufwCheck(GroupAufw, "CBZeitAufwAnzahl", QStringLiteral("Anzahl"));
    CBZeitAufwKosten = zeitenAufwCheck(GroupAufw, "CBZeitAufwKosten", QStringLiteral("Kosten"));
    CBZeitAufwSum = zeitenAufwCheck(GroupAufw, "CBZeitAufwSum", QStringLiteral("mit Summen der zugehörigen Aufwendungen"));
    CBZeitAufwEbene = new QComboBox(GroupAufw);
    CBZeitAufwEbene->setObjectName(QStringLiteral("CBZeitAufwEbene"));
    CBZeitAufwEbene->setAccessibleName(QStringLiteral("unterhalb"));
    CBZeitAufwEbene->addItems({QStringLiteral("1. Ebene"), QStringLiteral("2. Ebene"), QStringLiteral("3. Ebene"),
                               QStringLiteral("4. Ebene"), QStringLiteral("Gesamt")});
    for (QWidget* w : std::initializer_list<QWidget*>{CBZeitAufw, CBZeitAufwAnzahl, CBZeitAufwKosten, CBZeitAufwSum,
                                                      CBZeitAufwEbene})
        al->addWidget(w);
    GroupAufw->hide();
    l->addWidget(GroupAufw);
    connect(CBZeitAufw, &QCheckBox::toggled, this, &TDlgReportZeiten::aufwEnable);
    // toggled fires on a change of state, so the initial state has to be applied by hand.
    aufwEnable();

    auto* tables = new QGroupBox(QStringLiteral("zusätzliche Tabellen"), page);
    auto* tl = new QHBoxLayout(tables);
    btnTabellen = new QPushButton(QStringLiteral("Tabellen bearbeiten"), tables);
    btnTabellen->setObjectName(QStringLiteral("btnTabellen"));
    btnTabellen->setAccessibleName(btnTabellen->text());
    tl->addWidget(btnTabellen);
    tl->addStretch();
    l->addWidget(tables);
    l->addStretch();
    connect(btnTabellen, &QPushButton::clicked, this, &TDlgReportZeiten::BtnTabellenClick);

    // The page and its tab must go in at the same index, so that each tab position goes on
    // matching its page.
    Pages->insertWidget(0, page);
    PageControl->insertTab(0, QStringLiteral("Datenquelle"));
    PageControl->setCurrentIndex(0);
    Pages->setCurrentIndex(0);
    SetStandardTables(true);
    RefreshTree();
}

// Disabling the dependent controls does not clear them, so their values survive while CBZeitAufw
// is off.
void TDlgReportZeiten::aufwEnable()
{
    const bool on = CBZeitAufw->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{CBZeitAufwAnzahl, CBZeitAufwKosten, CBZeitAufwSum, CBZeitAufwEbene})
        w->setEnabled(on);
}

TReportCondition TDlgReportZeiten::GetImmerFilter() const
{
    return ZeitenImmerFilter(SqlDialect::of(DatabaseConnection()), FrameZeiten->FilterInput());
}

// Zeiten has to come first because the other two tables name it as their join partner. The number
// of tables added here must equal kStandardTables, which the saving code and the tables dialog use
// to tell fixed tables from added ones.
void TDlgReportZeiten::SetStandardTables(bool force)
{
    if (m_standardLoaded && !force)
        return;
    TReportSQL& sql = ReportSQL();
    sql.ClearTables();
    sql.AddTable(QStringLiteral("Zeiten"), {}, {}, {});
    sql.AddTable(QStringLiteral("Kostenstellen"), QStringLiteral("Zeiten"), QStringLiteral("NR"), QStringLiteral("NR"));
    sql.AddTable(QStringLiteral("Projekte"), QStringLiteral("Zeiten"), QStringLiteral("PROJ_NR"), QStringLiteral("PROJ_NR"));
    m_standardLoaded = true;
}

void TDlgReportZeiten::showEvent(QShowEvent* event)
{
    TDlgReportBenutzer::showEvent(event);
    // Repeated after the base class has handled the event, so that the group is hidden and its
    // controls match CBZeitAufw each time the dialog appears.
    aufwEnable();
    GroupAufw->hide();
}

void TDlgReportZeiten::EinstellungenLesen()
{
    // applying the stored edits must not choose their radio buttons over the stored choice
    FrameZeiten->SetLoadingEinst(true);
    TDlgReportBenutzer::EinstellungenLesen();
    FrameZeiten->SetLoadingEinst(false);
    aufwEnable();
}

// The base class writes into a list of its own, so the filter cannot touch lines the caller has
// already gathered. The fixed tables need no lines, since SetStandardTables supplies them.
void TDlgReportZeiten::ZusatzDatenSpeichern(QStringList& lines)
{
    QStringList own;
    TDlgReportBenutzer::ZusatzDatenSpeichern(own);
    lines << WithoutFixedTableLines(own, kStandardTables);
}

// ReportTable lines are passed on to the base class, because they carry the added tables.
bool TDlgReportZeiten::AcceptEinstZeile(const QString& compo, const QString& prop, const QString& value)
{
    if (IsOldTableFormLine(compo, prop))
        return false;
    return TDlgReportBenutzer::AcceptEinstZeile(compo, prop, value);
}

void TDlgReportZeiten::BtnTabellenClick()
{
    TReportSQL& sql = ReportSQL();
    // The dialog works on the live table list, not on a copy, so this snapshot is what Cancel
    // restores. It holds the fixed tables as well, because the list is cleared before it is
    // rebuilt.
    const QStringList before = ReportTablesToLines(sql);
    TDialogTabellen dlg(this);
    dlg.SetReportSQL(&sql);
    dlg.SetDisabledRows(kStandardTables);
    if (RunDialog(dlg) != QDialog::Accepted) {
        sql.ClearTables();
        for (const QString& line : before) {
            // Splits at the first equals sign, so a value may itself contain one.
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            ApplyReportTableLine(sql, line.left(eq), line.mid(eq + 1));
        }
        return;
    }
    // Reached after OK alone: added, changed or removed tables alter the fields that the tree and
    // the sort boxes can offer.
    RefreshTree();
    RefreshSortBoxes();
}
