/*
 * Shows the options dialog and carries out what its core, m_kern, decides about pages, values and
 * rights. The constructor builds the tree, header and sheets; the first showEvent loads the values
 * into the controls and reads them back. Choosing a tree entry leads to showNode, while commands
 * return outcomes that applyOutcome turns into widget changes. OK collects the controls, lets
 * m_kern save and then writes holidays, options and fonts; a refusal opens its page and keeps the
 * dialog open. Table maintenance reports into the log and progress bar of the same dialog.
 */
#include "DlgOptionen.h"

#include "CommandStates.h"
#include "DatabaseErrorBox.h"
#include "DataWindowRules.h"
#include "DateFunctions.h"
#include "DmStyle.h"
#include "ExtIniFile.h"
#include "FontButton.h"
#include "FormPosition.h"
#include "FrameFeiertg.h"
#include "HelpSystem.h"
#include "MessageDlg.h"
#include "MyJvColorButton.h"
#include "OptionFields.h"
#include "OptionPages.h"
#include "OptionRows.h"
#include "OptionSheetControls.h"
#include "OutcomeBox.h"
#include "ProgramInfo.h"
#include "ShellMsg.h"
#include "TableMaintenance.h"
#include "WindowTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>

namespace {

// Takes the shortcut marks out, so "&Suchen" is read out as "Suchen".
QString optNoAmp(QString s) { return s.remove(QLatin1Char('&')); }

template <class W>
W* optNamed(W* w, const QString& objectName, const QString& accessible)
{
    w->setObjectName(objectName);
    w->setAccessibleName(optNoAmp(accessible));
    return w;
}

// Direct children only, so the radio buttons of a nested group do not shift the index. The
// position in this list is the option's value, which makes the order of creation part of the
// stored meaning.
QList<QRadioButton*> optRadios(QWidget* group) { return group->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly); }

// Reads a control by its type. The row matters only for a combo box, where conv chooses between
// index and text; for other controls an empty row will do.
QVariant optControlValue(QWidget* w, const TOptionRow& row)
{
    if (auto* f = qobject_cast<TFontButton*>(w))
        return f->FontString();
    if (auto* c = qobject_cast<TMyJvColorButton*>(w))
        return c->Color();
    if (auto* c = qobject_cast<QCheckBox*>(w))
        return c->isChecked();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return row.conv == TOptionConv::Index ? QVariant(c->currentIndex()) : QVariant(c->currentText());
    if (auto* s = qobject_cast<QSpinBox*>(w))
        return s->value();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        const QList<QRadioButton*> radios = optRadios(g);
        for (int i = 0; i < radios.size(); ++i)
            if (radios[i]->isChecked())
                return i;
        // A group without a checked button reads as 0, the same as its first choice.
        return 0;
    }
    // An unknown kind of widget gives an invalid QVariant.
    return {};
}

// The counterpart of optControlValue: each control takes back the kind of value it gives there.
void optSetControlValue(QWidget* w, const TOptionRow& row, const QVariant& v)
{
    if (auto* f = qobject_cast<TFontButton*>(w)) {
        f->SetFontString(v.toString());
    } else if (auto* c = qobject_cast<TMyJvColorButton*>(w)) {
        c->SetColor(v.toInt());
    } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
        c->setChecked(v.toBool());
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (row.conv == TOptionConv::Index) {
            // Keeps a stored index within the list: with five entries a 7 selects entry 4, and a
            // -3 becomes -1, no selection. An empty list also comes to -1.
            c->setCurrentIndex(qBound(-1, v.toInt(), c->count() - 1));
        } else if (row.field == TOptionField::MenuStyle) {
            dmStyle().SetComboBoxItemIndex(c, v.toString());
        } else {
            int found = -1;
            // Searches from the end, so of two equal texts the later one is selected. Without a
            // match found stays -1 and the selection is cleared.
            for (int i = c->count() - 1; i >= 0 && found < 0; --i)
                if (c->itemText(i) == v.toString())
                    found = i;
            c->setCurrentIndex(found);
        }
    } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
        s->setValue(v.toInt());
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(v.toString());
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        const QList<QRadioButton*> radios = optRadios(g);
        // An index outside the group leaves the present choice alone.
        if (v.toInt() >= 0 && v.toInt() < radios.size())
            radios[v.toInt()]->setChecked(true);
    }
}

}  // namespace

