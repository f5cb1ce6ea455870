/*
 * Builds the clean-up dialog and keeps its widgets in step with m_work, which holds the lists,
 * texts and enabled states. A button click goes through run, which executes one step of m_work,
 * reports a database error and then calls showWork. showWork copies the whole state into the
 * labels, buttons and grid, so the widgets hold nothing that has to be read back. Changing the
 * page takes a shorter way: m_work is told the new index and showWork follows directly.
 */
#include "DlgBereinigen.h"

#include "DatabaseError.h"
#include "DatabaseErrorBox.h"
#include "DialogRunner.h"
#include "HelpSystem.h"
#include "MessageDlg.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kBereinigenHelpContext = 4018;

QPushButton* bereinigenButton(const char* name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // The ampersand only marks the shortcut letter, so "&Hilfe" is announced as "Hilfe".
    b->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    // Buttons in a QDialog are auto-default, so Enter would press the focused one, even a delete
    // button. With this off, Enter goes to OKBtn, which is made the default below.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

TDialogBereinigen::TDialogBereinigen(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogBereinigen"));
    setWindowTitle(QStringLiteral("Daten bereinigen"));
    resize(560, 470);
    auto* layout = new QVBoxLayout(this);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setAccessibleName(QStringLiteral("Seiten"));
    PageControl1->tabBar()->setAccessibleName(QStringLiteral("Seiten"));

    // Created without a parent; addTab hands the page to the tab widget, which then owns it.
    TabTL = new QWidget;
    TabTL->setObjectName(QStringLiteral("TabTL"));
    auto* tl = new QVBoxLayout(TabTL);
    Label1 = new QLabel(TabTL);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    // Room for the longest explanation, so that the page keeps its size between the lists.
    Label1->setMinimumHeight(QFontMetrics(bold).lineSpacing() * 3 + 4);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* groupTL = new QGroupBox(
        QStringLiteral("Hier können Sie nicht mehr benötigte Teilleistungseinträge finden und entfernen."), TabTL);
    groupTL->setObjectName(QStringLiteral("GroupTL"));
    auto* gtl = new QHBoxLayout(groupTL);
    btnLeerTL = bereinigenButton("btnLeerTL", QStringLiteral("leere Teilleistungen anzeigen"), groupTL);
    btnGlobTL = bereinigenButton("btnGlobTL", QStringLiteral("nicht-Standard-Teilleistungen anzeigen"), groupTL);
    btnTLDelete = bereinigenButton("btnTLDelete", QStringLiteral("diese Teilleistungen entfernen"), groupTL);
    gtl->addWidget(btnLeerTL);
    gtl->addWidget(btnGlobTL);
    gtl->addWidget(btnTLDelete);
    auto* groupLink = new QGroupBox(QStringLiteral("Verknüpfungen zu Projekten wieder herstellen"), TabTL);
    groupLink->setObjectName(QStringLiteral("GroupLink"));
    auto* gl = new QHBoxLayout(groupLink);
    btnLink1 = bereinigenButton("btnLink1", QStringLiteral("verlorene Verknüpfungen anzeigen"), groupLink);
    btnLink2 = bereinigenButton("btnLink2", QStringLiteral("Verknüpfungen wieder herstellen"), groupLink);
    gl->addWidget(btnLink1);
    gl->addWidget(btnLink2);
    gl->addStretch();
    tl->addWidget(groupTL);
    tl->addWidget(groupLink);
    tl->addWidget(Label1);
    tl->addStretch();
    PageControl1->addTab(TabTL, QStringLiteral("Teilleistungen"));

    TabVerlauf = new QWidget;
    TabVerlauf->setObjectName(QStringLiteral("TabVerlauf"));
    auto* vl = new QVBoxLayout(TabVerlauf);
    Label3 = new QLabel(QStringLiteral("Hier können Sie ungültige Einträge im Projektverlauf finden und entfernen."), TabVerlauf);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setFont(bold);
    Label3->setWordWrap(true);
    Label4 = new QLabel(QStringLiteral("Falls beim ersten Eintrag in einem Projekt die Auftragsssusmme = 0 ist,  wird "
                                       "dieser Eintrag beibehalten."),
                        TabVerlauf);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setWordWrap(true);
    auto* vb = new QHBoxLayout;
    btnLeerVerlauf = bereinigenButton("btnLeerVerlauf", QStringLiteral("Auftragssumme 0 anzeigen"), TabVerlauf);
    btnVerlaufDelete = bereinigenButton("btnVerlaufDelete", QStringLiteral("diese Einträge entfernen"), TabVerlauf);
    vb->addWidget(btnLeerVerlauf);
    vb->addWidget(btnVerlaufDelete);
    vb->addStretch();
    vl->addWidget(Label3);
    vl->addWidget(Label4);
    vl->addLayout(vb);
    vl->addStretch();
    PageControl1->addTab(TabVerlauf, QStringLiteral("TabVerlauf"));
    layout->addWidget(PageControl1);

    DBGrid = new QTableWidget(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setAccessibleName(QStringLiteral("Einträge"));
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->verticalHeader()->hide();
    layout->addWidget(DBGrid, 1);

    auto* bottom = new QHBoxLayout;
    LbCount = new QLabel(this);
    LbCount->setObjectName(QStringLiteral("LbCount"));
    HelpBtn = bereinigenButton("HelpBtn", QStringLiteral("&Hilfe"), this);
    OKBtn = bereinigenButton("OKBtn", QStringLiteral("&Schließen"), this);
    OKBtn->setDefault(true);
    bottom->addWidget(LbCount);
    bottom->addStretch();
    bottom->addWidget(HelpBtn);
    bottom->addWidget(OKBtn);
    layout->addLayout(bottom);

    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelpContext(kBereinigenHelpContext); });
    // Connected only after both pages were added, because adding the first page already emits
    // currentChanged. The showWork call at the end of the constructor does the first fill instead.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        m_work.PageChanged(index);
        showWork();
    });
    connect(btnLeerTL, &QPushButton::clicked, this, [this] { run([this] { m_work.ShowLeerTL(); }); });
    connect(btnGlobTL, &QPushButton::clicked, this, [this] { run([this] { m_work.ShowGlobTL(); }); });
    // Handed into m_work, which supplies the question text and calls it when it needs consent. An
    // answer other than mrYes counts as a refusal.
    const auto ask = [](const QString& question) { return AskYesNo(question, 0) == mrYes; };
    connect(btnTLDelete, &QPushButton::clicked, this, [this, ask] { run([this, ask] { m_work.DeleteTL(ask); }); });
    connect(btnLink1, &QPushButton::clicked, this, [this] { run([this] { m_work.ShowLink(); }); });
    connect(btnLink2, &QPushButton::clicked, this, [this, ask] {
        run([this, ask] {
            // An empty result shows no message. The message box comes up inside the step, so the
            // grid is refreshed only after it is closed.
            const QString info = m_work.RepairLinks(ask);
            if (!info.isEmpty())
                ShowInfoMsg(info);
        });
    });
    connect(btnLeerVerlauf, &QPushButton::clicked, this, [this] { run([this] { m_work.ShowLeerVerlauf(); }); });
    connect(btnVerlaufDelete, &QPushButton::clicked, this,
            [this, ask] { run([this, ask] { m_work.DeleteVerlauf(ask); }); });
    showWork();
}

