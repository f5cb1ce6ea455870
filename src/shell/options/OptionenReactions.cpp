/*
 * Turns the difference between two snapshots of the options into calls on the opener.
 * TakeOptionenSnapshot fills one before the dialog and one after it, and ReactToOptions compares
 * them pair by pair, adding the few facts the dialog reports itself. The steps run in a fixed
 * order, and ending the program cuts off all that follow.
 */
#include "OptionenReactions.h"

#include "ConnectionGlobals.h"

// ReactToOptions can notice only what is filled here: a field left out keeps its default in both
// snapshots and its reaction never runs.
TOptionenSnapshot TakeOptionenSnapshot()
{
    TOptionenSnapshot s;
    const TGlobal& g = *Global();
    s.database = DatabaseName();
    s.color = g.Colors.clMainForm;
    s.tcpPort = TCPPortEDB();
    s.udpPort = UDPPortEDB();
    s.remotePort = RemotePortEDB();
    s.adminPort = RemoteAdminPort();
    s.sort.assign(g.PrjSortParams());
    s.kalAusserhalb = g.Colors.clKalAusserhalb;
    s.kalWeekend = g.Colors.clKalWeekend;
    s.kalHoliday = g.Colors.clKalHoliday;
    s.kalPausen = g.Colors.clKalPausen;
    s.kalUeberst = g.Colors.clKalUeberst;
    s.kalSonst = g.Colors.clKalSonst;
    s.usePrjColors = g.Colors.UsePrjColors;
    s.datWinC2 = g.Colors.clDatWinC2;
    s.datWinC2Text = g.Colors.clDatWinC2Text;
    s.useAlternateColor = g.Colors.UseAlternateColor;
    s.menuStyle = GlobalVars().MenuStyle;
    s.serverHost = ServerHost();
    s.langCode = g.LangCode;
    return s;
}

void ReactToOptions(const TOptionenSnapshot& b, const TOptionenSnapshot& a, const TOptionenOutcome& outcome,
                    TOptionenOpener& opener)
{
    // "Main" and "main" count as the same database, so a change of case alone reopens nothing.
    const bool sameDb = a.database.compare(b.database, Qt::CaseInsensitive) == 0;
    if (outcome.ok && outcome.fontChanged && opener.CalendarOpen())
        opener.CalendarReadFonts();
    if (!sameDb)
        opener.ReopenDatabase();
    // One question covers all four ports. Answering No goes on, so a changed host can still ask a
    // second time.
    if (a.tcpPort != b.tcpPort || a.udpPort != b.udpPort || a.remotePort != b.remotePort || a.adminPort != b.adminPort) {
        if (opener.AskYesNo(1015)) {
            opener.EndProgram();
            return;
        }
    }
    if (a.serverHost != b.serverHost && opener.AskYesNo(1016)) {
        opener.EndProgram();
        return;
    }
    if (a.color != b.color)
        opener.ShowText(1014);
    if (a.sort.isChanged(b.sort))
        opener.SaveSortNumbers();
    if (opener.CalendarOpen()) {
        // These values reload the calendar, while clKalAusserhalb below only refreshes it; when
        // both apply, the reload comes first.
        if (a.kalWeekend != b.kalWeekend || a.kalHoliday != b.kalHoliday || a.kalPausen != b.kalPausen
            || a.kalUeberst != b.kalUeberst || a.kalSonst != b.kalSonst || a.usePrjColors != b.usePrjColors)
            opener.CalendarReload();
        if (outcome.calRefresh || a.kalAusserhalb != b.kalAusserhalb)
            opener.CalendarRefresh();
        // Set without comparing, as the snapshot does not hold the log option.
        opener.CalendarSetLog(Global()->CalendarOptions.Log);
    }
    if (a.datWinC2 != b.datWinC2 || a.datWinC2Text != b.datWinC2Text || a.useAlternateColor != b.useAlternateColor)
        opener.RefreshDataWindowColors();
    if (a.menuStyle != b.menuStyle)
        opener.ApplyMenuStyle();
    if (a.langCode.compare(b.langCode, Qt::CaseInsensitive) != 0) {
        opener.SwitchLanguage(a.langCode);
        opener.ShowText(10500);
    }
    // After a switch of database this is skipped, even when the holiday rules changed.
    if (sameDb && outcome.holidaysChanged) {
        opener.ShowText(1018);
        opener.ShowSollStunden();
    }
}
