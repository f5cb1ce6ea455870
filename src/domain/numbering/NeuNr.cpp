/*
 * Builds new numbers and file names from a schema such as "{yyyy}-{000}", where braces enclose
 * elements and other text is literal. Init or SetSchema split the schema into elements and work
 * out where the running number lies in a finished number, counted from the front or from the end.
 * Generating then reads the existing numbers that fit a LIKE pattern, cuts the running part out of
 * each and continues after the greatest. If the position cannot be derived, one fixed by the user
 * takes its place. The subclasses supply settings per kind, adapt values for file names or put a
 * parent project number in front.
 */
#include "NeuNr.h"

#include "AllParams.h"
#include "ConnectionFactory.h"
#include "GlobalLookups.h"
#include "ProjektParam.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TextFunctions.h"
#include "Transaction.h"
#include "VarodanError.h"
#include "Diverse.h"

#include <QDir>
#include <QSqlQuery>

namespace {

const QString kSteuerung = QStringLiteral("Steuerung");

bool neuNrIsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

void neuNrClassify(TNeuNrElement& e)
{
    // Length is the number of characters the element yields, or -1 when that varies. ParseSchema
    // can compute the running number's position only across elements whose Length is not negative.
    const QString& c = e.Code;
    struct Fixed {
        const char* code;
        const char* name;
        int length;
    };
    // Codes are compared exactly, including case. Each fixed length is the code's length less its
    // two braces, as with "{yyyy}": 6 - 2 = 4. ParseSchema's position arithmetic depends on this.
    static const Fixed fixed[] = {
        {"{yyyy}", "Jahr", 4},
        {"{yy}", "Jahr", 2},
        {"{mm}", "Monat", 2},
        {"{dd}", "Tag", 2},
        {"{Prj}", "Projekt", -1},
        {"{PrjBez}", "Projektbezeichnung", -1},
        {"{VorgKenn}", "Vorgangskennung", -1},
        {"{VorgNr}", "Vorgangsnummer", -1},
        {"{RgNr}", "Rechnungsnummer", -1},
        {"{AngNr}", "Angebotsnummer", -1},
    };
    if (c.startsWith(QLatin1String("{Param:"))) {
        // Strips the braces only: "{Param:Ort:1:3}" is shown as "Param:Ort:1:3".
        e.DisplayName = c.mid(1, c.size() - 2);
        e.Length = -1;
        return;
    }
    for (const Fixed& f : fixed)
        if (c == QLatin1String(f.code)) {
            e.DisplayName = QString::fromUtf8(f.name);
            e.Length = f.length;
            return;
        }
    if (c.startsWith(QLatin1String("{0"))) {
        e.DisplayName = QStringLiteral("lfd. Nr");
        // The zeros give the width: "{0000}" has six characters and stands for four digits.
        e.Length = int(c.size()) - 2;
        e.isNr = true;
    } else if (c == QLatin1String("{a}")) {
        e.DisplayName = QStringLiteral("a..z");
        e.Length = 1;
        e.isNr = true;
    } else if (c == QLatin1String("{A}")) {
        e.DisplayName = QStringLiteral("A..Z");
        e.Length = 1;
        e.isNr = true;
    }
}

}  // namespace

TNeuNrCustom::TNeuNrCustom(int kind) : m_id(kind) {}

TNeuNrCustom::~TNeuNrCustom() = default;

void TNeuNrCustom::Init()
{
    // The order matters: loading sets the schema, the unique codes and, where stored, the fixed
    // position, which the two parsing steps then read.
    LoadNewNrParams();
    ReadParamsFromSchema();
    ParseSchema();
}

void TNeuNrCustom::SetSchema(const QString& schema)
{
    m_schema = schema;
    ReadParamsFromSchema();
    ParseSchema();
}

bool TNeuNrCustom::ParamsInSchema() const { return m_schema.contains(QLatin1String("{Param:")); }

void TNeuNrCustom::SetPrjNr(const QString& prjNr)
{
    m_prjNr = prjNr;
    // Cleared first, so the description of the previous project cannot remain if the lookup writes
    // nothing.
    m_prjBez.clear();
    GetPrjBeschByNr(prjNr, m_prjBez);
}

void TNeuNrCustom::SetFieldTableName(const QString& fieldName, const QString& tableName)
{
    m_fieldName = fieldName;
    m_tableName = tableName;
}

