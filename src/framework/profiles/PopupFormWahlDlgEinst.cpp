/*
 * Shows the tree of settings profiles in a popup and records the chosen one as its result.
 * FormShow fills the model from EinstWork, which has to be set before, and preselects the row that
 * matches Index. A click on a profile closes the popup, and DeliverResult turns the tree's current
 * row into Index and SelectedEinst, from which ResultText takes the name.
 */
#include "PopupFormWahlDlgEinst.h"

#include "EinstWork.h"
#include "ExceptionText.h"
#include "HierarchieViews.h"
#include "MessageDlg.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <exception>

namespace {

// The role holds a void pointer to the THierarchieItem base, so the cast goes back to that type
// first and only then down to TEinstData.
TEinstData* einstOfIndex(const QModelIndex& index)
{
    return index.isValid()
               ? static_cast<TEinstData*>(static_cast<THierarchieItem*>(index.data(HierarchieItemRole).value<void*>()))
               : nullptr;
}

}  // namespace

TPopupFormWahlDlgEinst::TPopupFormWahlDlgEinst(QWidget* owner)
    : TPopUpForm(owner, QStringLiteral("PopupFormWahlDlgEinst"), QSize(260, 300))
{
    setObjectName(QStringLiteral("PopupFormWahlDlgEinst"));
    m_model = new QStandardItemModel(this);
    m_vst = new QTreeView(this);
    m_vst->setObjectName(QStringLiteral("vst"));
    m_vst->setAccessibleName(QStringLiteral("Einstellungen"));
    m_vst->setHeaderHidden(true);
    m_vst->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // setModel gives the view a new selection model, so it has to run before the connection to
    // currentChanged.
    m_vst->setModel(m_model);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(RimWidth, RimWidth, RimWidth, RimWidth);
    layout->addWidget(m_vst);

    connect(m_vst, &QTreeView::expanded, this, [this] { m_closeOnClick = false; });
    connect(m_vst->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { m_closeOnClick = true; });
    connect(m_vst, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        const TEinstData* node = einstOfIndex(index);
        if (m_closeOnClick && node && !node->IsFolder)
            ClosePopup(mrOk);
    });
}

TPopupFormWahlDlgEinst::~TPopupFormWahlDlgEinst() = default;

TEinstData* TPopupFormWahlDlgEinst::FocusedEinst() const { return einstOfIndex(m_vst->currentIndex()); }

QString TPopupFormWahlDlgEinst::ResultText() const { return SelectedEinst ? SelectedEinst->Name : QString(); }

void TPopupFormWahlDlgEinst::FormShow()
{
    TPopUpForm::FormShow();
    if (!EinstWork)
        return;
    try {
        EinstWork->EinstellungenTreeEinlesen(m_model, false);
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
        return;
    }
    for (TEinstData* node : EinstWork->ExpandList())
        if (node->Node())
            m_vst->expand(node->Node()->index());
    // The current profile is preselected.
    const QModelIndex none;
    QModelIndex found;
    // Depth-first search that ends at the first match: Index "42" finds the node with DBID 42. The
    // lambda calls itself, hence std::function.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int r = 0; r < m_model->rowCount(parent) && !found.isValid(); ++r) {
            const QModelIndex idx = m_model->index(r, 0, parent);
            const TEinstData* node = einstOfIndex(idx);
            if (node && !Index().isEmpty() && QString::number(node->DBID) == Index())
                found = idx;
            else
                walk(idx);
        }
    };
    walk(none);
    if (found.isValid()) {
        for (QModelIndex p = found.parent(); p.isValid(); p = p.parent())
            m_vst->expand(p);
        m_vst->setCurrentIndex(found);
        m_vst->scrollTo(found);
    }
    // The expand calls clear the flag through the expanded signal, and without a preselected
    // profile nothing has set it again.
    m_closeOnClick = true;
    m_vst->setFocus();
}

void TPopupFormWahlDlgEinst::DeliverResult()
{
    TEinstData* node = FocusedEinst();
    // A folder or no current row leaves Index and SelectedEinst as they were.
    if (!node || node->IsFolder)
        return;
    SetIndex(QString::number(node->DBID));
    // Points into the tree of EinstWork; set before the base call, so that ResultText already
    // gives the new name there.
    SelectedEinst = node;
    TPopUpForm::DeliverResult();
}
