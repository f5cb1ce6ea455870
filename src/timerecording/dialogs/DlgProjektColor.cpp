/*
 * Edits the calendar colours of projects directly in the items of the shared project tree, so a
 * change is live before OK. The first show fills the model, appends a colour column and remembers
 * every loaded colour. One colour button floats over the focused row's colour cell;
 * PlaceColorButton moves it whenever that cell may have moved. Each change is also reported to the
 * tree with AddIsChanged. accept has the tree save its changes, while reject restores the
 * remembered colours and clears the list of changes.
 */
#include "DlgProjektColor.h"

#include "DatabaseErrorBox.h"
#include "DialogRunner.h"
#include "Drawing.h"
#include "ExceptionText.h"
#include "FormPosition.h"
#include "Global.h"
#include "HelpSystem.h"
#include "MessageDlg.h"
#include "MyJvColorButton.h"
#include "PrjTree.h"
#include "PrjTreeHeader.h"
#include "PrjTreeItem.h"
#include "PrjTreeModel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Only the model's column list carries this id; the delegate and the button find the column by its
// position, m_columnColor.
constexpr int kFarbeId = -100;  // the colour column among the overview columns

// Fills the colour cell with the project's colour; text in the window-text colour.
class TPrjColorDelegate final : public QStyledItemDelegate {
public:
    // A view does not own its delegate, so the dialog is made its parent and deletes it.
    TPrjColorDelegate(TDialogProjektColor& dlg) : QStyledItemDelegate(&dlg), m_dlg(dlg) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        // Selection is drawn in the ordinary window colours, so the highlight does not compete
        // with the project colours.
        opt.palette.setColor(QPalette::HighlightedText, opt.palette.color(QPalette::WindowText));
        opt.palette.setColor(QPalette::Highlight, opt.palette.color(QPalette::Window));
        if (index.column() == m_dlg.ColumnColor()) {
            // The normal cell is painted first and the colour laid over it, one pixel in on each
            // side: a cell of 80 x 20 gets a patch of 78 x 18. A negative colour means none, and
            // the plain cell stays.
            QStyledItemDelegate::paint(painter, opt, index);
            const TPrjTreeItem* pti = m_dlg.Model().PtiFromIndex(index);
            if (pti && pti->Color >= 0)
                painter->fillRect(option.rect.adjusted(1, 1, -1, -1), ColorToQColor(pti->Color));
            return;
        }
        QStyledItemDelegate::paint(painter, opt, index);
    }

private:
    TDialogProjektColor& m_dlg;
};

}  // namespace

