// The calendar window's menus, rights checks, messages after a change, log, settings, fonts,
// employee choice, filter and the painting of days and entries.
#include "KalenderFenster.h"

#include "ConnectionGlobals.h"
#include "DataWindowRules.h"
#include "DlgProjektColor.h"
#include "Drawing.h"
#include "ExtIniFile.h"
#include "FilterDefs.h"
#include "FilterDialog.h"
#include "FrameWahlMaMulti.h"
#include "Frame2Kalender.h"
#include "Global.h"
#include "KalenderFensterTeile.h"
#include "KalenderItemText.h"
#include "KalenderKernView.h"
#include "KalenderKernWork.h"
#include "KalenderTabelle.h"
#include "MessageDlg.h"
#include "MyPlanner.h"
#include "NetUtil.h"
#include "OutcomeBox.h"
#include "PlannerItem.h"
#include "PlannerZoom.h"
#include "PopupFormWahlMAMulti.h"
#include "ProgramInfo.h"
#include "ShellMsg.h"
#include "Sprache.h"
#include "SqlExec.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <QLineEdit>
#include <QTcpSocket>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Looks a text up by its number in the loaded language table. While no table is loaded it gives an
// empty string, so callers get blank words instead of a null access.
QString kfText(int number)
{
    const TSprachStringsTxt* s = SprachStrings();
    return s ? s->LoadStr(number) : QString();
}

}  // namespace

// ---- menus

void TKalenderFenster::buildMenus()
{
    // Both menus are children of the window and are filled from the described parts of their area.
    // buildParts gets no boxes here, because the parts go into the menu.
    PopupMenuPlanner = new QMenu(this);
    PopupMenuPlanner->setObjectName(QStringLiteral("PopupMenuPlanner"));
    PopupMenuPlanner->setToolTipsVisible(true);
    buildParts(TKalenderBereich::ZellenMenue, {}, PopupMenuPlanner);
    PopupMenuItem = new QMenu(this);
    PopupMenuItem->setObjectName(QStringLiteral("PopupMenuItem"));
    PopupMenuItem->setToolTipsVisible(true);
    buildParts(TKalenderBereich::EintragMenue, {}, PopupMenuItem);
    // The check mark is set each time the menu opens, since the selected entry may have changed
    // since the last time. Without a selected entry it is unchecked.
    connect(PopupMenuItem, &QMenu::aboutToShow, this, [this] {
        const TPlannerItem* item = DayPlanner->SelectedItem();
        teil<QAction>("miTitelzeile")->setChecked(item && item->CaptionVisible);
    });

    // the scroll area handles its viewport's menu event: positions are the viewport's
    DayPlanner->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DayPlanner, &QWidget::customContextMenuRequested, this, &TKalenderFenster::popupMenu);
    // The event filter sees the planner's menu event before the planner does. It answers the menu
    // key itself and lets the mouse go on to customContextMenuRequested.
    DayPlanner->installEventFilter(this);
}

void TKalenderFenster::popupMenu(const QPoint& pos)
{
    // Opens a menu only over a cell or an entry; a click on any other zone without an entry under
    // it does nothing.
    const TPlannerHit hit = DayPlanner->Layout().HitTest(pos);
    if (hit.zone != TPlannerZone::Cell && hit.item < 0)
        return;
    // The entry menu needs both an entry under the pointer and a selected one, because its
    // commands work on the selection. Otherwise the menu of the empty cells opens.
    QMenu* menu = hit.item >= 0 && DayPlanner->SelectedItem() ? PopupMenuItem : PopupMenuPlanner;
    menu->popup(DayPlanner->viewport()->mapToGlobal(pos));
}

bool TKalenderFenster::eventFilter(QObject* watched, QEvent* event)
{
    // Only the menu key is handled here. Returning true ends the event, so popupMenu does not open
    // a second menu for the same key press.
    if (watched == DayPlanner && event->type() == QEvent::ContextMenu
        && static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        const TPlannerSelection sel = DayPlanner->Selection();
        TPlannerItem* item = DayPlanner->SelectedItem();
        // Without a selected entry the menu opens at the first selected cell, but not above the
        // visible rows: a selection beginning at row 10 with row 32 on top uses row 32.
        const QRect at = item ? DayPlanner->ItemRect(item)
                              : DayPlanner->Layout().CellRect(sel.pos, std::max(sel.begin, DayPlanner->TopRow()));
        QMenu* menu = item ? PopupMenuItem : PopupMenuPlanner;
        menu->popup(DayPlanner->viewport()->mapToGlobal(at.center()));
        return true;
    }
    return TvroChildForm::eventFilter(watched, event);
}

