#pragma once

#include <QDate>
#include <QHash>
#include <QStringList>
#include <QWidget>

#include <functional>

class QPushButton;
class QTabBar;
class QTableWidget;
class TPopFormButton;
class TPopUpForm;
class TValueHistoryItem;
class TValueHistoryList;

// Edits a history of values valid from a date: a list of dates (the latest first), "Neu",
// "Löschen" and a date picker on the current cell. The host shows the values of the current
// entry in its own edits and moves them through the two callbacks.
class TFrameValueHistory final : public QWidget {
    Q_OBJECT
public:
    explicit TFrameValueHistory(QWidget* parent = nullptr);

    using ItemCallback = std::function<void(TValueHistoryItem* item)>;  // item null: none selected
    ItemCallback OnHistoryitemToControls;
    ItemCallback OnControlsToHistoryitem;
    std::function<void()> OnEdit;  // the host's record into edit state
    std::function<void(int tab)> OnTabChanged;

    void SetList(TValueHistoryList* list) { m_list = list; }
    TValueHistoryList* List() const { return m_list; }
    void Init();
    void FillListbox();
    TValueHistoryItem* GetAktHistoryItem() const;
    // The host's edits into the current entry, the record into edit state.
    void ChangeAktHistoryItem();
    // One of the host's edits changed (ignored while the host fills them).
    void EditItemChange(const QString& fieldName = {});
    bool ValueFieldChanged(const QString& fieldName) const { return m_changedFields.contains(fieldName); }
    bool ValueChanged() const { return m_valueChanged; }
    void SetReadOnly(bool on);
    void SetShowTabs(bool on);
    int TabIndex() const;

    QString EintrDatStr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void toControls(TValueHistoryItem* item);
    void markChanged();
    void neu();
    void loeschen();
    void cellEdited(int row);
    void applyDate(TValueHistoryItem* item, const QDate& date);
    void fillAndSelect(TValueHistoryItem* item);
    void placeButton();
    TPopUpForm* createDatePicker(QWidget* owner);
    QString dateText(const QDate& date);

    TValueHistoryList* m_list = nullptr;
    std::vector<TValueHistoryItem*> m_rows;
    bool m_valueChanged = false;
    QStringList m_changedFields;
    bool m_readOnly = false;
    bool m_filling = false;
    bool m_doEditItemChange = true;
    QHash<QDate, QString> m_dateTexts;
    QString m_dateTextFormat;

    QTabBar* TabControl = nullptr;
    QTableWidget* Grid = nullptr;
    TPopFormButton* BtnDatum = nullptr;
    QPushButton* BtnNeu = nullptr;
    QPushButton* BtnLoeschen = nullptr;
};
