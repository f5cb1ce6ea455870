/*
 * Shows groups of activities as a tree whose rows point at the items under Root(), which hold the
 * data. The load methods clear the model and then replace the items; the rows come back with
 * FillGrid, which may first renumber the abbreviations. Edits go straight into the items, the
 * description through NewText and the remark through editRemark, and leave the grid with SaveToDB
 * or SaveToMobile.
 */
#include "FrameGridTaetigkeiten.h"

#include "ConnectionFactory.h"
#include "DialogMemoParam.h"
#include "DialogRunner.h"
#include "FavWork.h"
#include "MessageDlg.h"
#include "MyVirtualStringTree.h"
#include "PopFormButton.h"
#include "PopUpForm.h"
#include "Sprache.h"
#include "VstGridModel.h"
#include "WaitDialog.h"

#include <QKeyEvent>
#include <QSqlDatabase>

TFrameGridTaetigkeiten::TFrameGridTaetigkeiten(QWidget* parent) : TFrameGridCustom(parent)
{
    ResetDataList();
    vst->setAccessibleName(QStringLiteral("Tätigkeiten"));
    // The position in this list is the column number that CellText, CanEdit, NewText and KeyPress
    // test, so a new column in between shifts them all. Column 0 has neither caption nor text.
    SetColumns({QString(), QStringLiteral("Kürzel"), QStringLiteral("Bezeichnung"), QStringLiteral("Bemerkung")},
               {40, 70, 200, 100});
    AllowHeaderEditing = true;
    PopFormButton->setAccessibleName(QStringLiteral("Bemerkungen bearbeiten"));
    PopFormButton->OnCreatePopUpForm = [this](QWidget*) -> TPopUpForm* {
        if (auto* item = static_cast<TTaetigItem*>(PopUpNode()))
            editRemark(item, item->Bemerkung, false);
        // The editor has already run to its end inside this callback, so the button gets no form
        // to show.
        return nullptr;
    };
}

std::unique_ptr<TVstGridDataCustom> TFrameGridTaetigkeiten::CreateItem()
{
    auto item = std::make_unique<TTaetigItem>();
    item->hot = true;
    return item;
}

bool TFrameGridTaetigkeiten::PopupVisibleInColumn(int Column)
{
    return Column == 3 || TFrameGridCustom::PopupVisibleInColumn(Column);
}

QString TFrameGridTaetigkeiten::CellText(const TVstGridDataCustom* item, int column) const
{
    const auto* t = static_cast<const TTaetigItem*>(item);
    switch (column) {
    case 1: return t->Kuerzel();
    case 2: return t->Bezeich();
    case 3: return t->Bemerkung;
    default: return QString();
    }
}

bool TFrameGridTaetigkeiten::CanEdit(const TVstGridDataCustom*, int column) const { return column == 2; }

void TFrameGridTaetigkeiten::NewText(TVstGridDataCustom* item, int column, const QString& text)
{
    if (column == 2)
        static_cast<TTaetigItem*>(item)->SetBezeich(text);
}

bool TFrameGridTaetigkeiten::KeyPress(QKeyEvent* event)
{
    const QModelIndex cur = vst->currentIndex();
    const QString text = event->text();
    // Only a plain printable character opens the editor; Ctrl and Alt combinations, and keys typed
    // while a cell is being edited, go to the base class.
    if (!vst->IsEditing() && cur.isValid() && cur.column() == 3 && text.size() == 1 &&
        text[0].isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        PopupKey = text[0];
        editRemark(static_cast<TTaetigItem*>(Model()->ItemFromIndex(cur)), text, true);
        return true;
    }
    return TFrameGridCustom::KeyPress(event);
}

void TFrameGridTaetigkeiten::editRemark(TTaetigItem* item, const QString& start, bool fromKey)
{
    if (!item)
        return;
    QString text = start;
    if (fromKey)
        PopupKey = QChar();  // the editor has taken the key
    bool ok = false;
    if (RemarkEditor) {
        ok = RemarkEditor(text);
    } else {
        TDialogMemoParam dlg(this);
        dlg.setWindowTitle(QStringLiteral("Bemerkungen"));
        dlg.SetShowHelp(false);
        // From a key press the text is just that key and is handed over as such; from the button
        // it is the present remark. RemarkEditor gets either one as its starting text.
        if (fromKey && text.size() == 1)
            dlg.SetPopUpKey(text.at(0));
        else
            dlg.SetText(text);
        ok = RunDialog(dlg) == QDialog::Accepted;
        text = dlg.Text();
    }
    if (!ok)
        return;
    item->Bemerkung = text;
    // The item was written past the model, so the view has to be told that the cell changed.
    const QModelIndex index = Model()->IndexOfItem(item, 3);
    Q_EMIT Model()->dataChanged(index, index);
    vst->setFocus();
}

