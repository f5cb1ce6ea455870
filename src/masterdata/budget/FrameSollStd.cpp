/*
 * Shows a project's budget hours as a tree of headers with their employees or person groups, and
 * hosts two such trees, the whole project and its partial services, in a dialog. Tree rows hold
 * only bare pointers into a list that owns the data, so structural changes go into the list first
 * and FillGrid then rebuilds the rows. A change in the project tree reaches the dialog through
 * OnAfterMaChange, which spreads the hours over the partial services. OK saves only the
 * partial-service tree. Each tree needs Init before it has a list to show, distribute or save.
 */
#include "FrameSollStd.h"

#include "DBPopUpForm.h"
#include "ExceptionText.h"
#include "ExtIniFile.h"
#include "FormPosition.h"
#include "GlobalLookups.h"
#include "MessageDlg.h"
#include "MyVirtualStringTree.h"
#include "PopFormButton.h"
#include "ShellMsg.h"
#include "SollStdRules.h"
#include "TeilleistungenWork.h"
#include "VarodanError.h"
#include "VstGridModel.h"
#include "ZahlText.h"
#include "Drawing.h"
#include "TextColors.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Percentages above 100.05 in bold red; editing stays with the tree's own editor link.
class TSollStdPrzDelegate final : public QStyledItemDelegate {
public:
    // Keeps the delegate it replaces as editLink, so that one has to live as long as this object
    // does.
    TSollStdPrzDelegate(TFrameMultiRecCustom* frame, QAbstractItemDelegate* editLink)
        : QStyledItemDelegate(frame), m_frame(frame), m_editLink(editLink)
    {
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // Only loading the editor is forwarded; creating it and writing back its value run through
        // QStyledItemDelegate.
        m_editLink->setEditorData(editor, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call fills the option from the model, so it has to come first; it would
        // overwrite the alignment, font and colour set below.
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() >= 2)
            option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
        if (index.column() != 2)
            return;
        // The check uses the item's stored percentage, not the displayed text. Rows whose data is
        // no item keep the normal look.
        const auto* item = dynamic_cast<const TMultiRecItemCustom*>(m_frame->DataOf(m_frame->Model()->ItemFromIndex(index)));
        if (item && SollStdPrzZuHoch(item->Prz)) {
            option->font.setBold(true);
            // selected, the bold text keeps the selection's colour: red on its blue could not be read
            option->palette.setColor(QPalette::Text, ColorToQColor(TextColors::WarnText));
        }
    }

private:
    TFrameMultiRecCustom* m_frame;
    QAbstractItemDelegate* m_editLink;
};

}  // namespace

// --- tree ---

TFrameMultiRecCustom::TFrameMultiRecCustom(QWidget* parent) : TFrameGridCustom(parent)
{
    ResetDataList();
    SetColumns({QString(), QStringLiteral("Mitarbeiter"), QStringLiteral("%"), QStringLiteral("Stunden"),
                QStringLiteral("Auftragssumme")},
               {30, 90, 60, 80, 110});
    // The argument vst->itemDelegate() is evaluated before setItemDelegate runs, so the new
    // delegate receives the tree's previous one and not itself.
    vst->setItemDelegate(new TSollStdPrzDelegate(this, vst->itemDelegate()));
    // Mouse and drag events of an item view arrive at its viewport, so the filter sits there and
    // not on vst. eventFilter is virtual, so a derived frame gets these events too.
    vst->viewport()->installEventFilter(this);
    vst->viewport()->setAcceptDrops(true);
    PopFormButton->setAccessibleName(QStringLiteral("Mitarbeiter oder Personalgruppe wählen"));
    PopFormButton->OnCreatePopUpForm = [this](QWidget* owner) -> TPopUpForm* {
        const TVstGridDataCustom* row = PopUpNode();
        auto* item = dynamic_cast<TMultiRecItemCustom*>(DataOf(row));
        // A missing row makes DataOf return null, so item is tested first and row->Typ is read
        // only when a row exists.
        if (!item || row->Typ != stNode)
            return nullptr;
        TPopUpForm* p = CreatePicker(owner, item);
        if (!p)
            return nullptr;
        p->SetIndex(item->Kuerzel);
        // The header is taken now and captured with the item, because the refill in the closing
        // callback replaces the row the picker was opened from.
        TMultiRecHeader* header = item->ParentHeader();
        p->PopUpClosed = [this, item, header](TPopUpForm*, int mr, const QString& result) {
            // A cancelled picker or an empty result leaves the item as it was; the refill and the
            // expanding below run in either case.
            if (mr == mrOk && !result.isEmpty())
                ApplyPicker(item, result);
            // the refill keeps an empty row for adding after the named ones
            FillGrid();
            ExpandHeader(header);
        };
        return p;
    };
}

