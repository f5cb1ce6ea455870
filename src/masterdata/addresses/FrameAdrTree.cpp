/*
 * Shows the addresses of a contact source as a searchable, sortable tree of companies and contact
 * persons. Any change to the search ends in build(), which filters the source into a new TAdrBaum,
 * hands it to the model, sorts it and then restores expansion and selection. The model serves the
 * view from that tree alone, and its indexes carry row numbers of the tree, so they go stale with
 * every rebuild or sort. Column order, width and visibility live in the view's header, and the
 * model's MainColumn has to follow it. Init() must run first, because without a source build()
 * leaves the tree empty.
 */
#include "FrameAdrTree.h"

#include "Contacts.h"
#include "DialogRunner.h"
#include "ExtIniFile.h"
#include "MyAdress.h"
#include "SelectColumnExt.h"

#include <QAbstractItemModel>
#include <QActionGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A column's title in UTF-8 and its width after a reset.
struct AdrSpalte {
    const char* titel;
    int breite;
};
// The position in this table is the logical column number. adrSpaltenText(), the stored column
// keys and the rules on which columns are hidden use the same numbers, so an entry can't be moved
// or inserted here alone.
const AdrSpalte kAdrSpalten[TFrameAdressTree::kSpalten] = {
    {"Suchbegriff", 100}, {"Firma", 200}, {"Name", 200}, {"Straße", 100}, {"PLZ", 50},        {"Ort", 100},
    {"Telefon", 80},      {"Mobil", 80},  {"E-Mail", 100}, {"Fax", 80},   {"Land", 50},       {"Anrede", 50},
    {"Briefanrede", 50},  {"Nr.", 30},    {"Bemerkung", 100}, {"Kategorie", 0}};

// Gives both the text a cell shows and the text Sortieren() compares, so the order always matches
// what is on screen. A null address gives an empty text, which data() relies on for an invalid
// index.
QString adrSpaltenText(const TMyAdress* a, int column)
{
    if (!a)
        return {};
    switch (column) {
    case 0: return a->FileAs;
    case 1: return a->CompanyNameExt();
    case 2: return a->NameExt();
    case 3: return a->MailingAddressStreet;
    case 4: return a->MailingAddressPostalCode;
    case 5: return a->MailingAddressCity;
    case 6: return a->BusinessTelephoneNumber;
    case 7: return a->MobileTelephoneNumber;
    case 8: return a->Email1Address;
    case 9: return a->BusinessFaxNumber;
    case 10: return a->MailingAddressCountry;
    case 11: return a->Title;
    case 12: return a->Briefanrede;
    case 13: return a->CustomerID;
    case 14: return a->Body;
    case 15: return a->Categories;
    default: return {};
    }
}

}  // namespace

// The rows of one search. An index's internal id is 1 + the number of its row in the tree.
class TAdrTreeModel final : public QAbstractItemModel {
public:
    using QAbstractItemModel::QAbstractItemModel;

    // The tree is swapped inside a model reset because ids handed out earlier are row numbers of
    // the old tree. The view forgets its current row and open branches on a reset, so build() has
    // to restore them afterwards.
    void Setzen(TAdrBaum baum)
    {
        beginResetModel();
        m_baum = std::move(baum);
        endResetModel();
    }
    const TAdrBaum& Baum() const { return m_baum; }
    void Sortieren(int column, bool aufsteigend)
    {
        beginResetModel();
        m_baum.Sortieren([column, aufsteigend](const TMyAdress* a, const TMyAdress* b) {
            // Descending order reverses the test instead of negating the ascending one. Equal
            // texts thus give false both ways, as a strict ordering requires.
            const int c = AdrTextVergleich(adrSpaltenText(a, column), adrSpaltenText(b, column));
            return aufsteigend ? c < 0 : c > 0;
        });
        endResetModel();
    }
    TMyAdress* AdresseOf(const QModelIndex& index) const
    {
        return index.isValid() ? knoten(index).Adresse : nullptr;
    }
    // Zeile is the position among the siblings, while nr counts through the whole tree. Node 5
    // that is the second person of its company becomes row 1 with id 6.
    QModelIndex IndexOfRow(int nr) const
    {
        return createIndex(m_baum.Knoten[size_t(nr)].Zeile, 0, quintptr(nr + 1));
    }
    // The first row in tree order whose address passes.
    QModelIndex Finde(const std::function<bool(const TMyAdress&)>& passt) const
    {
        // Walks the tree with a stack instead of recursion. Lists are pushed in reverse so that
        // the first entry is taken first. With companies A and B, where A has the persons a1 and
        // a2, the stack starts as B, A; taking A leaves B, a2, a1, and the visiting order is A,
        // a1, a2, B.
        std::vector<int> offen(m_baum.Oben.rbegin(), m_baum.Oben.rend());
        while (!offen.empty()) {
            const int nr = offen.back();
            offen.pop_back();
            const TAdrKnoten& k = m_baum.Knoten[size_t(nr)];
            if (passt(*k.Adresse))
                return IndexOfRow(nr);
            offen.insert(offen.end(), k.Kinder.rbegin(), k.Kinder.rend());
        }
        return {};
    }
    // Compares pointers only and never reads through a, so an address that has left the tree is
    // simply not found.
    QModelIndex IndexOf(const TMyAdress* a) const
    {
        return Finde([a](const TMyAdress& x) { return &x == a; });
    }

