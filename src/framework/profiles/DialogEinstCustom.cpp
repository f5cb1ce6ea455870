/*
 * Turns the values of a dialog's named controls into the text lines of a settings profile and
 * applies such text to the controls again. Saving runs from the bar's button through
 * EinstellungenSpeichern() and ProfileLines() to writeWidget(). Loading starts at the first show,
 * in the picker or with a lookup by name or ID, sets m_aktDbid and then goes through
 * EinstellungenLesen() and ApplyProfileText() to applyValue(). m_aktDbid ties the bar to the
 * store, so it has to be set before a profile is read or written. Subclasses adjust keys, values,
 * grid cells and frames through virtual hooks called at fixed points of both paths.
 */
#include "DialogEinstCustom.h"

#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "DialogEinstSave.h"
#include "DialogRunner.h"
#include "EinstFrame.h"
#include "EinstStandard.h"
#include "EinstText.h"
#include "EinstWork.h"
#include "ExceptionText.h"
#include "MessageDlg.h"
#include "PopFormButton.h"
#include "PopupFormWahlDlgEinst.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TextValueControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTextEdit>

#include <exception>
#include <functional>

namespace {

// Falls back to the bare number when there is no text table or the text is empty, so a message box
// is not blank: ID 302 with "Standard" becomes "302 Standard".
QString einstDlgMsg(int id, const QString& repl = QString())
{
    const TSprachStringsTxt* s = SprachStrings();
    const QString text = s ? s->GetMsgString(id, repl) : QString();
    return text.isEmpty() ? QString::number(id) + (repl.isEmpty() ? QString() : QStringLiteral(" ") + repl) : text;
}

// Decides what profileWidgets() collects. A type added here also needs a branch in writeWidget()
// and applyValue(), otherwise its widget is collected but neither written nor restored.
bool isEinstControl(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QCheckBox*>(w) ||
           qobject_cast<const QRadioButton*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QListWidget*>(w) || qobject_cast<const QTableWidget*>(w) ||
           dynamic_cast<const TTextValueControl*>(w) || dynamic_cast<const TFrame*>(w);
}

// Restores a flag when a scope ends, also after an exception.
class TEinstFlagGuard final {
public:
    // Keeps the flag by reference, so the flag must outlive the guard. Because the old value is
    // restored rather than a fixed true, guards on the same flag can be nested.
    TEinstFlagGuard(bool& flag, bool during) : m_flag(flag), m_old(flag) { m_flag = during; }
    ~TEinstFlagGuard() { m_flag = m_old; }
    TEinstFlagGuard(const TEinstFlagGuard&) = delete;
    TEinstFlagGuard& operator=(const TEinstFlagGuard&) = delete;

private:
    bool& m_flag;
    bool m_old;
};

// Stored values of an older version that were renamed since.
QString einstOldValue(const QString& value)
{
    // These entries match the whole value only: "KSt.-St" becomes "Kst.-St.", while the same words
    // inside a longer text stay as they are.
    static const QList<QPair<QString, QString>> renamed{
        {QStringLiteral("Aufw.KSt.-St"), QStringLiteral("Aufw.Kst.-St.")},
        {QStringLiteral("Zeiten.KSt.-St"), QStringLiteral("Zeiten.Kst.-St.")},
        {QStringLiteral("RgDetails.KSt.-St"), QStringLiteral("RgDetails.Kst.-St.")},
        {QStringLiteral("KstSt.KSt.-St"), QStringLiteral("KstSt.Kst.-St.")},
        {QStringLiteral("KSt.-St"), QStringLiteral("Kst.-St.")},
    };
    for (const auto& [from, to] : renamed)
        if (value == from)
            return to;
    // Inside longer text only the form in braces is replaced, at each place it occurs: "{KSt.-St}
    // / A" becomes "{Kst.-St.} / A".
    QString v = value;
    v.replace(QLatin1String("{KSt.-St}"), QLatin1String("{Kst.-St.}"));
    return v;
}

}  // namespace