void TKalenderFenster::newEntryOfKind(TZeitTyp typ)
{
    // EditItem is called without a kind and so falls back on ztDefault. The value is put back to
    // ztArbeit afterwards, or the next ordinary new entry would open with this absence kind.
    ztDefault = typ;
    EditItem(nullptr);
    ztDefault = ztArbeit;
}

// ---- rights

void TKalenderFenster::SetRechte(const TKalenderRechte& rechte)
{
    // The window and its core both need the filters: the employee picker reads RechteFilterR here,
    // while the rule checks run in the core. Set them through this method only, so that they stay
    // equal.
    RechteFilterR = rechte.filterR;
    RechteFilterW = rechte.filterW;
    m_kern.SetRechte(rechte);
}

void TKalenderFenster::DeleteItemChecked(TPlannerItem* item)
{
    // An item without a stored row is passed over silently. For the others the outcome of the
    // core's check is shown, and a refusal ends here before ZeitLoeschen asks for confirmation.
    const TKalenderRow* row = RowOf(item);
    if (!row || !ShowOutcome(Kern().CheckDelete(*row)))
        return;
    ZeitLoeschen(item, true);
}

// ---- after a change

void TKalenderFenster::logLine(const QString& text) { m_kern.LogLine(text); }

void TKalenderFenster::EnableLog(bool Enable) { m_kern.EnableLog(Enable); }

void TKalenderFenster::afterCommit(bool deleted, const TItemData* saved)
{
    // other windows of this workstation, and with the server link the other workstations
    const QString line = KalenderRefreshLine(FensterName, RefreshLineComputer());
    // The server link is tried first. If it is gone or does not take the line, the same line goes
    // out as a shell message instead.
    if (!SendMsgList(m_serverLink.data(), {line}))
        SendShellMsg(ShellMsg::RefreshWindow, line, 0);
    // The core decides from the saved data and the delete flag which of the others must be told.
    const TKalenderAfterCommit a = Kern().AfterCommit(deleted, saved);
    // The window passes itself along as the sender, so that a receiver can tell where the project
    // change came from.
    if (a.projectLink)
        SendShellMsg(ShellMsg::ProjectLinkChanged, QStringList{Kern().AktProjekt(), Kern().AktPrjBez()}, ObjectParam(this));
    if (a.reloadHours)
        SendShellMsg(ShellMsg::ReloadDataWindow, QStringLiteral("FrmStd1"));
    SendShellMsg(ShellMsg::UnsentTimesChanged, 0, 0);
}

void TKalenderFenster::applyWrite(const TOutcome& o, const TItemData* saved, bool deleted)
{
    // Done means the entry is committed, so the others are told even when a message came with it.
    // Any other outcome is only shown, and nobody is notified.
    if (o.kind == TOutcome::Kind::Done) {
        afterCommit(deleted, saved);
        // only the expenses failed: the entry stays saved
        if (!o.message.isEmpty())
            ShowErrorMsg(o.message);
    } else {
        ShowOutcome(o);
    }
    // Loaded anew after a refusal too, so that the planner shows the stored entries again and not
    // the state the user tried to save.
    loadItems();
}

// ---- settings and fonts

void TKalenderFenster::GroesseLesen2(TExtIniFile& RegIniFile)
{
    const TKalenderWindowState s = Kern().ReadWindowState(RegIniFile, objectName(), m_zoom, m_showCheckPausenInSideBar);
    m_showCheckPausenInSideBar = s.checkPausenInSideBar;
    applyWerte(KalenderZustandWerte(s));  // the zoom button applies the zoom
    Tabelle->LoadLayout(objectName(), RegIniFile);
}