void TNeuNrCustom::LoadNewNrParams()
{
    m_schema.clear();
    m_nextNr = 0;
    // A kind of 0 or less, a database without Steuerung or a missing row leaves the schema empty
    // and the other settings as they were.
    if (m_id > 0) {
        const QSqlDatabase db = DatabaseConnection();
        if (SqlDialect::of(db).tableExists(db, kSteuerung)) {
            QSqlQuery q = ExecQuery(db,
                                    QStringLiteral("SELECT NewRgAuto, NewRgPrefix, NewRgSuffix, NewRgDigits, NewRgZeros, "
                                                   "NextRgNr FROM Steuerung WHERE ID = :id"),
                                    {{QStringLiteral(":id"), m_id}});
            if (q.next()) {
                // The column names do not match their use here: NewRgPrefix holds the schema,
                // NewRgSuffix the codes of the unique elements, and NextRgNr a signed position of
                // the running number. Rows in the old style are converted in
                // TNeuNr::LoadNewNrParams.
                m_neuNrAutoInt = q.value(0).toInt();
                m_schema = q.value(1).toString();
                m_uniqueElements = q.value(2).toString();
                m_digits = q.value(3).toInt();
                m_aenderbar = q.value(4).toBool();
                m_nextNr = q.value(5).toInt();
            }
        }
    }
    m_neuNrAuto = m_neuNrAutoInt == 1;
}

void TNeuNrCustom::ReadParamsFromSchema()
{
    m_params.Clear();
    qsizetype from = 0;
    while (true) {
        const qsizetype start = m_schema.indexOf(QLatin1String("{Param:"), from);
        if (start < 0)
            break;
        const qsizetype end = m_schema.indexOf(QLatin1Char('}'), start);
        if (end < 0)
            break;
        const qsizetype colon = m_schema.indexOf(QLatin1Char(':'), start);
        // The first colon is the one in "{Param:", so "{Param:Ort:1:3}" passes on "Ort:1:3", the
        // name with its start and count.
        m_params.Add()->SetAsString(m_schema.mid(colon + 1, end - colon - 1));
        from = end + 1;
    }
}

void TNeuNrCustom::ParseSchema()
{
    m_lfdNrPosErf = false;
    m_elements.clear();
    m_lfdNrIndex = -1;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = m_schema.indexOf(QLatin1Char('{'), from);
        if (open < 0)
            break;
        const qsizetype close = m_schema.indexOf(QLatin1Char('}'), open);
        if (close < 0)
            break;
        TNeuNrElement e;
        e.Code = m_schema.mid(open, close - open + 1);
        // Pos is 1-based and refers to the schema text, not to the finished number.
        e.Pos = int(open) + 1;
        neuNrClassify(e);
        if (e.isNr)
            m_lfdNrLen = int(e.Code.size()) - 2;
        // m_uniqueElements is a run of codes such as "{Prj}{yyyy}". The braces belong to the
        // search text, so "{yy}" is not found inside "{yyyy}".
        e.unique = m_uniqueElements.contains(e.Code);
        m_elements.push_back(e);
        from = close + 1;
    }

    // Every element of fixed length yields a value two characters shorter than its code.
    m_lfdNrPos = -1;
    const int count = int(m_elements.size());
    for (int i = 0; i < count; ++i) {
        const TNeuNrElement& e = m_elements[size_t(i)];
        if (e.isNr) {
            m_lfdNrEnde = false;
            // Each of the i elements before this one loses two characters. In "{yyyy}-{000}" the
            // running number has Pos 8 and i = 1, so it starts at 8 - 2 = 6, as in "2024-001".
            m_lfdNrPos = e.Pos - 2 * i;
            m_lfdNrIndex = i;
            break;
        }
        // An element of varying length in front makes the front position unknowable, which leaves
        // counting from the end.
        if (e.Length < 0)
            break;
    }
    if (m_lfdNrPos < 0) {
        for (int i = count - 1; i >= 0; --i) {
            const TNeuNrElement& e = m_elements[size_t(i)];
            if (e.isNr) {
                m_lfdNrEnde = true;
                // Distance of the first digit from the end, counting the last character as 1. For
                // "{Prj}-{000}" this is 11 + 2 - 7 - 4 + 1 = 3, and in "P1-001" the third
                // character from the end is the first digit.
                m_lfdNrPos = int(m_schema.size()) + 2 * i - e.Pos - 2 * count + 1;
                m_lfdNrIndex = i;
                break;
            }
            if (e.Length < 0)
                break;
        }
    }
    if (m_lfdNrPos < 0) {
        // Neither direction gave a position, for example with varying elements on both sides. The
        // flag stays set even when a fixed position is applied below, since it tells that the
        // schema alone is not enough.
        m_lfdNrPosErf = true;
        for (int i = count - 1; i >= 0 && m_lfdNrIndex < 0; --i)
            if (m_elements[size_t(i)].isNr)
                m_lfdNrIndex = i;
        // 0 means that no position has been fixed; m_lfdNrPos then stays -1 and ExistingLfdNrs
        // refuses to work.
        if (m_lfdNrPosFix != 0) {
            m_lfdNrEnde = m_lfdNrEndeFix;
            m_lfdNrPos = m_lfdNrPosFix;
        }
    }
}

