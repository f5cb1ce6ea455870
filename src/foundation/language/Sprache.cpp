/*
 * Reads a language file into lists of texts, found by number or by name, and passes some of them
 * on to the message boxes and the format settings. Both load methods work in the same order:
 * clearAll, readFile, applyTexts. readFile goes through the lines once, and the latest section
 * header decides which list a line goes to. The message methods fetch a text through the virtual
 * LoadStr, insert the replacements and then turn "/n" into line breaks. Groups and value lists are
 * owned here, so pointers to them last only until the next load.
 */
#include "Sprache.h"

#include "Diverse.h"
#include "FormatSettings.h"
#include "MessageDlg.h"
#include "MyValueList.h"
#include "ProgramInfo.h"
#include "TextFileCodec.h"
#include "TextFunctions.h"
#include "VarodanError.h"

#include <QFile>
#include <QObject>

#include <algorithm>

namespace {

// Message-box captions and the month and day names come from these numbers.
constexpr int kMsgDlgCaptionFirst = 50;  // Yes, No, OK, Cancel, Information, Error, Confirmation, Warning, Retry
// Each list takes consecutive numbers from its first one: long month names are 6001 to 6012, long
// day names 6021 to 6027.
constexpr int kLongMonthFirst = 6001;
constexpr int kShortMonthFirst = 6101;
constexpr int kLongDayFirst = 6021;  // Sunday first
constexpr int kShortDayFirst = 6031;

std::unique_ptr<TSprachStringsTxt>& globalStrings()
{
    static std::unique_ptr<TSprachStringsTxt> s;
    return s;
}

// An entry takes up one line of the file, so a break inside a text is written there as the two
// characters "/n".
QString lineBreaks(QString text)
{
    return text.replace(QStringLiteral("/n"), QStringLiteral("\n\r"));
}

// Strips only the space character. Tabs must survive, because they separate the fields of a line.
QString trimBlanks(const QString& s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

// Tabs off both ends first, then blanks.
QString trimLine(const QString& s)
{
    // Tabs are not looked for again once the blanks are gone, so a blank followed by a tab at the
    // start leaves that tab in place.
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s.at(b) == QLatin1Char('\t'))
        ++b;
    while (e > b && s.at(e - 1) == QLatin1Char('\t'))
        --e;
    return trimBlanks(s.mid(b, e - b));
}

// Cuts at the first tab only: "50", tab, "Ja" gives "50" and "Ja", while further tabs stay in
// rest. Without a tab the whole line is first and rest is empty.
void splitFirst(const QString& line, QString& first, QString& rest)
{
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    first = tab < 0 ? line : line.left(tab);
    rest = tab < 0 ? QString() : line.mid(tab + 1);
}

// The comparison is exact, including case, and the first group of that name wins. The list keeps
// ownership of the result.
TFormStrings* findGroup(const std::vector<std::unique_ptr<TFormStrings>>& list, const QString& name)
{
    for (const auto& g : list)
        if (g->Str == name)
            return g.get();
    return nullptr;
}

}  // namespace

// --- TSprStringList

void TSprStringList::Add(int id, const QString& str)
{
    // A repeated number is still kept in the list, but the index goes on pointing to the first
    // one. The stored positions stay valid because items are only appended or cleared together
    // with the index.
    m_items.append(TSprString{id, str});
    if (!m_index.contains(id))
        m_index.insert(id, m_items.size() - 1);
}

void TSprStringList::Clear()
{
    m_items.clear();
    m_index.clear();
}

// An empty result can mean a missing number or an empty text; Contains tells the two apart.
QString TSprStringList::LoadStr(int id) const
{
    const auto it = m_index.constFind(id);
    return it == m_index.constEnd() ? QString() : m_items.at(*it).Str;
}

// --- TCustomSprachStrings

void TCustomSprachStrings::MsgBox(int id, const QString& repl)
{
    ShowMessageDlg(GetMsgString(id, repl), mtInformation, mbOK);
}

