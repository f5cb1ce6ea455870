/*
 * Turns the dialog's controls into a call of SearchRows on a data window's record set and shows
 * the result as a jump or a message. SetDatWin has to name a window first, as both search commands
 * do nothing without one; they differ only in their start row and share search. Events are handled
 * while a search runs, which lets a click set Abbruch, but the dialog or the window may also be
 * destroyed meanwhile. Both are therefore watched through QPointer and tested again before members
 * or the table are used.
 */
#include "DlgSuchen.h"

#include "DatenFormular.h"
#include "FilterDefs.h"
#include "HelpSystem.h"
#include "MemTable.h"
#include "MessageDlg.h"
#include "Sprache.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TDlgSuchen::TDlgSuchen(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgSuchen"));
    setWindowTitle(QStringLiteral("Suchen"));
    const auto named = [](QWidget* w, const char* name, const QString& accessible) {
        w->setObjectName(QString::fromLatin1(name));
        w->setAccessibleName(accessible);
    };
    auto* was = new QGroupBox(QStringLiteral("Was suchen ?"), this);
    EditSuch = new QLineEdit(was);
    named(EditSuch, "EditSuch", QStringLiteral("Suchbegriff"));
    auto* lblSuch = new QLabel(QStringLiteral("Suchbegriff:"), was);
    lblSuch->setBuddy(EditSuch);
    auto* wasLayout = new QHBoxLayout(was);
    wasLayout->addWidget(lblSuch);
    wasLayout->addWidget(EditSuch, 1);

    auto* wo = new QGroupBox(QStringLiteral("Wo suchen ?"), this);
    cbFelder = new QComboBox(wo);
    named(cbFelder, "cbFelder", QStringLiteral("Feld"));
    LabelFeld = new QLabel(QStringLiteral("Feld:"), wo);
    LabelFeld->setObjectName(QStringLiteral("LabelFeld"));
    LabelFeld->setBuddy(cbFelder);
    cbAlle = new QCheckBox(QStringLiteral("Alle Felder"), wo);
    named(cbAlle, "cbAlle", QStringLiteral("Alle Felder"));
    // Set before the toggled signal is connected below, so updateFieldChoice does not run for it;
    // showEvent brings the field list into the matching state.
    cbAlle->setChecked(true);
    auto* woLayout = new QGridLayout(wo);
    woLayout->addWidget(LabelFeld, 0, 0);
    woLayout->addWidget(cbFelder, 0, 1);
    woLayout->addWidget(cbAlle, 1, 1);

    auto* wie = new QGroupBox(QStringLiteral("Wie vergleichen ?"), this);
    rbGanz = new QRadioButton(QStringLiteral("Ganzes Feld"), wie);
    named(rbGanz, "rbGanz", QStringLiteral("Ganzes Feld"));
    rbTeil = new QRadioButton(QStringLiteral("Teil des Feldinhalts"), wie);
    named(rbTeil, "rbTeil", QStringLiteral("Teil des Feldinhalts"));
    // The three radio buttons share the parent wie and so exclude each other; search treats this
    // one as the remaining case when neither of the others is checked.
    rbTeil->setChecked(true);
    rbAnfang = new QRadioButton(QStringLiteral("Anfang des Feldinhalts"), wie);
    named(rbAnfang, "rbAnfang", QStringLiteral("Anfang des Feldinhalts"));
    cbGrossKlein = new QCheckBox(QStringLiteral("Groß-/Kleinschreibung beachten"), wie);
    named(cbGrossKlein, "cbGrossKlein", QStringLiteral("Groß-/Kleinschreibung beachten"));
    auto* wieLayout = new QVBoxLayout(wie);
    wieLayout->addWidget(rbGanz);
    wieLayout->addWidget(rbTeil);
    wieLayout->addWidget(rbAnfang);
    wieLayout->addWidget(cbGrossKlein);

    btnSuchStart = new QPushButton(QStringLiteral("von Anfang &suchen"), this);
    named(btnSuchStart, "btnSuchStart", QStringLiteral("von Anfang suchen"));
    btnSuchWeiter = new QPushButton(QStringLiteral("&Weitersuchen"), this);
    named(btnSuchWeiter, "btnSuchWeiter", QStringLiteral("Weitersuchen"));
    btnSuchWeiter->setDefault(true);
    Button1 = new QPushButton(QStringLiteral("&Schließen"), this);
    named(Button1, "Button1", QStringLiteral("Schließen"));
    btnAbbruch = new QPushButton(QStringLiteral("Suche &abbrechen"), this);
    named(btnAbbruch, "btnAbbruch", QStringLiteral("Suche abbrechen"));
    // Enabled only while search is running.
    btnAbbruch->setEnabled(false);
    btnHelp = new QPushButton(QStringLiteral("&Hilfe"), this);
    named(btnHelp, "btnHelp", QStringLiteral("Hilfe"));

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {btnSuchStart, btnSuchWeiter, Button1, btnAbbruch, btnHelp})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(was);
    left->addWidget(wo);
    left->addWidget(wie);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    connect(cbAlle, &QCheckBox::toggled, this, [this] { updateFieldChoice(); });
    connect(btnSuchStart, &QPushButton::clicked, this, &TDlgSuchen::SuchStart);
    connect(btnSuchWeiter, &QPushButton::clicked, this, &TDlgSuchen::SuchWeiter);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    // Only sets the flag; the running search sees it the next time SearchRows calls back.
    connect(btnAbbruch, &QPushButton::clicked, this, [this] { Abbruch = true; });
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpContext(194); });
}

