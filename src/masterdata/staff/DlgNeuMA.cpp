/*
 * Drives a two-step wizard that collects a new employee's data and has CreateNeuMa write the row
 * on the last step. showPage moves along m_sequence, which lists two of the five pages in m_pages;
 * weiterClicked checks the first page with CheckNeuMaGeneral before moving on and calls
 * createEmployee on the last. input() gathers the fields of both pages plus the cost group and
 * password kept in members, for the check and the write alike. The new ID waits in m_newId, which
 * done() clears unless the wizard was accepted, and ExecuteNeuMa hands it to the caller.
 */
#include "DlgNeuMA.h"

#include "ConnectionGlobals.h"
#include "DateFunctions.h"
#include "DatabaseError.h"
#include "DialogRunner.h"
#include "ExceptionText.h"
#include "FixedPopUpForms.h"
#include "Global.h"
#include "GlobalLookups.h"
#include "HelpSystem.h"
#include "KalenderPopUpForms.h"
#include "MessageDlg.h"
#include "NeuMaWork.h"
#include "PopFormButton.h"
#include "Sprache.h"
#include "UeberstAusglPopUpForm.h"
#include "UserOptions.h"
#include "VarodanError.h"
#include "ZahlEdit.h"
#include "Drawing.h"
#include "TextColors.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// One help context for the whole wizard, whichever page is shown. The equal number in kPageTexts
// is a text number, not a help context.
constexpr int kNeuMaHelp = 6770;

// A function-local static is built on first use, so SetNeuMaResponder may run at any stage of
// startup. While it is empty, ExecuteNeuMa runs the dialog modally.
TNeuMaResponder& neuMaResponder()
{
    static TNeuMaResponder r;
    return r;
}

// Empty when there is no string service, so the wizard can still be built, with blank captions.
QString sprText(int nr)
{
    return SprachStrings() ? SprachStrings()->LoadStr(nr) : QString();
}

// Adds one labelled row to the form. A maxLength of 0 leaves Qt's own limit in place. With a
// button pointer the row also gets a picker button, returned through that pointer; the caller must
// still set its OnCreatePopUpForm.
QLineEdit* neuMaEdit(QFormLayout* form, QWidget* parent, const QString& caption, int maxLength,
                     TPopFormButton** button = nullptr)
{
    auto* edit = new QLineEdit(parent);
    // The accessible name drops the colon: "Region:" is announced as "Region" and its button as
    // "Region wählen".
    QString name = caption;
    name.remove(QLatin1Char(':'));
    edit->setAccessibleName(name);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    auto* label = new QLabel(caption, parent);
    label->setBuddy(edit);
    if (!button) {
        form->addRow(label, edit);
        return edit;
    }
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    auto* b = new TPopFormButton(parent);
    b->setAccessibleName(name + QStringLiteral(" wählen"));
    b->setFixedWidth(26);
    b->SetShowDropdownArrow(true);
    // Without focus the button is no tab stop, and a click on it leaves the focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    row->addWidget(b);
    form->addRow(label, row);
    *button = b;
    return edit;
}

// A page of the sequence: its description texts.
struct NeuMaPageText {
    int caption;
    int description;
};
// Indexed by the page's place in m_pages, not by its step in m_sequence, so the entries must
// follow the order of the addWidget calls. The kept pages have entries too.
constexpr NeuMaPageText kPageTexts[] = {{6770, 6771}, {6772, 6773}, {6774, 6775}, {6776, 6777}, {6778, 6779}};

}  // namespace

