#pragma once

#include "IcsImport.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class TPopFormButton;
class TStringgridExt;

// "ics Import": lists the events of an iCalendar file as work entries of one employee, lets
// the user correct a row's project and imports the importable rows on OK.
class TDialogIcsImport final : public QDialog {
    Q_OBJECT
public:
    explicit TDialogIcsImport(QWidget* parent = nullptr);
    ~TDialogIcsImport() override;

    QString UserKuerzel() const { return m_userKuerzel; }
    // Looks up the employee's cost-centre number and names him in LabelUser.
    void SetUserKuerzel(const QString& value);
    // Asks for the file; an empty answer keeps everything. Tests answer it themselves.
    std::function<QString(QWidget* parent)> ChooseFile;
    // How long reading or saving runs before its progress (with "Abbrechen") shows.
    int ProgressDelayMs = 300;

    // Reads the file of EditFileName and fills the grid; an unreadable file empties it.
    void StartImport();
    // A project chosen for a row: every row is checked again.
    void ProjectChosen(int row, const QString& prjNr, const QString& prjBez);
    const TImportIcs& Import() const { return *m_icsImport; }

private:
    void chooseFile();
    void fillGrid();
    void fillRow(int row);
    void cellSelected(int row, int col);
    void okClicked();

    std::unique_ptr<TImportIcs> m_icsImport;
    QString m_userKuerzel;
    QString m_maNr;
    QString m_labelUserText;

    QLineEdit* EditFileName = nullptr;
    QPushButton* btnFileName = nullptr;
    QPushButton* btnStart = nullptr;
    QLabel* LabelUser = nullptr;
    TStringgridExt* sgImport = nullptr;
    TPopFormButton* pfbDaten = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnAbbrechen = nullptr;
    QPushButton* btnHilfe = nullptr;
};

// Opens the dialog for the logged-in user; the dialog table's "DlgIcsImport".
int RunDlgIcsImport(QWidget* parent);