// Without an override there is no picker: the null result makes the popup callback give up before
// it touches the form.
TPopUpForm* TFrameMultiRecCustom::CreatePicker(QWidget*, TMultiRecItemCustom*)
{
    return nullptr;
}

// Rows must be TMultiRecRow, since DataOf finds the data behind a row only through that type.
std::unique_ptr<TVstGridDataCustom> TFrameMultiRecCustom::CreateItem()
{
    return std::make_unique<TMultiRecRow>();
}

double TFrameMultiRecCustom::GetStdSatz(const QString&, int)
{
    return 0.0;
}

void TFrameMultiRecCustom::Init(const QString&, bool) {}

// Gives null for a null row as well as for a row of another type. Callers rely on this and pass in
// selections or hit-test results unchecked.
TMultiRecDataCustom* TFrameMultiRecCustom::DataOf(const TVstGridDataCustom* row) const
{
    const auto* r = dynamic_cast<const TMultiRecRow*>(row);
    return r ? r->Data : nullptr;
}

// A header row answers with its own header and an item row with the parent of its item; other data
// gives null.
TMultiRecHeader* TFrameMultiRecCustom::HeaderOf(const TVstGridDataCustom* row) const
{
    TMultiRecDataCustom* data = DataOf(row);
    if (auto* header = dynamic_cast<TMultiRecHeader*>(data))
        return header;
    auto* item = dynamic_cast<TMultiRecItemCustom*>(data);
    return item ? item->ParentHeader() : nullptr;
}

void TFrameMultiRecCustom::FillGrid()
{
    // Expansion is read from the current rows, so this has to happen before the reset. It is
    // remembered by header pointer because the row objects and indexes are replaced below.
    const QList<TMultiRecHeader*> expanded = ExpandedHeaders();
    ResetDataList();
    if (m_list) {
        for (const auto& header : m_list->List()) {
            auto headerRow = std::make_unique<TMultiRecRow>();
            headerRow->Typ = stHeader;
            headerRow->Data = header.get();
            TMultiRecRow* h = DataList()->AddChild(std::move(headerRow));
            // One empty row for adding stays after the named ones.
            if (header->MaList().empty() || !header->MaList().back()->Kuerzel.isEmpty())
                header->Add(std::make_unique<TSollStdMa>());
            // Runs after the empty entry was added, so that entry gets a row too. A header with
            // two named entries shows three item rows plus the sum row; the next refill finds the
            // last entry still empty and adds no other.
            for (const auto& item : header->MaList()) {
                auto row = std::make_unique<TMultiRecRow>();
                row->Data = item.get();
                h->AddChild(std::move(row));
            }
            // The sum row points at the header's own sum object, so recalculated totals need only
            // a repaint and no new row.
            auto sum = std::make_unique<TMultiRecRow>();
            sum->Typ = stFooter;
            sum->Data = header->Summe();
            h->AddChild(std::move(sum));
        }
    }
    // Expanding looks the headers up in the model, so it follows the base fill.
    TFrameGridCustom::FillGrid();
    for (TMultiRecHeader* header : expanded)
        ExpandHeader(header);
}

// Looks at top-level rows only, where FillGrid puts the headers. Besides the refill, the dialog's
// add button uses the result to find its target.
QList<TMultiRecHeader*> TFrameMultiRecCustom::ExpandedHeaders() const
{
    QList<TMultiRecHeader*> out;
    const QModelIndex root;
    for (int r = 0; r < Model()->rowCount(root); ++r) {
        const QModelIndex index = Model()->index(r, 0, root);
        if (vst->isExpanded(index))
            if (auto* header = dynamic_cast<TMultiRecHeader*>(DataOf(Model()->ItemFromIndex(index))))
                out << header;
    }
    return out;
}