TDialogProjektColor::TDialogProjektColor(QWidget* parent, QRandomGenerator* random)
    : QDialog(parent), m_cw(random), m_model(std::make_unique<TPrjTreeModel>())
{
    setObjectName(QStringLiteral("DialogProjektColor"));
    setWindowTitle(QStringLiteral("Projektfarben"));
    auto* main = new QVBoxLayout(this);
    vstProjekt = new QTreeView(this);
    vstProjekt->setObjectName(QStringLiteral("vstProjekt"));
    vstProjekt->setAccessibleName(QStringLiteral("Projekte"));
    vstProjekt->setModel(m_model.get());
    vstProjekt->setSelectionBehavior(QAbstractItemView::SelectRows);
    vstProjekt->setMouseTracking(true);
    vstProjekt->setItemDelegate(new TPrjColorDelegate(*this));
    main->addWidget(vstProjekt, 1);
    // As a child of the viewport the button shares the coordinates of visualRect, so a cell's
    // rectangle can be used as its geometry unchanged.
    btnColor = new TMyJvColorButton(vstProjekt->viewport());
    btnColor->setObjectName(QStringLiteral("btnColor"));
    btnColor->setAccessibleName(QStringLiteral("Farbe des Projekts"));
    btnColor->setMinimumSize(0, 0);  // it takes the cell's size exactly
    btnColor->hide();
    cbUsePrjColors = new QCheckBox(QStringLiteral("Farben im Kalender verwenden"), this);
    cbUsePrjColors->setObjectName(QStringLiteral("cbUsePrjColors"));
    cbUsePrjColors->setAccessibleName(cbUsePrjColors->text());
    main->addWidget(cbUsePrjColors);
    auto* standard = new QGroupBox(QStringLiteral("Standardfarben"), this);
    auto* sl = new QHBoxLayout(standard);
    btnStandardAlle = new QPushButton(QStringLiteral("alle Projekte"), standard);
    btnStandardAlle->setObjectName(QStringLiteral("btnStandardAlle"));
    btnStandardAlle->setAccessibleName(QStringLiteral("Standardfarben alle Projekte"));
    btnStandardEins = new QPushButton(QStringLiteral("dieses Projekt"), standard);
    btnStandardEins->setObjectName(QStringLiteral("btnStandardEins"));
    btnStandardEins->setAccessibleName(QStringLiteral("Standardfarbe dieses Projekt"));
    sl->addWidget(btnStandardAlle);
    sl->addWidget(btnStandardEins);
    main->addWidget(standard);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnOK = new QPushButton(QStringLiteral("&OK"), this);
    BtnAbbrechen = new QPushButton(QStringLiteral("&Abbrechen"), this);
    BtnHilfe = new QPushButton(QStringLiteral("&Hilfe"), this);
    for (auto [b, name, acc] : {std::tuple{BtnOK, "BtnOK", "OK"}, std::tuple{BtnAbbrechen, "BtnAbbrechen", "Abbrechen"},
                                std::tuple{BtnHilfe, "BtnHilfe", "Hilfe"}}) {
        b->setObjectName(QLatin1String(name));
        b->setAccessibleName(QLatin1String(acc));
        buttons->addWidget(b);
    }
    BtnOK->setDefault(true);
    main->addLayout(buttons);
    resize(420, 480);

    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnHilfe, &QPushButton::clicked, this, [] { ShowHelpContext(243); });
    connect(btnStandardAlle, &QPushButton::clicked, this, [this] { standardAlle(); });
    connect(btnStandardEins, &QPushButton::clicked, this, [this] { standardEins(); });
    btnColor->OnChange = [this](QObject*) { colorChosen(); };
    // This must follow setModel, which gives the view a new selection model; a connection made
    // earlier would be to the old one. The connections below cover the other ways a cell moves:
    // scrolling, column widths, and opening or closing a branch.
    connect(vstProjekt->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { PlaceColorButton(); });
    connect(vstProjekt->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceColorButton(); });
    connect(vstProjekt->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceColorButton(); });
    connect(vstProjekt->header(), &QHeaderView::sectionResized, this, [this] { PlaceColorButton(); });
    connect(vstProjekt, &QTreeView::collapsed, this, [this] { PlaceColorButton(); });
    connect(vstProjekt, &QTreeView::expanded, this, [this] { PlaceColorButton(); });
}

TDialogProjektColor::~TDialogProjektColor()
{
    // Members are destroyed before QDialog deletes its child widgets, so the model would go before
    // the view that uses it. Detaching it first avoids that.
    vstProjekt->setModel(nullptr);
}

void TDialogProjektColor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A show event can come again, for instance after hiding. Loading twice would overwrite
    // m_loaded with colours already changed, and Cancel could no longer restore the first ones.
    if (m_shown)
        return;
    m_shown = true;
    try {
        LoadFormPosition(TExtIniTyp::teRegistry, QString(), this, {}, false, fsNormal, false, true);
    } catch (const std::exception&) {
        // a damaged store leaves the default place
    }
    TPrjTree* tree = GetPrjTree();
    if (tree) {
        try {
            // A failed load is reported and the dialog still opens; the columns below are set up
            // in either case.
            ShowActionFailure(tree->EnsureLoaded());
            tree->VirtualTreeEinlesenFilter(*m_model, GlobalVars().ShowAbgeschlInPopup, m_rechteFilter, false);
        } catch (const std::exception& e) {
            ShowErrorMsg(ExceptionText(e));
        }
        m_header = new TPrjTreeHeader(*tree, *m_model, *vstProjekt, this);
        // The header sets its own columns first and the colour column is appended to them. With
        // three columns before, the list has four and m_columnColor becomes 3. Without a tree it
        // stays -1, which keeps the button hidden.
        m_header->SetVstHeaderColumns();
        QList<TPrjTreeModel::TModelColumn> columns = m_model->ModelColumns();
        columns.append({kFarbeId, QStringLiteral("Farbe"), QString(), false});
        m_model->SetModelColumns(columns);
        m_columnColor = int(columns.size()) - 1;
        vstProjekt->header()->resizeSection(m_columnColor, 80);
        vstProjekt->expandAll();
        // The map holds plain pointers to the items, so these must live until the dialog is
        // closed.
        for (TPrjTreeItem* pti : m_model->ItemsInViewOrder())
            m_loaded.insert(pti, pti->Color);
    }
    cbUsePrjColors->setChecked(Global() && Global()->Colors.UsePrjColors);
}

void TDialogProjektColor::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    PlaceColorButton();
}

TPrjTreeItem* TDialogProjektColor::FocusedPrj() const { return m_model->PtiFromIndex(vstProjekt->currentIndex()); }

