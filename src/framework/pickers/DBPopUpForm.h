#pragma once

#include "DBPopupRules.h"
#include "PopUpForm.h"

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;
class TMemTable;
class TMemTableModel;
class TMyJvDBGrid;

// Base of the pickers that choose one row of a table shown in a data grid: the query is built
// from the picker's SELECT, its own condition, the caller's filter, the search text and the
// sort column and runs read-only; a title click sorts, typed keys jump to the first row whose
// index field starts with them, and column layout and order are kept per picker.
class TCustomDBPopUpForm : public TPopUpForm {
    Q_OBJECT
public:
    TCustomDBPopUpForm(QWidget* AOwner, TDBPopupKind kind, const QString& aFilter);
    ~TCustomDBPopUpForm() override;

    // Description of the chosen row (empty for pickers without one).
    QString Bezeich() const { return GetBezeich(); }
    QString ResultText() const override;
    TPopupAccept AcceptRule() const override;
    void SetIndexToPopupKey(const QString& aIndex, const QString& aPopUpKey) override;

    // Builds the query and reads the rows; a table this database lacks gives no rows, other
    // errors show the SQL error box and keep the picker open.
    void OpenData();
    // A condition of the caller's own with bound values: it runs as the picker's own text.
    void SetOwnFilter(const QString& filter, const TDBPopupBinds& binds);
    // The query as it ran last.
    TDBPopupQuery LastQuery() const { return m_lastQuery; }

    QString Filter() const { return m_filter; }
    QString SortField() const { return m_sortField; }
    bool SortDesc() const { return m_sortDesc; }
    bool ShowSuche() const { return m_showSuche; }
    TMemTable& Table() const { return *m_table; }
    // The grid's current row, -1 without rows.
    int CurrentRow() const;

protected:
    virtual QString GetBezeich() const;
    void FormShow() override;
    bool FormKeyPress(QKeyEvent* event) override;
    void LoadPopupSettings(TExtIniFile& ini) override;
    void SavePopupSettings(TExtIniFile& ini) override;
    // Adds the member's own value to the query (leavers, employees).
    virtual void FillParams(TDBPopupQueryParams& params) const;
    QString FieldValue(const QString& field) const;
    void SetShowSuche(bool on);
    QVBoxLayout* MainLayout() const { return m_layout; }

    TDBPopupKind m_kind;
    TDBPopupDef m_def;
    TDBPopupBinds m_filterBinds;
    QString m_filter;
    bool m_filterIsOwn = false;  // the member's project condition, not the caller's SQL

private:
    void titleClicked(int field);
    void gridKey(const QString& text);
    void selectRow(int row);

    QVBoxLayout* m_layout = nullptr;
    std::unique_ptr<TMemTable> m_table;
    TMemTableModel* m_model = nullptr;
    TDBPopupQuery m_lastQuery;
    TTypeAhead m_keys;
    QString m_sortField;
    bool m_sortDesc = false;
    bool m_showSuche = false;

protected:
    TMyJvDBGrid* DBGrid1 = nullptr;
    QWidget* PanelSuch = nullptr;
    QLabel* LabelSuch = nullptr;
    QLineEdit* EditSuch = nullptr;
    QPushButton* btnCloseSuche = nullptr;
};

// Shared by the cost-centre and employee pickers: the "leavers" check box and its setting.
class TDBPopUpFormAusgeschiedene : public TCustomDBPopUpForm {
    Q_OBJECT
public:
    TDBPopUpFormAusgeschiedene(QWidget* AOwner, TDBPopupKind kind, const QString& aFilter, bool boxVisible,
                               bool mitAusgeschiedene);
    bool MitAusgeschiedene() const { return m_mitAusgeschiedene; }

protected:
    void FormShow() override;
    void FillParams(TDBPopupQueryParams& params) const override;
    void LoadPopupSettings(TExtIniFile& ini) override;
    void SavePopupSettings(TExtIniFile& ini) override;

    bool m_mitAusgeschiedene = false;
    bool m_visibleShown = false;  // the box reacts only once the picker is visible

private:
    QCheckBox* cbAusgeschiedene = nullptr;
};

class TPopUpFormWahlKst final : public TDBPopUpFormAusgeschiedene {
    Q_OBJECT
public:
    TPopUpFormWahlKst(QWidget* AOwner, const QString& aFilter, bool aMitPersonal);

protected:
    QString GetBezeich() const override;
    void FillParams(TDBPopupQueryParams& params) const override;

private:
    bool m_mitPersonal;
};

class TPopUpFormWahlGrp final : public TCustomDBPopUpForm {
    Q_OBJECT
public:
    TPopUpFormWahlGrp(QWidget* AOwner, const QString& aFilter);
};

class TPopUpFormWahlTeillst final : public TCustomDBPopUpForm {
    Q_OBJECT
public:
    // Without a filter of the caller, only the project's partial services marked for pickers.
    TPopUpFormWahlTeillst(QWidget* AOwner, const QString& aFilter, const QString& aPrjNr);

protected:
    QString GetBezeich() const override;
};

class TPopUpFormWahlMA : public TDBPopUpFormAusgeschiedene {
    Q_OBJECT
public:
    TPopUpFormWahlMA(QWidget* AOwner, const QString& aFilter, bool aMitAusgeschiedene);
    virtual QString GetResult() const;
    QString ResultText() const override { return GetResult(); }

protected:
    TPopUpFormWahlMA(QWidget* AOwner, TDBPopupKind kind, const QString& aFilter, bool aMitAusgeschiedene);
};

// The employee picker with the alternative "selbst": the current user, resolved later.
class TPopUpFormWahlMASelf final : public TPopUpFormWahlMA {
    Q_OBJECT
public:
    TPopUpFormWahlMASelf(QWidget* AOwner, const QString& aFilter, bool aMitAusgeschiedene);
    QString GetResult() const override;

protected:
    void FormShow() override;

private:
    void selfChanged();

    QGroupBox* GroupBoxSelf = nullptr;
    QCheckBox* cbSelf = nullptr;
    QPushButton* Button1 = nullptr;
};

class TPopupFormWahlRg final : public TCustomDBPopUpForm {
    Q_OBJECT
public:
    // Without a filter of the caller, the invoices of that project.
    TPopupFormWahlRg(QWidget* AOwner, const QString& aFilter, const QString& aPrjNr);
};

class TPopUpFormWahlPersGrp final : public TCustomDBPopUpForm {
    Q_OBJECT
public:
    TPopUpFormWahlPersGrp(QWidget* AOwner, const QString& aFilter);

protected:
    QString GetBezeich() const override;
};
