/*
 * Lets a user choose a period of months or days through two text edits, two pop-up pickers and a
 * row of quick buttons. The edits are what counts for callers: DateVon, DateBis, MonatVon and
 * MonatBis parse their texts anew at each call. m_zeitraum keeps the span last set by a setter or
 * a button, and typing alone does not change it. m_isAlles marks a span filled in by the "Alles"
 * button; setters, other buttons, typing and opening a picker clear it. The mode decides how texts
 * are read and written, so SetTyp belongs before the first value.
 */
#include "FrameZeitraum.h"

#include "ConnectionFactory.h"
#include "DateFunctions.h"
#include "ExceptionText.h"
#include "FixedPopUpForms.h"
#include "KalenderPopUpForms.h"
#include "MessageDlg.h"
#include "PopFormButton.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QVBoxLayout>

namespace {

QPushButton* zeitraumButton(const QString& caption, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // In a dialog, push buttons are auto-default unless told otherwise, and Enter in an edit could
    // then click one of them and change the period.
    b->setAutoDefault(false);
    return b;
}

// The accessible name follows the caption without its shortcut marks.
void setZeitraumCaption(QAbstractButton* b, const QString& caption)
{
    b->setText(caption);
    b->setAccessibleName(caption);
}

}  // namespace

TFrameWahlZeitraum::TFrameWahlZeitraum(QWidget* parent) : QWidget(parent), Today([] { return QDate::currentDate(); })
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    GroupBox = new QGroupBox(QStringLiteral("Zeitraum"), this);
    outer->addWidget(GroupBox);
    auto* rows = new QVBoxLayout(GroupBox);

    auto* edits = new QHBoxLayout;
    LabelDateVon = new QLabel(GroupBox);
    EditVon = new QLineEdit(GroupBox);
    EditVon->setObjectName(QStringLiteral("EditVon"));
    LabelDateVon->setBuddy(EditVon);
    pfbVon = new TPopFormButton(GroupBox);
    pfbVon->setObjectName(QStringLiteral("pfbVon"));
    pfbVon->setText(QStringLiteral("..."));
    LabelBis = new QLabel(QStringLiteral("bis"), GroupBox);
    EditBis = new QLineEdit(GroupBox);
    EditBis->setObjectName(QStringLiteral("EditBis"));
    EditBis->setAccessibleName(QStringLiteral("bis"));
    LabelBis->setBuddy(EditBis);
    prbBis = new TPopFormButton(GroupBox);
    prbBis->setObjectName(QStringLiteral("prbBis"));
    prbBis->setText(QStringLiteral("..."));
    prbBis->setAccessibleName(QStringLiteral("bis wählen"));
    for (TPopFormButton* b : {pfbVon, prbBis})
        b->setMaximumWidth(30);
    for (QWidget* w : std::initializer_list<QWidget*>{LabelDateVon, EditVon, pfbVon, LabelBis, EditBis, prbBis})
        edits->addWidget(w);
    edits->addStretch(1);
    rows->addLayout(edits);

    m_buttons = new QHBoxLayout;
    // Created without captions, since four of the five depend on the mode and get theirs from
    // SetTyp; only "Alles" reads the same in both.
    BtnPrev = zeitraumButton(QString(), "BtnPrev", GroupBox);
    BtnAkt = zeitraumButton(QString(), "BtnAkt", GroupBox);
    BtnLast = zeitraumButton(QString(), "BtnLast", GroupBox);
    BtnAlles = zeitraumButton(QString(), "BtnAlles", GroupBox);
    setZeitraumCaption(BtnAlles, QStringLiteral("Alles"));
    BtnNext = zeitraumButton(QString(), "BtnNext", GroupBox);
    for (QWidget* w : std::initializer_list<QWidget*>{BtnPrev, BtnAkt, BtnLast, BtnAlles, BtnNext})
        m_buttons->addWidget(w);
    m_buttons->addStretch(1);
    rows->addLayout(m_buttons);

    connect(BtnAkt, &QPushButton::clicked, this, [this] { step(TZeitraumButton::Akt); });
    connect(BtnLast, &QPushButton::clicked, this, [this] { step(TZeitraumButton::Last); });
    connect(BtnPrev, &QPushButton::clicked, this, [this] { step(TZeitraumButton::Prev); });
    connect(BtnNext, &QPushButton::clicked, this, [this] { step(TZeitraumButton::Next); });
    connect(BtnAlles, &QPushButton::clicked, this, [this] { alles(); });
    // Each button is tied to its own edit here, while the kind of picker is chosen when it opens,
    // so a later SetTyp needs no new handlers.
    pfbVon->OnCreatePopUpForm = [this](QWidget* owner) { return createPicker(owner, EditVon); };
    prbBis->OnCreatePopUpForm = [this](QWidget* owner) { return createPicker(owner, EditBis); };
    // Typing into an edit ends a period of "Alles" as well.
    connect(EditVon, &QLineEdit::textEdited, this, [this] { m_isAlles = false; });
    // textEdited reports the user's typing but not setText, so alles can fill both edits without
    // losing its mark.
    connect(EditBis, &QLineEdit::textEdited, this, [this] { m_isAlles = false; });
    // Comes last because it writes to labels and buttons that must exist by then.
    SetTyp(TWahlZeitraumTyp::twzMonths);
}