void TCustomSprachStrings::ErrorBox(int id, const QString& repl)
{
    ShowMessageDlg(GetMsgString(id, repl), mtError, mbOK);
}

// Returns a modal result, not a truth value: mrYes is 6 and mrNo is 7, so both count as true.
// Without a presenter the result is mrCancel.
int TCustomSprachStrings::frage(int id, const QString& repl)
{
    return ShowMessageDlg(GetMsgString(id, repl), mtConfirmation, mbYes | mbNo);
}

QString TCustomSprachStrings::GetMsgString(int id, const QString& repl) const
{
    // The breaks are converted last, so a "/n" inside repl becomes a line break as well.
    return lineBreaks(LoadStr(id).replace(QStringLiteral("%s"), repl));
}

QString TCustomSprachStrings::replaceNumbered(int id, const QStringList& repls) const
{
    QString text = LoadStr(id);
    // The replacements run one after another over the whole text, so a "%s2" that came in with the
    // first replacement is filled by the second. The callers pass at most four, which keeps the
    // marks to one digit; "%s1" would also match the start of "%s10".
    for (int i = 0; i < repls.size(); ++i)
        text.replace(QStringLiteral("%s") + QString::number(i + 1), repls.at(i));
    return lineBreaks(text);
}

QString TCustomSprachStrings::GetMsgString2(int id, const QString& repl1, const QString& repl2) const
{
    return replaceNumbered(id, {repl1, repl2});
}

QString TCustomSprachStrings::GetMsgString3(int id, const QString& repl1, const QString& repl2,
                                            const QString& repl3) const
{
    return replaceNumbered(id, {repl1, repl2, repl3});
}

QString TCustomSprachStrings::GetMsgString4(int id, const QString& repl1, const QString& repl2,
                                            const QString& repl3, const QString& repl4) const
{
    return replaceNumbered(id, {repl1, repl2, repl3, repl4});
}

// --- TSprachStringsList

TSprachStringsList::TSprachStringsList(const QString&) {}

// --- TSprachStringsTxt

TSprachStringsTxt::TSprachStringsTxt(const QString& lib)
{
    if (!lib.isEmpty())
        LoadFromLangCode(lib);
}

// Defined here because the header only declares TMyValueList, and destroying the unique_ptr list
// needs the complete type.
TSprachStringsTxt::~TSprachStringsTxt() = default;

// Frees the groups and value lists, so pointers obtained earlier from GetFormStrList,
// LoadFieldHints or GetLookupByName must not be used after a load.
void TSprachStringsTxt::clearAll()
{
    // A reload replaces every text, so a new language does not leave menus and forms in the
    // old one.
    Clear();
    m_mnuList.Clear();
    m_formsList.clear();
    m_fieldHintsList.clear();
    m_fieldList.clear();
    m_lookupList.clear();
    m_sprachList.clear();
}

void TSprachStringsTxt::LoadFromLangCode(const QString& LangCode)
{
    QString code = LangCode;
    // QChar::isLetter also accepts letters such as "ä"; the limit of 128 leaves only a to z in
    // either case. "ENG" passes and leads to "strings_eng.txt".
    const bool threeLetters = code.size() == 3
        && std::all_of(code.cbegin(), code.cend(), [](QChar c) { return c.isLetter() && c.unicode() < 128; });
    if (!threeLetters)
        code = QStringLiteral("ger");
    std::unique_ptr<TSprachStringsTxt> fallback;
    // The German texts are loaded into an object of their own. That inner call has the code "ger"
    // and skips this block, so the recursion ends after one step. It also applies the German
    // captions and date names, which applyTexts below replaces.
    if (code.compare(QStringLiteral("GER"), Qt::CaseInsensitive) != 0) {
        fallback = std::make_unique<TSprachStringsTxt>();
        fallback->LoadFromLangCode(QStringLiteral("ger"));
    }
    clearAll();
    // The files ship in lower case ("strings_ger.txt"); the settings may hold "GER".
    readFile(ResourceDir() + QStringLiteral("strings_") + code.toLower() + QStringLiteral(".txt"), fallback.get());
    applyTexts();
}

