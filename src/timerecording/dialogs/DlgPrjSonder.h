#pragma once

#include <QDialog>
#include <QList>
#include <QPair>

class QLabel;
class QPushButton;
class QTableWidget;

// The choice among several projects of one special function (vacation, sickness): the one the
// calendar writes the full-day entries on.
class TDialogPrjSonder final : public QDialog {
    Q_OBJECT
public:
    explicit TDialogPrjSonder(QWidget* parent = nullptr);

    int fSonder = 0;  // the special code; its name is language text 10400 + code
    // Number and description of each project, in the grid's order.
    void SetProjekte(const QList<QPair<QString, QString>>& rows);
    // The number of the row selected in the grid; empty without one.
    QString SelectedPrjNr() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTableWidget* DBGrid1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
};

// The name of special code c (language text 10400 + c).
QString SonderName(int code);
