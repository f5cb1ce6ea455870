#pragma once

#include <QChar>
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The small modal editor of long texts: memo parameters and the remarks of activities.
class TDialogMemoParam final : public QDialog {
    Q_OBJECT
public:
    explicit TDialogMemoParam(QWidget* parent = nullptr);
    ~TDialogMemoParam() override;

    QString Text() const;
    // Ignored while a pick key is set: the typed key is the text then.
    void SetText(const QString& text);
    // The lines joined with "|"; writing splits at "|".
    QString LinesAsText() const;
    void SetLinesAsText(const QString& text);
    QChar PopUpKey() const { return m_popUpKey; }
    // The key that opened the editor becomes its whole text, the caret after it.
    void SetPopUpKey(QChar key);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool on);
    bool ShowHelp() const { return m_showHelp; }
    void SetShowHelp(bool on);
    bool ShowCancel() const { return m_showCancel; }
    void SetShowCancel(bool on);
    bool ShowSort() const { return m_showSort; }
    void SetShowSort(bool on);

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void help();
    void sortLines();
    void caretToEnd();

    QChar m_popUpKey;
    bool m_readOnly = false;
    bool m_showHelp = true;
    bool m_showCancel = true;
    bool m_showSort = false;

    QPlainTextEdit* Memo = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
    QPushButton* BtnSort = nullptr;
};