void TSprachStringsTxt::LoadFromFile(const QString& FileName)
{
    clearAll();
    readFile(FileName, nullptr);
    applyTexts();
}

TSprachStringsTxt::LoadResult TSprachStringsTxt::readFile(const QString& fileName, const TSprachStringsTxt* fallback)
{
    QByteArray bytes;
    try {
        bytes = ReadWholeFile(fileName, 16 * 1024 * 1024);
    } catch (const VarodanError& e) {
        // The wording is fixed in the code because the loaded texts have already been cleared by
        // the caller.
        ShowMessageDlg(QStringLiteral("Die Sprachdatei kann nicht gelesen werden: %1").arg(e.message()), mtError, mbOK);
        return LoadResult::Failed;
    }
    const QString text = DecodeTextFile(bytes, fileName).text;

    enum class Sec { None, Messages, MainMenu, Forms, FieldHints, Fields, Lookup };
    Sec sec = Sec::None;
    TFormStrings* group = nullptr;  // the group named last in [FORMS] or [FIELDHINTS]
    // Set exactly while sec is Lookup, since each header line resets it and only the lookup branch
    // fills it. The Lookup case below relies on this and uses it without a check.
    TMyValueList* lookup = nullptr;
    QString first;
    QString rest;

    bool anyText = false;
    const QList<TTextLine> lines = SplitTextLines(text);
    for (const TTextLine& textLine : lines) {
        const QString& raw = textLine.text;
        // In a lookup section an outer tab carries meaning: a line of a tab and "keine" is an
        // empty first field with the value "keine". trimLine would drop the tab and make "keine"
        // the first field.
        const QString line = sec == Sec::Lookup ? trimBlanks(raw) : trimLine(raw);
        // A line starting with "[" counts as a header in every section, so no entry can begin with
        // that character. After an unknown header the lines are skipped up to the next known one.
        if (line.startsWith(QLatin1Char('['))) {
            const QString up = UpperCaseUmlaut(line);
            group = nullptr;
            lookup = nullptr;
            if (up == QLatin1String("[MESSAGES]")) {
                sec = Sec::Messages;
            } else if (up == QLatin1String("[MAINMENU]")) {
                sec = Sec::MainMenu;
            } else if (up == QLatin1String("[FORMS]")) {
                sec = Sec::Forms;
            } else if (up == QLatin1String("[FIELDHINTS]")) {
                sec = Sec::FieldHints;
            } else if (up == QLatin1String("[FIELDS]")) {
                sec = Sec::Fields;
            } else if (up.startsWith(QLatin1String("[LOOKUP:"))) {
                // The name is taken from the line as written, not from the upper-case copy,
                // because GetLookupByName compares case. "[Lookup:Farben]" gives "Farben]" after
                // the colon and then "Farben".
                QString name = line.mid(line.indexOf(QLatin1Char(':')) + 1);
                while (name.endsWith(QLatin1Char(']')))
                    name.chop(1);
                auto list = std::make_unique<TMyValueList>();
                list->SetName(name);
                // The plain pointer is taken before the list is moved into the vector. It stays
                // valid when the vector grows, as only the unique_ptr moves and not the list it
                // owns.
                lookup = list.get();
                m_lookupList.push_back(std::move(list));
                sec = Sec::Lookup;
            } else if (up.startsWith(QLatin1String("[LANGUAGES]"))) {
                // Part 0 is the header word, the rest are languages: the header followed by "ger"
                // and "eng", separated by tabs, adds two entries.
                const QStringList parts = line.split(QLatin1Char('\t'));
                m_sprachList.append(parts.mid(1));
                anyText = anyText || parts.size() > 1;
                sec = Sec::None;  // the list is the header line itself
            } else {
                sec = Sec::None;
            }
            continue;
        }
        // Empty lines define nothing in any section (an empty [FORMS] line would otherwise
        // count as entry 0, the form's caption).
        if (line.isEmpty() || sec == Sec::None)
            continue;
        // Comment lines exist only in the messages section, and they do not count as text. In
        // other sections a leading semicolon is ordinary content.
        if (sec != Sec::Messages || !line.startsWith(QLatin1Char(';')))
            anyText = true;
        splitFirst(line, first, rest);
        switch (sec) {
        case Sec::Messages: {
            if (line.startsWith(QLatin1Char(';')))
                break;
            const int id = StrToIntSafe(first);
            // Only a number that is present with an empty text is filled from the German file. The
            // fallback is not asked for numbers this file leaves out.
            if (rest.isEmpty() && fallback)
                rest = fallback->LoadStr(id);
            Add(id, rest);
            break;
        }
        case Sec::MainMenu:
            m_mnuList.Add(StrToIntSafe(first), rest);
            break;
        case Sec::Forms:
        case Sec::FieldHints: {
            auto& list = sec == Sec::Forms ? m_formsList : m_fieldHintsList;
            // A first field that is not a number opens a new group; the numbered lines after it
            // are its entries until the next name or header.
            if (!IsNumberStr(first)) {
                auto g = std::make_unique<TFormStrings>();
                g->Str = first;
                group = g.get();
                list.push_back(std::move(g));
                break;
            }
            if (!group)
                break;  // an entry before the first group name belongs to no group
            QString entryText = rest;
            if (sec == Sec::Forms) {
                // number TAB (ignored) TAB text
                const qsizetype tab = rest.indexOf(QLatin1Char('\t'));
                // For the line "5", tab, "x", tab, "Name", rest is "x", tab, "Name" and the entry
                // becomes "Name". With no second tab the entry is stored empty. Field hints have
                // no ignored column and use rest as it is.
                entryText = tab < 0 ? QString() : rest.mid(tab + 1);
            }
            group->StrList.Add(StrToIntSafe(first), entryText);
            break;
        }
        case Sec::Fields:
            // A name with a leading "@" is stored like any other and holds the short form of the
            // field's display name.
            m_fieldList.append(TFieldString{first, rest});
            break;
        case Sec::Lookup:
            lookup->AddValue(first, rest);
            break;
        case Sec::None:
            break;
        }
    }
    if (!anyText) {
        // Every caption and message would be empty without a word of why.
        ShowMessageDlg(QStringLiteral("Die Sprachdatei %1 enthält keine Texte.").arg(fileName), mtError, mbOK);
        return LoadResult::Failed;
    }
    return LoadResult::Ok;
}

