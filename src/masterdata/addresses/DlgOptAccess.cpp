/*
 * Lets the user choose an Access file and table and assign its columns to the fields of table
 * Adress. Data flows in one direction: the file fills the table list, the chosen table fills the
 * column list, and that list fills the combo boxes, in which the assignment held by m_mapping is
 * then selected. The loading steps must therefore run as ladeTabellen, ladeFelder, zeigeMapping.
 * The automatic search changes only m_mapping in memory; OK rebuilds it from the boxes and saves
 * it together with the file, provider and table.
 */
#include "DlgOptAccess.h"

#include "AccessContacts.h"
#include "AdrTreeWork.h"
#include "DialogRunner.h"
#include "DmTables.h"
#include "ExceptionText.h"
#include "Global.h"
#include "MdbAccessReader.h"
#include "MessageDlg.h"
#include "Sprache.h"
#include "SqlExec.h"
#include "VarodanError.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Offered in the provider list at all times; a stored provider equal to it is not listed a second
// time.
const QString kStandardProvider = QStringLiteral("Microsoft.ACE.OLEDB.12.0");

// Falls back to the given UTF-8 text if there is no language table or the entry is empty.
QString accessText(int nr, const char* fallback)
{
    const QString t = SprachStrings() ? SprachStrings()->LoadStr(nr) : QString();
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

// Refills a field box and selects gewaehlt again if the new list has it. Entry 0 is blank and
// means "not assigned". With the fields "Name" and "Ort", "Ort" is found at index 2; an unknown
// name gives -1, which qMax turns into 0, the blank entry.
void setzeFeldListe(QComboBox* box, const QStringList& felder, const QString& gewaehlt)
{
    const QSignalBlocker block(box);
    box->clear();
    box->addItem(QString());
    box->addItems(felder);
    box->setCurrentIndex(qMax(0, box->findText(gewaehlt)));
}

}  // namespace

