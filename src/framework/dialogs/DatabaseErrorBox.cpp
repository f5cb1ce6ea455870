/*
 * Turns caught errors and recorded failures into messages for the user. ShowActionError separates
 * database errors from others, and ShowDatabaseError gives those with driver text a box that has a
 * plain summary on top and the engine's words folded away. ShowActionFailure and ShowFailedStep
 * start from a recorded failure and offer it to ShowEngineFailure first. InstallDatabaseErrorBox
 * registers ShowDatabaseError as presenter for engine errors, and a responder, when set, receives
 * the finished box instead of RunDialog.
 */
#include "DatabaseErrorBox.h"

#include "DialogRunner.h"
#include "DriverError.h"
#include "EngineErrorNotice.h"
#include "ExceptionText.h"
#include "MessageDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <optional>

namespace {

TDatabaseErrorResponder& databaseErrorResponder()
{
    // A static inside the function is created on first use, so setting the responder does not
    // depend on the initialization order of other source files.
    static TDatabaseErrorResponder r;
    return r;
}

}  // namespace

QString DatabaseErrorSummary(DbErrorKind kind)
{
    switch (kind) {
    case DbErrorKind::Connection:
        return QStringLiteral("Die Verbindung zum Datenbankserver ist unterbrochen. Was gerade gespeichert werden "
                              "sollte, ist nicht gespeichert. Bitte prüfen Sie, ob der Server läuft und das Netz "
                              "erreichbar ist, und versuchen Sie es dann noch einmal.");
    case DbErrorKind::Locked:
        return QStringLiteral("Die Daten werden gerade an einem anderen Arbeitsplatz bearbeitet. Bitte versuchen Sie "
                              "es in einem Augenblick noch einmal.");
    case DbErrorKind::MissingTable:
        return QStringLiteral("In der Datenbank fehlt eine Tabelle. Bitte lassen Sie die Datenbank mit dem "
                              "Einrichtungsprogramm aktualisieren.");
    case DbErrorKind::UniqueViolation:
        return QStringLiteral("Ein Eintrag mit diesem Schlüssel ist schon vorhanden. Bitte wählen Sie einen anderen "
                              "Wert oder laden Sie die Anzeige neu.");
    case DbErrorKind::Authentication:
        return QStringLiteral("Der Datenbankserver hat die Anmeldung abgelehnt. Bitte prüfen Sie Benutzer und Passwort "
                              "der Verbindung.");
    case DbErrorKind::LocalFile:
        return QStringLiteral("Die Datenbankdatei kann nicht geöffnet oder nicht beschrieben werden. Bitte prüfen Sie, "
                              "ob sie vorhanden ist und Sie sie ändern dürfen.");
    case DbErrorKind::ValueTooLong:
        return QStringLiteral("Ein Text ist länger, als das Feld in der Datenbank erlaubt. Bitte kürzen Sie ihn.");
    // Other leaves the switch for the general text below, and so does a value outside the
    // enumeration. Without a default label, compilers can warn when a new kind is not handled
    // here.
    case DbErrorKind::Other:
        break;
    }
    return QStringLiteral("Die Datenbank hat den Auftrag abgelehnt; er wurde nicht ausgeführt. Bitte versuchen Sie es "
                          "noch einmal. Bleibt der Fehler, schicken Sie die Details an den Support.");
}

