/*
 * Builds and sorts a tree of addresses with their contact persons, and holds helpers for text
 * comparison, column settings, field mapping and mail links. The tree lives in one flat vector,
 * Knoten, whose rows name their parent and children by index. AdrBaumBauen only appends to it, and
 * Sortieren reorders the index lists but not the rows, so an index stays valid throughout. Zeile
 * repeats a row's position within its parent's list and has to be renewed whenever that list is
 * reordered.
 */
#include "AdrTreeWork.h"

#include "Contacts.h"
#include "MyAdress.h"

#include <QHash>

#include <algorithm>

// Addresses without a company become top rows first, then contact persons are hung below their
// companies. Say A passes, P belongs to A, and Q belongs to B, which does not pass: A becomes row
// 0 and P row 1 below it; B is then looked up as row 2, opened, with Q as row 3 below it.
TAdrBaum AdrBaumBauen(TCustomContacts& src, const std::function<bool(const TMyAdress&)>& passt,
                      bool mitAnsprechpartnern, bool expandFirst)
{
    TAdrBaum baum;
    // EntryID -> the first row of that address, at any level
    QHash<QString, int> zeile;
    const auto neu = [&baum, &zeile](TMyAdress* a, int eltern, bool expanded) {
        const int nr = int(baum.Knoten.size());
        const auto liste = [&baum, eltern]() -> std::vector<int>& {
            return eltern < 0 ? baum.Oben : baum.Knoten[size_t(eltern)].Kinder;
        };
        baum.Knoten.push_back({a, expanded, eltern, int(liste().size()), {}});
        liste().push_back(nr);  // after the push: the rows may have moved
        // When an EntryID occurs twice, the first row keeps the entry and alone receives the
        // contact persons.
        if (!zeile.contains(a->EntryID))
            zeile.insert(a->EntryID, nr);
        return nr;
    };
    for (const auto& a : src.AdressList())
        if (a->vorg.isEmpty() && passt(*a))
            neu(a.get(), -1, false);
    if (mitAnsprechpartnern) {
        // the passing contact persons by their company, in the source's order
        QHash<QString, std::vector<TMyAdress*>> wartend;
        // Keeps the companies in the order they are first met, since iterating a QHash gives no
        // dependable order.
        std::vector<QString> firmen;
        for (const auto& a : src.AdressList())
            if (!a->vorg.isEmpty() && passt(*a)) {
                auto& liste = wartend[a->vorg];
                if (liste.empty())
                    firmen.push_back(a->vorg);
                liste.push_back(a.get());
            }
        // every row takes the contact persons waiting for its address, which are rows then too
        size_t erledigt = 0;
        const auto verteilen = [&] {
            // The size is read anew on each pass because neu appends rows; contact persons just
            // added are visited too, which allows any depth. erledigt outlives the call, so the
            // next one goes on with the new rows.
            for (; erledigt < baum.Knoten.size(); ++erledigt) {
                const int nr = int(erledigt);
                const QString id = baum.Knoten[erledigt].Adresse->EntryID;
                if (zeile.value(id, -1) != nr)
                    continue;  // only the first row of an address
                const auto it = wartend.find(id);
                if (it == wartend.end())
                    continue;
                // The list is taken out before its rows are added, so each list is handed out once
                // and addresses naming each other as company cannot loop forever.
                const std::vector<TMyAdress*> kinder = std::move(it.value());
                wartend.erase(it);
                for (TMyAdress* k : kinder)
                    neu(k, nr, false);
            }
        };
        verteilen();
        // a company without a row is looked up and added at the top, opened
        for (const QString& firmaId : firmen) {
            if (!wartend.contains(firmaId))
                continue;
            TMyAdress* firma = src.FindAdressByEntryID(firmaId);
            // Contact persons whose company cannot be found get no row at all.
            if (!firma) {
                wartend.remove(firmaId);
                continue;
            }
            // a passing contact person added so stays at the top only
            const auto warten = wartend.find(firma->vorg);
            // If X and Y name each other as company and Y is added here, Y is taken off the list
            // waiting for X; X then hangs below Y and neither appears twice.
            if (warten != wartend.end())
                warten.value().erase(std::remove(warten.value().begin(), warten.value().end(), firma),
                                     warten.value().end());
            neu(firma, -1, true);
            verteilen();
        }
    }
    // Opens the first row in the source's order. The flag belongs to the row, so it moves along if
    // Sortieren places that row elsewhere.
    if (expandFirst && !baum.Oben.empty())
        baum.Knoten[size_t(baum.Oben.front())].Expanded = true;
    return baum;
}