// Builds all widgets first and calls showPage(0) last, because showPage touches the labels, the
// buttons and the first fields.
TDialogNeuMa::TDialogNeuMa(const QString& newKuerzel, const QString& newName, const QString& newPassword,
                           QWidget* parent)
    : QDialog(parent), m_newPassword(newPassword)
{
    setWindowTitle(QStringLiteral("Assistent: Neuer Mitarbeiter / neue Mitarbeiterin"));
    setObjectName(QStringLiteral("DialogNeuMa"));
    auto* layout = new QVBoxLayout(this);

    // the white description panel above the pages
    auto* head = new QWidget(this);
    // A child widget paints its palette's background only with this set. Both colours are fixed,
    // so the text stays readable under a dark desktop theme.
    head->setAutoFillBackground(true);
    QPalette pal = head->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    head->setPalette(pal);
    auto* headLayout = new QVBoxLayout(head);
    LabelCaption = new QLabel(head);
    LabelCaption->setObjectName(QStringLiteral("LabelCaption"));
    QFont f = LabelCaption->font();
    f.setBold(true);
    LabelCaption->setFont(f);
    LabelDescription = new QLabel(head);
    LabelDescription->setWordWrap(true);
    headLayout->addWidget(LabelCaption);
    headLayout->addWidget(LabelDescription);
    layout->addWidget(head);

    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages, 1);

    // general page
    auto* general = new QWidget(m_pages);
    auto* gForm = new QFormLayout(general);
    EditNr = neuMaEdit(gForm, general, QStringLiteral("Nr."), 10);
    EditNr->setObjectName(QStringLiteral("EditNr"));
    EditName = neuMaEdit(gForm, general, QStringLiteral("Name"), 50);
    EditName->setObjectName(QStringLiteral("EditName"));
    EditKuerzel = neuMaEdit(gForm, general, QStringLiteral("Kürzel"), 6);
    EditKuerzel->setObjectName(QStringLiteral("EditKuerzel"));
    EditRegion = neuMaEdit(gForm, general, QStringLiteral("Region:"), 10, &BtnRegion);
    BtnRegion->setObjectName(QStringLiteral("BtnRegion"));
    EditRegion->setObjectName(QStringLiteral("EditRegion"));
    EditRegion->setReadOnly(true);
    EditEintrDat = neuMaEdit(gForm, general, QStringLiteral("Eintrittsdatum:"), 0, &BtnEintrDat);
    BtnRegion->OnCreatePopUpForm = [this](QWidget* owner) { return createRegionPicker(owner); };
    BtnEintrDat->OnCreatePopUpForm = [this](QWidget* owner) { return createDatePicker(owner); };
    // The field is read-only and would ignore typing; the filter turns a typed character into a
    // call of the picker.
    EditRegion->installEventFilter(this);
    m_pages->addWidget(general);

    // working-hours page
    auto* hours = new QWidget(m_pages);
    auto* hForm = new QFormLayout(hours);
    const QStringList days{QStringLiteral("Montag"),  QStringLiteral("Dienstag"), QStringLiteral("Mittwoch"),
                           QStringLiteral("Donnerstag"), QStringLiteral("Freitag"), QStringLiteral("Samstag"),
                           QStringLiteral("Sonntag")};
    for (int d = 0; d < 7; ++d) {
        auto* spin = new TZahlSpinBox(hours);
        spin->setDecimals(2);
        spin->setRange(0.0, 24.0);
        // Monday to Friday start at 8 and the weekend at 0, which makes 5 * 8 = 40 hours a week.
        spin->setValue(d < 5 ? 8.0 : 0.0);
        spin->setAccessibleName(days[d]);
        auto* label = new QLabel(days[d], hours);
        if (d >= 5)
            label->setStyleSheet(QStringLiteral("color: ") + ColorToQColor(TextColors::WarnText).name());
        label->setBuddy(spin);
        hForm->addRow(label, spin);
        // Index 0 is Monday; input() copies the values in this same order.
        EditStd[size_t(d)] = spin;
        spin->setObjectName(QStringLiteral("EditStd_%1").arg(d));
    }
    BtnStandard40 = new QPushButton(QStringLiteral("Standard 40 Std."), hours);
    BtnStandard40->setObjectName(QStringLiteral("BtnStandard40"));
    BtnStandard40->setAccessibleName(QStringLiteral("Standard 40 Std."));
    hForm->addRow(QString(), BtnStandard40);
    m_pages->addWidget(hours);
    // salary, person group and rights: kept, never in the sequence
    for (const char* name : {"Gehalt", "Personalgruppe", "Rechte"}) {
        auto* page = new QWidget(m_pages);
        page->setObjectName(QString::fromLatin1(name));
        m_pages->addWidget(page);
    }
    // Five pages are in the stack by now, so 5 - 3 = 2 is "Gehalt", the first of the three just
    // added. Another page added after them would shift this.
    auto* salary = m_pages->widget(m_pages->count() - 3);
    auto* sForm = new QFormLayout(salary);
    EditUeberstAusgl = neuMaEdit(sForm, salary, QStringLiteral("Überstunden inclusive:"), 0, &BtnUeberstAusgl);
    BtnUeberstAusgl->setObjectName(QStringLiteral("BtnUeberstAusgl"));
    EditUeberstAusgl->setObjectName(QStringLiteral("EditUeberstAusgl"));
    EditUeberstAusgl->setReadOnly(true);
    BtnUeberstAusgl->OnCreatePopUpForm = [this](QWidget* owner) {
        auto* p = new TPopUpFormWahlUeberstAusgl(owner);
        p->SetIndex(EditUeberstAusgl->text());
        // Takes an empty result as well, unlike the region picker, so this field can be cleared
        // through its list.
        p->PopUpClosed = [this](TPopUpForm*, int mr, const QString& result) {
            if (mr == mrOk)
                EditUeberstAusgl->setText(result);
        };
        return p;
    };
    // The order here is the order of the steps. showPage focuses an hours field on every step but
    // the first, so a further step needs its own case there.
    m_sequence = {general, hours};

    cbWeiterVerwenden = new QCheckBox(QStringLiteral("Diesen Assistenten weiterhin verwenden"), this);
    cbWeiterVerwenden->setObjectName(QStringLiteral("cbWeiterVerwenden"));
    cbWeiterVerwenden->setChecked(true);
    cbWeiterVerwenden->setToolTip(QStringLiteral("kann mit Extras - Optionen - Assistenten wieder eingeschaltet werden"));
    layout->addWidget(cbWeiterVerwenden);

    auto* buttons = new QHBoxLayout;
    BtnZurueck = new QPushButton(QStringLiteral("<< &Zurück"), this);
    BtnZurueck->setObjectName(QStringLiteral("BtnZurueck"));
    BtnWeiter = new QPushButton(this);
    BtnAbbruch = new QPushButton(QStringLiteral("&Abbruch"), this);
    BtnAbbruch->setObjectName(QStringLiteral("BtnAbbruch"));
    BtnHilfe = new QPushButton(QStringLiteral("&Hilfe"), this);
    BtnZurueck->setAccessibleName(QStringLiteral("Zurück"));
    BtnWeiter->setObjectName(QStringLiteral("BtnWeiter"));
    BtnWeiter->setAccessibleName(QStringLiteral("Weiter"));
    BtnAbbruch->setAccessibleName(QStringLiteral("Abbruch"));
    BtnHilfe->setAccessibleName(QStringLiteral("Hilfe"));
    BtnWeiter->setDefault(true);
    buttons->addStretch(1);
    for (QPushButton* b : {BtnZurueck, BtnWeiter, BtnAbbruch, BtnHilfe})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(BtnZurueck, &QPushButton::clicked, this, [this] { showPage(m_pos - 1); });
    connect(BtnWeiter, &QPushButton::clicked, this, [this] { weiterClicked(); });
    connect(BtnAbbruch, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnHilfe, &QPushButton::clicked, this, [] { ShowHelpContext(kNeuMaHelp); });

    // The three reads share one try: when one fails, the later ones are skipped and their presets
    // stay empty, yet the wizard still opens.
    try {
        EditNr->setText(GetNextPersonalNr());
        m_gruppe = GetMostUsedGruppe();
        EditRegion->setText(GetKuerzelRegion(CurrentUserName()));
    } catch (const DatabaseError&) {
        // presets only; the checks of the page read the database again
    }
    // The caller's presets and today's date need no database, so they are set outside the try.
    EditKuerzel->setText(newKuerzel);
    EditName->setText(newName);
    EditEintrDat->setText(DateToStrLocal(QDate::currentDate()));
    showPage(0);
}

