#include "DlgRepBenutzer.h"

#include "AllParams.h"
#include "CalcFieldFrame.h"
#include "CalcFieldWizard.h"
#include "Contacts.h"
#include "DialogFormat.h"
#include "DialogNeuFeld.h"
#include "GrpFuncPickers.h"
#include "PopFormButton.h"
#include "ProjektParam.h"
#include "VariRules.h"
#include "DatabaseError.h"
#include "DatabaseErrorBox.h"
#include "ConnectionFactory.h"
#include "DmTables.h"
#include "DataWindowRules.h"
#include "EinstText.h"
#include "FilterDefs.h"
#include "FilterConditions.h"
#include "FilterFrame.h"
#include "DBPopUpForm.h"
#include "FixedPopUpForms.h"
#include "KalenderPopUpForms.h"
#include "ListPopUpForms.h"
#include "PopupFormWahlMAMulti.h"
#include "PrjPopUpForms.h"
#include "TaetigPopUpForm.h"
#include "PopupRules.h"
#include "FrameDialogs.h"
#include "FrameRepTables.h"
#include "DialogGlobKopfz.h"
#include "DialogRepGrafik.h"
#include "FontButton.h"
#include "GlobalFunctions.h"
#include "MyJvColorButton.h"
#include "SqlExec.h"
#include "MemTable.h"
#include "MessageDlg.h"
#include "ReportDesignStore.h"
#include "ReportQueries.h"
#include "ReportSQLWork.h"
#include "ReportSpalte.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "StringgridExt.h"
#include "TableList.h"
#include "TableWorks.h"
#include "VarodanError.h"
#include "WaitDialog.h"
#include "ExtIniFile.h"
#include "UserOptions.h"
#include "ZahlEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSqlQuery>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QScopeGuard>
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
    TDesignTranslator(std::function<TDesignGridTexts()> texts, TTableWork& tbwork)
        : m_texts(std::move(texts)), m_tbwork(tbwork)
    {
    }
    QString TranslateFieldName(const QString& value, const QString& compo, TTranslateType typ, bool abk,
                               bool HasTableName, bool toStored, const QString& prop) override
    {
        int col = -1;
        int row = -1;
        // parameters and address parts are kept under their value table
        if (typ == tt_normal && compo.compare(QLatin1String("xg"), Qt::CaseInsensitive) == 0) {
            const QString param = toStored ? StoreParamFieldCell(value, m_tbwork) : ReadParamFieldCell(value);
            if (!param.isEmpty())
                return param;
        }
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
    TTableWork& m_tbwork;
};

