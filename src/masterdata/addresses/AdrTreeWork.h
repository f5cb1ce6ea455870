#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <vector>

class TCustomContacts;
class TMyAdress;

// The address tree's rules without widgets: which rows a search shows, the sort of a column,
// the stored column settings, the automatic field mapping of an Access table and the e-mail link.

// The rows of a search: a company at the top, its contact persons below it, and below a contact
// person the addresses whose company he is.
struct TAdrKnoten {
    TMyAdress* Adresse = nullptr;
    bool Expanded = false;
    int Eltern = -1;          // the row above; -1 at the top
    int Zeile = 0;            // position among the rows of the same parent
    std::vector<int> Kinder;  // the rows below, by number
};
struct TAdrBaum {
    std::vector<TAdrKnoten> Knoten;
    std::vector<int> Oben;  // the top-level rows

    bool empty() const { return Oben.empty(); }
    // Sorts every level by less and renumbers the rows' positions.
    void Sortieren(const std::function<bool(const TMyAdress*, const TMyAdress*)>& less);
};

// Companies that pass; with contact persons, every passing one under the first row (at any
// level) of the address whose EntryID is his company's, found by a hash. A company not among the
// rows is added (expanded) at the top; a contact person whose company the source lacks is left out.
TAdrBaum AdrBaumBauen(TCustomContacts& src, const std::function<bool(const TMyAdress&)>& passt,
                      bool mitAnsprechpartnern, bool expandFirst);

// Sort column and direction: a click on a title makes it the sort column and flips the direction.
struct TAdrSortierung {
    int Spalte = 0;
    bool Aufsteigend = true;
    void Klick(int spalte)
    {
        Spalte = spalte;
        Aufsteigend = !Aufsteigend;
    }
};
// By character code with only A-Z folded to one case: <0, 0, >0.
int AdrTextVergleich(const QString& a, const QString& b);

// One stored column setting; key "AdrCol" + index, value width, position and 1 or 0 (visible).
struct TAdrColumn {
    int Position = 0;
    int Index = 0;
    int Width = 0;
    bool Visible = false;
};
QString AdrColKey(int index);
QString AdrColText(const TAdrColumn& c);
// Empty or unreadable text keeps the column as it is.
void AdrColLesen(const QString& text, TAdrColumn& c);

// The automatic mapping: key = field of table Adress ("ID", "Suchbegr", others), value = the
// Access field of the same display name (upper-cased, umlauts too). fields: Adress field name
// -> its display name; suchbegriffName: the display name that means "Suchbegr".
QMap<QString, QString> AdrMappingSuchen(const QStringList& accessFields, const QMap<QString, QString>& fields,
                                        const QString& suchbegriffName);

// "mailto:" for a plausible address only (one "@", something either side, no blanks or control
// characters); else an empty URL.
QUrl AdrMailtoUrl(const QString& adresse);