    // Only column 0 has children, in step with rowCount() and parent(). A row out of range gives
    // an invalid index; First() and the arrow-down handling rely on that when the tree is empty.
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override
    {
        if (parent.isValid() && parent.column() != 0)
            return {};
        const std::vector<int>& liste = parent.isValid() ? knoten(parent).Kinder : m_baum.Oben;
        return row >= 0 && size_t(row) < liste.size() ? createIndex(row, column, quintptr(liste[size_t(row)] + 1))
                                                      : QModelIndex();
    }
    QModelIndex parent(const QModelIndex& child) const override
    {
        if (!child.isValid())
            return {};
        // A negative Eltern marks a top row, which has no parent index.
        const int eltern = knoten(child).Eltern;
        return eltern < 0 ? QModelIndex() : IndexOfRow(eltern);
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        if (!parent.isValid())
            return int(m_baum.Oben.size());
        return parent.column() != 0 ? 0 : int(knoten(parent).Kinder.size());
    }
    int columnCount(const QModelIndex& = {}) const override { return TFrameAdressTree::kSpalten; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole)
            return adrSpaltenText(AdresseOf(index), index.column());
        // The icon depends on vorg alone: empty gives Firma, anything else Person. AdresseOf()
        // can't be null here, since an invalid index has column -1 and never equals MainColumn.
        if (role == Qt::DecorationRole && index.column() == MainColumn && Bilder)
            return AdresseOf(index)->vorg.isEmpty() ? Firma : Person;
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < TFrameAdressTree::kSpalten)
            return QString::fromUtf8(kAdrSpalten[section].titel);
        return {};
    }

    // The logical number of the column shown leftmost, which carries the icon. Code that
    // rearranges the header must bring it up to date.
    int MainColumn = 0;
    bool Bilder = true;
    QIcon Firma, Person;

private:
    // Undoes the offset of IndexOfRow(). The index must be valid: id 0 minus 1 would wrap round to
    // a huge subscript.
    const TAdrKnoten& knoten(const QModelIndex& index) const { return m_baum.Knoten[size_t(index.internalId() - 1)]; }

    TAdrBaum m_baum;
};

