/*
 * Builds a page of four groups, each a choice between everything and a restriction by project,
 * employee, period or time of day, and reads it out as a TZeitenFilterInput. Each edit has a
 * picker button that starts from the edit's text and writes the choice back. Changing an edit or
 * giving it the focus selects the restricting radio button of its group. Code that fills in stored
 * values therefore has to call SetLoadingEinst(true) first, or the texts would override the stored
 * radio buttons. Dates are converted and checked only in FilterInput().
 */
#include "FrameReportZeiten.h"

#include "DBPopUpForm.h"
#include "DateFunctions.h"
#include "FieldText.h"
#include "FixedPopUpForms.h"
#include "KalenderPopUpForms.h"
#include "MessageDlg.h"
#include "PopFormButton.h"
#include "PopupFormTimePicker.h"
#include "PrjPopUpForms.h"

#include <QCheckBox>
#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Uses the same field kind as zeitenFrameDate(), so what SetMonat() writes and what FilterInput()
// reads follow one format. The time is fixed at midnight.
QString zeitenFrameDateText(const QDate& d)
{
    return FieldToDisplayText(TFieldKind::fkDateTime, QDateTime(d, QTime(0, 0)));
}

// A time part in the text is dropped. Text that yields no valid date ends in a ConvertError
// quoting it, so the caller does not get an invalid QDate.
QDate zeitenFrameDate(const QString& text)
{
    const QDate d = FieldValueFromText(TFieldKind::fkDateTime, text).toDateTime().date();
    if (!d.isValid())
        throw ConvertError(QStringLiteral("'%1' ist kein gültiges Datum.").arg(text));
    return d;
}

// Qt makes radio buttons with the same parent exclusive, so owner has to be the group box: with
// the page as parent, all eight would form a single group. The accessible name loses the mnemonic
// sign, so "Projekt &von:" becomes "Projekt von:".
QRadioButton* zeitenFrameRadio(QWidget* owner, const char* name, const QString& caption)
{
    auto* r = new QRadioButton(caption, owner);
    r->setObjectName(QLatin1String(name));
    r->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    return r;
}

QLineEdit* zeitenFrameEdit(QWidget* owner, const char* name, const QString& accessible)
{
    auto* e = new QLineEdit(owner);
    e->setObjectName(QLatin1String(name));
    e->setAccessibleName(accessible);
    return e;
}

// A picker button writing the picker's result into its edit (through after when given).
TPopFormButton* zeitenFramePicker(QWidget* owner, const char* name, const QString& accessible, QLineEdit* edit,
                                  std::function<TPopUpForm*(QWidget*)> make,
                                  std::function<void(const QString&)> after = {})
{
    auto* button = new TPopFormButton(owner);
    button->setObjectName(QLatin1String(name));
    button->setAccessibleName(accessible);
    button->SetShowDropdownArrow(true);
    // Runs whenever the button asks for a picker, so the start value is the edit's text at that
    // moment. The edit is captured as a plain pointer and must live as long as the button; on this
    // page both are children of the same group box.
    button->OnCreatePopUpForm = [edit, make, after](QWidget* o) {
        TPopUpForm* picker = make(o);
        picker->SetIndex(edit->text());
        // A result other than mrOk leaves the edit untouched. When the text is set, textChanged
        // fires and also selects the edit's radio button.
        picker->PopUpClosed = [edit, after](TPopUpForm*, int result, const QString& text) {
            if (result != mrOk)
                return;
            if (after)
                after(text);
            else
                edit->setText(text);
        };
        return picker;
    };
    return button;
}

}  // namespace

