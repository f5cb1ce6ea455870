/*
 * Edits one multi-line text in a plain text box above a row of buttons, and hands it back as it
 * stands or with its lines joined by a bar. The caller sets text and options, runs the dialog and
 * reads the text after acceptance; the dialog writes nothing back by itself. The window's position
 * is read at the end of construction and stored in done(), which accepting and rejecting both pass
 * through. A pick key takes over the text and blocks later SetText calls.
 */
#include "DialogMemoParam.h"

#include "ExtIniFile.h"
#include "FormPosition.h"
#include "HelpSystem.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kMemoHelpContext = 179;
}

TDialogMemoParam::TDialogMemoParam(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogMemoParam"));
    setWindowTitle(QStringLiteral("Projektparameter Memo"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setAccessibleName(QStringLiteral("Text"));
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control, so it cannot put a tab character into the text.
    Memo->setTabChangesFocus(true);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setAccessibleName(QStringLiteral("OK"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Abbrechen"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAccessibleName(QStringLiteral("Abbrechen"));
    CancelBtn->setAutoDefault(false);
    HelpBtn = new QPushButton(QStringLiteral("&Hilfe"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    HelpBtn->setAccessibleName(QStringLiteral("Hilfe"));
    HelpBtn->setAutoDefault(false);
    BtnSort = new QPushButton(QStringLiteral("Sortieren"), this);
    BtnSort->setObjectName(QStringLiteral("BtnSort"));
    BtnSort->setAccessibleName(QStringLiteral("Sortieren"));
    BtnSort->setAutoDefault(false);
    // Hidden to match m_showSort, which starts as false; SetShowSort keeps flag and button in
    // step.
    BtnSort->hide();
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, &TDialogMemoParam::help);
    connect(BtnSort, &QPushButton::clicked, this, &TDialogMemoParam::sortLines);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnSort);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(Memo);
    lay->addLayout(buttons);
    resize(420, 300);
    // A position that cannot be read is only logged, so the dialog opens all the same.
    try {
        LoadFormPosition(TExtIniTyp::teRegistry, QString(), this, {}, false, fsNormal, true, true);
    } catch (const std::exception& e) {
        qWarning("Memo editor position not read: %s", e.what());
    }
    Memo->setFocus();
}

TDialogMemoParam::~TDialogMemoParam() = default;

// QDialog sends accept() and reject() through here, so the position is stored on OK and on cancel
// alike. A failed store is logged and must not keep the dialog from closing.
void TDialogMemoParam::done(int result)
{
    try {
        SaveFormPosition(TExtIniTyp::teRegistry, QString(), this, {}, true, true);
    } catch (const std::exception& e) {
        qWarning("Memo editor position not stored: %s", e.what());
    }
    QDialog::done(result);
}

QString TDialogMemoParam::Text() const { return Memo->toPlainText(); }

void TDialogMemoParam::SetText(const QString& text)
{
    if (!m_popUpKey.isNull())
        return;
    Memo->setPlainText(text);
    caretToEnd();
}

QString TDialogMemoParam::LinesAsText() const { return Memo->toPlainText().split(QLatin1Char('\n')).join(QLatin1Char('|')); }

void TDialogMemoParam::SetLinesAsText(const QString& text)
{
    // The text "a|b" becomes the two lines a and b, and LinesAsText turns them into "a|b" again.
    Memo->setPlainText(text.split(QLatin1Char('|')).join(QLatin1Char('\n')));
}

void TDialogMemoParam::SetPopUpKey(QChar key)
{
    // A null key lifts the block on SetText and leaves the present text as it is.
    m_popUpKey = key;
    if (key.isNull())
        return;
    Memo->setPlainText(QString(key));
    caretToEnd();
}

void TDialogMemoParam::SetReadOnly(bool on)
{
    m_readOnly = on;
    Memo->setReadOnly(on);
}

void TDialogMemoParam::SetShowHelp(bool on)
{
    m_showHelp = on;
    HelpBtn->setVisible(on);
}

void TDialogMemoParam::SetShowCancel(bool on)
{
    m_showCancel = on;
    CancelBtn->setVisible(on);
}

void TDialogMemoParam::SetShowSort(bool on)
{
    m_showSort = on;
    BtnSort->setVisible(on);
}

void TDialogMemoParam::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        help();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TDialogMemoParam::help()
{
    if (m_showHelp)
        ShowHelpContext(kMemoHelpContext);
}

void TDialogMemoParam::sortLines()
{
    QStringList lines = Memo->toPlainText().split(QLatin1Char('\n'));
    // Lines that differ only in case keep their order: b, A, a becomes A, a, b.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    Memo->setPlainText(lines.join(QLatin1Char('\n')));
}

void TDialogMemoParam::caretToEnd() { Memo->moveCursor(QTextCursor::End); }