const TNeuNrElement* TNeuNrCustom::RunningElement() const
{
    // The pointer refers into m_elements and is valid only until the next ParseSchema.
    return m_lfdNrIndex >= 0 ? &m_elements[size_t(m_lfdNrIndex)] : nullptr;
}

QString TNeuNrCustom::GetElementValue(const QString& code)
{
    // Without a valid m_datum the date elements use today's date.
    const QDate date = m_datum.isValid() && !m_datum.isNull() ? m_datum.date() : QDate::currentDate();
    if (code.startsWith(QLatin1String("{0")))
        return IntToStrPad(GetNextLfdNr(), int(code.size()) - 2, QLatin1Char('0'));
    if (code == QLatin1String("{a}"))
        return GetNextLfdChar(QLatin1Char('a'));
    if (code == QLatin1String("{A}"))
        return GetNextLfdChar(QLatin1Char('A'));
    if (code == QLatin1String("{yyyy}"))
        return IntToStrPad(date.year(), 4, QLatin1Char('0'));
    if (code == QLatin1String("{yy}"))
        return IntToStrPad(date.year() - 2000, 2, QLatin1Char('0'));
    if (code == QLatin1String("{mm}"))
        return IntToStrPad(date.month(), 2, QLatin1Char('0'));
    if (code == QLatin1String("{dd}"))
        return IntToStrPad(date.day(), 2, QLatin1Char('0'));
    if (code == QLatin1String("{Prj}"))
        return m_prjNr;
    if (code == QLatin1String("{PrjBez}"))
        return m_prjBez;
    if (code == QLatin1String("{VorgKenn}"))
        return m_vorgKenn;
    if (code == QLatin1String("{VorgNr}"))
        return m_vorgNr;
    // Both codes read the same member, so invoice and offer numbers are handed over the same way.
    if (code == QLatin1String("{RgNr}") || code == QLatin1String("{AngNr}"))
        return m_rgNr;
    if (code.startsWith(QLatin1String("{Param:"))) {
        // The element's own start and count cut the value of the parameter of that name.
        TNeuNrParam own;
        // Cuts off the seven characters of "{Param:" and the closing brace: "{Param:Ort:1:3}" has
        // 15 characters, and the 7 kept are "Ort:1:3".
        own.SetAsString(code.mid(7, code.size() - 8));
        const TNeuNrParam* listed = m_params.FindByName(own.Name());
        if (!listed)
            return QString();
        own.SetOriValue(listed->OriValue());
        return own.Value();
    }
    if (code.contains(QLatin1Char(':'))) {
        // Any other element can be cut by start and count: "{Prj:2:3}" with project "P2024" yields
        // "202". The inner call gets a code without a colon, so it nests only once. A start below
        // 1 counts as 1, and a missing or non-positive count gives an empty text.
        const QStringList parts = code.mid(1, code.size() - 2).split(QLatin1Char(':'));
        const int start = parts.size() > 1 ? StrToIntSafe(parts.at(1)) : 0;
        const int count = parts.size() > 2 ? StrToIntSafe(parts.mid(2).join(QLatin1Char(':'))) : 0;
        const QString value = GetElementValue(QLatin1Char('{') + parts.at(0) + QLatin1Char('}'));
        if (count <= 0)
            return QString();
        return value.mid(qMax(start, 1) - 1, count);
    }
    return QString();
}

QString TNeuNrCustom::BuildFromElements(bool forPattern)
{
    QString result;
    qsizetype from = 0;
    for (const TNeuNrElement& e : m_elements) {
        const qsizetype at = e.Pos - 1;
        // Copies the literal text between the previous element and this one.
        result += m_schema.mid(from, at - from);
        // A unique element keeps its value and the others become "%": "{Prj}-{000}" with "{Prj}"
        // unique gives "P1-%", so each project counts on its own. The running number must be "%"
        // even if marked unique, because asking for its value would query the existing numbers,
        // which needs this pattern again, without end.
        if (forPattern)
            result += (!e.unique || e.isNr) ? QStringLiteral("%") : GetElementValue(e.Code);
        else
            result += GetElementValue(e.Code);
        from = at + e.Code.size();
    }
    result += m_schema.mid(from);
    return result;
}

