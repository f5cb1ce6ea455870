/*
 * Builds a message box from a request and turns the way it was closed into a modal result.
 * InstallMessageDialog registers presentWithDialog, which makes a new box for each request and
 * either runs it through RunDialog or hands it to the responder. A button ends the box with
 * done(), and ModalResult reads that number back.
 */
#include "MessageDialog.h"

#include "DialogRunner.h"
#include "MessageDlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

TMessageDialogResponder& responder()
{
    static TMessageDialogResponder r;
    return r;
}

QStyle::StandardPixmap iconFor(int kind)
{
    switch (kind) {
    case mtWarning: return QStyle::SP_MessageBoxWarning;
    case mtError: return QStyle::SP_MessageBoxCritical;
    case mtConfirmation: return QStyle::SP_MessageBoxQuestion;
    default: return QStyle::SP_MessageBoxInformation;
    }
}

const char* const kBitProperty = "msgDlgBit";

int presentWithDialog(const TMsgDlgRequest& request)
{
    TMessageDialog dialog(request, QApplication::activeWindow());
    // This way skips RunDialog, so the box is not recorded as a running dialog while the responder
    // works. A responder that closes nothing leaves the result at 0, which reads as mrCancel.
    if (responder()) {
        responder()(dialog);
        return dialog.ModalResult();
    }
    RunDialog(dialog);
    return dialog.ModalResult();
}

}  // namespace

TMessageDialog::TMessageDialog(const TMsgDlgRequest& request, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(request.caption);
    setModal(true);

    auto* icon = new QLabel(this);
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(iconFor(request.kind), nullptr, this).pixmap(size, size));
    icon->setAlignment(Qt::AlignTop);

    // Messages carry texts from files and peers: never interpret them as rich text.
    QString text = request.text;
    // Pairs go first: turning each single \r into \n at once would make two breaks of one "\r\n".
    // "a\r\n\r\nb" becomes "a\r\n\nb" by the first replace and "a\n\nb" by the second, so the
    // empty line survives.
    text.replace(QStringLiteral("\n\r"), QStringLiteral("\n")).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_text = new QLabel(text, this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(m_text, 1);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    for (const TMsgDlgButton& b : request.buttonList) {
        auto* button = new QPushButton(b.caption, this);
        button->setProperty(kBitProperty, b.bit);
        // Push buttons in a QDialog are auto-default, so the focused one would take Enter; with
        // that off, Enter goes to the button marked isDefault.
        button->setAutoDefault(false);
        if (b.isDefault) {
            button->setDefault(true);
            button->setFocus();
        }
        // Copied, so that the click handler does not refer back to the request.
        const int result = b.modalResult;
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        buttonRow->addWidget(button);
        m_buttons.append(button);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttonRow);
}

QAbstractButton* TMessageDialog::Button(int bit) const
{
    for (QAbstractButton* b : m_buttons)
        if (b->property(kBitProperty).toInt() == bit)
            return b;
    return nullptr;
}

QString TMessageDialog::Text() const { return m_text->text(); }

int TMessageDialog::ModalResult() const
{
    // Escape and the close box reject the dialog (result 0).
    return result() == QDialog::Rejected ? int(mrCancel) : result();
}

void InstallMessageDialog() { SetMsgDlgPresenter(presentWithDialog); }

// An empty function switches back to running the boxes through RunDialog.
void SetMessageDialogResponder(TMessageDialogResponder r) { responder() = std::move(r); }