// Compares data pointers, so it still finds the header after its row was rebuilt; a header that is
// not in the tree changes nothing.
void TFrameMultiRecCustom::ExpandHeader(TMultiRecHeader* header)
{
    const QModelIndex root;
    for (int r = 0; r < Model()->rowCount(root); ++r) {
        const QModelIndex index = Model()->index(r, 0, root);
        if (DataOf(Model()->ItemFromIndex(index)) == header)
            vst->expand(index);
    }
}

QString TFrameMultiRecCustom::CellText(const TVstGridDataCustom* row, int column) const
{
    const TMultiRecDataCustom* data = DataOf(row);
    if (!data)
        return QString();
    // A header repeats its text in columns 0 and 1 and shows the order sum in column 4; percentage
    // and hours stay blank there. On the other rows column 0 is blank.
    if (row->Typ == stHeader)
        return column <= 1 ? data->Text() : column == 4 ? data->AuftrSumText() : QString();
    switch (column) {
    case 1:
        return data->Text();
    case 2:
        return data->PrzText();
    case 3:
        return data->StdText();
    case 4:
        return data->AuftrSumText();
    default:
        return QString();
    }
}

bool TFrameMultiRecCustom::CanEdit(const TVstGridDataCustom* row, int column) const
{
    const auto* item = dynamic_cast<const TMultiRecItemCustom*>(DataOf(row));
    if (!item || row->Typ != stNode)
        return false;
    // The percentage opens only once the item has a Kuerzel, so in the empty row for adding only
    // column 1 can be edited. Hours and order sum cannot be typed.
    return column == 1 || (column == 2 && !item->Kuerzel.isEmpty());
}

void TFrameMultiRecCustom::NewText(TVstGridDataCustom* row, int column, const QString& text)
{
    auto* item = dynamic_cast<TMultiRecItemCustom*>(DataOf(row));
    if (!item)
        return;
    if (column == 1) {
        item->Kuerzel = text.trimmed();  // typed: no rate lookup
    } else if (column == 2) {
        // "7,5" and "7.5" alike; a text that is no number gives 0 as before
        double prz = 0;
        ReadZahlText(text, false, prz);
        // The percentage goes through SollStdSetPrz instead of a plain assignment, and only then
        // is the change reported, so the listener sees the item with its new share.
        SollStdSetPrz(*item, prz);
        if (OnAfterMaChange)
            OnAfterMaChange(this, item);
    }
    // Cells take their text from the items when painted, so a repaint is enough; this method adds
    // and removes no rows.
    vst->viewport()->update();
}

void TFrameMultiRecCustom::ApplyPicker(TMultiRecItemCustom* item, const QString& key)
{
    item->Kuerzel = key;
    item->StdSatz = GetStdSatz(key, item->ItemTyp);
    if (TMultiRecHeader* header = item->ParentHeader()) {
        // An item without a share gets what is left of 100: with a SumPrz of 85 it becomes 15. Its
        // own 0 adds nothing to that sum. A share already set is kept, so swapping the person does
        // not alter the distribution.
        if (item->Prz == 0.0)
            item->Prz = 100.0 - header->SumPrz();
        // The rate and the share must be set by now; the item is calculated before its header's
        // sums.
        CalcItem(item);
        header->CalcSummen();
    }
}

// typ is 1 for a person group and 0 for an employee. The entry goes into the header's list first,
// then the rows are rebuilt and the header opened so the addition is visible, and the listener is
// told last. A null header is ignored.
void TFrameMultiRecCustom::AddMa(TMultiRecHeader* header, const QString& key, int typ)
{
    if (!header)
        return;
    TMultiRecItemCustom* item = SollStdAddMa(*header, key, typ, GetStdSatz(key, typ));
    FillGrid();
    ExpandHeader(header);
    if (OnAfterMaChange)
        OnAfterMaChange(this, item);
}

