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
