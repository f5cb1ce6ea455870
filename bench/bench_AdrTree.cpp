// The address tree: a search keystroke over 10,000 companies with 30,000 contact persons (a
// source in memory), from the new text to the painted tree, against a plain model of the same
// matches (found by the same test, companies looked up in a hash) in a QTreeView. The ratio
// must stay within its band. Exits non-zero outside it or when a result is wrong.

#include "BenchPrjFixture.h"
#include "BenchRatio.h"
#include "Contacts.h"
#include "FrameAdrTree.h"
#include "Global.h"
#include "MyAdress.h"
#include "ProgramInfo.h"
#include "Sprache.h"

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QTreeView>

#include <cstdio>

namespace {

// Measured about 0.9: either side grown twice as slow falls out of the band.
constexpr double kSearchLimit = 1.45;
constexpr double kSearchFloor = 0.6;
constexpr int kFirmen = 10000;
constexpr int kProFirma = 3;

using benchprj::PlainModel;
using benchprj::PlainRow;

// Companies "Firma n" (EntryID n) with contact persons "Kontakt n-k" under them.
class BenchContacts final : public TCustomContacts {
public:
    BenchContacts()
    {
        auto& list = AdressList();
        for (int f = 1; f <= kFirmen; ++f) {
            auto firma = std::make_unique<TMyAdress>();
            firma->EntryID = QString::number(f);
            firma->FileAs = QStringLiteral("Firma %1").arg(f);
            firma->CompanyName = QStringLiteral("Firma %1 GmbH").arg(f);
            firma->MailingAddressCity = QStringLiteral("Ort %1").arg(f % 97);
            list.push_back(std::move(firma));
            for (int k = 1; k <= kProFirma; ++k) {
                auto p = std::make_unique<TMyAdress>();
                p->EntryID = QStringLiteral("%1-%2").arg(f).arg(k);
                p->FileAs = QStringLiteral("Kontakt %1-%2").arg(f).arg(k);
                p->LastName = QStringLiteral("Name%1").arg(k);
                p->vorg = QString::number(f);
                list.push_back(std::move(p));
            }
        }
    }
};

QStringList plainTexts(const TMyAdress& a)
{
    return {a.FileAs, a.CompanyNameExt(), a.NameExt(), a.MailingAddressStreet, a.MailingAddressPostalCode,
            a.MailingAddressCity};
}

// The same matches as plain rows: passing companies, passing persons under their company.
std::vector<PlainRow> plainRows(const TCustomContacts& src, int feld, const QString& text)
{
    std::vector<PlainRow> rows;
    QHash<QString, int> firmaRow;
    QHash<QString, const TMyAdress*> firmen;
    for (const auto& a : src.AdressList())
        if (a->vorg.isEmpty())
            firmen.insert(a->EntryID, a.get());
    for (const auto& a : src.AdressList())
        if (a->vorg.isEmpty() && a->FilterOK(feld, text, false)) {
            firmaRow.insert(a->EntryID, int(rows.size()));
            rows.push_back({plainTexts(*a), -1, 0, {}});
        }
    for (const auto& a : src.AdressList()) {
        if (a->vorg.isEmpty() || !a->FilterOK(feld, text, false))
            continue;
        auto it = firmaRow.constFind(a->vorg);
        if (it == firmaRow.constEnd()) {
            const TMyAdress* firma = firmen.value(a->vorg);
            if (!firma)
                continue;
            it = firmaRow.insert(a->vorg, int(rows.size()));
            rows.push_back({plainTexts(*firma), -1, 0, {}});
        }
        rows.push_back({plainTexts(*a), *it, 0, {}});
    }
    return rows;
}

bool benchSearch()
{
    BenchContacts src;
    TFrameAdressTree frame;
    frame.resize(900, 600);
    frame.Init(true, &src);
    frame.show();
    QTreeView plain;
    plain.setUniformRowHeights(true);
    PlainModel plainModel(6);
    plain.setModel(&plainModel);
    plain.resize(900, 600);
    plain.show();
    QApplication::processEvents();

    // the frame's search controls, found before the timing
    auto* suchText = frame.findChild<QLineEdit*>(QStringLiteral("EditSuch"));
    auto* baum = frame.findChild<QTreeView*>(QStringLiteral("vst"));
    const int feld = frame.findChild<QComboBox*>(QStringLiteral("cbSuchFeld"))->currentData().toInt();
    // each run types a different text, so that every keystroke really rebuilds
    const QStringList texte{QStringLiteral("Firma 12"), QStringLiteral("Kontakt 34"), QStringLiteral("Firma 5")};
    int n = 0, m = 0;
    BenchRatio spec{
        QStringLiteral("Address tree, search keystroke over %1 addresses").arg(kFirmen * (1 + kProFirma)),
         kSearchLimit,
         {QStringLiteral("tree"),
          [&] {
              suchText->setText(texte[n++ % texte.size()]);
              baum->viewport()->repaint();
          }},
         {QStringLiteral("plain"), [&] {
              plainModel.setRows(plainRows(src, feld, texte[m++ % texte.size()]));
              plain.viewport()->repaint();
          }}};
    spec.floor = kSearchFloor;
    const BenchVerdict v = MeasureRatio(spec);

    // "Kontakt 34" matches persons only: their companies come with them
    suchText->setText(QStringLiteral("Kontakt 34"));
    const std::vector<PlainRow> expected = plainRows(src, feld, QStringLiteral("Kontakt 34"));
    const bool right = frame.GetCount() == int(expected.size()) && frame.GetCount() > 0;
    if (!right)
        std::printf("Address tree: %d rows, expected %d\n", frame.GetCount(), int(expected.size()));
    return v.pass && right;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
    try {
        return benchSearch() ? 0 : 1;
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 2;
    }
}