bool TFrameMultiRecCustom::DeleteMa()
{
    auto* item = dynamic_cast<TMultiRecItemCustom*>(DataOf(SelectedRecord()));
    const TVstGridDataCustom* row = SelectedRecord();
    // Only item rows can be deleted; headers, sum rows and an empty selection return false, as
    // does a refusal by SollStdDeleteMa.
    if (!item || !row || row->Typ != stNode || !SollStdDeleteMa(item))
        return false;
    // The old rows still point at the removed item, so they are rebuilt before the listener runs.
    // The listener gets null in place of the item.
    FillGrid();
    if (OnAfterMaChange)
        OnAfterMaChange(this, nullptr);
    return true;
}

// A drop on a header or on one of its items counts for that header; sum rows and the empty area
// below the rows are no target.
TMultiRecHeader* TFrameMultiRecCustom::DropTarget(const QPoint& pos) const
{
    const TVstGridDataCustom* row = Model()->ItemFromIndex(vst->indexAt(pos));
    if (!row || row->Typ == stFooter)
        return nullptr;
    return HeaderOf(row);
}

bool TFrameMultiRecCustom::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == vst->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
            auto* de = static_cast<QDragMoveEvent*>(event);
            // Entering is accepted at any position, because Qt sends no move events to a widget
            // that refused the enter. The actual position is checked on each move and again on the
            // drop.
            if (de->mimeData()->hasFormat(QString::fromLatin1(kSollStdMaMime))
                && (event->type() == QEvent::DragEnter || DropTarget(de->position().toPoint())))
                de->acceptProposedAction();
            else
                de->ignore();
            // Returning true keeps the view's own drag handling from overriding the answer given
            // here.
            return true;
        }
        case QEvent::Drop: {
            auto* de = static_cast<QDropEvent*>(event);
            TMultiRecHeader* header = DropTarget(de->position().toPoint());
            const QStringList parts =
                QString::fromUtf8(de->mimeData()->data(QString::fromLatin1(kSollStdMaMime))).split(QLatin1Char('\n'));
            // The payload is the one MimeOf builds: key, name and group flag, one per line. The
            // name is not used here, but its line must exist for the flag to be the third part.
            if (!header || parts.size() < 3) {
                de->ignore();
                return true;
            }
            // The drop is answered before AddMa, whose change callback can open a question in the
            // dialog.
            de->acceptProposedAction();
            AddMa(header, parts.at(0), parts.at(2) == QLatin1String("1") ? 1 : 0);
            return true;
        }
        default:
            break;
        }
    }
    return TFrameGridCustom::eventFilter(watched, event);
}

void TFrameSollStunden::Init(const QString& prjNr, bool gesamt)
{
    m_prjNr = prjNr;
    m_gesamt = gesamt;
    m_sollStd = std::make_unique<TSollStdList>(prjNr, gesamt);
    m_sollStd->LoadSollStunden();
    // m_list is a plain pointer into m_sollStd, which owns the data. FillGrid reads m_list, so it
    // must be set before the refill.
    m_list = m_sollStd.get();
    FillGrid();
    // The project tree opens its first header, the same one the dialog's add button adds to.
    if (gesamt && !m_sollStd->List().empty())
        ExpandHeader(m_sollStd->List().front().get());
}

double TFrameSollStunden::GetStdSatz(const QString& key, int typ)
{
    // Before Init there is no list to ask, and the rate is 0.
    return m_sollStd ? m_sollStd->GetStdSatz(key, typ) : 0.0;
}

TPopUpForm* TFrameSollStunden::CreatePicker(QWidget* owner, TMultiRecItemCustom* item)
{
    if (item->ItemTyp == 1)
        return new TPopUpFormWahlPersGrp(owner, QString());
    return new TPopUpFormWahlMA(owner, QString(), false);
}