// The dialog is its own components owner until UseInOtherPanel() names another window. The bar is
// created here but put into no layout; ProfileBar() hands it out for placing.
TDialogEinstCustom::TDialogEinstCustom(const QString& name, const QString& caption, QWidget* parent)
    : QDialog(parent),
      m_componentsOwner(this),
      m_translator(std::make_unique<TEinstTranslator>()),
      m_einstWork(std::make_unique<TEinstWork>(name, caption)),
      m_dlgName(name),
      m_rootName(caption)
{
    setObjectName(name);
    setWindowTitle(caption);
    buildBar();
}

// Defaulted here and not in the header, because the header only forward-declares the translator
// and store types, and unique_ptr needs the complete types to delete them.
TDialogEinstCustom::~TDialogEinstCustom() = default;

void TDialogEinstCustom::buildBar()
{
    m_bar = new QWidget(this);
    auto* layout = new QHBoxLayout(m_bar);
    layout->setContentsMargins(0, 0, 0, 0);
    LabelEinst = new QLabel(QStringLiteral("Einstellung:"), m_bar);
    EditEinst = new QLineEdit(m_bar);
    EditEinst->setObjectName(QStringLiteral("EditEinst"));
    EditEinst->setAccessibleName(QStringLiteral("Einstellung"));
    EditEinst->setMaxLength(40);
    LabelEinst->setBuddy(EditEinst);
    PopFormButton1 = new TPopFormButton(m_bar);
    PopFormButton1->setObjectName(QStringLiteral("PopFormButton1"));
    PopFormButton1->setAccessibleName(QStringLiteral("Einstellung wählen"));
    PopFormButton1->SetShowDropdownArrow(true);  // a button without caption shows it opens a list
    BtnSpeichern = new QPushButton(QStringLiteral("Speichern"), m_bar);
    BtnSpeichern->setObjectName(QStringLiteral("BtnSpeichern"));
    BtnSpeichern->setAccessibleName(QStringLiteral("Speichern"));
    // Push buttons in a QDialog are auto-default unless told otherwise, so pressing Enter in the
    // name field could trigger a save.
    BtnSpeichern->setAutoDefault(false);
    BtnLoeschen = new QPushButton(QStringLiteral("Bearbeiten"), m_bar);
    BtnLoeschen->setObjectName(QStringLiteral("BtnLoeschen"));
    BtnLoeschen->setAccessibleName(QStringLiteral("Bearbeiten"));
    BtnLoeschen->setAutoDefault(false);
    layout->addWidget(LabelEinst);
    layout->addWidget(EditEinst, 1);
    layout->addWidget(PopFormButton1);
    layout->addWidget(BtnSpeichern);
    layout->addWidget(BtnLoeschen);

    // textEdited fires for user input only, not for setText(). With textChanged, filling in the
    // name of a chosen profile would at once clear m_aktDbid again.
    connect(EditEinst, &QLineEdit::textEdited, this, [this] { editEinstEdited(); });
    connect(BtnSpeichern, &QPushButton::clicked, this, [this] { speichernClicked(); });
    connect(BtnLoeschen, &QPushButton::clicked, this, [this] { bearbeitenClicked(); });
    PopFormButton1->OnCreatePopUpForm = [this](QWidget* owner) -> TPopUpForm* {
        auto* picker = new TPopupFormWahlDlgEinst(owner);
        // The picker borrows the store; this dialog keeps ownership. The current ID is passed as
        // the key to preselect, "-1" when no profile is current.
        picker->EinstWork = m_einstWork.get();
        picker->SetIndexToPopupKey(QString::number(m_aktDbid), QString());
        picker->PopUpClosed = [this](TPopUpForm* sender, int mResult, const QString& result) {
            if (mResult != mrOk)
                return;
            auto* p = static_cast<TPopupFormWahlDlgEinst*>(sender);
            EditEinst->setText(result);
            EditEinst->setFocus();
            EditEinst->end(false);
            // Set after the text and before the queued read, because EinstellungenLesen() finds
            // its profile through this ID alone. Without a selected node it becomes -1 and the
            // read does nothing.
            m_aktDbid = p->SelectedEinst ? p->SelectedEinst->DBID : -1;
            // Applied once the picker has closed.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // The call runs from the event loop, where an exception must not escape into
                    // Qt, so it is reported here. With this dialog as context object, Qt drops the
                    // pending call if the dialog is destroyed first.
                    try {
                        EinstellungenLesen();
                    } catch (const std::exception& e) {
                        ShowErrorMsg(ExceptionText(e));
                    }
                },
                Qt::QueuedConnection);
        };
        return picker;
    };
}