QString TNeuNrCustom::GenerateNeuPrjNr()
{
    if (!m_prjNr.isEmpty() && ParamsInSchema())
        LoadParamValues();
    return BuildFromElements(false);
}

QString TNeuNrCustom::GetUniquePattern() { return BuildFromElements(true); }

QString TNeuNrCustom::ExtractLfdNr(const QString& number) const
{
    const TNeuNrElement* run = RunningElement();
    const int size = int(number.size());
    if (m_lfdNrPos <= 0)
        return QString();
    // From the end, position 3 in "P1-001" gives 6 - 3 + 1 = 4.
    const int start = m_lfdNrEnde ? size - m_lfdNrPos + 1 : m_lfdNrPos;  // 1-based
    const bool digits = run && run->Code.startsWith(QLatin1String("{0"));
    // Running letters are cut at their fixed width; only digits can outgrow the schema.
    if (!digits || !run)
        return start >= 1 ? number.mid(start - 1, m_lfdNrLen) : QString();

    // A number that outgrew its width is read whole where a literal that is no digit (or the
    // end of the schema) bounds it on its open side; beside another element only its width is
    // certain.
    const qsizetype before = run->Pos - 2;                  // schema index before the "{"
    const qsizetype after = run->Pos - 1 + run->Code.size();  // schema index after the "}"
    if (!m_lfdNrEnde) {
        if (start < 1)
            return QString();
        const bool boundAfter = after >= m_schema.size() || (m_schema.at(after) != QLatin1Char('{') &&
                                                             !neuNrIsDigit(m_schema.at(after)));
        if (boundAfter) {
            // With "{yyyy}-{000}" and "2024-1000" reading starts at position 6 and takes "1000",
            // where the fixed width would stop at "100".
            int i = start - 1;
            while (i < size && neuNrIsDigit(number.at(i)))
                ++i;
            return number.mid(start - 1, i - (start - 1));
        }
        // Elements of fixed length after the number: its end is known.
        int suffix = 0;
        bool fixed = true;
        for (size_t k = size_t(m_lfdNrIndex) + 1; k < m_elements.size(); ++k)
            fixed = fixed && m_elements[k].Length >= 0;
        if (fixed) {
            // Length of everything after the number. For "{000}{yy}" it is 4 - 2 * 1 = 2, so
            // "100024" gives 6 - 0 - 2 = 4 characters, "1000".
            suffix = int(m_schema.size() - after) - 2 * int(m_elements.size() - size_t(m_lfdNrIndex) - 1);
            return number.mid(start - 1, qMax(0, size - (start - 1) - suffix));
        }
        return number.mid(start - 1, m_lfdNrLen);
    }
    // Counted from the end, the last digit is the certain point and the number grows to the left.
    // With "{Prj}-{000}" and "P1-1000" the end is 7, and walking back to the "-" yields "1000".
    const int end = start + m_lfdNrLen - 1;  // 1-based, last digit
    const bool boundBefore = before >= 0 && m_schema.at(before) != QLatin1Char('}') &&
                             !neuNrIsDigit(m_schema.at(before));
    if (boundBefore && end >= 1 && end <= size) {
        int j = end;
        while (j >= 1 && neuNrIsDigit(number.at(j - 1)))
            --j;
        return number.mid(j, end - j);
    }
    // Directly after another element or a literal digit the left edge is uncertain, so only the
    // schema's width is taken.
    return start >= 1 ? number.mid(start - 1, m_lfdNrLen) : QString();
}

QStringList TNeuNrCustom::ExistingLfdNrs()
{
    if (m_lfdNrPos <= 0)
        throw VarodanError(ParamMessage(3410, m_schema,
                                        "Die Position der laufenden Nummer im Schema \"%s\" ist nicht bekannt. "
                                        "Bitte geben Sie die Position an."),
                           3410);
    const QSqlDatabase db = DatabaseConnection();
    const SqlDialect& d = SqlDialect::of(db);
    // Field and table must have been set with SetFieldTableName before a running number is
    // requested.
    const QString field = d.quoteIdentifier(m_fieldName);
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE (%1 LIKE :pattern)").arg(field, d.quoteIdentifier(m_tableName));
    // The parentheses keep an OR inside the filter from widening the search beyond the pattern.
    if (!m_filter.trimmed().isEmpty())
        sql += QStringLiteral(" AND (") + m_filter + QLatin1Char(')');
    const ReadOnlyResult rows = ExecReadOnlyQuery(db, sql, {{QStringLiteral(":pattern"), GetUniquePattern()}});
    QStringList result;
    result.reserve(rows.rows.size());
    for (const QVariantList& row : rows.rows)
        result << ExtractLfdNr(row.value(0).toString());
    return result;
}