void TSprachStringsTxt::applyTexts() const
{
    // The numbers must run in the parameter order of SetMsgDlgStrings: 50 is Yes, 53 is Cancel and
    // 58 is Retry. Missing numbers come through as empty captions.
    SetMsgDlgStrings(LoadStr(kMsgDlgCaptionFirst), LoadStr(kMsgDlgCaptionFirst + 1), LoadStr(kMsgDlgCaptionFirst + 2),
                     LoadStr(kMsgDlgCaptionFirst + 3), LoadStr(kMsgDlgCaptionFirst + 4),
                     LoadStr(kMsgDlgCaptionFirst + 5), LoadStr(kMsgDlgCaptionFirst + 6),
                     LoadStr(kMsgDlgCaptionFirst + 7), LoadStr(kMsgDlgCaptionFirst + 8));
    // Works on a copy of the current settings and writes it back whole, so everything except the
    // four name lists keeps its value.
    FormatSettings fs = formatSettings();
    const auto names = [this](int firstId, int count) {
        QStringList l;
        // A missing number adds an empty string instead of being skipped, so the later names keep
        // their positions.
        for (int i = 0; i < count; ++i)
            l.append(LoadStr(firstId + i));
        return l;
    };
    fs.longMonthNames = names(kLongMonthFirst, 12);
    fs.shortMonthNames = names(kShortMonthFirst, 12);
    fs.longDayNames = names(kLongDayFirst, 7);
    fs.shortDayNames = names(kShortDayFirst, 7);
    setFormatSettings(fs);
}