TFrameAdressTree::TFrameAdressTree(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameAdressTree"));
    BtnSuchen = new QToolButton(this);
    BtnSuchen->setText(QStringLiteral("Suchen"));
    BtnSuchen->setAccessibleName(QStringLiteral("Suchen"));
    BtnSuchen->setCheckable(true);
    BtnSuchen->setChecked(true);
    BtnSuchen->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    BtnSuchen->setArrowType(Qt::DownArrow);
    PanelSuchen = new QWidget(this);
    auto* lblFeld = new QLabel(QStringLiteral("Suchen in:"), PanelSuchen);
    cbSuchFeld = new QComboBox(PanelSuchen);
    cbSuchFeld->setObjectName(QStringLiteral("cbSuchFeld"));
    cbSuchFeld->setAccessibleName(QStringLiteral("Suchen in"));
    lblFeld->setBuddy(cbSuchFeld);
    auto* lblNach = new QLabel(QStringLiteral("nach"), PanelSuchen);
    EditSuch = new QLineEdit(PanelSuchen);
    EditSuch->setObjectName(QStringLiteral("EditSuch"));
    EditSuch->setAccessibleName(QStringLiteral("Suchtext"));
    lblNach->setBuddy(EditSuch);
    BtnSucheBeenden = new QPushButton(QStringLiteral("Suche beenden"), PanelSuchen);
    BtnSucheBeenden->setObjectName(QStringLiteral("BtnSucheBeenden"));
    BtnSucheBeenden->setAccessibleName(BtnSucheBeenden->text());
    BtnSucheBeenden->hide();
    BtnSuchoptionen = new QToolButton(PanelSuchen);
    BtnSuchoptionen->setText(QStringLiteral("Suchoptionen"));
    BtnSuchoptionen->setAccessibleName(QStringLiteral("Suchoptionen"));
    BtnSuchoptionen->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(BtnSuchoptionen);
    // The group makes the two options exclude each other, so checking one is enough to uncheck the
    // other.
    auto* group = new QActionGroup(menu);
    ActGesamt = menu->addAction(QStringLiteral("Suchen im gesamten Text"));
    ActAnfang = menu->addAction(QStringLiteral("Suchen am Textanfang"));
    for (QAction* a : {ActGesamt, ActAnfang}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    ActGesamt->setChecked(true);
    BtnSuchoptionen->setMenu(menu);
    auto* sl = new QHBoxLayout(PanelSuchen);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->addWidget(lblFeld);
    sl->addWidget(cbSuchFeld);
    sl->addWidget(lblNach);
    sl->addWidget(EditSuch, 1);
    sl->addWidget(BtnSucheBeenden);
    sl->addWidget(BtnSuchoptionen);

    m_model = new TAdrTreeModel(this);
    m_model->Firma = style()->standardIcon(QStyle::SP_DirIcon);
    m_model->Person = style()->standardIcon(QStyle::SP_FileIcon);
    vst = new QTreeView(this);
    vst->setObjectName(QStringLiteral("vst"));
    vst->setAccessibleName(QStringLiteral("Adressen"));
    // The view creates its selection model here, so the connection to currentChanged below has to
    // come later.
    vst->setModel(m_model);
    vst->setUniformRowHeights(true);
    vst->setSelectionBehavior(QAbstractItemView::SelectRows);
    vst->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vst->header()->setSectionsMovable(true);
    vst->header()->setSectionsClickable(true);
    vst->header()->setSortIndicatorShown(true);
    vst->header()->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(BtnSuchen);
    lay->addWidget(PanelSuchen);
    lay->addWidget(vst, 1);

    connect(BtnSuchen, &QToolButton::toggled, this, [this](bool open) {
        PanelSuchen->setVisible(open);
        BtnSuchen->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        if (open)
            EditSuch->setFocus();
    });
    // The "Suche beenden" button merely clears the text; this handler then hides the button and
    // brings back the unfiltered rows.
    connect(EditSuch, &QLineEdit::textChanged, this, [this](const QString& t) {
        BtnSucheBeenden->setVisible(!t.isEmpty());
        build();
    });
    connect(cbSuchFeld, &QComboBox::currentIndexChanged, this, [this] { build(); });
    // The group's triggered signal comes from a user's choice only. SetSearchOnlyFromStart() uses
    // setChecked() and so does not rebuild the rows.
    connect(group, &QActionGroup::triggered, this, [this] { build(); });
    connect(BtnSucheBeenden, &QPushButton::clicked, EditSuch, &QLineEdit::clear);
    connect(vst->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // m_sort outlives the click, so build() can sort the rows of later searches the same way.
        m_sort.Klick(column);
        vst->header()->setSortIndicator(column, m_sort.Aufsteigend ? Qt::AscendingOrder : Qt::DescendingOrder);
        m_model->Sortieren(m_sort.Spalte, m_sort.Aufsteigend);
    });
    connect(vst->header(), &QHeaderView::sectionMoved, this,
            [this] { m_model->MainColumn = vst->header()->logicalIndex(0); });
    connect(vst->header(), &QWidget::customContextMenuRequested, this, &TFrameAdressTree::headerMenu);
    // Without a current row the signal carries a null address, so receivers have to accept one.
    connect(vst->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& cur) { Q_EMIT adressChanged(m_model->AdresseOf(cur)); });
    EditSuch->installEventFilter(this);
    SpaltenZuruecksetzen();
}