// A font button's stored text as the report's font; an empty text is the default font.
TReportFont designFontOf(const QString& fontString)
{
    TFontButton b;
    b.SetFontString(fontString);
    const QFont f = b.SelectedFont();
    TReportFont r;
    r.Name = f.family();
    r.Size = f.pointSizeF() > 0 ? f.pointSizeF() : 10;
    r.Style = (f.bold() ? TReportFont::Bold : 0) | (f.italic() ? TReportFont::Italic : 0) |
              (f.underline() ? TReportFont::Underline : 0) | (f.strikeOut() ? TReportFont::StrikeOut : 0);
    r.Color = b.FontColor();
    return r;
}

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
    SetTranslator(std::make_unique<TDesignTranslator>([this] { return gridTexts(); }, *m_tbwork));
    SetAlwaysTranslateFields(true);
    CBAdvQuery->hide();
    buildDataPage(TabNormal);
    buildSortPage();
    buildFilterPage();
    buildLayoutAdditions();
    buildHeaderPage();
    buildPreviewPage();
    for (int i = 0; i < 4; ++i)
        groupToggled(i);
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
    for (const char* ignored : {"cbVari", "cbFieldGrp"}) {
        AddTranslationItem(QLatin1String(ignored), QStringLiteral("ITEM*"), false, false, tt_ignore);
        AddTranslationItem(QLatin1String(ignored), QStringLiteral("TEXT"), false, false, tt_ignore);
        AddTranslationItem(QLatin1String(ignored), QStringLiteral("ITEMINDEX"), false, false, tt_ignore);
    }
    AddTranslationItem(QStringLiteral("cbGlobEinst"), QStringLiteral("ITEM*"), false, false, tt_ignore);
    for (const char* prop : {"ITEM*", "TEXT", "ITEMINDEX"})
        AddTranslationItem(QStringLiteral("EditFilterEinst"), QLatin1String(prop), false, false, tt_ignore);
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
    BtnBerechnet = new QPushButton(QStringLiteral("berechn. Feld"), page);
    BtnFeldBearbeiten = new QPushButton(QStringLiteral("Feld bearbeiten"), page);
    BtnSpalten = new QPushButton(QStringLiteral("Spaltenpositionen anpassen"), page);
    for (QPushButton* b : {BtnSpalteHinzu, BtnBerechnet, BtnFeldBearbeiten, BtnSpalteLoeschen, BtnSpalten}) {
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
    connect(BtnBerechnet, &QPushButton::clicked, this, &TDlgReportBenutzer::BtnBerechnetClick);
    connect(BtnFeldBearbeiten, &QPushButton::clicked, this, &TDlgReportBenutzer::BtnFeldBearbeitenClick);
    xg->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(xg, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex at = xg->indexAt(pos);
        if (at.isValid() && at.column() > 0)
            xg->setCurrentCell(at.row(), at.column());
        QMenu menu(xg);
        QAction* del = menu.addAction(QStringLiteral("Feld löschen"), this, &TDlgReportBenutzer::BtnSpalteLoeschenClick);
        QAction* edit = menu.addAction(QStringLiteral("Feld bearbeiten"), this, &TDlgReportBenutzer::BtnFeldBearbeitenClick);
        menu.addAction(QStringLiteral("berechnetes Feld hinzufügen"), this, &TDlgReportBenutzer::BtnBerechnetClick);
        del->setEnabled(BtnSpalteLoeschen->isEnabled());
        edit->setEnabled(BtnFeldBearbeiten->isEnabled());
        menu.exec(xg->viewport()->mapToGlobal(pos));
    });
    // the cell editors sit over the current cell of the grid
    CellCombo = new QComboBox(xg->viewport());
    CellCombo->setAccessibleName(QStringLiteral("Auswahl der Zelle"));
    CellCombo->hide();
    connect(CellCombo, &QComboBox::activated, this, [this](int i) { cellEditorChosen(CellCombo->itemText(i)); });
    CellPopBtn = new TPopFormButton(xg->viewport());
    CellPopBtn->setText(QStringLiteral("..."));
    CellPopBtn->setAccessibleName(QStringLiteral("Auswahl der Zelle öffnen"));
    CellPopBtn->OnCreatePopUpForm = [this](QWidget* owner) { return createCellPopup(owner); };
    CellPopBtn->hide();
    CellDlgBtn = new QPushButton(QStringLiteral("..."), xg->viewport());
    CellDlgBtn->setAccessibleName(QStringLiteral("Zelle bearbeiten"));
    CellDlgBtn->hide();
    connect(CellDlgBtn, &QPushButton::clicked, this, &TDlgReportBenutzer::cellDialogClicked);
    connect(xg, &QTableWidget::currentCellChanged, this, &TDlgReportBenutzer::placeCellEditors);
    connect(xg->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TDlgReportBenutzer::placeCellEditors);
    connect(xg->verticalScrollBar(), &QScrollBar::valueChanged, this, &TDlgReportBenutzer::placeCellEditors);
    connect(cbPositionen, &QCheckBox::toggled, this, [this](bool on) { BtnSpalten->setEnabled(!on); });
    xg->OnChange = [this](TStringgridExt*) { RefreshSortBoxes(); };
    // the frame row shows a sample of the frame instead of its number
    xg->OnDrawCellNew = [](TStringgridExt* grid, int col, int row, const QRect& rect, QStyle::State, QPainter* p) {
        if (col < 1 || row != drFrame || grid->Cells(col, row).isEmpty())
            return;
        p->fillRect(rect, grid->palette().base());
        p->drawPixmap(QRect(rect.left() + 3, rect.top() + 1, 29, 14),
                      FrameButtonPicture(FrameOfText(grid->Cells(col, row))));
    };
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
    g->addWidget(new QLabel(QStringLiteral("Feld einfügen:"), page), 6, 4);
    cbFieldGrp = new QComboBox(page);
    cbFieldGrp->setObjectName(QStringLiteral("cbFieldGrp"));
    cbFieldGrp->setAccessibleName(QStringLiteral("Feld einfügen"));
    g->addWidget(cbFieldGrp, 6, 5);
    connect(cbFieldGrp, &QComboBox::activated, this, &TDlgReportBenutzer::insertFieldVariable);
    CBGesSum = namedCheck(QStringLiteral("CBGesSum"), QStringLiteral("Gesamtsumme:"), page);
    g->addWidget(CBGesSum, 7, 0, 1, 4);
    EditSummGes = namedEdit(QStringLiteral("EditSummGes"), QStringLiteral("Summentext Gesamtsumme"), {}, page);
    EditPosGes = namedEdit(QStringLiteral("EditPosGes"), QStringLiteral("Position Gesamtsumme"), QStringLiteral("0"), page);
    g->addWidget(EditSummGes, 7, 5);
    g->addWidget(EditPosGes, 7, 6);
    g->setRowStretch(8, 1);
    // the title or sum edit used last takes the field of "Feld einfügen:"
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        auto* edit = qobject_cast<QLineEdit*>(now);
        if (!edit || edit == EditPosGes || std::find(EditPosGrp.begin(), EditPosGrp.end(), edit) != EditPosGrp.end())
            return;
        if (edit == EditSummGes || std::find(EditGrpTitel.begin(), EditGrpTitel.end(), edit) != EditGrpTitel.end() ||
            std::find(EditSumm.begin(), EditSumm.end(), edit) != EditSumm.end())
            m_lastGrpEdit = edit;
    });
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
    PopFormBtnWert = new TPopFormButton(FilterFrame->viewport());
    PopFormBtnWert->setObjectName(QStringLiteral("PopFormBtnWert"));
    PopFormBtnWert->setText(QStringLiteral("{}"));
    PopFormBtnWert->setAccessibleName(QStringLiteral("anderer Feldwert"));
    PopFormBtnWert->setToolTip(QStringLiteral("anderer Feldwert"));
    PopFormBtnWert->OnCreatePopUpForm = [this](QWidget* owner) { return createFieldValuePicker(owner); };
    PopFormBtnXg = new TPopFormButton(FilterFrame->viewport());
    PopFormBtnXg->setObjectName(QStringLiteral("PopFormBtnXg"));
    PopFormBtnXg->setText(QStringLiteral("..."));
    PopFormBtnXg->setAccessibleName(QStringLiteral("Kostante"));
    PopFormBtnXg->setToolTip(QStringLiteral("Kostante"));
    PopFormBtnXg->OnCreatePopUpForm = [this](QWidget* owner) { return createConstantPicker(owner); };
    for (TPopFormButton* b : {PopFormBtnWert, PopFormBtnXg})
        b->hide();
    connect(FilterFrame, &QTableWidget::currentCellChanged, this, &TDlgReportBenutzer::placeValuePickers,
            Qt::QueuedConnection);
    auto* sets = new QHBoxLayout;
    sets->addWidget(new QLabel(QStringLiteral("Filter:"), page));
    EditFilterEinst = new QComboBox(page);
    EditFilterEinst->setObjectName(QStringLiteral("EditFilterEinst"));
    EditFilterEinst->setAccessibleName(QStringLiteral("Name des Filters"));
    EditFilterEinst->setEditable(true);
    EditFilterEinst->setInsertPolicy(QComboBox::NoInsert);
    EditFilterEinst->setMinimumWidth(200);
    sets->addWidget(EditFilterEinst);
    BtnFilterEinstSpeichern = new QPushButton(QStringLiteral("Speichern"), page);
    BtnFilterEinstSpeichern->setAccessibleName(QStringLiteral("Filter speichern"));
    BtnFilterEinstLoeschen = new QPushButton(QStringLiteral("Löschen"), page);
    BtnFilterEinstLoeschen->setAccessibleName(QStringLiteral("Filter löschen"));
    sets->addWidget(BtnFilterEinstSpeichern);
    sets->addWidget(BtnFilterEinstLoeschen);
    sets->addStretch();
    l->addLayout(sets);
    connect(EditFilterEinst, &QComboBox::activated, this,
            [this](int i) { FilterEinstWaehlen(EditFilterEinst->itemText(i)); });
    connect(BtnFilterEinstSpeichern, &QPushButton::clicked, this, &TDlgReportBenutzer::FilterEinstSpeichern);
    connect(BtnFilterEinstLoeschen, &QPushButton::clicked, this, &TDlgReportBenutzer::FilterEinstLoeschen);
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
    auto* lines = new QGroupBox(QStringLiteral("Linien und Schattierungen"), layoutPage);
    auto* ll = new QHBoxLayout(lines);
    rbLinienAussen = new QRadioButton(QStringLiteral("bis zum rechten Seitenrand"), lines);
    rbLinienAussen->setObjectName(QStringLiteral("rbLinienAussen"));
    rbLinienAussen->setChecked(true);
    rbLinienSpalten = new QRadioButton(QStringLiteral("bis zur äußersten Spalte"), lines);
    rbLinienSpalten->setObjectName(QStringLiteral("rbLinienSpalten"));
    for (QRadioButton* rb : {rbLinienAussen, rbLinienSpalten}) {
        rb->setAccessibleName(rb->text());
        ll->addWidget(rb);
    }
    // the base's rows get "Neue Seite" for the detail row and level 1
    if (auto* baseRows = qobject_cast<QGridLayout*>(EditHDetail->parentWidget()->layout())) {
        CBNeuPageDetail = namedCheck(QStringLiteral("CBNeuPageDetail"), QStringLiteral("Neue Seite"), EditHDetail->parentWidget());
        CBNeuPageDetail->setAccessibleName(QStringLiteral("Neue Seite Daten"));
        CBNeuPageGrp1 = namedCheck(QStringLiteral("CBNeuPageGrp1"), QStringLiteral("Neue Seite"), EditHDetail->parentWidget());
        CBNeuPageGrp1->setAccessibleName(QStringLiteral("Neue Seite Ebene 1"));
        baseRows->addWidget(CBNeuPageDetail, 1, 6);
        baseRows->addWidget(CBNeuPageGrp1, 2, 6);
    }
    // title, subtitle and the levels 2 to 4
    auto* more = new QGroupBox(QStringLiteral("Titel und Ebenen 2 bis 4"), layoutPage);
    auto* mg = new QGridLayout(more);
    const QStringList heads{QStringLiteral("Höhe (mm)"), QStringLiteral("Schriftart"), QStringLiteral("Rahmen"),
                            QStringLiteral("Farbe")};
    for (int c = 0; c < heads.size(); ++c)
        mg->addWidget(new QLabel(heads[c], more), 0, c + 1);
    int row = 1;
    makeBandRow(mg, row++, lbTitle, QStringLiteral("Titelzeile"), QStringLiteral("Titel"), QStringLiteral("BtnFTitel"),
                QStringLiteral("ColButtonTitel"), QStringLiteral("11,0"), QStringLiteral("7"), false);
    makeBandRow(mg, row++, lbSubTitle, QStringLiteral("Untertitel"), QStringLiteral("Subtitle"),
                QStringLiteral("BtnFSubtitle"), QStringLiteral("ColButtonSubtitle"), QStringLiteral("0"),
                QStringLiteral("0"), false);
    for (int level = 2; level <= 4; ++level)
        makeBandRow(mg, row++, TLayoutBand(lbGrp1 + level - 1), QStringLiteral("Überschrift Ebene %1").arg(level),
                    QStringLiteral("Grp%1").arg(level), QStringLiteral("BtnFGrp%1").arg(level),
                    QStringLiteral("ColButtonGrp%1").arg(level), QStringLiteral("5,0"), QStringLiteral("0"), true);
    for (int level = 2; level <= 4; ++level)
        makeBandRow(mg, row++, TLayoutBand(lbSum1 + level - 1), QStringLiteral("Summe Ebene %1").arg(level),
                    QStringLiteral("Sum%1").arg(level), QStringLiteral("BtnFSumm%1").arg(level),
                    QStringLiteral("ColButtonSum%1").arg(level), QStringLiteral("5,0"), QStringLiteral("1"), false);
    // a header colour of levels 2 to 4 goes to the same level's sums
    for (int level = 2; level <= 4; ++level) {
        const TDesignBandRow* grp = BandRow(TLayoutBand(lbGrp1 + level - 1));
        TMyJvColorButton* sum = BandRow(TLayoutBand(lbSum1 + level - 1))->colour;
        TMyJvColorButton* head = grp->colour;
        head->OnChange = [head, sum](QObject*) { sum->SetColor(head->Color()); };
    }
    mg->setColumnStretch(6, 1);
    l->insertWidget(1, more);
    l->insertWidget(l->count() - 1, rep);
    l->insertWidget(l->count() - 1, orient);
    l->insertWidget(l->count() - 1, lines);
    EditRiSum->setText(QStringLiteral("5"));
    EditRiGes->setText(QStringLiteral("1"));
}

