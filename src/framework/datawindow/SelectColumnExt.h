#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QListWidget;
class QPushButton;

// The column dialog: shows or hides columns by ticking them and reorders them with "nach oben"
// and "nach unten". The caller fills it and reads the result back after OK.
class TfrmSelectColumnExt final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelectColumnExt(QWidget* parent = nullptr);

    // Entries in column order: caption and ticked.
    void AddColumn(const QString& caption, bool visible, int tag);
    int Count() const;
    QString CaptionAt(int i) const;
    bool CheckedAt(int i) const;
    int TagAt(int i) const;

    // Asked when an entry is selected: whether it may move (true when not set).
    std::function<bool(int tag)> OnCanMove;

    bool CheckBoxVisible() const;
    void SetCheckBoxVisible(bool on);
    QString CheckBoxCaption() const;
    void SetCheckBoxCaption(const QString& text);
    bool CheckBoxChecked() const;
    void SetCheckBoxChecked(bool on);

    void MoveUp();
    void MoveDown();

    void accept() override;  // refuses an empty selection with a warning

private:
    void selectionChanged();

    QListWidget* clbList = nullptr;
    QCheckBox* cbWithFieldName = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QPushButton* BtnOben = nullptr;
    QPushButton* BtnUnten = nullptr;
};