// The result is never null; a row that may not be dragged gives an object without formats, which
// the caller tests for. The five lines are key, name, project, partial service and hours.
std::unique_ptr<QMimeData> TFrameSollStunden::PlanMimeOf(const TVstGridDataCustom* row) const
{
    auto data = std::make_unique<QMimeData>();
    const auto* item = dynamic_cast<const TMultiRecItemCustom*>(DataOf(row));
    if (m_gesamt || !item || row->Typ != stNode || item->Kuerzel.isEmpty() || !item->ParentHeader())
        return data;
    // A person group leaves its name line empty but keeps the line, so the later fields stay in
    // place.
    const QString name = item->ItemTyp == 1 ? QString() : GetBezeichByKuerzel(item->Kuerzel);
    // Hours are written with two decimals and a point whatever the locale: 12.5 becomes "12.50".
    const QStringList lines = {item->Kuerzel, name, m_prjNr, item->ParentHeader()->Teillst, QString::number(item->Std, 'f', 2)};
    data->setData(QString::fromLatin1(kSollStdPlanMime), lines.join(QLatin1Char('\n')).toUtf8());
    return data;
}

bool TFrameSollStunden::eventFilter(QObject* watched, QEvent* event)
{
    // Items of a partial service are dragged towards resource planning (the whole project's are not).
    if (watched == vst->viewport() && !m_gesamt) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* me = static_cast<QMouseEvent*>(event);
            // A point of (-1, -1) means no drag is pending; a press with another button sets it as
            // well.
            m_pressPos = me->button() == Qt::LeftButton ? me->position().toPoint() : QPoint(-1, -1);
        } else if (event->type() == QEvent::MouseMove) {
            auto* me = static_cast<QMouseEvent*>(event);
            // The drag starts only after the platform's drag distance, so a click or a slight
            // tremor still selects or edits as usual.
            if ((me->buttons() & Qt::LeftButton) && m_pressPos.x() >= 0
                && (me->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
                // The row comes from where the button went down, since by now the cursor may be
                // over a neighbouring row.
                std::unique_ptr<QMimeData> data = PlanMimeOf(Model()->ItemFromIndex(vst->indexAt(m_pressPos)));
                // Cleared before exec, which runs its own event loop and can consume the release
                // event that would otherwise clear it.
                m_pressPos = QPoint(-1, -1);
                if (data->formats().isEmpty())
                    return false;
                // The drag object may be destroyed while exec runs, so the guarded pointer is
                // tested before deleteLater.
                QPointer<QDrag> drag = new QDrag(vst);
                // QDrag takes ownership of the mime data, hence the release.
                drag->setMimeData(data.release());
                drag->exec(Qt::CopyAction);
                if (drag)
                    drag->deleteLater();  // not left behind with the tree
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_pressPos = QPoint(-1, -1);
        }
    }
    // Events not used up here go on to the base filter, which handles employees dropped onto the
    // tree.
    return TFrameMultiRecCustom::eventFilter(watched, event);
}

void TFrameSollStunden::SaveSollStunden()
{
    // Does nothing until Init has created a list.
    if (m_sollStd)
        m_sollStd->SaveSollStunden();
}

void TFrameSollStunden::GesamtstundenVerteilen(const TFrameSollStunden& gesamt)
{
    // Both trees need a list; without one this tree stays as it is. The refill follows because the
    // distribution may change the entries behind the rows.
    if (!m_sollStd || !gesamt.m_sollStd)
        return;
    m_sollStd->GesamtstundenVerteilen(*gesamt.m_sollStd);
    FillGrid();
}

// --- dialog ---

QPointer<TDialogSollStdAuftragSum> TDialogSollStdAuftragSum::s_instance;

// s_instance is a QPointer, so it turns null by itself when the dialog is destroyed.
TDialogSollStdAuftragSum* TDialogSollStdAuftragSum::Instance()
{
    return s_instance.data();
}

TDialogSollStdAuftragSum* TDialogSollStdAuftragSum::Open(const QString& prjNr, std::function<void()> onAfterOK,
                                                         QWidget* parent)
{
    // While a dialog is open it is only brought to the front; prjNr, onAfterOK and parent take
    // effect only when a new one is created.
    if (s_instance) {
        s_instance->showNormal();
        s_instance->raise();
        s_instance->activateWindow();
        return s_instance;
    }
    s_instance = new TDialogSollStdAuftragSum(prjNr, std::move(onAfterOK), parent);
    s_instance->show();
    return s_instance;
}