void TDialogEinstCustom::SetTranslator(std::unique_ptr<TEinstTranslator> translator)
{
    // Null is ignored so that m_translator stays valid; the other methods use it unchecked. Items
    // added before the exchange are lost with the old translator, so install the new one first.
    if (translator)
        m_translator = std::move(translator);
}

void TDialogEinstCustom::SetAktEinstDBID(int dbid)
{
    // Changes only the ID; the name field and the controls stay as they are until a profile is
    // read.
    m_aktDbid = m_einstWork->FindEinstByDBID(dbid) ? dbid : -1;
}

// Looks the node up by ID on each call instead of keeping a pointer, so a profile removed from the
// tree gives null rather than a dangling node.
TEinstData* TDialogEinstCustom::AktEinst() const { return m_einstWork->FindEinstByDBID(m_aktDbid); }

void TDialogEinstCustom::SetDlgName(const QString& name)
{
    m_dlgName = name;
    m_einstWork->SetDlgName(name);
    // The old ID belongs to the previous dialog name's profiles and must not be used as a target
    // for saving under the new name.
    m_aktDbid = -1;
}

void TDialogEinstCustom::AddTranslationItem(const QString& Compo, const QString& Prop, bool HasTableName, bool abk,
                                            TTranslateType typ)
{
    m_translator->AddTranslationItem(Compo, Prop, HasTableName, abk, typ);
}

void TDialogEinstCustom::ChangeTranslationItem(const QString& Compo, const QString& Prop, bool HasTableName, bool abk,
                                               TTranslateType typ)
{
    m_translator->ChangeTranslationItem(Compo, Prop, HasTableName, abk, typ);
}

void TDialogEinstCustom::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    try {
        // Runs on each show, but Init() returns early after the first time. Exceptions are
        // reported here since they must not leave a Qt event handler.
        Init();
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
    }
}

// A negative result makes Init() look for a profile by name instead.
int TDialogEinstCustom::standardProfileId() const
{
    return StandardEinstId(DatabaseConnection(), m_dlgName, CurrentUserName());
}

void TDialogEinstCustom::Init()
{
    if (m_standardGelesen)
        return;
    // Set before reading, so a read that throws is not tried again at the next show. A caller that
    // has applied its own profile sets the same flag to keep the standard from overwriting it.
    m_standardGelesen = true;
    const int id = standardProfileId();
    if (id >= 0)
        GetEinstByID(id);
    else
        GetEinstByName(QStringLiteral("Standard"), QString());
}

bool TDialogEinstCustom::GetEinstByName(const QString& EinstName, const QString& Username)
{
    // The list is loaded on demand, when the tree still has no nodes. An unknown name clears the
    // current profile but leaves the name field and the controls alone.
    if (m_einstWork->RootNodeChildCount() == 0)
        m_einstWork->LoadEinstListFromDB();
    TEinstData* node = m_einstWork->FindEinstByName(EinstName, Username);
    m_aktDbid = node ? node->DBID : -1;
    if (!node)
        return false;
    EditEinst->setText(node->Name);
    EinstellungenLesen();
    // True means that the node was found; EinstellungenLesen() may still have met no stored data
    // and changed nothing.
    return true;
}

bool TDialogEinstCustom::GetEinstByID(int EinstID)
{
    TEinstData* node = m_einstWork->FindEinstByDBID(EinstID);
    m_aktDbid = node ? node->DBID : -1;
    if (!node)
        return false;
    EditEinst->setText(node->Name);
    EinstellungenLesen();
    return true;
}