TDlgOptionen::TDlgOptionen(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgOptionen"));
    setWindowTitle(QStringLiteral("Optionen"));
    setAccessibleName(QStringLiteral("Optionen"));
    // The fonts go into the shared OptionFonts(), which writeOptions later writes back to the same
    // file.
    OptionFonts() = ReadFontSettings(FontsIniFileName());

    auto* main = new QVBoxLayout(this);
    m_split = new QSplitter(Qt::Horizontal, this);
    m_split->setObjectName(QStringLiteral("Split"));
    m_split->setChildrenCollapsible(false);
    m_tree = optNamed(new QTreeWidget(m_split), QStringLiteral("vst"), QStringLiteral("Seiten"));
    m_tree->setHeaderHidden(true);
    // Whole rows would have a screen reader's selection of an entry land on the wrong row:
    // row numbers of a tree count within the parent.
    m_tree->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_tree->setMinimumWidth(160);
    auto* right = new QWidget(m_split);
    auto* rlay = new QVBoxLayout(right);
    rlay->setContentsMargins(0, 0, 0, 0);
    m_header = new QLabel(QStringLiteral("..."), right);
    m_header->setObjectName(QStringLiteral("PanelHeader"));
    m_header->setTextFormat(Qt::PlainText);
    m_header->setMinimumHeight(28);
    QFont hf = m_header->font();
    hf.setBold(true);
    hf.setPointSizeF(hf.pointSizeF() * 1.2);
    m_header->setFont(hf);
    m_header->setAutoFillBackground(true);
    rlay->addWidget(m_header);
    m_stack = new QStackedWidget(right);
    m_stack->setObjectName(QStringLiteral("PageControl"));
    rlay->addWidget(m_stack, 1);
    m_split->addWidget(m_tree);
    m_split->addWidget(right);
    m_split->setStretchFactor(1, 1);
    main->addWidget(m_split, 1);

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = optNamed(buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole), QStringLiteral("OKBtn"), QStringLiteral("OK"));
    ok->setDefault(true);
    optNamed(buttons->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole), QStringLiteral("CancelBtn"),
             QStringLiteral("Abbrechen"));
    auto* help = optNamed(buttons->addButton(QStringLiteral("&Hilfe"), QDialogButtonBox::HelpRole), QStringLiteral("HelpBtn"),
                          QStringLiteral("Hilfe"));
    main->addWidget(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { onOk(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Help contexts of the sheets start at 4000, so the sheet with tag 12 opens context 4012.
    connect(help, &QPushButton::clicked, this, [this] { ShowHelpContext(4000 + m_kern.ShownSheetTag()); });

    buildSheets();
    // A click selects and makes current: the page is shown (and its hook run) once.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // An item that m_nodes does not know gives null and shows nothing, which covers the
        // signals sent while the tree is cleared or filled. The comparison with Shown() stops the
        // second of the two tree signals from showing the page again.
        if (TOptionPage* node = m_nodes.value(item); node && node != m_kern.Shown())
            showNode(node);
    });
    // A screen reader selects an entry without making it current.
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
        if (TOptionPage* node = selected.isEmpty() ? nullptr : m_nodes.value(selected.first()); node && node != m_kern.Shown())
            showNode(node);
    });
    resize(820, 600);
    m_split->setSizes({200, 620});
}

TDlgOptionen::~TDlgOptionen() = default;

void TDlgOptionen::SetRecht(int value)
{
    m_kern.SetRecht(value);
    applyOutcome(m_kern.RechtOutcome());
}

void TDlgOptionen::SetViewEntries(const QStringList& entries)
{
    if (auto* c = findChild<QComboBox*>(QStringLiteral("CBAnsicht"))) {
        c->clear();
        c->addItems(entries);
    }
}

QWidget* TDlgOptionen::Control(const QString& objectName) const { return findChild<QWidget*>(objectName); }

// Null when the field has no control name or no such control exists; the callers check for it.
QWidget* TDlgOptionen::fieldControl(TOptionField field) const
{
    const QString name = OptionFieldControl(field);
    return name.isEmpty() ? nullptr : Control(name);
}

void TDlgOptionen::buildTree()
{
    m_tree->clear();
    m_nodes.clear();
    QMap<TOptionPage*, QTreeWidgetItem*> items;
    // Parents come before their children in this order, so a parent's item is already in the map
    // when its child is created. A node whose parent is not in the map becomes a top-level entry.
    for (TOptionPage* node : OptionPagesPreOrder(m_kern.Pages())) {
        auto* parentNode = static_cast<TOptionPage*>(node->Parent());
        QTreeWidgetItem* item = items.contains(parentNode) ? new QTreeWidgetItem(items.value(parentNode))
                                                           : new QTreeWidgetItem(m_tree);
        item->setText(0, node->Text);
        if (node->isHeader) {
            QFont f = item->font(0);
            f.setBold(true);
            item->setFont(0, f);
            item->setBackground(0, QColor(0xCD, 0xCD, 0xCD));
        }
        items.insert(node, item);
        // The two maps run in opposite directions: items finds the parent's entry while building,
        // m_nodes leads from a chosen entry to its page and outlives this method.
        m_nodes.insert(item, node);
    }
    m_tree->expandAll();
}