// Members such as m_own are destroyed before QWidget deletes the child widgets. The view therefore
// lets go of the model while the address source still exists.
TFrameAdressTree::~TFrameAdressTree() { vst->setModel(nullptr); }

// Resets the columns and the search field, so a stored layout must be read with GroesseLesen2()
// after this call, not before. A source passed in stays the caller's and has to outlive its use
// here.
void TFrameAdressTree::Init(bool mitAnsprechpartnern, TCustomContacts* contacts)
{
    fShowAnsprechpartner = mitAnsprechpartnern;
    if (contacts) {
        // Until build() below, the model still holds rows of the previous source, so nothing in
        // between may read them.
        m_own.reset();
        m_contacts = contacts;
    } else {
        m_own = CreateContacts(true);
        m_contacts = m_own.get();
    }
    // The first item added to an empty box becomes current and would start a rebuild with a
    // half-filled list. The single build() below replaces that.
    const QSignalBlocker block(cbSuchFeld);
    cbSuchFeld->clear();
    for (int i = 0; i < TCustomContacts::ContactFieldsCount(); ++i) {
        const TContactField* f = TCustomContacts::GetContactFields(i);
        // The field's ID travels as item data, and build() filters by it, so the order of the list
        // doesn't matter to the search.
        if (f && f->IsSearchField)
            cbSuchFeld->addItem(f->DisplayName.isEmpty() ? f->FieldName : f->DisplayName, f->ID);
    }
    cbSuchFeld->setCurrentIndex(cbSuchFeld->count() > 0 ? 0 : -1);
    build();
    SpaltenZuruecksetzen();
}

void TFrameAdressTree::Refresh(bool reload)
{
    // The source is read again before the rows are built from it. Without reload, build() works on
    // the addresses the source already holds.
    if (reload && m_contacts)
        m_contacts->ReadAdressListNames(QString(), false);
    build();
}

bool TFrameAdressTree::fSearchOnlyFromStart() const { return ActAnfang->isChecked(); }

void TFrameAdressTree::FocusSearch()
{
    if (BtnSuchen->isChecked())
        EditSuch->setFocus();
}

void TFrameAdressTree::SetSearchOnlyFromStart(bool on) { (on ? ActAnfang : ActGesamt)->setChecked(true); }

void TFrameAdressTree::build()
{
    if (!m_contacts) {
        m_model->Setzen({});
        return;
    }
    // Has to be fetched before Setzen(), whose reset clears the current row.
    TMyAdress* vorher = GetSelectedAdress();
    const QString text = EditSuch->text();
    // With no field selected the data is invalid and converts to 0.
    const int feld = cbSuchFeld->currentData().toInt();
    const bool anfang = fSearchOnlyFromStart();
    auto passt = [&text, feld, anfang](const TMyAdress& a) { return a.FilterOK(feld, text, anfang); };
    // a search always shows contact persons, so that a person's company can be found by him
    m_model->Setzen(AdrBaumBauen(*m_contacts, passt, fShowAnsprechpartner || !text.isEmpty(), fExpandFirstAdress));
    // Sorting resets the model again, so it must come before the expanding and selecting below,
    // which it would undo.
    m_model->Sortieren(m_sort.Spalte, m_sort.Aufsteigend);
    const TAdrBaum& baum = m_model->Baum();
    for (size_t i = 0; i < baum.Knoten.size(); ++i)
        if (baum.Knoten[i].Expanded)
            vst->expand(m_model->IndexOfRow(int(i)));
    // the chosen address stays chosen while it is among the rows
    const QModelIndex wieder = vorher ? m_model->IndexOf(vorher) : QModelIndex();
    if (wieder.isValid()) {
        // A person's row is only visible when his company is open. For a top row the parent is
        // invalid and expand() does nothing.
        vst->expand(wieder.parent());
        vst->setCurrentIndex(wieder);
        vst->scrollTo(wieder);
    }
}

TMyAdress* TFrameAdressTree::GetSelectedAdress() const { return m_model->AdresseOf(vst->currentIndex()); }

