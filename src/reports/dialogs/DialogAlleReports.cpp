/*
 * Shows the reports with their stored settings in a tree and lets the user open, edit, manage or
 * import them according to his rights. The settings store fills the tree model in fillTree(),
 * which runs when the dialog is shown and again after settings were managed or imported. The
 * actions start from the focused node, find its report through the report list, check the user's
 * rights, and then send a shell message or open the settings dialog. The store works with a plain
 * pointer to the rights object that this dialog owns, so the two have to be replaced together.
 */
#include "DialogAlleReports.h"

#include "ConnectionGlobals.h"
#include "DialogEinstSave.h"
#include "DialogRunner.h"
#include "EinstChoice.h"
#include "EinstWork.h"
#include "ExceptionText.h"
#include "FormList.h"
#include "HelpSystem.h"
#include "MessageDlg.h"
#include "RechteWork.h"
#include "ReportEinstFilter.h"
#include "ReportEinstTree.h"
#include "ShellMsg.h"
#include "Sprache.h"
#include "WindowTable.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

#include <exception>

namespace {

// Uses the given fallback when there are no language texts or the text for the id is empty. Both
// values go in with one arg() call, so a "%2" inside the first value, such as a setting's name, is
// not replaced by the second.
QString alleReportsMsg2(int id, const QString& r1, const QString& r2, const char* fallback)
{
    const TSprachStringsTxt* s = SprachStrings();
    const QString text = s ? s->GetMsgString2(id, r1, r2) : QString();
    return text.isEmpty() ? QString::fromUtf8(fallback).arg(r1, r2) : text;
}

QString alleReportsMsg(int id, const char* fallback)
{
    const TSprachStringsTxt* s = SprachStrings();
    const QString text = s ? s->GetMsgString(id, QString()) : QString();
    return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}

// Headings of the report registry: bold on a grey gradient with a silver frame.
class AlleReportsDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Entries other than headings keep the standard painting. A heading is drawn completely here,
    // so it shows no selection highlight.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const TEinstData* node = ReportEinstOf(index);
        if (!node || !node->IsHeader) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The view uses the same painter for the rows that follow, so pen and font must be
        // restored afterwards.
        painter->save();
        QLinearGradient gradient(option.rect.topLeft(), option.rect.bottomLeft());
        gradient.setColorAt(0, QColor(205, 205, 205));
        gradient.setColorAt(1, QColor(231, 231, 231));
        painter->fillRect(option.rect, gradient);
        painter->setPen(QColor(192, 192, 192));
        // drawRect() covers one pixel more than the width and height it is given. Taking one off
        // each keeps the frame within the row: a 100 by 20 row is outlined as 99 by 19.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        QFont font = option.font;
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(option.rect.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, node->Name);
        painter->restore();
    }
};

}  // namespace

