/*
 * Lets the user pick a period and either one employee or everyone, then writes the matching time
 * entries to a text file. The edits and radio buttons hold the state: pickers and month buttons
 * write into them, and Spec turns them into the export's parameters. On OK the dates are checked
 * first, then a file name is asked for, and TTimesExport does the query and the writing.
 * ChooseFile and Today are replaceable functions with defaults set in the constructor.
 * RunDlgExportZeiten constructs the dialog, initialises it and runs it modally.
 */
#include "DlgExportZeiten.h"

#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "DBPopUpForm.h"
#include "DialogRunner.h"
#include "FieldText.h"
#include "HelpSystem.h"
#include "KalenderPopUpForms.h"
#include "MessageDlg.h"
#include "PopFormButton.h"
#include "VarodanError.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QSqlDatabase>

namespace {

constexpr int kExportZeitenHelp = 182;

QPushButton* zeitenButton(const char* name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1StringView(name));
    // The ampersand only marks the shortcut key, so it is taken out of the spoken name: "Monat
    // &zurück" becomes "Monat zurück".
    b->setAccessibleName(QString(caption).remove(u'&'));
    // In a dialog a push button would otherwise become the default while it has the focus, and
    // Enter would press it instead of OK.
    b->setAutoDefault(false);
    return b;
}

// Turns an edit's text into a date. Blank text and text that cannot be read both give an invalid
// date, so a caller that must tell them apart has to look at the text as well, as okClicked does.
QDate zeitenDate(const QLineEdit* edit)
{
    const QString text = edit->text().trimmed();
    if (text.isEmpty())
        return {};
    try {
        return FieldValueFromText(TFieldKind::fkDateTime, text).toDateTime().date();
    } catch (const std::exception&) {
        return {};
    }
}

// The counterpart of zeitenDate for filling an edit: the date goes through the same field kind,
// with midnight as its time, and an invalid date gives an empty text.
QString zeitenDateText(const QDate& d)
{
    return d.isValid() ? FieldToDisplayText(TFieldKind::fkDateTime, QDateTime(d, QTime(0, 0))) : QString();
}

// A picker button writing the picker's result into its edit.
TPopFormButton* zeitenPicker(const char* name, QLineEdit* edit, std::function<TPopUpForm*(QWidget*)> make, QWidget* parent)
{
    auto* button = new TPopFormButton(parent);
    button->setObjectName(QLatin1StringView(name));
    button->setAccessibleName(QStringLiteral("Suchen"));
    button->SetShowDropdownArrow(true);
    // The picker is built only when the button asks for it. The lambda therefore keeps its own
    // copy of make, which as a parameter is gone by then, and the edit must live as long as the
    // button.
    button->OnCreatePopUpForm = [edit, make](QWidget* owner) {
        TPopUpForm* picker = make(owner);
        picker->SetIndex(edit->text());
        picker->PopUpClosed = [edit](TPopUpForm*, int result, const QString& text) {
            // A picker closed with another result leaves the edit's text alone.
            if (result == mrOk)
                edit->setText(text);
        };
        return picker;
    };
    return button;
}

}  // namespace

