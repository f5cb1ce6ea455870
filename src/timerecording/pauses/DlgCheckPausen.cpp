/*
 * Runs the pause check in a non-modal window and shows its findings. Start takes the period and
 * the employee text from the input fields, lets the checker load and test the entries, then passes
 * the findings tree to the grid and the count to the status line. A guarded pointer at file level
 * holds the window made by Open() and turns null once closing has deleted it. Messages posted to
 * the shell decide where the check appears: 1 asks for the sidebar, 0 on closing asks to hide it.
 */
#include "DlgCheckPausen.h"

#include "CheckPausenWork.h"
#include "ExceptionText.h"
#include "FormPosition.h"
#include "FrameCheckPause.h"
#include "FrameZeitraum.h"
#include "Global.h"
#include "HelpSystem.h"
#include "MessageDlg.h"
#include "PopFormButton.h"
#include "PopupFormWahlMAMulti.h"
#include "ShellMsg.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QPointer<TDialogCheckPausen> g_dlgCheckPausen;
}

TDialogCheckPausen* TDialogCheckPausen::Instance() { return g_dlgCheckPausen.data(); }

// While a window is open, parent is ignored and that window comes back with its input unchanged. A
// new one is not shown here; the caller does that.
TDialogCheckPausen* TDialogCheckPausen::Open(QWidget* parent)
{
    if (!g_dlgCheckPausen)
        g_dlgCheckPausen = new TDialogCheckPausen(parent);
    return g_dlgCheckPausen.data();
}

