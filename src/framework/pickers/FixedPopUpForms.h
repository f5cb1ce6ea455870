#pragma once

#include "PopUpForm.h"

#include <memory>

class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class THolidays;
class TMySpinEdit;
class TTableItem;

// Chooses a month of a year; the result is "mm/yy".
class TPopUpFormWahlMonat final : public TPopUpForm {
    Q_OBJECT
public:
    explicit TPopUpFormWahlMonat(QWidget* AOwner);

    QString ResultText() const override { return m_monat; }
    TPopupAccept AcceptRule() const override { return TPopupAccept::OnlyOk; }
    // The pressed month button, 1 to 12.
    int MarkedMonth() const;

    QToolButton* Buttons[12] = {};

protected:
    void FormShow() override;

private:
    void monthClicked(int month);

    QString m_monat;

    QLabel* Label1 = nullptr;
    TMySpinEdit* EditJahr = nullptr;
    QLabel* Label2 = nullptr;
};

// Chooses a holiday region from the holiday definitions of all countries.
class TPopUpFormWahlRegion final : public TPopUpForm {
    Q_OBJECT
public:
    explicit TPopUpFormWahlRegion(QWidget* AOwner);
    ~TPopUpFormWahlRegion() override;

    // The code of the selected region row; empty for a country row or none.
    QString SelectedRegion() const;
    QString ResultText() const override { return SelectedRegion(); }

protected:
    void FormShow() override;
    bool FormKeyPress(QKeyEvent* event) override;
    void DeliverResult() override;

private:
    bool selectRegion(const QString& code);

    std::unique_ptr<THolidays> m_holidays;

    QTreeWidget* TreeNT = nullptr;
};

// Sender: the picker; then the table name, its display name and its registry id.
using TPopUpClosedTableEvent = std::function<void(TPopUpForm* Sender, int mResult, const QString& TabName,
                                                  const QString& DisplayName, int TableID)>;

// Chooses a table of the table registry, or no table.
class TPopupFormWahlTabelle final : public TPopUpForm {
    Q_OBJECT
public:
    explicit TPopupFormWahlTabelle(QWidget* AOwner);

    bool ShowKeineTabelle() const { return m_showKeineTabelle; }
    void SetShowKeineTabelle(bool on);
    // A table row chooses it, none chooses no table and a heading nothing; a choice closes.
    void SelectTable(QTreeWidgetItem* item);

    QString TableName() const { return m_tableName; }
    QString DisplayName() const { return m_displayName; }
    int TableID() const { return m_tableID; }
    bool TabGewaehlt() const { return m_tabGewaehlt; }
    QString ResultText() const override { return m_tableName; }

    TPopUpClosedTableEvent PopUpClosedTable;

protected:
    void FormShow() override;
    bool FormKeyPress(QKeyEvent* event) override;
    void DeliverResult() override;

private:
    QString m_tableName;
    QString m_displayName;
    int m_tableID = -1;
    bool m_tabGewaehlt = false;
    bool m_showKeineTabelle = false;

    QTreeWidget* vst = nullptr;
    QPushButton* btnKeine = nullptr;
};
