/*
 * Keeps the PostgreSQL text of the schema's stored functions in one constant table and hands it
 * out by name; it runs nothing itself. PgFunctionStatement looks a name up in functionTexts, which
 * is built on first use, and PgRoundingTriggerStatements composes the statements for the rounding
 * trigger of a table. No entry calls a function of another entry, so the functions can be created
 * in any order. The tables must come first where PostgreSQL checks them at creation: for the
 * triggers and for the vorgbetween entry, whose LANGUAGE sql helpers read Projekte.
 */
#include "SqlFunctionsPg.h"

#include <QHash>

namespace {

// Local variables start with "v" so they never meet a column of the same name. Lookups by a
// unique key take the row as it comes; the others take the lowest ID. Walks along
// VORG remember the numbers they have passed and stop on a repeat. Project numbers compare in
// byte order (COLLATE "C"), as SQLite does.
const QHash<QString, QString>& functionTexts()
{
    // Keys must be in lower case, since the lookup lowers the name it is given. The bodies are raw
    // strings, so a backslash reaches the server as typed: E'\\' in GetProjektPath is one
    // backslash there and joins a parent and its child. The entries getteillsttlspec and
    // vorgbetween hold several statements, with a semicolon between them and none after the last.
    // Their order counts: PostgreSQL checks a LANGUAGE sql body when it creates the function, so
    // whatever it calls must stand earlier, the BOOLEAN form before the INTEGER form and
    // VorgBetweenTrue before VorgBetweenKeys.
    static const QHash<QString, QString> texts{
        {QStringLiteral("kstsatzfrom"), QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION KstSatzFrom(aNR VARCHAR) RETURNS DOUBLE PRECISION
LANGUAGE plpgsql STABLE AS $fn$
DECLARE
  vResult DOUBLE PRECISION;
BEGIN
  SELECT k.KOST_EIN INTO vResult FROM Kostenstellen k WHERE k.NR = aNR;
  RETURN vResult;
END $fn$)SQL")},

        {QStringLiteral("globaltlbezeich"), QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION GlobalTlBezeich(aKuerzel VARCHAR) RETURNS VARCHAR
LANGUAGE plpgsql STABLE AS $fn$
DECLARE
  vResult VARCHAR;
BEGIN
  SELECT t.BEZEICH INTO vResult FROM Teilleistungen t
  WHERE t.KUERZEL = aKuerzel AND t.PROJ_NR IS NULL ORDER BY t.ID LIMIT 1;
  RETURN vResult;
END $fn$)SQL")},

        {QStringLiteral("getteillst"), QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION GetTeillst(aPrjNr VARCHAR, aKuerzel VARCHAR) RETURNS INTEGER
LANGUAGE plpgsql STABLE AS $fn$
DECLARE
  vTlSpec BOOLEAN := false;
  vID INTEGER := -1;
BEGIN
  SELECT t.ID INTO vID FROM Teilleistungen t
  WHERE t.KUERZEL = aKuerzel AND t.PROJ_NR = aPrjNr;
  IF FOUND THEN
    RETURN vID;
  END IF;
  SELECT p.TlSpec INTO vTlSpec FROM Projekte p WHERE p.PROJ_NR = aPrjNr;
  IF vTlSpec IS NOT TRUE THEN
    SELECT t.ID INTO vID FROM Teilleistungen t
    WHERE t.KUERZEL = aKuerzel AND (t.PROJ_NR = '' OR t.PROJ_NR IS NULL) ORDER BY t.ID LIMIT 1;
    IF FOUND THEN
      RETURN vID;
    END IF;
  END IF;
  RETURN -1;
END $fn$)SQL")},

        {QStringLiteral("getteillsttlspec"), QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION GetTeillstTlSpec(aPrjNr VARCHAR, aKuerzel VARCHAR, aTlSpec BOOLEAN)
RETURNS INTEGER
LANGUAGE plpgsql STABLE AS $fn$
DECLARE
  vID INTEGER;
BEGIN
  SELECT t.ID INTO vID FROM Teilleistungen t
  WHERE t.KUERZEL = aKuerzel AND t.PROJ_NR = aPrjNr;
  IF FOUND THEN
    RETURN vID;
  END IF;
  IF aTlSpec IS NOT TRUE THEN
    SELECT t.ID INTO vID FROM Teilleistungen t
    WHERE t.KUERZEL = aKuerzel AND (t.PROJ_NR = '' OR t.PROJ_NR IS NULL) ORDER BY t.ID LIMIT 1;
    IF FOUND THEN
      RETURN vID;
    END IF;
  END IF;
  RETURN -1;
END $fn$;

-- The flag as SQLite reads it: a number (0 is false) or a text such as 'true' or '0'; an
-- unbound placeholder resolves to the text form.
CREATE OR REPLACE FUNCTION GetTeillstTlSpec(aPrjNr VARCHAR, aKuerzel VARCHAR, aTlSpec INTEGER)
RETURNS INTEGER
LANGUAGE sql STABLE AS $fn$
  SELECT GetTeillstTlSpec(aPrjNr, aKuerzel, aTlSpec <> 0)
$fn$;

CREATE OR REPLACE FUNCTION GetTeillstTlSpec(aPrjNr VARCHAR, aKuerzel VARCHAR, aTlSpec VARCHAR)
RETURNS INTEGER
LANGUAGE plpgsql STABLE AS $fn$
DECLARE
  vFlag VARCHAR := lower(trim(aTlSpec));
BEGIN
  IF vFlag IN ('1', 't', 'true', 'y', 'yes', 'on') THEN
    RETURN GetTeillstTlSpec(aPrjNr, aKuerzel, true);
  ELSIF vFlag IN ('0', 'f', 'false', 'n', 'no', 'off') THEN
    RETURN GetTeillstTlSpec(aPrjNr, aKuerzel, false);
  ELSIF vFlag IS NULL THEN
    RETURN GetTeillstTlSpec(aPrjNr, aKuerzel, NULL::BOOLEAN);
  END IF;
  RAISE EXCEPTION 'Ungültiger Wahrheitswert: %', aTlSpec;
END $fn$)SQL")},

        // A plain SQL body the planner inlines into a grouping over years of entries; STABLE as
        // to_char is, or it would not be inlined.
        {QStringLiteral("getmonth"), QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION GetMonth(FDate TIMESTAMP) RETURNS VARCHAR
LANGUAGE sql STABLE PARALLEL SAFE AS $fn$
  SELECT to_char(FDate, 'YYYYMM')::VARCHAR
$fn$)SQL")},

        {QStringLiteral("getfirstofmonth"), QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION GetFirstOfMonth(FDate TIMESTAMP) RETURNS TIMESTAMP(0)
LANGUAGE plpgsql IMMUTABLE AS $fn$
BEGIN
  RETURN date_trunc('month', FDate);
END $fn$)SQL")},

        // A single-day row applies on its own day only and wins over the ordinary rows; an
        // ordinary row applies from its own first day on; no row gives no hours.
        {QStringLiteral("getsollstdtag"), QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION GetSollStdTag(aNr VARCHAR, aDatum TIMESTAMP) RETURNS DOUBLE PRECISION
LANGUAGE plpgsql STABLE AS $fn$
DECLARE
  vDay TIMESTAMP;
  vRow RECORD;
BEGIN
  IF aDatum IS NULL THEN
    RETURN NULL;
  END IF;
  vDay := date_trunc('day', aDatum);
  SELECT w.Std1, w.Std2, w.Std3, w.Std4, w.Std5, w.Std6, w.Std7 INTO vRow FROM WochenStd w
  WHERE w.NR = aNr AND w.isSingle IS TRUE
    AND w.AbDatum >= vDay AND w.AbDatum < vDay + INTERVAL '1 day'
  ORDER BY w.AbDatum, w.ID LIMIT 1;
  IF NOT FOUND THEN
    SELECT w.Std1, w.Std2, w.Std3, w.Std4, w.Std5, w.Std6, w.Std7 INTO vRow FROM WochenStd w
    WHERE w.NR = aNr AND w.isSingle IS NOT TRUE
      AND (w.AbDatum IS NULL OR w.AbDatum < vDay + INTERVAL '1 day')
    ORDER BY w.AbDatum DESC NULLS LAST, w.ID DESC LIMIT 1;
    IF NOT FOUND THEN
      RETURN NULL;
    END IF;
  END IF;
  RETURN CASE extract(ISODOW FROM aDatum)
    WHEN 1 THEN vRow.Std1 WHEN 2 THEN vRow.Std2 WHEN 3 THEN vRow.Std3 WHEN 4 THEN vRow.Std4
    WHEN 5 THEN vRow.Std5 WHEN 6 THEN vRow.Std6 ELSE vRow.Std7 END;
END $fn$)SQL")},

        {QStringLiteral("round15"), QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION Round15(Value DOUBLE PRECISION) RETURNS DOUBLE PRECISION
LANGUAGE plpgsql IMMUTABLE AS $fn$
DECLARE
  vRound DOUBLE PRECISION;
BEGIN
  vRound := floor(Value * 4 + 0.5) / 4;
  IF vRound < 0.25 THEN
    vRound := 0.25;
  END IF;
  RETURN vRound;
END $fn$)SQL")},

        {QStringLiteral("mainvorg"), QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION MainVorg(aPrjNr VARCHAR) RETURNS VARCHAR
LANGUAGE plpgsql STABLE AS $fn$
DECLARE
  vVorg VARCHAR := aPrjNr;
  vMain VARCHAR;
  vSeen VARCHAR[] := '{}';
BEGIN
  LOOP
    vMain := vVorg;
    vSeen := vSeen || vMain;
    SELECT p.VORG INTO vVorg FROM Projekte p WHERE p.PROJ_NR = vMain;
    IF NOT FOUND THEN
      vVorg := '';
    END IF;
    EXIT WHEN vVorg IS NULL OR vVorg = '' OR vVorg = ANY(vSeen);
  END LOOP;
  RETURN vMain;
END $fn$)SQL")},

        {QStringLiteral("getsubprojs"), QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION GetSubProjs(aPrjNr VARCHAR) RETURNS VARCHAR
LANGUAGE plpgsql STABLE AS $fn$
DECLARE
  vList VARCHAR;
BEGIN
  WITH RECURSIVE sub(prj, id) AS (
      SELECT p.PROJ_NR, p.ID FROM Projekte p
      WHERE p.VORG = aPrjNr AND p.PROJ_NR IS NOT NULL AND p.PROJ_NR <> aPrjNr
    UNION ALL
      SELECT p.PROJ_NR, p.ID FROM Projekte p JOIN sub s ON p.VORG = s.prj
      WHERE p.PROJ_NR IS NOT NULL AND p.PROJ_NR <> aPrjNr
  ) SEARCH DEPTH FIRST BY id SET vOrder
    CYCLE prj SET vCycle USING vPath
  SELECT string_agg('''' || replace(sub.prj, '''', '''''') || ''', ', '' ORDER BY sub.vOrder)
  INTO vList FROM sub WHERE NOT sub.vCycle;
  RETURN coalesce(vList, '');
END $fn$)SQL")},

        {QStringLiteral("getsubprojsuseincalc"), QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION GetSubProjsUseInCalc(aPrjNr VARCHAR) RETURNS VARCHAR
LANGUAGE plpgsql STABLE AS $fn$
DECLARE
  vList VARCHAR;
BEGIN
  WITH RECURSIVE sub(prj, id) AS (
      SELECT p.PROJ_NR, p.ID FROM Projekte p
      LEFT JOIN ProjHierarch h ON p.PROJ_NR = h.PROJ_NR
      WHERE p.VORG = aPrjNr AND p.PROJ_NR IS NOT NULL AND p.PROJ_NR <> aPrjNr
        AND (h.UseInCalc IS NULL OR h.UseInCalc = true)
    UNION ALL
      SELECT p.PROJ_NR, p.ID FROM Projekte p JOIN sub s ON p.VORG = s.prj
      WHERE p.PROJ_NR IS NOT NULL AND p.PROJ_NR <> aPrjNr
  ) SEARCH DEPTH FIRST BY id SET vOrder
    CYCLE prj SET vCycle USING vPath
  SELECT string_agg('''' || replace(sub.prj, '''', '''''') || ''', ', '' ORDER BY sub.vOrder)
  INTO vList FROM sub WHERE NOT sub.vCycle;
  RETURN coalesce(vList, '');
END $fn$)SQL")},

        {QStringLiteral("maxdate"), QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION MaxDate(Date1 TIMESTAMP, Date2 TIMESTAMP) RETURNS TIMESTAMP
LANGUAGE plpgsql IMMUTABLE AS $fn$
BEGIN
  IF Date1 > Date2 THEN
    RETURN Date1;
  END IF;
  RETURN Date2;
END $fn$)SQL")},

        {QStringLiteral("mindate"), QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION MinDate(Date1 TIMESTAMP, Date2 TIMESTAMP) RETURNS TIMESTAMP
LANGUAGE plpgsql IMMUTABLE AS $fn$
BEGIN
  IF Date1 < Date2 THEN
    RETURN Date1;
  END IF;
  RETURN Date2;
END $fn$)SQL")},

        {QStringLiteral("getueberstkumvormonat"), QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION GetUeberstKumVormonat(aNR VARCHAR, aMonth VARCHAR) RETURNS DOUBLE PRECISION
LANGUAGE plpgsql STABLE AS $fn$
DECLARE
  vY INTEGER;
  vM INTEGER;
  vPrev VARCHAR;
  vResult DOUBLE PRECISION;
BEGIN
  vY := CAST(substr(aMonth, 1, 4) AS INTEGER);
  vM := CAST(right(aMonth, 2) AS INTEGER);
  IF vM <= 1 THEN
    vM := 12;
    vY := vY - 1;
  ELSE
    vM := vM - 1;
  END IF;
  vPrev := CAST(vY AS VARCHAR) || right('0' || CAST(vM AS VARCHAR), 2);
  SELECT s.UeberstKum INTO vResult FROM Soll_Ist s
  WHERE s.NR = aNR AND s.Monat = vPrev;
  RETURN vResult;
END $fn$)SQL")},

        // VorgBetween answers for one row and walks the parents per call. PostgreSQL inlines a
        // SQL function only when its body is one expression without a subquery, so no body of
        // it can be planned over many rows (a walk as one recursive SQL query measured slower
        // per row than this loop). Conditions over many rows use the set-returning functions
        // below through SqlDialect::vorgBetween, and typed or stored calls are rewritten to
        // that form (SqlDialect::writeVorgBetweenCalls).
        {QStringLiteral("vorgbetween"), QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION VorgBetween(aPrjNr VARCHAR, aPrjFrom VARCHAR, aPrjTo VARCHAR) RETURNS BOOLEAN
LANGUAGE plpgsql STABLE PARALLEL SAFE AS $fn$
DECLARE
  vVorg VARCHAR := aPrjNr;
  vNext VARCHAR;
  vMatching BOOLEAN;
  vSeen VARCHAR[] := '{}';
BEGIN
  vMatching := vVorg COLLATE "C" BETWEEN aPrjFrom AND aPrjTo;
  vSeen := vSeen || vVorg;
  WHILE ((NOT (vVorg = '')) OR (vVorg IS NULL)) AND (NOT vMatching) LOOP
    SELECT p.VORG INTO vNext FROM Projekte p WHERE p.PROJ_NR = vVorg;
    IF NOT FOUND THEN
      vNext := '';
    END IF;
    EXIT WHEN vNext <> '' AND vNext = ANY(vSeen);
    vVorg := vNext;
    vSeen := vSeen || vVorg;
    vMatching := vVorg COLLATE "C" BETWEEN aPrjFrom AND aPrjTo;
  END LOOP;
  RETURN vMatching;
END $fn$;

-- The numbers of the projects for which the walk above answers true, for a condition over
-- many rows (SqlDialect::vorgBetween): the projects in the range, the projects whose parent
-- has no row (or is empty) when that parent or the empty number is in the range, and
-- everything below them (UNION stops at a cycle in VORG).
CREATE OR REPLACE FUNCTION VorgBetweenTrue(aPrjFrom VARCHAR, aPrjTo VARCHAR) RETURNS SETOF VARCHAR
LANGUAGE sql STABLE PARALLEL SAFE ROWS 100 AS $fn$
  WITH RECURSIVE down(nr) AS (
      SELECT p.PROJ_NR::VARCHAR FROM Projekte p
      WHERE p.PROJ_NR <> ''
        AND (p.PROJ_NR COLLATE "C" BETWEEN aPrjFrom AND aPrjTo
             OR (p.VORG IS NOT NULL
                 AND (p.VORG COLLATE "C" BETWEEN aPrjFrom AND aPrjTo OR '' COLLATE "C" BETWEEN aPrjFrom AND aPrjTo)
                 AND (p.VORG = '' OR NOT EXISTS (SELECT 1 FROM Projekte q WHERE q.PROJ_NR = p.VORG))))
    UNION
      SELECT c.PROJ_NR::VARCHAR FROM down d JOIN Projekte c ON c.VORG = d.nr WHERE c.PROJ_NR <> ''
  )
  SELECT d.nr FROM down d
$fn$;

-- The keys a row's number is looked up by: the numbers answering true, and the start of a
-- non-empty range, which stands for every number in the range (see SqlDialect::vorgBetween).
CREATE OR REPLACE FUNCTION VorgBetweenKeys(aPrjFrom VARCHAR, aPrjTo VARCHAR) RETURNS SETOF VARCHAR
LANGUAGE sql STABLE PARALLEL SAFE ROWS 100 AS $fn$
  SELECT VorgBetweenTrue(aPrjFrom, aPrjTo)
  UNION ALL SELECT aPrjFrom WHERE aPrjFrom COLLATE "C" <= aPrjTo
$fn$;

-- When the empty number is in the range, a number without a project row answers true: the
-- rows are then told apart by the projects that do not answer true. Empty otherwise.
CREATE OR REPLACE FUNCTION VorgBetweenOutside(aPrjFrom VARCHAR, aPrjTo VARCHAR) RETURNS SETOF VARCHAR
LANGUAGE sql STABLE PARALLEL SAFE ROWS 10 AS $fn$
  SELECT p.PROJ_NR FROM Projekte p
  WHERE '' COLLATE "C" BETWEEN aPrjFrom AND aPrjTo AND p.PROJ_NR <> ''
    AND NOT EXISTS (SELECT 1 FROM VorgBetweenTrue(aPrjFrom, aPrjTo) t(nr) WHERE t.nr = p.PROJ_NR)
$fn$)SQL")},

        {QStringLiteral("issubprojof"), QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION isSubProjOf(aPrjNr VARCHAR, aVorg VARCHAR, includeSelf BOOLEAN) RETURNS BOOLEAN
LANGUAGE plpgsql STABLE AS $fn$
DECLARE
  vVorg VARCHAR := aPrjNr;
  vMain VARCHAR;
  vSeen VARCHAR[] := '{}';
BEGIN
  IF includeSelf AND aPrjNr = aVorg THEN
    RETURN true;
  END IF;
  LOOP
    vMain := vVorg;
    vSeen := vSeen || vMain;
    SELECT p.VORG INTO vVorg FROM Projekte p WHERE p.PROJ_NR = vMain;
    IF NOT FOUND THEN
      vVorg := '';
    ELSIF vVorg = aVorg THEN
      RETURN true;
    END IF;
    EXIT WHEN vVorg IS NULL OR vVorg = '' OR vVorg = ANY(vSeen);
  END LOOP;
  RETURN false;
END $fn$)SQL")},

        {QStringLiteral("sumrgabznetto"), QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION SumRgAbzNetto(aRgNr VARCHAR) RETURNS DOUBLE PRECISION
LANGUAGE plpgsql STABLE AS $fn$
DECLARE
  vCount BIGINT;
  vSum DOUBLE PRECISION;
BEGIN
  SELECT count(d.ID), sum(d.ANZAHL) INTO vCount, vSum FROM RgDetails d
  WHERE d.GRUPPE = '@@RG' AND d.RgNr = aRgNr AND d.NR = '1';
  IF vCount = 0 THEN
    RETURN 0;
  END IF;
  RETURN vSum;
END $fn$)SQL")},

        {QStringLiteral("sumrgabzbrutto"), QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION SumRgAbzBrutto(aRgNr VARCHAR) RETURNS DOUBLE PRECISION
LANGUAGE plpgsql STABLE AS $fn$
DECLARE
  vCount BIGINT;
  vSum DOUBLE PRECISION;
BEGIN
  SELECT count(d.ID), sum(d.KOSTEN) INTO vCount, vSum FROM RgDetails d
  WHERE d.GRUPPE = '@@RG' AND d.RgNr = aRgNr AND d.NR = '1';
  IF vCount = 0 THEN
    RETURN 0;
  END IF;
  RETURN vSum;
END $fn$)SQL")},

        {QStringLiteral("getprojektpath"), QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION GetProjektPath(aPrjNr VARCHAR) RETURNS VARCHAR
LANGUAGE plpgsql STABLE AS $fn$
DECLARE
  vPath VARCHAR := aPrjNr;
  vPrjNr VARCHAR := aPrjNr;
  vVorg VARCHAR;
  vSeen VARCHAR[] := ARRAY[aPrjNr];
BEGIN
  IF aPrjNr IS NULL THEN
    RETURN NULL;
  END IF;
  LOOP
    SELECT p.VORG INTO vVorg FROM Projekte p WHERE p.PROJ_NR = vPrjNr;
    IF NOT FOUND THEN
      vVorg := '';
    END IF;
    EXIT WHEN vVorg IS NULL OR vVorg = '' OR vVorg = ANY(vSeen);
    vPath := vVorg || E'\\' || vPath;
    vSeen := vSeen || vVorg;
    vPrjNr := vVorg;
  END LOOP;
  RETURN vPath;
END $fn$)SQL")},
    };
    // Some results to hold on to when a body changes: Round15 turns 1.1 into floor(4.9) / 4 = 1.0,
    // and 0.1 into 0, which the lower bound lifts to 0.25. GetUeberstKumVormonat looks up 202312
    // for 202401 and 202402 for 202403. GetSubProjs writes a comma and a blank after the last
    // number too, and gives an empty text when nothing lies below the project. MaxDate and MinDate
    // return Date2 as soon as one date is NULL, because the comparison is then not true; Round15
    // passes NULL through for the same reason.
    return texts;
}

}  // namespace

// The text must go to the server whole. Semicolons stand inside the $fn$ bodies and, in two
// entries, between statements, so splitting at them would cut functions apart; a prepared
// statement, which PostgreSQL limits to one command, cannot take those two entries. CREATE OR
// REPLACE lets the same text run again over an existing function. PostgreSQL refuses that,
// however, when the return type or a parameter name has changed, and it adds an overload beside
// the old function when the parameter types have changed, so such a change needs a DROP FUNCTION
// first.
QString PgFunctionStatement(const QString& name)
{
    // QHash::value gives a default QString for a missing key, so an unknown name ends as an empty
    // text and not as an error; the caller has to test for that before running it. The helpers
    // VorgBetweenTrue, VorgBetweenKeys and VorgBetweenOutside have no key of their own and also
    // give an empty text: they are created along with vorgbetween. Trimming removes the line break
    // that follows the opening of each raw string, so the result for MainVorg, found under
    // mainvorg, starts directly with CREATE OR REPLACE.
    return functionTexts().value(name.toLower()).trimmed();
}

// Run the statements in list order: CREATE TRIGGER names the function that the first one creates.
// Only the function has OR REPLACE, so a second run on a table that still has the trigger fails at
// the second statement. UPDATE OF fires only when an UPDATE sets a listed column; an INSERT or a
// change to other columns leaves the amounts as they are. The cast is needed because PostgreSQL
// has round with a number of digits for NUMERIC only. So 2.345 is stored as 2.35, -2.345 as -2.35,
// and NULL stays NULL.
QStringList PgRoundingTriggerStatements(const QString& table)
{
    // amounts keep two decimals: NUMERIC rounds halves away from zero
    if (table.compare(QLatin1String("Projekte"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION Projekte_BeforeUpdate() RETURNS TRIGGER
LANGUAGE plpgsql AS $fn$
BEGIN
  NEW.AUFTR_SUM := round(NEW.AUFTR_SUM::NUMERIC, 2);
  RETURN NEW;
END $fn$)SQL").trimmed(),
                QStringLiteral("CREATE TRIGGER Projekte_BeforeUpdate BEFORE UPDATE OF AUFTR_SUM "
                               "ON Projekte FOR EACH ROW EXECUTE FUNCTION Projekte_BeforeUpdate()")};
    // One trigger serves four amounts: an UPDATE that sets just one of them rounds all four,
    // including those inserted earlier with more decimals. Each is rounded by itself; none is
    // derived from another. The column list stands twice, in the function and in the UPDATE OF
    // clause. A column added to the function alone would not be rounded by an UPDATE that sets
    // only that column. Returning NEW is what lets the row through, since a BEFORE row trigger
    // that returns NULL makes PostgreSQL skip the update of that row.
    if (table.compare(QLatin1String("Rechnungen"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral(R"SQL(
CREATE OR REPLACE FUNCTION Rechnungen_BeforeUpdate() RETURNS TRIGGER
LANGUAGE plpgsql AS $fn$
BEGIN
  NEW.RECH_NETTO := round(NEW.RECH_NETTO::NUMERIC, 2);
  NEW.RECH_BRUTTO := round(NEW.RECH_BRUTTO::NUMERIC, 2);
  NEW.EING_NETTO := round(NEW.EING_NETTO::NUMERIC, 2);
  NEW.EING_BRUTTO := round(NEW.EING_BRUTTO::NUMERIC, 2);
  RETURN NEW;
END $fn$)SQL").trimmed(),
                QStringLiteral("CREATE TRIGGER Rechnungen_BeforeUpdate BEFORE UPDATE OF RECH_NETTO, "
                               "RECH_BRUTTO, EING_NETTO, EING_BRUTTO ON Rechnungen FOR EACH ROW "
                               "EXECUTE FUNCTION Rechnungen_BeforeUpdate()")};
    // A table without a rounding trigger is no error; the caller simply gets nothing to run. The
    // names are compared whole and without regard to case, so "rechnungen" finds its branch, while
    // a name with a schema prefix or with quotes ends here without any message. A further table
    // needs a branch of its own, with the function first and the trigger second, and a function
    // name that no other table uses, because CREATE OR REPLACE would otherwise overwrite the other
    // table's function.
    return {};
}
