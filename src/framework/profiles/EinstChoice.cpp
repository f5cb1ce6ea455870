/*
 * Asks the user to pick one of several named choices and returns the index of the pick. An
 * installed presenter gets the question first; without one, a dialog with one command link button
 * per choice is shown.
 */
#include "EinstChoice.h"
#include "DialogRunner.h"

#include <QCommandLinkButton>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A function-local static is created on first use, so a presenter can be set during static
// initialisation too.
TEinstChoicePresenter& einstChoicePresenter()
{
    static TEinstChoicePresenter presenter;
    return presenter;
}

int einstChoiceDialog(QWidget* parent, const QString& title, const QString& instruction, const QString& content,
                      const QStringList& choices)
{
    QDialog dlg(parent);
    dlg.setObjectName(QStringLiteral("EinstChoice"));
    dlg.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dlg);
    for (const QString& text : {instruction, content}) {
        if (text.isEmpty())
            continue;
        auto* label = new QLabel(text, &dlg);
        // The texts can contain profile names; as plain text, a "<" in them is not read as markup.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    for (int i = 0; i < choices.size(); ++i) {
        // Splits at the first line break: "Ja\nEinstellung überschreiben" gives the caption "Ja"
        // and the rest as note. Without a break there is no note.
        const qsizetype br = choices[i].indexOf(u'\n');
        const QString caption = br < 0 ? choices[i] : choices[i].left(br);
        auto* button = new QCommandLinkButton(caption, br < 0 ? QString() : choices[i].mid(br + 1), &dlg);
        button->setAccessibleName(caption);
        button->setAutoDefault(i == 0);
        // Codes start at 100 to stay clear of QDialog's own 0 and 1. The second button ends with
        // 101 and yields 1; closing the window ends with 0 and yields -1.
        QObject::connect(button, &QCommandLinkButton::clicked, &dlg, [&dlg, i] { dlg.done(100 + i); });
        layout->addWidget(button);
    }
    const int result = RunDialog(dlg);
    return result >= 100 ? result - 100 : -1;
}

}  // namespace

// Hands back the former presenter so that the caller can restore it. An empty one brings the
// built-in dialog back.
TEinstChoicePresenter SetEinstChoicePresenter(TEinstChoicePresenter presenter)
{
    TEinstChoicePresenter old = std::move(einstChoicePresenter());
    einstChoicePresenter() = std::move(presenter);
    return old;
}

int EinstChoice(QWidget* parent, const QString& title, const QString& instruction, const QString& content,
                const QStringList& choices)
{
    if (const TEinstChoicePresenter& p = einstChoicePresenter())
        return p(parent, title, instruction, content, choices);
    return einstChoiceDialog(parent, title, instruction, content, choices);
}

// Only "Ja" has index 0, so "Nein" and closing the window both keep the existing setting.
bool EinstImportOverwrite(QWidget* parent, const QString& name, const QString& dlgDisplayName)
{
    return EinstChoice(parent, QStringLiteral("Einstellung importieren"),
                       QStringLiteral("Die Einstellung ") + name + QStringLiteral(" für den ") + dlgDisplayName
                           + QStringLiteral(" ist bereits vorhanden"),
                       QStringLiteral("Soll die Einstellung überschrieben werden?"),
                       {QStringLiteral("Ja\nEinstellung überschreiben"), QStringLiteral("Nein")})
        == 0;
}