void TKalenderFenster::GroesseSpeichern2(TExtIniFile& RegIniFile)
{
    // The last value is the reverse of the button: a checked tbbToolPanel is passed as false.
    Kern().WriteWindowState(RegIniFile, objectName(), m_zoom, m_showCheckPausenInSideBar, !teil<QToolButton>("tbbToolPanel")->isChecked());
    Tabelle->SaveLayout(objectName(), RegIniFile);
}

void TKalenderFenster::FontEinlesen()
{
    const TKalenderFont f = ReadKalenderFont(FontsIniFileName());
    QFont font(f.name);
    // Qt rejects point sizes of 0 or less, so a missing or damaged size becomes 1.
    font.setPointSize(std::max(1, f.size));
    // The style is a set of bits: 1 bold, 2 italic, 4 underlined, 8 struck out. A value of 5
    // therefore gives bold and underlined.
    font.setBold(f.style & 1);
    font.setItalic(f.style & 2);
    font.setUnderline(f.style & 4);
    font.setStrikeOut(f.style & 8);
    PlannerItemFont = font;
    // The leading colons are needed: the member of the same name would otherwise hide the free
    // function. paintItemText uses the result as a pixel size.
    PlannerItemFontHeight = ::PlannerItemFontHeight(std::max(1, f.size), logicalDpiY());
    DayPlanner->Refresh();
}

void TKalenderFenster::RefreshDisplay()
{
    const TGlobalColors& c = Global()->Colors;
    DayPlanner->InactiveColor = ColorToQColor(c.clKalAusserhalb);
    DayPlanner->SetFooterVisible(StatusMode() != cslNone);
    DayPlanner->SetFooterHeight(KalenderFooterHeight(StatusMode(), logicalDpiY()));
    setActiveTimes();
    applyZoom();
    // Colours and captions are stored in the items, so changed options reach them only by going
    // through all of them before the repaint.
    for (int i = 0; i < DayPlanner->ItemCount(); ++i)
        applyItemLook(DayPlanner->Item(i));
    DayPlanner->Refresh();
}

void TKalenderFenster::ShowOptionen()
{
    // The message returns the result of the options dialog; anything but OK leaves the display as
    // it is. The status line is updated separately, because RefreshDisplay sets only its
    // visibility and height.
    if (SendShellMsg(ShellMsg::ShowOptions, 14, 1) == mrOk) {
        updateStatusLine();
        RefreshDisplay();
    }
}

// ---- employees

void TKalenderFenster::ChooseEmployees()
{
    auto* picker = new TPopupFormWahlMAMulti(tbbMa1);
    picker->SetQuoted(true);
    picker->SetBrackets(true);
    // Groups are offered only while bit 4 of the variant flags is clear: flags of 6 contain it and
    // hide them, flags of 3 do not.
    picker->SetShowGruppen(!(ProgramVariantFlags() & 4));
    picker->SetUserName(CurrentUserName());
    picker->SetKuerzelFilter(KuerzelFilterOf(RechteFilterR));
    picker->SetIndex(Kern().KalSelectedMa());
    picker->SetNurEigeneZeiten(Kern().NurEigene());
    picker->PopUpClosed = [this](TPopUpForm* sender, int mResult, const QString&) {
        if (mResult != mrOk)
            return;
        auto* p = static_cast<TPopupFormWahlMAMulti*>(sender);
        // the frame's own choice: "own entries only" is kept as its flag
        const bool nurEigene = p->NurEigeneZeiten();
        const QString choice = p->SelectedMa();
        // Runs from the event loop after the picker's close handler has returned, so the reload
        // does not happen inside it. The choice is captured by value because the picker may be
        // gone by then, and the window as context drops the call if it is destroyed first.
        QTimer::singleShot(0, this, [this, nurEigene, choice] { TakeEmployeeChoice(choice, nurEigene); });
    };
    picker->move(tbbMa1->mapToGlobal(QPoint(0, tbbMa1->height())));
    picker->show();
}

void TKalenderFenster::TakeEmployeeChoice(const QString& selection, bool nurEigene)
{
    // The new selection is combined with the previous one and the own-entries flag before it is
    // set. The active times are then set for the new choice.
    SetKalSelectedMa(EmployeeChoice(Kern().KalSelectedMa(), selection, nurEigene), nurEigene);
    setActiveTimes();
}

// ---- filter

