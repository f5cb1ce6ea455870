/*
 * Shows the window that starts and stops a synchronisation and displays its progress and results.
 * The run itself belongs to a TSyncController; the window only calls Start and Stop and follows
 * the signals Notify, RunningChanged and Ended, so it can be opened while a run is going on and
 * picks up its state. Results travel from the controller's TSyncCounter through SyncResultGroups
 * into the tree of TFrameGridSync. The controls must exist before the signals are connected, and
 * the options are loaded from PrgData when the window is first shown.
 */
#include "DialogSynchronisieren.h"

#include "AnimationThread.h"
#include "ExceptionText.h"
#include "HelpSystem.h"
#include "MessageDlg.h"
#include "MyVirtualStringTree.h"
#include "PrgData.h"
#include "ShellMsg.h"
#include "Sprache.h"
#include "SyncController.h"
#include "VarodanError.h"
#include "VstGridModel.h"
#include "WindowTable.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <exception>

namespace {

constexpr int kSyncHelpContext = 520;

QString syncWindowText(int id, const QString& repl = QString())
{
    const TSprachStringsTxt* texts = SprachStrings();
    // Without loaded texts only the replacement is left, so a count still appears as a bare number
    // and other texts are empty.
    return texts ? texts->GetMsgString(id, repl) : repl;
}

// Counts stand right-aligned in their column.
class TRightAlignDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call fills the option from the model, including the alignment, so the override
        // has to come after it.
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
};

}  // namespace

// Keeps the grouping and wording apart from the grid. Zero counts are kept too, so the result
// always has the same rows.
QList<TSyncResultGroup> SyncResultGroups(const TSyncCounter& c)
{
    const QString abgeholt = QStringLiteral("vom Server abgeholt");
    const QString geloescht = QStringLiteral("lokal gelöscht");
    return {
        {QStringLiteral("Zeiten"),
         {{QStringLiteral("Neue gesendet"), c.ZeitSendNeu},
          {QStringLiteral("geänderte gesendet"), c.ZeitSendEdit},
          {QStringLiteral("am Server gelöscht"), c.ZeitSendDel},
          {abgeholt, c.ZeitEmpfNeu},
          {geloescht, c.ZeitEmpfDel}}},
        {QStringLiteral("Projekte"), {{abgeholt, c.PrjEmpfNeu}, {geloescht, c.PrjEmpfDel}}},
        {QStringLiteral("Teilleistungen"), {{abgeholt, c.TeillstEmpfNeu}, {geloescht, c.TeillstEmpfDel}}},
        {QStringLiteral("Vorgänge"), {{abgeholt, c.VorgangEmpfNeu}, {geloescht, c.VorgangEmpfDel}}},
        {QStringLiteral("Tätigkeiten"), {{abgeholt, c.TaetigEmpfNeu}, {geloescht, c.TaetigEmpfDel}}},
        {QStringLiteral("Zeitparameter"),
         {{QStringLiteral("neu"), c.ZeitParamNeu},
          {QStringLiteral("geändert"), c.ZeitParamEdit},
          {QStringLiteral("entfernt"), c.ZeitParamDel}}},
    };
}

QString UnsentCountText(int count)
{
    // 0 gives no text, 1 has a text of its own, and from 2 on the number is inserted into the
    // plural text.
    if (count <= 0)
        return {};
    if (count == 1)
        return syncWindowText(12315);
    return syncWindowText(12314, QString::number(count));
}

// -- result grid

TFrameGridSync::TFrameGridSync(QWidget* parent) : TFrameGridCustom(parent)
{
    setObjectName(QStringLiteral("FrameGrid"));
    PopupEnabled = false;
    SetColumns({QStringLiteral("Aktion"), QStringLiteral("Anzahl")}, {220, 80});
    // The view does not take ownership of a column delegate; the parent vst is what deletes it.
    vst->setItemDelegateForColumn(1, new TRightAlignDelegate(vst));
    vst->setAccessibleName(QStringLiteral("Ergebnisse"));
    ResetDataList();
}

// The casts in CellText and FillResults depend on the list holding only TSyncRecData items, so
// this has to stay the type created here.
std::unique_ptr<TVstGridDataCustom> TFrameGridSync::CreateItem() { return std::make_unique<TSyncRecData>(); }

QString TFrameGridSync::CellText(const TVstGridDataCustom* item, int column) const
{
    if (column == 0)
        return item->Name;
    // Headers have no count of their own and leave the column empty; a result row shows its number
    // even if it is 0.
    if (column == 1 && item->Typ != stHeader)
        return QString::number(static_cast<const TSyncRecData*>(item)->Anzahl);
    return {};
}

