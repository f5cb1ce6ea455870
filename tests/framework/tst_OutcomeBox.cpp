// A core's outcome as the user meets it: which boxes come up, in which order and kind, and
// whether the command goes on.
#include "DatabaseErrorBox.h"
#include "DriverError.h"
#include "EngineErrorNotice.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "Outcome.h"
#include "OutcomeBox.h"
#include "TestMain.h"
#include "VarodanError.h"
#include "WidgetDriver.h"

#include <QLabel>
#include <QTest>

#include <exception>
#include <optional>

namespace {

using Kind = TOutcome::Kind;
using Severity = TOutcome::Severity;

// What error the outcome carries.
enum class Err { None, Engine, Other, Step };

// Packs the error without throwing it, so a row can hand it straight to TOutcome::error. Err::None
// gives a null exception_ptr, which stands for an outcome that carries no error.
std::exception_ptr errorOf(Err err)
{
    switch (err) {
    case Err::None: return {};
    // The two texts differ on purpose. "UNIQUE constraint failed" is the error's own text, which
    // the rows of boxes_data repeat in their messages; "engine words" comes back only through
    // driverText().
    case Err::Engine:
        return std::make_exception_ptr(
            DriverError(QStringLiteral("UNIQUE constraint failed"), DbErrorKind::UniqueViolation, QStringLiteral("engine words")));
    case Err::Other: return std::make_exception_ptr(VarodanError(QStringLiteral("Die Datei fehlt.")));
    // The error's text "abgelehnt" is also the message in the row for the failed step, while the
    // sentence inside TActionFailure is the one expected in the first box.
    case Err::Step:
        return std::make_exception_ptr(
            TFailedStepError(QStringLiteral("abgelehnt"), 0, TActionFailure{{}, {}, QStringLiteral("Der Schritt scheiterte.")}));
    }
    return {};
}

// An unexpected kind comes out as its number, so a failing comparison shows what came up instead
// of hiding it behind a common word.
QString kindName(int kind)
{
    switch (kind) {
    case mtError: return QStringLiteral("error");
    case mtWarning: return QStringLiteral("warning");
    case mtInformation: return QStringLiteral("info");
    default: return QString::number(kind);
    }
}

}  // namespace

// Has to stand outside the unnamed namespace, since the macro specialises a Qt template at global
// scope.
Q_DECLARE_METATYPE(Err)

