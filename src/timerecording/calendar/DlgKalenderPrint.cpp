/*
 * Builds the print dialog in code and carries the print's hours and orientation in and out of it.
 * ShowDialogKalenderPrint works on copies of the hours: it passes them through
 * KalenderPrintDefaults, fills the dialog with SetWerte, runs it, and writes the caller's three
 * references only after OK. Callers count in fractional hours while the fields hold clock times,
 * so two small helpers convert in each direction.
 */
#include "DlgKalenderPrint.h"

#include "DialogRunner.h"
#include "HelpSystem.h"
#include "KalenderPrintRules.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cmath>

// Neither orientation button is checked here. Until SetWerte has run, Orientation() answers 1,
// because it only asks whether portrait is checked.
TDialogKalenderPrint::TDialogKalenderPrint(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogKalenderPrint"));
    setWindowTitle(QStringLiteral("Kalender drucken"));
    auto* layout = new QVBoxLayout(this);
    auto* range = new QGroupBox(QStringLiteral("Zeitbereich"), this);
    auto* grid = new QGridLayout(range);
    auto timeEdit = [range](const char* name, const QString& accessible) {
        auto* e = new QTimeEdit(range);
        e->setObjectName(QLatin1StringView(name));
        e->setAccessibleName(accessible);
        e->setDisplayFormat(QStringLiteral("HH:mm"));
        return e;
    };
    EditVon = timeEdit("EditVon", QStringLiteral("von"));
    EditBis = timeEdit("EditBis", QStringLiteral("bis"));
    int row = 0;
    for (const auto& [caption, edit] : {std::pair{QStringLiteral("von"), EditVon}, std::pair{QStringLiteral("bis"), EditBis}}) {
        auto* label = new QLabel(caption, range);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("Uhr"), range), row, 2);
        ++row;
    }
    layout->addWidget(range);
    auto* orientation = new QGroupBox(QStringLiteral("Ausrichtung"), this);
    auto* ol = new QVBoxLayout(orientation);
    rbHoch = new QRadioButton(QStringLiteral("Hochformat"), orientation);
    rbHoch->setObjectName(QStringLiteral("rbHoch"));
    rbHoch->setAccessibleName(QStringLiteral("Hochformat"));
    // Both buttons have the same group box as parent, which makes them exclude each other:
    // checking one releases the other.
    rbQuer = new QRadioButton(QStringLiteral("Querformat"), orientation);
    rbQuer->setObjectName(QStringLiteral("rbQuer"));
    rbQuer->setAccessibleName(QStringLiteral("Querformat"));
    ol->addWidget(rbHoch);
    ol->addWidget(rbQuer);
    layout->addWidget(orientation);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (const auto& [name, caption] : {std::pair{"btnOK", QStringLiteral("&OK")}, std::pair{"btnAbbrechen", QStringLiteral("&Abbrechen")},
                                        std::pair{"btnHilfe", QStringLiteral("&Hilfe")}}) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1StringView(name));
        // Drops the shortcut marker for screen readers, "&OK" becoming "OK"; it works on a copy,
        // so the button's caption keeps it.
        b->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
        buttons->addWidget(b);
        // The names are plain char pointers. The views compare the characters, where == on the
        // pointers would compare addresses.
        if (QLatin1StringView(name) == QLatin1StringView("btnOK")) {
            b->setDefault(true);
            connect(b, &QPushButton::clicked, this, &QDialog::accept);
        } else if (QLatin1StringView(name) == QLatin1StringView("btnAbbrechen")) {
            connect(b, &QPushButton::clicked, this, &QDialog::reject);
        } else {
            connect(b, &QPushButton::clicked, this, [] { ShowHelpContext(0); });
        }
    }
    layout->addLayout(buttons);
}

void ShowDialogKalenderPrint(QWidget* parent, double& startHour, double& endHour, int& orientation)
{
    double start = startHour, end = endHour;
    KalenderPrintDefaults(start, end);
    TDialogKalenderPrint dlg(parent);
    dlg.SetWerte(start, end, orientation);
    if (RunDialog(dlg) != QDialog::Accepted)
        return;
    startHour = dlg.StartHour();
    endHour = dlg.EndHour();
    orientation = dlg.Orientation();
}

namespace {
// Rounds to whole seconds, 7.5 hours becoming 27000 s or 07:30. Cutting off instead could lose a
// minute on screen: a product just below 29160 (8.1 hours) would show 08:05, not 08:06.
QTime kalPrintTimeOf(double hours) { return QTime(0, 0).addSecs(int(std::lround(hours * 3600))); }

// Dividing by a floating-point number keeps the fraction: 07:30 is 27000000 ms and gives 7.5.
double kalPrintHoursOf(const QTime& t) { return t.msecsSinceStartOfDay() / 3600000.0; }
}  // namespace

// Only the value 1 selects landscape; every other number falls back to portrait.
void TDialogKalenderPrint::SetWerte(double startHour, double endHour, int orientation)
{
    EditVon->setTime(kalPrintTimeOf(startHour));
    EditBis->setTime(kalPrintTimeOf(endHour));
    (orientation == 1 ? rbQuer : rbHoch)->setChecked(true);
}

double TDialogKalenderPrint::StartHour() const { return kalPrintHoursOf(EditVon->time()); }

double TDialogKalenderPrint::EndHour() const { return kalPrintHoursOf(EditBis->time()); }

int TDialogKalenderPrint::Orientation() const { return rbHoch->isChecked() ? 0 : 1; }