TDesignBandRow TDlgReportBenutzer::makeBandRow(QGridLayout* grid, int row, TLayoutBand band, const QString& caption,
                                               const QString& suffix, const QString& fontName,
                                               const QString& colourName, const QString& height, const QString& frame,
                                               bool newPage)
{
    QWidget* parent = grid->parentWidget();
    TDesignBandRow r;
    r.band = band;
    r.caption = new QLabel(caption, parent);
    grid->addWidget(r.caption, row, 0);
    r.height = new TZahlEdit(parent);
    r.height->setObjectName(QStringLiteral("EditH") + suffix);
    r.height->setAccessibleName(QStringLiteral("Höhe ") + caption);
    r.height->SetZNachkomma(1);
    r.height->setText(height);
    r.height->setMaximumWidth(90);
    grid->addWidget(r.height, row, 1);
    r.font = new TFontButton(parent);
    r.font->setObjectName(fontName);
    r.font->setAccessibleName(QStringLiteral("Schriftart ") + caption);
    r.font->SetSelectedFont(QFont(QStringLiteral("Arial"), 10));
    grid->addWidget(r.font, row, 2);
    r.frame = new QLineEdit(frame, parent);
    r.frame->setObjectName(QStringLiteral("EditRi") + suffix);
    r.frame->hide();
    r.frameButton = new TPopFormButton(parent);
    r.frameButton->setObjectName(QStringLiteral("pfBtnRahm") + suffix);
    r.frameButton->setAccessibleName(QStringLiteral("Rahmen ") + caption);
    r.frameButton->setIconSize(QSize(36, 13));
    r.frameButton->setIcon(QIcon(FrameButtonPicture(FrameOfText(frame))));
    r.frameButton->OnCreatePopUpForm = [this](QWidget* owner) { return createBandFramePopup(owner); };
    grid->addWidget(r.frameButton, row, 3);
    r.colour = new TMyJvColorButton(parent);
    r.colour->setObjectName(colourName);
    r.colour->setAccessibleName(QStringLiteral("Farbe ") + caption);
    r.colour->SetColor(0xFFFFFF);
    grid->addWidget(r.colour, row, 4);
    if (newPage) {
        r.newPage = namedCheck(QStringLiteral("CBNeuPage") + suffix, QStringLiteral("Neue Seite"), parent);
        r.newPage->setAccessibleName(QStringLiteral("Neue Seite ") + caption);
        grid->addWidget(r.newPage, row, 5);
    }
    m_bandRows.push_back(r);
    return r;
}

const TDesignBandRow* TDlgReportBenutzer::BandRow(TLayoutBand band) const
{
    for (const TDesignBandRow& r : m_bandRows)
        if (r.band == band)
            return &r;
    return nullptr;
}

TPopUpForm* TDlgReportBenutzer::createBandFramePopup(QWidget* owner)
{
    auto* popup = new TPopUpFormVRahmen(owner);
    popup->SetDefaultVertikal(false);
    QLineEdit* edit = nullptr;
    for (const TDesignBandRow& r : m_bandRows)
        if (r.frameButton == owner)
            edit = r.frame;
    if (edit)
        popup->SetIndex(edit->text());
    popup->PopUpClosed = [edit, owner](TPopUpForm*, int mr, const QString& frame) {
        if (!edit || mr != mrOk)
            return;
        edit->setText(frame);
        static_cast<QAbstractButton*>(owner)->setIcon(QIcon(FrameButtonPicture(FrameOfText(frame))));
    };
    return popup;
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
        const QString suffix = part == 0 ? QStringLiteral("Kopf") : QStringLiteral("Fuss");
        auto* box = new QGroupBox(caption, page);
        auto* g = new QGridLayout(box);
        const TDesignBandRow row =
            makeBandRow(g, 0, part == 0 ? lbHeader : lbFooter, caption, suffix, QStringLiteral("BtnF") + suffix,
                        QStringLiteral("ColButton") + suffix, part == 0 ? QStringLiteral("0") : QStringLiteral("5,0"),
                        part == 0 ? QStringLiteral("0") : QStringLiteral("2"), false);
        row.caption->setText(QStringLiteral("Höhe (mm)"));
        g->setColumnStretch(5, 1);
        (part == 0 ? EditHKopf : EditHFuss) = row.height;
        auto* memos = new QGridLayout;
        for (int s = 0; s < 3; ++s) {
            memos->addWidget(new QLabel(sections[s], box), 0, s);
            auto* m = new QPlainTextEdit(box);
            m->setObjectName(QLatin1String(names[part * 3 + s]));
            m->setAccessibleName(caption + QLatin1Char(' ') + sections[s].chopped(1));
            m->setMaximumHeight(60);
            m->installEventFilter(this);
            Memos[size_t(part * 3 + s)] = m;
            memos->addWidget(m, 1, s);
            connect(m, &QPlainTextEdit::cursorPositionChanged, this, [this, m] { m_lastMemo = m; });
        }
        g->addLayout(memos, 1, 0, 1, 7);
        if (part == 0) {
            cbHeaderPage1 = namedCheck(QStringLiteral("cbHeaderPage1"), QStringLiteral("auf 1. Seite"), box);
            cbHeaderPage1->setChecked(true);
            g->addWidget(cbHeaderPage1, 0, 6);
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
    cbVari = new QComboBox(vars);
    cbVari->setObjectName(QStringLiteral("cbVari"));
    cbVari->setAccessibleName(QStringLiteral("Variable"));
    cbVari->setPlaceholderText(QStringLiteral("Variable"));
    const char* captions[6] = {"Seitennummer", "Anzahl Seiten", "Datum", "Uhrzeit", "Firmenname", "Benutzer"};
    for (int i = 0; i < 6; ++i) {
        cbVari->addItem(designText(3030 + i, captions[i]));
        auto* b = new QPushButton(QString::fromUtf8(captions[i]), vars);
        b->setAccessibleName(b->text());
        b->setProperty("tag", 1000 + i);
        b->setFocusPolicy(Qt::NoFocus);  // the section memo keeps its caret
        VariButtons[size_t(i)] = b;
        vl->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] { insertVariable(i); });
    }
    cbVari->setCurrentIndex(-1);
    connect(cbVari, &QComboBox::activated, this, [this](int i) {
        insertVariable(i, false);
        cbVari->setCurrentIndex(-1);
    });
    vl->addWidget(cbVari);
    BtnGrafik = new QPushButton(QStringLiteral("Grafik einfügen"), vars);
    BtnGrafik->setAccessibleName(BtnGrafik->text());
    BtnGrafik->setFocusPolicy(Qt::NoFocus);
    connect(BtnGrafik, &QPushButton::clicked, this, &TDlgReportBenutzer::grafikClicked);
    vl->addWidget(BtnGrafik);
    l->addWidget(vars);

    auto* glob = new QGroupBox(QStringLiteral("globale Kopf-/Fußzeile"), page);
    auto* gl = new QHBoxLayout(glob);
    cbGlobVerw = namedCheck(QStringLiteral("cbGlobVerw"), QStringLiteral("verwenden"), glob);
    gl->addWidget(cbGlobVerw);
    gl->addWidget(new QLabel(QStringLiteral("Einstellung:"), glob));
    cbGlobEinst = new QComboBox(glob);
    cbGlobEinst->setObjectName(QStringLiteral("cbGlobEinst"));
    cbGlobEinst->setAccessibleName(QStringLiteral("Einstellung"));
    cbGlobEinst->setMinimumWidth(160);
    gl->addWidget(cbGlobEinst);
    BtnGlobBearbeiten = new QPushButton(QStringLiteral("Bearbeiten"), glob);
    BtnGlobBearbeiten->setAccessibleName(QStringLiteral("globale Kopf-/Fußzeile bearbeiten"));
    gl->addWidget(BtnGlobBearbeiten);
    gl->addStretch();
    connect(cbGlobVerw, &QCheckBox::toggled, this, &TDlgReportBenutzer::globVerwToggled);
    connect(BtnGlobBearbeiten, &QPushButton::clicked, this, &TDlgReportBenutzer::globBearbeitenClicked);
    l->addWidget(glob);
    l->addStretch();
    globVerwToggled();
    Pages->insertWidget(4, page);
    PageControl->insertTab(4, QStringLiteral("Kopfzeile/Fußzeile"));
}