void TFrameGridSync::FillResults(const TSyncCounter& c)
{
    // Drops the previous results first, as the grid is filled again after each run.
    DataList()->Clear();
    for (const TSyncResultGroup& g : SyncResultGroups(c)) {
        auto header = std::make_unique<TSyncRecData>();
        header->Typ = stHeader;
        header->Name = g.header;
        // The list takes the header over, and the returned pointer is needed to hang the rows
        // below it. The local header is empty after the move.
        auto* h = static_cast<TSyncRecData*>(DataList()->AddChild(std::move(header)));
        for (const TSyncResultRow& r : g.rows) {
            auto row = std::make_unique<TSyncRecData>();
            row->Name = r.name;
            row->Anzahl = r.anzahl;
            h->AddChild(std::move(row));
        }
    }
    // The tree is built from the finished data, and only then are there nodes to expand.
    FillGrid();
    ExpandAll();
}

// -- window

TDialogSynchronisieren::TDialogSynchronisieren(const TWindowRequest& request, TSyncController* controller)
    : TvroChildForm(request.name.isEmpty() ? QStringLiteral("FrmSync") : request.name, request.right % 100,
                    request.readFilter, request.writeFilter, request.iniFileName),
      m_controller(controller ? controller : &SyncController())
{
    setObjectName(QStringLiteral("FrmSync"));
    setWindowTitle(QStringLiteral("Synchronisieren"));
    setAccessibleName(QStringLiteral("Synchronisieren"));
    // Has to come first: the lines below use FrameGrid, and the slots write to labels created
    // there.
    buildControls();
    // Shows the counts the controller already holds, so results of an earlier run are visible at
    // once.
    FrameGrid->FillResults(m_controller->LastCounter());
    // Passing this as context ends the connection with the window, while the controller may live
    // on and keep sending.
    connect(m_controller, &TSyncController::Notify, this, [this](const QString& msg) { lbMsgSync->setText(msg); });
    connect(m_controller, &TSyncController::RunningChanged, this, &TDialogSynchronisieren::runningChanged);
    connect(m_controller, &TSyncController::Ended, this, &TDialogSynchronisieren::ended);
}

TDialogSynchronisieren::~TDialogSynchronisieren() = default;

