/*
 * Converts a calculated field's formula between its text and its separate parts, and builds the
 * small expressions a function wizard inserts. ReadCalcFormula picks the kind from how the text
 * starts and hands it to the reader for the local or the server form. ComposeCalcFormula writes
 * these two forms, and the readers rely on its order of fields and its punctuation, so a change to
 * one side needs the same change on the other. The functions work on their arguments alone and
 * keep no state between calls.
 */
#include "CalcFormula.h"

namespace {

// Each brace is removed on its own, so "{T.F}", "{T.F" and "T.F" all give "T.F".
QString unbraced(QString text)
{
    text = text.trimmed();
    if (text.startsWith(QLatin1Char('{')))
        text.remove(0, 1);
    if (text.endsWith(QLatin1Char('}')))
        text.chop(1);
    return text.trimmed();
}

// The text inside the bracket that opens at or after from, up to its partner; -1 in closeAt
// when there is none.
QString bracketed(const QString& text, qsizetype from, qsizetype* closeAt = nullptr)
{
    const qsizetype open = text.indexOf(QLatin1Char('('), from);
    if (closeAt)
        *closeAt = -1;
    if (open < 0)
        return {};
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('('))
            ++depth;
        else if (text.at(i) == QLatin1Char(')') && --depth == 0) {
            if (closeAt)
                *closeAt = i;
            return text.mid(open + 1, i - open - 1);
        }
    }
    // Without a partner the rest of the text counts as the content, and closeAt stays -1 so that
    // the caller can tell.
    return text.mid(open + 1);
}

// Works by position: in "Select SUM({T.W}) From {T.} Where ({H.N} = {T.N}) and T.X > 0" the
// function name lies between the first blank and the first bracket, and that bracket holds the
// value field.
void readServerFormula(const QString& f, TCalcFormulaParts& p)
{
    const QString upper = f.toUpper();
    const qsizetype blank = f.indexOf(QLatin1Char(' '));
    const qsizetype open = f.indexOf(QLatin1Char('('), blank);
    p.Funktion = f.mid(blank + 1, open - blank - 1).trimmed().toUpper();
    p.WertFeld = unbraced(bracketed(f, blank));
    const qsizetype from = upper.indexOf(QLatin1String(" FROM {"));
    if (from >= 0) {
        // The table name ends at ".}", as ComposeCalcFormula writes it; 7 is the length of " FROM
        // {".
        const qsizetype end = f.indexOf(QLatin1String(".}"), from);
        p.Tabelle = f.mid(from + 7, end < 0 ? -1 : end - from - 7).trimmed();
    }
    const qsizetype where = upper.indexOf(QLatin1String("WHERE"));
    qsizetype close = -1;
    const QString cond = bracketed(f, where, &close);
    if (cond.toUpper().contains(QLatin1String("ISSUBPROJOF"))) {
        // The sub-project call names the detail field first and the main field second, the reverse
        // of the plain comparison below.
        const QStringList args = bracketed(cond, 0).split(QLatin1Char(','));
        p.DetailFeld = unbraced(args.value(0));
        p.HauptFeld = unbraced(args.value(1));
        p.SubProj = true;
    } else {
        const qsizetype eq = cond.indexOf(QLatin1Char('='));
        p.HauptFeld = unbraced(cond.left(eq));
        p.DetailFeld = eq < 0 ? QString() : unbraced(cond.mid(eq + 1));
    }
    // The filter is looked for only behind the link condition's closing bracket, so an "and"
    // inside the condition is not taken for its start.
    if (close >= 0) {
        const qsizetype andAt = upper.indexOf(QLatin1String(" AND "), close);
        if (andAt >= 0)
            p.Filter = f.mid(andAt + 5).trimmed();
    }
}

void readLocalFormula(const QString& f, TCalcFormulaParts& p)
{
    p.Funktion = f.left(3).toUpper();
    QString inner = bracketed(f, 0).trimmed();
    // The marker has to go before the split, or it would end up as part of the filter.
    if (inner.endsWith(QLatin1String(",/SUB"), Qt::CaseInsensitive)) {
        p.SubProj = true;
        inner.chop(5);
    }
    const QStringList args = inner.split(QLatin1Char(','));
    p.WertFeld = unbraced(args.value(0));
    p.HauptFeld = unbraced(args.value(1));
    p.DetailFeld = unbraced(args.value(2));
    // A filter may hold commas itself: "T.X in (1,2)" is split into two pieces here and joined
    // again unchanged.
    p.Filter = args.mid(3).join(QLatin1Char(',')).trimmed();
    p.Tabelle = p.WertFeld.section(QLatin1Char('.'), 0, 0);
}

}  // namespace

