#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// A question with a few named choices (title, instruction, content, and choice buttons whose
// caption is "text\nnote"). Gives the index of the chosen button, -1 when the window was
// closed without a choice. The program may route it to its task dialog.
using TEinstChoicePresenter = std::function<int(QWidget* parent, const QString& title, const QString& instruction,
                                                const QString& content, const QStringList& choices)>;
TEinstChoicePresenter SetEinstChoicePresenter(TEinstChoicePresenter presenter);
int EinstChoice(QWidget* parent, const QString& title, const QString& instruction, const QString& content,
                const QStringList& choices);
// Whether an imported setting of that name may overwrite the existing one of that dialog
// (dlgDisplayName: the dialog's display name).
bool EinstImportOverwrite(QWidget* parent, const QString& name, const QString& dlgDisplayName);