// Changes captions and accessible names only. Texts already in the edits stay as they are and
// would from now on be read in the other mode's format.
void TFrameWahlZeitraum::SetTyp(TWahlZeitraumTyp typ)
{
    m_typ = typ;
    const bool days = typ == TWahlZeitraumTyp::twzDays;
    LabelDateVon->setText(days ? QStringLiteral("Datum von") : QStringLiteral("Monat von"));
    EditVon->setAccessibleName(LabelDateVon->text());
    pfbVon->setAccessibleName(LabelDateVon->text() + QStringLiteral(" wählen"));
    setZeitraumCaption(BtnPrev, days ? QStringLiteral("< Monat") : QStringLiteral("< Jahr"));
    setZeitraumCaption(BtnAkt, days ? QStringLiteral("aktueller Monat") : QStringLiteral("aktuelles Jahr"));
    setZeitraumCaption(BtnLast, days ? QStringLiteral("letzter Monat") : QStringLiteral("letztes Jahr"));
    setZeitraumCaption(BtnNext, days ? QStringLiteral("Monat >") : QStringLiteral("Jahr >"));
}

void TFrameWahlZeitraum::SetShowAlles(bool on)
{
    m_showAlles = on;
    BtnAlles->setVisible(on);  // the layout closes the gap: BtnNext takes its place
}

QString TFrameWahlZeitraum::MonatVon() const
{
    if (m_typ == TWahlZeitraumTyp::twzDays)
        return QString();
    // Needs both texts, as an open start is filled in: an empty start with the end "03/24" gives
    // "01/00".
    return ZeitraumMonatVon(EditVon->text(), EditBis->text());
}

QString TFrameWahlZeitraum::MonatBis() const
{
    if (m_typ == TWahlZeitraumTyp::twzDays)
        return QString();
    // The start stands in for a missing end: "03/24" with an empty end gives "03/24".
    return ZeitraumMonatBis(EditVon->text(), EditBis->text());
}

void TFrameWahlZeitraum::SetMonatVon(const QString& text)
{
    if (m_typ != TWahlZeitraumTyp::twzMonths)
        return;
    // Parsed before the edit is touched, then written back from the date, so the edit and
    // m_zeitraum agree and the text has the frame's own form.
    m_zeitraum.von = MonthStrToDate(text);
    EditVon->setText(DateToMMYY(m_zeitraum.von));
    m_isAlles = false;
}

void TFrameWahlZeitraum::SetMonatBis(const QString& text)
{
    if (m_typ != TWahlZeitraumTyp::twzMonths)
        return;
    m_zeitraum.bis = MonthStrToDate(text);
    EditBis->setText(DateToMMYY(m_zeitraum.bis));
    m_isAlles = false;
}

// Both edits are parsed even though one end is wanted, so in date mode a bad text in the end edit
// makes this throw too.
QDate TFrameWahlZeitraum::DateVon() const { return readEdits().von; }

