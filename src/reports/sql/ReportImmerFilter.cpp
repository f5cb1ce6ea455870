/*
 * Builds the fixed conditions of the project list and the times report as SQL text with bound
 * values. Each chosen option adds a fragment, and ImmerFilterBinds hands out its placeholder while
 * appending the value to the result, so text and binds grow together. With nothing chosen the text
 * stays empty, without even the outer brackets.
 */
#include "ReportImmerFilter.h"

#include "DateFunctions.h"
#include "SqlDialect.h"

#include <QDateTime>

namespace {

// Names the placeholders :imf1, :imf2 and so on in the order of the add calls. It holds a
// reference to the caller's list, which must outlive it.
class ImmerFilterBinds {
public:
    explicit ImmerFilterBinds(SqlBinds& binds) : m_binds(binds) {}
    QString add(const QVariant& value)
    {
        const QString name = QStringLiteral(":imf%1").arg(++m_counter);
        m_binds.append({name, value});
        return name;
    }

private:
    SqlBinds& m_binds;
    int m_counter = 0;
};

// The project part; betweenOnlyWhenDifferent: a "bis" number equal to the first gives equality.
QString immerPrjCondition(const SqlDialect& dialect, const QString& field, const TReportPrjChoice& prj,
                          bool betweenOnlyWhenDifferent, ImmerFilterBinds& binds)
{
    const QString upper = prj.Projekt2.isEmpty() ? prj.Projekt1 : prj.Projekt2;
    if (prj.SubProj) {
        // Bound in a statement of its own, because the order in which call arguments are evaluated
        // is not fixed; this way the lower number gets the lower placeholder.
        const QString from = binds.add(prj.Projekt1);
        return dialect.vorgBetween(field, from, binds.add(upper));
    }
    // With the flag set, a range from 100 to 100 becomes a plain equality with one bind; without
    // it the same choice stays a between with two.
    const bool range = !prj.Projekt2.isEmpty() && (!betweenOnlyWhenDifferent || prj.Projekt2 != prj.Projekt1);
    if (range) {
        const QString from = binds.add(prj.Projekt1);
        return QStringLiteral("(%1 between %2 and %3)").arg(field, from, binds.add(prj.Projekt2));
    }
    return QStringLiteral("(%1=%2)").arg(field, binds.add(prj.Projekt1));
}

}  // namespace

TReportCondition ProjektListeImmerFilter(const SqlDialect& dialect, const TProjektListeFilterInput& in)
{
    TReportCondition result;
    ImmerFilterBinds binds(result.Binds);
    QStringList parts;
    if (in.Prj.EinProj)
        parts << immerPrjCondition(dialect, QStringLiteral("Projekte.PROJ_NR"), in.Prj, false, binds);
    if (in.Abgeschl == TPrjAbgeschlChoice::Abgeschlossene)
        parts << QStringLiteral("(Projekte.Abgeschlossen=true)");
    else if (in.Abgeschl == TPrjAbgeschlChoice::Laufende)
        parts << QStringLiteral("(Projekte.Abgeschlossen<>true)");
    // These binds are merged without renaming, so their names must not collide with the :imf
    // placeholders.
    if (!in.ParamCondition.IsEmpty()) {
        parts << QLatin1Char('(') + in.ParamCondition.Text + QLatin1Char(')');
        result.Binds += in.ParamCondition.Binds;
    }
    if (!parts.isEmpty())
        result.Text = QLatin1Char('(') + parts.join(QLatin1String(" and ")) + QLatin1Char(')');
    return result;
}

TReportCondition ZeitenImmerFilter(const SqlDialect& dialect, const TZeitenFilterInput& in)
{
    TReportCondition result;
    ImmerFilterBinds binds(result.Binds);
    QString text;
    // Stays empty until a first part exists, so the text cannot begin with "and".
    QString connector;
    if (in.Prj.EinProj) {
        text += immerPrjCondition(dialect, QStringLiteral("Zeiten.PROJ_NR"), in.Prj, true, binds);
        connector = QStringLiteral(" and ");
    }
    if (in.EinMa) {
        text += connector + QStringLiteral("(Kostenstellen.Kuerzel=%1)").arg(binds.add(in.Ma));
        connector = QStringLiteral(" and ");
    }
    if (in.EinDatum) {
        if (!in.Datum1.isValid())
            throw ConvertError(QStringLiteral("Ungültiges Datum"));
        const QString from = binds.add(QDateTime(in.Datum1, QTime(0, 0)));
        if (in.Datum2.isValid()) {
            // up to the next midnight, so that fractions of the last second still count
            const QString to = binds.add(QDateTime(in.Datum2.addDays(1), QTime(0, 0)));
            text += connector + QStringLiteral("((Zeiten.Datum>= %1) and (Zeiten.Datum< %2))").arg(from, to);
        } else {
            text += connector + QStringLiteral("(Zeiten.Datum>= %1)").arg(from);
        }
        // The leading blank may be missing here because the text before it ends with a bracket.
        connector = QStringLiteral("and ");
    }
    if (in.NurMitAufw)
        text += connector + QStringLiteral("(Zeiten.ID in (Select ZeitID from ZeitAufw))");
    // For a window of 08:00 to 12:00 the operator is "or": an entry from 13:00 to 14:00 starts
    // after the end and drops out, one from 11:00 to 13:00 stays. For 22:00 to 06:00 it is "and":
    // 07:00 to 21:00 drops out, 05:00 to 07:00 stays. The comparisons are strict, so an entry that
    // only touches an edge stays.
    if (in.UhrzeitZwischen && in.UhrzeitVon.isValid() && in.UhrzeitBis.isValid()) {
        // a window over midnight excludes an entry only when it lies wholly between its end and
        // its start; entries over midnight are never excluded
        const QString op = in.UhrzeitVon >= in.UhrzeitBis ? QStringLiteral("and") : QStringLiteral("or");
        const QString bis = binds.add(in.UhrzeitBis.toString(QStringLiteral("HH:mm:ss")));
        const QString von = binds.add(in.UhrzeitVon.toString(QStringLiteral("HH:mm:ss")));
        text += connector
            + QStringLiteral("(not(((%1 > %2) %3 (%4 < %5)) and \r\n     (%6 = %7)))")
                  .arg(dialect.timeOnly(QStringLiteral("Zeiten.Datum")), bis, op,
                       dialect.timeOnly(QStringLiteral("Zeiten.EndDat")), von,
                       dialect.dateOnly(QStringLiteral("Zeiten.Datum")), dialect.dateOnly(QStringLiteral("Zeiten.EndDat")));
    }
    if (!text.isEmpty())
        result.Text = QLatin1Char('(') + text + QLatin1Char(')');
    return result;
}