TDialogSollStdAuftragSum::TDialogSollStdAuftragSum(const QString& prjNr, std::function<void()> onAfterOK,
                                                   QWidget* parent)
    : QDialog(parent), m_prjNr(prjNr), m_onAfterOK(std::move(onAfterOK))
{
    setObjectName(QStringLiteral("DialogSollStdAuftragSum"));
    // Closing deletes the dialog, which clears s_instance and lets the next Open build a fresh one
    // for its project.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Budget-Stunden aus Auftragssumme ermitteln"));
    auto* layout = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    layout->addLayout(body, 1);

    const auto makeGrid = [this](const char* name, const QString& accName) {
        auto* grid = new QTableWidget(0, 2, this);
        grid->setObjectName(QString::fromLatin1(name));
        grid->setAccessibleName(accName);
        grid->setHorizontalHeaderLabels({QStringLiteral("Kürzel"), QStringLiteral("Name")});
        grid->verticalHeader()->hide();
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->horizontalHeader()->setStretchLastSection(true);
        // Presses arrive at the viewport; eventFilter turns them into drags.
        grid->viewport()->installEventFilter(this);
        return grid;
    };
    PageMa = new QTabWidget(this);
    PageMa->setObjectName(QStringLiteral("PageMa"));
    PageMa->setAccessibleName(QStringLiteral("Mitarbeiter und Personalgruppen"));
    GridMa = makeGrid("GridMa", QStringLiteral("Mitarbeiter"));
    GridGrp = makeGrid("GridGrp", QStringLiteral("Personalgruppen"));
    PageMa->addTab(GridMa, QStringLiteral("Mitarbeiter"));
    PageMa->addTab(GridGrp, QStringLiteral("Personalgruppen"));
    body->addWidget(PageMa, 2);

    const auto fill = [](QTableWidget* grid, const QList<QPair<QString, QString>>& rows) {
        for (const auto& [kuerzel, name] : rows) {
            const int r = grid->rowCount();
            grid->insertRow(r);
            // Column 0 must hold the key: AddByButton and MimeOf read it back from there.
            grid->setItem(r, 0, new QTableWidgetItem(kuerzel));
            grid->setItem(r, 1, new QTableWidgetItem(name));
        }
    };
    // If the selection cannot be read, the error is shown and the dialog is still built, with both
    // lists empty.
    try {
        const TSollStdAuswahl auswahl = SollStdAuswahlLesen();
        fill(GridMa, auswahl.Mitarbeiter);
        fill(GridGrp, auswahl.Gruppen);
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
    }

    auto* middle = new QVBoxLayout;
    BtnAdd = new QPushButton(QStringLiteral(">"), this);
    BtnAdd->setObjectName(QStringLiteral("BtnAdd"));
    BtnAdd->setAccessibleName(QStringLiteral("Hinzufügen"));
    middle->addStretch();
    middle->addWidget(BtnAdd);
    middle->addStretch();
    body->addLayout(middle);

    PageTrees = new QTabWidget(this);
    PageTrees->setObjectName(QStringLiteral("PageTrees"));
    PageTrees->setAccessibleName(QStringLiteral("Verteilung"));
    FrameGesamt = new TFrameSollStunden(this);
    FrameGesamt->setObjectName(QStringLiteral("FrameGesamt"));
    FrameGesamt->vst->setAccessibleName(QStringLiteral("Gesamt"));
    FrameTl = new TFrameSollStunden(this);
    FrameTl->setObjectName(QStringLiteral("FrameTl"));
    FrameTl->vst->setAccessibleName(QStringLiteral("Teilleistungen"));
    PageTrees->addTab(FrameGesamt, QStringLiteral("Gesamt"));
    PageTrees->addTab(FrameTl, QStringLiteral("Teilleistungen"));
    PageTrees->setCurrentWidget(FrameGesamt);
    body->addWidget(PageTrees, 5);

    auto* buttons = new QHBoxLayout;
    BtnRemove = new QPushButton(QStringLiteral("Mitarbeiter aus Teilleistung entfernen"), this);
    BtnEinsatzplanung = new QPushButton(QStringLiteral("Einsatzplanung öffnen"), this);
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    for (QPushButton* b : {BtnRemove, BtnEinsatzplanung, BtnOK, BtnCancel})
        b->setAccessibleName(b->text());
    BtnRemove->setObjectName(QStringLiteral("BtnRemove"));
    BtnEinsatzplanung->setObjectName(QStringLiteral("BtnEinsatzplanung"));
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    buttons->addWidget(BtnRemove);
    buttons->addWidget(BtnEinsatzplanung);
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);

    connect(BtnAdd, &QPushButton::clicked, this, &TDialogSollStdAuftragSum::AddByButton);
    connect(BtnRemove, &QPushButton::clicked, this, [this] {
        // The cast holds only while each page of PageTrees is a TFrameSollStunden; the removal
        // applies to the tree on the visible page.
        static_cast<TFrameSollStunden*>(PageTrees->currentWidget())->DeleteMa();
    });
    connect(BtnEinsatzplanung, &QPushButton::clicked, this, [] { SendShellMsg(ShellMsg::OpenWindowById, 20, 0); });
    BtnEinsatzplanung->setAcceptDrops(true);
    BtnEinsatzplanung->installEventFilter(this);
    connect(BtnOK, &QPushButton::clicked, this, &TDialogSollStdAuftragSum::ok);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(PageTrees, &QTabWidget::currentChanged, this, [this] { updateAddHint(); });
    // Only the project tree gets a listener, so changes in the partial-service tree are not
    // carried back to the total.
    FrameGesamt->OnAfterMaChange = [this](TFrameMultiRecCustom*, TMultiRecItemCustom*) { gesamtChanged(); };
    // The signal reports later page changes only, so the first tooltip is set by hand.
    updateAddHint();

    try {
        // If the project tree fails to load, FrameTl is not initialised and has no list;
        // distributing to it and saving it then do nothing.
        FrameGesamt->Init(prjNr, true);
        FrameTl->Init(prjNr, false);
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
    }
    resize(900, 480);
}

