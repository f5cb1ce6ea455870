/*
 * Turns plain facts into display data for the main window and keeps its layout between sessions.
 * The free functions take a dock state, a count or a choice and return a filled struct; apart from
 * the language texts they need nothing from outside and touch no widget. TMainLayoutStore opens
 * the registry file anew in each read or write that gets past Active(), so a store without a file
 * name falls back to defaults or does nothing.
 */
#include "MainLayout.h"

#include "ExtIniFile.h"
#include "Sprache.h"
#include "VarodanError.h"

#include <QSize>

#include <utility>

// Only the member that belongs to the chosen mode is set: geometry when floating, width when
// docked. The caller has to look at floating first.
TToolPanelPlace ToolPanelPlaceOf(const TToolPanelDock& dock, QPoint areaTopLeft, int currentWidth, int areaHeight)
{
    TToolPanelPlace place;
    place.floating = dock.floating;
    // A negative kept width gives way to the current one. With dock.width -1, a current width of
    // 220 and an area 150 high, the floating panel becomes 220 by 200.
    if (dock.floating)
        place.geometry = QRect(areaTopLeft, QSize(dock.width >= 0 ? dock.width : currentWidth, qMax(200, areaHeight)));
    else
        place.width = dock.width;
    return place;
}

TUnsyncDisplay UnsyncDisplay(int count)
{
    const TSprachStringsTxt* texts = SprachStrings();
    TUnsyncDisplay d;
    // Zero or less returns before the warning part, so the struct's defaults stay: no warning
    // button and the window's own text colour.
    if (count <= 0) {
        d.text = texts ? texts->LoadStr(12316) : QString();
        return d;
    }
    // One entry has a text of its own, larger counts go into a text with a placeholder. Without
    // language texts a count of 5 still shows as "5".
    if (count == 1)
        d.text = texts ? texts->LoadStr(12315) : QString();
    else
        d.text = texts ? texts->GetMsgString(12314, QString::number(count)) : QString::number(count);
    // dark red on amber
    d.warning = true;
    d.textColor = 0xA02925;
    d.background = 0xF8C300;
    return d;
}

TTaskOutcome TaskOutcome(TCommandId task)
{
    TTaskOutcome outcome;
    switch (task) {
    // keepOnly and open get the same name, so the other windows close and this one is the one left
    // to open.
    case TCommandId::TaskKalender:  // Arbeitszeiten: the calendar alone, filling the area
        outcome.keepOnly = outcome.open = QStringLiteral("FrmKlnd");
        outcome.fit = true;
        break;
    case TCommandId::TaskStundenuebersicht:
        outcome.keepOnly = outcome.open = QStringLiteral("FrmStd1");
        break;
    case TCommandId::TaskBerichte:
        outcome.dialog = QStringLiteral("DlgBericht");
        break;
    case TCommandId::TaskSynchronisieren:
        outcome.keepOnly = outcome.open = QStringLiteral("FrmSync");
        break;
    default:
        break;
    }
    return outcome;
}

TViewsManagerOutcome ViewsManagerOutcome(TViewsChoice choice)
{
    TViewsManagerOutcome outcome;
    outcome.load = choice == TViewsChoice::Open;
    outcome.save = choice == TViewsChoice::Save;
    // a saved view joins the box; a renamed or deleted one changes it
    outcome.refill = outcome.save || choice == TViewsChoice::ListChanged;
    return outcome;
}

namespace {

// Only a VarodanError becomes the default; any other exception reaches the caller.
bool readBool(TExtIniFile& reg, const QString& section, const QString& ident, bool def)
{
    try {
        return reg.ReadBool(section, ident, def);
    } catch (const VarodanError&) {
        return def;  // a value that is no number
    }
}

}  // namespace

TMainLayoutStore::TMainLayoutStore(QString file, QString product, QString section)
    : m_file(std::move(file)), m_product(std::move(product)), m_section(std::move(section))
{
}

QByteArray TMainLayoutStore::ReadToolBarState() const
{
    if (!Active())
        return {};
    TExtIniFile reg(m_file, QStringLiteral("Software\\") + m_product, TExtIniTyp::teRegistry);
    return DecodeToolBarState(reg.ReadString(QStringLiteral("ToolBarsTop"), QStringLiteral("State"), QString()));
}

void TMainLayoutStore::WriteToolBarState(const QByteArray& state) const
{
    if (!Active())
        return;
    TExtIniFile reg(m_file, QStringLiteral("Software\\") + m_product, TExtIniTyp::teRegistry);
    // The state is binary, so it is stored as base64 text, which ReadToolBarState hands to
    // DecodeToolBarState.
    reg.WriteString(QStringLiteral("ToolBarsTop"), QStringLiteral("State"), QString::fromLatin1(state.toBase64()));
    reg.UpdateFile();
}

TMainLayout TMainLayoutStore::ReadLayout() const
{
    TMainLayout layout;
    if (!Active())
        return layout;
    TExtIniFile reg(m_file, QStringLiteral("Software\\") + m_product + QStringLiteral("\\Windows"), TExtIniTyp::teRegistry);
    // The stored keys are gathered first and turned into a dock state in one go, since
    // ToolPanelDockOf needs all three. With nothing stored they are locked, not hidden and 220
    // wide.
    TToolPanelKeys keys;
    keys.locked = readBool(reg, m_section, QStringLiteral("ToolPanelLocked"), true);
    keys.hidden = readBool(reg, m_section, QStringLiteral("ToolPanelHidden"), false);
    keys.width = reg.ReadInteger(m_section, QStringLiteral("ToolPanelWidth"), 220);
    layout.lastReport = reg.ReadInteger(m_section, QStringLiteral("LastReport"), 701);
    layout.largeSymbols = readBool(reg, m_section, QStringLiteral("LargeSymbols"), false);
    layout.dock = ToolPanelDockOf(keys);
    return layout;
}

void TMainLayoutStore::WriteLayout(const TMainLayout& layout) const
{
    if (!Active())
        return;
    const TToolPanelKeys keys = ToolPanelKeysOf(layout.dock);
    TExtIniFile reg(m_file, QStringLiteral("Software\\") + m_product + QStringLiteral("\\Windows"), TExtIniTyp::teRegistry);
    reg.WriteBool(m_section, QStringLiteral("ToolPanelLocked"), keys.locked);
    reg.WriteBool(m_section, QStringLiteral("ToolPanelHidden"), keys.hidden);
    reg.WriteInteger(m_section, QStringLiteral("ToolPanelWidth"), keys.width);
    reg.WriteBool(m_section, QStringLiteral("LargeSymbols"), layout.largeSymbols);
    reg.WriteInteger(m_section, QStringLiteral("LastReport"), layout.lastReport);
    reg.UpdateFile();
}

// The section is the caller's and not m_section, so one store can answer for several windows under
// the same "Windows" key.
bool TMainLayoutStore::FilterProjects(const QString& section) const
{
    if (!Active())
        return true;
    TExtIniFile reg(m_file, QStringLiteral("Software\\") + m_product + QStringLiteral("\\Windows"), TExtIniTyp::teRegistry);
    return readBool(reg, section, QStringLiteral("FilterProjects"), true);
}