TDialogAlleReports::TDialogAlleReports(QWidget* parent)
    : QDialog(parent),
      m_einstWork(std::make_unique<TEinstWork>(QStringLiteral("DlgReport%"), QStringLiteral("Berichte"))),
      m_rechte(std::make_unique<TRechteWork>())
{
    setObjectName(QStringLiteral("DialogAlleReports"));
    setWindowTitle(QStringLiteral("Übersicht über alle Berichte"));
    m_einstWork->ShowPublicPrivate = sppPublic;
    m_einstWork->ShowEmptyParents = false;
    // The store only borrows the rights; ownership stays with m_rechte.
    m_einstWork->SetRechte(m_rechte.get());

    m_model = new QStandardItemModel(this);
    vst = new QTreeView(this);
    vst->setObjectName(QStringLiteral("vst"));
    vst->setAccessibleName(QStringLiteral("Berichte"));
    vst->setHeaderHidden(true);
    vst->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vst->setExpandsOnDoubleClick(false);  // a double click opens
    vst->setContextMenuPolicy(Qt::CustomContextMenu);
    vst->setModel(m_model);
    vst->setItemDelegate(new AlleReportsDelegate(vst));
    LabelBesch = new QLabel(this);
    LabelBesch->setObjectName(QStringLiteral("LabelBesch"));
    LabelBesch->setAccessibleName(QStringLiteral("Beschreibung"));
    LabelBesch->setWordWrap(true);
    LabelBesch->setMinimumHeight(40);

    // Push buttons in a dialog are auto-default, so Enter could trigger whichever has the focus.
    // Switching that off leaves Enter to the OK button, the one made default below. The accessible
    // name drops the shortcut mark: "&Hilfe" is read as "Hilfe".
    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
        b->setAutoDefault(false);
        return b;
    };
    BtnOeffnen = button("BtnOeffnen", QStringLiteral("Bericht öffnen"));
    BtnBearbeiten = button("BtnBearbeiten", QStringLiteral("Bericht bearbeiten"));
    BtnEinstBearbeiten = button("BtnEinstBearbeiten", QStringLiteral("Einstellungen bearbeiten"));
    BtnImport = button("BtnImport", QStringLiteral("Einstellungen importieren"));
    OKBtn = button("OKBtn", QStringLiteral("&OK"));
    OKBtn->setDefault(true);
    CancelBtn = button("CancelBtn", QStringLiteral("&Schließen"));
    HelpBtn = button("HelpBtn", QStringLiteral("&Hilfe"));

    pmVst = new QMenu(this);
    pmVst->setObjectName(QStringLiteral("pmVst"));
    pmVst->addAction(QStringLiteral("&Öffnen"), this, [this] { OpenFocused(false); });
    pmVst->addAction(QStringLiteral("&Bearbeiten"), this, [this] { OpenFocused(true); });
    pmVst->addAction(QStringLiteral("&Einstellungen Bearbeiten"), this, [this] { ManageFocused(); });

    auto* side = new QVBoxLayout;
    for (QPushButton* b : {BtnOeffnen, BtnBearbeiten, BtnEinstBearbeiten, BtnImport})
        side->addWidget(b);
    side->addStretch();
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(vst, 1);
    left->addWidget(LabelBesch);
    top->addLayout(left, 1);
    top->addLayout(side);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(HelpBtn);
    bottom->addStretch();
    bottom->addWidget(OKBtn);
    bottom->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    resize(520, 460);

    connect(BtnOeffnen, &QPushButton::clicked, this, [this] { OpenFocused(false); });
    connect(BtnBearbeiten, &QPushButton::clicked, this, [this] { OpenFocused(true); });
    connect(BtnEinstBearbeiten, &QPushButton::clicked, this, [this] { ManageFocused(); });
    connect(BtnImport, &QPushButton::clicked, this, [this] { ImportSettings(); });
    // OK does the same as a double click: it opens the focused entry and does not itself close the
    // dialog.
    connect(OKBtn, &QPushButton::clicked, this, [this] { OpenFocused(false); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelpContext(0); });
    // The view gets its selection model with setModel(), so this connection has to come after that
    // call. Without a node the description is emptied.
    connect(vst->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        const TEinstData* node = ReportEinstOf(current);
        LabelBesch->setText(node ? node->Besch : QString());
    });
    connect(vst, &QTreeView::doubleClicked, this, [this] { OpenFocused(false); });
    connect(vst, &QTreeView::customContextMenuRequested, this,
            [this](const QPoint& at) { pmVst->popup(vst->viewport()->mapToGlobal(at)); });
    connect(vst, &QTreeView::expanded, this, [this](const QModelIndex& i) { ApplyReportEinstIcons(vst, i.parent()); });
    connect(vst, &QTreeView::collapsed, this, [this](const QModelIndex& i) { ApplyReportEinstIcons(vst, i.parent()); });

    // The file choice and the settings dialog are held as replaceable functions, and their callers
    // allow for unset ones. An empty path means that nothing was chosen.
    ChooseImportFile = [](QWidget* p) {
        return RunOpenFileDialog(p, QString(), QString(), QStringLiteral("Einstellungsdateien (*.ini)"));
    };
    // The dialog works directly on the caller's store, which must therefore outlive the run. True
    // tells ManageFocused() to read the tree again.
    ManageSettings = [](TEinstWork& store, QWidget* p) {
        TDialogEinstSave dlg(p);
        dlg.SetSaveMode(false);
        dlg.DlgName = store.DlgName();
        dlg.EinstWork = &store;
        return RunDialog(dlg) == QDialog::Accepted;
    };
}

TDialogAlleReports::~TDialogAlleReports() = default;

void TDialogAlleReports::SetDlgName(const QString& name) { m_einstWork->SetDlgName(name); }
// Drops the list read under the old table filter. The view is not refilled here; that happens with
// the next fillTree().
void TDialogAlleReports::SetOnlyTable(const QString& table)
{
    m_einstWork->OnlyTable = table;
    m_einstWork->ClearEinstList();
}
void TDialogAlleReports::SetShowEmptyFolders(bool on)
{
    m_einstWork->ShowEmptyFolders = on;
    m_einstWork->ClearEinstList();
}