void TDialogEinstCustom::UseInOtherPanel(QWidget* Form, QWidget* Panel)
{
    if (!Form || !Panel)
        return;
    // From here on profileWidgets() walks Form instead of this dialog. The pointer is a QPointer,
    // so it turns null when Form is destroyed and the walk then returns an empty list.
    m_componentsOwner = Form;
    // Once the bar sits inside the walked window, this flag keeps its name field out of the
    // profile.
    m_barLent = true;
    m_bar->setParent(Panel);
    if (auto* box = qobject_cast<QBoxLayout*>(Panel->layout()))
        box->addWidget(m_bar, 0, Qt::AlignRight);
    // Changing the parent of a widget hides it in Qt, so it has to be shown again.
    m_bar->show();
    // Form's object name becomes the key for its profiles, so it must be set before this call. The
    // current profile is cleared on the way.
    SetDlgName(Form->objectName());
    m_einstWork->SetCaption(Form->windowTitle());
}

void TDialogEinstCustom::editEinstEdited()
{
    // Typing a name detaches the field from the loaded profile, so the next save goes through the
    // save dialog instead of overwriting that row.
    if (m_doEditEinstChange)
        m_aktDbid = -1;
}

void TDialogEinstCustom::speichernClicked()
{
    try {
        // Reset first, so that a refused question, a cancelled dialog or an exception leaves
        // gespeichert() false.
        m_gespeichert = false;
        if (TEinstData* akt = AktEinst()) {
            const QString name = EditEinst->text();
            auto* folder = akt->ParentEinst();
            bool exists = false;
            // The siblings include the current profile itself, so saving under its unchanged name
            // asks before overwriting. Without a parent folder there is no search and no question.
            for (THierarchieItem* n = folder ? folder->GetFirstChild() : nullptr; n && !exists; n = n->GetNextSubOf(folder))
                exists = n->Name == name;
            if (exists && AskYesNo(einstDlgMsg(302, name), 0) != mrYes)
                return;
            m_gespeichert = EinstellungenSpeichern();
            return;
        }
        // No profile is current, so the save dialog has to provide the row. SavedEinst stays the
        // test for whether there is one, even after the dialog was accepted.
        TDialogEinstSave dlg(this);
        dlg.SetSaveMode(true);
        dlg.DlgName = m_dlgName;
        dlg.EinstWork = m_einstWork.get();
        dlg.SetNameNeu(EditEinst->text());
        if (RunDialog(dlg) != QDialog::Accepted || !dlg.SavedEinst)
            return;
        EditEinst->setText(dlg.NameNeu());
        // EinstellungenSpeichern() writes to the row of m_aktDbid, so the ID must be taken over
        // before the call.
        m_aktDbid = dlg.SavedEinst->DBID;
        EinstellungenSpeichern();
        m_gespeichert = true;
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
    }
}

void TDialogEinstCustom::bearbeitenClicked()
{
    try {
        TDialogEinstSave dlg(this);
        dlg.SetSaveMode(false);
        dlg.DlgName = m_dlgName;
        dlg.EinstWork = m_einstWork.get();
        RunDialog(dlg);
        // A deleted current profile is no longer current.
        if (!AktEinst())
            m_aktDbid = -1;
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
    }
}

// The order of this list is the order of the lines in the profile, and for duplicate names the
// first widget found is the one restored.
QList<QWidget*> TDialogEinstCustom::profileWidgets() const
{
    QList<QWidget*> out;
    if (!m_componentsOwner)
        return out;
    std::function<void(QWidget*)> walk = [&](QWidget* parent) {
        for (QObject* o : parent->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->objectName().startsWith(QLatin1String("qt_")))
                continue;
            if (m_barLent && w == m_bar)
                continue;
            // A TFrame stays part of the profile even as a window of its own.
            if (w->isWindow() && !dynamic_cast<TFrame*>(w))
                continue;  // dialogs and pickers owned by the window are no part of it
            // Stopping at a recognised control keeps its inner widgets out, such as the line edit
            // inside an editable combo box. This also holds for unnamed controls: they are skipped
            // together with their children.
            if (isEinstControl(w)) {
                if (!w->objectName().isEmpty())
                    out << w;
                continue;
            }
            walk(w);
        }
    };
    walk(m_componentsOwner);
    return out;
}

