#include "DlgRepBenutzer.h"

#include "AllParams.h"
#include "DatabaseError.h"
#include "ConnectionFactory.h"
#include "DmTables.h"
#include "DataWindowRules.h"
#include "EinstText.h"
#include "FilterDefs.h"
#include "FilterConditions.h"
#include "FilterFrame.h"
#include "FrameDialogs.h"
#include "FrameRepTables.h"
#include "MemTable.h"
#include "MessageDlg.h"
#include "MsgboxSQLError.h"
#include "ReportDesignStore.h"
#include "ReportSQLWork.h"
#include "ReportSpalte.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "StringgridExt.h"
#include "TableList.h"
#include "TableWorks.h"
#include "VarodanError.h"
#include "ZahlEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString designText(int nr, const char* fallback)
{
    const TSprachStringsTxt* s = SprachStrings();
    const QString t = s ? s->LoadStr(nr) : QString();
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

// Alignment, title position and group function cells are stored as numbers.
class TDesignTranslator final : public TEinstTranslator {
public:
    explicit TDesignTranslator(std::function<TDesignGridTexts()> texts) : m_texts(std::move(texts)) {}
    QString TranslateFieldName(const QString& value, const QString& compo, TTranslateType typ, bool abk,
                               bool HasTableName, bool toStored, const QString& prop) override
    {
        int col = -1;
        int row = -1;
        if (typ == tt_index && compo.compare(QLatin1String("xg"), Qt::CaseInsensitive) == 0 &&
            ParseEinstCellProp(prop, col, row)) {
            const int shown = ShownRowOfStored(row);
            return toStored ? StoreDesignCell(shown, value, m_texts()) : ReadDesignCell(shown, value, m_texts());
        }
        // older designs wrote this formula in its shown form already
        if (!toStored && typ == tt_formel && value.contains(QLatin1String("Proj.Proj.-Nr.")))
            return value;
        return TEinstTranslator::TranslateFieldName(value, compo, typ, abk, HasTableName, toStored, prop);
    }

private:
    std::function<TDesignGridTexts()> m_texts;
};

QLineEdit* namedEdit(const QString& name, const QString& accessible, const QString& text, QWidget* parent)
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setAccessibleName(accessible);
    return e;
}

QCheckBox* namedCheck(const QString& name, const QString& caption, QWidget* parent)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    c->setAccessibleName(caption);
    return c;
}

}  // namespace

TDlgReportBenutzer::TDlgReportBenutzer(QWidget* parent)
    : TDlgReportBenutzer(QStringLiteral("DlgReportBenutzer"), QStringLiteral("Berichtseinstellungen Allgemein"), parent)
{
}

TDlgReportBenutzer::TDlgReportBenutzer(const QString& name, const QString& caption, QWidget* parent)
    : TDialogReportCustom(name, caption, parent),
      m_tbwork(std::make_unique<TTableWork>()),
      m_reportSQL(std::make_unique<TReportSQL>(SqlDialect::of(DatabaseConnection()), TableList()))
{
    SetTranslator(std::make_unique<TDesignTranslator>([this] { return gridTexts(); }));
    SetAlwaysTranslateFields(true);
    CBAdvQuery->hide();
    buildDataPage(TabNormal);
    buildSortPage();
    buildFilterPage();
    buildLayoutAdditions();
    buildHeaderPage();
    buildPreviewPage();
    // field row and formula row (stored rows 0 and 2) in database form, the designer's own
    // list cells as numbers; the preview, the tables grid and the title row are not stored
    AddTranslationItem(QStringLiteral("xg"), QStringLiteral("CELLS[>0,0]"), true, true, tt_normal);
    AddTranslationItem(QStringLiteral("xg"), QStringLiteral("CELLS[>0,2]"), true, true, tt_formel);
    for (int stored : {6, 7, 8, 10})
        AddTranslationItem(QStringLiteral("xg"), QStringLiteral("CELLS[>0,%1]").arg(stored), false, false, tt_index);
    for (int i = 0; i < 5; ++i) {
        AddTranslationItem(ComboBoxSort[size_t(i)]->objectName(), QStringLiteral("ITEM*"), true, true, tt_normal);
        AddTranslationItem(ComboBoxSort[size_t(i)]->objectName(), QStringLiteral("TEXT"), true, true, tt_normal);
    }
    for (QPlainTextEdit* m : Memos)
        AddTranslationItem(m->objectName(), QStringLiteral("LINE*"), false, false, tt_variable);
    for (const char* ignored : {"DBGrid1", "xgTables"})
        AddTranslationItem(QLatin1String(ignored), QString(), false, false, tt_ignore);
    connect(OKBtn, &QPushButton::clicked, this, &TDlgReportBenutzer::okClicked, Qt::UniqueConnection);
    FrameTables->SetReportSQL(m_reportSQL.get());
    FrameTables->OnAfterSelectTable = [this](QObject*) {
        RefreshTree();
        if (EditTitel->text().isEmpty() && m_reportSQL->TableCount() > 0)
            EditTitel->setText(m_reportSQL->GetTable(0)->TableDisplayName());
        RefreshSortBoxes();
    };
    FrameTables->ReportSQLToControls();
    resize(900, 640);
}

TDlgReportBenutzer::~TDlgReportBenutzer() = default;

