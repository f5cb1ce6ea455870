// The sheets of the options dialog, built in code. Each control carries the object name its
// row in the option-row table names.
#include "CommandStates.h"
#include "DlgOptionen.h"
#include "DmStyle.h"
#include "FixedPopUpForms.h"
#include "FontButton.h"
#include "FrameFeiertg.h"
#include "Global.h"
#include "ListPopUpForms.h"
#include "MessageDlg.h"
#include "MyJvColorButton.h"
#include "OptionPages.h"
#include "OptionRows.h"
#include "PopFormButton.h"
#include "PopupFormTimePicker.h"
#include "PrjPopUpForms.h"
#include "ProgramInfo.h"
#include "ShellMsg.h"
#include "TableMaintenance.h"
#include "WindowDispatcher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QString sheetNoAmp(QString s) { return s.remove(QLatin1Char('&')); }

template <class W>
W* sheetNamed(W* w, const QString& objectName, const QString& accessible)
{
    w->setObjectName(objectName);
    w->setAccessibleName(sheetNoAmp(accessible));
    return w;
}

QCheckBox* sheetCheck(QWidget* parent, const char* name, const QString& caption)
{
    return sheetNamed(new QCheckBox(caption, parent), QLatin1String(name), caption);
}

QLineEdit* sheetEdit(QWidget* parent, const char* name, const QString& accessible)
{
    return sheetNamed(new QLineEdit(parent), QLatin1String(name), accessible);
}

QGroupBox* sheetRadioGroup(QWidget* parent, const char* name, const QString& title, const QStringList& captions,
                           const QStringList& names)
{
    auto* g = sheetNamed(new QGroupBox(title, parent), QLatin1String(name), title);
    auto* lay = new QVBoxLayout(g);
    for (int i = 0; i < captions.size(); ++i)
        lay->addWidget(sheetNamed(new QRadioButton(captions[i], g), names.value(i), captions[i]));
    return g;
}

// The button beside an edit that opens a picker writing into it; the picker starts on the
// edit's text.
template <class MakePicker>
TPopFormButton* sheetPickerButton(QWidget* parent, const QString& name, const QString& accessible, QLineEdit* edit,
                                  MakePicker make)
{
    auto* b = sheetNamed(new TPopFormButton(parent), name, accessible);
    b->setText(QStringLiteral("..."));
    b->setFixedWidth(28);
    b->OnCreatePopUpForm = [edit, make](QWidget* owner) -> TPopUpForm* {
        TPopUpForm* picker = make(owner);
        if (picker) {
            picker->EditResult = edit;
            picker->SetIndex(edit->text());
        }
        return picker;
    };
    return b;
}

// A time of day typed as "hh:mm" or chosen on the clock faces.
QLineEdit* sheetTime(QWidget* parent, QGridLayout* lay, int row, int col, const char* name, const char* button,
                     const QString& accessible)
{
    auto* t = sheetNamed(new QLineEdit(parent), QLatin1String(name), accessible);
    t->setInputMask(QStringLiteral("90:00;_"));
    t->setMaximumWidth(70);
    lay->addWidget(t, row, col);
    lay->addWidget(sheetPickerButton(parent, QLatin1String(button), accessible + QStringLiteral(" wählen"), t,
                                     [](QWidget* owner) { return new TPopupFormTimePicker(owner); }),
                   row, col + 1);
    return t;
}

QLabel* sheetLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

TMyJvColorButton* sheetColor(QWidget* parent, const char* name, const QString& label)
{
    auto* b = sheetNamed(new TMyJvColorButton(parent), QLatin1String(name), label.trimmed());
    b->setMinimumWidth(60);
    return b;
}

}  // namespace