int TKalenderFenster::GetFilterFieldsCount() { return KalenderFilterFieldCount; }

TFilterField* TKalenderFenster::GetFilterField(int nr) { return KalenderFilterField(nr); }

void TKalenderFenster::SetSchnellFilter(const QList<TFilterBarCell>& cells)
{
    TFilterBarConditions conditions;
    conditions.DatumGanztag = true;
    conditions.cIstLeer = kfText(1027);
    conditions.BoolPair = kfText(50) + QLatin1Char(';') + kfText(51);
    std::array<TKalenderFilter, 2> quick;
    // The same cells are turned into two conditions, since the column names differ between the two
    // queries. The true pass fills quick[0], the false pass quick[1], which is the order
    // SetQuickFilters takes them in.
    for (const bool zeiten : {true, false}) {
        QList<TFilterBarCell> own;
        for (TFilterBarCell cell : cells) {
            // The cell is a copy because its field name is replaced here. A column without a
            // counterpart gives an empty name and is left out of this condition only.
            cell.FieldName = KalenderFilterColumn(zeiten, cell.FieldName);
            if (!cell.FieldName.isEmpty())
                own << cell;
        }
        const TSqlCondition c = conditions.Build(own);
        quick[zeiten ? 0 : 1] = {c.Text, c.Binds};
    }
    // Reloads only when the core reports that the filters call for it.
    if (Kern().SetQuickFilters(quick[0], quick[1]))
        Reload();
}

void TKalenderFenster::SetFilterAuchKalender(bool on)
{
    if (Kern().SetFilterAuchKalender(on))
        Reload();
}

TFilterDialog* TKalenderFenster::CreateFilterDialog()
{
    auto* dlg = new TNKFilterDialog();
    dlg->KalenderToday = true;
    return dlg;
}

void TKalenderFenster::ApplyFilter()
{
    // An empty filter counts as switched off. The core must know this before Reload runs its
    // queries.
    Kern().SetFilterActive(!FilterSql.IsEmpty());
    Reload();
}

void TKalenderFenster::DeleteFilter()
{
    // The base class goes first, then the core's flag is cleared; both must be done before the
    // reload, or it would still query with the filter active.
    TvroChildForm::DeleteFilter();
    Kern().SetFilterActive(false);
    Reload();
}

// ---- holidays and painting

void TKalenderFenster::setHolidayNames()
{
    // The names are in the order of the shown days: index 0 belongs to m_firstDay, index 2 to the
    // day two days later.
    const QStringList names = Kern().HolidayNames(Global()->ShowKalHoliday, Kern().EntryEmployee(CurrentUserName()),
                                                  m_firstDay, DayPlanner->Positions());
    // the core keeps them for the days' backgrounds
    for (int p = 0; p < names.size(); ++p)
        DayPlanner->SetHeaderCaption(p, HeaderCaption(m_firstDay.addDays(p), names.at(p)));
    const int height = KalenderHeaderHeight(names, logicalDpiY());
    if (DayPlanner->HeaderHeight() != height)
        DayPlanner->SetHeaderHeight(height);
}

void TKalenderFenster::paintCellBackground(QPainter& p, const QRect& r, int pos, int row)
{
    // Selected cells are left alone, or the day's colour would cover the planner's selection.
    if (DayPlanner->IsSelected(pos, row))
        return;
    // A colour of -1 means the day has none. The fill leaves out the lowest pixel line of the
    // cell, so a cell 20 pixels high is filled for 19.
    const int color = Kern().DayBackground(pos);
    if (color != -1)
        p.fillRect(r.adjusted(0, 0, 0, -1), ColorToQColor(color));
}

void TKalenderFenster::applyItemLook(TPlannerItem* item)
{
    const TKalenderRow* row = RowOf(item);
    if (!row)
        return;
    const TItemColors c = ItemColors(Global()->Colors, row->data.Typ, int(row->data.ProjColor));
    item->Color = ColorToQColor(c.color);
    // A second colour of -1 becomes an invalid QColor, which stands for no second colour.
    item->ColorTo = c.colorTo == -1 ? QColor() : ColorToQColor(c.colorTo);
    if (item->CaptionVisible)
        item->CaptionText = ItemCaption(Global()->CalendarOptions.CalItemTitle, row->data.StartTime, row->data.EndTime, row->data.PauseStd);
}