TDesignGridTexts TDlgReportBenutzer::gridTexts() const
{
    TDesignGridTexts t;
    t.alignments = {designText(1006, "links"), designText(1007, "rechts"), designText(1008, "zentriert")};
    t.titlePositions = {designText(1005, "keine"), designText(3057, "Wert"),
                        designText(3058, "Titel in der Zeile")};
    t.details = {designText(1021, "Standard"), designText(3046, "keine"), designText(3047, "erster Wert"),
                 designText(3048, "alle Werte")};
    return t;
}

void TDlgReportBenutzer::buildDataPage(QWidget* page)
{
    auto* l = qobject_cast<QVBoxLayout*>(page->layout());
    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Titel:"), page), 0, 0);
    EditTitel = namedEdit(QStringLiteral("EditTitel"), QStringLiteral("Titel"), {}, page);
    top->addWidget(EditTitel, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Untertitel:"), page), 1, 0);
    MemoTitel = new QPlainTextEdit(page);
    MemoTitel->setObjectName(QStringLiteral("MemoTitel"));
    MemoTitel->setAccessibleName(QStringLiteral("Untertitel"));
    MemoTitel->setMaximumHeight(40);
    top->addWidget(MemoTitel, 1, 1);
    l->addLayout(top);
    FrameTables = new TFrameReportTables(page);
    FrameTables->setMaximumHeight(130);
    l->addWidget(FrameTables);

    auto* mid = new QHBoxLayout;
    auto* treeBox = new QVBoxLayout;
    treeBox->addWidget(new QLabel(QStringLiteral("verfügbar"), page));
    TreeView = new QTreeWidget(page);
    TreeView->setHeaderHidden(true);
    TreeView->setAccessibleName(QStringLiteral("verfügbar"));
    treeBox->addWidget(TreeView);
    mid->addLayout(treeBox, 1);
    auto* buttons = new QVBoxLayout;
    BtnSpalteHinzu = new QPushButton(QStringLiteral("Feld einfügen"), page);
    BtnSpalteLoeschen = new QPushButton(QStringLiteral("Feld löschen"), page);
    BtnSpalten = new QPushButton(QStringLiteral("Spaltenpositionen anpassen"), page);
    for (QPushButton* b : {BtnSpalteHinzu, BtnSpalteLoeschen, BtnSpalten}) {
        b->setAccessibleName(b->text());
        buttons->addWidget(b);
    }
    cbPositionen = namedCheck(QStringLiteral("cbPositionen"), QStringLiteral("Spaltenpositionen automatisch anpassen"), page);
    cbPositionen->setChecked(true);
    buttons->addWidget(cbPositionen);
    buttons->addStretch();
    mid->addLayout(buttons);
    auto* gridBox = new QVBoxLayout;
    gridBox->addWidget(new QLabel(QStringLiteral("in Report"), page));
    xg = new TStringgridExt(2, drRowCount, true, page);
    xg->setObjectName(QStringLiteral("xg"));
    xg->setAccessibleName(QStringLiteral("in Report"));
    xg->SetFixed(1, 0);
    xg->horizontalHeader()->hide();
    xg->verticalHeader()->hide();
    for (int r = 0; r < drRowCount; ++r)
        xg->SetCells(0, r, designText(3060 + r, ""));
    xg->setColumnWidth(0, 130);
    gridBox->addWidget(xg);
    mid->addLayout(gridBox, 3);
    l->addLayout(mid, 1);

    BtnSpalten->setEnabled(false);
    BtnSpalteHinzu->setEnabled(false);
    connect(TreeView, &QTreeWidget::itemClicked, this, [this] { BtnSpalteHinzu->setEnabled(true); });
    connect(TreeView, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { BtnSpalteHinzu->setEnabled(item != nullptr); });
    connect(BtnSpalteHinzu, &QPushButton::clicked, this, &TDlgReportBenutzer::BtnSpalteHinzuClick);
    connect(BtnSpalteLoeschen, &QPushButton::clicked, this, &TDlgReportBenutzer::BtnSpalteLoeschenClick);
    connect(BtnSpalten, &QPushButton::clicked, this, &TDlgReportBenutzer::BtnSpaltenClick);
    connect(cbPositionen, &QCheckBox::toggled, this, [this](bool on) { BtnSpalten->setEnabled(!on); });
    xg->OnChange = [this](TStringgridExt*) { RefreshSortBoxes(); };
    updateButtons();
}

void TDlgReportBenutzer::buildSortPage()
{
    auto* page = new QWidget(Pages);
    auto* g = new QGridLayout(page);
    const QStringList heads{QString(), QStringLiteral("Feld"), QStringLiteral("absteigend"), QStringLiteral("gruppiert"),
                            QStringLiteral("Gruppentitel"), QStringLiteral("Summentext"), QStringLiteral("Position (mm)")};
    for (int c = 0; c < heads.size(); ++c)
        g->addWidget(new QLabel(heads[c], page), 0, c);
    for (int i = 0; i < 5; ++i) {
        const QString level = QStringLiteral("%1. Ebene").arg(i + 1);
        g->addWidget(new QLabel(level, page), i + 1, 0);
        auto* box = new QComboBox(page);
        box->setObjectName(QStringLiteral("ComboBoxSort%1").arg(i + 1));
        box->setAccessibleName(QStringLiteral("Sortierung ") + level);
        ComboBoxSort[size_t(i)] = box;
        g->addWidget(box, i + 1, 1);
        auto* desc = namedCheck(QStringLiteral("cbAufAb%1").arg(i + 1), QStringLiteral("absteigend"), page);
        desc->setAccessibleName(QStringLiteral("absteigend ") + level);
        desc->setEnabled(false);
        cbAufAb[size_t(i)] = desc;
        g->addWidget(desc, i + 1, 2);
        connect(box, &QComboBox::activated, this, [this, i] { sortChanged(i); });
        if (i == 4)
            break;
        auto* grp = namedCheck(QStringLiteral("CBGrp%1").arg(i + 1), QStringLiteral("gruppiert"), page);
        grp->setAccessibleName(QStringLiteral("gruppiert ") + level);
        grp->setEnabled(false);
        CBGrp[size_t(i)] = grp;
        g->addWidget(grp, i + 1, 3);
        EditGrpTitel[size_t(i)] =
            namedEdit(QStringLiteral("EditGrpTitel%1").arg(i + 1), QStringLiteral("Gruppentitel ") + level, {}, page);
        EditSumm[size_t(i)] = namedEdit(QStringLiteral("EditSumm%1").arg(i + 1), QStringLiteral("Summentext ") + level, {}, page);
        EditPosGrp[size_t(i)] =
            namedEdit(QStringLiteral("EditPosGrp%1").arg(i + 1), QStringLiteral("Position ") + level, QStringLiteral("0"), page);
        g->addWidget(EditGrpTitel[size_t(i)], i + 1, 4);
        g->addWidget(EditSumm[size_t(i)], i + 1, 5);
        g->addWidget(EditPosGrp[size_t(i)], i + 1, 6);
        connect(grp, &QCheckBox::toggled, this, [this, i] { groupToggled(i); });
        groupToggled(i);
    }
    CBGesSum = namedCheck(QStringLiteral("CBGesSum"), QStringLiteral("Gesamtsumme:"), page);
    g->addWidget(CBGesSum, 7, 0, 1, 4);
    EditSummGes = namedEdit(QStringLiteral("EditSummGes"), QStringLiteral("Summentext Gesamtsumme"), {}, page);
    EditPosGes = namedEdit(QStringLiteral("EditPosGes"), QStringLiteral("Position Gesamtsumme"), QStringLiteral("0"), page);
    g->addWidget(EditSummGes, 7, 5);
    g->addWidget(EditPosGes, 7, 6);
    g->setRowStretch(8, 1);
    Pages->insertWidget(1, page);
    PageControl->insertTab(1, QStringLiteral("Sortierung"));
}

void TDlgReportBenutzer::buildFilterPage()
{
    auto* page = new QWidget(Pages);
    auto* l = new QVBoxLayout(page);
    // not a named control: its lines are written and read by the frame itself
    FilterFrame = new TFilterFrame(page);
    FilterFrame->setAccessibleName(QStringLiteral("Filter"));
    FilterFrame->Conditions().CheckDBFieldsInValues = true;
    FilterFrame->Conditions().Dialect = &SqlDialect::of(DatabaseConnection());
    FilterFrame->SetSubProjSymbolOffset(40);
    l->addWidget(FilterFrame);
    auto* row = new QHBoxLayout;
    auto* ins = new QPushButton(QStringLiteral("Zeile einfügen"), page);
    auto* del = new QPushButton(QStringLiteral("Zeile löschen"), page);
    for (QPushButton* b : {ins, del}) {
        b->setAccessibleName(b->text());
        row->addWidget(b);
    }
    row->addStretch();
    l->addLayout(row);
    connect(ins, &QPushButton::clicked, FilterFrame, &TFilterFrame::ZeileEinfuegen);
    connect(del, &QPushButton::clicked, FilterFrame, &TFilterFrame::ZeileLoeschen);
    Pages->insertWidget(2, page);
    PageControl->insertTab(2, QStringLiteral("Filter"));
}

void TDlgReportBenutzer::buildLayoutAdditions()
{
    // the base's layout page is now the fourth
    QWidget* layoutPage = Pages->widget(3);
    auto* l = qobject_cast<QVBoxLayout*>(layoutPage->layout());
    auto* rep = new QGroupBox(QStringLiteral("Wiederholung Gruppenüberschriften"), layoutPage);
    auto* rl = new QVBoxLayout(rep);
    CBSeiteEb1 = namedCheck(QStringLiteral("CBSeiteEb1"), QStringLiteral("1. Ebene auf jeder Seite wiederholen"), rep);
    CBSeiteEb1->setChecked(true);
    CBSeiteEb2 = namedCheck(QStringLiteral("CBSeiteEb2"), QStringLiteral("2. Ebene auf jeder Seite wiederholen"), rep);
    rl->addWidget(CBSeiteEb1);
    rl->addWidget(CBSeiteEb2);
    auto* orient = new QGroupBox(QStringLiteral("Ausrichtung"), layoutPage);
    auto* ol = new QHBoxLayout(orient);
    RbHoch = new QRadioButton(QStringLiteral("Hochformat"), orient);
    RbHoch->setObjectName(QStringLiteral("RbHoch"));
    RbHoch->setAccessibleName(RbHoch->text());
    RbHoch->setChecked(true);
    RbQuer = new QRadioButton(QStringLiteral("Querformat"), orient);
    RbQuer->setObjectName(QStringLiteral("RbQuer"));
    RbQuer->setAccessibleName(RbQuer->text());
    ol->addWidget(RbHoch);
    ol->addWidget(RbQuer);
    l->insertWidget(l->count() - 1, rep);
    l->insertWidget(l->count() - 1, orient);
    EditRiSum->setText(QStringLiteral("5"));
    EditRiGes->setText(QStringLiteral("1"));
}

void TDlgReportBenutzer::buildHeaderPage()
{
    auto* page = new QWidget(Pages);
    auto* l = new QVBoxLayout(page);
    const QString sections[3] = {QStringLiteral("linker Abschnitt:"), QStringLiteral("mittlerer Abschnitt:"),
                                 QStringLiteral("rechter Abschnitt:")};
    const char* names[6] = {"mKopfLinks", "mKopfMitte", "mKopfRechts", "mFussLinks", "mFussMitte", "mFussRechts"};
    for (int part = 0; part < 2; ++part) {
        const QString caption = part == 0 ? QStringLiteral("Kopfzeile") : QStringLiteral("Fußzeile");
        auto* box = new QGroupBox(caption, page);
        auto* g = new QGridLayout(box);
        g->addWidget(new QLabel(QStringLiteral("Höhe (mm)"), box), 0, 0);
        auto* h = new TZahlEdit(box);
        h->setObjectName(part == 0 ? QStringLiteral("EditHKopf") : QStringLiteral("EditHFuss"));
        h->setAccessibleName(QStringLiteral("Höhe ") + caption);
        h->SetZNachkomma(1);
        h->setText(part == 0 ? QStringLiteral("0") : QStringLiteral("5,0"));
        (part == 0 ? EditHKopf : EditHFuss) = h;
        g->addWidget(h, 0, 1);
        for (int s = 0; s < 3; ++s) {
            g->addWidget(new QLabel(sections[s], box), 1, s);
            auto* m = new QPlainTextEdit(box);
            m->setObjectName(QLatin1String(names[part * 3 + s]));
            m->setAccessibleName(caption + QLatin1Char(' ') + sections[s].chopped(1));
            m->setMaximumHeight(60);
            m->installEventFilter(this);
            Memos[size_t(part * 3 + s)] = m;
            g->addWidget(m, 2, s);
            connect(m, &QPlainTextEdit::cursorPositionChanged, this, [this, m] { m_lastMemo = m; });
        }
        if (part == 0) {
            cbHeaderPage1 = namedCheck(QStringLiteral("cbHeaderPage1"), QStringLiteral("auf 1. Seite"), box);
            cbHeaderPage1->setChecked(true);
            g->addWidget(cbHeaderPage1, 0, 2);
        }
        l->addWidget(box);
    }
    m_lastMemo = Memos[0];
    // footer defaults: date left, company in the middle, page number right
    Memos[3]->setPlainText(designText(3036, "gedruckt am") + QStringLiteral(" [") + designText(3032, "Datum") +
                           QLatin1Char(']'));
    Memos[4]->setPlainText(QLatin1Char('[') + designText(3034, "Firma") + QLatin1Char(']'));
    Memos[5]->setPlainText(designText(3030, "Seite") + QStringLiteral(" [") + designText(3030, "Seite") +
                           QLatin1Char(']'));
    auto* vars = new QGroupBox(QStringLiteral("Variablen einfügen"), page);
    auto* vl = new QHBoxLayout(vars);
    const char* captions[6] = {"Seitennummer", "Anzahl Seiten", "Datum", "Uhrzeit", "Firmenname", "Benutzer"};
    for (int i = 0; i < 6; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(captions[i]), vars);
        b->setAccessibleName(b->text());
        b->setProperty("tag", 1000 + i);
        VariButtons[size_t(i)] = b;
        vl->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] { insertVariable(i); });
    }
    l->addWidget(vars);
    l->addStretch();
    Pages->insertWidget(4, page);
    PageControl->insertTab(4, QStringLiteral("Kopfzeile/Fußzeile"));
}

