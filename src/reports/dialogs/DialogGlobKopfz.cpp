/*
 * Edits the page header and footer of a stored setting: height, font, frame, colour and three
 * texts per section. On show, the setting named by EinstName is loaded through the base class, the
 * frame icons are redrawn and the change flag geaendert is cleared. Edits wired to changed() raise
 * that flag, and OK uses it to decide whether to ask about saving. The event filter remembers
 * which text section was left last, so that variables and pictures have a target. Werte() gathers
 * the values from the controls for the caller.
 */
#include "DialogGlobKopfz.h"

#include "CellRahmenWork.h"
#include "DialogRepGrafik.h"
#include "ExceptionText.h"
#include "FontButton.h"
#include "FrameDialogs.h"
#include "ReportDialogRules.h"
#include "GlobalFunctions.h"
#include "HelpSystem.h"
#include "MessageDlg.h"
#include "MyJvColorButton.h"
#include "PopFormButton.h"
#include "ReportBenutzerKern.h"
#include "ZahlEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kGlobWhite = 0xFFFFFF;

}  // namespace

TDialogGlobKopfz::TDialogGlobKopfz(QWidget* parent)
    : TDialogEinstCustom(QStringLiteral("DialogGlobKopfz"), QStringLiteral("globale Kopf-/Fußzeilen"), parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ProfileBar());

    // Builds one group box for either section and hands its widgets back through the reference
    // parameters. The object names are a prefix plus part, so "EditH" with "Kopf" gives EditHKopf.
    const auto section = [this, layout](const QString& title, const QString& part, int tag, const QString& height,
                                        const QString& frame, TZahlEdit*& h, TFontButton*& font, QLineEdit*& ri,
                                        TPopFormButton*& frameBtn, TMyJvColorButton*& colour,
                                        QPlainTextEdit* (&memos)[3]) {
        auto* box = new QGroupBox(title, this);
        auto* grid = new QGridLayout(box);
        grid->addWidget(new QLabel(QStringLiteral("Höhe (mm)"), box), 0, 0);
        h = new TZahlEdit(box);
        h->setObjectName(QStringLiteral("EditH") + part);
        h->setAccessibleName(title + QStringLiteral(" Höhe"));
        h->SetZNachkomma(1);
        h->setText(height);
        grid->addWidget(h, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Schriftart"), box), 0, 2);
        font = new TFontButton(box);
        font->setObjectName(QStringLiteral("BtnF") + part);
        font->setAccessibleName(title + QStringLiteral(" Schriftart"));
        font->SetSelectedFont(QFont(QStringLiteral("Arial"), 10));
        grid->addWidget(font, 0, 3);
        // The hidden edit holds the frame as text. The popup writes to it, redrawFrames and Werte
        // read it, and its textChanged marks the setting as changed.
        ri = new QLineEdit(frame, box);
        ri->setObjectName(QStringLiteral("EditRi") + part);
        ri->hide();
        grid->addWidget(new QLabel(QStringLiteral("Rahmen"), box), 0, 4);
        frameBtn = new TPopFormButton(box);
        frameBtn->setObjectName(QStringLiteral("pfBtnRahm") + part);
        frameBtn->setAccessibleName(title + QStringLiteral(" Rahmen"));
        frameBtn->setProperty("tag", tag);
        frameBtn->setIconSize(QSize(36, 13));
        frameBtn->OnCreatePopUpForm = [this](QWidget* owner) { return createFramePopup(owner); };
        grid->addWidget(frameBtn, 0, 5);
        grid->addWidget(new QLabel(QStringLiteral("Farbe"), box), 0, 6);
        colour = new TMyJvColorButton(box);
        colour->setObjectName(QStringLiteral("ColButton") + part);
        colour->setAccessibleName(title + QStringLiteral(" Farbe"));
        // The colour is set before OnChange is assigned, so the default white doesn't count as a
        // user's change.
        colour->SetColor(kGlobWhite);
        colour->OnChange = [this](QObject*) { changed(); };
        grid->addWidget(colour, 0, 7);
        const QStringList sides{QStringLiteral("Links"), QStringLiteral("Mitte"), QStringLiteral("Rechts")};
        for (int i = 0; i < 3; ++i) {
            auto* m = new QPlainTextEdit(box);
            m->setObjectName(QStringLiteral("m") + part + sides[i]);
            m->setAccessibleName(title + QLatin1Char(' ') + sides[i]);
            m->setFixedHeight(60);
            m->installEventFilter(this);
            connect(m, &QPlainTextEdit::textChanged, this, &TDialogGlobKopfz::changed);
            memos[i] = m;
            // The memos start at columns 0, 3 and 6 and span 3, 3 and 2 columns, which fills
            // exactly the eight columns 0 to 7 of the row above.
            grid->addWidget(m, 1, i * 3, 1, i == 2 ? 2 : 3);
        }
        // Connected after setText(height), so filling in the default height doesn't call
        // changed().
        connect(h, &QLineEdit::textChanged, this, &TDialogGlobKopfz::changed);
        connect(ri, &QLineEdit::textChanged, this, &TDialogGlobKopfz::changed);
        layout->addWidget(box);
        return grid;
    };
    // section() needs plain arrays for its three memos; the pointers are copied to the named
    // members after each call, in the order left, middle, right.
    QPlainTextEdit* kopf[3] = {};
    QPlainTextEdit* fuss[3] = {};
    QGridLayout* kopfGrid = section(QStringLiteral("Kopfzeile"), QStringLiteral("Kopf"), 40, QStringLiteral("0"),
                                    QStringLiteral("0"), EditHKopf, BtnFKopf, EditRiKopf, pfBtnRahmKopf, ColButtonKopf, kopf);
    mKopfLinks = kopf[0];
    mKopfMitte = kopf[1];
    mKopfRechts = kopf[2];
    cbHeaderPage1 = new QCheckBox(QStringLiteral("auf 1. Seite"), this);
    cbHeaderPage1->setObjectName(QStringLiteral("cbHeaderPage1"));
    cbHeaderPage1->setAccessibleName(cbHeaderPage1->text());
    connect(cbHeaderPage1, &QCheckBox::toggled, this, &TDialogGlobKopfz::changed);
    // The returned grid is needed here because the header alone has this check box; row 2 lies
    // below the memos.
    kopfGrid->addWidget(cbHeaderPage1, 2, 0, 1, 3);
    section(QStringLiteral("Fußzeile"), QStringLiteral("Fuss"), 41, QStringLiteral("5,0"), QStringLiteral("2"), EditHFuss,
            BtnFFuss, EditRiFuss, pfBtnRahmFuss, ColButtonFuss, fuss);
    mFussLinks = fuss[0];
    mFussMitte = fuss[1];
    mFussRechts = fuss[2];

    auto* vars = new QHBoxLayout;
    const QStringList buttonCaptions{QStringLiteral("Seitennummer"), QStringLiteral("Anzahl Seiten"), QStringLiteral("Datum"),
                                     QStringLiteral("Uhrzeit"), QStringLiteral("Firmenname"), QStringLiteral("Benutzer")};
    const QStringList fallback{QStringLiteral("Seite"), QStringLiteral("Anz.Seiten"), QStringLiteral("Datum"),
                               QStringLiteral("Uhrzeit"), QStringLiteral("Firma"), QStringLiteral("Benutzer")};
    cbVariablen = new QComboBox(this);
    cbVariablen->setObjectName(QStringLiteral("cbVariablen"));
    cbVariablen->setAccessibleName(QStringLiteral("Variablen einfügen"));
    cbVariablen->setPlaceholderText(QStringLiteral("Variablen einfügen"));
    // The index ties the lists together: i = 2 gives text number 3032, the caption "Datum", the
    // object VarButtons3 and the tag 1002. All lists must therefore keep the same order.
    for (int i = 0; i < 6; ++i) {
        cbVariablen->addItem(ReportDialogText(3030 + i, fallback[i]));
        auto* b = new QPushButton(buttonCaptions[i], this);
        b->setObjectName(QStringLiteral("VarButtons%1").arg(i + 1));
        b->setAccessibleName(buttonCaptions[i]);
        b->setProperty("tag", 1000 + i);
        b->setFocusPolicy(Qt::NoFocus);  // the section memo keeps its place
        // Inserts the combo box item, not the button's caption, because the two differ: the button
        // "Anzahl Seiten" has "Anz.Seiten" as its fallback item. Buttons ask before replacing a
        // picture, the combo box doesn't.
        connect(b, &QPushButton::clicked, this, [this, i] { InsertVariable(cbVariablen->itemText(i), true); });
        VarButtons[i] = b;
        vars->addWidget(b);
    }
    // Without a current item the combo box shows its placeholder; the handler below returns to
    // that state after each insertion.
    cbVariablen->setCurrentIndex(-1);
    connect(cbVariablen, &QComboBox::activated, this, [this](int i) {
        InsertVariable(cbVariablen->itemText(i), false);
        cbVariablen->setCurrentIndex(-1);
    });
    vars->addWidget(cbVariablen);
    BtnGrafik = new QPushButton(QStringLiteral("Grafik einfügen"), this);
    BtnGrafik->setAccessibleName(BtnGrafik->text());
    BtnGrafik->setFocusPolicy(Qt::NoFocus);
    connect(BtnGrafik, &QPushButton::clicked, this, &TDialogGlobKopfz::grafikClicked);
    vars->addWidget(BtnGrafik);
    layout->addLayout(vars);

    // memo lines are texts with variable names; the variable box's items are names too
    for (QPlainTextEdit* m : {mKopfLinks, mKopfMitte, mKopfRechts, mFussLinks, mFussMitte, mFussRechts})
        AddTranslationItem(m->objectName(), QStringLiteral("Line*"), false, false, tt_variable);
    AddTranslationItem(cbVariablen->objectName(), QStringLiteral("Item*"), true, true, tt_ignore);
    AddTranslationItem(cbVariablen->objectName(), QStringLiteral("Text"), true, true, tt_ignore);

    QDialogButtonBox* box = ReportDialogButtons(this, OKBtn, CancelBtn, &HelpBtn);
    connect(OKBtn, &QPushButton::clicked, this, &TDialogGlobKopfz::okClicked);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(box);
    // Must come after both section() calls, since it reads the frame edits and sets the icons of
    // both frame buttons.
    redrawFrames();
}

