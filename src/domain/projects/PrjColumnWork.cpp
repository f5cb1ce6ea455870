/*
 * Builds the catalogue of overview columns from two fixed entries and the project parameters, then
 * lays the saved visibility, position and width over it. The tree under the root takes the
 * definitions, while the flat list holds plain pointers into that tree, so both are cleared and
 * rebuilt together. ReadFromFile has to run first, because lookup, showing, hiding, sorting and
 * saving all work on the list it fills. The value classes further down hold one project's cells
 * and point back to a definition for type and format, so they must not be used after those
 * definitions are cleared.
 */
#include "PrjColumnWork.h"

#include "AllParams.h"
#include "Contacts.h"
#include "FieldText.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "TextFunctions.h"
#include "VarodanError.h"
#include "VroTypes.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace {

// All three values are taken over together when a section exists. A section that holds only
// "Visible=1" therefore gives width 0 and position 0, not the built-in defaults.
struct PrjColSaved {
    bool visible = false;
    int position = 0;
    int width = 0;
};

// Cuts at the first equals sign, so "Width=120" gives "120". Callers have already matched a key
// that includes the sign.
QString prjColValueAfter(const QString& line)
{
    return line.mid(line.indexOf(QLatin1Char('=')) + 1);
}

}  // namespace

// Copies the column's own settings only; child items below the other definition are not copied.
void TPrjColumnDef::Assign(const TPrjColumnDef& other)
{
    FieldName = other.FieldName;
    DisplayName = other.DisplayName;
    Name = other.Name;
    Width = other.Width;
    Position = other.Position;
    Id = other.Id;
    visible = other.visible;
    Typ = other.Typ;
    Format = other.Format;
}

TPrjColumnDefList::TPrjColumnDefList(const QString& fileName)
    : m_configFileName(fileName.isEmpty() ? SettingsDir() + QStringLiteral("PrjCols.txt") : fileName)
{
}

TPrjColumnDefList::~TPrjColumnDefList() = default;

void TPrjColumnDefList::Clear()
{
    // The pointers go first, so the list never refers to items the tree has already dropped.
    m_list.clear();
    m_root.Clear();
}