QString ComposeCalcFormula(const TCalcFormulaParts& p)
{
    switch (p.Typ) {
    case cftRecnr:
        return p.Fortlaufend ? QStringLiteral("RECNR;1") : QStringLiteral("RECNR;2");
    case cftFunc: {
        if (p.Tabelle.isEmpty())
            return {};
        // One arg() call fills the markers in a single pass, so a "%1" inside the filter, as in a
        // LIKE pattern, stays as it is.
        QString f = QStringLiteral("%1 ({%2}, {%3}, {%4}, %5").arg(p.Funktion, p.WertFeld, p.HauptFeld, p.DetailFeld, p.Filter);
        if (p.SubProj)
            f += QLatin1String(",/SUB");
        return f + QLatin1Char(')');
    }
    case cftSelect: {
        if (p.Tabelle.isEmpty())
            return {};
        QString f = QStringLiteral("Select %1({%2}) From {%3.} ").arg(p.Funktion, p.WertFeld, p.Tabelle);
        if (p.SubProj)
            f += QStringLiteral("Where (isSubProjOf({%1}, {%2}, true))").arg(p.DetailFeld, p.HauptFeld);
        else
            f += QStringLiteral("Where ({%1} = {%2})").arg(p.HauptFeld, p.DetailFeld);
        if (!p.Filter.isEmpty())
            f += QLatin1String(" and ") + p.Filter;
        return f;
    }
    default:
        return {};
    }
}

TCalcFormulaParts ReadCalcFormula(const QString& formula)
{
    TCalcFormulaParts p;
    const QString f = formula.trimmed();
    const QString upper = f.toUpper();
    // The comma tells a function definition from a plain "SUM ({a})", which matches no branch and
    // keeps the default kind.
    if (f.contains(QLatin1Char(','))
        && (upper.startsWith(QLatin1String("SUM")) || upper.startsWith(QLatin1String("MIN"))
            || upper.startsWith(QLatin1String("MAX")) || upper.startsWith(QLatin1String("AVG")))) {
        p.Typ = cftFunc;
        readLocalFormula(f, p);
    } else if (upper.startsWith(QLatin1String("SELECT")) && upper.contains(QLatin1String("WHERE"))) {
        p.Typ = cftSelect;
        readServerFormula(f, p);
    } else if (upper.startsWith(QLatin1String("RECNR"))) {
        p.Typ = cftRecnr;
        // "RECNR" alone counts over the whole report, as "RECNR;1" does
        p.Fortlaufend = f.section(QLatin1Char(';'), 1).trimmed() != QLatin1String("2");
    }
    return p;
}

int CalcFormulaError(const TCalcFormulaParts& p)
{
    if (p.Tabelle.isEmpty())
        return 7100;
    if (p.WertFeld.isEmpty())
        return 7101;
    if (p.HauptFeld.isEmpty())
        return 7102;
    if (p.DetailFeld.isEmpty())
        return 7103;
    return 0;
}

// The name is checked untrimmed, so a name of blanks only gives 3002, not 3001.
int CheckCalcFieldName(const QString& name)
{
    if (name.isEmpty())
        return 3001;
    if (name.contains(QLatin1Char(' ')))
        return 3002;
    if (name.contains(QLatin1Char('.')))
        return 3003;
    if (name.contains(QLatin1Char('%')))
        return 3006;
    return 0;
}

QString CalcColumnReference(const QString& name, const QStringList& databaseFields)
{
    if (databaseFields.contains(name))
        return QLatin1String("[{") + name + QLatin1String("}]");
    return QLatin1Char('[') + name + QLatin1Char(']');
}

QList<int> WizardGroups(QChar typ)
{
    switch (typ.unicode()) {
    case ' ':
    case 'S':
        return {3019, 3024};
    case 'D':
    case 'M':
        return {3020, 3023, 3024};
    case 'F':
        return {3022, 3021, 3024};
    default:
        return {3024};
    }
}

QString WizardText(const QString& function, const QString& field)
{
    if (function == QLatin1String("UPPER") || function == QLatin1String("LOWER"))
        return QStringLiteral("%1({%2})").arg(function, field);
    return QStringLiteral("%1 ({%2})").arg(function, field);  // MIN, MAX, SUM
}

// This form, like those of WizardExtract, WizardCast and the IF of WizardRound, is one that
// RewriteFormulaSql recognises.
QString WizardSubstring(const QString& field, int from, int count)
{
    return QStringLiteral("SUBSTRING({%1} FROM %2 FOR %3)").arg(field).arg(from).arg(count);
}

QString WizardExtract(const QString& part, const QString& field)
{
    return QStringLiteral("EXTRACT(%1 FROM {%2})").arg(part, field);
}

QString WizardCast(const QString& field, bool time)
{
    return QStringLiteral("CAST ({%1} as %2)").arg(field, time ? QLatin1String("Time") : QLatin1String("Date"));
}

// With n = 4 a value of 1.30 becomes 5.2, is rounded to 5 and divided back to 1.25. With
// keepMinimum the limit is "0.25", and since the test is a plain "<", zero and negative values are
// raised to it too.
QString WizardRound(const QString& field, int n, bool keepMinimum)
{
    const QString round = n == 1 ? QStringLiteral("ROUND({%1})").arg(field)
                                 : QStringLiteral("ROUND({%1} * %2) / %2").arg(field).arg(n);
    if (!keepMinimum)
        return round;
    const QString m = QString::number(1.0 / n, 'f', 2);
    return QStringLiteral("IF ({%1} < %2 THEN\n  %2\nELSE\n  %3)").arg(field, m, round);
}