void TKalenderFenster::paintItemText(QPainter& p, TPlannerItem* item, const QRect& r)
{
    const TKalenderRow* row = RowOf(item);
    // An item without a stored row has no data to lay out, so its plain text is drawn wrapped with
    // a small margin.
    if (!row) {
        p.drawText(r.adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, item->Text);
        return;
    }
    QFont bold = PlannerItemFont;
    bold.setBold(true);
    QFont normal = PlannerItemFont;
    // Only a positive height replaces the font's size; with the initial -13 the point size stays
    // in force.
    if (PlannerItemFontHeight > 0) {
        bold.setPixelSize(PlannerItemFontHeight);
        normal.setPixelSize(PlannerItemFontHeight);
    }
    // Measured for the painter's own device, so that the text widths also fit when the painter
    // draws somewhere other than the screen.
    const QFontMetrics boldMetrics(bold, p.device());
    const QFontMetrics metrics(normal, p.device());
    // The layout is calculated without a painter: it gets the font heights and measuring functions
    // and returns rectangles, which are only drawn below. The functions refer to the local metrics
    // and must not outlive this call. At 144 dpi the mark is 24 pixels and its distance 30; at 48
    // dpi the size would be the minimum of 8.
    const TItemTextLayout l = ItemTextLayout(
        row->data, r, item->CaptionVisible, Global()->Colors,
        {p.fontMetrics().height(), boldMetrics.height(), metrics.height(), [&](const QString& t) { return boldMetrics.horizontalAdvance(t); },
         [&](const QString& t) { return metrics.horizontalAdvance(t); },
         [&](const QRect& rect, const QString& t) { return metrics.boundingRect(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, t).height(); },
         // the unsent mark: 16 pixels at 96 dpi, at least 8, 20 from the corner
         std::max(8, int(std::lround(16 * logicalDpiY() / 96.0))), int(std::lround(20 * logicalDpiY() / 96.0))});
    // The band is drawn before the text parts so that it lies beneath them, as a checked pattern
    // or as a plain fill.
    if (!l.band.isEmpty() && l.bandChecked)
        ZeichneKaromuster(p, QColor(0xC0, 0xC0, 0xC0), ColorToQColor(l.bandColor), l.band, 10);
    else if (!l.band.isEmpty())
        p.fillRect(l.band, ColorToQColor(l.bandColor));
    for (const TItemTextPart& part : l.parts) {
        p.setFont(part.bold ? bold : normal);
        p.setPen(QColor(QRgb(part.rgb)));
        p.drawText(part.rect, part.flags, part.text);
    }
    if (l.warning)
        style()->standardIcon(QStyle::SP_MessageBoxWarning).paint(&p, l.warningRect);
}

void TKalenderFenster::initExtras()
{
    // The planner and the navigator must already exist, since the menus, the drawing hooks and the
    // region are attached to them here.
    EnableLog(Global()->CalendarOptions.Log);
    buildMenus();
    DayPlanner->OnPlannerBkgDraw = [this](QPainter& p, const QRect& r, int pos, int row) { paintCellBackground(p, r, pos, row); };
    DayPlanner->OnItemDrawText = [this](QPainter& p, TPlannerItem* item, const QRect& r) { paintItemText(p, item, r); };
    DayPlanner->InactiveColor = ColorToQColor(Global()->Colors.clKalAusserhalb);
    DayPlanner->SetFooterHeight(KalenderFooterHeight(StatusMode(), logicalDpiY()));
    // right level 1 reads only
    DayPlanner->setEnabled(Recht != 1);
    FontEinlesen();
    // the navigator shows the holidays of the logged-in user's region
    if (const QString region = Kern().RegionOf(CurrentUserName()); !region.isEmpty())
        Kalender->SetRegion(region);
}

void TKalenderFenster::queryFailed()
{
    // When the core has no filter to release, nothing is posted, so a query failing for another
    // reason does not set off another reload.
    if (!Kern().ReleaseFilter())
        return;
    // queued: the main window's answer reloads, which must not run inside this load
    PostShellMsg(ShellMsg::CommandState, int(cskFilterButton), 0);
}