// toStored is true while writing and false while applying. When ignore comes back true, the
// callers drop the value.
QString TDialogEinstCustom::translate(const QString& compo, const QString& prop, const QString& value, bool toStored,
                                      bool& ignore)
{
    return m_translator->TranslateValue(compo, prop, value, toStored, ignore);
}

QStringList TDialogEinstCustom::ProfileLines()
{
    QStringList lines;
    // The marker has to be the very first line, since ApplyProfileText() takes a text without it
    // for an older one as soon as it reaches the second line.
    m_translator->TranslateFields = m_translator->HasItems();
    if (m_translator->TranslateFields)
        lines << QString::fromUtf16(kEinstLocalizedMarker);
    for (QWidget* w : profileWidgets())
        writeWidget(w, lines);
    // Extra lines come before custom data because reading stops at the kEinstCustomData line and
    // hands over the rest. That line is not added here; without one from the hook, custom lines
    // would be read as ordinary keys.
    ZusatzDatenSpeichern(lines);
    CustomDataSpeichern(lines);
    return lines;
}

void TDialogEinstCustom::writeWidget(QWidget* w, QStringList& lines)
{
    const QString name = w->objectName();
    bool ignore = false;
    // Builds "Name.Prop=value", or "Name=value" when prop is empty, as for a check box:
    // "CheckA=1".
    const auto add = [&](const QString& prop, const QString& value) {
        const QString v = translate(name, prop, value, true, ignore);
        if (!ignore)
            lines << (prop.isEmpty() ? name : name + u'.' + prop) + u'=' + v;
    };
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        QString compo = name;
        QString prop;
        // The hook may change the key before translation, so translation items must match the
        // changed key and not the widget's name.
        EditZeileAnpassen(compo, prop);
        const QString v = translate(compo, prop, edit->text(), true, ignore);
        if (!ignore)
            lines << (prop.isEmpty() ? compo : compo + u'.' + prop) + u'=' + v;
    } else if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) {
        auto* plain = qobject_cast<QPlainTextEdit*>(w);
        const QString text = plain ? plain->toPlainText() : qobject_cast<QTextEdit*>(w)->toPlainText();
        // An empty memo still writes "Line0=", since reading Line0 is what clears the old text.
        // The text "a\nb" gives "Line0=a" and "Line1=b".
        if (text.isEmpty()) {
            add(QStringLiteral("Line0"), QString());
        } else {
            const QStringList memo = text.split(u'\n');
            for (int i = 0; i < memo.size(); ++i)
                add(QStringLiteral("Line%1").arg(i), memo[i]);
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(w); button && (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))) {
        add(QString(), button->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // Items come first, then text, then index. On reading, the list is therefore complete
        // before the index selects from it, and the index has the last word over the text.
        for (int i = 0; i < combo->count(); ++i)
            add(QStringLiteral("Item%1").arg(i), combo->itemText(i));
        add(QStringLiteral("Text"), combo->currentText());
        lines << name + QStringLiteral(".ItemIndex=") + QString::number(combo->currentIndex());
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        for (int i = 0; i < list->count(); ++i)
            add(QStringLiteral("Item%1").arg(i), list->item(i)->text());
        add(QStringLiteral("ItemIndex"), QString::number(list->currentRow()));
    } else if (auto* grid = qobject_cast<QTableWidget*>(w)) {
        // The sizes precede the cells because applyValue() drops cells that lie outside the grid's
        // current size.
        add(QStringLiteral("ColCount"), QString::number(grid->columnCount()));
        add(QStringLiteral("RowCount"), QString::number(grid->rowCount()));
        bool cellsIgnored = false;
        // An ignore item for the whole grid or for all its cells suppresses the cell lines, while
        // the two size lines are already written. Item names are compared with the upper-case
        // widget name.
        for (const TTranslationItem& item : m_translator->Items())
            if (m_translator->TranslateFields && item.Compo == name.toUpper() && item.typ == tt_ignore &&
                (item.Prop.isEmpty() || item.Prop == QLatin1String("CELLS[*,*]")))
                cellsIgnored = true;
        if (cellsIgnored)
            return;
        for (int c = 0; c < grid->columnCount(); ++c) {
            for (int r = 0; r < grid->rowCount(); ++r) {
                const QTableWidgetItem* cell = grid->item(r, c);
                const QString text = cell ? cell->text() : QString();
                // MapGridCell() changes its arguments, so it gets copies; otherwise it would
                // disturb the loop counters.
                int mc = c;
                int mr = r;
                MapGridCell(name, mc, true, mr);
                const QString prop = EinstCellProp(mc, mr);
                QString v = text;
                // Cleared for each cell, because a cell that skips translation would otherwise
                // inherit the result of the one before.
                ignore = false;
                if (m_translator->TranslateCellAllowed(c, r, text))
                    v = translate(name, prop, text, true, ignore);
                if (!ignore)
                    lines << name + u'.' + prop + u'=' + EscapeEinstCell(v);
            }
        }
    } else if (auto* tv = dynamic_cast<TTextValueControl*>(w)) {
        add(QString(), tv->TextValue());
    } else if (auto* frame = dynamic_cast<TFrame*>(w)) {
        FrameEinstellungenSpeichern(frame, lines);
    }
}