TFrameReportZeiten::TFrameReportZeiten(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameReportZeiten"));
    auto* layout = new QVBoxLayout(this);

    auto* prj = new QGroupBox(QStringLiteral("Projekt"), this);
    RbAlleProj = zeitenFrameRadio(prj, "RbAlleProj", QStringLiteral("alle &Projekte"));
    RbAlleProj->setChecked(true);
    RbEinProj = zeitenFrameRadio(prj, "RbEinProj", QStringLiteral("Projekt &von:"));
    EditProjekt1 = zeitenFrameEdit(prj, "EditProjekt1", QStringLiteral("Projekt von"));
    EditProjekt2 = zeitenFrameEdit(prj, "EditProjekt2", QStringLiteral("Projekt bis"));
    // the "bis" picker starts at the second project, or at the first when it is empty
    PopFormButtonProj1 = zeitenFramePicker(prj, "PopFormButtonProj1", QStringLiteral("Projekt von wählen"), EditProjekt1,
                                           [](QWidget* o) { return new TPopUpFormWahlPrjTree(o, QString()); });
    PopFormButtonProj2 = zeitenFramePicker(prj, "PopFormButtonProj2", QStringLiteral("Projekt bis wählen"), EditProjekt2,
                                           [this](QWidget* o) {
                                               auto* p = new TPopUpFormWahlPrjTree(o, QString());
                                               if (EditProjekt2->text().isEmpty())
                                                   p->SetIndex(EditProjekt1->text());
                                               return p;
                                           });
    cbSubProj = new QCheckBox(QStringLiteral("mit Unterprojekten"), prj);
    cbSubProj->setObjectName(QStringLiteral("cbSubProj"));
    cbSubProj->setAccessibleName(QStringLiteral("mit Unterprojekten"));
    auto* g = new QGridLayout(prj);
    g->addWidget(RbAlleProj, 0, 0, 1, 4);
    g->addWidget(RbEinProj, 1, 0);
    g->addWidget(EditProjekt1, 1, 1);
    g->addWidget(PopFormButtonProj1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("bis:"), prj), 1, 3);
    g->addWidget(EditProjekt2, 1, 4);
    g->addWidget(PopFormButtonProj2, 1, 5);
    g->addWidget(cbSubProj, 2, 1, 1, 4);
    layout->addWidget(prj);

    auto* ma = new QGroupBox(QStringLiteral("Mitarbeiter"), this);
    RbAlleMa = zeitenFrameRadio(ma, "RbAlleMa", QStringLiteral("alle Mitarbeiter"));
    RbAlleMa->setChecked(true);
    RbEinMa = zeitenFrameRadio(ma, "RbEinMa", QStringLiteral("nur Mitarbeiter"));
    EditMa = zeitenFrameEdit(ma, "EditMa", QStringLiteral("Mitarbeiter"));
    PopFormButtonMa = zeitenFramePicker(ma, "PopFormButtonMa", QStringLiteral("Mitarbeiter wählen"), EditMa,
                                        [](QWidget* o) { return new TPopUpFormWahlMA(o, QString(), true); });
    auto* gm = new QGridLayout(ma);
    gm->addWidget(RbAlleMa, 0, 0, 1, 3);
    gm->addWidget(RbEinMa, 1, 0);
    gm->addWidget(EditMa, 1, 1);
    gm->addWidget(PopFormButtonMa, 1, 2);
    layout->addWidget(ma);

    auto* zr = new QGroupBox(QStringLiteral("Zeitraum"), this);
    RbAlleDatum = zeitenFrameRadio(zr, "RbAlleDatum", QStringLiteral("alles"));
    RbAlleDatum->setChecked(true);
    RbEinDatum = zeitenFrameRadio(zr, "RbEinDatum", QStringLiteral("Datum &von:"));
    EditDatum1 = zeitenFrameEdit(zr, "EditDatum1", QStringLiteral("Datum von"));
    EditDatum2 = zeitenFrameEdit(zr, "EditDatum2", QStringLiteral("Datum bis"));
    EditMonat = zeitenFrameEdit(zr, "EditMonat", QStringLiteral("Monat"));
    const auto calendar = [](QWidget* o) -> TPopUpForm* { return new TPopUpFormKalender(o); };
    PopFormButtonDatum1 = zeitenFramePicker(zr, "PopFormButtonDatum1", QStringLiteral("Kalender von"), EditDatum1, calendar);
    PopFormButtonDatum2 = zeitenFramePicker(zr, "PopFormButtonDatum2", QStringLiteral("Kalender bis"), EditDatum2, calendar);
    // A chosen month goes through SetMonat() instead of straight into the edit, because
    // FilterInput() reads the two dates and not the month.
    PopFormButtonMonat = zeitenFramePicker(zr, "PopFormButtonMonat", QStringLiteral("Monat wählen"), EditMonat,
                                           [](QWidget* o) { return new TPopUpFormWahlMonat(o); },
                                           [this](const QString& monat) { SetMonat(monat); });
    auto* gz = new QGridLayout(zr);
    gz->addWidget(RbAlleDatum, 0, 0, 1, 3);
    gz->addWidget(RbEinDatum, 1, 0);
    gz->addWidget(EditDatum1, 1, 1);
    gz->addWidget(PopFormButtonDatum1, 1, 2);
    gz->addWidget(new QLabel(QStringLiteral("bis:"), zr), 1, 3);
    gz->addWidget(EditDatum2, 1, 4);
    gz->addWidget(PopFormButtonDatum2, 1, 5);
    gz->addWidget(new QLabel(QStringLiteral("Monat:"), zr), 2, 0);
    gz->addWidget(EditMonat, 2, 1);
    gz->addWidget(PopFormButtonMonat, 2, 2);
    layout->addWidget(zr);

    auto* uz = new QGroupBox(QStringLiteral("Uhrzeiten"), this);
    RbUhrzeitAlles = zeitenFrameRadio(uz, "RbUhrzeitAlles", QStringLiteral("alles"));
    RbUhrzeitAlles->setChecked(true);
    RbUhrzeitZwischen = zeitenFrameRadio(uz, "RbUhrzeitZwischen", QStringLiteral("zwischen"));
    EditUhrzeitVon = zeitenFrameEdit(uz, "EditUhrzeitVon", QStringLiteral("Uhrzeit von"));
    EditUhrzeitBis = zeitenFrameEdit(uz, "EditUhrzeitBis", QStringLiteral("Uhrzeit bis"));
    // The mask keeps a fixed colon between digits, so the text of an untouched edit is ":" and not
    // empty. A test with isEmpty() would not recognise a missing time.
    for (QLineEdit* e : {EditUhrzeitVon, EditUhrzeitBis})
        e->setInputMask(QStringLiteral("99:99"));
    const auto clock = [](QWidget* o) -> TPopUpForm* { return new TPopupFormTimePicker(o); };
    PopFormButtonVon = zeitenFramePicker(uz, "PopFormButtonVon", QStringLiteral("Uhrzeit wählen"), EditUhrzeitVon, clock);
    PopFormButtonBis = zeitenFramePicker(uz, "PopFormButtonBis", QStringLiteral("Uhrzeit wählen"), EditUhrzeitBis, clock);
    auto* gu = new QGridLayout(uz);
    gu->addWidget(RbUhrzeitAlles, 0, 0, 1, 3);
    gu->addWidget(RbUhrzeitZwischen, 1, 0);
    gu->addWidget(EditUhrzeitVon, 1, 1);
    gu->addWidget(PopFormButtonVon, 1, 2);
    gu->addWidget(new QLabel(QStringLiteral("und"), uz), 1, 3);
    gu->addWidget(EditUhrzeitBis, 1, 4);
    gu->addWidget(PopFormButtonBis, 1, 5);
    layout->addWidget(uz);

    CBZeitAufwNurMit = new QCheckBox(QStringLiteral("nur Zeiten mit Aufwendungen"), this);
    CBZeitAufwNurMit->setObjectName(QStringLiteral("CBZeitAufwNurMit"));
    CBZeitAufwNurMit->setAccessibleName(QStringLiteral("nur Zeiten mit Aufwendungen"));
    // The box is hidden and in no layout, yet FilterInput() still passes its state on, so a value
    // set by code takes effect.
    CBZeitAufwNurMit->hide();
    layout->addStretch();

    // typing into or entering an edit chooses its line
    const auto follow = [this](QLineEdit* edit, QRadioButton* radio, bool onEnter) {
        // textChanged also fires for setText(), so a picker's choice selects the line just as
        // typing does. Stored values would do the same if m_loading did not hold it back.
        connect(edit, &QLineEdit::textChanged, this, [this, radio] {
            if (!m_loading)
                radio->setChecked(true);
        });
        if (onEnter)
            edit->installEventFilter(this);
        // Stored as a QObject* because eventFilter() asks the variant for exactly that type and
        // casts to the radio button afterwards.
        edit->setProperty("followRadio", QVariant::fromValue(static_cast<QObject*>(radio)));
    };
    // The edits are connected last, so nothing done to them while the page is being built can move
    // a group away from its preselected first choice.
    follow(EditProjekt1, RbEinProj, true);
    follow(EditProjekt2, RbEinProj, true);
    follow(EditMa, RbEinMa, true);
    follow(EditDatum1, RbEinDatum, true);
    follow(EditDatum2, RbEinDatum, true);
    follow(EditMonat, RbEinDatum, true);
    follow(EditUhrzeitVon, RbUhrzeitZwischen, true);
    follow(EditUhrzeitBis, RbUhrzeitZwischen, true);
}

