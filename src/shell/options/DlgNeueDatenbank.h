#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

// "Neue Datenbank": name, description, data folder (local engine only) and whether the
// standard data are created. Showing proposes the next free folder beside the active
// database's folder and the active name + "1". OK runs the opener's creation while the dialog
// shows: when it throws, its message shows and the dialog stays open with the input.
class TDlgNeueDatenbank final : public QDialog {
    Q_OBJECT
public:
    // activeName: the active database; activeFolder: its folder, empty on the server engine.
    TDlgNeueDatenbank(const QString& activeName, const QString& activeFolder, QWidget* parent = nullptr);

    QString NewDBName() const;
    QString NewDBDescription() const;
    QString NewDBPath() const;  // "/"-terminated; empty on the server engine
    bool CreateData() const;
    void SetCreate(std::function<void()> create) { m_create = std::move(create); }

    QLineEdit* EditName() const { return m_editName; }
    QLineEdit* EditPath() const { return m_editPath; }

private:
    void btnSuchClick();
    void onOk();

    std::function<void()> m_create;

    QLineEdit* m_editName = nullptr;
    QLineEdit* m_editDescription = nullptr;
    QLineEdit* m_editPath = nullptr;
    QPushButton* m_btnSuch = nullptr;
    QCheckBox* m_cbStd = nullptr;
};