TDlgExportZeiten::TDlgExportZeiten(QWidget* parent)
    : TDialogEinstCustom(QStringLiteral("DlgExportZeiten"), QStringLiteral("Export Zeiten"), parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ProfileBar());

    auto* maBox = new QGroupBox(QStringLiteral("Mitarbeiter"), this);
    maBox->setObjectName(QStringLiteral("GroupBoxMa"));
    auto* maLayout = new QGridLayout(maBox);
    RbAlleMa = new QRadioButton(QStringLiteral("alle Mitarbeiter"), maBox);
    RbAlleMa->setObjectName(QStringLiteral("RbAlleMa"));
    RbAlleMa->setAccessibleName(RbAlleMa->text());
    RbEinMa = new QRadioButton(QStringLiteral("nur Mitarbeiter"), maBox);
    RbEinMa->setObjectName(QStringLiteral("RbEinMa"));
    RbEinMa->setAccessibleName(RbEinMa->text());
    // The two radio buttons share the group box as parent, so Qt keeps them exclusive; ticking
    // this one also makes Spec ask for a single employee at the start.
    RbEinMa->setChecked(true);
    EditMa = new QLineEdit(maBox);
    EditMa->setObjectName(QStringLiteral("EditMa"));
    EditMa->setAccessibleName(QStringLiteral("Mitarbeiter"));
    PopFormButtonKstSt = zeitenPicker("PopFormButtonKstSt", EditMa,
                                      [](QWidget* owner) { return new TPopUpFormWahlMA(owner, QString(), false); }, maBox);
    maLayout->addWidget(RbAlleMa, 0, 0);
    maLayout->addWidget(RbEinMa, 1, 0);
    maLayout->addWidget(EditMa, 1, 1);
    maLayout->addWidget(PopFormButtonKstSt, 1, 2);
    // typing a name means that employee only (not while a profile is applied)
    connect(EditMa, &QLineEdit::textEdited, this, [this] {
        if (OnChangeEnabled())
            RbEinMa->setChecked(true);
    });
    layout->addWidget(maBox);

    auto* periodBox = new QGroupBox(QStringLiteral("Zeitraum"), this);
    periodBox->setObjectName(QStringLiteral("GroupBoxZeitraum"));
    auto* pLayout = new QGridLayout(periodBox);
    DateEditVon = new QLineEdit(periodBox);
    DateEditVon->setObjectName(QStringLiteral("DateEditVon"));
    DateEditVon->setAccessibleName(QStringLiteral("von"));
    DateEditBis = new QLineEdit(periodBox);
    DateEditBis->setObjectName(QStringLiteral("DateEditBis"));
    DateEditBis->setAccessibleName(QStringLiteral("bis"));
    auto calendar = [](QWidget* owner) -> TPopUpForm* { return new TPopUpFormKalender(owner); };
    PopFormButtonVon = zeitenPicker("PopFormButtonVon", DateEditVon, calendar, periodBox);
    // Replaces the general name "Suchen" given by zeitenPicker, so that the two calendar buttons
    // can be told apart by their accessible names.
    PopFormButtonVon->setAccessibleName(QStringLiteral("Kalender von"));
    PopFormButtonBis = zeitenPicker("PopFormButtonBis", DateEditBis, calendar, periodBox);
    PopFormButtonBis->setAccessibleName(QStringLiteral("Kalender bis"));
    pLayout->addWidget(new QLabel(QStringLiteral("von"), periodBox), 0, 0);
    pLayout->addWidget(DateEditVon, 0, 1);
    pLayout->addWidget(PopFormButtonVon, 0, 2);
    pLayout->addWidget(new QLabel(QStringLiteral("bis"), periodBox), 1, 0);
    pLayout->addWidget(DateEditBis, 1, 1);
    pLayout->addWidget(PopFormButtonBis, 1, 2);
    auto* monthRow = new QHBoxLayout();
    BtnAlles = zeitenButton("BtnAlles", QStringLiteral("&Alles"), periodBox);
    BtnLetzterMon = zeitenButton("BtnLetzterMon", QStringLiteral("&letzter Monat"), periodBox);
    BtnZurueck = zeitenButton("BtnZurueck", QStringLiteral("Monat &zurück"), periodBox);
    BtnAktMon = zeitenButton("BtnAktMon", QStringLiteral("a&ktueller Monat"), periodBox);
    BtnVor = zeitenButton("BtnVor", QStringLiteral("Monat &vor"), periodBox);
    for (QPushButton* b : {BtnAlles, BtnLetzterMon, BtnZurueck, BtnAktMon, BtnVor})
        monthRow->addWidget(b);
    pLayout->addLayout(monthRow, 2, 0, 1, 3);
    // Two empty dates pass the check in okClicked and lead to a query without a date condition,
    // that is to entries of any date.
    connect(BtnAlles, &QPushButton::clicked, this, [this] {
        DateEditVon->clear();
        DateEditBis->clear();
    });
    connect(BtnLetzterMon, &QPushButton::clicked, this, [this] { periodButton(TPeriodButton::LetzterMonat); });
    connect(BtnZurueck, &QPushButton::clicked, this, [this] { periodButton(TPeriodButton::Zurueck); });
    connect(BtnAktMon, &QPushButton::clicked, this, [this] { periodButton(TPeriodButton::AktMonat); });
    connect(BtnVor, &QPushButton::clicked, this, [this] { periodButton(TPeriodButton::Vor); });
    layout->addWidget(periodBox);

    auto* buttons = new QHBoxLayout();
    OKBtn = zeitenButton("OKBtn", QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = zeitenButton("CancelBtn", QStringLiteral("Abbrechen"), this);
    HelpBtn = zeitenButton("HelpBtn", QStringLiteral("&Hilfe"), this);
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    layout->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, &TDlgExportZeiten::okClicked);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelpContext(kExportZeitenHelp); });

    // Set here as a default; a caller may assign another function before the dialog runs, for
    // instance one that returns a fixed path without showing a window.
    ChooseFile = [](QWidget* p, const QString& proposed) {
        return RunSaveFileDialog(p, QStringLiteral("Export Zeiten"), proposed,
                                 QStringLiteral("Zeiten-Exportdateien (*.txt)"));
    };
    Today = [] { return QDate::currentDate(); };
}