void TDlgOptionen::buildSheets()
{
    auto newSheet = [this](const TOptionSheetDef& d) {
        auto* w = new QWidget(m_stack);
        w->setObjectName(QStringLiteral("Sheet") + QString::number(d.tag));
        w->setAccessibleName(QString::fromUtf8(d.caption));
        m_stack->addWidget(w);
        m_sheets.insert(d.tag, w);
        return w;
    };
    QMap<int, QWidget*> s;
    for (const TOptionSheetDef& d : OptionSheetDefs())
        s.insert(d.tag, newSheet(d));
    auto changed = [this] { updateEnabling(); };

    // 1.01 Daten
    {
        QWidget* w = s.value(1);
        auto* lay = new QGridLayout(w);
        lay->addWidget(sheetLabel(QStringLiteral("Arbeitsdatenbank:"), w), 0, 0);
        auto* edit = sheetEdit(w, "EditUserDatDir", QStringLiteral("Arbeitsdatenbank"));
        lay->addWidget(edit, 0, 1);
        // Only names of the catalogue are offered: OK refuses another name.
        auto* such = sheetPickerButton(w, QStringLiteral("BtnUserDatDir"), QStringLiteral("Suchen"), edit,
                                       [this](QWidget* owner) -> TPopUpForm* {
                                           QStringList names;
                                           if (const TOptionenKernOutcome read = m_kern.ReadDatabaseNames(names);
                                               !read.done()) {
                                               showOutcome(read);
                                               return nullptr;
                                           }
                                           auto* picker = new TPopUpFormWahlListe(owner);
                                           for (const QString& n : names)
                                               picker->Add(n);
                                           return picker;
                                       });
        such->setText(QStringLiteral("&Suchen"));
        such->setMinimumWidth(0);
        such->setMaximumWidth(QWIDGETSIZE_MAX);
        lay->addWidget(such, 0, 2);
        lay->addWidget(sheetCheck(w, "CBUserDatDir", QStringLiteral("verwenden")), 1, 1);
        auto* neu = sheetNamed(new QPushButton(QStringLiteral("neue Datenbank"), w), QStringLiteral("BtnNeueDB"),
                               QStringLiteral("neue Datenbank"));
        lay->addWidget(neu, 2, 1, Qt::AlignLeft);
        lay->setRowStretch(3, 1);
        connect(neu, &QPushButton::clicked, this, [] {
            if (TShellHost* host = ShellHost())
                host->send(ShellMsg::NewDatabase, 0, 1);
        });
    }
    // 1.03 Allgemein
    {
        QWidget* w = s.value(6);
        auto* lay = new QGridLayout(w);
        lay->addWidget(sheetLabel(QStringLiteral("Firmenname:"), w), 0, 0);
        lay->addWidget(sheetEdit(w, "EditName", QStringLiteral("Firmenname")), 0, 1);
        lay->addWidget(sheetLabel(QStringLiteral("Währung:"), w), 1, 0);
        lay->addWidget(sheetEdit(w, "EditWaehrung", QStringLiteral("Währung")), 1, 1);
        auto* g = new QGroupBox(QStringLiteral("Einsatzplanung"), w);
        auto* gl = new QVBoxLayout(g);
        gl->addWidget(sheetCheck(g, "cdResplanSections", QStringLiteral("Abschnitte beim Bildaufbau laden")));
        gl->addWidget(sheetLabel(QStringLiteral("(verlangsamt Start der Einsatzplanung)"), g));
        lay->addWidget(g, 2, 0, 1, 2);
        lay->setRowStretch(3, 1);
    }
    // 1.05 Eingaben
    {
        QWidget* w = s.value(8);
        auto* lay = new QGridLayout(w);
        // Vacation projects are marked Sonder 1, sickness projects Sonder 2.
        const struct {
            const char* edit;
            const char* button;
            const char* caption;
            int sonder;
        } prjRows[] = {{"EditUrlaubPrj", "pfbPrjUrlaub", "Urlaub ganztägig erzeugen auf Projekt", 1},
                       {"EditKrankPrj", "pfbPrjKrank", "Krankheit ganztägig erzeugen auf Projekt", 2}};
        for (int i = 0; i < 2; ++i) {
            const QString caption = QString::fromUtf8(prjRows[i].caption);
            lay->addWidget(sheetLabel(caption + QLatin1Char(':'), w), i, 0);
            auto* edit = sheetEdit(w, prjRows[i].edit, caption);
            lay->addWidget(edit, i, 1);
            const QString filter = QStringLiteral("(Projekte.Sonder=%1)").arg(prjRows[i].sonder);
            lay->addWidget(sheetPickerButton(w, QLatin1String(prjRows[i].button), caption + QStringLiteral(" wählen"), edit,
                                             [filter](QWidget* owner) { return new TPopUpFormWahlPrjTree(owner, filter); }),
                           i, 2);
        }
        auto* g = new QGroupBox(QStringLiteral("Eingaben für nächsten Eintrag"), w);
        auto* gl = new QGridLayout(g);
        const QList<QPair<const char*, QString>> merken = {
            {"cbMerkenPrj", QStringLiteral("Projekt")},       {"cbMerkenTeillstg", QStringLiteral("Teilleistung")},
            {"cbMerkenTaetig", QStringLiteral("Tätigkeit")},  {"cbMerkenMa", QStringLiteral("Mitarbeiter")},
            {"cbMerkenBemerk", QStringLiteral("Bemerkung")},  {"cbMerkenVorgang", QStringLiteral("Vorgang")}};
        for (int i = 0; i < merken.size(); ++i)
            gl->addWidget(sheetCheck(g, merken[i].first, merken[i].second), i / 2, i % 2);
        lay->addWidget(g, 2, 0, 1, 3);
        auto* unit = sheetCheck(w, "cbCalendarUnit", QStringLiteral("zentrale Einstellung der Zeiteinheit im Kalender"));
        lay->addWidget(unit, 3, 0);
        auto* cb = sheetNamed(new QComboBox(w), QStringLiteral("CBUnit"), QStringLiteral("Zeiteinheit"));
        cb->addItems(UnitComboEntries());
        lay->addWidget(cb, 3, 1, Qt::AlignLeft);
        lay->setRowStretch(4, 1);
        connect(unit, &QCheckBox::toggled, this, changed);
    }
    // 2.03 Ansicht (calendar)
    {
        QWidget* w = s.value(14);
        auto* lay = new QGridLayout(w);
        auto* holi = sheetRadioGroup(w, "rgHoliday", QStringLiteral("Feiertage anzeigen"),
                                     {QStringLiteral("&keine"), QStringLiteral("&Region des aktuellen Benutzers"),
                                      QStringLiteral("&andere Region:")},
                                     {QStringLiteral("rbHoliNone"), QStringLiteral("rbHoliAkt"), QStringLiteral("rbHoliOther")});
        auto* region = sheetEdit(holi, "EditRegion", QStringLiteral("Region"));
        auto* regionRow = new QHBoxLayout;
        regionRow->addWidget(region);
        regionRow->addWidget(sheetPickerButton(holi, QStringLiteral("PopFormBtnRegion"), QStringLiteral("Region wählen"), region,
                                               [](QWidget* owner) { return new TPopUpFormWahlRegion(owner); }));
        static_cast<QVBoxLayout*>(holi->layout())->addLayout(regionRow);
        for (QRadioButton* r : holi->findChildren<QRadioButton*>())
            connect(r, &QRadioButton::toggled, this, changed);
        lay->addWidget(holi, 0, 0, 1, 2);
        auto* days = new QGroupBox(QStringLiteral("Arbeitszeit"), w);
        auto* dl = new QGridLayout(days);
        dl->addWidget(sheetLabel(QStringLiteral("Begin"), days), 1, 0);
        dl->addWidget(sheetLabel(QStringLiteral("Pausen"), days), 2, 0);
        dl->addWidget(sheetLabel(QStringLiteral("Arbeitstag"), days), 3, 0);
        const QStringList dayNames = {QStringLiteral("Mo"), QStringLiteral("Di"), QStringLiteral("Mi"), QStringLiteral("Do"),
                                      QStringLiteral("Fr"), QStringLiteral("Sa"), QStringLiteral("So")};
        for (int d = 0; d < 7; ++d) {
            dl->addWidget(sheetLabel(dayNames[d], days), 0, d + 1);
            auto* start = sheetNamed(new QLineEdit(days), QStringLiteral("EditStart%1").arg(d),
                                     QStringLiteral("Begin ") + dayNames[d]);
            start->setInputMask(QStringLiteral("90:00;_"));
            start->setMaximumWidth(70);
            dl->addWidget(start, 1, d + 1);
            auto* pause = sheetNamed(new QLineEdit(days), QStringLiteral("EditPause%1").arg(d),
                                     QStringLiteral("Pausen ") + dayNames[d]);
            pause->setMaximumWidth(70);
            dl->addWidget(pause, 2, d + 1);
            auto* work = sheetNamed(new QCheckBox(days), QStringLiteral("CbWorkday%1").arg(d),
                                    QStringLiteral("Arbeitstag ") + dayNames[d]);
            dl->addWidget(work, 3, d + 1);
            connect(work, &QCheckBox::toggled, this, changed);
        }
        lay->addWidget(days, 1, 0, 1, 2);
        auto* zoom = new QGroupBox(QStringLiteral("Zeitbereich für Zoom"), w);
        auto* zl = new QGridLayout(zoom);
        zl->addWidget(sheetLabel(QStringLiteral("Anfang"), zoom), 0, 0);
        sheetTime(zoom, zl, 0, 1, "EditCalZoomStart", "pfbCalZoomStart", QStringLiteral("Anfang"));
        zl->addWidget(sheetLabel(QStringLiteral("Ende"), zoom), 1, 0);
        sheetTime(zoom, zl, 1, 1, "EditCalZoomEnd", "pfbCalZoomEnd", QStringLiteral("Ende"));
        lay->addWidget(zoom, 2, 0);
        auto* pause = new QGroupBox(QStringLiteral("Standard-Pause"), w);
        auto* pl = new QGridLayout(pause);
        pl->addWidget(sheetLabel(QStringLiteral("Beginn:"), pause), 0, 0);
        sheetTime(pause, pl, 0, 1, "EditCalPauseStart", "pfbCalPauseStart", QStringLiteral("Beginn"));
        pl->addWidget(sheetLabel(QStringLiteral("Dauer:"), pause), 1, 0);
        auto* dauer = sheetEdit(pause, "EditCalPauseDauer", QStringLiteral("Dauer"));
        pl->addWidget(dauer, 1, 1);
        auto* up = sheetNamed(new QToolButton(pause), QStringLiteral("SpinBtnPauseUp"), QStringLiteral("Dauer erhöhen"));
        up->setArrowType(Qt::UpArrow);
        auto* down = sheetNamed(new QToolButton(pause), QStringLiteral("SpinBtnPauseDown"), QStringLiteral("Dauer verringern"));
        down->setArrowType(Qt::DownArrow);
        pl->addWidget(up, 1, 2);
        pl->addWidget(down, 1, 3);
        pl->addWidget(sheetLabel(QStringLiteral("Std:Min"), pause), 1, 4);
        pl->addWidget(sheetCheck(pause, "cbUseCalPause", QStringLiteral("verwenden")), 2, 1);
        auto step = [dauer](double delta) {
            if (const QString stepped = TOptionenKern::SteppedDuration(dauer->text(), delta); !stepped.isEmpty())
                dauer->setText(stepped);
        };
        connect(up, &QToolButton::clicked, this, [step] { step(0.25); });
        connect(down, &QToolButton::clicked, this, [step] { step(-0.25); });
        lay->addWidget(pause, 2, 1);
        lay->addWidget(sheetCheck(w, "cbCalOverlap", QStringLiteral("Überprüfung auf überlappende Zeiten")), 3, 0, 1, 2);
        lay->addWidget(sheetLabel(QStringLiteral("Fußzeile:"), w), 4, 0);
        auto* status = sheetNamed(new QComboBox(w), QStringLiteral("cbCalStatusLine"), QStringLiteral("Fußzeile"));
        status->addItems({QStringLiteral("keine"), QStringLiteral("einfach"), QStringLiteral("mit Überstunden")});
        lay->addWidget(status, 4, 1);
        lay->addWidget(sheetLabel(QStringLiteral("Schriftart für Kalendereinträge:"), w), 5, 0);
        auto* fontKal = sheetNamed(new TFontButton(w), QStringLiteral("FontBtnKal"),
                                   QStringLiteral("Schriftart für Kalendereinträge"));
        lay->addWidget(fontKal, 5, 1);
        connect(fontKal, &QPushButton::clicked, this, [this] { m_kern.NoteFontPicked(); });
        auto* title = new QGroupBox(QStringLiteral("Titelzeile Zeiteinträge"), w);
        auto* tl = new QGridLayout(title);
        tl->addWidget(sheetCheck(title, "cbShowItemTitle", QStringLiteral("immer anzeigen")), 0, 0, 1, 2);
        tl->addWidget(sheetLabel(QStringLiteral("Inhalt:"), title), 1, 0);
        auto* content = sheetNamed(new QComboBox(title), QStringLiteral("cbItemTitle"), QStringLiteral("Inhalt"));
        content->addItems({QStringLiteral("Dauer + Uhrzeit"), QStringLiteral("nur Dauer"), QStringLiteral("nur Uhrzeit")});
        tl->addWidget(content, 1, 1);
        lay->addWidget(title, 6, 0, 1, 2);
        lay->setRowStretch(7, 1);
    }
    // 1.06 Sortierung
    {
        QWidget* w = s.value(9);
        auto* lay = new QGridLayout(w);
        auto* sort = sheetRadioGroup(w, "rgSort", QStringLiteral("Sortierung der Projektnummern"),
                                     {QStringLiteral("alphabetisch"), QStringLiteral("Blöcke"), QStringLiteral("Numerisch")},
                                     {QStringLiteral("rbSortAlpha"), QStringLiteral("rbSortBlock"), QStringLiteral("rbSortNumeric")});
        for (QRadioButton* r : sort->findChildren<QRadioButton*>())
            connect(r, &QRadioButton::toggled, this, changed);
        lay->addWidget(sort, 0, 0, 1, 3);
        lay->addWidget(sheetLabel(QStringLiteral("alphabetisch: Dabei kommt 100 vor 99, da 1 < 9. Numerisch: 99 kommt vor 100. "
                                                 "Blöcke: bis zu drei Zeichenblöcke der Projektnummer, je ab Zeichen und "
                                                 "Anzahl Zeichen, Block 1 zuerst verglichen."), w),
                       1, 0, 1, 3);
        lay->addWidget(sheetLabel(QStringLiteral("ab Zeichen"), w), 2, 1);
        lay->addWidget(sheetLabel(QStringLiteral("Anzahl Zeichen"), w), 2, 2);
        for (int b = 1; b <= 3; ++b) {
            lay->addWidget(sheetLabel(QStringLiteral("Block %1:").arg(b), w), 2 + b, 0);
            auto* ab = sheetNamed(new QSpinBox(w), QStringLiteral("EditSortAb%1").arg(b), QStringLiteral("Block %1 ab Zeichen").arg(b));
            auto* anz = sheetNamed(new QSpinBox(w), QStringLiteral("EditSortAnz%1").arg(b),
                                   QStringLiteral("Block %1 Anzahl Zeichen").arg(b));
            ab->setRange(0, 99);
            anz->setRange(0, 99);
            lay->addWidget(ab, 2 + b, 1);
            lay->addWidget(anz, 2 + b, 2);
        }
        lay->setRowStretch(6, 1);
    }
    // 1.09 Feiertage: the holidays page, loaded when first shown and saved on OK when changed.
    {
        QWidget* w = s.value(25);
        auto* lay = new QVBoxLayout(w);
        auto* frame = new TFrameFeiertage(w);
        lay->addWidget(frame);
        SetPageHook(25, {[frame] { frame->Show(); }, [frame] { return frame->Changed(); }, [frame] { frame->Save(); }});
    }
    // 2.01.01 Tabellen
    {
        QWidget* w = s.value(11);
        auto* lay = new QGridLayout(w);
        lay->addWidget(sheetCheck(w, "CBDefault", QStringLiteral("bei &neuem Datensatz Werte übernehmen")), 0, 0, 1, 2);
        lay->addWidget(sheetCheck(w, "cbAskBeforeSave", QStringLiteral("vor dem Speichern nachfragen")), 1, 0, 1, 2);
        auto* g = new QGroupBox(QStringLiteral("Summenzeilen"), w);
        auto* gl = new QVBoxLayout(g);
        gl->addWidget(sheetCheck(g, "cbTabSumKal", QStringLiteral("Kalender")));
        lay->addWidget(g, 2, 0, 1, 2);
        lay->addWidget(sheetLabel(QStringLiteral("Schriftart für Tabellen:"), w), 3, 0);
        auto* fontTab = sheetNamed(new TFontButton(w), QStringLiteral("FontBtnTab"), QStringLiteral("Schriftart für Tabellen"));
        lay->addWidget(fontTab, 3, 1);
        connect(fontTab, &QPushButton::clicked, this, [this] { m_kern.NoteFontPicked(); });
        lay->setRowStretch(4, 1);
    }
    // 2.02 Oberfläche
    {
        QWidget* w = s.value(13);
        auto* lay = new QGridLayout(w);
        lay->addWidget(sheetCheck(w, "CBFilterStd", QStringLiteral("Standard-Filter berücksichtigen")), 0, 0, 1, 2);
        lay->addWidget(sheetCheck(w, "CBPopupSaveSize", QStringLiteral("Popup-Fenster Größe speichern")), 1, 0, 1, 2);
        lay->addWidget(sheetLabel(QStringLiteral("Stil:"), w), 2, 0);
        auto* stil = sheetNamed(new QComboBox(w), QStringLiteral("cbStil"), QStringLiteral("Stil"));
        dmStyle().FillComboBox(stil);
        lay->addWidget(stil, 2, 1);
        lay->addWidget(sheetLabel(QStringLiteral("(wirksam beim nächsten Programmstart)"), w), 3, 1);
        lay->addWidget(sheetCheck(w, "cbRechteAusblenden",
                                  QStringLiteral("Bereiche ausblenden, für die keine Rechte vorhanden sind")),
                       4, 0, 1, 2);
        auto* view = sheetRadioGroup(w, "rgDefaultView", QStringLiteral("Start-Ansicht"),
                                     {QStringLiteral("&keine"), QStringLiteral("&letzte"), QStringLiteral("&Name")},
                                     {QStringLiteral("RbViewNone"), QStringLiteral("RbViewLast"), QStringLiteral("RbViewName")});
        auto* ansicht = sheetNamed(new QComboBox(view), QStringLiteral("CBAnsicht"), QStringLiteral("Start-Ansicht Name"));
        view->layout()->addWidget(ansicht);
        for (QRadioButton* r : view->findChildren<QRadioButton*>())
            connect(r, &QRadioButton::toggled, this, changed);
        lay->addWidget(view, 5, 0, 1, 2);
        lay->setRowStretch(6, 1);
    }
    // 2.04 Farben
    {
        QWidget* w = s.value(15);
        auto* lay = new QGridLayout(w);
        auto colorRow = [](QGroupBox* g, QGridLayout* gl, int r, const char* name, const QString& label) {
            gl->addWidget(sheetLabel(label, g), r, 0);
            gl->addWidget(sheetColor(g, name, label), r, 1);
        };
        auto* main = new QGroupBox(QStringLiteral("Programmfenster"), w);
        auto* ml = new QGridLayout(main);
        colorRow(main, ml, 0, "ColorBtnMainForm", QStringLiteral("Hintergrund "));
        auto* stdMain = sheetNamed(new QPushButton(QStringLiteral("Standard"), main), QStringLiteral("btnStdMainForm"),
                                   QStringLiteral("Standard Programmfenster"));
        ml->addWidget(stdMain, 0, 2);
        lay->addWidget(main, 0, 0);
        auto* kal = new QGroupBox(QStringLiteral("Kalender"), w);
        auto* kl = new QGridLayout(kal);
        const QList<QPair<const char*, QString>> kalColors = {
            {"ColorBtn_KalAusserhalb", QStringLiteral("außerhalb Arbeitszeit")},
            {"ColorBtn_KalWeekend", QStringLiteral("Wochenende")},
            {"ColorBtn_KalHoliday", QStringLiteral("Feiertag")},
            {"ColorBtn_KalPausen", QStringLiteral("Pausen")},
            {"ColorBtn_KalUeberst", QStringLiteral("Überstundenabbau")},
            {"ColorBtn_KalSonst", QStringLiteral("sonstige Fehlzeit")},
            {"ColorBtn_KalUnbez", QStringLiteral("unbez. Abwesenheit")}};
        for (int i = 0; i < kalColors.size(); ++i)
            colorRow(kal, kl, i, kalColors[i].first, kalColors[i].second);
        kl->addWidget(sheetCheck(kal, "cbPrjFarben", QStringLiteral("Projekte farbig")), 7, 0);
        auto* prjFarben = sheetNamed(new QPushButton(QStringLiteral("Projektfarben wählen"), kal), QStringLiteral("btnPrjFarben"),
                                     QStringLiteral("Projektfarben wählen"));
        // The project colours dialog stores the colours itself; the calendar then repaints.
        if (!HasDialog(QStringLiteral("DlgProjektColor"))) {
            prjFarben->setEnabled(false);
            prjFarben->setToolTip(WaitingToolTip(QStringLiteral("Projektfarben")));
            prjFarben->setAccessibleDescription(prjFarben->toolTip());
        }
        connect(prjFarben, &QPushButton::clicked, this, [this] {
            if (RunDialog(QStringLiteral("DlgProjektColor"), this) != mrOk)
                return;
            if (auto* c = qobject_cast<QCheckBox*>(Control(QStringLiteral("cbPrjFarben"))))
                c->setChecked(Global()->Colors.UsePrjColors);
            if (TShellHost* host = ShellHost())
                host->send(ShellMsg::ReloadDataWindow, QStringLiteral("FrmKlnd"), 0);
        });
        kl->addWidget(prjFarben, 7, 1);
        auto* stdKal = sheetNamed(new QPushButton(QStringLiteral("Standard"), kal), QStringLiteral("btnStdKalender"),
                                  QStringLiteral("Standard Kalender"));
        kl->addWidget(stdKal, 8, 1);
        lay->addWidget(kal, 0, 1, 2, 1);
        auto* tab = new QGroupBox(QStringLiteral("Tabellen: abwechselnde Farbe"), w);
        auto* tbl = new QGridLayout(tab);
        colorRow(tab, tbl, 0, "ColorBtnDatWinC2", QStringLiteral("Hintergrund "));
        colorRow(tab, tbl, 1, "ColorBtnDatWinC2Text", QStringLiteral("Text"));
        tbl->addWidget(sheetCheck(tab, "cbUseAlternateColor", QStringLiteral("abwechselnde Farbe verwenden")), 2, 0, 1, 2);
        auto* stdTab = sheetNamed(new QPushButton(QStringLiteral("Standard"), tab), QStringLiteral("btnStdTabelle"),
                                  QStringLiteral("Standard Tabellen"));
        tbl->addWidget(stdTab, 3, 1);
        lay->addWidget(tab, 1, 0);
        lay->setRowStretch(2, 1);
        for (QPushButton* standard : {stdMain, stdKal, stdTab})
            connect(standard, &QPushButton::clicked, this, [this, button = standard->objectName()] {
                controlsToKern();
                if (m_kern.ResetColors(button))
                    kernToControls(QStringLiteral("2.04"));
            });
    }
    // 2.06 Login
    {
        QWidget* w = s.value(24);
        auto* lay = new QVBoxLayout(w);
        lay->addWidget(sheetRadioGroup(w, "rgLogin", QStringLiteral("Login"),
                                       {QStringLiteral("Login-Fenster anzeigen"), QStringLiteral("zuletzt angemeldeter Benutzer"),
                                        QStringLiteral("Windows-Benutzer")},
                                       {QStringLiteral("rbLoginVro"), QStringLiteral("rbLoginLast"), QStringLiteral("rbLoginWindows")}));
        lay->addWidget(sheetLabel(QStringLiteral("Benutzername und Passwort muss bei jedem Start eingegeben werden."), w));
        lay->addWidget(sheetLabel(QStringLiteral("Der Windows-Benutzername muss in den Personaldaten hinterlegt sein."), w));
        lay->addStretch(1);
    }
    // 3.03 Wartung
    {
        QWidget* w = s.value(18);
        auto* lay = new QGridLayout(w);
        lay->addWidget(sheetCheck(w, "cbLogKalender", QStringLiteral("Kalenderaktionen protokollieren")), 0, 0, 1, 2);
        auto* folder = sheetNamed(new QPushButton(QStringLiteral("Datenordner öffnen"), w), QStringLiteral("btnDatenordner"),
                                  QStringLiteral("Datenordner öffnen"));
        auto* log = sheetNamed(new QPushButton(QStringLiteral("Protokoll anzeigen"), w), QStringLiteral("btnProtokoll"),
                               QStringLiteral("Protokoll anzeigen"));
        lay->addWidget(folder, 1, 0);
        lay->addWidget(log, 1, 1);
        auto* g = new QGroupBox(QStringLiteral("Tabelle Reparieren / Optimieren"), w);
        auto* gl = new QGridLayout(g);
        auto* was = sheetRadioGroup(g, "rgAction", QStringLiteral("Aktion"), {QStringLiteral("Prüfen / Reparieren"), QStringLiteral("Optimieren")},
                                    {QStringLiteral("rbCheck"), QStringLiteral("rbOptimize")});
        auto* scope = sheetRadioGroup(g, "rgScope", QStringLiteral("Umfang"),
                                      {QStringLiteral("Einzelne Tabelle"), QStringLiteral("Parameter-Tabellen"), QStringLiteral("Alle Tabellen")},
                                      {QStringLiteral("rbOneTable"), QStringLiteral("rbParamTables"), QStringLiteral("rbAllTables")});
        was->findChild<QRadioButton*>(QStringLiteral("rbCheck"))->setChecked(true);
        scope->findChild<QRadioButton*>(QStringLiteral("rbOneTable"))->setChecked(true);
        gl->addWidget(was, 0, 0);
        gl->addWidget(scope, 1, 0);
        auto* list = sheetNamed(new QListWidget(g), QStringLiteral("lbTables"), QStringLiteral("Tabellen"));
        gl->addWidget(list, 0, 1, 3, 1);
        auto* start = sheetNamed(new QPushButton(QStringLiteral("Start"), g), QStringLiteral("btnStart"), QStringLiteral("Start"));
        auto* stop = sheetNamed(new QPushButton(QStringLiteral("Abbrechen"), g), QStringLiteral("btnStopMaint"),
                                QStringLiteral("Wartung abbrechen"));
        stop->setEnabled(false);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(start);
        buttons->addWidget(stop);
        gl->addLayout(buttons, 2, 0);
        auto* memo = sheetNamed(new QPlainTextEdit(g), QStringLiteral("Memo"), QStringLiteral("Protokoll"));
        memo->setReadOnly(true);
        gl->addWidget(memo, 3, 0, 1, 2);
        auto* bar = sheetNamed(new QProgressBar(g), QStringLiteral("ProgressBar"), QStringLiteral("Fortschritt"));
        bar->setEnabled(false);
        bar->setValue(0);
        gl->addWidget(bar, 4, 0, 1, 2);
        lay->addWidget(g, 2, 0, 1, 2);
        connect(start, &QPushButton::clicked, this, [this] { runMaintenance(); });
        connect(stop, &QPushButton::clicked, this, [this] {
            if (m_maintenance)
                m_maintenance->Cancel();
        });
        connect(folder, &QPushButton::clicked, this, [this] {
            QString path;
            if (const TOptionenKernOutcome found = m_kern.DatabaseFolder(path); !found.done())
                showOutcome(found);
            else if (!path.isEmpty())
                QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        });
        connect(log, &QPushButton::clicked, this, [] {
            QDesktopServices::openUrl(QUrl::fromLocalFile(QDir(SettingsDir()).filePath(QStringLiteral("LogZeiten.txt"))));
        });
    }
    // 99-Leer
    {
        QWidget* w = s.value(kEmptySheetTag);
        auto* lay = new QVBoxLayout(w);
        lay->addWidget(sheetLabel(QStringLiteral("Bitte wählen Sie links die gewünschte Seite aus."), w));
        lay->addStretch(1);
    }
}