bool TDialogEinstCustom::EinstellungenSpeichern()
{
    // The name is only checked for being non-blank; the target row is chosen by m_aktDbid.
    if (EditEinst->text().trimmed().isEmpty()) {
        ShowInfoMsg(einstDlgMsg(300));
        return false;
    }
    if (!AktEinst())
        return false;
    return m_einstWork->WriteData(m_aktDbid, JoinEinstLines(ProfileLines()));
}

void TDialogEinstCustom::EinstellungenLesen()
{
    TEinstData* akt = AktEinst();
    if (!akt)
        return;
    bool found = false;
    const QString data = m_einstWork->ReadData(akt->DBID, found);
    // A profile without stored data leaves the controls as they are, unlike empty stored data,
    // which is applied as a text without settings.
    if (!found)
        return;
    ApplyProfileText(data, akt->Name);
}

void TDialogEinstCustom::ApplyProfileText(const QString& text, const QString& rowName)
{
    // Lets change handlers that ask OnChangeEnabled() stay quiet while values are filled in. Both
    // guards end with this method, so they also cover CustomDataLesen().
    TEinstFlagGuard changeGuard(m_onChangeEnabled, false);
    TEinstFlagGuard editGuard(m_doEditEinstChange, false);
    m_translator->TranslateFields = m_alwaysTranslateFields;
    m_compoList.clear();
    m_hasCustomData = false;
    m_rememberedIndex.clear();

    const QList<QWidget*> widgets = profileWidgets();
    QHash<QString, QWidget*> byName;
    QList<TFrame*> frames;
    for (QWidget* w : widgets) {
        // On duplicate names the first widget in walk order wins.
        if (!byName.contains(w->objectName()))
            byName.insert(w->objectName(), w);
        if (auto* f = dynamic_cast<TFrame*>(w))
            frames << f;
    }

    const QStringList lines = SplitEinstLines(text);
    QString lastName;
    QWidget* last = nullptr;
    int customFirst = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (i == 1 && !m_translator->TranslateFields && m_translator->HasItems()) {
            ShowMessageDlg(QStringLiteral("Die Einstellung ") + rowName +
                               QStringLiteral(" stammt aus einer älteren Version und ist nicht kompatibel mit Quendor.\r\n\r\n"
                                              "Bitte öffnen Sie die Einstellung in Varodan (ab Version 2009) und speichern Sie "
                                              "sie dort erneut."),
                           mtInformation, mbOK);
            break;
        }
        if (line == QString::fromUtf16(kEinstCustomData)) {
            m_hasCustomData = true;
            // Index of the first line after the marker: a marker at index 12 gives 13. If the
            // marker is the last line, this equals lines.size(), which an override of
            // CustomDataLesen() must cope with.
            customFirst = i + 1;
            break;
        }
        if (line == QString::fromUtf16(kEinstLocalizedMarker)) {
            m_translator->TranslateFields = true;
            continue;
        }
        if (IsEinstBracketLine(line))
            continue;
        QString key;
        QString value;
        if (!SplitEinstLine(line, key, value))
            continue;
        // Only untranslated texts hold the renamed values. The fixed renames run first, so
        // AlteWerteUmsetzen() already sees the new spelling.
        if (!m_translator->TranslateFields) {
            value = einstOldValue(value);
            AlteWerteUmsetzen(key, value);
        }
        EinstZeileAnpassen(key, value);
        QString compo;
        QString prop;
        SplitEinstKey(key, compo, prop);
        // The last hook that may change the parts, so the check and the widget search below use
        // its result.
        EinstZeileZerlegt(compo, prop, value);
        if (!AcceptEinstZeile(compo, prop, value))
            continue;
        QWidget* w = nullptr;
        // Lines of one control usually follow each other, so the widget is reused while the name
        // stays the same. A name without a widget is searched again on each line.
        if (last && compo == lastName) {
            w = last;
        } else {
            w = byName.value(compo);
            for (int f = 0; !w && f < frames.size(); ++f) {
                QWidget* c = GetFrameComponent(frames[f], compo, prop);
                // The name check refuses a widget with a different name that a frame hands back.
                if (c && c->objectName() == compo)
                    w = c;
            }
        }
        // Recorded even when no widget was found, so the list may hold names that changed nothing.
        m_compoList << compo;
        lastName = compo;
        last = w;
        if (w)
            applyValue(w, compo, prop, value);
    }
    // Runs after the ordinary lines, so custom data can build on controls that are already filled.
    if (m_hasCustomData)
        CustomDataLesen(lines, customFirst);
}