// With an empty EinstName nothing is loaded and the controls keep their values. An exception while
// loading is reported and the dialog still opens.
void TDialogGlobKopfz::showEvent(QShowEvent* event)
{
    if (!EinstName.isEmpty()) {
        SetStandardGelesen(true);  // the caller's setting, not the standard one
        try {
            GetEinstByName(EinstName, QString());
        } catch (const std::exception& e) {
            ShowErrorMsg(ExceptionText(e));
        }
    }
    TDialogEinstCustom::showEvent(event);
    redrawFrames();
    // Has to be last: loading writes to the controls, and their signals set the flag through
    // changed().
    geaendert = false;
}

bool TDialogGlobKopfz::eventFilter(QObject* watched, QEvent* event)
{
    auto* memo = qobject_cast<QPlainTextEdit*>(watched);
    if (memo && event->type() == QEvent::FocusIn) {
        // The highlight is removed when another memo gets the focus, not when this one loses it,
        // so the section stays marked while the user works with other controls.
        if (m_entered && m_entered != memo)
            m_entered->setStyleSheet(QString());
        memo->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #FFFBF0; }"));  // cream
        m_entered = memo;
    } else if (memo && event->type() == QEvent::FocusOut) {
        LastMemo = memo;
    }
    // The event is passed on, so the memo still handles its own focus change.
    return TDialogEinstCustom::eventFilter(watched, event);
}