// Looks a page up by its number in Name. An unknown number, or a tree not built yet, changes
// nothing.
void TDlgOptionen::ShowPageNumber(const QString& number)
{
    for (auto it = m_nodes.cbegin(); it != m_nodes.cend(); ++it)
        if (it.value()->Name == number) {
            // Making the entry current leads to showNode through the tree's signal, so tree and
            // page stay in step. With a hidden tree in the default-page mode the page is shown
            // directly instead.
            if (m_tree->isVisible() || !m_kern.OnlyDefaultPage())
                m_tree->setCurrentItem(it.key());
            else
                showNode(it.value());
            return;
        }
}

void TDlgOptionen::showNode(TOptionPage* node)
{
    const int tag = OptionSheetTagOf(*node);
    // A page without a sheet of its own shows the empty sheet.
    m_stack->setCurrentWidget(m_sheets.value(tag, m_sheets.value(kEmptySheetTag)));
    // the holidays are read on each showing of their sheet
    std::exception_ptr readError;
    if (tag == kHolidaySheetTag && m_holidays) {
        try {
            m_holidays->Show();
        } catch (const std::exception&) {
            readError = std::current_exception();
        }
    }
    // The read error is passed along instead of thrown: the page still changes, and m_kern makes
    // an outcome of the error that is shown at the end.
    const TOptionenPageOutcome shown = m_kern.ShowPage(node, readError);
    // The table names are filled in again on each showing of this page, after ShowPage has run.
    if (node->Name == QLatin1String("3.03")) {
        if (auto* list = findChild<QListWidget*>(QStringLiteral("lbTables"))) {
            list->clear();
            list->addItems(m_kern.TableNames());
        }
    }
    const TOptionHeader h = m_kern.ShownHeader();
    m_header->setText(h.text);
    QPalette pal = m_header->palette();
    pal.setColor(QPalette::Window, QColor(QRgb(h.background)));
    m_header->setPalette(pal);
    ShowOutcome(openRefusedPage(shown));
}

// Opens the page and focuses the field before the caller shows the message, so the user sees what
// it is about behind the box. It returns its argument so that it can stand inside ShowOutcome.
// From showNode it can lead back there when the refusal names another page.
const TOptionenPageOutcome& TDlgOptionen::openRefusedPage(const TOptionenPageOutcome& outcome)
{
    if (outcome.refused()) {
        ShowPageNumber(outcome.page);
        if (QWidget* w = fieldControl(outcome.optionField))
            w->setFocus();
    }
    return outcome;
}

void TDlgOptionen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog that is hidden and shown again keeps its input; loading a second time would
    // overwrite it.
    if (m_showDone)
        return;
    try {
        if (!RegistryFileName().isEmpty())
            LoadFormPosition(TExtIniTyp::teRegistry, QString(), this, [this](TExtIniFile& ini) {
                const int w = ini.ReadInteger(objectName(), QStringLiteral("Split"), 200);
                // The tree gets at least 120: a stored 80 in a window 820 wide gives 120 and 700.
                m_split->setSizes({qMax(120, w), width() - qMax(120, w)});
            }, true, 0, true, true);
    } catch (const std::exception&) {
        // a damaged position entry leaves the designed size
    }
    const TOptionenStart start = m_kern.Start();
    if (start.tree) {
        buildTree();
        // Has to follow the restored splitter position, which it widens where needed.
        fitTreeWidth();
    }
    if (!start.first.isEmpty())
        ShowPageNumber(start.first);
    if (start.alone) {
        m_tree->hide();
        showNode(m_kern.DefaultPage());
        // The hidden tree's width is taken off the window: 820 with a tree of 200 becomes 620, but
        // not less than 400.
        resize(qMax(400, width() - m_tree->width()), height());
    } else if (!start.page.isEmpty()) {
        ShowPageNumber(start.page);
    }
    if (start.firstSheet)
        m_stack->setCurrentWidget(m_sheets.value(1));
    {
        // A box ticked while loading must not read the controls not loaded yet.
        const QScopedValueRollback loading(m_loading, true);
        applyOutcome(m_kern.Load());
    }
    // Reads back what the controls made of the loaded values, such as an index limited to the
    // list. It comes before MarkLoaded, so m_kern holds the controls' values by then.
    controlsToKern();
    m_kern.MarkLoaded();
    aktion(TOptionAktion::Freigaben, 0);
    // Set last, because done() stores the position only after a complete first showing.
    m_showDone = true;
}