// Takes over the new rights, which must not be null because rightOf() uses them without a check.
// The assignment destroys the old object while the store still points to it, so the new pointer
// has to be handed over at once.
void TDialogAlleReports::SetRechte(std::unique_ptr<TRechteWork> rechte)
{
    m_rechte = std::move(rechte);
    m_einstWork->SetRechte(m_rechte.get());
    m_einstWork->ClearEinstList();
}

// Gives the current user's right for a report and fills settingsList with the settings it is
// limited to. The callers read 1 as restricted, and ManageFocused() refuses at any value above 0.
// The second text the rights object returns is not needed here.
int TDialogAlleReports::rightOf(const QString& report, QString& settingsList) const
{
    QString read;
    settingsList.clear();
    return m_rechte->GetRechte(CurrentUserName(), report, read, settingsList, 0);
}

// The tree is filled on showing and not in the constructor, so table, folder and rights settings
// made in between still count.
void TDialogAlleReports::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. Filling the tree again then would lose the user's selection and open branches.
    if (event->spontaneous())
        return;
    LoadReportEinstPosition(this);
    fillTree();
    vst->setFocus();
}

// accept() and reject() both end here, so the position is saved whichever way the dialog closes,
// and while it is still on screen.
void TDialogAlleReports::done(int result)
{
    SaveReportEinstPosition(this);
    QDialog::done(result);
}

// Reads the settings anew and rebuilds the tree, with the first row selected afterwards. Nodes
// fetched before the call must not be used after it, because the store's list is cleared first.
void TDialogAlleReports::fillTree()
{
    QString list;
    const int right = rightOf(QStringLiteral("RepUser"), list);
    // a restricted user sees only the settings of his list
    const QList<int> ids = right == 1 ? TReportEinstFilter::Parse(list).Ids : QList<int>{};
    // The store takes the ids as one text: 3 and 17 become "3;17". For users who are not
    // restricted it stays empty.
    QStringList filter;
    for (int id : ids)
        filter << QString::number(id);
    try {
        m_einstWork->ClearEinstList();
        m_einstWork->EinstellungenTreeEinlesen(m_model, false, filter.join(QLatin1Char(';')));
    } catch (const std::exception& e) {
        // After a failed read the message is shown and the expanding and selecting below are
        // skipped.
        ShowErrorMsg(ExceptionText(e));
        return;
    }
    if (m_showExpanded)
        vst->expandAll();
    else
        for (TEinstData* node : m_einstWork->ExpandList())
            if (node->Node())
                vst->expand(node->Node()->index());
    ApplyReportEinstIcons(vst, QModelIndex());
    // Setting the current row also updates the description through currentChanged and gives the
    // buttons an entry to act on.
    if (m_model->rowCount() > 0)
        vst->setCurrentIndex(m_model->index(0, 0));
}

TEinstData* TDialogAlleReports::FocusedEinst() const { return ReportEinstOf(vst->currentIndex()); }

// Opens the branches above the node up to the top level, then selects it and scrolls to it. A null
// node or one without a tree item is ignored, so a lookup result can be passed in unchecked.
void TDialogAlleReports::FocusEinst(const TEinstData* node)
{
    if (!node || !node->Node())
        return;
    const QModelIndex i = node->Node()->index();
    for (QModelIndex p = i.parent(); p.isValid(); p = p.parent())
        vst->expand(p);
    vst->setCurrentIndex(i);
    vst->scrollTo(i);
}

