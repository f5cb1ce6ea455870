#pragma once

#include "FrameGridCustom.h"
#include "UeberstKontoEdit.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTabWidget;
class TPopUpForm;
class TPopupFormWahlUeberst;

// One page of the account dialog: year rows with their months over the dialog's month list.
// The running total is painted over its blank cell, green and bold for a manual balance.
class TFrameKontoGrid final : public TFrameGridCustom {
    Q_OBJECT
public:
    TFrameKontoGrid(TKontoSeite seite, TUeberstKontoEdit& konto, QWidget* parent = nullptr);

    TKontoSeite Seite() const { return m_seite; }
    void SetReadOnly(bool on) { m_readOnly = on; }
    // Rebuilds the rows from the month list (years closed).
    void Reload();
    // Opens every year once after a reload.
    void ExpandOnce();
    // Each column as wide as its caption and its widest text at the grid's font; while the page
    // is hidden, when it is shown.
    void FitColumns();
    // The month of a grid item (null for the root).
    static TUeberstMonat* MonatOf(const TVstGridDataCustom* item);

    // The remark editor of the focused row; key: the typed first character, or none.
    std::function<void(TUeberstMonat* m, QChar key)> OnEditRemark;
    // A balance changed here (typed or picked): both pages repaint.
    std::function<void()> OnBalanceChanged;

protected:
    QString CellText(const TVstGridDataCustom* item, int column) const override;
    bool CanEdit(const TVstGridDataCustom* item, int column) const override;
    void NewText(TVstGridDataCustom* item, int column, const QString& text) override;
    bool PopupVisibleInColumn(int Column) override;
    bool KeyPress(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    TPopUpForm* createPicker(QWidget* owner);

    TKontoSeite m_seite;
    TUeberstKontoEdit& m_konto;
    bool m_readOnly = false;
    bool m_expanded = false;
    bool m_fitDue = false;  // the rows changed while the page was hidden
};

// "Überstunden / Urlaubskonto": the monthly overtime and holiday account of one employee,
// manual balances and remarks corrected; OK saves.
class TDialogUeberstKonto final : public QDialog {
    Q_OBJECT
public:
    explicit TDialogUeberstKonto(QWidget* parent = nullptr);
    ~TDialogUeberstKonto() override;

    QString fMA;
    QString fMaName;
    bool fReadonly = false;
    void SetReadOnly(bool on);
    TUeberstKontoEdit& UeberstKto() { return m_konto; }

    // Loads the account of fMA; database errors propagate.
    void Laden();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void editRemark(TFrameKontoGrid* grid, TUeberstMonat* m, QChar key);
    void repaintGrids();

    TUeberstKontoEdit m_konto;
    bool m_loaded = false;
    bool m_positioned = false;

    QLabel* LabelName = nullptr;
    QTabWidget* PageControl = nullptr;
    TFrameKontoGrid* GridUeberst = nullptr;
    TFrameKontoGrid* GridUrlaub = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
};

// Opens the account dialog of an employee (number nr, shown with name) modally; returns the
// modal result. Errors while loading or saving are shown and give QDialog::Rejected.
int RunDialogUeberstKonto(QWidget* parent, const QString& nr, const QString& name, bool readOnly);
