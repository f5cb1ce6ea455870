#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// What "in Zwischenablage Kopieren" puts on the clipboard: the message, an empty line and the
// statement's lines, each followed by a line break.
QString SQLErrorClipboardText(const QString& message, const QStringList& sqlLines);

// The box that shows a failed statement so that the user can pass it on to support. Message
// and statement are shown as plain text; callers pass the statement text only, never bound
// values or secrets.
class TMsgboxSQLError final : public QDialog {
    Q_OBJECT
public:
    explicit TMsgboxSQLError(QWidget* parent = nullptr);

    void SetError(const QStringList& sqlLines, const QString& message);
    void CopyToClipboard() const;

private:
    QString m_message;
    QStringList m_lines;

    QLabel* LabelError = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* btnCopy = nullptr;
    QPushButton* Button1 = nullptr;
};

// Shows the box modally and frees it; callers raise their exception again afterwards.
void ShowSQLError(const QStringList& sqlLines, const QString& message);