// Sends the focused report or setting to the shell, to be edited if edit is set and opened
// otherwise. Headings, folders and nodes without a known report do nothing.
void TDialogAlleReports::OpenFocused(bool edit)
{
    const TEinstData* node = FocusedEinst();
    const TReportItem* report = node && ReportList() ? ReportList()->ReportItemByID(node->RepId) : nullptr;
    if (!report || report->isHeader)
        return;
    QString list;
    const bool restricted = rightOf(report->Name, list) == 1;
    if (edit && restricted) {
        ShowInfoMsg(QStringLiteral("Keine Rechte zum Bearbeiten dieses Berichts"));
        return;
    }
    // An id of -1 marks a node that is not a stored setting. Of these only the report's own entry
    // can be run.
    if (node->DBID == -1) {
        if (node->FolderType != efRoot)
            return;  // a public or private part
        // The condition groups as (restricted || edit) ? 1 : 0, so a restricted user who merely
        // opens the report sends the same 1 as someone editing it; only an unrestricted open sends
        // 0.
        SendShellMsg(ShellMsg::RunReport, report->ID, restricted || edit ? 1 : 0);
        return;
    }
    if (node->IsFolder)
        return;
    // Editing by a restricted user has already been refused above, so only opening is left to
    // check. With the settings 3 and 17 in his list, setting 5 is refused; an empty list sets no
    // limit here.
    if (!edit && restricted && !list.isEmpty() && !TReportEinstFilter::Parse(list).Contains(node->DBID)) {
        ShowInfoMsg(QStringLiteral("Keine Rechte zum Öffnen dieser Einstellung"));
        return;
    }
    SendShellMsg(ShellMsg::RunReportSetting, edit ? 1 : 0, ReportSettingParam(node->Name, report->ID, node->DBID));
}

// Opens the settings dialog for the report of the focused node. This is stricter than opening: any
// right value above 0 refuses it, not just 1.
void TDialogAlleReports::ManageFocused()
{
    const TEinstData* node = FocusedEinst();
    const TReportItem* report = node && ReportList() ? ReportList()->ReportItemByID(node->RepId) : nullptr;
    if (!report || report->isHeader || node->DlgName.isEmpty())
        return;
    QString list;
    if (rightOf(report->Name, list) > 0) {
        ShowInfoMsg(QStringLiteral("Keine Rechte zum Bearbeiten der Einstellungen dieses Berichts"));
        return;
    }
    // the caption is the report entry's name above the focused setting
    const TEinstData* reportNode = node;
    // Climbs until a node with a DlgId below 0 or one without a parent is reached, so the caption
    // is the same however deep the focused setting lies.
    while (reportNode->ParentEinst() && reportNode->DlgId >= 0)
        reportNode = reportNode->ParentEinst();
    // A store of its own, limited to this one dialog name, whereas m_einstWork covers all names
    // beginning with "DlgReport". It takes over the public or private view so that both show the
    // same kind of settings.
    TEinstWork store(node->DlgName, reportNode->Name);
    store.ShowPublicPrivate = m_einstWork->ShowPublicPrivate;
    if (ManageSettings && ManageSettings(store, this))
        fillTree();
}

// Imports a settings file in up to two passes: the first does not overwrite, and the second runs
// only after the user has agreed to it. Declining ends the import without a message.
void TDialogAlleReports::ImportSettings()
{
    const QString path = ChooseImportFile ? ChooseImportFile(this) : QString();
    if (path.isEmpty())
        return;
    try {
        QString dlg;
        QString name;
        int error = 0;
        // without a parent the store answers by error alone: the new row's id, or below 0
        m_einstWork->EinstellungImportieren(path, nullptr, false, false, dlg, name, error);
        // -4 reports that the setting already exists. The first pass has by then filled in name
        // and dlg, which the question shows to the user.
        if (error == -4) {
            if (!EinstImportOverwrite(this, name, TEinstWork::GetDisplayName(dlg)))
                return;
            m_einstWork->EinstellungImportieren(path, nullptr, true, false, dlg, name, error);
        }
        // Catches the remaining negative results of either pass; from here on error holds the id
        // of the imported row.
        if (error < 0) {
            ShowInfoMsg(alleReportsMsg(6401, "Die Datei ist keine Einstellungsdatei."));
            return;
        }
        // The tree has to be read again before focusing, since the new setting has no node until
        // then. With a result of 57, the node with database id 57 is selected.
        fillTree();
        FocusEinst(m_einstWork->FindEinstByDBID(error));
        ShowInfoMsg(alleReportsMsg2(6410, name, TEinstWork::GetDisplayName(dlg),
                                    "Die Einstellung %1 für den %2 wurde importiert."));
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
    }
}

void RegisterAlleReportsDialog()
{
    // A new dialog is built for each call and lives only while it runs. Its result is translated
    // into the mrOk and mrCancel codes that the registry returns.
    RegisterDialog(QStringLiteral("DlgBericht"), [](QWidget* parent) {
        TDialogAlleReports dlg(parent);
        return RunDialog(dlg) == QDialog::Accepted ? int(mrOk) : int(mrCancel);
    });
}