QPlainTextEdit* TDialogGlobKopfz::TargetMemo() const
{
    return LastMemo ? LastMemo : mKopfLinks;
}

void TDialogGlobKopfz::InsertVariable(const QString& variable, bool ask)
{
    // TargetMemo() falls back to the left header memo, so there is a target even before a section
    // was visited.
    QPlainTextEdit* memo = TargetMemo();
    if (ask && IsPictureText(memo->toPlainText())) {
        if (AskYesNo(ReportDialogText(3028, QStringLiteral("Der Abschnitt enthält eine Grafik. Soll sie durch den Text ersetzt werden?")), 1)
            != mrYes)
            return;
        // Reached only after a yes; with any other answer the picture stays and nothing is
        // inserted.
        memo->clear();
    }
    // Goes in at the text cursor and replaces a selection, so "Datum" becomes "[Datum]" in the
    // middle of existing text. The memo's textChanged then marks the setting as changed.
    memo->insertPlainText(QLatin1Char('[') + variable + QLatin1Char(']'));
    memo->setFocus();
}

void TDialogGlobKopfz::grafikClicked()
{
    TDialogRepGrafik::EditSectionPicture(this, TargetMemo());
}

// The owner must be one of the two frame buttons: whatever isn't the header's button is taken as
// the footer's, and the callback casts it to a button.
TPopUpForm* TDialogGlobKopfz::createFramePopup(QWidget* owner)
{
    auto* popup = new TPopUpFormVRahmen(owner);
    popup->SetDefaultVertikal(false);
    QLineEdit* edit = owner == pfBtnRahmKopf ? EditRiKopf : EditRiFuss;
    popup->SetIndex(edit->text());
    // The callback writes the chosen frame to the hidden edit first and then draws the icon from
    // it. Choosing the same frame again emits no textChanged and so doesn't mark a change.
    popup->PopUpClosed = [edit, owner](TPopUpForm*, int, const QString& frame) {
        edit->setText(frame);
        static_cast<QAbstractButton*>(owner)->setIcon(QIcon(FrameButtonPicture(FrameOfText(edit->text()))));
    };
    return popup;
}