class TstOutcomeBox : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every row of boxes() installs its own responder before it shows anything. The last one still
    // refers to a list local to that row, so it is taken out here.
    void cleanupTestCase() { SetDatabaseErrorResponder(nullptr); }

    // Refused and Failed stop the command in all their rows, the other four kinds let it go on
    // without a box. An empty expected list means that no box may come up.
    void boxes_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("textNumber");
        QTest::addColumn<QString>("message");
        QTest::addColumn<Severity>("severity");
        QTest::addColumn<Err>("error");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<QStringList>("shown");  // "engine: <summary's first line>" or "<kind>: <text>"

        // The expected summary is asked from the function itself, so a change of its wording does
        // not break the rows. Cutting at the first line break matches the cut made in the
        // responder of boxes().
        const QString engine = QStringLiteral("engine: ") + DatabaseErrorSummary(DbErrorKind::UniqueViolation).section(u'\n', 0, 0);
        const QString own = QStringLiteral("Die Zeit konnte nicht gespeichert werden: UNIQUE constraint failed");
        QTest::newRow("allowed") << Kind::Allowed << 0 << "" << Severity::Error << Err::None << true << QStringList();
        QTest::newRow("done") << Kind::Done << 0 << "" << Severity::Error << Err::None << true << QStringList();
        // Number and message are both set, yet nothing is shown: putting the question is left to
        // whoever called.
        QTest::newRow("a question is the caller's")
            << Kind::Question << 2290 << "Soll es?" << Severity::Error << Err::None << true << QStringList();
        QTest::newRow("not supported: the status line's")
            << Kind::NotSupported << 0 << "kennt es nicht" << Severity::Error << Err::None << true << QStringList();
        QTest::newRow("refused as an error")
            << Kind::Refused << 470 << "Bitte eine Nummer." << Severity::Error << Err::None << false << QStringList{"error: Bitte eine Nummer."};
        QTest::newRow("refused as a warning")
            << Kind::Refused << 2277 << "Nur lesen." << Severity::Warning << Err::None << false << QStringList{"warning: Nur lesen."};
        QTest::newRow("refused as an information")
            << Kind::Refused << 5310 << "Bitte eine Tätigkeit." << Severity::Info << Err::None << false
            << QStringList{"info: Bitte eine Tätigkeit."};
        // Nothing to say still means stop: no box, but the result is false.
        QTest::newRow("refused without a word") << Kind::Refused << 0 << "" << Severity::Error << Err::None << false << QStringList();
        QTest::newRow("engine alone") << Kind::Refused << 0 << "" << Severity::Error << Err::Engine << false << QStringList{engine};
        // The message equals the error's own text, so a second box would only repeat the first.
        QTest::newRow("engine, its text not said twice")
            << Kind::Refused << 0 << "UNIQUE constraint failed" << Severity::Error << Err::Engine << false << QStringList{engine};
        // Here the message neither equals nor contains the error's text, so both are shown, the
        // engine's box first.
        QTest::newRow("engine, then the language text")
            << Kind::Refused << 9931 << "Die Projektnummer konnte nicht geändert werden." << Severity::Error << Err::Engine << false
            << QStringList{engine, "error: Die Projektnummer konnte nicht geändert werden."};
        // The message already ends with the error's text, so one plain box replaces the engine's
        // box.
        QTest::newRow("the core's own sentence tells the engine's refusal")
            << Kind::Refused << 0 << own << Severity::Error << Err::Engine << false << QStringList{"error: " + own};
        QTest::newRow("another error behind a refusal")
            << Kind::Refused << 0 << "Der Eintrag wurde geändert." << Severity::Info << Err::Other << false
            << QStringList{"info: Der Eintrag wurde geändert."};
        QTest::newRow("the failed step first")
            << Kind::Refused << 0 << "abgelehnt" << Severity::Error << Err::Step << false
            << QStringList{"error: Der Schritt scheiterte.", "error: abgelehnt"};
        // A failure puts the message into the engine's box as its summary. The same pair under
        // Refused gives two boxes.
        QTest::newRow("failed: the engine with the action")
            << Kind::Failed << 14195 << "Die Optionen konnten nicht gespeichert werden." << Severity::Error << Err::Engine << false
            << QStringList{"engine: Die Optionen konnten nicht gespeichert werden."};
        QTest::newRow("failed: the engine alone")
            << Kind::Failed << 0 << "UNIQUE constraint failed" << Severity::Error << Err::Engine << false << QStringList{engine};
        // For a failure with an error not from the engine, the error's text wins and the message
        // is dropped. Behind a refusal it is the other way round.
        QTest::newRow("failed: another error by its own text")
            << Kind::Failed << 14194 << "Die Feiertage konnten nicht gespeichert werden." << Severity::Error << Err::Other << false
            << QStringList{"error: Die Datei fehlt."};
        QTest::newRow("failed without an error")
            << Kind::Failed << 0 << "Die Wartung brach ab." << Severity::Error << Err::None << false
            << QStringList{"error: Die Wartung brach ab."};
    }
    void boxes()
    {
        QFETCH(Kind, kind);
        QFETCH(int, textNumber);
        QFETCH(QString, message);
        QFETCH(Severity, severity);
        QFETCH(Err, error);
        QFETCH(QStringList, shown);

        // Both kinds of box write into this one list, so their order among each other is checked
        // too. It is declared before the recorder and therefore outlives it.
        QStringList seen;
        MessageBoxRecorder boxes;
        boxes.onBox = [&seen](const TMsgDlgRequest& r) { seen << kindName(r.kind) + QStringLiteral(": ") + r.text; };
        SetDatabaseErrorResponder([&seen](TDatabaseErrorBox& box) {
            seen << QStringLiteral("engine: ") + driver::Child<QLabel>(&box, "LabelSummary")->text().section(u'\n', 0, 0);
        });
        TOutcome o = TOutcome::Of(kind);
        o.textNumber = textNumber;
        o.message = message;
        o.severity = severity;
        o.error = errorOf(error);
        // QTEST compares with the column of that name itself, which is why goesOn is not fetched
        // above.
        QTEST(ShowOutcome(o), "goesOn");
        QCOMPARE(seen, shown);
    }

    // The database's refusal is found in the error, whatever else it holds.
    void engine()
    {
        // Three states of the same outcome: no error, an error of another type, and a driver
        // error. The last one alone makes engine() yield something.
        TOutcome o = TOutcome::Refuse(0, QString());
        QVERIFY(!o.engine());
        o.error = errorOf(Err::Other);
        QVERIFY(!o.engine());
        o.error = errorOf(Err::Engine);
        QVERIFY(o.engine());
        QCOMPARE(o.engine()->kind(), DbErrorKind::UniqueViolation);
        QCOMPARE(o.engine()->driverText(), QStringLiteral("engine words"));
    }
};

VARODAN_TEST_MAIN(TstOutcomeBox)
#include "tst_OutcomeBox.moc"