TDlgSuchen::~TDlgSuchen() = default;

// Rebuilds the field list for another window. The same window again keeps its list and the user's
// chosen field, unless the list was empty, in which case the fields are read anew.
void TDlgSuchen::SetDatWin(TDatenFormular* win)
{
    if (win == m_datWin && !m_fields.empty())
        return;
    m_datWin = win;
    m_fields.clear();
    cbFelder->clear();
    if (!win)
        return;
    const int n = win->GetFilterFieldsCount();
    // Filter fields are numbered from 1: with n = 3 the calls ask for 1, 2 and 3. The unique_ptr
    // owns each returned object, so one that is not taken over is freed at the end of its pass.
    for (int i = 1; i <= n; ++i) {
        std::unique_ptr<TFilterField> f(win->GetFilterField(i));
        if (f && f->FieldTyp == QLatin1Char('S') && !f->FieldName.startsWith(QLatin1String("**"))) {
            cbFelder->addItem(f->DisplayName);
            // Filled in step with the combo box: entry i of cbFelder must stay m_fields[i],
            // because search uses the combo index to find the field.
            m_fields.push_back(std::move(f));
        }
    }
    if (cbFelder->count() > 0)
        cbFelder->setCurrentIndex(0);
}

void TDlgSuchen::updateFieldChoice()
{
    const bool one = !cbAlle->isChecked();
    cbFelder->setEnabled(one);
    LabelFeld->setEnabled(one);
    QPalette pal = cbFelder->palette();
    // The base colour is set by hand, so a list that is out of use shows grey and one in use
    // white.
    pal.setColor(QPalette::Base, one ? QColor(Qt::white) : QColor(192, 192, 192));
    cbFelder->setPalette(pal);
}

void TDlgSuchen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    updateFieldChoice();
    EditSuch->setFocus();
}

void TDlgSuchen::SuchStart() { search(0); }

// Starts one row below the current one, so the hit just shown is not found again: with the window
// on row 4 the search begins at row 5.
void TDlgSuchen::SuchWeiter()
{
    if (m_datWin)
        search(m_datWin->MemTable().RecNo() + 1);
}

void TDlgSuchen::search(int startRow)
{
    if (!m_datWin)
        return;
    // A single field is wanted but none is chosen. Without this exit the index -1 would become a
    // huge size_t and m_fields.at would throw.
    if (!cbAlle->isChecked() && cbFelder->currentIndex() < 0)
        return;
    TMemTable& table = m_datWin->MemTable();
    std::vector<int> fields;
    if (cbAlle->isChecked()) {
        for (const auto& f : m_fields)
            fields.push_back(table.FieldIndex(f->FieldName));
    } else {
        fields.push_back(table.FieldIndex(m_fields.at(size_t(cbFelder->currentIndex()))->FieldName));
    }
    const TSuchModus mode = rbGanz->isChecked() ? TSuchModus::Ganz : rbAnfang->isChecked() ? TSuchModus::Anfang : TSuchModus::Teil;
    // Cleared before each run, or an earlier cancel would end this search at its first callback.
    Abbruch = false;
    btnAbbruch->setEnabled(true);
    QElapsedTimer tick;
    tick.start();
    // A local guard that can still be read after the dialog is deleted during processEvents.
    QPointer<TDlgSuchen> self(this);
    // Events every 50 ms keep the window painting and let "Suche abbrechen" through.
    const TSearchHit hit = SearchRows(table, startRow, fields, EditSuch->text(), mode, cbGrossKlein->isChecked(), [&] {
        if (tick.elapsed() >= 50) {
            QCoreApplication::processEvents();
            tick.restart();
        }
        // self is tested first because m_datWin and Abbruch are members and must not be read once
        // the dialog is gone.
        return self && m_datWin && !Abbruch;
    });
    if (!self)
        return;
    btnAbbruch->setEnabled(false);
    // The window owned the record set in use, so table must not be touched after the window has
    // gone.
    if (!m_datWin)
        return;
    if (hit.Row >= 0) {
        // With an "ID" column the window is sent to the record by its ID and to the matching field
        // by name; without one only the row is set and the field found is not passed on.
        const int id = table.FieldIndex(QStringLiteral("ID"));
        if (id >= 0)
            m_datWin->SetFocusRecordField(table.Value(hit.Row, id).toLongLong(), table.Field(hit.Field).FieldName);
        else
            table.SetRecNo(hit.Row);
        return;
    }
    // The text comes from the language strings when they are loaded and hold number 6450;
    // otherwise the built-in German sentence is used, for example "abc" wurde nicht gefunden.
    QString msg = SprachStrings() ? SprachStrings()->GetMsgString(6450, EditSuch->text()) : QString();
    if (msg.isEmpty())
        msg = QStringLiteral("\"%1\" wurde nicht gefunden.").arg(EditSuch->text());
    ShowInfoMsg(msg);
}

TDlgSuchen& DlgSuchen()
{
    // The QPointer turns null when the dialog is deleted, so the next call creates a new one
    // instead of returning a dangling reference.
    static QPointer<TDlgSuchen> dialog;
    if (!dialog)
        dialog = new TDlgSuchen();
    return *dialog;
}