void TDialogProjektColor::PlaceColorButton()
{
    TPrjTreeItem* pti = FocusedPrj();
    if (!pti || m_columnColor < 0) {
        btnColor->hide();
        return;
    }
    // The focus may be in another column, so the cell is looked up by the focused row and its
    // parent.
    const QRect cell = vstProjekt->visualRect(m_model->index(vstProjekt->currentIndex().row(), m_columnColor,
                                                             vstProjekt->currentIndex().parent()));
    // only while it lies wholly inside the visible part of the tree
    if (!cell.isValid() || !vstProjekt->viewport()->rect().contains(cell)) {
        btnColor->hide();
        return;
    }
    // SetColor may report a change through OnChange. The flag makes colorChosen ignore it, so
    // merely moving the focus never marks a project as changed.
    m_doBtnColorChange = false;
    btnColor->setGeometry(cell);
    btnColor->SetColor(pti->Color);
    btnColor->show();
    m_doBtnColorChange = true;
}

void TDialogProjektColor::colorChosen()
{
    TPrjTreeItem* pti = FocusedPrj();
    if (!m_doBtnColorChange || !pti)
        return;
    // The colour goes straight into the shared item; AddIsChanged is what puts it on the list for
    // saving.
    pti->Color = btnColor->Color();
    if (TPrjTree* tree = GetPrjTree())
        tree->AddIsChanged(pti);
    vstProjekt->viewport()->update();
}

void TDialogProjektColor::standardAlle()
{
    const std::vector<TPrjTreeItem*> items = m_model->ItemsInViewOrder();
    // The table is built for the exact number of projects, then handed out by position: the first
    // item in view order gets colour 0, the next colour 1. Earlier changes are cleared first,
    // because every listed item is added again below.
    m_cw.CreateColorsOutOfConst(int(items.size()));
    TPrjTree* tree = GetPrjTree();
    if (tree)
        tree->ClearChanges();
    for (size_t i = 0; i < items.size(); ++i) {
        items[i]->Color = m_cw.GetColor(int(i));
        if (tree)
            tree->AddIsChanged(items[i]);
    }
    vstProjekt->viewport()->update();
    // The focused project has a new colour too, and the button over its cell must take it over.
    PlaceColorButton();
}

void TDialogProjektColor::standardEins()
{
    TPrjTreeItem* pti = FocusedPrj();
    if (!pti) {
        ShowInfoMsg(QStringLiteral("Bitte zuerst ein Projekt auswählen"));
        return;
    }
    // The next colour follows from the row shown directly above, whatever its level in the tree.
    // The top row has none above it and starts from 0.
    const TPrjTreeItem* above = m_model->PtiFromIndex(vstProjekt->indexAbove(vstProjekt->currentIndex()));
    pti->Color = m_cw.GetNextColor(above ? above->Color : 0);
    if (TPrjTree* tree = GetPrjTree())
        tree->AddIsChanged(pti);
    vstProjekt->viewport()->update();
    PlaceColorButton();
}

void TDialogProjektColor::accept()
{
    // The database comes first: if saving fails, the option for the calendar is not changed
    // either, and OK can be tried again.
    try {
        if (TPrjTree* tree = GetPrjTree())
            tree->SaveColorsToDB();
    } catch (const std::exception& e) {
        // nothing was written: the dialog stays open with the colours chosen
        ShowErrorMsg(ExceptionText(e));
        return;
    }
    if (Global())
        Global()->Colors.UsePrjColors = cbUsePrjColors->isChecked();
    // The window position is a convenience, so a failure to store it does not stop the dialog from
    // closing.
    try {
        SaveFormPosition(TExtIniTyp::teRegistry, QString(), this, {}, false, true);
    } catch (const std::exception&) {
    }
    QDialog::accept();
}

void TDialogProjektColor::reject()
{
    // a later OK elsewhere must not write what was dropped here
    for (auto it = m_loaded.cbegin(); it != m_loaded.cend(); ++it)
        it.key()->Color = it.value();
    if (TPrjTree* tree = GetPrjTree())
        tree->ClearChanges();
    try {
        SaveFormPosition(TExtIniTyp::teRegistry, QString(), this, {}, false, true);
    } catch (const std::exception&) {
    }
    QDialog::reject();
}

int RunDlgProjektColor(QWidget* parent, const QString& rechteFilter)
{
    TDialogProjektColor dlg(parent);
    // The filter must be set before the dialog runs, since the first show event reads it while
    // filling the tree.
    dlg.SetRechteFilter(rechteFilter);
    // Callers get mrOk or mrCancel instead of Qt's result codes; anything but Accepted counts as
    // cancelled.
    return RunDialog(dlg) == QDialog::Accepted ? mrOk : mrCancel;
}