void TFrameGridTaetigkeiten::Checked(const QModelIndex& index, bool isChecked)
{
    if (!doOnChecked)
        return;
    const QModelIndex group = index.parent();
    if (group.isValid()) {
        // The group follows its children: checking the first gives 1 and checks the group, a
        // second gives 2 and changes nothing, clearing the last gives 0 and clears the group.
        const int k = vst->CheckChildrenCount(group);
        if ((k == 1 && isChecked) || (k == 0 && !isChecked))
            Model()->SetChecked(group, isChecked);
    }
    if (OnChecked)
        OnChecked(static_cast<TTaetigItem*>(Model()->ItemFromIndex(index))->Kuerzel(), isChecked);
}

void TFrameGridTaetigkeiten::FillGrid()
{
    if (DoGenerateKuerzel && !Root()->PartialLoad())
        Root()->GenerateKuerzel();
    // The top row is remembered by Id, since its index does not outlast the refill; -1 means there
    // was none.
    const TVstGridDataCustom* top = Model()->ItemFromIndex(vst->indexAt(QPoint(1, 1)));
    const int topId = top ? top->Id : -1;
    TFrameGridCustom::FillGrid();
    if (ExpandedByDefault)
        vst->expandAll();
    else
        vst->collapseAll();
    if (topId >= 0)
        if (const TVstGridDataCustom* again = FindRecByID(topId)) {
            vst->scrollTo(Model()->IndexOfItem(again), QAbstractItemView::PositionAtTop);
            return;
        }
    vst->scrollToTop();
}

void TFrameGridTaetigkeiten::LoadFromDB(const QString& Filter)
{
    Model()->Clear();  // the load frees the items the rows point at
    Root()->LoadFromDB(DatabaseConnection(), Filter);
}

void TFrameGridTaetigkeiten::LoadFromStringList(const QStringList& list)
{
    Model()->Clear();
    Root()->LoadFromStringList(list);
}

void TFrameGridTaetigkeiten::LoadFromFavoriten(const TFavWorkTaetig* favourites, const QString& Filter)
{
    // Without favourites the plain load runs; Filter counts only in that case.
    if (!favourites || favourites->Typ() == ftNone) {
        LoadFromDB(Filter);
        return;
    }
    Model()->Clear();
    Root()->LoadFromFavoriten(DatabaseConnection(),
                              [favourites](const QString& kuerzel) { return favourites->isFavorit(kuerzel); });
}

bool TFrameGridTaetigkeiten::SaveToDB()
{
    Model()->Clear();  // the rows are refilled below; none points at an item meanwhile
    // Failure is never a false result: the original exception goes on to the caller, after the
    // rows are back.
    try {
        Root()->SaveToDB(DatabaseConnection());
    } catch (...) {
        FillGrid();
        throw;
    }
    FillGrid();
    return true;
}

bool TFrameGridTaetigkeiten::SaveToMobile(TTaetigMobile& mobile, int* refused)
{
    // Set before the question, so the caller reads 0 when the user declines or the upload throws.
    if (refused)
        *refused = 0;
    if (AskYesNo(SprachStrings()->LoadStr(9213), 0) != mrYes)
        return false;
    TWaitDialog wait;
    wait.SetCancelButton(true);
    wait.SetProgressBar(true);
    int count = 0;
    bool ok = false;
    wait.BeginWait(QStringLiteral("Tätigkeiten werden hochgeladen"));
    try {
        ok = UploadTaetigkeiten(
            DatabaseConnection(), mobile, count,
            [&wait](int percent, const QString& line) {
                wait.SetProgressBarPosition(quint16(percent));
                wait.SetText2(line);
            },
            [&wait] { return wait.Cancel(); });
    } catch (...) {
        wait.EndWait();
        throw;
    }
    wait.EndWait();
    if (refused)
        *refused = count;
    return ok;
}

void TFrameGridTaetigkeiten::SortTaetigkeiten()
{
    // Sorts within each group; the groups keep their own order. FillGrid then carries the new
    // order into the abbreviations, if DoGenerateKuerzel is set and the load was not partial.
    for (THierarchieItem* g = Root()->GetFirstChild(); g; g = g->GetNextSibling())
        static_cast<TTaetigItem*>(g)->SortItems();
    FillGrid();
}
