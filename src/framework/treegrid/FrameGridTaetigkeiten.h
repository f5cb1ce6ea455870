#pragma once

#include "FrameGridCustom.h"
#include "TaetigItem.h"

#include <QChar>

class TFavWorkTaetig;
class TTaetigMobile;

// The activities grid: groups with their activities, abbreviations renumbered from the order
// of the list on each fill (not after a partial load), the description edited in place and
// the remark through its editor (a printable key in column 3 or the cell's button).
class TFrameGridTaetigkeiten final : public TFrameGridCustom {
    Q_OBJECT
public:
    explicit TFrameGridTaetigkeiten(QWidget* parent = nullptr);

    TTaetigItem* Root() const { return static_cast<TTaetigItem*>(DataList()); }

    bool DoGenerateKuerzel = true;
    bool ExpandedByDefault = true;
    bool doOnChecked = true;
    QChar PopupKey;  // the key that opened the remark editor, null otherwise
    TPopupTaetigTyp PopUpTaetigTyp() const { return Root()->PopUpTaetigTyp; }
    void SetPopUpTaetigTyp(TPopupTaetigTyp typ) { Root()->PopUpTaetigTyp = typ; }
    bool MultiSelect() const { return CheckType(); }
    void SetMultiSelect(bool on) { SetCheckType(on); }
    std::function<void(const QString& Taetig, bool isChecked)> OnChecked;
    // Edits a remark; false when cancelled. Unset: the memo editor ("Bemerkungen", no help).
    std::function<bool(QString& text)> RemarkEditor;

    void FillGrid() override;
    void LoadFromDB(const QString& Filter);
    void LoadFromStringList(const QStringList& list);
    void LoadFromFavoriten(const TFavWorkTaetig* favourites, const QString& Filter);
    // Database errors reach the caller; the table is then unchanged.
    bool SaveToDB();
    // Asks first; false when the user declines, the service's deletion fails or items are
    // refused (their count in refused).
    bool SaveToMobile(TTaetigMobile& mobile, int* refused = nullptr);
    void SortTaetigkeiten();

protected:
    std::unique_ptr<TVstGridDataCustom> CreateItem() override;
    bool PopupVisibleInColumn(int Column) override;
    QString CellText(const TVstGridDataCustom* item, int column) const override;
    bool CanEdit(const TVstGridDataCustom* item, int column) const override;
    void NewText(TVstGridDataCustom* item, int column, const QString& text) override;
    bool KeyPress(QKeyEvent* event) override;
    void Checked(const QModelIndex& index, bool isChecked) override;

private:
    void editRemark(TTaetigItem* item, const QString& start, bool fromKey);
};
