#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

// "Neue Datenbank": name, description, data folder (local engine only) and whether the
// standard data are created. Showing proposes the next free folder beside the active
// database's folder and the active name + "1".
class TDlgNeueDatenbank final : public QDialog {
    Q_OBJECT
public:
    // activeName: the active database; activeFolder: its folder, empty on the server engine.
    TDlgNeueDatenbank(const QString& activeName, const QString& activeFolder, QWidget* parent = nullptr);

    QString NewDBName() const;
    QString NewDBDescription() const;
    QString NewDBPath() const;  // "/"-terminated; empty on the server engine
    bool CreateData() const;

    QLineEdit* EditName() const { return m_editName; }
    QLineEdit* EditPath() const { return m_editPath; }

private:
    void btnSuchClick();

    QLineEdit* m_editName = nullptr;
    QLineEdit* m_editDescription = nullptr;
    QLineEdit* m_editPath = nullptr;
    QPushButton* m_btnSuch = nullptr;
    QCheckBox* m_cbStd = nullptr;
};