void TDialogSynchronisieren::buildControls()
{
    QWidget* client = ClientWidget();
    auto* main = new QVBoxLayout(client);

    auto* zeitraumRow = new QHBoxLayout;
    auto* label1 = new QLabel(QStringLiteral("Zeitraum:"), client);
    label1->setObjectName(QStringLiteral("Label1"));
    cbZeitraum = new QComboBox(client);
    cbZeitraum->setObjectName(QStringLiteral("cbZeitraum"));
    cbZeitraum->setAccessibleName(QStringLiteral("Zeitraum"));
    cbZeitraum->addItems({QStringLiteral("1 Woche"), QStringLiteral("2 Wochen"), QStringLiteral("1 Monat"),
                          QStringLiteral("2 Monate"), QStringLiteral("3 Monate"), QStringLiteral("6 Monate")});
    // Index 2 is "1 Monat". FormShow replaces it with the stored choice, and its range check has
    // to match the six entries added here.
    cbZeitraum->setCurrentIndex(2);
    label1->setBuddy(cbZeitraum);
    zeitraumRow->addWidget(label1);
    zeitraumRow->addWidget(cbZeitraum);
    zeitraumRow->addStretch(1);
    main->addLayout(zeitraumRow);

    cbSyncZeiten = new QCheckBox(QStringLiteral("Zeiten synchronisieren"), client);
    cbSyncZeiten->setObjectName(QStringLiteral("cbSyncZeiten"));
    cbSyncZeiten->setAccessibleName(cbSyncZeiten->text());
    cbSyncZeiten->setChecked(true);
    main->addWidget(cbSyncZeiten);
    cbDownload = new QCheckBox(QStringLiteral("Stammdaten von Server holen"), client);
    cbDownload->setObjectName(QStringLiteral("cbDownload"));
    cbDownload->setAccessibleName(cbDownload->text());
    main->addWidget(cbDownload);
    auto* radios = new QVBoxLayout;
    // Indents the two choices to show that they belong to the download box above.
    radios->setContentsMargins(20, 0, 0, 0);
    rbStammSync = new QRadioButton(QStringLiteral("synchronisieren"), client);
    rbStammSync->setObjectName(QStringLiteral("rbStammSync"));
    rbStammSync->setAccessibleName(QStringLiteral("Stammdaten synchronisieren"));
    rbStammSync->setChecked(true);
    rbStammNeu = new QRadioButton(QStringLiteral("komplett neu laden"), client);
    rbStammNeu->setObjectName(QStringLiteral("rbStammNeu"));
    rbStammNeu->setAccessibleName(QStringLiteral("Stammdaten komplett neu laden"));
    radios->addWidget(rbStammSync);
    radios->addWidget(rbStammNeu);
    main->addLayout(radios);
    connect(cbDownload, &QCheckBox::toggled, this, [this] { cbDownloadClick(); });
    // The box starts unchecked without sending toggled, so the radio buttons are disabled by hand
    // here.
    cbDownloadClick();

    auto* runRow = new QHBoxLayout;
    btnSync = new QPushButton(QStringLiteral("Start"), client);
    btnSync->setObjectName(QStringLiteral("btnSync"));
    btnSync->setAccessibleName(btnSync->text());
    btnSync->setAutoDefault(false);
    connect(btnSync, &QPushButton::clicked, this, [this] { btnSyncClick(); });
    ActivityIndicator = new QWidget(client);
    ActivityIndicator->setObjectName(QStringLiteral("ActivityIndicator"));
    ActivityIndicator->setAccessibleName(QStringLiteral("Synchronisation läuft"));
    ActivityIndicator->setFixedSize(120, 8);
    runRow->addWidget(btnSync);
    runRow->addWidget(ActivityIndicator);
    runRow->addStretch(1);
    main->addLayout(runRow);

    lbMsgSync = new QLabel(client);
    lbMsgSync->setObjectName(QStringLiteral("lbMsgSync"));
    // A screen reader reads the labels' texts; a service's reason is never markup.
    lbMsgSync->setTextFormat(Qt::PlainText);
    lbMsgSync->setWordWrap(true);
    main->addWidget(lbMsgSync);
    lbAnzSync = new QLabel(client);
    lbAnzSync->setObjectName(QStringLiteral("lbAnzSync"));
    lbAnzSync->setTextFormat(Qt::PlainText);
    main->addWidget(lbAnzSync);

    auto* group = new QGroupBox(QStringLiteral("Ergebnisse"), client);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* groupLayout = new QVBoxLayout(group);
    FrameGrid = new TFrameGridSync(group);
    FrameGrid->setMinimumHeight(180);
    groupLayout->addWidget(FrameGrid);
    main->addWidget(group, 1);

    auto* buttons = new QHBoxLayout;
    HelpBtn = new QPushButton(QStringLiteral("&Hilfe"), client);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    HelpBtn->setAccessibleName(QStringLiteral("Hilfe"));
    HelpBtn->setAutoDefault(false);
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelpContext(kSyncHelpContext); });
    btnClose = new QPushButton(QStringLiteral("Schließen"), client);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAccessibleName(QStringLiteral("Schließen"));
    btnClose->setAutoDefault(false);
    connect(btnClose, &QPushButton::clicked, this, [this] { close(); });
    buttons->addWidget(HelpBtn);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    main->addLayout(buttons);
    // Brings button, animation and message in line with a run that may already be going on. It
    // uses btnSync, ActivityIndicator and lbMsgSync, so it must stay behind their creation.
    runningChanged(m_controller->Running());
}

bool TDialogSynchronisieren::SyncLaeuft() const { return m_controller->Running(); }

void TDialogSynchronisieren::showEvent(QShowEvent* event)
{
    TvroChildForm::showEvent(event);
    // A window can be shown several times. The stored options are loaded only the first time, so
    // hiding and showing again keeps the user's choices; the count of unsent times is refreshed on
    // each showing.
    if (!m_formShown) {
        m_formShown = true;
        FormShow();
    }
    ShowUnsentCount();
}

void TDialogSynchronisieren::FormShow()
{
    TPrgData& prg = PrgData();
    prg.Load();
    // A stored index outside 0 to 5 falls back to 2, "1 Monat".
    cbZeitraum->setCurrentIndex(prg.ZeitraumIndex >= 0 && prg.ZeitraumIndex <= 5 ? prg.ZeitraumIndex : 2);
    // Suggests the download unless the last synchronisation was today.
    cbDownload->setChecked(prg.LastSyncDate != QDate::currentDate());
    // setChecked sends toggled only if the state changes, so the radio buttons are updated here in
    // either case.
    cbDownloadClick();
    // Takes up the current message of a run in progress. Otherwise it clears the label, including
    // an end text of an earlier run that runningChanged set while the window was built.
    lbMsgSync->setText(SyncLaeuft() ? m_controller->NotifyMsg() : QString());
}