// Counts companies and contact persons alike, also those under a collapsed company.
int TFrameAdressTree::GetCount() const { return int(m_model->Baum().Knoten.size()); }

// An invalid index leaves the current row as it is. Callers can thus pass on the result of a
// failed search, or a step beyond the first or last row, without checking it.
void TFrameAdressTree::select(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    vst->setCurrentIndex(index);
    vst->scrollTo(index);
    vst->setFocus();
}

// Looks only among the rows the current search has left. When nothing matches, the selection stays
// and the result is false.
bool TFrameAdressTree::SelectAdressByID(const QString& entryId)
{
    const QModelIndex i = m_model->Finde([&entryId](const TMyAdress& a) { return a.EntryID == entryId; });
    select(i);
    return i.isValid();
}

// Takes the first match in the order now shown, ignoring case: "mei" finds "Meier". An empty name
// matches the first row.
bool TFrameAdressTree::SelectAdressByName(const QString& name)
{
    const QModelIndex i =
        m_model->Finde([&name](const TMyAdress& a) { return a.FileAs.startsWith(name, Qt::CaseInsensitive); });
    select(i);
    return i.isValid();
}

void TFrameAdressTree::FillAdress(TMyAdress* adress)
{
    if (m_contacts && adress)
        m_contacts->FillAdress(adress);
}

void TFrameAdressTree::First() { select(m_model->index(0, 0)); }

void TFrameAdressTree::Last()
{
    QModelIndex last;
    // indexBelow() steps through the rows as displayed, so the last one is a contact person only
    // if his company is expanded.
    for (QModelIndex i = m_model->index(0, 0); i.isValid(); i = vst->indexBelow(i))
        last = i;
    select(last);
}

void TFrameAdressTree::Prior() { select(vst->indexAbove(vst->currentIndex())); }

// Without a current row it starts at the first one, whereas Prior() then does nothing.
void TFrameAdressTree::Next()
{
    const QModelIndex cur = vst->currentIndex();
    select(cur.isValid() ? vst->indexBelow(cur) : m_model->index(0, 0));
}

bool TFrameAdressTree::eventFilter(QObject* watched, QEvent* event)
{
    // arrow down leaves the search box for the row after the first one
    if (watched == EditSuch && event->type() == QEvent::KeyRelease
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
        const QModelIndex first = m_model->index(0, 0);
        if (first.isValid()) {
            vst->setFocus();
            // If the first company has persons, it is opened and its first person chosen;
            // otherwise the second top row is. With a single row and no persons only the focus
            // moves.
            if (m_model->rowCount(first) > 0) {
                vst->expand(first);
                select(m_model->index(0, 0, first));
            } else if (m_model->rowCount() > 1) {
                select(m_model->index(1, 0));
            }
        }
        // The key release is consumed even when the tree is empty.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFrameAdressTree::SpaltenZuruecksetzen()
{
    QHeaderView* h = vst->header();
    for (int i = 0; i < kSpalten; ++i) {
        // Going from left to right, section i is always at place i or further right, so moving it
        // never disturbs the places 0 to i-1 already set.
        h->moveSection(h->visualIndex(i), i);
        // The width 0 of "Kategorie" is raised to 1.
        h->resizeSection(i, qMax(kAdrSpalten[i].breite, 1));
        // Columns 0 to 5 are visible after a reset and the rest hidden. The flat list also hides 1
        // and 2, leaving 0, 3, 4 and 5.
        h->setSectionHidden(i, i > 5 || (m_flach && (i == 1 || i == 2)));
    }
    if (m_flach)
        h->resizeSection(0, 198);
    m_model->MainColumn = h->logicalIndex(0);
}

// Ends with a column reset, so a stored layout has to be read after this call.
void TFrameAdressTree::SetFlach(bool on)
{
    m_flach = on;
    vst->setRootIsDecorated(!on);
    vst->setIndentation(on ? 0 : 20);
    m_model->Bilder = !on;
    SpaltenZuruecksetzen();
}

void TFrameAdressTree::headerMenu(const QPoint& pos)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("Spalten &zurücksetzen"), this, &TFrameAdressTree::SpaltenZuruecksetzen);
    menu.addAction(QStringLiteral("Spalten &bearbeiten"), this, &TFrameAdressTree::spaltenBearbeiten);
    menu.exec(vst->header()->mapToGlobal(pos));
}

