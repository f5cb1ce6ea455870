/*
 * Shows a failed database statement with its error message and lets the user copy both as text.
 * ShowSQLError builds a local box, fills it through SetError and runs it with RunDialog. SetError
 * keeps the raw message and lines beside the widgets, and CopyToClipboard formats that kept copy,
 * so SetError has to come before the box is shown.
 */
#include "MsgboxSQLError.h"
#include "DialogRunner.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

QString SQLErrorClipboardText(const QString& message, const QStringList& sqlLines)
{
    // The first break ends the message, the second leaves the empty line. "Error" with the lines
    // "SELECT 1" and "FROM t" gives four lines, the last one also ended by a break.
    QString text = message + QLatin1Char('\n') + QLatin1Char('\n');
    for (const QString& line : sqlLines)
        text += line + QLatin1Char('\n');
    return text;
}

TMsgboxSQLError::TMsgboxSQLError(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MsgboxSQLError"));
    setWindowTitle(QStringLiteral("Fehler"));
    resize(528, 446);

    LabelError = new QLabel(this);
    LabelError->setObjectName(QStringLiteral("LabelError"));
    // A message may hold characters such as < that a label could otherwise take for markup.
    LabelError->setTextFormat(Qt::PlainText);
    LabelError->setWordWrap(true);
    LabelError->setTextInteractionFlags(Qt::TextSelectableByMouse);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setAccessibleName(QStringLiteral("SQL-Anweisung"));

    Label1 = new QLabel(QStringLiteral("Für Supportanfragen bitte diese Meldung kopieren und in eine eMail einfügen, "
                                       "nicht nur einen Screenshot verschicken."),
                        this);
    Label1->setWordWrap(true);

    btnCopy = new QPushButton(QStringLiteral("in Zwischenablage Kopieren"), this);
    btnCopy->setObjectName(QStringLiteral("btnCopy"));
    btnCopy->setAccessibleName(QStringLiteral("in Zwischenablage Kopieren"));
    // An auto-default button becomes the default one when it gets the focus, and Enter would then
    // copy instead of closing the box.
    btnCopy->setAutoDefault(false);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAccessibleName(QStringLiteral("OK"));
    Button1->setDefault(true);
    connect(btnCopy, &QPushButton::clicked, this, &TMsgboxSQLError::CopyToClipboard);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnCopy);
    buttons->addStretch();
    buttons->addWidget(Button1);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(LabelError);
    lay->addWidget(Memo1, 1);
    lay->addWidget(Label1);
    lay->addLayout(buttons);
}

void TMsgboxSQLError::SetError(const QStringList& sqlLines, const QString& message)
{
    m_message = message;
    m_lines = sqlLines;
    LabelError->setText(message);
    Memo1->setPlainText(sqlLines.join(QLatin1Char('\n')));
}

void TMsgboxSQLError::CopyToClipboard() const
{
    QGuiApplication::clipboard()->setText(SQLErrorClipboardText(m_message, m_lines));
}

void ShowSQLError(const QStringList& sqlLines, const QString& message)
{
    TMsgboxSQLError box;
    box.SetError(sqlLines, message);
    RunDialog(box);
}