int TNeuNrCustom::GetNextLfdNr()
{
    int result = 1;
    // Continues after the greatest number and leaves gaps open: 1, 2 and 5 give 6. Without
    // existing numbers the result is 1.
    for (const QString& s : ExistingLfdNrs()) {
        const int n = StrToIntSafe(s);
        if (n >= result)
            result = n + 1;
    }
    return result;
}

QString TNeuNrCustom::GetNextLfdChar(QChar start)
{
    QString greatest;
    // Letters are compared by character code; with "a" and "c" in use the next one is "d", and an
    // empty extract never counts as greatest.
    for (const QString& s : ExistingLfdNrs())
        if (s > greatest)
            greatest = s;
    if (greatest.isEmpty())
        return QString(start);
    const QChar last = greatest.back();
    const QChar end = start == QLatin1Char('a') ? QLatin1Char('z') : QLatin1Char('Z');
    // There is no carry to a second letter, so "z" or "Z" ends the sequence with an error.
    if (last >= end)
        throw VarodanError(ParamMessage(3411, QString(end),
                                        "Nach \"%s\" gibt es keinen weiteren laufenden Buchstaben. "
                                        "Bitte ändern Sie das Schema."),
                           3411);
    greatest.back() = QChar(last.unicode() + 1);
    return greatest;
}

void TNeuNrCustom::LoadParamValues()
{
    if (m_prjNr.isEmpty() || m_params.Count() == 0)
        return;
    const TAllParams* all = AllParams();
    const TProjektParamList* defs = all ? all->ProjParams() : nullptr;
    if (!defs)
        return;
    const QSqlDatabase db = DatabaseConnection();
    const SqlDialect& d = SqlDialect::of(db);
    QStringList fields;
    QList<TNeuNrParam*> listed;
    // Both lists grow together, so column i of the query belongs to listed.at(i). Parameters
    // without a definition of that display name are left out and keep their value.
    for (int i = 0; i < m_params.Count(); ++i)
        if (const TProjektParam* p = defs->ParamByDisplayName(m_params.Items(i)->Name())) {
            fields << d.quoteIdentifier(p->FieldName());
            listed << m_params.Items(i);
        }
    if (fields.isEmpty())
        return;
    QSqlQuery q = ExecQuery(db,
                            QStringLiteral("SELECT %1 FROM ProjektParam WHERE PROJ_NR = :nr").arg(fields.join(QStringLiteral(", "))),
                            {{QStringLiteral(":nr"), m_prjNr}});
    if (!q.next())
        return;
    for (int i = 0; i < listed.size(); ++i)
        listed.at(i)->SetOriValue(q.value(i).toString());
}

QString TNeuNrCustom::BeispielNr()
{
    // Fills the object with sample data from the database: parameter values, project, process code
    // and process number may be overwritten. Real values have to be set after this call, not
    // before it.
    const QSqlDatabase db = DatabaseConnection();
    const SqlDialect& d = SqlDialect::of(db);
    const TAllParams* all = AllParams();
    const TProjektParamList* defs = all ? all->ProjParams() : nullptr;
    if (defs && m_params.Count() > 0 && d.tableExists(db, QStringLiteral("ProjektParam")))
        for (int i = 0; i < m_params.Count(); ++i)
            if (const TProjektParam* p = defs->ParamByDisplayName(m_params.Items(i)->Name())) {
                const QString f = d.quoteIdentifier(p->FieldName());
                QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT %1 FROM ProjektParam WHERE %1 <> ''").arg(f) + d.limit(1));
                if (q.next())
                    m_params.Items(i)->SetOriValue(q.value(0).toString());
            }
    if (m_schema.contains(QLatin1String("{Prj}"))) {
        QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT PROJ_NR, PROJ_BESCH FROM Projekte ORDER BY PROJ_NR") + d.limit(1));
        if (q.next()) {
            m_prjNr = q.value(0).toString();
            m_prjBez = q.value(1).toString();
        }
    }
    if (m_schema.contains(QLatin1String("{VorgKenn}")) && d.tableExists(db, QStringLiteral("VorgTyp"))) {
        QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT Kennung FROM VorgTyp WHERE Kennung <> ''") + d.limit(1));
        if (q.next())
            m_vorgKenn = q.value(0).toString();
    }
    if (m_schema.contains(QLatin1String("{VorgNr}"))) {
        // Takes the sample from the schema stored for kind 2, not from this object's schema.
        TNeuNr vorg(2);
        m_vorgNr = vorg.BeispielNr();
    }

    QString result;
    qsizetype from = 0;
    int lastRun = -1;
    int lastWidth = 0;
    for (const TNeuNrElement& e : m_elements) {
        const qsizetype at = e.Pos - 1;
        result += m_schema.mid(from, at - from);
        if (e.isNr) {
            // Running elements are not asked for their value, so the sample works even while their
            // position is unknown. Placeholders of the same width keep the later positions right.
            lastRun = int(result.size());
            lastWidth = int(e.Code.size()) - 2;
            result += RepeatChar(QLatin1Char('~'), lastWidth);
        } else {
            result += GetElementValue(e.Code);
        }
        from = at + e.Code.size();
    }
    result += m_schema.mid(from);
    m_lfdNrPosVorschlag = 0;
    if (lastRun >= 0) {
        // Only the last running element is turned into a 1. "{Prj}-{000}" with project "P1" has
        // lastRun 3, so the suggestion is 4 and the sample "P1-001". A suggestion of 0 means there
        // is no running element.
        m_lfdNrPosVorschlag = lastRun + 1;
        result.replace(lastRun, lastWidth, IntToStrPad(1, lastWidth, QLatin1Char('0')));
    }
    return result;
}