qint64 TDialogSynchronisieren::ShellMessage(ShellMsg msg, const QVariant& wParam, const QVariant& lParam)
{
    const qint64 r = TvroChildForm::ShellMessage(msg, wParam, lParam);
    // A non-zero wParam means the window became active. Times may have been entered elsewhere in
    // the meantime, so the count is taken again.
    if (msg == ShellMsg::WindowActivated && wParam.toInt() != 0)
        ShowUnsentCount();
    return r;
}

void TDialogSynchronisieren::closeEvent(QCloseEvent* event)
{
    // The run goes on to its end handling in the controller; it only is asked to stop.
    m_controller->Stop();
    TvroChildForm::closeEvent(event);
}

void TDialogSynchronisieren::cbDownloadClick()
{
    // Disabling keeps the radio buttons' selection, so it is back when the download is switched on
    // again.
    rbStammSync->setEnabled(cbDownload->isChecked());
    rbStammNeu->setEnabled(cbDownload->isChecked());
}

void TDialogSynchronisieren::ShowUnsentCount()
{
    try {
        // Reads the database each time instead of keeping a count, so the label is right after
        // entries and after runs.
        lbAnzSync->setText(UnsentCountText(TPellixSynchronize::CountUnsentTimes()));
    } catch (const std::exception&) {
        lbAnzSync->clear();  // no database: nothing to count
    }
}

void TDialogSynchronisieren::btnSyncClick()
{
    // The one button does both jobs: during a run it asks the controller to stop. The button text
    // changes only when the controller reports the end through RunningChanged.
    if (SyncLaeuft()) {
        lbMsgSync->setText(syncWindowText(12300));
        m_controller->Stop();
        return;
    }
    // With neither times nor master data chosen there would be nothing to do, so no run is
    // started.
    if (!cbDownload->isChecked() && !cbSyncZeiten->isChecked()) {
        ShowInfoMsg(syncWindowText(12301));
        return;
    }
    // The chosen period governs this run's download and the next ones.
    TPrgData& prg = PrgData();
    // Set before Start so that this run already uses it.
    prg.ZeitraumIndex = cbZeitraum->currentIndex();
    try {
        prg.Save();
    } catch (const std::exception& e) {
        // A failed save is reported but does not prevent the run; the chosen period still stands
        // in prg for this session.
        ShowErrorMsg(ExceptionText(e));
    }
    lbMsgSync->clear();
    // The third value is the radio button's state even when the download is off and the button is
    // disabled.
    m_controller->Start(cbDownload->isChecked(), cbSyncZeiten->isChecked(), rbStammNeu->isChecked());
}

void TDialogSynchronisieren::runningChanged(bool running)
{
    btnSync->setText(running ? syncWindowText(14178) : QStringLiteral("Start"));
    // The accessible name follows the text, or a screen reader would go on announcing "Start"
    // during a run.
    btnSync->setAccessibleName(btnSync->text());
    // The pointer doubles as the mark that an animation is running, so a repeated signal with the
    // same state neither starts a second one nor stops one twice.
    if (running && !m_animation) {
        m_animation = new TAnimationThread(ActivityIndicator, ActivityIndicator->rect(), palette().color(QPalette::Window),
                                           QColor(0x33, 0x66, 0xCC), 25, false);
    } else if (!running && m_animation) {
        m_animation->Terminate();
        // Cleared so that the next run creates a new animation.
        m_animation = nullptr;
    }
    // The end text stands before the service's messages are shown.
    if (!running && !m_controller->EndText().isEmpty())
        lbMsgSync->setText(m_controller->EndText());
}

void TDialogSynchronisieren::ended()
{
    // The counts are read again here because the grid is not updated while the run goes on. Sent
    // times also change the number of unsent ones, hence the recount.
    FrameGrid->FillResults(m_controller->LastCounter());
    ShowUnsentCount();
}

void RegisterMobileSyncWindows()
{
    RegisterWindowFactory(QStringLiteral("FrmSync"), [](const TWindowRequest& request) -> QWidget* {
        // Passes no controller, so a window opened this way uses the shared SyncController().
        // Another one can be handed in through the constructor.
        return new TDialogSynchronisieren(request);
    });
}
