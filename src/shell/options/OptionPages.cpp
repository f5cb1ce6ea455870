/*
 * Builds the fixed tree of option pages, looks pages up in it, and turns the user's right into
 * what is disabled and how the page header is drawn. Ids tie the parts together: a page's Id is
 * also the tag of its sheet, while headers carry -1 and show the empty sheet. The right travels as
 * one number, packed by OptionenRechtOf and split by ApplyOptionenRecht. OptionPageHeader compares
 * its argument with 1, so it needs the reduced value.
 */
#include "OptionPages.h"

namespace {

constexpr int kOptionSilver = 0xC0C0C0;
constexpr int kOptionReadOnlyYellow = 7400702;  // 70ECFE

TOptionPage* addOptionNode(THierarchieItem* parent, const QString& number, int id, const QString& text,
                           bool header, bool buero)
{
    auto node = std::make_unique<TOptionPage>();
    node->Name = number;
    node->Id = id;
    node->Text = text;
    node->isHeader = header;
    // A page's flag comes from its number, not from its parent: under "Kalender", 1.05 is an
    // office page and 2.03 is not. Headers have no number, so they take the flag from the caller.
    node->isBuero = header ? buero : number.startsWith(QLatin1Char('1'));
    node->IsFolder = header;
    return parent->AddChild(std::move(node));
}

TOptionPage* addOptionHeader(THierarchieItem* parent, const QString& text, bool buero)
{
    return addOptionNode(parent, QString(), -1, text, true, buero);
}

TOptionPage* addOptionLeaf(THierarchieItem* parent, const char* number, int id, const QString& text)
{
    return addOptionNode(parent, QLatin1String(number), id, text, false, false);
}

}  // namespace

std::unique_ptr<TOptionPage> BuildOptionPageTree()
{
    auto root = std::make_unique<TOptionPage>();
    root->Id = -1;
    root->isHeader = true;
    TOptionPage* platz = addOptionHeader(root.get(), QStringLiteral("Arbeitsplatzeinstellungen"), true);
    addOptionLeaf(platz, "1.01", 1, QStringLiteral("Daten"));
    addOptionLeaf(platz, "1.03", 6, QStringLiteral("Allgemein"));
    TOptionPage* kalender = addOptionHeader(platz, QStringLiteral("Kalender"), false);
    addOptionLeaf(kalender, "1.05", 8, QStringLiteral("Eingaben"));
    addOptionLeaf(kalender, "2.03", 14, QStringLiteral("Ansicht"));
    addOptionLeaf(platz, "1.06", 9, QStringLiteral("Sortierung"));
    addOptionLeaf(platz, "1.09", 25, QStringLiteral("Feiertage"));
    addOptionLeaf(platz, "2.01.01", 11, QStringLiteral("Tabellen"));
    addOptionLeaf(platz, "2.02", 13, QStringLiteral("Oberfläche"));
    addOptionLeaf(platz, "2.04", 15, QStringLiteral("Farben"));
    addOptionLeaf(platz, "2.06", 24, QStringLiteral("Login"));
    TOptionPage* sonst = addOptionHeader(root.get(), QStringLiteral("Sonstiges"), false);
    addOptionLeaf(sonst, "3.03", 18, QStringLiteral("Wartung"));
    return root;
}

QList<TOptionPage*> OptionPagesPreOrder(const TOptionPage& root)
{
    // The root is dropped whether or not the collected list holds it. The cast below needs each
    // node to be a TOptionPage, as BuildOptionPageTree makes them.
    QList<THierarchieItem*> all;
    root.GetAllSubItemsList(all);
    QList<TOptionPage*> pages;
    for (THierarchieItem* item : all)
        if (item != &root)
            pages.append(static_cast<TOptionPage*>(item));
    return pages;
}

TOptionPage* FindOptionPage(const TOptionPage& root, int id)
{
    if (id < 0)
        return nullptr;
    for (TOptionPage* p : OptionPagesPreOrder(root))
        if (!p->isHeader && p->Id == id)
            return p;
    return nullptr;
}

TOptionPage* StartOptionPage(const TOptionPage& root, int defaultPageId)
{
    if (TOptionPage* p = FindOptionPage(root, defaultPageId))
        return p;
    for (TOptionPage* p : OptionPagesPreOrder(root))
        if (!p->isHeader)
            return p;
    return nullptr;
}

const QList<TOptionSheetDef>& OptionSheetDefs()
{
    // The tags must match the Ids in BuildOptionPageTree. The captions need not match the titles
    // there: tags 8 and 14 both say Kalender, while the tree says Eingaben and Ansicht.
    static const QList<TOptionSheetDef> defs = {
        {"1.01-Daten", 1},       {"1.03-Allgemein", 6},   {"1.05-Kalender", 8},  {"2.03-Kalender", 14},
        {"1.06-Sortierung", 9},  {"1.09-Feiertage", 25},  {"2.01.01-Tabellen", 11}, {"2.02-Oberfläche", 13},
        {"2.04-Farben", 15},     {"2.06-Login", 24},      {"3.03-Wartung", 18},  {"99-Leer", kEmptySheetTag},
    };
    return defs;
}

int OptionSheetTagOf(const TOptionPage& node) { return node.isHeader ? kEmptySheetTag : node.Id; }

int OptionenRechtOf(int firmRight, int repUebersRight) { return firmRight + (repUebersRight >= 1 ? 100 : 0); }

TOptionenRecht ApplyOptionenRecht(int value)
{
    TOptionenRecht r;
    // Takes the added 100 off again: 101 gives Recht 1 with ohneUeberstunden set, 100 gives Recht
    // 0 with it set. This relies on the firm right itself being 0 to 9.
    if (value > 9) {
        value -= 100;
        r.ohneUeberstunden = true;
    }
    r.Recht = value;
    r.bueroDisabled = value != 0;
    r.prjColorsHidden = value != 0;
    return r;
}

bool OptionPageDisabled(const TOptionenRecht& recht, const QString& pageNumber)
{
    // This list decides, not isBuero: 1.09 is an office page too but stays enabled.
    static const QStringList buero = {QStringLiteral("1.01"), QStringLiteral("1.03"), QStringLiteral("1.05"),
                                      QStringLiteral("1.06")};
    return recht.bueroDisabled && buero.contains(pageNumber);
}

TOptionHeader OptionPageHeader(const TOptionPage& node, int recht)
{
    TOptionHeader h;
    h.text = node.Text;
    if (recht == 1) {
        if (node.isBuero) {
            h.text += QStringLiteral(" - nur Lesen");
            h.gradientStart = kOptionReadOnlyYellow;
        } else {
            h.gradientStart = kOptionSilver;
        }
        const int c = h.gradientStart;
        // Swaps the red and blue bytes to get from BGR to RGB: 0x70ECFE becomes 0xFEEC70. Silver
        // has three equal bytes and stays the same.
        h.background = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
    return h;
}