void TNeuNrCustom::CheckLfdNrPosFix(const TLfdNrPosQuestion& ask)
{
    if (!m_neuNrAuto || !m_lfdNrPosErf || !ask)
        return;
    // Has to run first, since it also sets m_lfdNrPosVorschlag, which is read just below.
    const QString beispiel = BeispielNr();
    TLfdNrPosAnswer answer;
    answer.pos = m_lfdNrPosVorschlag > 0 ? m_lfdNrPosVorschlag : 1;
    if (!ask(beispiel, m_lfdNrPosVorschlag, answer))
        return;
    m_lfdNrEndeFix = answer.hinten;
    m_lfdNrPosFix = answer.pos;
    // Parsing again puts the fixed position into effect. It lasts only for this object until
    // SaveNewNrParams stores it.
    ParseSchema();
}

bool TNeuNrCustom::CheckBackSlashes(const TBackSlashAsk& ask)
{
    bool ok = true;
    // Looks for a "}" followed by anything but a backslash; a "}" at the very end is accepted.
    // "{Prj}\\{VorgNr}" with a single backslash passes, while "{Prj}-{VorgNr}" leads to the
    // question.
    for (qsizetype i = 0; i + 1 < m_schema.size(); ++i)
        if (m_schema.at(i) == QLatin1Char('}') && m_schema.at(i + 1) != QLatin1Char('\\'))
            ok = false;
    if (ok)
        return true;
    TBackSlashQuestion question;
    question.Title = QStringLiteral("Backslashes überprüfen");
    question.Instruction = QStringLiteral("Bitte überprüfen Sie die Position der Backslashes ( \\ ) in der Pfadangabe");
    question.Content = QStringLiteral("Beispiel: \n") + BeispielNr();
    question.ExpandedText = QStringLiteral("Die einzelnen Elemente sind nicht durch Backslashes getrennt. Ist das OK?");
    question.AcceptButton = QStringLiteral("OK, Pfadangabe übernehmen");
    question.EditButton = QStringLiteral("Nein, Pfadangabe bearbeiten");
    // Without a callback the answer counts as No.
    return ask && ask(question);
}

void TNeuNrCustom::SaveNewNrParams()
{
    const QSqlDatabase db = DatabaseConnection();
    if (!SqlDialect::of(db).tableExists(db, kSteuerung))
        throw VarodanError(ParamMessage(3412, kSteuerung,
                                        "Die Nummernschemata können in dieser Datenbank nicht gespeichert werden "
                                        "(die Tabelle \"%s\" fehlt)."),
                           3412);
    // The sign stores the side: position 3 from the end is saved as 3, position 6 from the front
    // as -6, and 0 means none. TNeuNr::LoadNewNrParams reads it back the same way.
    const int next = m_lfdNrPosFix == 0 ? 0 : (m_lfdNrEndeFix ? m_lfdNrPosFix : -m_lfdNrPosFix);
    const SqlBinds binds = {
        {QStringLiteral(":id"), m_id},
        {QStringLiteral(":auto"), m_neuNrAuto ? 1 : 0},
        {QStringLiteral(":prefix"), m_schema},
        {QStringLiteral(":suffix"), m_uniqueElements},
        {QStringLiteral(":zeros"), m_aenderbar},
        {QStringLiteral(":next"), next},
    };
    Transaction t(db);
    QSqlQuery q = ExecQuery(db,
                            QStringLiteral("UPDATE Steuerung SET NewRgAuto = :auto, NewRgPrefix = :prefix, "
                                           "NewRgSuffix = :suffix, NewRgDigits = 0, NewRgZeros = :zeros, "
                                           "NextRgNr = :next WHERE ID = :id"),
                            binds);
    // No updated row is taken to mean that this kind has no record yet, so one is inserted within
    // the same transaction.
    if (q.numRowsAffected() <= 0)
        ExecQuery(db,
                  QStringLiteral("INSERT INTO Steuerung (ID, NewRgAuto, NewRgPrefix, NewRgSuffix, NewRgDigits, "
                                 "NewRgZeros, NextRgNr) VALUES (:id, :auto, :prefix, :suffix, 0, :zeros, :next)"),
                  binds);
    t.commit();
}

