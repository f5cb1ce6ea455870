#pragma once

#include "FrameGridCustom.h"
#include "SollStdRules.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>

class QMimeData;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TPopUpForm;

// MIME type of an employee or person group dragged from the dialog's lists.
inline const char* const kSollStdMaMime = "application/x-varodan-sollstd-ma";
// MIME type of a partial service's item dragged towards resource planning: key, employee name,
// project, partial service and hours, one a line.
inline const char* const kSollStdPlanMime = "application/x-varodan-sollstd-plan";

// A tree row standing for one header, item or sum row of a distribution list.
class TMultiRecRow final : public TVstGridDataCustom {
public:
    TMultiRecDataCustom* Data = nullptr;
};

// The distribution tree: a header per partial service (or one for the whole project), its
// employee and group rows, an empty row for adding and a sum row.
class TFrameMultiRecCustom : public TFrameGridCustom {
    Q_OBJECT
public:
    explicit TFrameMultiRecCustom(QWidget* parent = nullptr);

    // Fired after every add, percent edit and delete (item null for a delete).
    std::function<void(TFrameMultiRecCustom* sender, TMultiRecItemCustom* item)> OnAfterMaChange;

    TMultiRecList* List() const { return m_list; }
    // Applies a picked key to an item: its rate, the rest of the header's percent when it had
    // none, then the sums.
    virtual void ApplyPicker(TMultiRecItemCustom* item, const QString& key);
    virtual double GetStdSatz(const QString& key, int typ);  // the base knows no rates
    virtual void CalcItem(TMultiRecItemCustom* item) { item->SetSollStd(); }
    virtual void Verteilen(TMultiRecHeader* header) { header->PrzVerteilen(); }
    virtual void Init(const QString& prjNr, bool gesamt);
    // The picker of column 1 for the item (employee or person group); the base offers none.
    virtual TPopUpForm* CreatePicker(QWidget* owner, TMultiRecItemCustom* item);

    void AddMa(TMultiRecHeader* header, const QString& key, int typ);
    bool DeleteMa();
    void FillGrid() override;
    TMultiRecDataCustom* DataOf(const TVstGridDataCustom* row) const;
    TMultiRecHeader* HeaderOf(const TVstGridDataCustom* row) const;
    // Headers whose rows are shown.
    QList<TMultiRecHeader*> ExpandedHeaders() const;
    void ExpandHeader(TMultiRecHeader* header);
    // The header an employee or group dropped at the viewport point goes to; null on a sum row.
    TMultiRecHeader* DropTarget(const QPoint& pos) const;

protected:
    std::unique_ptr<TVstGridDataCustom> CreateItem() override;
    bool PopupVisibleInColumn(int Column) override { return Column == 1; }
    QString CellText(const TVstGridDataCustom* item, int column) const override;
    bool CanEdit(const TVstGridDataCustom* item, int column) const override;
    void NewText(TVstGridDataCustom* item, int column, const QString& text) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    TMultiRecList* m_list = nullptr;
};

// The budget-hours tree over a TSollStdList of the project.
class TFrameSollStunden final : public TFrameMultiRecCustom {
    Q_OBJECT
public:
    using TFrameMultiRecCustom::TFrameMultiRecCustom;

    void Init(const QString& prjNr, bool gesamt) override;
    double GetStdSatz(const QString& key, int typ) override;
    TPopUpForm* CreatePicker(QWidget* owner, TMultiRecItemCustom* item) override;
    // The drag data of a named item of a partial service; empty data for any other row.
    std::unique_ptr<QMimeData> PlanMimeOf(const TVstGridDataCustom* row) const;
    bool VerteilungErlaubt() const { return m_sollStd && m_sollStd->VerteilungErlaubt(); }
    void SaveSollStunden();
    void GesamtstundenVerteilen(const TFrameSollStunden& gesamt);
    TSollStdList* SollStdList() const { return m_sollStd.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<TSollStdList> m_sollStd;
    QString m_prjNr;
    bool m_gesamt = false;
    QPoint m_pressPos{-1, -1};  // where a left press began; (-1, -1) without one
};

// Derives budget hours from order sums: employees and person groups get a percentage of the
// whole project (copied into every partial service) or of each partial service. Modeless, one
// at a time.
class TDialogSollStdAuftragSum final : public QDialog {
    Q_OBJECT
public:
    // The open dialog brought to the front, or a new one for the project.
    static TDialogSollStdAuftragSum* Open(const QString& prjNr, std::function<void()> onAfterOK,
                                          QWidget* parent = nullptr);
    static TDialogSollStdAuftragSum* Instance();

    // The drag data of a list row.
    static std::unique_ptr<QMimeData> MimeOf(QTableWidget* grid, int row, bool group);
    void AddByButton();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    TDialogSollStdAuftragSum(const QString& prjNr, std::function<void()> onAfterOK, QWidget* parent);
    void gesamtChanged();
    void ok();
    void updateAddHint();

    QString m_prjNr;
    std::function<void()> m_onAfterOK;
    bool m_positioned = false;
    static QPointer<TDialogSollStdAuftragSum> s_instance;

    QTabWidget* PageMa = nullptr;  // "Mitarbeiter", "Personalgruppen"
    QTableWidget* GridMa = nullptr;
    QTableWidget* GridGrp = nullptr;
    QTabWidget* PageTrees = nullptr;  // "Gesamt", "Teilleistungen"
    TFrameSollStunden* FrameGesamt = nullptr;
    TFrameSollStunden* FrameTl = nullptr;
    QPushButton* BtnAdd = nullptr;
    QPushButton* BtnRemove = nullptr;
    QPushButton* BtnEinsatzplanung = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;
};