void TDialogEinstCustom::applyValue(QWidget* w, const QString& compo, const QString& prop, const QString& rawValue)
{
    bool ignore = false;
    // Grids come first because their cells may bypass translation, while other types pass through
    // it below.
    if (auto* grid = qobject_cast<QTableWidget*>(w)) {
        int col = -1;
        int row = -1;
        const bool isCell = ParseEinstCellProp(prop, col, row);
        QString value = rawValue;
        if (!isCell || m_translator->TranslateCellAllowed(col, row, rawValue))
            value = translate(compo, prop, rawValue, false, ignore);
        if (ignore)
            return;
        if (prop.compare(QLatin1String("ColCount"), Qt::CaseInsensitive) == 0) {
            const int n = EinstLeadingInt(value);
            // Negative or oversized counts from the text are ignored and the grid keeps its size.
            if (n >= 0 && n <= kEinstMaxGridSize)
                grid->setColumnCount(n);
        } else if (prop.compare(QLatin1String("RowCount"), Qt::CaseInsensitive) == 0) {
            const int n = EinstLeadingInt(value);
            if (n >= 0 && n <= kEinstMaxGridSize)
                grid->setRowCount(n);
        } else if (isCell) {
            // Stored coordinates are turned into grid coordinates first; only the result is
            // checked against the size, since the hook may move a cell out of the grid.
            MapGridCell(compo, col, false, row);
            if (col < 0 || row < 0 || col >= grid->columnCount() || row >= grid->rowCount())
                return;
            const QString cellText = UnescapeEinstCell(value);
            if (QTableWidgetItem* item = grid->item(row, col))
                item->setText(cellText);
            else
                grid->setItem(row, col, new QTableWidgetItem(cellText));
        }
        return;
    }
    const QString value = translate(compo, prop, rawValue, false, ignore);
    if (ignore)
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // The bar's own name field is also stored while the bar is not lent, but a stored name
        // must not replace that of the profile being loaded.
        if (edit != EditEinst)
            edit->setText(value);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        // Line0 starts the text anew and later lines are appended, so the lines have to arrive in
        // ascending order.
        if (prop.compare(QLatin1String("Line0"), Qt::CaseInsensitive) == 0)
            plain->clear();
        if (prop.startsWith(QLatin1String("Line"), Qt::CaseInsensitive) && !value.isEmpty())
            plain->appendPlainText(value);
    } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
        if (prop.isEmpty()) {
            rich->setPlainText(value);
        } else {
            if (prop.compare(QLatin1String("Line0"), Qt::CaseInsensitive) == 0)
                rich->clear();
            if (prop.startsWith(QLatin1String("Line"), Qt::CaseInsensitive) && !value.isEmpty())
                rich->append(value.toHtmlEscaped());
        }
    } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        // In an exclusive radio group Qt ignores a 0 for the button still checked; the line with 1
        // for another button moves the selection.
        static_cast<QAbstractButton*>(w)->setChecked(EinstLeadingInt(value) != 0);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // Must be tested before the "Item" prefix below, which "ItemIndex" also matches.
        if (prop.compare(QLatin1String("ItemIndex"), Qt::CaseInsensitive) == 0) {
            const int idx = EinstLeadingInt(value);
            m_rememberedIndex.insert(w, idx);
            // An index beyond the current items is only remembered. If "ItemIndex=2" comes before
            // the items, it is selected when the third one is added. Negative values clear the
            // selection.
            if (idx < combo->count())
                combo->setCurrentIndex(std::max(idx, -1));
        } else if (prop.compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0) {
            if (combo->isEditable())
                combo->setEditText(value);
            else
                combo->setCurrentText(value);
        } else if (prop.startsWith(QLatin1String("Item"), Qt::CaseInsensitive)) {
            if (prop.compare(QLatin1String("Item0"), Qt::CaseInsensitive) == 0)
                combo->clear();
            combo->addItem(value);
            // -2 stands for no remembered index, because -1 is a valid value meaning no selection.
            const int idx = m_rememberedIndex.value(w, -2);
            if (idx >= -1 && idx < combo->count())
                combo->setCurrentIndex(idx);
        }
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        if (prop.compare(QLatin1String("ItemIndex"), Qt::CaseInsensitive) == 0) {
            m_rememberedIndex.insert(w, EinstLeadingInt(value));
        } else if (prop.startsWith(QLatin1String("Item"), Qt::CaseInsensitive)) {
            if (prop.compare(QLatin1String("Item0"), Qt::CaseInsensitive) == 0)
                list->clear();
            list->addItem(value);
            const int idx = m_rememberedIndex.value(w, -2);
            if (idx >= -1 && idx < list->count())
                list->setCurrentRow(idx);
        }
    } else if (auto* tv = dynamic_cast<TTextValueControl*>(w)) {
        tv->SetTextValue(value);
    } else if (auto* frame = dynamic_cast<TFrame*>(w)) {
        // Reached only by lines that carry the frame's own name. Widgets found through
        // GetFrameComponent() are restored by the branches above.
        FrameEinstellungenLesen(frame, prop, value);
    }
}