void TNeuNrCustom::SetElementUnique(const QString& displayName, bool flag)
{
    // The code list is rebuilt from the elements' flags. Elements sharing a display name change
    // together: "{yyyy}" and "{yy}" are both "Jahr".
    m_uniqueElements.clear();
    for (TNeuNrElement& e : m_elements)
        if (e.DisplayName == displayName)
            e.unique = flag;
    for (const TNeuNrElement& e : m_elements)
        if (e.unique)
            m_uniqueElements += e.Code;
}

void TNeuNrCustom::SetElementUniqueByCode(const QString& code, bool flag)
{
    // Works like SetElementUnique but matches the code, which tells "{yyyy}" and "{yy}" apart.
    m_uniqueElements.clear();
    for (TNeuNrElement& e : m_elements)
        if (e.Code == code)
            e.unique = flag;
    for (const TNeuNrElement& e : m_elements)
        if (e.unique)
            m_uniqueElements += e.Code;
}

// ---- TNeuNr

TNeuNr::TNeuNr(int kind) : TNeuNrCustom(kind)
{
    if (kind > 4)
        throw VarodanError(QStringLiteral("falscher Typ für TNeuNr: ") + QString::number(kind));
    static const char* const tables[] = {"Rechnungen", "Vorgaenge", "Angebote", "Projekte"};
    static const char* const fields[] = {"RECH_NR", "VORG_NR", "ANG_NR", "PROJ_NR"};
    // Kind 1 uses index 0, Rechnungen with RECH_NR; kinds of 0 or less get no table.
    if (kind >= 1)
        SetFieldTableName(QString::fromLatin1(fields[kind - 1]), QString::fromLatin1(tables[kind - 1]));
    // Called here and not in the base constructor, where a virtual call would not reach this
    // class's LoadNewNrParams.
    Init();
}

void TNeuNr::LoadNewNrParams()
{
    TNeuNrCustom::LoadNewNrParams();
    // Only kinds 1 to 3 can hold an old-style row, recognised by a schema without braces; an empty
    // schema takes that path too.
    if (m_id < 1 || m_id > 3 || m_schema.contains(QLatin1Char('{')) || m_schema.contains(QLatin1Char('}'))) {
        m_neuNrAuto = m_neuNrAutoInt == 1;
        if (m_nextNr != 0) {
            // A positive value counts from the end, a negative one from the front, matching
            // SaveNewNrParams.
            m_lfdNrEndeFix = m_nextNr > 0;
            m_lfdNrPosFix = qAbs(m_nextNr);
        }
        return;
    }
    // An old-style setting: prefix, digits and suffix.
    const QString zeros = RepeatChar(QLatin1Char('0'), m_digits);
    switch (m_neuNrAutoInt) {
    case 0:
        m_neuNrAuto = false;
        m_schema.clear();
        break;
    case 1:
        m_neuNrAuto = true;
        // Four digits give "{Prj}-{0000}", counted separately for each project.
        m_schema = QStringLiteral("{Prj}-{") + zeros + QLatin1Char('}');
        m_uniqueElements = QStringLiteral("{Prj}");
        break;
    case 2:
        m_neuNrAuto = true;
        // In an old row the two texts are prefix and suffix: "RE2010-", 4 digits and "/A" become
        // "RE2010-{0000}/A". The suffix must be used before it is cleared, because the same member
        // lists the unique codes from then on.
        m_schema = m_schema + QLatin1Char('{') + zeros + QLatin1Char('}') + m_uniqueElements;
        m_uniqueElements.clear();
        break;
    default:
        break;
    }
    // A literal year in the prefix or suffix becomes an element, so "RE2010-{0000}/A" turns into
    // "RE{yyyy}-{0000}/A" and the count restarts every year. Only the first year found is
    // replaced.
    for (int year = 2005; year <= 2015; ++year) {
        const QString y = QString::number(year);
        if (m_schema.contains(y)) {
            m_schema = ReplaceFirstStr(m_schema, y, QStringLiteral("{yyyy}"));
            m_uniqueElements = QStringLiteral("{yyyy}");
            break;
        }
    }
    m_aenderbar = true;
    m_nextNr = 0;
}