void TDialogSollStdAuftragSum::updateAddHint()
{
    BtnAdd->setToolTip(PageTrees->currentWidget() == FrameGesamt
                           ? MasterdataText(5500, "Mitarbeiter / Personalgruppe dem Gesamtprojekt hinzufügen")
                           : MasterdataText(5501, "Mitarbeiter / Personalgruppe der Teilleistung hinzufügen"));
}

// Builds the payload the trees accept, for example "AB", "Name" and "0" on three lines for an
// employee, with "1" as the last line for a group. A row outside the grid gives an object without
// formats.
std::unique_ptr<QMimeData> TDialogSollStdAuftragSum::MimeOf(QTableWidget* grid, int row, bool group)
{
    auto data = std::make_unique<QMimeData>();
    if (row < 0 || row >= grid->rowCount())
        return data;
    const QString text = grid->item(row, 0)->text() + QLatin1Char('\n') + grid->item(row, 1)->text() + QLatin1Char('\n')
                         + (group ? QLatin1String("1") : QLatin1String("0"));
    data->setData(QString::fromLatin1(kSollStdMaMime), text.toUtf8());
    return data;
}

void TDialogSollStdAuftragSum::AddByButton()
{
    const bool group = PageMa->currentWidget() == GridGrp;
    QTableWidget* grid = group ? GridGrp : GridMa;
    const int row = grid->currentRow();
    if (row < 0)
        return;
    const QString key = grid->item(row, 0)->text();
    if (PageTrees->currentWidget() == FrameGesamt) {
        TMultiRecList* list = FrameGesamt->List();
        // Additions to the whole project go to the first header; with no list or an empty one the
        // click has no effect.
        if (list && !list->List().empty())
            FrameGesamt->AddMa(list->List().front().get(), key, group ? 1 : 0);
        return;
    }
    // Both the open headers and the header of the selected row are offered to SollStdAddZiel; if
    // it settles on none, the user is asked to open or select one.
    TMultiRecHeader* target = SollStdAddZiel(FrameTl->ExpandedHeaders(), FrameTl->HeaderOf(FrameTl->SelectedRecord()));
    if (!target) {
        ShowMessageDlg(MasterdataText(5502, "Bitte zuerst eine Teilleistung aufklappen oder auswählen."), mtInformation,
                       mbOK);
        return;
    }
    FrameTl->AddMa(target, key, group ? 1 : 0);
}

