/*
 * Answers the entry dialogs' questions with lookups on the shared database connection, the typed
 * values passed as bind parameters. A lookup succeeds as soon as the query yields a first row.
 * CheckNewTaetig turns a failed read into a refusal, while the other lookups let the exception
 * reach the caller.
 */
#include "EintragKern.h"

#include "ConnectionFactory.h"
#include "ExceptionText.h"
#include "PlannerItemRules.h"
#include "RechteWork.h"
#include "Sprache.h"
#include "SqlExec.h"

#include <QSqlQuery>

#include <exception>

namespace {

// Without language strings the argument itself is the text, so a message about an activity then
// consists of its name alone.
QString eintragText(int number, const QString& arg = {})
{
    const TSprachStringsTxt* s = SprachStrings();
    if (!s)
        return arg;
    return arg.isEmpty() ? s->LoadStr(number) : s->GetMsgString(number, arg);
}

}  // namespace

bool TEintragKern::TeillstAllowed(const QString& prjNr, const QString& teillst)
{
    // the condition of the partial-service picker: that project's services offered in pickers
    QSqlQuery q = ExecQuery(DatabaseConnection(),
                            QStringLiteral("SELECT KUERZEL FROM Teilleistungen WHERE ((PROJ_NR = :popupprjnr) and "
                                           "(InPopup = true)) and (KUERZEL = :teillst)"),
                            {{QStringLiteral(":popupprjnr"), prjNr}, {QStringLiteral(":teillst"), teillst}});
    return q.next();
}

bool TEintragKern::ProjectExists(const QString& prjNr)
{
    QSqlQuery q = ExecQuery(DatabaseConnection(), QStringLiteral("SELECT PROJ_NR FROM Projekte WHERE PROJ_NR = :nr"),
                            {{QStringLiteral(":nr"), prjNr}});
    return q.next();
}

// The checks run in a fixed order and the first refusal ends them: empty text before any query,
// then the duplicate, then the user's rights.
TOutcome TEintragKern::CheckNewTaetig(const QString& taetig, TRechteWork& rechte, const QString& user)
{
    if (taetig.isEmpty())
        return TOutcome::Refuse(5310, eintragText(5310), {}, TOutcome::Severity::Info);
    try {
        QSqlQuery found = ExecQuery(DatabaseConnection(), QStringLiteral("SELECT ID FROM Taetigkeiten WHERE BEZEICH = :b"),
                                    {{QStringLiteral(":b"), taetig}});
        if (found.next())
            return TOutcome::Refuse(5311, eintragText(5311, taetig), taetig, TOutcome::Severity::Info);
        QString filterRead;
        QString filterWrite;
        // Both filters come back from one call; only the read filter decides here.
        rechte.GetRechte(user, QStringLiteral("FrmTaet"), filterRead, filterWrite, -1);
        if (!TaetigFilterOnlyOwnTable(filterRead))
            return TOutcome::Refuse(5313, eintragText(5314), taetig, TOutcome::Severity::Info);
    } catch (const std::exception& e) {
        return TOutcome::Refuse(0, ExceptionText(e), taetig);
    }
    // Nothing is written here. Adding the activity is left to the caller, after the user has
    // agreed.
    TOutcome ask;
    ask.kind = TOutcome::Kind::Question;
    ask.textNumber = 5312;
    ask.message = eintragText(5312, taetig);
    ask.field = taetig;
    return ask;
}

int TEintragKern::ParamIdOf(int zeitId)
{
    QSqlQuery q = ExecQuery(DatabaseConnection(), QStringLiteral("SELECT ID FROM ZeitParam WHERE ID_Zeiten = :id"),
                            {{QStringLiteral(":id"), zeitId}});
    // Should an entry have several rows, the first one returned counts; the query sets no order.
    return q.next() ? q.value(0).toInt() : -1;
}