// ---- document names

TNeuFileNameCustom::TNeuFileNameCustom(int kind) : TNeuNrCustom(kind)
{
    if (kind < 5)
        throw VarodanError(QStringLiteral("falscher Typ für TNeuFileName: ") + QString::number(kind));
    Init();
}

void TNeuFileNameCustom::LoadNewNrParams()
{
    TNeuNrCustom::LoadNewNrParams();
    static const char* const defaults[] = {"{Prj}\\{VorgNr}", "Rg{RgNr}", "{Prj}\\Rechnungen", "Ang{AngNr}",
                                           "{Prj}\\Angebote"};
    // Kind 5 takes the first default and kind 9 the last; higher kinds have none and keep an empty
    // schema.
    if (m_schema.isEmpty() && m_id >= 5 && m_id <= 9)
        m_schema = QString::fromLatin1(defaults[m_id - 5]);
}

QString TNeuFileName::GetElementValue(const QString& code)
{
    // Each value is converted on its own, before it is joined with the literals, so the
    // backslashes written in the schema still separate folders.
    return MakeValidFileName(TNeuNrCustom::GetElementValue(code), QLatin1Char('_'), 45, true);
}

QString TNeuFileName::GenerateNeuPrjNr()
{
    const QString name = TNeuNrCustom::GenerateNeuPrjNr();
    if (name.isEmpty())
        return name;
    // Both kinds of slash separate parts. A leading slash produces an empty first part and is
    // refused like "." and "..", so the result is always relative.
    const QStringList parts = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    bool ok = true;
    for (const QString& part : parts)
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            ok = false;
    // A drive ("C:") is an absolute path as well.
    if (ok && parts.first().size() == 2 && parts.first().at(1) == QLatin1Char(':'))
        ok = false;
    if (!ok)
        throw VarodanError(ParamMessage(3413, name, "\"%s\" ist kein gültiger Ordner- oder Dateiname."), 3413);
    return parts.join(QLatin1Char('/'));
}

QString TNeuFileName::GenerateNeuPfad(const QString& root)
{
    const QString relative = GenerateNeuPrjNr();
    const QString base = QDir::cleanPath(root);
    const QString path = QDir::cleanPath(base + QLatin1Char('/') + relative);
    // Compares the cleaned paths with a "/" after the base; without it "/data/prj2" would pass as
    // lying under "/data/prj". A base of "/" already ends in one. An empty name or root is refused
    // as well.
    if (relative.isEmpty() || base.isEmpty() || !path.startsWith(base == QLatin1String("/") ? base : base + QLatin1Char('/')))
        throw VarodanError(ParamMessage(3413, relative, "\"%s\" ist kein gültiger Ordner- oder Dateiname."), 3413);
    return path;
}

// ---- sub-projects

TNeuSubProj::TNeuSubProj(int kind) : TNeuNrCustom(kind)
{
    if (kind != 10)
        throw VarodanError(QStringLiteral("falscher Typ für TNeuSubProj: ") + QString::number(kind));
    SetFieldTableName(QStringLiteral("PROJ_NR"), QStringLiteral("Projekte"));
    Init();
}

void TNeuSubProj::LoadNewNrParams()
{
    TNeuNrCustom::LoadNewNrParams();
    // By default the sub-projects of "P1" become "P1.1", "P1.2" and so on.
    if (m_schema.isEmpty())
        m_schema = QStringLiteral(".{0}");
}

QString TNeuSubProj::GenerateNeuPrjNr() { return m_prjNr + TNeuNrCustom::GenerateNeuPrjNr(); }

// With parent "P1" the default schema searches for "P1.%", so only numbers below this parent are
// counted.
QString TNeuSubProj::GetUniquePattern() { return m_prjNr + TNeuNrCustom::GetUniquePattern(); }

QString TNeuSubProj::ExtractLfdNr(const QString& number) const
{
    // A distance from the end is not affected by the parent number in front.
    if (m_lfdNrEnde)
        return TNeuNrCustom::ExtractLfdNr(number);
    // The front position counts after the parent number.
    return TNeuNrCustom::ExtractLfdNr(number.mid(m_prjNr.size()));
}