// m_work gets the index first, and the page to show is read back from it, since it may differ from
// the one passed. When the page really changes, setCurrentIndex emits currentChanged, and that
// handler refreshes the widgets; when it is already current, nothing is redrawn.
void TDialogBereinigen::SetTabIndex(int index)
{
    m_work.SetTabIndex(index);
    if (PageControl1->currentIndex() != m_work.TabIndex())
        PageControl1->setCurrentIndex(m_work.TabIndex());
}

void TDialogBereinigen::run(const std::function<void()>& step)
{
    try {
        step();
    } catch (const DatabaseError& e) {
        ShowDatabaseError(e);  // an engine error in German, its own text under "Details"
    }
    // Also reached after a caught error, so that labels, buttons and grid match whatever state
    // m_work has then.
    showWork();
}

void TDialogBereinigen::showWork()
{
    Label1->setText(m_work.Label());
    LbCount->setText(m_work.CountText());
    btnTLDelete->setEnabled(m_work.TLDeleteEnabled());
    btnVerlaufDelete->setEnabled(m_work.VerlaufDeleteEnabled());

    const QList<TBereinigenColumn>& columns = m_work.Columns();
    const QList<QVariantList>& rows = m_work.Rows();
    // Removes the header items along with the cells, which is why the captions are set anew for
    // each list.
    DBGrid->clear();
    DBGrid->setColumnCount(int(columns.size()));
    DBGrid->setRowCount(int(rows.size()));
    const int charWidth = DBGrid->fontMetrics().averageCharWidth();
    for (int c = 0; c < columns.size(); ++c) {
        const TBereinigenColumn& col = columns.at(c);
        DBGrid->setHorizontalHeaderItem(c, new QTableWidgetItem(col.caption));
        // Set for visible columns too, because a column hidden by the previous list would
        // otherwise stay hidden in this one.
        DBGrid->setColumnHidden(c, !col.visible);
        // Widths count characters: 20 characters at an average of 7 pixels give 20 * 7 + 8 = 148
        // pixels.
        if (col.width > 0)
            DBGrid->setColumnWidth(c, col.width * charWidth + 8);
    }
    // A row may have fewer values than there are columns; its remaining cells then stay without an
    // item.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < columns.size() && c < rows.at(r).size(); ++c)
            DBGrid->setItem(r, c, new QTableWidgetItem(rows.at(r).at(c).toString()));
    // Has to follow the filling of the cells, as the width is measured from their contents. Zero
    // or a negative width selects this.
    for (int c = 0; c < columns.size(); ++c)
        if (columns.at(c).width <= 0)
            DBGrid->resizeColumnToContents(c);
}

void ShowDialogBereinigen(int tabIndex, QWidget* parent)
{
    // Without a parent the active window is used, so the dialog stays in front of it. The page is
    // chosen before RunDialog, so the dialog opens on it.
    TDialogBereinigen dialog(parent ? parent : QApplication::activeWindow());
    dialog.SetTabIndex(tabIndex);
    RunDialog(dialog);
}