void TDlgReportBenutzer::globVerwToggled()
{
    const bool on = cbGlobVerw->isChecked();
    cbGlobEinst->setEnabled(on);
    BtnGlobBearbeiten->setEnabled(on);
    for (TLayoutBand band : {lbHeader, lbFooter})
        if (const TDesignBandRow* r = BandRow(band))
            for (QWidget* w : std::initializer_list<QWidget*>{r->height, r->font, r->frameButton, r->colour})
                w->setEnabled(!on);
    for (QPlainTextEdit* m : Memos)
        m->setEnabled(!on);
    cbHeaderPage1->setEnabled(!on);
    for (QPushButton* b : VariButtons)
        b->setEnabled(!on);
    cbVari->setEnabled(!on);
    BtnGrafik->setEnabled(!on);
}

void TDlgReportBenutzer::RefreshGlobEinstList(const QString& select)
{
    cbGlobEinst->clear();
    if (DatabaseConnection().isOpen())
        cbGlobEinst->addItems(GlobKopfzEinstNames(DatabaseConnection()));
    cbGlobEinst->setCurrentIndex(cbGlobEinst->findText(select));
}

void TDlgReportBenutzer::globBearbeitenClicked()
{
    TDialogGlobKopfz dlg(this);
    dlg.EinstName = cbGlobEinst->currentText();
    dlg.exec();
    RefreshGlobEinstList(dlg.EinstName.isEmpty() ? cbGlobEinst->currentText() : dlg.EinstName);
}

void TDlgReportBenutzer::GetGlobKopfz()
{
    m_glob = TDesignGlobKopfz();
    if (!cbGlobVerw->isChecked() || cbGlobEinst->currentText().isEmpty())
        return;
    m_glob.used = true;
    // the setting's own dialog reads it, variables in their shown form
    TDialogGlobKopfz g(this);
    g.SetStandardGelesen(true);
    if (!g.GetEinstByName(cbGlobEinst->currentText(), QString()))
        return;  // a setting that is gone: empty texts, zero heights
    m_glob.hHeader = g.EditHKopf->ZahlReal();
    m_glob.hFooter = g.EditHFuss->ZahlReal();
    m_glob.riHeader = g.EditRiKopf->text();
    m_glob.riFooter = g.EditRiFuss->text();
    m_glob.colHeader = g.ColButtonKopf->Color();
    m_glob.colFooter = g.ColButtonFuss->Color();
    m_glob.fontHeader = g.BtnFKopf->FontString();
    m_glob.fontFooter = g.BtnFFuss->FontString();
    m_glob.headerPage1 = g.cbHeaderPage1->isChecked();
    const QPlainTextEdit* memos[6] = {g.mKopfLinks, g.mKopfMitte, g.mKopfRechts, g.mFussLinks, g.mFussMitte, g.mFussRechts};
    for (size_t i = 0; i < 6; ++i)
        m_glob.texts[i] = memos[i]->toPlainText();
}

bool TDlgReportBenutzer::GetHeaderPage1() const
{
    return m_glob.used ? m_glob.headerPage1 : cbHeaderPage1->isChecked();
}

void TDlgReportBenutzer::grafikClicked()
{
    TDialogRepGrafik::EditSectionPicture(this, m_lastMemo ? m_lastMemo : Memos[0]);
}

void TDlgReportBenutzer::buildPreviewPage()
{
    auto* page = new QWidget(Pages);
    auto* l = new QVBoxLayout(page);
    DBGrid1 = new TReportPreviewGrid(page);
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
    BtnMehr = new QPushButton(QStringLiteral("weitere Datensätze"), page);
    BtnMehr->setAccessibleName(BtnMehr->text());
    BtnMehr->setEnabled(false);
    row->addWidget(BtnMehr);
    LabelAnzahl = new QLabel(page);
    row->addStretch();
    row->addWidget(LabelAnzahl);
    l->addLayout(row);
    connect(BtnErster, &QPushButton::clicked, this, [this] { DBGrid1->SetCurrentRow(0); });
    connect(BtnVoriger, &QPushButton::clicked, this, [this] { DBGrid1->SetCurrentRow(DBGrid1->currentRow() - 1); });
    connect(BtnNaechster, &QPushButton::clicked, this, [this] { DBGrid1->SetCurrentRow(DBGrid1->currentRow() + 1); });
    connect(BtnLetzter, &QPushButton::clicked, this, [this] { DBGrid1->SetCurrentRow(DBGrid1->rowCount() - 1); });
    Pages->addWidget(page);
    PageControl->addTab(QStringLiteral("Vorschau"));
    // by the page, not its index: descendants insert pages of their own
    connect(PageControl, &QTabBar::currentChanged, this, [this, page](int i) {
        if (Pages->widget(i) == page)
            showPreview(PreviewPageRows());
    });
    connect(BtnMehr, &QPushButton::clicked, this, [this] {
        const int firstNew = DBGrid1->rowCount();
        showPreview(m_previewRows + PreviewPageRows());
        DBGrid1->SetCurrentRow(firstNew);
    });
    auto* sqlPage = new QWidget(Pages);
    auto* sl = new QVBoxLayout(sqlPage);
    // no object name: the statement is no part of a stored design
    MemoSQL = new QPlainTextEdit(sqlPage);
    MemoSQL->setReadOnly(true);
    MemoSQL->setAccessibleName(QStringLiteral("SQL"));
    sl->addWidget(MemoSQL);
    m_sqlPage = sqlPage;
    Pages->addWidget(sqlPage);
    PageControl->addTab(QStringLiteral("SQL"));
    PageControl->setTabVisible(SqlPageIndex(), false);
}

int TDlgReportBenutzer::SqlPageIndex() const { return Pages->indexOf(m_sqlPage); }

