#pragma once

#include "BereinigenWork.h"

#include <QDialog>

#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

// "Daten bereinigen": lists rows that no longer mean anything and deletes or repairs them after
// a question. The lists, questions and statements are TBereinigenWork's; the dialog shows them.
class TDialogBereinigen final : public QDialog {
    Q_OBJECT
public:
    explicit TDialogBereinigen(QWidget* parent = nullptr);

    int TabIndex() const { return m_work.TabIndex(); }
    // An index without a page shows the first page.
    void SetTabIndex(int index);
    const TBereinigenWork& Work() const { return m_work; }

private:
    // Runs one step of the work; an engine error shows the SQL error box and leaves the list.
    void run(const std::function<void()>& step);
    void showWork();

    TBereinigenWork m_work;

    QLabel* LbCount = nullptr;
    QPushButton* HelpBtn = nullptr;
    QPushButton* OKBtn = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabTL = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* btnLeerTL = nullptr;
    QPushButton* btnGlobTL = nullptr;
    QPushButton* btnTLDelete = nullptr;
    QPushButton* btnLink1 = nullptr;
    QPushButton* btnLink2 = nullptr;
    QWidget* TabVerlauf = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* btnLeerVerlauf = nullptr;
    QPushButton* btnVerlaufDelete = nullptr;
    QTableWidget* DBGrid = nullptr;
};

// Shows the clean-up dialog modally on the page of that index (the first page for an index
// without one).
void ShowDialogBereinigen(int tabIndex, QWidget* parent = nullptr);