TDatabaseErrorBox::TDatabaseErrorBox(const QString& summary, const QString& details, QWidget* parent)
    : QDialog(parent), m_summary(summary), m_details(details)
{
    setObjectName(QStringLiteral("DatabaseErrorBox"));
    setWindowTitle(QStringLiteral("Datenbankfehler"));
    LabelSummary = new QLabel(summary, this);
    LabelSummary->setObjectName(QStringLiteral("LabelSummary"));
    // The text may start with a caller's action; as plain text, characters such as < are shown and
    // not read as markup.
    LabelSummary->setTextFormat(Qt::PlainText);
    LabelSummary->setWordWrap(true);
    LabelSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    MemoDetails = new QPlainTextEdit(this);
    MemoDetails->setObjectName(QStringLiteral("MemoDetails"));
    MemoDetails->setReadOnly(true);
    // Long lines of driver text keep their own line breaks and scroll sideways.
    MemoDetails->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoDetails->setPlainText(details);
    MemoDetails->setAccessibleName(QStringLiteral("Details"));
    MemoDetails->hide();
    BtnDetails = new QPushButton(QStringLiteral("&Details"), this);
    BtnDetails->setObjectName(QStringLiteral("BtnDetails"));
    BtnDetails->setAccessibleName(QStringLiteral("Details"));
    BtnDetails->setCheckable(true);
    // Push buttons in a dialog are auto-default, so a focused one would take Enter. Switching this
    // off here and on the copy button leaves Enter to OK.
    BtnDetails->setAutoDefault(false);
    BtnCopy = new QPushButton(QStringLiteral("in Zwischenablage Kopieren"), this);
    BtnCopy->setObjectName(QStringLiteral("BtnCopy"));
    BtnCopy->setAccessibleName(QStringLiteral("in Zwischenablage Kopieren"));
    BtnCopy->setAutoDefault(false);
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setAccessibleName(QStringLiteral("OK"));
    BtnOK->setDefault(true);
    connect(BtnDetails, &QPushButton::toggled, this, [this](bool on) {
        MemoDetails->setVisible(on);
        // A hidden memo takes no room in the layout, so the box has to be fitted again each time
        // the details open or close.
        adjustSize();
    });
    connect(BtnCopy, &QPushButton::clicked, this, [this] {
        // Both texts are copied even while the details are folded away, with a blank line between
        // them.
        QGuiApplication::clipboard()->setText(m_summary + QStringLiteral("\n\n") + m_details + QLatin1Char('\n'));
    });
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnDetails);
    buttons->addWidget(BtnCopy);
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(LabelSummary);
    lay->addWidget(MemoDetails, 1);
    lay->addLayout(buttons);
    setMinimumWidth(420);
}

// Setting an empty responder brings RunDialog back, since ShowDatabaseError tests it before
// calling.
void SetDatabaseErrorResponder(TDatabaseErrorResponder r) { databaseErrorResponder() = std::move(r); }

void ShowDatabaseError(const DatabaseError& error, const QString& action)
{
    // The pointer form of the cast gives null for an error without driver text. Such an error has
    // no details to unfold, so its own message is shown and action is not used.
    const auto* driver = dynamic_cast<const DriverError*>(&error);
    if (!driver) {
        ShowMessageDlg(error.message(), mtError, mbOK);
        return;
    }
    // the engine's words are for the log and support; statements carry no values
    qWarning("Datenbankfehler: %s", qUtf8Printable(driver->driverText()));
    const QString summary = DatabaseErrorSummary(error.kind());
    // The action gets a line of its own above the summary; when it is empty, no blank line is left
    // at the top. The box lives on the stack, so a responder may use the reference only during its
    // call.
    TDatabaseErrorBox box(action.isEmpty() ? summary : action + QLatin1Char('\n') + summary, driver->driverText(),
                          QApplication::activeWindow());
    if (databaseErrorResponder())
        databaseErrorResponder()(box);
    else
        RunDialog(box);
}

void ShowActionError(const std::exception& error, const QString& action)
{
    // Only database errors make use of action; the others show just their own text.
    if (const auto* db = dynamic_cast<const DatabaseError*>(&error))
        ShowDatabaseError(*db, action);
    else
        ShowMessageDlg(ExceptionText(error), mtError, mbOK);
}

void ShowActionFailure(const TActionFailure& failure)
{
    // A false result means the engine notice did not take the failure, so its recorded text is
    // shown instead.
    if (!ShowEngineFailure(failure))
        ShowErrorMsg(failure.text);
}

// An empty optional stands for success and shows nothing, so callers can pass a result on without
// testing it.
void ShowActionFailure(const std::optional<TActionFailure>& failure)
{
    if (failure)
        ShowActionFailure(*failure);
}

// Speaks up only for a TFailedStepError that carries a step; any other exception passes without a
// message, so a caller that needs one must show it itself.
void ShowFailedStep(const std::exception& error)
{
    if (const auto* refusal = dynamic_cast<const TFailedStepError*>(&error); refusal && refusal->step())
        ShowActionFailure(*refusal->step());
}

void ShowFailedStep(const std::exception_ptr& error)
{
    // Rethrowing a null exception_ptr is undefined, so it is sorted out first.
    if (!error)
        return;
    try {
        // Rethrowing is how the stored exception gets its type back, which the cast in the other
        // overload needs. Exceptions not derived from std::exception are dropped.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        ShowFailedStep(e);
    } catch (...) {
    }
}

void InstallDatabaseErrorBox()
{
    // The presenter receives a DriverError, so the cast in ShowDatabaseError succeeds and the box
    // with details appears.
    SetEngineErrorPresenter([](const DriverError& error, const QString& action) { ShowDatabaseError(error, action); });
}