// The tree shows every entry whole, also a remembered narrower splitter position.
void TDlgOptionen::fitTreeWidth()
{
    int widest = 0;
    for (auto it = m_nodes.cbegin(); it != m_nodes.cend(); ++it) {
        // Counts the indentation steps before the text. In a decorated tree an entry one level
        // down has depth 2; with an indentation of 20 and a text of 100 it needs 140.
        int depth = m_tree->rootIsDecorated() ? 1 : 0;
        for (QTreeWidgetItem* p = it.key()->parent(); p; p = p->parent())
            ++depth;
        const QFont font = it.key()->font(0).resolve(m_tree->font());  // the headings are bold
        const int text = QFontMetrics(font).horizontalAdvance(it.key()->text(0));
        widest = qMax(widest, depth * m_tree->indentation() + text);
    }
    // Item margins, the frame and room for a vertical scroll bar.
    const int need = widest + 12 + 2 * m_tree->frameWidth() + m_tree->verticalScrollBar()->sizeHint().width();
    // The minimum only grows here, so a larger one set earlier stays.
    m_tree->setMinimumWidth(qMax(m_tree->minimumWidth(), need));
    const QList<int> sizes = m_split->sizes();
    // Moves the splitter only when the tree is too narrow and keeps the total: 150 and 670 with a
    // minimum of 230 become 230 and 590.
    if (sizes.value(0) < m_tree->minimumWidth()) {
        const int total = sizes.value(0) + sizes.value(1);
        m_split->setSizes({m_tree->minimumWidth(), qMax(0, total - m_tree->minimumWidth())});
    }
}

void TDlgOptionen::controlsToKern()
{
    // Fields without a control are skipped and keep the value m_kern already has.
    for (const TOptionRow& row : OptionRows())
        if (QWidget* w = fieldControl(row.field))
            m_kern.SetValue(row.field, optControlValue(w, row));
}

void TDlgOptionen::onOk()
{
    controlsToKern();
    TOptionenPageOutcome saved = m_kern.Save();
    // The stores are written only after m_kern has accepted the input, so a refused value leaves
    // them untouched.
    if (saved.done())
        saved = writeOptions();
    if (!saved.done()) {
        ShowOutcome(openRefusedPage(saved));
        return;
    }
    accept();
}

TOptionenPageOutcome TDlgOptionen::writeOptions()
{
    // a refused write leaves the ones after it unwritten
    TOptionenWrite step = TOptionenWrite::OutsidePages;
    try {
        // Step names the write in progress and moves on before the next one starts, so the handler
        // can tell m_kern which one failed. What was written before that stays written: when the
        // fonts fail, holidays and options are already stored.
        if (m_holidays && m_holidays->Changed()) {
            m_holidays->Save();
            m_holidaysSaved = true;
        }
        step = TOptionenWrite::Stores;
        if (m_saveOptions)
            m_saveOptions();
        step = TOptionenWrite::Fonts;
        WriteFontSettings(FontsIniFileName(), OptionFonts());
    } catch (const std::exception&) {
        return m_kern.Written(step, std::current_exception());
    }
    return m_kern.Written(TOptionenWrite::None);
}

// QDialog's accept and reject both end here, so the position is kept after OK and after a cancel
// alike.
void TDlgOptionen::done(int result)
{
    if (!m_kern.OnlyDefaultPage() && m_showDone && !RegistryFileName().isEmpty()) {
        try {
            SaveFormPosition(TExtIniTyp::teRegistry, QString(), this, [this](TExtIniFile& ini) {
                ini.WriteInteger(objectName(), QStringLiteral("Split"), m_tree->width());
            }, true, true);
        } catch (const std::exception&) {
            // the position is a convenience; closing must not fail over it
        }
    }
    QDialog::done(result);
}