void TPrjColumnDefList::ReadFromFile(bool useDefaults)
{
    Clear();
    m_singleColumn = false;

    QHash<QString, PrjColSaved> saved;
    QFile file(m_configFileName);
    // With useDefaults, or when the file is missing or cannot be opened, the saved map stays empty
    // and each column takes its built-in settings. The remembered file time also stays as it was.
    if (!useDefaults && file.exists() && file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        m_lastReadDateTime = QFileInfo(m_configFileName).lastModified();
        QString text;
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            text = QString::fromUtf8(bytes.mid(3));
        } else {
            // SaveToFile writes no byte-order mark, so the files it produces are read through this
            // branch.
            QStringDecoder decoder("windows-1252");
            text = decoder(bytes);
        }
        // Section being filled; null before the first section and inside the header. It points
        // into the hash, which only grows when the pointer is set anew, so it stays valid between
        // sections.
        PrjColSaved* current = nullptr;
        for (QString line : text.split(QLatin1Char('\n'))) {
            line = line.trimmed();
            if (line.startsWith(QLatin1Char(';')))
                continue;
            if (line.startsWith(QLatin1Char('['))) {
                // For "[PROJ_NR]" the bracket is found at 8, so 7 characters from index 1 are
                // taken. Section names must match the field name in exact case, unlike the keys
                // below.
                const QString name = line.mid(1, line.indexOf(QLatin1Char(']')) - 1);
                current = name == QLatin1String("Header") ? nullptr : &saved[name];
                continue;
            }
            const QString upper = line.toUpper();
            // Tested before the check for a current section, because the header section that
            // carries this key leaves current null.
            if (upper.startsWith(QLatin1String("SINGLECOLUMN="))) {
                m_singleColumn = StrToIntSafe(prjColValueAfter(line)) != 0;
                continue;
            }
            if (!current)
                continue;
            if (upper.startsWith(QLatin1String("WIDTH=")))
                current->width = StrToIntSafe(prjColValueAfter(line));
            else if (upper.startsWith(QLatin1String("POSITION=")))
                current->position = StrToIntSafe(prjColValueAfter(line));
            else if (upper.startsWith(QLatin1String("VISIBLE=")))
                current->visible = StrToIntSafe(prjColValueAfter(line)) != 0;
            // Caption, type, format and id come from the definitions, not from the file.
        }
    }

    // Creates one definition, hands it to its parent in the tree and registers it in the flat
    // list. Saved values win over the arguments, matched by field name.
    auto add = [&](THierarchieItem& parent, const QString& fieldName, const QString& caption, int typ,
                   const QString& format, int id, int width, bool visible) {
        auto def = std::make_unique<TPrjColumnDef>();
        def->FieldName = fieldName;
        def->DisplayName = caption;
        def->Name = caption;
        def->Typ = typ;
        def->Format = format;
        def->Id = id;
        def->Width = width;
        def->visible = visible;
        if (const auto it = saved.constFind(fieldName); it != saved.constEnd()) {
            def->visible = it->visible;
            def->Position = it->position;
            def->Width = it->width;
        } else {
            // Count is read before the new entry is added: the number gets 0, the description 1,
            // and the first parameter, hidden by default, 2 + 100 = 102.
            def->Position = Count() + (visible ? 0 : 100);
        }
        TPrjColumnDef* raw = parent.AddChild(std::move(def));
        m_list.push_back(raw);
        return raw;
    };

    add(m_root, QStringLiteral("PROJ_NR"), ParamMessage(146, {}, "Projektnummer"), iftString, {}, 0, 100, true);
    add(m_root, QStringLiteral("PROJ_BESCH"), ParamMessage(147, {}, "Projektbeschreibung"), iftString, {}, 1, 200, true);
    // Without loaded parameters only the two fixed columns exist.
    const TAllParams* all = AllParams();
    const TProjektParamList* params = all ? all->ProjParams() : nullptr;
    for (int i = 0; params && i < params->Count(); ++i) {
        const TProjektParam* p = params->Items(i);
        TPrjColumnDef* def = add(m_root, p->FieldName(), p->DisplayName(), p->Typ, p->Format, i + 2, 100, false);
        if (p->Typ != iftAdress)
            continue;
        // Contact fields hang below their address parameter in the tree but follow it in the flat
        // list. Parameter index 3 with contact field 4 gets id 200 + 300 + 4 = 504. Ids stay
        // distinct while there are at most 100 contact fields and at most 198 parameters.
        for (int k = 0; k < TCustomContacts::ContactFieldsCount(); ++k) {
            const TContactField* cf = TCustomContacts::GetContactFields(k);
            add(*def, p->FieldName() + QLatin1Char('.') + cf->FieldName, cf->DisplayName, iftAdress, {},
                200 + 100 * i + k, 100, false);
        }
    }
}

// Only visible columns get a section, so a hidden parameter column returns with its default width
// and position at the next read.
void TPrjColumnDefList::SaveToFile() const
{
    QString text;
    const QString eol = QStringLiteral("\r\n");
    for (const TPrjColumnDef* d : m_list) {
        if (!d->visible)
            continue;
        text += QLatin1Char('[') + d->FieldName + QLatin1Char(']') + eol;
        text += QStringLiteral("DisplayName=") + d->DisplayName + eol;
        text += QStringLiteral("Typ=") + QString::number(d->Typ) + eol;
        text += QStringLiteral("Format=") + d->Format + eol;
        text += QStringLiteral("Width=") + QString::number(d->Width) + eol;
        text += QStringLiteral("Position=") + QString::number(d->Position) + eol;
        text += QStringLiteral("ID=") + QString::number(d->Id) + eol;
        text += QStringLiteral("Visible=1") + eol + eol;
    }
    text += QStringLiteral("[Header]") + eol;
    text += QStringLiteral("SingleColumn=") + (m_singleColumn ? QLatin1Char('1') : QLatin1Char('0')) + eol;
    QStringEncoder encoder("windows-1252");
    const QByteArray bytes = encoder(text);
    // The data goes to a temporary file that replaces the old one on commit, so a failed write
    // leaves the previous settings intact.
    QSaveFile file(m_configFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw VarodanError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(m_configFileName));
}

// A missing file counts as unchanged. Saving does not update the remembered time, so a later save
// by this object also counts as a change until the next read.
bool TPrjColumnDefList::FileisChanged() const
{
    const QFileInfo info(m_configFileName);
    return info.exists() && info.lastModified() > m_lastReadDateTime;
}

// Puts visible columns first, then orders by position; equal positions keep their present order.
// This changes the indexes used by GetItem, but not the tree.
void TPrjColumnDefList::SortByPosition()
{
    std::stable_sort(m_list.begin(), m_list.end(), [](const TPrjColumnDef* a, const TPrjColumnDef* b) {
        if (a->visible != b->visible)
            return a->visible;
        return a->Position < b->Position;
    });
}