// Shows step pos of m_sequence and adjusts heading, buttons and focus. A position outside the
// sequence is ignored, so callers may pass m_pos - 1 or m_pos + 1 unchecked.
void TDialogNeuMa::showPage(int pos)
{
    if (pos < 0 || pos >= m_sequence.size())
        return;
    m_pos = pos;
    QWidget* page = m_sequence[pos];
    m_pages->setCurrentWidget(page);
    // Position and stack index agree now only because the sequence holds the first two pages;
    // going through indexOf keeps the texts right if that changes. Step 1 is stack page 1 and gets
    // texts 6772 and 6773.
    const NeuMaPageText& t = kPageTexts[m_pages->indexOf(page)];
    LabelCaption->setText(sprText(t.caption));
    LabelDescription->setText(sprText(t.description));
    BtnZurueck->setEnabled(pos > 0);
    // With two steps, step 0 gets text 2403 and step 1, being 2 - 1, gets 2402.
    BtnWeiter->setText(sprText(pos == m_sequence.size() - 1 ? 2402 : 2403));
    if (pos == 0)
        EditNr->setFocus();
    else
        EditStd[0]->setFocus();
}

// Reads the widgets anew on each call, so the check and the later write both see the current
// entries. Group and password have no field in the wizard and come from members.
TNeuMaInput TDialogNeuMa::input() const
{
    TNeuMaInput in;
    in.Nr = EditNr->text();
    in.Name = EditName->text();
    in.Kuerzel = EditKuerzel->text();
    in.Region = EditRegion->text();
    in.Gruppe = m_gruppe;
    in.Password = m_newPassword;
    // A blank date leaves EintrDat at its default instead of being decoded.
    const QString date = EditEintrDat->text().trimmed();
    if (!date.isEmpty())
        in.EintrDat = DecodeDateStr(date);
    for (size_t d = 0; d < 7; ++d)
        in.Std[d] = EditStd[d]->value();
    return in;
}