TDlgOptionenAccess::TDlgOptionenAccess(QWidget* parent, std::function<std::unique_ptr<TAccessReader>()> readers)
    : QDialog(parent), m_readers(std::move(readers))
{
    setObjectName(QStringLiteral("DlgOptionenAccess"));
    setWindowTitle(QStringLiteral("Optionen Access"));
    // A factory and not one reader, because each load creates, opens and closes a reader of its
    // own. A caller can pass another factory; without one, files are read by TMdbAccessReader.
    if (!m_readers)
        m_readers = [] { return std::unique_ptr<TAccessReader>(std::make_unique<TMdbAccessReader>()); };
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setAccessibleName(QStringLiteral("Seiten"));
    auto* db = new QWidget(PageControl);
    auto* felder = new QWidget(PageControl);
    PageControl->addTab(db, QStringLiteral("Datenbank"));
    PageControl->addTab(felder, QStringLiteral("Feldzuordnung"));

    EditFile = new QLineEdit(db);
    EditFile->setAccessibleName(QStringLiteral("Datei"));
    BtnFile = new QToolButton(db);
    BtnFile->setText(QStringLiteral("..."));
    BtnFile->setAccessibleName(QStringLiteral("Datei wählen"));
    cbProvider = new QComboBox(db);
    cbProvider->setObjectName(QStringLiteral("cbProvider"));
    cbProvider->setAccessibleName(QStringLiteral("Provider"));
    cbTable = new QComboBox(db);
    cbTable->setObjectName(QStringLiteral("cbTable"));
    cbTable->setAccessibleName(QStringLiteral("Tabelle"));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(EditFile, 1);
    fileRow->addWidget(BtnFile);
    auto* dbForm = new QFormLayout(db);
    dbForm->addRow(QStringLiteral("Datei:"), fileRow);
    dbForm->addRow(QStringLiteral("Provider:"), cbProvider);
    dbForm->addRow(QStringLiteral("Tabelle:"), cbTable);

    cbSuchbegriff = new QComboBox(felder);
    cbSuchbegriff->setObjectName(QStringLiteral("cbSuchbegriff"));
    cbSuchbegriff->setAccessibleName(QStringLiteral("Suchbegriff"));
    cbID = new QComboBox(felder);
    cbID->setObjectName(QStringLiteral("cbID"));
    cbID->setAccessibleName(QStringLiteral("ID"));
    BtnSuchen = new QPushButton(QStringLiteral("Suchen"), felder);
    BtnSuchen->setObjectName(QStringLiteral("BtnSuchen"));
    BtnSuchen->setAccessibleName(QStringLiteral("Suchen"));
    Grid = new QTableWidget(0, 2, felder);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setAccessibleName(QStringLiteral("Feldzuordnung"));
    const QString feld = accessText(3321, "Feld");
    Grid->setHorizontalHeaderLabels({feld + QStringLiteral(" Varodan"), feld + QStringLiteral(" Access")});
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->verticalHeader()->hide();
    auto* fForm = new QFormLayout;
    fForm->addRow(QStringLiteral("Suchbegriff:"), cbSuchbegriff);
    fForm->addRow(QStringLiteral("ID:"), cbID);
    auto* fl = new QVBoxLayout(felder);
    auto* top = new QHBoxLayout;
    top->addLayout(fForm, 1);
    top->addWidget(BtnSuchen, 0, Qt::AlignTop);
    fl->addLayout(top);
    fl->addWidget(Grid, 1);

    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn = new QPushButton(QStringLiteral("Abbrechen"), this);
    OKBtn->setAccessibleName(QStringLiteral("OK"));
    CancelBtn->setAccessibleName(QStringLiteral("Abbrechen"));
    OKBtn->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(PageControl, 1);
    lay->addLayout(buttons);
    resize(520, 460);

    // the rows of the grid: the fields of table Adress but the two mandatory ones
    // the visible fields of table Adress with their labels, from the catalogue
    QStringList anzeige;
    const TdmTab catalogue;
    // ID and Suchbegr are left out of the grid because they have boxes of their own above it. If
    // the catalogue has no table Adress, the grid simply stays without rows.
    if (const TdmTable* adress = catalogue.FindTableByName(QStringLiteral("Adress")))
        for (const TdmField& f : adress->Fields())
            if (f.Visible && !f.Calculated && f.FieldName.compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0
                && f.FieldName.compare(QLatin1String("Suchbegr"), Qt::CaseInsensitive) != 0) {
                // Both lists grow together, so m_adrFelder[r] is the field name behind grid row r.
                // Reading, searching and saving the assignment rely on this, so the rows must not
                // be sorted or moved.
                m_adrFelder << f.FieldName;
                anzeige << f.DisplayName();
            }
    Grid->setRowCount(int(m_adrFelder.size()));
    for (int r = 0; r < m_adrFelder.size(); ++r) {
        auto* item = new QTableWidgetItem(anzeige[r]);
        // Enabled but neither editable nor selectable: the label is fixed, and only the box next
        // to it takes input.
        item->setFlags(Qt::ItemIsEnabled);
        Grid->setItem(r, 0, item);
        auto* box = new QComboBox(Grid);
        box->setAccessibleName(item->text());
        Grid->setCellWidget(r, 1, box);
    }
    // Serves here only as the holder of the field assignment; tables and columns are read through
    // m_readers.
    m_mapping = std::make_unique<TAccessContacts>(QString(), QString(), QString(), m_readers());

    ChooseFile = [this](const QString& current) {
        return RunOpenFileDialog(this, QString(), current, QStringLiteral("ACCESS-Dateien (*.mdb)"));
    };
    connect(BtnFile, &QToolButton::clicked, this, [this] {
        const QString f = ChooseFile(EditFile->text());
        if (f.isEmpty())
            return;
        EditFile->setText(f);
        // ladeTabellen blocks the signals of cbTable, so the handler for a changed table does not
        // run and the two following steps have to be called here. A cancelled file dialog returns
        // an empty name and leaves everything as it is.
        ladeTabellen();
        ladeFelder();
        zeigeMapping();
    });
    connect(cbTable, &QComboBox::currentIndexChanged, this, [this] {
        ladeFelder();
        zeigeMapping();
    });
    connect(BtnSuchen, &QPushButton::clicked, this, [this] { suchen(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { ok(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TDlgOptionenAccess::~TDlgOptionenAccess() = default;

// The constructor puts a combo box into each grid row, so callers that stay below rowCount() use
// the result without a null check.
QComboBox* TDlgOptionenAccess::feldBox(int row) const { return qobject_cast<QComboBox*>(Grid->cellWidget(row, 1)); }

// Loads the stored options on the first show only; showing the dialog again keeps what the user
// has entered.
void TDlgOptionenAccess::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    const TAdrSourceOptions& o = GlobalVars().AdrSource;
    // providers cannot be listed here: the stored one and the standard one
    cbProvider->clear();
    if (!o.AccessProvider.isEmpty() && o.AccessProvider != kStandardProvider)
        cbProvider->addItem(o.AccessProvider);
    cbProvider->addItem(kStandardProvider);
    // The stored provider was added just above, so findText finds it. Without a stored one,
    // nothing is selected.
    cbProvider->setCurrentIndex(o.AccessProvider.isEmpty() ? -1 : cbProvider->findText(o.AccessProvider));
    EditFile->setText(o.AccessFileName);
    ladeTabellen();
    {
        // ladeTabellen has preselected the first table. Without the blocker, changing to the
        // stored one would already load the fields, and the calls below would read the file a
        // second time. A stored table that the file lacks gives -1, so no table is selected.
        const QSignalBlocker block(cbTable);
        cbTable->setCurrentIndex(o.AccessTableName.isEmpty() ? -1 : cbTable->findText(o.AccessTableName));
    }
    ladeFelder();
    zeigeMapping();
}

// Fills the table list from the file and selects the first entry. An empty file name just empties
// the list; on an error the message is shown and the dialog remains usable.
void TDlgOptionenAccess::ladeTabellen()
{
    const QSignalBlocker block(cbTable);
    cbTable->clear();
    if (EditFile->text().isEmpty())
        return;
    try {
        std::unique_ptr<TAccessReader> r = m_readers();
        r->Open(EditFile->text());
        cbTable->addItems(r->TableNames());
        r->Close();
    } catch (const VarodanError& e) {
        ShowErrorMsg(ExceptionText(e));
    }
    cbTable->setCurrentIndex(cbTable->count() > 0 ? 0 : -1);
}

// Reads the columns of the selected table. They are cleared first, so that after an error, or
// without file or table, the boxes offer the blank entry only and not columns of the previous
// table.
void TDlgOptionenAccess::ladeFelder()
{
    m_accessFelder.clear();
    if (!EditFile->text().isEmpty() && !cbTable->currentText().isEmpty()) {
        try {
            std::unique_ptr<TAccessReader> r = m_readers();
            r->Open(EditFile->text());
            m_accessFelder = r->ReadTable(cbTable->currentText()).columns;
            r->Close();
        } catch (const VarodanError& e) {
            ShowErrorMsg(ExceptionText(e));
        }
    }
    // currentText() is taken as a copy before the box is emptied, so a choice survives if the new
    // table has a column of that name.
    setzeFeldListe(cbSuchbegriff, m_accessFelder, cbSuchbegriff->currentText());
    setzeFeldListe(cbID, m_accessFelder, cbID->currentText());
    for (int r = 0; r < Grid->rowCount(); ++r)
        setzeFeldListe(feldBox(r), m_accessFelder, feldBox(r)->currentText());
}

// Selects in each box the column m_mapping names for its field, replacing the current choice. A
// column that the table does not have is shown as blank.
void TDlgOptionenAccess::zeigeMapping()
{
    setzeFeldListe(cbSuchbegriff, m_accessFelder, m_mapping->FindExtFieldName(QStringLiteral("Suchbegr")));
    setzeFeldListe(cbID, m_accessFelder, m_mapping->FindExtFieldName(QStringLiteral("ID")));
    for (int r = 0; r < Grid->rowCount(); ++r)
        setzeFeldListe(feldBox(r), m_accessFelder, m_mapping->FindExtFieldName(m_adrFelder[r]));
}

// Assigns columns by their labels: the grid text of each field is compared with the column names
// regardless of case, so a column "ORT" goes to the field labelled "Ort". Previous assignments are
// dropped first, including those the search does not find again.
void TDlgOptionenAccess::suchen()
{
    QMap<QString, QString> felder;
    for (int r = 0; r < m_adrFelder.size(); ++r)
        felder.insert(m_adrFelder[r], Grid->item(r, 0)->text());
    const QMap<QString, QString> m = AdrMappingSuchen(m_accessFelder, felder, accessText(6502, "Suchbegriff"));
    m_mapping->ClearMappings();
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        m_mapping->AddMapping(it.key(), it.value());
    zeigeMapping();
}

// Both mandatory boxes are checked before the first write, so a refused OK leaves the global
// options and m_mapping as they were.
void TDlgOptionenAccess::ok()
{
    if (cbSuchbegriff->currentText().isEmpty()) {
        ShowErrorMsg(accessText(4000, "Bitte wählen Sie das Access-Feld für den Suchbegriff."));
        return;
    }
    if (cbID->currentText().isEmpty()) {
        ShowErrorMsg(accessText(4001, "Bitte wählen Sie das Access-Feld für die ID."));
        return;
    }
    TAdrSourceOptions& o = GlobalVars().AdrSource;
    o.AccessFileName = EditFile->text();
    o.AccessProvider = cbProvider->currentText();
    o.AccessTableName = cbTable->currentText();
    // Rebuilt from the boxes, since choices made by hand are not in m_mapping until now. Blank
    // grid boxes are skipped, so unassigned fields get no entry.
    m_mapping->ClearMappings();
    m_mapping->AddMapping(QStringLiteral("Suchbegr"), cbSuchbegriff->currentText());
    m_mapping->AddMapping(QStringLiteral("ID"), cbID->currentText());
    for (int r = 0; r < Grid->rowCount(); ++r)
        if (!feldBox(r)->currentText().isEmpty())
            m_mapping->AddMapping(m_adrFelder[r], feldBox(r)->currentText());
    // Comes after the last AddMapping, because only what m_mapping holds at this moment can be
    // saved.
    m_mapping->SaveMappings();
    accept();
}