TPrjColumnDef* TPrjColumnDefList::FindColDefByID(int id) const
{
    for (TPrjColumnDef* d : m_list)
        if (d->Id == id)
            return d;
    return nullptr;
}

// Makes room at the position: with others at 0, 1 and 2, showing a column at 1 moves them to 0, 2
// and 3. Hidden columns shift as well. The list itself keeps its order until SortByPosition is
// called.
void TPrjColumnDefList::ShowColumn(int id, int position)
{
    TPrjColumnDef* def = FindColDefByID(id);
    if (!def)
        return;
    def->visible = true;
    def->Position = position;
    for (TPrjColumnDef* d : m_list)
        if (d != def && d->Position >= position)
            ++d->Position;
}

// Closes the gap the column leaves: hiding the one at 1 among 0, 1, 2 and 3 moves the last two to
// 1 and 2. An unknown id changes nothing.
void TPrjColumnDefList::HideColumn(int id)
{
    TPrjColumnDef* def = FindColDefByID(id);
    if (!def)
        return;
    def->visible = false;
    const int old = def->Position;
    for (TPrjColumnDef* d : m_list)
        if (d != def && d->Position >= old)
            --d->Position;
    def->Position = 0;
}

// Hidden columns count too, since the list is searched without regard to visibility.
bool TPrjColumnDefList::HasPrjParams() const
{
    const TAllParams* all = AllParams();
    const TProjektParamList* params = all ? all->ProjParams() : nullptr;
    if (!params)
        return false;
    for (const TPrjColumnDef* d : m_list)
        if (params->ParamByFieldName(d->FieldName))
            return true;
    return false;
}

// ---- values

int TPrjColumn::Typ() const { return fColDef ? fColDef->Typ : 0; }

// The definition's type decides which member is shown. A value stored in the member of another
// type stays invisible.
QString TPrjColumn::Value() const
{
    const QString format = fColDef ? fColDef->Format : QString();
    switch (Typ()) {
    case iftFloat:
        return FieldToDisplayText(TFieldKind::fkFloat, fValue, format);
    case iftBool:
        return BoolToText(bValue, format);
    default:
        return sValue;
    }
}

// Each column is allocated on its own, so returned pointers stay valid while the list grows, until
// Clear. The definition is only referenced.
TPrjColumn* TPrjColumnList::add(const TPrjColumnDef* def)
{
    m_list.push_back(std::make_unique<TPrjColumn>());
    m_list.back()->fColDef = def;
    return m_list.back().get();
}

TPrjColumn* TPrjColumnList::AddFloatColumn(const QString&, double value, const TPrjColumnDef* def)
{
    TPrjColumn* c = add(def);
    c->fValue = value;
    return c;
}

TPrjColumn* TPrjColumnList::AddBoolColumn(const QString&, bool value, const TPrjColumnDef* def)
{
    TPrjColumn* c = add(def);
    c->bValue = value;
    return c;
}

TPrjColumn* TPrjColumnList::AddStringColumn(const QString&, const QString& value, const TPrjColumnDef* def)
{
    TPrjColumn* c = add(def);
    c->sValue = value;
    return c;
}

// Columns without a definition have no name to compare and are skipped.
TPrjColumn* TPrjColumnList::FindColumnByName(const QString& fieldName) const
{
    for (const auto& c : m_list)
        if (c->fColDef && c->fColDef->FieldName == fieldName)
            return c.get();
    return nullptr;
}

// Like the two setters below, it changes only an existing column and ignores an unknown field
// name.
void TPrjColumnList::SetColumnStringValue(const QString& fieldName, const QString& value)
{
    if (TPrjColumn* c = FindColumnByName(fieldName))
        c->sValue = value;
}

void TPrjColumnList::SetColumnFloatValue(const QString& fieldName, double value)
{
    if (TPrjColumn* c = FindColumnByName(fieldName))
        c->fValue = value;
}

void TPrjColumnList::SetColumnBoolValue(const QString& fieldName, bool value)
{
    if (TPrjColumn* c = FindColumnByName(fieldName))
        c->bValue = value;
}

// Joins the display texts in the order the columns were added. An empty value still gets its
// separator, so "A", "" and "B" give two blanks between the letters.
QString TPrjColumnList::SingleColumnValue() const
{
    QStringList values;
    for (const auto& c : m_list)
        values << c->Value();
    return values.join(QLatin1Char(' '));
}