// Handles "Weiter" on each step: the last one writes and closes, the first one is checked before
// the wizard moves on.
void TDialogNeuMa::weiterClicked()
{
    // No exception may leave a slot: every failure is shown and the wizard stays open.
    try {
        // Asked before the page check, because the button on the last step means write, not move
        // on.
        if (m_pos == m_sequence.size() - 1) {
            if (createEmployee())
                accept();
            return;
        }
        if (m_pos == 0) {
            const TNeuMaRefusal r = CheckNeuMaGeneral(input());
            if (!r.isEmpty()) {
                // A refusal carries either a text number with two arguments or a ready text. The
                // ready text is also the fallback when no string service exists.
                if (r.textNumber && SprachStrings())
                    ShowMessageDlg(SprachStrings()->GetMsgString2(r.textNumber, r.arg1, r.arg2), mtInformation, mbOK);
                else
                    ShowMessageDlg(r.text, mtInformation, mbOK);
                return;
            }
        }
        showPage(m_pos + 1);
    } catch (const std::exception& e) {
        ShowMessageDlg(ExceptionText(e), mtError, mbOK);
    }
}

// Returns true once the row is written and m_newId holds its ID. Exceptions that are not a
// VarodanError pass through to the handler in weiterClicked.
bool TDialogNeuMa::createEmployee()
{
    try {
        m_newId = QString::number(CreateNeuMa(input()));
        return true;
    } catch (const VarodanError& e) {
        // a refusal of the general page found again in the write goes back to that page
        if (e.textNumber())
            showPage(0);
        ShowMessageDlg(e.message(), e.textNumber() ? mtInformation : mtError, mbOK);
        return false;
    }
}

// Opens the region picker when a printable character is typed into the region field. Keys such as
// Tab, and combinations with Ctrl, Alt or Meta, take the normal path, so moving the focus and
// shortcuts keep working.
bool TDialogNeuMa::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditRegion && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (text.size() == 1 && text.at(0).isPrint()
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            // createRegionPicker reads the key from this member, as the button's callback has no
            // parameter for it. It is cleared after the click so that a later mouse click does not
            // start with an old key.
            m_popUpKey = text;
            BtnRegion->Click();
            m_popUpKey.clear();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Called through BtnRegion, by mouse or by a typed character; m_popUpKey is empty in the mouse
// case.
TPopUpForm* TDialogNeuMa::createRegionPicker(QWidget* owner)
{
    auto* p = new TPopUpFormWahlRegion(owner);
    p->SetIndexToPopupKey(EditRegion->text(), m_popUpKey);
    p->PopUpClosed = [this](TPopUpForm*, int mr, const QString& result) {
        // Cancelling, or closing without a choice, keeps the region already entered.
        if (mr == mrOk && !result.isEmpty())
            EditRegion->setText(result);
    };
    return p;
}

// Passes the current user's region to the calendar, not the one chosen in EditRegion. The entry
// field is handed over as EditResult, so no PopUpClosed handler is set here.
TPopUpForm* TDialogNeuMa::createDatePicker(QWidget* owner)
{
    QString region;
    try {
        region = GetKuerzelRegion(CurrentUserName());
    } catch (const DatabaseError&) {
        // without the region the calendar shows no holidays
    }
    auto* p = new TPopUpFormKalenderLeer(owner, region);
    p->SetIndex(EditEintrDat->text());
    p->EditResult = EditEintrDat;
    return p;
}

// accept() and reject() both end here, and so does closing the window, which makes this the one
// place for the final work.
void TDialogNeuMa::done(int r)
{
    // Keeps the rule that NewID() is empty after a cancelled wizard.
    if (r != QDialog::Accepted)
        m_newId.clear();
    // kept however the wizard ends
    if (Global() && Global()->PersAssi != cbWeiterVerwenden->isChecked()) {
        // The options are saved only when the tick differs from the stored setting.
        Global()->PersAssi = cbWeiterVerwenden->isChecked();
        SaveUserOptions();
    }
    QDialog::done(r);
}

// An empty function restores the modal run.
void SetNeuMaResponder(TNeuMaResponder responder) { neuMaResponder() = std::move(responder); }

// The result starts as Rejected, so a responder that returns without ending the dialog counts as a
// cancel and gives an empty ID.
QString ExecuteNeuMa(const QString& kuerzel, const QString& name, const QString& password, QWidget* parent)
{
    TDialogNeuMa dialog(kuerzel, name, password, parent);
    if (neuMaResponder())
        neuMaResponder()(dialog);
    else
        RunDialog(dialog);
    return dialog.result() == QDialog::Accepted ? dialog.NewID() : QString();
}