void TDialogGlobKopfz::redrawFrames()
{
    pfBtnRahmKopf->setIcon(QIcon(FrameButtonPicture(FrameOfText(EditRiKopf->text()))));
    pfBtnRahmFuss->setIcon(QIcon(FrameButtonPicture(FrameOfText(EditRiFuss->text()))));
}

bool TDialogGlobKopfz::EinstellungenSpeichern()
{
    // The flag is cleared only after a successful save, so a failed one still leads to the
    // question on OK.
    const bool saved = TDialogEinstCustom::EinstellungenSpeichern();
    if (saved)
        geaendert = false;
    return saved;
}

void TDialogGlobKopfz::EinstellungenLesen()
{
    TDialogEinstCustom::EinstellungenLesen();
    // The hidden edits don't update the icons by themselves, so the icons must be redrawn once the
    // base class has read the setting.
    redrawFrames();
}

void TDialogGlobKopfz::okClicked()
{
    // Nothing to save, so the dialog is accepted with EinstName as it is.
    if (!geaendert) {
        accept();
        return;
    }
    const int answer = AskYesNoCancel(
        QStringLiteral("Die Einstellungen wurden geändert. Die Änderungen werden erst berücksichtigt, wenn sie "
                       "gespeichert werden.\n\nWollen Sie die geänderten Einstellungen speichern?"));
    // A no discards the edits and ends as a rejection, so the caller doesn't take it for an OK.
    // Cancel leaves the dialog open.
    if (answer == mrNo) {
        reject();
        return;
    }
    if (answer != mrYes)
        return;
    // Saving takes the same path as the user's own click; click() returns after the connected
    // slots ran, so gespeichert() can be asked right away.
    BtnSpeichern->click();
    if (!gespeichert())
        return;  // a failed save keeps the dialog open with its changes
    // The name is taken from the edit only now, after the save, so EinstName names a setting that
    // was stored.
    EinstName = EditEinst->text();
    accept();
}

TDesignGlobKopfz TDialogGlobKopfz::Werte() const
{
    TDesignGlobKopfz glob;
    glob.hHeader = EditHKopf->ZahlReal();
    glob.hFooter = EditHFuss->ZahlReal();
    glob.riHeader = EditRiKopf->text();
    glob.riFooter = EditRiFuss->text();
    glob.colHeader = ColButtonKopf->Color();
    glob.colFooter = ColButtonFuss->Color();
    glob.fontHeader = BtnFKopf->FontString();
    glob.fontFooter = BtnFFuss->FontString();
    glob.headerPage1 = cbHeaderPage1->isChecked();
    // The order fixes the meaning of texts: 0 to 2 are header left, middle and right, 3 to 5 the
    // same for the footer, so texts[4] is the footer's middle.
    const QPlainTextEdit* memos[6] = {mKopfLinks, mKopfMitte, mKopfRechts, mFussLinks, mFussMitte, mFussRechts};
    for (size_t i = 0; i < 6; ++i)
        glob.texts[i] = memos[i]->toPlainText();
    return glob;
}