// Carries out the parts of an outcome in a fixed order: lists and enabling first, then values,
// messages and boxes. The sheets must exist by then, because the log and the progress bar are used
// without a check.
void TDlgOptionen::applyOutcome(const TOptionenCommandOutcome& what)
{
    auto* memo = findChild<QPlainTextEdit*>(QStringLiteral("Memo"));
    if (what.clearLog)
        memo->clear();
    // A negative progress leaves the bar as it is.
    if (what.progress >= 0)
        findChild<QProgressBar*>(QStringLiteral("ProgressBar"))->setValue(what.progress);
    // Cuts a list from its end down to the given length: with five entries and a limit of three,
    // index 3 is removed twice. This comes before the refresh below, which limits an index to the
    // entries left.
    for (const auto& [field, entries] : what.cut)
        if (auto* c = qobject_cast<QComboBox*>(fieldControl(field)))
            while (c->count() > entries)
                c->removeItem(entries);
    for (const auto& [tag, on] : what.sheets)
        if (QWidget* sheet = m_sheets.value(tag))
            sheet->setEnabled(on);
    for (const auto& [field, on] : what.enable) {
        if (QWidget* w = fieldControl(field))
            w->setEnabled(on);
        // The picker buttons that belong to a field follow its state.
        for (QWidget* picker : m_pickers.values(OptionFieldControl(field)))
            picker->setEnabled(on);
    }
    if (what.maintenance != TMaintenanceState::AsIs) {
        const bool running = what.maintenance != TMaintenanceState::Rest;
        Control(QStringLiteral("ProgressBar"))->setEnabled(running);
        // RunningHere switches only the progress bar and leaves the start and stop buttons alone.
        if (what.maintenance != TMaintenanceState::RunningHere) {
            Control(QStringLiteral("btnStart"))->setEnabled(!running);
            Control(QStringLiteral("btnStopMaint"))->setEnabled(running);
        }
    }
    if (what.projectColorsShown)
        Control(QStringLiteral("btnPrjFarben"))->setVisible(*what.projectColorsShown);
    for (const QString& line : what.log)
        memo->appendPlainText(line);
    for (const TOptionRow* row : what.refresh)
        if (QWidget* w = fieldControl(row->field))
            optSetControlValue(w, *row, m_kern.Value(row->field));
    if (TShellHost* host = ShellHost())
        for (const TOptionenSend& send : what.sends)
            host->send(send.message, send.wParam, send.lParam);
    if (!what.open.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(what.open));
    ShowOutcome(openRefusedPage(what.outcome));
    // The dialog opens after the message. Its result goes back to m_kern, whose answer is applied
    // in the same way and may name a further dialog; the chain ends with an outcome that names
    // none.
    if (!what.dialog.isEmpty())
        applyOutcome(m_kern.DialogEnded(what.dialog, RunDialog(what.dialog, this) == mrOk));
}

void TDlgOptionen::runMaintenance()
{
    auto* memo = findChild<QPlainTextEdit*>(QStringLiteral("Memo"));
    auto* list = findChild<QListWidget*>(QStringLiteral("lbTables"));
    // The radio boxes' values are the index of the checked choice, the scope in its order.
    const TMaintenanceStart start = TOptionenKern::MaintenanceStart(
        optControlValue(Control(QStringLiteral("rgAction")), {}).toInt() == 1,
        TMaintenanceScope(optControlValue(Control(QStringLiteral("rgScope")), {}).toInt()),
        list->currentItem() ? list->currentItem()->text() : QString(), m_maintenance && m_maintenance->Running());
    // MaintenanceStart decides from the choices, the selected table and a run still in progress
    // whether anything starts.
    if (!start.run)
        return;
    applyOutcome(start.begin);
    // This scope runs to its end inside the call, so the result is shown at once and the progress
    // bar is switched off here, with no finished signal involved.
    if (start.scope == TMaintenanceScope::ParamTables) {
        // the registry's own tables are few and small
        ShowOutcome(openRefusedPage(m_kern.RunParamTables([memo](const QString& line) { memo->appendPlainText(line); })));
        Control(QStringLiteral("ProgressBar"))->setEnabled(false);
        return;
    }
    // The tables run on a worker thread: the window answers and the run can be cancelled.
    if (!m_maintenance) {
        // Created on the first run and kept for later ones, so the signals are connected once and
        // a line does not appear twice in the log. The dialog owns it as its parent.
        m_maintenance = new TMaintenanceRun(this);
        connect(m_maintenance, &TMaintenanceRun::line, memo, &QPlainTextEdit::appendPlainText);
        connect(m_maintenance, &TMaintenanceRun::progress, findChild<QProgressBar*>(QStringLiteral("ProgressBar")),
                &QProgressBar::setValue);
        connect(m_maintenance, &TMaintenanceRun::finished, this, [this, memo](bool, bool cancelled, const QString& error) {
            // The whole log text goes along with the result, so the closing outcome can depend on
            // what the run reported.
            applyOutcome(TOptionenKern::MaintenanceEnded(cancelled, memo->toPlainText(), error));
        });
    }
    m_maintenance->Start(start.action, start.scope, start.table);
}