// Reacts to edits that carry the followRadio property; for other objects the property is empty,
// the cast gives null and nothing is selected. The event is passed on to the base, so the edit
// still receives its focus. Unlike a text change, the focus selects the line regardless of
// m_loading.
bool TFrameReportZeiten::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
        if (auto* radio = qobject_cast<QRadioButton*>(watched->property("followRadio").value<QObject*>()))
            radio->setChecked(true);
    return QWidget::eventFilter(watched, event);
}

// The month text is set even if it cannot be read as a month; the dates then keep their old
// values. Outside loading, setting a new text also selects the date range line.
void TFrameReportZeiten::SetMonat(const QString& monat)
{
    const QDate first = MonthStrToDate(monat);
    EditMonat->setText(monat);
    if (!first.isValid())
        return;
    EditDatum1->setText(zeitenFrameDateText(first));
    // The last day is found by going to the next month and one day back, which takes care of month
    // lengths and leap years: from 1 February 2024 to 1 March, then to 29 February.
    EditDatum2->setText(zeitenFrameDateText(first.addMonths(1).addDays(-1)));
}

// Project and employee texts are handed over whatever the radio buttons say, with the flag next to
// them telling whether they were chosen. Dates are read only when the range is chosen, so leftover
// text in a date edit does not throw while "alles" is selected.
TZeitenFilterInput TFrameReportZeiten::FilterInput() const
{
    TZeitenFilterInput in;
    // Filled by position: swapping the two project texts or the two flags would compile without
    // complaint and change the filter.
    in.Prj = {RbEinProj->isChecked(), EditProjekt1->text().trimmed(), EditProjekt2->text().trimmed(), cbSubProj->isChecked()};
    in.EinMa = RbEinMa->isChecked();
    in.Ma = EditMa->text().trimmed();
    in.EinDatum = RbEinDatum->isChecked();
    if (in.EinDatum) {
        // The first date is needed once a range is chosen, so its text goes to the conversion even
        // if it is empty. An empty second date is skipped instead and leaves Datum2 at its initial
        // value.
        in.Datum1 = zeitenFrameDate(EditDatum1->text());
        if (!EditDatum2->text().trimmed().isEmpty())
            in.Datum2 = zeitenFrameDate(EditDatum2->text());
    }
    in.NurMitAufw = CBZeitAufwNurMit->isChecked();
    in.UhrzeitZwischen = RbUhrzeitZwischen->isChecked();
    // Nothing throws here: "07:30" gives half past seven, while "25:00" or the bare ":" of an
    // unfilled edit gives an invalid QTime. Whoever uses the result has to check isValid().
    in.UhrzeitVon = QTime::fromString(EditUhrzeitVon->text(), QStringLiteral("HH:mm"));
    in.UhrzeitBis = QTime::fromString(EditUhrzeitBis->text(), QStringLiteral("HH:mm"));
    return in;
}
