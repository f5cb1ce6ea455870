#include "AdrTreeWork.h"

#include "Contacts.h"
#include "MyAdress.h"

#include <QHash>

#include <algorithm>

TAdrBaum AdrBaumBauen(TCustomContacts& src, const std::function<bool(const TMyAdress&)>& passt,
                      bool mitAnsprechpartnern, bool expandFirst)
{
    TAdrBaum baum;
    const auto neu = [&baum](TMyAdress* a, int eltern, bool expanded) {
        const int nr = int(baum.Knoten.size());
        const auto liste = [&baum, eltern]() -> std::vector<int>& {
            return eltern < 0 ? baum.Oben : baum.Knoten[size_t(eltern)].Kinder;
        };
        baum.Knoten.push_back({a, expanded, eltern, int(liste().size()), {}});
        liste().push_back(nr);  // after the push: the rows may have moved
        return nr;
    };
    // EntryID -> the first row of that address, at any level
    QHash<QString, int> zeile;
    for (const auto& a : src.AdressList())
        if (a->vorg.isEmpty() && passt(*a)) {
            const int nr = neu(a.get(), -1, false);
            if (!zeile.contains(a->EntryID))
                zeile.insert(a->EntryID, nr);
        }
    if (mitAnsprechpartnern) {
        for (const auto& a : src.AdressList()) {
            if (a->vorg.isEmpty() || !passt(*a))
                continue;
            auto it = zeile.constFind(a->vorg);
            if (it == zeile.constEnd()) {
                TMyAdress* firma = src.FindAdressByEntryID(a->vorg);
                if (!firma)
                    continue;
                it = zeile.insert(a->vorg, neu(firma, -1, true));
            }
            const int nr = neu(a.get(), *it, false);
            if (!zeile.contains(a->EntryID))
                zeile.insert(a->EntryID, nr);
        }
    }
    if (expandFirst && !baum.Oben.empty())
        baum.Knoten[size_t(baum.Oben.front())].Expanded = true;
    return baum;
}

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
    const auto fold = [](QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z') ? c.unicode() - 32 : c.unicode(); };
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int d = int(fold(a.at(i))) - int(fold(b.at(i)));
        if (d != 0)
            return d;
    }
    return int(a.size() - b.size());
}

QString AdrColKey(int index) { return QStringLiteral("AdrCol") + QString::number(index); }

QString AdrColText(const TAdrColumn& c)
{
    return QStringLiteral("%1 %2 %3").arg(c.Width).arg(c.Position).arg(c.Visible ? 1 : 0);
}

void AdrColLesen(const QString& text, TAdrColumn& c)
{
    const QStringList p = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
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
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        if (it.key() != QLatin1String("ID") && it.key() != QLatin1String("Suchbegr"))
            setze(it.key(), it.value().isEmpty() ? it.key() : it.value());
    return m;
}

QUrl AdrMailtoUrl(const QString& adresse)
{
    const QString a = adresse.trimmed();
    const qsizetype at = a.indexOf(QLatin1Char('@'));
    if (at <= 0 || at == a.size() - 1 || a.count(QLatin1Char('@')) != 1)
        return {};
    for (const QChar c : a)
        if (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return {};
    QUrl u;
    u.setScheme(QStringLiteral("mailto"));
    u.setPath(a);
    return u.isValid() ? u : QUrl();
}