void TDlgReportBenutzer::showEvent(QShowEvent* event)
{
    SetStandardTables(false);
    RefreshGlobEinstList(cbGlobEinst->currentText());
    {
        TExtIniFile ini(QString(), UserOptionsFileName(), TExtIniTyp::teInifile);
        PageControl->setTabVisible(SqlPageIndex(), ini.ReadBool(QStringLiteral("Interface"), QStringLiteral("ShowUserDefSQL"), false));
    }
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
        // the table's own parameters; an address parameter offers the parts of an address
        const TProjektParamList* params = AllParams() ? AllParams()->FindParamsByMasterName(t->TableName()) : nullptr;
        for (int p = 0; params && p < params->Count(); ++p) {
            const TProjektParam* param = params->Items(p);
            auto* node = new QTreeWidgetItem(root, {param->DisplayName()});
            if (param->Typ != iftAdress)
                continue;
            for (int i = 0; const TContactField* cf = TCustomContacts::GetContactFields(i); ++i)
                new QTreeWidgetItem(node, {cf->DisplayName});
        }
        root->setExpanded(true);
    }
    BtnSpalteHinzu->setEnabled(TreeView->currentItem() != nullptr);
}

void TDlgReportBenutzer::updateButtons()
{
    const bool hasColumn = !xg->Cells(1, drField).isEmpty();
    BtnSpalteLoeschen->setEnabled(xg->ColCount() > 2 || hasColumn);
    BtnFeldBearbeiten->setEnabled(hasColumn);
    BtnSpalten->setEnabled(!cbPositionen->isChecked());
}

QString TDlgReportBenutzer::nodePath(const QTreeWidgetItem* node) const
{
    if (!node || !node->parent())
        return {};
    const QTreeWidgetItem* parent = node->parent();
    if (!parent->parent())
        return parent->text(0) + node->text(0);
    return parent->parent()->text(0) + parent->text(0) + QLatin1Char('.') + node->text(0);
}