void TDlgExportZeiten::showEvent(QShowEvent* event)
{
    // The current user is proposed on the first show only, so showing the dialog again keeps a
    // name entered meanwhile.
    if (!m_shown) {
        m_shown = true;
        EditMa->setText(CurrentUserName());
    }
    TDialogEinstCustom::showEvent(event);
}

TTimesExportSpec TDlgExportZeiten::Spec() const
{
    // The values are matched by position to the fields of TTimesExportSpec, so their order
    // matters. The name is passed even when everyone is chosen; BuildQuery then ignores it.
    return {zeitenDate(DateEditVon), zeitenDate(DateEditBis), RbEinMa->isChecked(), EditMa->text().trimmed()};
}

void TDlgExportZeiten::SetMonth(const QDate& first)
{
    DateEditVon->setText(zeitenDateText(first));
    // The last day is the day before the next month's first, which handles month lengths and leap
    // years: 01.02.2024 plus a month is 01.03.2024, less a day 29.02.2024. This needs first to be
    // the first day of a month.
    DateEditBis->setText(zeitenDateText(first.addMonths(1).addDays(-1)));
}

void TDlgExportZeiten::periodButton(TPeriodButton button)
{
    // The end date is read back from its edit, so repeated clicks keep stepping: with 31.03.2024
    // there, Zurueck sets February, and the next click January. If that date is blank or
    // unreadable, the step starts from Today().
    SetMonth(TTimesExport::PeriodMonth(button, zeitenDate(DateEditBis), Today()));
}

void TDlgExportZeiten::okClicked()
{
    const TTimesExportSpec spec = Spec();
    // An invalid date is an error only if something was typed; a blank edit means no limit was
    // given. The focus goes to the edit at fault and the dialog stays open.
    if (!DateEditVon->text().trimmed().isEmpty() && !spec.Von.isValid()) {
        ShowErrorMsg(QStringLiteral("Das Datum \"") + DateEditVon->text() + QStringLiteral("\" ist ungültig."));
        DateEditVon->setFocus();
        return;
    }
    if (!DateEditBis->text().trimmed().isEmpty() && !spec.Bis.isValid()) {
        ShowErrorMsg(QStringLiteral("Das Datum \"") + DateEditBis->text() + QStringLiteral("\" ist ungültig."));
        DateEditBis->setFocus();
        return;
    }
    const QString file = ChooseFile(this, TTimesExport::DefaultFileName(CurrentUserName()));
    if (!file.isEmpty()) {
        try {
            // The specification was taken before the file dialog opened, so what is written is
            // what was checked above.
            TTimesExport::Write(DatabaseConnection(), spec, file);
        } catch (const VarodanError& e) {
            ShowErrorMsg(e.message());
            // After a failed export the dialog stays open with its settings, so the user can try
            // another file.
            return;
        }
    }
    accept();
}

int RunDlgExportZeiten(QWidget* parent)
{
    TDlgExportZeiten dlg(parent);
    // Init comes after construction, when the controls exist, and before the dialog is shown.
    dlg.Init();
    return RunDialog(dlg);
}