// By default grid and stored coordinates are the same. An override must make the direction with
// toStored false undo the one with toStored true, or cells come back in other places.
void TDialogEinstCustom::MapGridCell(const QString&, int&, bool, int&) {}
void TDialogEinstCustom::CustomDataSpeichern(QStringList&) {}
void TDialogEinstCustom::ZusatzDatenSpeichern(QStringList&) {}
void TDialogEinstCustom::CustomDataLesen(const QStringList&, int) {}
void TDialogEinstCustom::EditZeileAnpassen(QString&, QString&) {}
void TDialogEinstCustom::EinstZeileZerlegt(QString&, QString&, QString&) {}
void TDialogEinstCustom::AlteWerteUmsetzen(QString&, QString&) {}
void TDialogEinstCustom::EinstZeileAnpassen(QString&, QString&) {}
// Returning false drops the line before the widget search, so it does not appear in CompoList()
// either.
bool TDialogEinstCustom::AcceptEinstZeile(const QString&, const QString&, const QString&) { return true; }
void TDialogEinstCustom::FrameEinstellungenSpeichern(TFrame*, QStringList&) {}
void TDialogEinstCustom::FrameEinstellungenLesen(TFrame*, const QString&, const QString&) {}
// Null means that the frame has no such widget, and the search goes on with the next frame.
QWidget* TDialogEinstCustom::GetFrameComponent(TFrame*, const QString&, const QString&) { return nullptr; }