// Sorts each list of siblings separately. Rows that compare equal keep their order, and less must
// be a strict ordering, false for equal addresses, as std::stable_sort requires.
void TAdrBaum::Sortieren(const std::function<bool(const TMyAdress*, const TMyAdress*)>& less)
{
    const auto ordnen = [this, &less](std::vector<int>& liste) {
        std::stable_sort(liste.begin(), liste.end(), [this, &less](int x, int y) {
            return less(Knoten[size_t(x)].Adresse, Knoten[size_t(y)].Adresse);
        });
        for (size_t i = 0; i < liste.size(); ++i)
            Knoten[size_t(liste[i])].Zeile = int(i);
    };
    ordnen(Oben);
    for (TAdrKnoten& k : Knoten)
        ordnen(k.Kinder);
}

int AdrTextVergleich(const QString& a, const QString& b)
{
    // Only a to z are folded to capitals; other letters compare by their code, so Ä comes after Z.
    const auto fold = [](QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z') ? c.unicode() - 32 : c.unicode(); };
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int d = int(fold(a.at(i))) - int(fold(b.at(i)));
        if (d != 0)
            return d;
    }
    // With an equal beginning the shorter text comes first: Ab against ABC gives -1. Callers
    // should rely on the sign only.
    return int(a.size() - b.size());
}

QString AdrColKey(int index) { return QStringLiteral("AdrCol") + QString::number(index); }

QString AdrColText(const TAdrColumn& c)
{
    // A visible column of width 80 at position 2 becomes "80 2 1", the form AdrColLesen takes
    // apart.
    return QStringLiteral("%1 %2 %3").arg(c.Width).arg(c.Position).arg(c.Visible ? 1 : 0);
}

void AdrColLesen(const QString& text, TAdrColumn& c)
{
    const QStringList p = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Nothing is assigned until all three parts have proved to be numbers, so a malformed text
    // leaves the column settings as they were.
    if (p.size() != 3)
        return;
    bool ok1 = false, ok2 = false, ok3 = false;
    const int w = p[0].toInt(&ok1), pos = p[1].toInt(&ok2), vis = p[2].toInt(&ok3);
    if (!ok1 || !ok2 || !ok3)
        return;
    c.Width = w;
    c.Position = pos;
    c.Visible = vis == 1;
}

// Maps each field to the name as spelled in accessFields, found regardless of case. Fields without
// a match are left out, so callers must expect missing keys.
QMap<QString, QString> AdrMappingSuchen(const QStringList& accessFields, const QMap<QString, QString>& fields,
                                        const QString& suchbegriffName)
{
    const auto finde = [&](const QString& name) -> QString {
        for (const QString& f : accessFields)
            if (f.toUpper() == name.toUpper())
                return f;
        return {};
    };
    QMap<QString, QString> m;
    const auto setze = [&](const QString& feld, const QString& name) {
        const QString f = finde(name);
        if (!f.isEmpty())
            m.insert(feld, f);
    };
    setze(QStringLiteral("ID"), QStringLiteral("ID"));
    setze(QStringLiteral("Suchbegr"), suchbegriffName);
    // ID and Suchbegr were settled above and entries for them in fields are ignored. An empty name
    // means the source uses the field's own name.
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        if (it.key() != QLatin1String("ID") && it.key() != QLatin1String("Suchbegr"))
            setze(it.key(), it.value().isEmpty() ? it.key() : it.value());
    return m;
}

QUrl AdrMailtoUrl(const QString& adresse)
{
    const QString a = adresse.trimmed();
    const qsizetype at = a.indexOf(QLatin1Char('@'));
    // Exactly one @ with text on both sides is required; at is -1 when there is none and 0 when it
    // comes first.
    if (at <= 0 || at == a.size() - 1 || a.count(QLatin1Char('@')) != 1)
        return {};
    // The ends are already trimmed, so this catches blanks within the address as well as invisible
    // control and format characters.
    for (const QChar c : a)
        if (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return {};
    QUrl u;
    u.setScheme(QStringLiteral("mailto"));
    // setPath takes the text literally, so a question mark in it stays part of the address instead
    // of starting a query with further mail fields.
    u.setPath(a);
    return u.isValid() ? u : QUrl();
}
