#pragma once

#include "ProjektIds.h"
#include "ProjektWork.h"

#include <QEvent>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>

class QAbstractItemModel;
class QModelIndex;
class TExtIniFile;
class TPrjColumnDefList;
class TPrjTreeModel;

// What a view mode of the project window shows, in the order the window applies it: 1 the tree
// with the details beside it over the grid of the current project's sub-projects, 2 the tree
// with the details below it and no grid, 3 all projects in the grid with the tree collapsed.
struct TProjektAnsichtOutcome {
    int Modus = 1;              // the mode asked for, clamped to 1..3
    bool DetailsUnten = false;  // the details below the tree, else beside it
    bool ObenZeigen = false;    // the tree's part and the details are shown again
    bool GridZeigen = true;
    bool BaumOffen = true;      // the tree shown, else collapsed
    bool GridTeilen = false;    // a grid without room shares the tree's part
    bool Ueberschrift = false;  // the grid's heading of all projects
    bool GridLesen = true;      // the grid reads its rows again (while the window is shown)
};

// The window's stored layout as it applies when the window opens, in this order.
struct TProjektLayout {
    std::optional<int> Seite;     // the details' page, when the window has it
    std::optional<int> Oben;      // the first part's size of the upper splitter
    std::optional<int> Baum;      // the tree panel's size beside the details (not in mode 2)
    bool Kompakt = false;         // the compact start: narrow, the tree over the details
    int Modus = 1;                // the view mode
    std::optional<int> SuchFeld;  // the search combo's entry, when it has it
    TPrjWindowSettings Gelesen;   // the options as stored (search, sort, columns, pages)
    // The search menu's checkable entries as stored: at the text's start, anywhere in it,
    // sub-projects always shown.
    QList<QPair<TProjektFeld, bool>> Suchoptionen;
};

// What the window stores of its layout when it closes: the details' page, the upper splitter's
// first part, the view mode, the tree panel beside the details, the search entry and options,
// the sort, the tree columns' widths by logical index, the parameter options rolled out, the
// columns hint and the partial services' page shown.
struct TProjektLayoutStand {
    int Seite = 0;
    int Oben = 0;
    int Modus = 1;
    int Baum = 0;
    int SuchFeld = 0;
    bool NurAmAnfang = false;
    bool Unterprojekte = false;
    int SortRichtung = 0;
    int SortSpalte = 0;
    QList<int> Breiten;
    bool ParamOffen = false;
    bool Hinweis = true;
    bool Teillst = true;
};

// A mouse or drag event on the tree's header, as the window found it.
struct TProjektKopfEreignis {
    QEvent::Type Typ = QEvent::None;
    bool Links = false;  // a press or release of the left button
    int Abschnitt = -1;  // the section under the mouse
    QPointF Pos;         // in the header's viewport
    bool Spalte = false; // the dragged data carries a column of the column list
};

// The header when the event came: its columns' widths in shown order (hidden ones as 0), how
// far it is scrolled, its height and the number of shown columns.
struct TProjektKopfLage {
    QList<int> Breiten;
    int Versatz = 0;
    int Hoehe = 0;
    int Sichtbar = 0;
};

// What the window does with a header event.
struct TProjektKopfOutcome {
    enum class Ziehen { Keins, Annehmen, Ablehnen };  // the drag's proposed action
    enum class Marke { Bleibt, Zeigen, Weg };         // the insert marker and the dragged name
    bool Geschluckt = false;          // the header sees nothing more of the event
    Ziehen ziehen = Ziehen::Keins;
    Marke marke = Marke::Bleibt;
    int MarkeX = 0;                   // the marker's left edge in the viewport
    std::optional<int> Ausblenden;    // the section whose column leaves the tree, after the event
    std::optional<int> EinfuegenAn;   // the dropped column is shown at this position
};

// The drags on the tree's header: a section pressed with the left button and let go below the
// header leaves the tree (the last shown one stays); a column of the column list dragged over
// it shows where it lands and is shown there when dropped.
class TProjektKopfZug final {
public:
    TProjektKopfOutcome Ereignis(const TProjektKopfEreignis& e, const TProjektKopfLage& lage);

private:
    int m_gedrueckt = -1;  // the section pressed for a drag
};

// The project window's view without widgets: its view modes and the layout it stores.
class TProjektAnsicht final {
public:
    static TProjektAnsichtOutcome Plan(int modus);
    // The layout stored in section, for a window with that many detail pages and search
    // entries. The smaller editions (varianten) start compact while the registry holds no grid
    // layout; a compact start is in mode 2.
    static TProjektLayout LayoutLesen(TExtIniFile& ini, const QString& section, int seiten, int suchFelder,
                                      int varianten);
    // Stores the layout in section; the keys the window does not own keep their values, a mode
    // below 1 is stored as 1, each column's width goes with the caption the tree's model gives it.
    static void LayoutSchreiben(TExtIniFile& ini, const QString& section, const TProjektLayoutStand& stand,
                                const QAbstractItemModel& baum);
    // The stored column widths into the definitions (matched by the captions the model gives
    // each column); true when one was taken.
    static bool Spaltenbreiten(TPrjColumnDefList& defs, const TPrjTreeModel& model, const TPrjWindowSettings& s);
    // The grid's fixed condition in view mode modus: the current project's sub-projects in mode
    // 1, none (all projects) in mode 3; the grid reads nothing in mode 2 or while the search
    // dialog holds its table (suchenLaeuft), then there is none.
    static std::optional<TPrjCondition> GridBedingung(int modus, bool suchenLaeuft, const QString& aktProj);
    // The field the tree's search runs in: the one behind the combo's entry; empty for none.
    static QString Suchfeld(const QStringList& felder, int eintrag);
    // What the first showing hides under the right: the order sum above right 2; the tree
    // bar's new and delete commands under a read-only right.
    static QList<TProjektFeld> VerborgenBeiRecht(int recht);
    static QList<TProjektBefehl> BefehleVerborgenBeiRecht(int recht);
    // The tree's counter: the current node's position among those above it, "of" and the nodes.
    static QString Zaehler(const QAbstractItemModel& baum, const QModelIndex& aktuell, const QString& von,
                           const TPrjTreeModel& knoten);
    // The upper splitter of the narrow layout at that height: the tree, no grid, the details.
    static QList<int> TeilungKompakt(int hoehe, int details);
    // The column definitions written when they changed, as the window goes: false when they
    // could not be, which is not reported again (its closing did) and throws nothing.
    static bool SpaltenSichern(const TPrjColumnDefList& defs, bool geaendert) noexcept;
};