// The checker copies the rule values at this point, so rules changed while the window is open do
// not reach it.
TDialogCheckPausen::TDialogCheckPausen(QWidget* parent)
    : QDialog(parent), cpw(std::make_unique<TCheckPausenWork>(Global()->CheckPausen))
{
    setObjectName(QStringLiteral("DialogCheckPausen"));
    setWindowTitle(QStringLiteral("Check Pausen"));
    // Closing destroys the object, so a plain pointer kept across a close dangles; ask Instance()
    // again instead.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    auto* layout = new QVBoxLayout(this);

    FrameWahlZeitraum = new TFrameWahlZeitraum(this);
    FrameWahlZeitraum->setObjectName(QStringLiteral("FrameWahlZeitraum"));
    FrameWahlZeitraum->SetTyp(TWahlZeitraumTyp::twzDays);
    FrameWahlZeitraum->SetShowAlles(false);
    FrameWahlZeitraum->SetMainRegion(GlobalVars().UserRegion);
    layout->addWidget(FrameWahlZeitraum);

    auto* maBox = new QGroupBox(QStringLiteral("Mitarbeiter"), this);
    auto* maLayout = new QHBoxLayout(maBox);
    EditMa = new QLineEdit(maBox);
    EditMa->setObjectName(QStringLiteral("EditMa"));
    EditMa->setAccessibleName(QStringLiteral("Mitarbeiter"));
    PopFormButtonKstSt = new TPopFormButton(maBox);
    PopFormButtonKstSt->setObjectName(QStringLiteral("PopFormButtonKstSt"));
    PopFormButtonKstSt->setAccessibleName(QStringLiteral("Mitarbeiter wählen"));
    PopFormButtonKstSt->OnCreatePopUpForm = [this](QWidget* owner) {
        auto* picker = new TPopupFormWahlMAMulti(owner);
        picker->SetShowGruppen(false);
        picker->SetShowSonstige(false);
        // The picked text goes unchanged into EditMa and from there to CheckPausenStaff(), which
        // expects short names separated by commas.
        picker->SetBrackets(false);
        picker->SetIndex(EditMa->text());
        picker->PopUpClosed = [this](TPopUpForm*, int result, const QString& text) {
            if (result == mrOk)
                EditMa->setText(text);
        };
        return picker;
    };
    maLayout->addWidget(EditMa, 1);
    maLayout->addWidget(PopFormButtonKstSt);
    maLayout->addWidget(new QLabel(QStringLiteral("(* = alle)"), maBox));
    layout->addWidget(maBox);

    lbStatus = new QLabel(this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    layout->addWidget(lbStatus);
    fgErrors = new TFrameGridCheckPausen(this);
    layout->addWidget(fgErrors, 1);

    auto* buttons = new QHBoxLayout;
    auto button = [this, buttons](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1StringView(name));
        b->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
        // Push buttons in a QDialog are auto-default, so without this Enter in EditMa would press
        // one of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    btnStart = button("btnStart", QStringLiteral("Start"));
    btnSidebar = button("btnSidebar", QStringLiteral("in Sidebar anzeigen"));
    buttons->addStretch();
    btnClose = button("btnClose", QStringLiteral("&Schließen"));
    btnHelp = button("btnHelp", QStringLiteral("&Hilfe"));
    layout->addLayout(buttons);

    connect(btnStart, &QPushButton::clicked, this, [this] {
        try {
            Execute();
        } catch (const std::exception& e) {
            // Exceptions must not escape from a slot into Qt's event loop. Execute() lets engine
            // errors through, so code calling it directly needs its own handler.
            ShowErrorMsg(ExceptionText(e));
        }
    });
    connect(btnSidebar, &QPushButton::clicked, this, [this] {
        // Set so that a later close does not post 0 and hide the check the sidebar has just taken
        // over.
        btnSidebarClicked = true;
        PostShellMsg(ShellMsg::PauseCheckDisplay, 1);
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpContext(0); });
    resize(560, 420);
}

// Defined here because the unique_ptr needs the complete TCheckPausenWork, which the header only
// declares.
TDialogCheckPausen::~TDialogCheckPausen() = default;

QDate TDialogCheckPausen::DateVon() const { return FrameWahlZeitraum->DateVon(); }
void TDialogCheckPausen::SetDateVon(const QDate& date) { FrameWahlZeitraum->SetDateVon(date); }
QDate TDialogCheckPausen::DateBis() const { return FrameWahlZeitraum->DateBis(); }
void TDialogCheckPausen::SetDateBis(const QDate& date) { FrameWahlZeitraum->SetDateBis(date); }
QString TDialogCheckPausen::Ma() const { return EditMa->text(); }
void TDialogCheckPausen::SetMa(const QString& value) { EditMa->setText(CheckPausenMaText(value)); }

// Locks user input only; SetMa() still changes the text of a read-only field.
void TDialogCheckPausen::SetCanCangeUser(bool on)
{
    fCanCangeUser = on;
    EditMa->setReadOnly(!on);
    PopFormButtonKstSt->setVisible(on);
}

void TDialogCheckPausen::Execute()
{
    // Loading adds group nodes to the tree, so without clearing, a second Start would list the old
    // findings again. If loading throws, grid and status line keep the previous result.
    cpw->ClearErrors();
    cpw->LoadFromDB(DateVon(), DateBis(), CheckPausenStaff(EditMa->text()));
    fgErrors->Fill(cpw->Errors());
    lbStatus->setText(CheckPausenStatusText(cpw->ErrorCount()));
}

void TDialogCheckPausen::CloseQuietly()
{
    // Must come before close(), which runs closeEvent() before it returns.
    btnSidebarClicked = true;
    close();
}

void TDialogCheckPausen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_positionLoaded)
        return;
    // A window can be shown several times, and restoring again would undo a move by the user. Set
    // before the attempt, so a failed load is not repeated either.
    m_positionLoaded = true;
    try {
        LoadFormPosition(TExtIniTyp::teRegistry, QString(), this, {}, false, fsNormal, true, true);
    } catch (const std::exception&) {
        // a damaged store leaves the default place
    }
}

void TDialogCheckPausen::closeEvent(QCloseEvent* event)
{
    try {
        SaveFormPosition(TExtIniTyp::teRegistry, QString(), this, {}, true, true);
    } catch (const std::exception&) {
        // the place is not worth a message
    }
    if (!btnSidebarClicked)
        PostShellMsg(ShellMsg::PauseCheckDisplay, 0);
    QDialog::closeEvent(event);
}