// Accepts null, so the result of GetFormStrList can be passed on without a check.
QString TSprachStringsTxt::LoadFormStr(const TFormStrings* Frm, int id) const
{
    return Frm ? Frm->StrList.LoadStr(id) : QString();
}

const TFormStrings* TSprachStringsTxt::GetFormStrList(const QObject* aForm) const
{
    return aForm ? GetFormStrListByFormName(aForm->objectName()) : nullptr;
}

const TFormStrings* TSprachStringsTxt::GetFormStrListByFormName(const QString& aFormName) const
{
    return findGroup(m_formsList, aFormName);
}

const TFormStrings* TSprachStringsTxt::LoadFieldHints(const QObject* aForm) const
{
    return aForm ? LoadFieldHintsByFormName(aForm->objectName()) : nullptr;
}

const TFormStrings* TSprachStringsTxt::LoadFieldHintsByFormName(const QString& aFormName) const
{
    QString name = aFormName;
    if (name.contains(QLatin1String("_1")))
        name.chop(2);
    return findGroup(m_fieldHintsList, name);
}

QString TSprachStringsTxt::GetFieldDisplayName(const QString& FieldName, bool abk) const
{
    // The short form is tried first under "@" plus the field name. If the file has none, the
    // search goes on to the full name.
    if (abk) {
        const QString shortName = QLatin1Char('@') + FieldName;
        for (const TFieldString& f : m_fieldList)
            if (f.FieldName == shortName)
                return f.DisplayName;
    }
    for (const TFieldString& f : m_fieldList)
        if (f.FieldName == FieldName)
            return f.DisplayName;
    return QString();
}

// Changes only the first entry of that name and adds none for an unknown field. The change is held
// in memory and the next load discards it.
void TSprachStringsTxt::ChangeFieldDisplayName(const QString& FieldName, const QString& NewDisplayName,
                                               const QString& NewAbk)
{
    const auto setFirst = [this](const QString& name, const QString& display) {
        for (TFieldString& f : m_fieldList) {
            if (f.FieldName == name) {
                f.DisplayName = display;
                return;
            }
        }
    };
    setFirst(FieldName, NewDisplayName);
    // An empty NewAbk leaves the short form as it was, whereas an empty NewDisplayName is stored.
    if (!NewAbk.isEmpty())
        setFirst(QLatin1Char('@') + FieldName, NewAbk);
}

// Searches back from a display name to the field. The "@" is removed, so full and short forms lead
// to the same field name; if several fields share a display name, the first in file order is
// returned.
QString TSprachStringsTxt::GetFieldFieldName(const QString& DisplayName) const
{
    for (const TFieldString& f : m_fieldList) {
        if (f.DisplayName == DisplayName) {
            QString name = f.FieldName;
            if (name.startsWith(QLatin1Char('@')))
                name.remove(0, 1);
            return name;
        }
    }
    return QString();
}

// The value list can be changed through the returned pointer, even though this method is const,
// and it still belongs to this object.
TMyValueList* TSprachStringsTxt::GetLookupByName(const QString& Name) const
{
    for (const auto& l : m_lookupList)
        if (l->Name() == Name)
            return l.get();
    return nullptr;
}

TSprachStringsTxt* SprachStrings() { return globalStrings().get(); }

// Takes ownership and destroys the object set before, so a pointer from an earlier SprachStrings
// call must not be kept across this.
void SetSprachStrings(std::unique_ptr<TSprachStringsTxt> strings) { globalStrings() = std::move(strings); }