int TDlgReportBenutzer::nodeLevel(const QTreeWidgetItem* node) const
{
    int level = 0;
    for (const QTreeWidgetItem* p = node ? node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

QStringList TDlgReportBenutzer::treePaths() const
{
    QStringList paths;
    for (int t = 0; t < TreeView->topLevelItemCount(); ++t) {
        const QTreeWidgetItem* root = TreeView->topLevelItem(t);
        for (int i = 0; i < root->childCount(); ++i)
            paths << nodePath(root->child(i));
    }
    return paths;
}

bool TDlgReportBenutzer::runColumnDialog(TDialogNeuFeld& dlg)
{
    return ExecColumnDialog ? ExecColumnDialog(dlg) : dlg.exec() == QDialog::Accepted;
}

void TDlgReportBenutzer::prepareCalcDialog(TDialogNeuFeld& dlg, int exceptCol) const
{
    dlg.CalcField = true;
    dlg.WertTyp = 1;
    fillCalcFieldLists(*dlg.CalcFieldFrame, exceptCol);
}

void TDlgReportBenutzer::fillCalcFieldLists(TCalcFieldFrame& frame, int exceptCol) const
{
    frame.ClearFields();
    const QStringList paths = treePaths();
    for (const QString& path : paths)
        frame.AddField(path);
    frame.VorhFelder = paths;
    // the other report values a formula may use
    const QString recnr = designText(6461, "Laufende Nummer");
    for (int c = 1; c < xg->ColCount(); ++c) {
        const QString field = xg->Cells(c, drField);
        if (c != exceptCol && !field.isEmpty() && field != recnr)
            frame.ListAndere->addItem(field);
    }
}

void TDlgReportBenutzer::BtnSpalteHinzuClick()
{
    QTreeWidgetItem* node = TreeView->currentItem();
    const QString path = nodePath(node);
    QString tableName;
    QString kuerzel;
    const TdmField* f = path.isEmpty() ? nullptr : m_tbwork->GetFieldInfo(path, tableName, kuerzel);
    if (!f) {
        BtnBerechnetClick();
        return;
    }
    TDialogNeuFeld dlg(this);
    const TProjektParamList* params = AllParams() ? AllParams()->FindParamsByName(tableName) : nullptr;
    const TProjektParam* param = params ? params->ParamByDisplayName(node->text(0)) : nullptr;
    const TDesignColumnDefaults d = DesignColumnDefaultsOf(*f, param);
    dlg.WertTyp = d.wertTyp;
    dlg.Format = d.format;
    dlg.AusrFeld = d.ausrFeld;
    dlg.AusrTitel = d.ausrTitel;
    dlg.Titel = f->DisplayName();
    dlg.FieldName = path;
    dlg.Breite = f->DisplayWidth > 0 ? std::min(f->DisplayWidth * 2, 80) : 30;
    if (runColumnDialog(dlg))
        columnFromDialog(-1, dlg, nodeLevel(node));
}

void TDlgReportBenutzer::BtnBerechnetClick()
{
    TDialogNeuFeld dlg(this);
    prepareCalcDialog(dlg, -1);
    dlg.Breite = 20;
    if (runColumnDialog(dlg))
        columnFromDialog(-1, dlg, 1);
}

void TDlgReportBenutzer::BtnFeldBearbeitenClick()
{
    const int c = xg->Col();
    if (c < 1 || xg->Cells(c, drField).isEmpty())
        return;
    const TDesignGridTexts texts = gridTexts();
    TDialogNeuFeld dlg(this);
    QString tableName;
    QString kuerzel;
    const TdmField* f = m_tbwork->GetFieldInfo(xg->Cells(c, drField), tableName, kuerzel);
    const QString formula = xg->Cells(c, drFormula);
    if (!f || !formula.isEmpty()) {
        prepareCalcDialog(dlg, c);
        dlg.CalcFieldFrame->SetControls(formula);
    } else {
        dlg.WertTyp = DesignColumnDefaultsOf(*f, nullptr).wertTyp;
    }
    dlg.Format = xg->Cells(c, drFormat);
    dlg.AusrFeld = std::max(0, int(texts.alignments.indexOf(xg->Cells(c, drAlignF))));
    dlg.AusrTitel = std::max(0, int(texts.alignments.indexOf(xg->Cells(c, drAlignT))));
    dlg.FieldName = xg->Cells(c, drField);
    dlg.Titel = dlg.CalcField ? dlg.FieldName : xg->Cells(c, drTitle);
    dlg.Breite = xg->Cells(c, drWidth).toDouble();
    dlg.Xpos = xg->Cells(c, drXPos);
    dlg.YPos = xg->Cells(c, drLine);
    dlg.PosTitelZeile = dlg.Xpos.contains(QLatin1Char(';'));
    dlg.AbstStandard = false;
    const QString grp = xg->Cells(c, drGrpFunc);
    dlg.GrpFunc = grp.isEmpty() ? 0 : int(StrToGrpFunc(grp));
    if (runColumnDialog(dlg))
        columnFromDialog(c, dlg, m_levels.value(c - 1, 1));
}

void TDlgReportBenutzer::columnFromDialog(int col, const TDialogNeuFeld& dlg, int level)
{
    const bool append = col < 0;
    if (append) {
        if (!xg->Cells(1, drField).isEmpty())
            xg->setColumnCount(xg->ColCount() + 1);
        col = xg->ColCount() - 1;
    }
    const TDesignGridTexts texts = gridTexts();
    xg->SetCells(col, drField, dlg.FieldName);
    xg->SetCells(col, drTitle, dlg.Titel);
    xg->SetCells(col, drFormula, dlg.CalcField ? dlg.CalcFieldFrame->Text() : QString());
    xg->SetCells(col, drXPos, dlg.AbstStandard ? QString() : dlg.Xpos);
    xg->SetCells(col, drLine, dlg.YPos.isEmpty() ? QStringLiteral("1") : dlg.YPos);
    xg->SetCells(col, drWidth, QString::number(qRound(dlg.Breite)));
    xg->SetCells(col, drAlignF, texts.alignments.value(dlg.AusrFeld));
    xg->SetCells(col, drAlignT, texts.alignments.value(dlg.AusrTitel));
    if (dlg.PosTitelZeile)
        xg->SetCells(col, drTitlePos, texts.titlePositions.value(2));
    else if (append || xg->Cells(col, drTitlePos) == texts.titlePositions.value(2))
        xg->SetCells(col, drTitlePos, texts.titlePositions.value(1));
    xg->SetCells(col, drFormat, dlg.Format);
    xg->SetCells(col, drGrpFunc, dlg.GrpFunc > 0 ? GrpFuncToStr(TGrpFunc(dlg.GrpFunc)) : QString());
    if (dlg.GrpFunc != int(gfWert1Grp))
        xg->SetCells(col, drDetails, QString());
    while (m_levels.size() < col)
        m_levels << 1;
    m_levels[col - 1] = level;
    if (cbPositionen->isChecked() && dlg.AbstStandard)
        recomputePositions();
    updateButtons();
    RefreshSortBoxes();
    placeCellEditors();
    if (append)
        BuildQuery(false);
}

void TDlgReportBenutzer::placeCellEditors()
{
    CellCombo->hide();
    CellPopBtn->hide();
    CellDlgBtn->hide();
    const int c = xg->Col();
    const int r = xg->Row();
    if (c < 1 || r < 0)
        return;
    const QRect cell = xg->visualRect(xg->model()->index(r, c));
    const TDesignGridTexts texts = gridTexts();
    QStringList choices;
    if (r == drAlignF || r == drAlignT)
        choices = texts.alignments;
    else if (r == drTitlePos)
        choices = texts.titlePositions;
    else if (r == drDetails && xg->Cells(c, drGrpFunc) == GrpFuncToStr(gfWert1Grp))
        choices = texts.details;
    if (!choices.isEmpty()) {
        CellCombo->clear();
        CellCombo->addItems(choices);
        CellCombo->setCurrentIndex(choices.indexOf(xg->Cells(c, r)));
        CellCombo->setGeometry(cell);
        CellCombo->show();
        return;
    }
    const int w = std::min(cell.height(), 22);
    const QRect button(cell.right() - w + 1, cell.top(), w, cell.height());
    if (r == drFrame || r == drGrpFunc) {
        CellPopBtn->setGeometry(button);
        CellPopBtn->show();
    } else if (r == drFormula || r == drFormat) {
        CellDlgBtn->setGeometry(button);
        CellDlgBtn->show();
    }
}

void TDlgReportBenutzer::cellEditorChosen(const QString& text)
{
    const int c = xg->Col();
    const int r = xg->Row();
    if (c < 1 || r < 0)
        return;
    xg->SetCells(c, r, text);
    if (r == drGrpFunc && text != GrpFuncToStr(gfWert1Grp))
        xg->SetCells(c, drDetails, QString());
    if (r == drAlignF || r == drTitlePos) {
        if (cbPositionen->isChecked())
            recomputePositions();
    }
    xg->DoOnChange();
}

TPopUpForm* TDlgReportBenutzer::createCellPopup(QWidget* owner)
{
    const int r = xg->Row();
    TPopUpForm* popup = nullptr;
    if (r == drFrame) {
        auto* frames = new TPopUpFormVRahmen(owner);
        frames->SetDefaultVertikal(false);
        popup = frames;
    } else {
        popup = new TPopUpFormWahlGrpFunc(owner);
    }
    popup->SetIndex(xg->Cells(xg->Col(), r));
    popup->PopUpClosed = [this](TPopUpForm*, int mr, const QString& value) {
        if (mr == mrOk)
            cellEditorChosen(value);
    };
    return popup;
}

void TDlgReportBenutzer::cellDialogClicked()
{
    const int c = xg->Col();
    if (c < 1)
        return;
    if (xg->Row() == drFormat) {
        TDialogFormat dlg(this);
        dlg.Format = xg->Cells(c, drFormat);
        QChar typ = QLatin1Char('F');
        try {
            if (const std::unique_ptr<TReportSpalte> sp = GetSpalte(c))
                typ = sp->FieldType;
        } catch (const VarodanError&) {
            // a formula the catalogue refuses: a number format is offered
        }
        dlg.SetTyp(typ == QLatin1Char('D') || typ == QLatin1Char('T') ? ftDatum
                   : typ == QLatin1Char('B')                          ? ftBool
                                                                      : ftZahl);
        dlg.SetMitBalken(true);
        if (dlg.exec() == QDialog::Accepted)
            cellEditorChosen(dlg.Format);
        return;
    }
    TDialogCalcField dlg(this);
    fillCalcFieldLists(*dlg.CalcFieldFrame, c);
    dlg.EditName->setText(xg->Cells(c, drField));
    dlg.CalcFieldFrame->SetControls(xg->Cells(c, drFormula));
    if (dlg.exec() != QDialog::Accepted)
        return;
    xg->SetCells(c, drField, dlg.EditName->text());
    xg->SetCells(c, drFormula, dlg.CalcFieldFrame->Text());
    xg->DoOnChange();
}

void TDlgReportBenutzer::insertFieldVariable(int index)
{
    QLineEdit* edit = m_lastGrpEdit ? m_lastGrpEdit : EditGrpTitel[0];
    if (index < 0 || !edit->isEnabled())
        return;
    edit->insert(VariInsertText(cbFieldGrp->itemText(index)));
    edit->setFocus();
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
    const QString remembered = cbFieldGrp->currentText();
    cbFieldGrp->clear();
    for (const TSortColumn& c : sortColumns())
        if (!c.field.isEmpty() && c.level < 2)
            cbFieldGrp->addItem(c.title);
    cbFieldGrp->setCurrentIndex(cbFieldGrp->findText(remembered));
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
    // the layout page shows the rows of the grouped levels
    for (TLayoutBand band : {TLayoutBand(lbGrp1 + level), TLayoutBand(lbSum1 + level)})
        if (const TDesignBandRow* r = BandRow(band))
            for (QWidget* w : std::initializer_list<QWidget*>{r->caption, r->height, r->font, r->frameButton, r->colour,
                                                              r->newPage})
                if (w)
                    w->setVisible(on);
    for (QLineEdit* e : {EditGrpTitel[size_t(level)], EditSumm[size_t(level)], EditPosGrp[size_t(level)]}) {
        e->setEnabled(on);
        e->setStyleSheet(on ? QStringLiteral("background: white") : QStringLiteral("background: silver"));
    }
}

void TDlgReportBenutzer::insertVariable(int index, bool ask)
{
    QPlainTextEdit* m = m_lastMemo ? m_lastMemo : Memos[0];
    if (ask && IsPictureText(m->toPlainText())) {
        if (AskYesNo(designText(3028, "Der Abschnitt enthält eine Grafik."), mrYes) != mrYes)
            return;
        m->clear();
    }
    m->insertPlainText(QLatin1Char('[') + designText(3030 + index, "") + QLatin1Char(']'));
    m->setFocus();
}

QString TDlgReportBenutzer::GetKopfZeilenText(int index) const
{
    if (index < 1 || index > 6)
        return {};
    return m_glob.used ? m_glob.texts[size_t(index - 1)] : Memos[size_t(index - 1)]->toPlainText();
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

namespace {

int& previewPageRows()
{
    static int rows = 500;
    return rows;
}

}  // namespace

int TDlgReportBenutzer::PreviewPageRows() { return previewPageRows(); }
void TDlgReportBenutzer::SetPreviewPageRows(int rows) { previewPageRows() = qMax(1, rows); }

void TDlgReportBenutzer::showPreview(int rows)
{
    // No exception may leave a slot: a failing statement was shown by BuildQuery.
    try {
        BuildQuery(true, rows);
    } catch (const std::exception&) {
        m_rows.reset();
    }
    BtnMehr->setEnabled(m_rows && m_previewMore);
}

void TDlgReportBenutzer::BuildQuery(bool allRecords, int previewRows)
{
    m_previewRows = previewRows;
    m_previewMore = false;
    DBGrid1->SetRows(nullptr);
    // the statement page shows the statement built, or nothing when none is
    QString memo;
    const auto showMemo = qScopeGuard([&] { setMemoSql(memo); });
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
    memo = sql.SQLStr();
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
        // A preview reads one row beyond its page, to tell whether more follow; a large table
        // is neither read whole nor held.
        const QString statement =
            previewRows > 0 ? sql.SQLStr() + QLatin1Char('\n') + SqlDialect::of(DatabaseConnection()).limit(previewRows + 1).trimmed()
                            : sql.SQLStr();
        rows->LoadFromReadOnlyQuery(DatabaseConnection(), statement, sql.Binds());
    } catch (const DatabaseError& e) {
        ShowDatabaseError(e);
        throw;
    }
    if (previewRows > 0 && rows->RecordCount() > previewRows) {
        m_previewMore = true;
        rows->Last();
        rows->Delete();
    }
    m_rows = rows;
    fillPreview();
}

void TDlgReportBenutzer::fillPreview()
{
    // the grid shows the rows read: no item per cell
    DBGrid1->SetRows(m_rows);
    LabelAnzahl->setText(QString::number(m_rows->RecordCount()) + QStringLiteral(" Datensätze")
                         + (m_previewMore ? QStringLiteral(", weitere vorhanden") : QString()));
}

void TDlgReportBenutzer::setMemoSql(const QString& text)
{
    // laid out anew only when it changed: a preview shown again runs the same statement
    if (text == m_memoSql)
        return;
    m_memoSql = text;
    MemoSQL->setPlainText(text);
}

void TDlgReportBenutzer::OkAction()
{
    m_sqlQueryActivate = true;
    GetGlobKopfz();
    {
        TWaitDialog wait;
        wait.SetProgressBar(true);
        wait.SetCancelButton(false);
        wait.BeginWait(QStringLiteral("Report wird vorbereitet"));
        wait.SetProgressBarPosition(10);
        BuildQuery(true);
        wait.SetProgressBarPosition(100);
        wait.EndWait();
    }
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

void TDlgReportBenutzer::done(int r)
{
    // a global header in use needs its setting
    if (r == QDialog::Accepted && cbGlobVerw->isChecked() && cbGlobEinst->currentText().isEmpty()) {
        ShowInfoMsg(designText(3029, "Bitte eine globale Kopf-/Fußzeile auswählen."));
        return;
    }
    TDialogReportCustom::done(r);
}

void TDlgReportBenutzer::okClicked()
{
    if (result() == QDialog::Accepted)
        OkAction();
}

TReportLayout& TDlgReportBenutzer::GetLayout()
{
    TReportLayout& l = TDialogReportCustom::GetLayout();
    for (const TDesignBandRow& r : m_bandRows) {
        l.Font(r.band) = designFontOf(r.font->FontString());
        l.Height(r.band) = r.height->ZahlReal();
        l.Frame(r.band).SetRahmenTyp(FrameOfText(r.frame->text()));
        l.Colors[size_t(r.band)] = r.colour->Color();
    }
    // a subtitle of height 0 would not be printed at all
    if (l.Height(lbSubTitle) <= 0 && !MemoTitel->toPlainText().trimmed().isEmpty())
        l.Height(lbSubTitle) = 5;
    if (m_glob.used) {
        l.Height(lbHeader) = m_glob.hHeader;
        l.Height(lbFooter) = m_glob.hFooter;
        l.Frame(lbHeader).SetRahmenTyp(FrameOfText(m_glob.riHeader));
        l.Frame(lbFooter).SetRahmenTyp(FrameOfText(m_glob.riFooter));
        l.Colors[size_t(lbHeader)] = m_glob.colHeader;
        l.Colors[size_t(lbFooter)] = m_glob.colFooter;
        l.Font(lbHeader) = designFontOf(m_glob.fontHeader);
        l.Font(lbFooter) = designFontOf(m_glob.fontFooter);
    }
    l.NewPageDetail = CBNeuPageDetail && CBNeuPageDetail->isChecked();
    l.NewPageGrp[0] = CBNeuPageGrp1 && CBNeuPageGrp1->isChecked();
    for (int level = 2; level <= 4; ++level) {
        const TDesignBandRow* r = BandRow(TLayoutBand(lbGrp1 + level - 1));
        l.NewPageGrp[size_t(level - 1)] = r && r->newPage && r->newPage->isChecked();
    }
    l.LinienBreit = rbLinienAussen->isChecked();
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
    s.KopfAufSeite1 = GetHeaderPage1();
    return s;
}

void TDlgReportBenutzer::MapGridCell(const QString& gridName, int&, bool toStored, int& row)
{
    if (gridName != QLatin1String("xg"))
        return;
    row = toStored ? StoredRowOfShown(row) : ShownRowOfStored(row);
}

void TDlgReportBenutzer::placeValuePickers()
{
    PopFormBtnWert->hide();
    PopFormBtnXg->hide();
    const int r = FilterFrame->Row();
    if (FilterFrame->Col() != TFilterFrame::colWert || r < 1)
        return;
    const QRect cell = FilterFrame->visualRect(FilterFrame->model()->index(r, TFilterFrame::colWert));
    const int w = qRound(20 * logicalDpiX() / 96.0);
    const int h = std::max(8, cell.height() - 4);
    PopFormBtnXg->setGeometry(cell.right() - w + 1, cell.top() + 2, w, h);
    PopFormBtnWert->setGeometry(cell.right() - 2 * w + 1, cell.top() + 2, w, h);
    PopFormBtnWert->show();
    PopFormBtnXg->show();
}

TPopUpForm* TDlgReportBenutzer::createFieldValuePicker(QWidget* owner)
{
    const int r = FilterFrame->Row();
    if (r < 1)
        return nullptr;
    const QString own = FilterFrame->Cells(TFilterFrame::colFeld, r);
    auto* list = new TPopUpFormWahlListe(owner);
    for (const auto& f : FilterFrame->Conditions().FieldList)
        if (f->DisplayName != own)
            list->Add(f->DisplayName);
    QString start = FilterFrame->Cells(TFilterFrame::colWert, r);
    for (const QChar c : {QLatin1Char('#'), QLatin1Char('{')})
        if (start.startsWith(c))
            start.remove(0, 1);
    for (const QChar c : {QLatin1Char('#'), QLatin1Char('}')})
        if (start.endsWith(c))
            start.chop(1);
    list->SetIndex(start);
    list->PopUpClosed = [this](TPopUpForm* p, int mr, const QString& v) { valuePicked(p, mr, v, true); };
    return list;
}

TPopUpForm* TDlgReportBenutzer::createConstantPicker(QWidget* owner)
{
    const int r = FilterFrame->Row();
    if (r < 1)
        return nullptr;
    FilterFrame->GridToRows();
    const TFilterConditions& cond = FilterFrame->Conditions();
    const QString shown = FilterFrame->Cells(TFilterFrame::colFeld, r);
    const TFilterField* def = cond.FieldByDisplay(shown);
    if (!def)
        return nullptr;
    const QString word = cond.BedingungInRow(r - 1);
    const TProjektParam* param = def->ProjektParam;
    const QString field = def->TableName.isEmpty() ? def->FieldName : def->TableName + QLatin1Char('.') + def->FieldName;
    using P = TDesignValuePicker;
    TPopUpForm* picker = nullptr;
    switch (DesignValuePickerOf(field, def->FieldTyp, param ? int(param->Wahl) : -1, word)) {
    case P::ParamList: {
        auto* list = new TPopUpFormWahlListe(owner);
        for (const QString& item : param->List)
            list->Add(item);
        picker = list;
        break;
    }
    case P::ParamListMulti: {
        auto* list = new TPopupFormWahlListeMulti(owner);
        for (const QString& item : param->List)
            list->Add(item);
        picker = list;
        break;
    }
    case P::Calendar: picker = new TPopUpFormKalender(owner); break;
    case P::CalendarTime: picker = new TPopUpFormKalenderZeit(owner); break;
    case P::Boolean: picker = new TPopUpFormBoolean(owner); break;
    case P::Month: picker = new TPopUpFormWahlMonat(owner); break;
    case P::Project: picker = new TPopUpFormWahlPrjTree(owner, QString()); break;
    case P::Projects: picker = new TPopUpFormWahlPrjTreeMulti(owner, QString()); break;
    case P::CostCentre: picker = new TPopUpFormWahlKst(owner, QString(), false); break;
    case P::CostGroup: picker = new TPopUpFormWahlGrp(owner, QString()); break;
    case P::PartialService: picker = new TPopUpFormWahlTeillst(owner, QString(), QString()); break;
    case P::Employee: picker = new TPopUpFormWahlMA(owner, QString(), false); break;
    case P::Employees: {
        auto* multi = new TPopupFormWahlMAMulti(owner);
        multi->SetBrackets(false);
        picker = multi;
        break;
    }
    case P::Region: picker = new TPopUpFormWahlRegion(owner); break;
    case P::Invoice: picker = new TPopupFormWahlRg(owner, QString(), QString()); break;
    case P::Activity: picker = new TPopUpFormWahlTaetig(owner, QString()); break;
    case P::StaffGroup: picker = new TPopUpFormWahlPersGrp(owner, QString()); break;
    case P::LookupSonder:
    case P::LookupLocked: {
        auto* lookup = new TPopUpFormWahlLookup(owner);
        lookup->SetLookupName(def->ValueLookUpList.isEmpty()
                                  ? (def->FieldName.compare(QLatin1String("SONDER"), Qt::CaseInsensitive) == 0
                                         ? QStringLiteral("Sonder")
                                         : QStringLiteral("Locked"))
                                  : def->ValueLookUpList);
        picker = lookup;
        break;
    }
    case P::None: break;
    }
    if (!picker)
        return nullptr;
    picker->SetIndex(FilterFrame->Cells(TFilterFrame::colWert, r));
    picker->PopUpClosed = [this](TPopUpForm* p, int mr, const QString& v) { valuePicked(p, mr, v, false); };
    return picker;
}

void TDlgReportBenutzer::valuePicked(TPopUpForm* picker, int modalResult, const QString& value, bool braced)
{
    FilterFrame->setFocus();
    const TPopupAccept rule = picker ? picker->AcceptRule() : TPopupAccept::OnlyOk;
    const bool take = modalResult == mrOk || (rule == TPopupAccept::NotCancel && modalResult != mrCancel);
    const int r = FilterFrame->Row();
    if (!take || r < 1 || value.isEmpty())
        return;
    FilterFrame->SetCells(TFilterFrame::colWert, r, braced ? QLatin1Char('{') + value + QLatin1Char('}') : value);
    FilterFrame->GridToRows();
}

void TDlgReportBenutzer::FilterEinstSpeichern()
{
    const QString name = EditFilterEinst->currentText().trimmed();
    if (name.isEmpty()) {
        ShowInfoMsg(designText(3012, "Bitte geben Sie einen Namen für den Filter ein."));
        return;
    }
    FilterFrame->GridToRows();
    const TFilterConditions& cond = FilterFrame->Conditions();
    QList<QStringList> rows;
    for (int r = 1; r <= cond.RowsUsed(); ++r) {
        QStringList cells;
        for (int c = TFilterFrame::colKlAuf; c < TFilterFrame::colCount; ++c) {
            const QString cell = FilterFrame->Cells(c, r);
            // the field in its database form, so the set outlives a renamed display name
            cells << (c == TFilterFrame::colFeld && !cell.isEmpty() ? cond.DisplayToSaveName(cell) : cell);
        }
        rows << cells;
    }
    m_filterEinst.Put(TFilterEinst::FromRows(name, rows));
    EditFilterEinst->clear();
    for (const TFilterEinst& e : m_filterEinst.Items())
        EditFilterEinst->addItem(e.Name);
    EditFilterEinst->setCurrentText(name);
}

void TDlgReportBenutzer::FilterEinstWaehlen(const QString& name)
{
    const TFilterEinst* e = m_filterEinst.FindFilterEinst(name);
    if (!e)
        return;
    EditFilterEinst->setCurrentText(name);
    FilterFrame->ClearGrid();
    FilterFrame->setRowCount(FilterGridRowCount(e->RowCount()));
    const TFilterConditions& cond = FilterFrame->Conditions();
    static const QRegularExpression cellLine(QStringLiteral("^cells\\[(\\d+),(\\d+)\\]=(.*)$"));
    for (const QString& line : e->Einst) {
        const QRegularExpressionMatch m = cellLine.match(line);
        if (!m.hasMatch())
            continue;
        const int c = m.captured(1).toInt();
        const int r = m.captured(2).toInt();
        if (c < TFilterFrame::colKlAuf || c >= TFilterFrame::colCount || r < 1 || r >= FilterFrame->RowCount())
            continue;
        QString value = m.captured(3);
        if (c == TFilterFrame::colFeld)
            for (const auto& f : cond.FieldList)
                if (cond.DisplayToSaveName(f->DisplayName).compare(value, Qt::CaseInsensitive) == 0) {
                    value = f->DisplayName;
                    break;
                }
        FilterFrame->SetCells(c, r, value);
    }
    FilterFrame->GridToRows();
}

void TDlgReportBenutzer::FilterEinstLoeschen()
{
    const QString name = EditFilterEinst->currentText().trimmed();
    if (!m_filterEinst.FindFilterEinst(name))
        return;
    if (AskYesNo(designText(3011, "Soll der Filter \"%s\" gelöscht werden?").replace(QStringLiteral("%s"), name), mrNo) != mrYes)
        return;
    m_filterEinst.Remove(name);
    EditFilterEinst->removeItem(EditFilterEinst->findText(name));
    EditFilterEinst->setCurrentIndex(-1);
    EditFilterEinst->clearEditText();
    FilterFrame->ClearGrid();
}

void TDlgReportBenutzer::CustomDataSpeichern(QStringList& lines)
{
    lines << QStringLiteral("[CustomData]");
    for (const TFilterEinst& e : m_filterEinst.Items())
        lines << QStringLiteral("Name=") + e.Name << e.Einst;
}

void TDlgReportBenutzer::CustomDataLesen(const QStringList& lines, int first)
{
    TFilterEinst current;
    const auto flush = [this, &current] {
        if (!current.Name.isEmpty())
            m_filterEinst.Put(current);
        current = TFilterEinst();
    };
    for (int i = std::max(0, first); i < lines.size(); ++i) {
        if (lines[i].startsWith(QLatin1String("Name="))) {
            flush();
            current.Name = lines[i].mid(5);
        } else if (!current.Name.isEmpty()) {
            current.Einst << lines[i];
        }
    }
    flush();
    EditFilterEinst->clear();
    for (const TFilterEinst& e : m_filterEinst.Items())
        EditFilterEinst->addItem(e.Name);
    EditFilterEinst->setCurrentIndex(-1);
}

void TDlgReportBenutzer::ZusatzDatenSpeichern(QStringList& lines)
{
    FilterFrame->EinstellungenSpeichern(QStringLiteral("FilterFrame"), lines);
    lines << ReportTablesToLines(*m_reportSQL, &m_unknownTables);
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
    if (ApplyReportTableLine(*m_reportSQL, key, value, &m_unknownTables))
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
    RefreshGlobEinstList(QString());
    m_rows.reset();
    xg->setColumnCount(2);
    for (int r = 0; r < drRowCount; ++r)
        xg->SetCells(1, r, QString());
    m_levels.clear();
    FilterFrame->ClearGrid();
    m_filterEinst.Clear();
    EditFilterEinst->clear();
    m_oldForm = TOldTableForm();
    m_reportSQL->ClearTables();
    m_unknownTables.clear();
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
    globVerwToggled();
    for (const TDesignBandRow& r : m_bandRows)
        r.frameButton->setIcon(QIcon(FrameButtonPicture(FrameOfText(r.frame->text()))));
    if (m_shown || m_calledByMenu) {
        m_sqlQueryActivate = false;
        BuildQuery(false);
        m_sqlQueryActivate = true;
    }
}