void TDlgReportBenutzer::buildPreviewPage()
{
    auto* page = new QWidget(Pages);
    auto* l = new QVBoxLayout(page);
    DBGrid1 = new QTableWidget(page);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("Vorschau"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->addWidget(DBGrid1);
    auto* row = new QHBoxLayout;
    BtnErster = new QPushButton(QStringLiteral("Erster"), page);
    BtnVoriger = new QPushButton(QStringLiteral("Voriger"), page);
    BtnNaechster = new QPushButton(QStringLiteral("Nächster"), page);
    BtnLetzter = new QPushButton(QStringLiteral("Letzter"), page);
    for (QPushButton* b : {BtnErster, BtnVoriger, BtnNaechster, BtnLetzter}) {
        b->setAccessibleName(b->text());
        row->addWidget(b);
    }
    LabelAnzahl = new QLabel(page);
    row->addStretch();
    row->addWidget(LabelAnzahl);
    l->addLayout(row);
    connect(BtnErster, &QPushButton::clicked, this, [this] { movePreview(0); });
    connect(BtnVoriger, &QPushButton::clicked, this, [this] { movePreview(DBGrid1->currentRow() - 1); });
    connect(BtnNaechster, &QPushButton::clicked, this, [this] { movePreview(DBGrid1->currentRow() + 1); });
    connect(BtnLetzter, &QPushButton::clicked, this, [this] { movePreview(DBGrid1->rowCount() - 1); });
    Pages->addWidget(page);
    PageControl->addTab(QStringLiteral("Vorschau"));
    // by the page, not its index: descendants insert pages of their own
    connect(PageControl, &QTabBar::currentChanged, this, [this, page](int i) {
        if (Pages->widget(i) == page)
            BuildQuery(true);
    });
}

void TDlgReportBenutzer::movePreview(int row)
{
    if (DBGrid1->rowCount() == 0)
        return;
    DBGrid1->setCurrentCell(std::clamp(row, 0, DBGrid1->rowCount() - 1), 0);
}

void TDlgReportBenutzer::showEvent(QShowEvent* event)
{
    SetStandardTables(false);
    TDialogReportCustom::showEvent(event);
    for (int r = 0; r < drRowCount; ++r)
        xg->SetCells(0, r, designText(3060 + r, ""));
    RefreshTree();
    FrameTables->ReportSQLToControls();
    FrameTables->Init();
    updateButtons();
    if (AktEinst() && EditEinst->text().toUpper() == QLatin1String("STANDARD"))
        BuildQuery(false);
    LabelAnzahl->clear();
    m_shown = true;
}

int TDlgReportBenutzer::ColCount() const { return xg->ColCount(); }

QStringList TDlgReportBenutzer::ColumnCells(int col) const
{
    QStringList cells;
    for (int r = 0; r < drRowCount; ++r)
        cells << xg->Cells(col, r);
    return cells;
}

std::unique_ptr<TReportSpalte> TDlgReportBenutzer::GetSpalte(int col) const
{
    return GetDesignSpalte(ColumnCells(col), *m_tbwork, gridTexts());
}

void TDlgReportBenutzer::RefreshTree()
{
    TreeView->clear();
    for (int i = 0; i < m_reportSQL->TableCount(); ++i) {
        const TReportTable* t = m_reportSQL->GetTable(i);
        const TdmTable* table = t ? m_tbwork->GetTableByName(t->TableName()) : nullptr;
        if (!table)
            continue;
        auto* root = new QTreeWidgetItem(TreeView, {t->TabKuerzel() + QLatin1Char('.')});
        for (const TdmField& f : table->Fields())
            if (f.Visible && f.FieldName.compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0)
                new QTreeWidgetItem(root, {f.DisplayName()});
        root->setExpanded(true);
    }
    BtnSpalteHinzu->setEnabled(TreeView->currentItem() != nullptr);
}

void TDlgReportBenutzer::updateButtons()
{
    const bool hasColumn = !xg->Cells(1, drField).isEmpty();
    BtnSpalteLoeschen->setEnabled(xg->ColCount() > 2 || hasColumn);
    BtnSpalten->setEnabled(!cbPositionen->isChecked());
}

void TDlgReportBenutzer::BtnSpalteHinzuClick()
{
    QTreeWidgetItem* node = TreeView->currentItem();
    if (!node || !node->parent())
        return;
    const QString path = node->parent()->text(0) + node->text(0);
    QString tableName;
    QString kuerzel;
    const TdmField* f = m_tbwork->GetFieldInfo(path, tableName, kuerzel);
    const double width = f && f->DisplayWidth > 0 ? std::min(f->DisplayWidth * 2, 80) : 30;
    addColumn(path, f ? f->DisplayName() : node->text(0), width, 1);
}

void TDlgReportBenutzer::addColumn(const QString& field, const QString& title, double width, int level)
{
    if (!xg->Cells(1, drField).isEmpty())
        xg->setColumnCount(xg->ColCount() + 1);
    const int c = xg->ColCount() - 1;
    const TDesignGridTexts texts = gridTexts();
    xg->SetCells(c, drField, field);
    xg->SetCells(c, drTitle, title);
    xg->SetCells(c, drLine, QStringLiteral("1"));
    xg->SetCells(c, drWidth, QString::number(qRound(width)));
    xg->SetCells(c, drAlignF, texts.alignments.value(0));
    xg->SetCells(c, drAlignT, texts.alignments.value(0));
    xg->SetCells(c, drTitlePos, texts.titlePositions.value(1));
    xg->SetCells(c, drXPos, QStringLiteral("0"));
    while (m_levels.size() < c)
        m_levels << 1;
    m_levels[c - 1] = level;
    if (cbPositionen->isChecked())
        recomputePositions();
    updateButtons();
    RefreshSortBoxes();
    BuildQuery(false);
}

void TDlgReportBenutzer::BtnSpalteLoeschenClick()
{
    const int c = std::max(1, xg->Col());
    if (xg->ColCount() <= 2) {
        for (int r = 0; r < drRowCount; ++r)
            xg->SetCells(1, r, QString());
        m_levels.clear();
    } else {
        xg->removeColumn(c);
        if (c - 1 < m_levels.size())
            m_levels.removeAt(c - 1);
    }
    if (cbPositionen->isChecked())
        recomputePositions();
    updateButtons();
    RefreshSortBoxes();
    BuildQuery(false);
}

void TDlgReportBenutzer::BtnSpaltenClick() { recomputePositions(); }

void TDlgReportBenutzer::recomputePositions()
{
    const TDesignGridTexts texts = gridTexts();
    QList<TDesignPosColumn> columns;
    for (int c = 1; c < xg->ColCount(); ++c) {
        TDesignPosColumn p;
        p.xText = xg->Cells(c, drXPos);
        p.line = std::max(1, xg->Cells(c, drLine).toInt());
        p.width = xg->Cells(c, drWidth).toDouble();
        const int a = texts.alignments.indexOf(xg->Cells(c, drAlignF));
        p.align = a < 0 ? 2 : a;
        p.titleInLine = xg->Cells(c, drTitlePos) == texts.titlePositions.value(2);
        columns << p;
    }
    double detail = EditHDetail->ZahlReal();
    ComputeColumnPositions(columns, detail);
    EditHDetail->SetZahlReal(detail);
    for (int c = 1; c < xg->ColCount(); ++c)
        if (!xg->Cells(c, drField).isEmpty())
            xg->SetCells(c, drXPos, columns[c - 1].xText);
}

QList<TSortColumn> TDlgReportBenutzer::sortColumns() const
{
    QList<TSortColumn> columns;
    for (int c = 1; c < xg->ColCount(); ++c)
        columns << TSortColumn{xg->Cells(c, drField), xg->Cells(c, drTitle), m_levels.value(c - 1, 1)};
    return columns;
}

void TDlgReportBenutzer::RefreshSortBoxes()
{
    const QStringList items = SortBoxItems(sortColumns(), designText(1005, "keine"));
    for (int i = 0; i < 5; ++i) {
        QComboBox* box = ComboBoxSort[size_t(i)];
        const QString remembered = box->currentText();
        box->blockSignals(true);
        box->clear();
        box->addItems(items);
        box->setCurrentIndex(std::max(0, SortBoxReselect(items, remembered)));
        box->blockSignals(false);
        const bool chosen = box->currentIndex() > 0;
        cbAufAb[size_t(i)]->setEnabled(chosen);
        if (i < 4)
            CBGrp[size_t(i)]->setEnabled(chosen);
    }
}

void TDlgReportBenutzer::sortChanged(int level)
{
    const bool chosen = ComboBoxSort[size_t(level)]->currentIndex() > 0;
    cbAufAb[size_t(level)]->setEnabled(chosen);
    if (level >= 4)
        return;
    CBGrp[size_t(level)]->setEnabled(chosen);
    if (!chosen)
        return;
    if (AskYesNo(designText(3000, "Sollen die Texte der Ebene gefüllt werden?"), mrYes) != mrYes)
        return;
    const QString n = ComboBoxSort[size_t(level)]->currentText().section(QLatin1Char('.'), 1);
    const QString name = n.isEmpty() ? ComboBoxSort[size_t(level)]->currentText() : n;
    EditGrpTitel[size_t(level)]->setText(name + QStringLiteral(" {") + name + QLatin1Char('}'));
    EditSumm[size_t(level)]->setText(designText(5003, "Summe") + QLatin1Char(' ') + name + QStringLiteral(" {") + name +
                                     QLatin1Char('}'));
}

void TDlgReportBenutzer::groupToggled(int level)
{
    const bool on = CBGrp[size_t(level)]->isChecked();
    for (QLineEdit* e : {EditGrpTitel[size_t(level)], EditSumm[size_t(level)], EditPosGrp[size_t(level)]}) {
        e->setEnabled(on);
        e->setStyleSheet(on ? QStringLiteral("background: white") : QStringLiteral("background: silver"));
    }
}

void TDlgReportBenutzer::insertVariable(int index)
{
    QPlainTextEdit* m = m_lastMemo ? m_lastMemo : Memos[0];
    if (m->toPlainText().startsWith(QLatin1String("Picture:"))) {
        if (AskYesNo(designText(3028, "Der Abschnitt enthält eine Grafik."), mrYes) != mrYes)
            return;
        m->clear();
    }
    m->insertPlainText(QLatin1Char('[') + designText(3030 + index, "") + QLatin1Char(']'));
    m->setFocus();
}

QString TDlgReportBenutzer::GetKopfZeilenText(int index) const
{
    return index >= 1 && index <= 6 ? Memos[size_t(index - 1)]->toPlainText() : QString();
}

void TDlgReportBenutzer::SetFilterFields(const QString& fields, bool mitParam)
{
    TDialogReportCustom::SetFilterFields(fields, mitParam);
    if (!fields.isEmpty())
        return;
    m_filterFields.clear();
    for (int c = 1; c < xg->ColCount(); ++c) {
        std::unique_ptr<TReportSpalte> sp;
        try {
            sp = GetSpalte(c);
        } catch (const VarodanError&) {
            continue;  // a formula the catalogue refuses offers no filter field
        }
        if (!sp || !IsFilterableColumn(*sp))
            continue;
        auto f = std::make_unique<TFilterField>();
        f->FieldName = sp->Field.isEmpty() ? sp->Name : sp->Field;
        f->DisplayName = xg->Cells(c, drField);
        if (!xg->Cells(c, drFormula).isEmpty()) {
            f->func = sp->SqlFunc;
        } else {
            f->TableName = sp->TableName;
        }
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
    // the condition grid offers the same fields
    FilterFrame->GridToRows();
    FilterFrame->Conditions().FieldList.clear();
    for (const auto& f : m_filterFields) {
        auto* copy = new TFilterField;
        copy->Assign(*f);
        copy->func = f->func;
        FilterFrame->AddFilterField(copy);
    }
    FilterFrame->RowsToGrid();
}

void TDlgReportBenutzer::BuildQuery(bool allRecords)
{
    DBGrid1->clear();
    DBGrid1->setRowCount(0);
    DBGrid1->setColumnCount(0);
    m_rows.reset();
    if (TreeView->topLevelItemCount() == 0 || (xg->ColCount() == 2 && xg->Cells(1, drField).isEmpty()))
        return;
    TReportSQL& sql = *m_reportSQL;
    sql.ClearSelectFields();
    for (int c = 1; c < xg->ColCount(); ++c) {
        const QString grp = xg->Cells(c, drGrpFunc);
        sql.AddSelectField(xg->Cells(c, drField), xg->Cells(c, drFormula), grp.isEmpty() ? gfNone : StrToGrpFunc(grp));
    }
    sql.ClearSortFields();
    for (int i = 0; i < 5; ++i)
        if (ComboBoxSort[size_t(i)]->currentIndex() > 0)
            sql.AddSortField(ComboBoxSort[size_t(i)]->currentText(), cbAufAb[size_t(i)]->isChecked());
    SetFilterFields(QString(), false);
    FilterFrame->GridToRows();
    TSqlCondition filter;
    const int r = FilterFrame->SetFilterString();
    if (r == 0 || r == 1) {
        ShowInfoMsg(designText(r == 0 ? 132 : 133, r == 0 ? "Die Klammern stimmen nicht überein." : "Fehler bei und/oder."));
        return;
    }
    filter = FilterFrame->Conditions().FilterSql;
    try {
        sql.CheckFormeln();
        const TReportCondition immer = GetImmerFilter();  // a date that is none throws
        sql.CreateSQL(filter.Text, filter.BindsFor(QDate::currentDate()), immer.Text, immer.Binds, ReportRechteFilter(),
                      PrjRechteFilter(), AktEinstDBID(), allRecords);
    } catch (const VarodanError& e) {
        ShowErrorMsg(e.message());
        return;
    }
    if (sql.SQLStr().isEmpty() && sql.HasAggregateFields()) {
        ShowInfoMsg(QStringLiteral("Bitte eine Sortierung wählen"));
        return;
    }
    if (!sql.MissingField().isEmpty()) {
        QString tableName;
        QString kuerzel;
        if (m_tbwork->GetFieldInfo(sql.MissingField(), tableName, kuerzel)) {
            QString text = designText(3027, "Die Tabelle des Feldes \"%s\" fehlt im Bericht: %s");
            const qsizetype first = text.indexOf(QLatin1String("%s"));
            if (first >= 0)
                text.replace(first, 2, sql.MissingField());
            ShowInfoMsg(text.replace(QStringLiteral("%s"), tableName));
        } else {
            ShowInfoMsg(designText(3025, "Das Feld \"%s\" ist in der Abfrage nicht vorhanden.")
                            .replace(QStringLiteral("%s"), sql.MissingField()));
        }
        return;
    }
    if (!m_sqlQueryActivate || !DesignMayRun(sql))
        return;
    auto rows = std::make_shared<TMemTable>();
    try {
        rows->LoadFromReadOnlyQuery(DatabaseConnection(), sql.SQLStr(), sql.Binds());
    } catch (const DatabaseError& e) {
        ShowSQLError(sql.SQLStr().split(QLatin1Char('\n')), QStringLiteral("DatabaseError: ") + e.message());
        throw;
    }
    m_rows = rows;
    fillPreview();
}

void TDlgReportBenutzer::fillPreview()
{
    const TMemTable& t = *m_rows;
    DBGrid1->setColumnCount(t.FieldCount());
    QStringList heads;
    for (int f = 0; f < t.FieldCount(); ++f)
        heads << (t.Field(f).DisplayLabel.isEmpty() ? t.Field(f).FieldName : t.Field(f).DisplayLabel);
    DBGrid1->setHorizontalHeaderLabels(heads);
    DBGrid1->setRowCount(t.RecordCount());
    for (int r = 0; r < t.RecordCount(); ++r)
        for (int f = 0; f < t.FieldCount(); ++f)
            DBGrid1->setItem(r, f, new QTableWidgetItem(t.Value(r, f).toString()));
    if (t.RecordCount() > 0)
        DBGrid1->setCurrentCell(0, 0);
    LabelAnzahl->setText(QString::number(t.RecordCount()) + QStringLiteral(" Datensätze"));
}

void TDlgReportBenutzer::OkAction()
{
    m_sqlQueryActivate = true;
    BuildQuery(true);
    for (int level = 0; level < 4; ++level) {
        TReportBenutzerGruppe& g = m_groups[size_t(level + 1)];
        g = TReportBenutzerGruppe();
        QComboBox* box = ComboBoxSort[size_t(level)];
        if (!CBGrp[size_t(level)]->isChecked() || box->currentIndex() <= 0 || !m_rows)
            continue;
        // the column whose field the level sorts by
        int col = -1;
        for (int c = 1; c < xg->ColCount(); ++c)
            if (xg->Cells(c, drField) == box->currentText())
                col = c;
        const std::unique_ptr<TReportSpalte> sp = col > 0 ? GetSpalte(col) : nullptr;
        if (!sp)
            continue;
        const int fi = m_rows->FieldIndex(sp->Field.isEmpty() ? sp->Name : sp->Field);
        if (fi < 0)
            continue;
        g.Expression = m_rows->Field(fi).FieldName;
        g.SetParams(&m_rows->Field(fi), true, EditGrpTitel[size_t(level)]->text(), EditSumm[size_t(level)]->text(),
                    EditPosGrp[size_t(level)]->text().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(),
                    xg->Cells(col, drFormula).isEmpty() ? QString() : sp->SqlFunc);
    }
    m_groups[0] = TReportBenutzerGruppe();
    m_groups[0].SetParams(nullptr, CBGesSum->isChecked(), QString(), EditSummGes->text(),
                          EditPosGes->text().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(), QString());
}

void TDlgReportBenutzer::okClicked()
{
    if (result() == QDialog::Accepted)
        OkAction();
}

TReportLayout& TDlgReportBenutzer::GetLayout()
{
    TReportLayout& l = TDialogReportCustom::GetLayout();
    l.Height(lbHeader) = EditHKopf->ZahlReal();
    l.Height(lbFooter) = EditHFuss->ZahlReal();
    l.Frame(lbFooter).SetRahmenTyp(FrameOfText(QStringLiteral("2")));
    // the title row, the subtitle and the levels 2 to 4 keep their default rows: the column
    // titles need room of their own, and no band is painted black
    l.Height(lbTitle) = 11;
    l.Frame(lbTitle).SetRahmenTyp(FrameOfText(QStringLiteral("7")));
    l.Height(lbSubTitle) = MemoTitel->toPlainText().trimmed().isEmpty() ? 0 : 5;
    for (TLayoutBand band : {lbGrp2, lbGrp3, lbGrp4, lbSum2, lbSum3, lbSum4})
        l.Height(band) = 5;
    for (TLayoutBand band : {lbTitle, lbSubTitle, lbHeader, lbFooter, lbGrp2, lbGrp3, lbGrp4, lbSum2, lbSum3, lbSum4})
        l.Colors[size_t(band)] = 0xFFFFFF;
    return l;
}

TReportSetup TDlgReportBenutzer::Setup() const
{
    TReportSetup s = TDialogReportCustom::Setup();
    s.SummierungHierarchie = true;
    s.HierarchieSummSubProj = true;
    for (int c = 1; c < xg->ColCount(); ++c)
        if (std::unique_ptr<TReportSpalte> sp = GetSpalte(c))
            s.Spalten.push_back(std::shared_ptr<const TReportSpalte>(std::move(sp)));
    s.Querformat = RbQuer->isChecked();
    s.Titel = EditTitel->text();
    s.MemoTitel = MemoTitel->toPlainText();
    s.SeiteEb1 = CBSeiteEb1->isChecked();
    s.SeiteEb2 = CBSeiteEb2->isChecked();
    s.Rows = m_rows;
    s.Query = m_reportSQL->SQLStr();
    s.Binds = m_reportSQL->Binds();
    s.Gruppen = m_groups;
    for (int i = 1; i <= 6; ++i)
        s.KopfFuss << GetKopfZeilenText(i);
    s.KopfAufSeite1 = cbHeaderPage1->isChecked();
    return s;
}

void TDlgReportBenutzer::MapGridCell(const QString& gridName, int&, bool toStored, int& row)
{
    if (gridName != QLatin1String("xg"))
        return;
    row = toStored ? StoredRowOfShown(row) : ShownRowOfStored(row);
}

void TDlgReportBenutzer::ZusatzDatenSpeichern(QStringList& lines)
{
    FilterFrame->EinstellungenSpeichern(QStringLiteral("FilterFrame"), lines);
    lines << ReportTablesToLines(*m_reportSQL);
}

void TDlgReportBenutzer::EinstZeileAnpassen(QString& key, QString& value)
{
    if (key.startsWith(QLatin1String("xg.cells["), Qt::CaseInsensitive) && key.endsWith(QLatin1String(",0]")))
        value = UpdateStoredFieldCell(value);
}

bool TDlgReportBenutzer::AcceptEinstZeile(const QString& compo, const QString& prop, const QString& value)
{
    if (compo == QLatin1String("FilterFrame")) {
        FilterFrame->EinstellungenLesen(prop, value);
        return false;
    }
    const QString key = prop.isEmpty() ? compo : compo + QLatin1Char('.') + prop;
    if (ApplyReportTableLine(*m_reportSQL, key, value))
        return false;
    if (TableList() && m_oldForm.ApplyLine(key, value, *TableList()))
        return false;
    // the row titles are the language's, never the stored ones
    if (compo == QLatin1String("xg") && prop.startsWith(QLatin1String("cells[0,"), Qt::CaseInsensitive))
        return false;
    return true;
}

bool TDlgReportBenutzer::EinstellungenSpeichern()
{
    return TDialogReportCustom::EinstellungenSpeichern();
}

void TDlgReportBenutzer::EinstellungenLesen()
{
    m_rows.reset();
    xg->setColumnCount(2);
    for (int r = 0; r < drRowCount; ++r)
        xg->SetCells(1, r, QString());
    m_levels.clear();
    FilterFrame->ClearGrid();
    m_oldForm = TOldTableForm();
    m_reportSQL->ClearTables();
    SetStandardTables(true);
    TDialogReportCustom::EinstellungenLesen();
    for (int r = 0; r < drRowCount; ++r)
        xg->SetCells(0, r, designText(3060 + r, ""));
    if (m_oldForm.table1Read && TableList())
        m_oldForm.Rebuild(*m_reportSQL, *TableList());
    RefreshTree();
    FrameTables->ReportSQLToControls();
    updateButtons();
    RefreshSortBoxes();
    for (int i = 0; i < 4; ++i)
        groupToggled(i);
    if (m_shown || m_calledByMenu) {
        m_sqlQueryActivate = false;
        BuildQuery(false);
        m_sqlQueryActivate = true;
    }
}