QDate TFrameWahlZeitraum::DateBis() const
{
    const QDate bis = readEdits().bis;
    if (m_typ == TWahlZeitraumTyp::twzDays || !bis.isValid())
        return bis;
    // The end month is held as its first day. For "02/24" that is 01.02.2024; a month on is
    // 01.03.2024, and a day back gives 29.02.2024, so the month's length never has to be known.
    return bis.addMonths(1).addDays(-1);
}

void TFrameWahlZeitraum::SetDateVon(const QDate& date)
{
    if (m_typ != TWahlZeitraumTyp::twzDays)
        return;
    m_zeitraum.von = date;
    EditVon->setText(DateToStrLocal(date));
    m_isAlles = false;
}

void TFrameWahlZeitraum::SetDateBis(const QDate& date)
{
    if (m_typ != TWahlZeitraumTyp::twzDays)
        return;
    m_zeitraum.bis = date;
    EditBis->setText(DateToStrLocal(date));
    m_isAlles = false;
}

bool TFrameWahlZeitraum::ZeitraumAlles() const
{
    // Looks at the raw texts without parsing them, so a text that is no date cannot make this
    // throw.
    return m_isAlles || (EditVon->text().trimmed().isEmpty() && EditBis->text().trimmed().isEmpty());
}

TZeitraum TFrameWahlZeitraum::readEdits() const
{
    if (m_typ == TWahlZeitraumTyp::twzDays)
        return {DecodeDateStr(EditVon->text()), DecodeDateStr(EditBis->text())};
    // Goes through MonatVon and MonatBis rather than the edits, so that an open start or a missing
    // end is filled in before the conversion.
    return {MonthStrToDate(MonatVon()), MonthStrToDate(MonatBis())};
}

void TFrameWahlZeitraum::showZeitraum()
{
    const bool days = m_typ == TWahlZeitraumTyp::twzDays;
    EditVon->setText(days ? DateToStrLocal(m_zeitraum.von) : DateToMMYY(m_zeitraum.von));
    EditBis->setText(days ? DateToStrLocal(m_zeitraum.bis) : DateToMMYY(m_zeitraum.bis));
    // Cleared for every span shown, so a caller that wants the mark must set it afterwards, as
    // alles does.
    m_isAlles = false;
}

void TFrameWahlZeitraum::step(TZeitraumButton button)
{
    try {
        // Prev and Next move on from what the edits say now, typed changes included. The other two
        // start from m_zeitraum and leave the edits unparsed, so an unreadable text does not stop
        // them here.
        const TZeitraum current = button == TZeitraumButton::Prev || button == TZeitraumButton::Next
                                      ? readEdits() : m_zeitraum;
        // Assigned only once reading and stepping have succeeded; after an exception both
        // m_zeitraum and the edits are as before. The catch is needed because Qt does not support
        // exceptions leaving a slot.
        m_zeitraum = ZeitraumStep(m_typ, button, current, Today());
        showZeitraum();
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
    }
}

void TFrameWahlZeitraum::alles()
{
    try {
        m_zeitraum = ZeitraumAllesSpan(m_typ, ReadZeitenSpan(DatabaseConnection()));
        showZeitraum();
        // Must follow showZeitraum, which resets the mark.
        m_isAlles = true;
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
    }
}

TPopUpForm* TFrameWahlZeitraum::createPicker(QWidget* owner, QLineEdit* edit)
{
    // Cleared on opening already, whether or not a choice follows: a text set into the edit by
    // code sends no textEdited that would do it later.
    m_isAlles = false;
    TPopUpForm* picker = nullptr;
    if (m_typ == TWahlZeitraumTyp::twzDays)
        picker = new TPopUpFormKalender(owner, m_mainRegion);
    else
        picker = new TPopUpFormWahlMonat(owner);
    picker->EditResult = edit;
    // Hands the picker the edit's present text, typed changes included, rather than the span in
    // m_zeitraum.
    picker->SetIndex(edit->text());
    return picker;
}

QString TFrameWahlZeitraum::TextVon() const { return EditVon->text(); }
QString TFrameWahlZeitraum::TextBis() const { return EditBis->text(); }
void TFrameWahlZeitraum::FocusVon() { EditVon->setFocus(); }