void TDialogSollStdAuftragSum::gesamtChanged()
{
    // The question appears only when VerteilungErlaubt returns false. Any answer but yes leaves
    // the partial services untouched, while the change in the project tree stays.
    if (!FrameTl->VerteilungErlaubt()
        && AskYesNo(MasterdataText(5503, "Die Budget-Stunden der Teilleistungen werden überschrieben. Fortfahren?"), 0)
               != mrYes)
        return;
    FrameTl->GesamtstundenVerteilen(*FrameGesamt);
}

void TDialogSollStdAuftragSum::ok()
{
    try {
        // The project tree is not saved itself; its figures count only as far as gesamtChanged has
        // spread them into FrameTl.
        FrameTl->SaveSollStunden();
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
        // After a failed save the dialog stays open with the entries, and the host's callback is
        // not called.
        return;
    }
    // Runs after the save, so a host that reloads reads the stored hours, and before accept, which
    // closes the dialog.
    if (m_onAfterOK)
        m_onAfterOK();
    accept();
}

void TDialogSollStdAuftragSum::showEvent(QShowEvent* event)
{
    if (!m_positioned) {
        // The position is loaded on the first show only; a later show would otherwise undo a move
        // by the user. The flag is set before loading, so a failed read is not repeated.
        m_positioned = true;
        try {
            LoadFormPosition(
                TExtIniTyp::teRegistry, QString(), this,
                [this](TExtIniFile& ini) {
                    // The stored page is limited to the two existing tabs: a value of 7 selects
                    // tab 1, a negative one tab 0.
                    PageMa->setCurrentIndex(qBound(0, ini.ReadInteger(objectName(), QStringLiteral("ActivePage"), 0), 1));
                },
                false, fsNormal, true, true);
        } catch (const std::exception& e) {
            qWarning("Budget-hours dialog position not read: %s", qUtf8Printable(ExceptionText(e)));
        }
    }
    QDialog::showEvent(event);
}

// Accepting and rejecting both end in done, so position and active tab are stored either way,
// while the window is still up. A failed write is only logged and does not keep the dialog from
// closing.
void TDialogSollStdAuftragSum::done(int r)
{
    try {
        SaveFormPosition(
            TExtIniTyp::teRegistry, QString(), this,
            [this](TExtIniFile& ini) { ini.WriteInteger(objectName(), QStringLiteral("ActivePage"), PageMa->currentIndex()); },
            true, true);
    } catch (const std::exception& e) {
        qWarning("Budget-hours dialog position not stored: %s", qUtf8Printable(ExceptionText(e)));
    }
    QDialog::done(r);
}

bool TDialogSollStdAuftragSum::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == BtnEinsatzplanung && (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop)) {
        // Enter and move events both derive from QDropEvent, so one cast covers all three types.
        auto* de = static_cast<QDropEvent*>(event);
        const bool plan = de->mimeData()->hasFormat(QString::fromLatin1(kSollStdPlanMime));
        if (!plan) {
            de->ignore();
            return true;
        }
        de->acceptProposedAction();
        // dropped there, the planning window opens as a click would open it
        if (type == QEvent::Drop)
            SendShellMsg(ShellMsg::OpenWindowById, 20, 0);
        return true;
    }
    const bool fromMa = watched == GridMa->viewport();
    if ((fromMa || watched == GridGrp->viewport()) && event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        QTableWidget* grid = fromMa ? GridMa : GridGrp;
        const int row = grid->rowAt(me->position().toPoint().y());
        if (me->button() == Qt::LeftButton && row >= 0) {
            // The row is selected by hand because the press is consumed below and the view does
            // not get to select it.
            grid->selectRow(row);
            // The drag starts on the press itself, without a minimum distance. Other buttons and
            // presses below the last row fall through to the normal handling.
            QPointer<QDrag> drag = new QDrag(grid);
            drag->setMimeData(MimeOf(grid, row, !fromMa).release());
            drag->exec(Qt::CopyAction);
            if (drag)
                drag->deleteLater();  // not left behind with the list
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
