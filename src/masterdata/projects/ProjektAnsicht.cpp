/*
 * Holds the decisions of the project window apart from its widgets: the caller passes in events,
 * stored settings or rights and gets back plain values to apply. TProjektKopfZug is the one part
 * with state, remembering a pressed header section between press and release. TProjektAnsicht is
 * static and translates between the ini file's settings and the window's layout, with LayoutLesen
 * and LayoutSchreiben as counterparts; geometry and rights rules are taken from TProjektKern.
 */
#include "ProjektAnsicht.h"

#include "ExtIniFile.h"
#include "PrjColumnWork.h"
#include "PrjTreeModel.h"
#include "ProjektKern.h"

#include <QAbstractItemModel>
#include <QPair>

#include <algorithm>
#include <exception>

TProjektKopfOutcome TProjektKopfZug::Ereignis(const TProjektKopfEreignis& e, const TProjektKopfLage& lage)
{
    using Folge = TProjektKopfOutcome;
    Folge f;
    switch (e.Typ) {
    case QEvent::MouseButtonPress:
        // A press with another button clears the memory, so its release cannot hide a column.
        m_gedrueckt = e.Links ? e.Abschnitt : -1;
        break;
    case QEvent::MouseButtonRelease: {
        // Taken and reset before the test, so each press counts for one release at most. With a
        // height of 24, letting go at y 30 hides the section; at y 24 it does not.
        const int section = m_gedrueckt;
        m_gedrueckt = -1;
        // Let go below the header: the column leaves the tree (the last one stays).
        if (section >= 0 && e.Pos.y() > lage.Hoehe && lage.Sichtbar >= 2)
            f.Ausblenden = section;
        break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
        f.Geschluckt = true;
        // Foreign data is refused but still swallowed, and the marker stays as it was.
        if (!e.Spalte) {
            f.ziehen = Folge::Ziehen::Ablehnen;
            break;
        }
        f.ziehen = Folge::Ziehen::Annehmen;
        f.marke = Folge::Marke::Zeigen;
        // The widths count from the header's start, the mouse from its visible edge, so the scroll
        // offset is added for the look-up and taken off the result. Scrolled by 120, x 50 is
        // looked up at 170; an insert place at 200 puts the marker at 80.
        f.MarkeX = TProjektKern::SpaltenEinfuegeStelle(lage.Breiten, e.Pos.toPoint().x() + lage.Versatz).second
                   - lage.Versatz;
        break;
    case QEvent::DragLeave:
        f.Geschluckt = true;
        f.marke = Folge::Marke::Weg;
        break;
    case QEvent::Drop:
        f.Geschluckt = true;
        f.marke = Folge::Marke::Weg;
        // Foreign data still removes the marker but inserts nothing.
        if (!e.Spalte)
            break;
        f.ziehen = Folge::Ziehen::Annehmen;
        // The same look-up as for the marker, so the column lands where the marker stood for that
        // position.
        f.EinfuegenAn = TProjektKern::SpaltenEinfuegeStelle(lage.Breiten, e.Pos.toPoint().x() + lage.Versatz).first;
        break;
    default: break;
    }
    return f;
}

TProjektAnsichtOutcome TProjektAnsicht::Plan(int modus)
{
    TProjektAnsichtOutcome p;
    // Out-of-range modes go to the nearest end: 0 becomes 1 and 7 becomes 3. The flags below test
    // the clamped value.
    p.Modus = std::clamp(modus, 1, 3);
    // Mode 2 has no panel beside the tree: the details go below it.
    p.DetailsUnten = p.Modus == 2;
    p.ObenZeigen = p.Modus != 3;
    p.GridZeigen = p.Modus != 2;
    p.BaumOffen = p.Modus != 3;
    p.GridTeilen = p.Modus == 1;
    p.Ueberschrift = p.Modus == 3;
    p.GridLesen = p.Modus != 2;
    return p;
}

TProjektLayout TProjektAnsicht::LayoutLesen(TExtIniFile& ini, const QString& section, int seiten, int suchFelder,
                                            int varianten)
{
    TProjektLayout l;
    l.Gelesen = ReadPrjWindowSettings(ini, section);
    const TPrjWindowSettings& s = l.Gelesen;
    // A value of -100 or less counts as not set, here and for both splitters; the optional then
    // stays empty. With 5 pages, page 4 is the last one accepted.
    if (s.TabSheet2 > -100 && s.TabSheet2 < seiten)
        l.Seite = s.TabSheet2;
    l.Modus = s.ViewMode;
    if (s.Split > -100)
        l.Oben = s.Split;
    // Tests the stored mode, before a compact start may force mode 2, so Baum can be filled
    // although Modus ends up as 2.
    if (s.Split2 > -100 && s.ViewMode != 2)
        l.Baum = s.Split2;
    l.Kompakt = PrjWindowCompactStart(varianten, ini.Typ() == TExtIniTyp::teRegistry,
                                      ini.ValueExists(section, QStringLiteral("Col0")));
    if (l.Kompakt)
        l.Modus = 2;
    if (s.SuchFeldIndex >= 0 && s.SuchFeldIndex < suchFelder)
        l.SuchFeld = s.SuchFeldIndex;
    // The first two entries come from one stored flag, so exactly one of them is checked.
    l.Suchoptionen = {{TProjektFeld::SuchAnfang, s.SearchOnlyFromStart},
                      {TProjektFeld::SuchGanz, !s.SearchOnlyFromStart},
                      {TProjektFeld::Unterprojekte, s.AllwaysShowSubProj}};
    return l;
}

void TProjektAnsicht::LayoutSchreiben(TExtIniFile& ini, const QString& section, const TProjektLayoutStand& stand,
                                      const QAbstractItemModel& baum)
{
    // Read first because the whole struct is written back: fields not set below go out as they
    // were stored.
    TPrjWindowSettings s = ReadPrjWindowSettings(ini, section);
    s.TabSheet2 = stand.Seite;
    s.Split = stand.Oben;
    s.ViewMode = std::max(1, stand.Modus);
    s.Split2 = stand.Baum;
    s.SuchFeldIndex = stand.SuchFeld;
    s.SearchOnlyFromStart = stand.NurAmAnfang;
    s.AllwaysShowSubProj = stand.Unterprojekte;
    s.PrjSortDirection = stand.SortRichtung;
    s.SortColumn = stand.SortSpalte;
    // Without this the new widths would be appended behind the stored ones.
    s.Columns.clear();
    for (int i = 0; i < stand.Breiten.size(); ++i)
        s.Columns.append({stand.Breiten.at(i), baum.headerData(i, Qt::Horizontal).toString()});
    s.RollOutParamCollapsed = !stand.ParamOffen;
    s.PanelColumnsVisible = stand.Hinweis;
    s.TabTeillstVisible = stand.Teillst;
    WritePrjWindowSettings(ini, section, s);
}

bool TProjektAnsicht::Spaltenbreiten(TPrjColumnDefList& defs, const TPrjTreeModel& model, const TPrjWindowSettings& s)
{
    QList<QPair<int, QString>> modelColumns;
    for (const TPrjTreeModel::TModelColumn& mc : model.ModelColumns())
        modelColumns.append({mc.Id, mc.Caption});
    return TProjektKern::Spaltenbreiten(defs, modelColumns, s);
}

std::optional<TPrjCondition> TProjektAnsicht::GridBedingung(int modus, bool suchenLaeuft, const QString& aktProj)
{
    // No value means the grid must not read at all. Mode 3 returns a condition with empty text
    // instead, which means reading without a restriction, so callers must keep the two apart.
    if (modus == 2 || suchenLaeuft)
        return std::nullopt;
    TPrjCondition c;
    if (modus == 1) {
        c.Text = QStringLiteral("Projekte.VORG = :prjvorg");
        c.Binds = {{QStringLiteral(":prjvorg"), aktProj}};
    }
    return c;
}

QString TProjektAnsicht::Suchfeld(const QStringList& felder, int eintrag)
{
    // A combo without a selection gives -1, which ends in the empty string like an index past the
    // end.
    return eintrag >= 0 && eintrag < felder.size() ? felder.at(eintrag) : QString();
}

QList<TProjektFeld> TProjektAnsicht::VerborgenBeiRecht(int recht)
{
    if (recht > 2)
        return {TProjektFeld::KopfSumme};
    return {};
}

QList<TProjektBefehl> TProjektAnsicht::BefehleVerborgenBeiRecht(int recht)
{
    // The read-only limit is asked of TProjektKern, so it is not repeated here as a number.
    TProjektKern kern;
    kern.Recht = recht;
    if (kern.NurLesen())
        return {TProjektBefehl::NeuesProjekt, TProjektBefehl::Loeschen};
    return {};
}

QString TProjektAnsicht::Zaehler(const QAbstractItemModel& baum, const QModelIndex& aktuell, const QString& von,
                                 const TPrjTreeModel& knoten)
{
    return QStringLiteral("%1 %2 %3").arg(TProjektKern::BaumPosition(baum, aktuell)).arg(von).arg(knoten.NodeCount());
}

QList<int> TProjektAnsicht::TeilungKompakt(int hoehe, int details)
{
    // At height 600 with details of 400 the parts are 200, 0 and 400; at height 300 the tree gets
    // 0 rather than a negative size, and the details keep their 400.
    return {std::max(0, hoehe - details), 0, details};
}

bool TProjektAnsicht::SpaltenSichern(const TPrjColumnDefList& defs, bool geaendert) noexcept
{
    if (!geaendert)
        return true;
    // The function is noexcept, so an exception leaving it would end the program; a failed save
    // becomes false instead.
    try {
        defs.SaveToFile();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