void TFrameAdressTree::spaltenBearbeiten()
{
    TfrmSelectColumnExt dlg(this);
    dlg.setWindowTitle(QStringLiteral("Spalten wählen"));
    QHeaderView* h = vst->header();
    // Columns are offered in their current visual order with the logical number as tag. The tag
    // still identifies a column after the user has rearranged the list.
    for (int v = 0; v < kSpalten; ++v) {
        const int logical = h->logicalIndex(v);
        dlg.AddColumn(QString::fromUtf8(kAdrSpalten[logical].titel), !h->isSectionHidden(logical), logical);
    }
    dlg.move(mapToGlobal(QPoint(0, h->height())));
    if (RunDialog(dlg) != QDialog::Accepted)
        return;
    for (int i = 0; i < dlg.Count(); ++i) {
        const int logical = dlg.TagAt(i);
        // Filling the places from left to right keeps those already set, as in
        // SpaltenZuruecksetzen().
        h->moveSection(h->visualIndex(logical), i);
        h->setSectionHidden(logical, !dlg.CheckedAt(i));
    }
    m_model->MainColumn = h->logicalIndex(0);
}

// Column layout and roll-out state go to the caller's section, the search settings to a section
// named after the frame itself. GroesseLesen2() must use the same split.
void TFrameAdressTree::GroesseSpeichern2(const QString& section, TExtIniFile& ini) const
{
    ini.WriteBool(section, QStringLiteral("RollOutSuchCollapsed"), !BtnSuchen->isChecked());
    const QHeaderView* h = vst->header();
    for (int i = 0; i < kSpalten; ++i) {
        TAdrColumn c;
        c.Index = i;
        c.Position = h->visualIndex(i);
        c.Width = h->sectionSize(i);
        c.Visible = !h->isSectionHidden(i);
        ini.WriteString(section, AdrColKey(i), AdrColText(c));
    }
    ini.WriteInteger(objectName(), QStringLiteral("SuchFeldIndex"), cbSuchFeld->currentIndex());
    ini.WriteBool(objectName(), QStringLiteral("SearchOnlyFromStart"), fSearchOnlyFromStart());
}

// Needs the search fields that Init() fills in; with an empty list the stored field is ignored.
void TFrameAdressTree::GroesseLesen2(const QString& section, TExtIniFile& ini)
{
    BtnSuchen->setChecked(!ini.ReadBool(section, QStringLiteral("RollOutSuchCollapsed"), false));
    QHeaderView* h = vst->header();
    std::vector<TAdrColumn> stored;
    for (int i = 0; i < kSpalten; ++i) {
        TAdrColumn c;
        c.Index = i;
        // Position stays -1 unless the stored text supplies one. Such a column keeps its place and
        // width, and is hidden if its number is above 5.
        c.Position = -1;
        AdrColLesen(ini.ReadString(section, AdrColKey(i), QString()), c);
        if (c.Position >= 0)
            stored.push_back(c);
        else if (i > 5)
            h->setSectionHidden(i, true);
    }
    // Each move shifts other sections, so places are filled in ascending order. If columns 0, 1
    // and 2 have positions 2, 0 and 1, column 1 goes to 0, then 2 to 1, then 0 to 2.
    std::stable_sort(stored.begin(), stored.end(),
                     [](const TAdrColumn& a, const TAdrColumn& b) { return a.Position < b.Position; });
    for (const TAdrColumn& c : stored) {
        // A stored position beyond the last column, such as 20, is cut to 15.
        h->moveSection(h->visualIndex(c.Index), qBound(0, c.Position, kSpalten - 1));
        h->resizeSection(c.Index, c.Width);
        h->setSectionHidden(c.Index, !c.Visible);
    }
    m_model->MainColumn = h->logicalIndex(0);
    const int feld = ini.ReadInteger(objectName(), QStringLiteral("SuchFeldIndex"), 0);
    if (feld >= 0 && feld < cbSuchFeld->count())
        cbSuchFeld->setCurrentIndex(feld);
    SetSearchOnlyFromStart(ini.ReadBool(objectName(), QStringLiteral("SearchOnlyFromStart"), false));
}
