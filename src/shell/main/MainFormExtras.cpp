// The commands of "&Extras" and "&Datei" on options, databases, exports and definitions.
#include "CalendarOptionsTarget.h"
#include "ConnectionGlobals.h"
#include "DBOptions.h"
#include "DatenFormular.h"
#include "DialogMyExportFilter.h"
#include "DialogRunner.h"
#include "DlgBenutzer.h"
#include "DlgExportZeiten.h"
#include "DlgNeueDatenbank.h"
#include "DlgOptionen.h"
#include "MyXLSFilter.h"
#include "DmStyle.h"
#include "EDBUtils.h"
#include "ExtIniFile.h"
#include "ExtrasWork.h"
#include "FormatSettings.h"
#include "Global.h"
#include "MainForm.h"
#include "MainGuard.h"
#include "MainDatabase.h"
#include "MainExtras.h"
#include "MainKern.h"
#include "MainLayout.h"
#include "VarodanError.h"
#include "OptionPages.h"
#include "OptionenReactions.h"
#include "OutcomeBox.h"
#include "ProgramInfo.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "ConnectionFactory.h"
#include "WindowDispatcher.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QUrl>

#include <exception>

using mainform::guardedCall;

namespace {

// While no language strings are loaded the number itself is the text, so 235 shows as "235". A
// null repl takes the plain text; an empty but non-null one still goes through GetMsgString.
QString extrasMsg(int id, const QString& repl = QString())
{
    if (!SprachStrings())
        return QString::number(id);
    return repl.isNull() ? SprachStrings()->LoadStr(id) : SprachStrings()->GetMsgString(id, repl);
}

// Null in gives null out, and so does a widget that is no TCalendarOptionsTarget, so callers need
// to check only the result.
TCalendarOptionsTarget* calendarTarget(QWidget* calendar)
{
    return calendar ? dynamic_cast<TCalendarOptionsTarget*>(calendar) : nullptr;
}

// The active data window as the table export's target.
class TableExportTarget final : public TTableExportTarget {
public:
    // Only stores the pointer, so ExportActiveTable can build a target with a null window. The
    // methods dereference it, which is why ExportTableStart gets nullptr instead of the target in
    // that case.
    explicit TableExportTarget(TDatenFormular* data) : m_data(data) {}
    QString Caption() const override { return m_data->windowTitle(); }
    bool Available(QString& why) override { return m_data->ExportierenAvailable(why); }
    void Export(const QString& file) override { m_data->Exportieren(file); }

private:
    TDatenFormular* m_data;
};

// Returns a null string when the dialog is cancelled or nothing is selected; the caller takes an
// empty name as "no export".
QString chooseExportFile(QWidget* parent, const TExportFileDialog& spec)
{
    QFileDialog dlg(parent, QStringLiteral("Export"), spec.folder);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setNameFilter(spec.filter);
    dlg.selectNameFilter(spec.selectedFilter);
    // Qt appends this suffix only when the typed name has none.
    dlg.setDefaultSuffix(spec.suffix);
    dlg.selectFile(spec.file);
    if (RunDialog(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return dlg.selectedFiles().constFirst();
}

}  // namespace

// The main window as the options command's opener.
class TMainOptionenOpener final : public TOptionenOpener {
public:
    // Holds a plain reference to the window and lives only for the reactions step of
    // OptionenCommand. ReactToOptions calls back through it, so that code needs no knowledge of
    // the window.
    explicit TMainOptionenOpener(TVarodanMainForm& form) : m_form(form) {}

    void ReopenDatabase() override
    {
        // The menu rights are applied again only when the database did open; after a failed
        // opening the menus stay as they were.
        if (m_form.OpenDatabase(true))
            m_form.ApplyMenuRights();
    }
    bool AskYesNo(int textNumber) override { return ShowMessageDlg(extrasMsg(textNumber), mtConfirmation, mbYes | mbNo) == mrYes; }
    void EndProgram() override
    {
        // Queued, so close() does not run inside this call while the options reactions are still
        // on the stack. With the window as context object, the call is dropped if the window is
        // destroyed first.
        QMetaObject::invokeMethod(&m_form, [form = &m_form] { form->close(); }, Qt::QueuedConnection);
    }
    void ShowText(int textNumber) override { ShowMessageDlg(extrasMsg(textNumber), mtInformation, mbOK); }
    void SaveSortNumbers() override
    {
        // The sort numbers are written before FrmProj reloads; the other way round the reload
        // would run before the new numbers are stored.
        SavePrjSortNrToDB(Global()->PrjSortParams(), QString());
        m_form.ReloadWindow(QStringLiteral("FrmProj"), QString());
    }
    bool CalendarOpen() const override { return calendar() != nullptr; }
    void CalendarReadFonts() override
    {
        // As in the other calendar methods here, nothing happens when no calendar is open. The
        // pointer is fetched once and tested in the same statement.
        if (auto* c = calendar())
            c->FontEinlesen();
    }
    void CalendarReload() override
    {
        if (auto* c = calendar())
            c->ReloadCalendar();
    }
    void CalendarRefresh() override
    {
        if (auto* c = calendar())
            c->RefreshDisplay();
    }
    void CalendarSetLog(bool on) override
    {
        if (auto* c = calendar())
            c->SetCalLog(on);
    }
    void RefreshDataWindowColors() override
    {
        // The panel holds windows of several kinds; the cast picks the data windows and passes
        // over the rest.
        for (QMdiSubWindow* sub : m_form.PanelWindows()->subWindowList())
            if (auto* data = qobject_cast<TDatenFormular*>(sub->widget()))
                data->RefreshColors();
    }
    void ApplyMenuStyle() override { dmStyle().ApplyMenuStyle(GlobalVars().MenuStyle); }
    void SwitchLanguage(const QString& code) override
    {
        // The locale is switched even when no language strings are loaded; only the reload of the
        // texts depends on them.
        UseProgramLocale(code);
        if (SprachStrings())
            SprachStrings()->LoadFromLangCode(code);
    }
    void ShowSollStunden() override
    {
        // The dialog is found by its registered name; when nobody has registered it, the request
        // is dropped without a message.
        if (HasDialog(QStringLiteral("DlgSollStunden")))
            RunDialog(QStringLiteral("DlgSollStunden"), &m_form);
    }

private:
    TCalendarOptionsTarget* calendar() const
    {
        // Looked up anew on each call rather than kept, so no pointer to a closed calendar is left
        // behind. Null covers a missing dispatcher, no open calendar and a window of another type.
        return calendarTarget(m_form.m_dispatcher ? m_form.m_dispatcher->Instance(QStringLiteral("FrmKlnd")) : nullptr);
    }
    TVarodanMainForm& m_form;
};

// Several of these runners capture the window, so unregisterExtrasCommands must run before the
// window is gone. A runner returns a dialog result, hence the mapping of ExportActiveTable's bool
// to mrOk or mrCancel.
void TVarodanMainForm::registerExtrasCommands()
{
    // With reactions set, OptionenCommand does not read the page arguments, so -1 and false have
    // no effect here.
    RegisterDialog(QStringLiteral("DlgOptionen"), [this](QWidget*) { return OptionenCommand(-1, false, true); });
    RegisterDialog(QStringLiteral("DlgExportTabelle"), [this](QWidget*) { return ExportActiveTable() ? mrOk : mrCancel; });
    RegisterDialog(QStringLiteral("DlgExportZeiten"), [](QWidget* parent) { return RunDlgExportZeiten(parent); });
    // "&Benutzer anzeigen" is hidden in this edition: the dialog is reached by its name only
    RegisterDialog(QStringLiteral("DlgBenutzer"), [this](QWidget* parent) { return RunDlgBenutzer(IdTCPClient(), parent); });
    InstallExportOptionsDialog();
    RegisterDialog(QStringLiteral("DlgExport"), [](QWidget*) {
        ShowMessageDlg(extrasMsg(235), mtInformation, mbOK);
        return int(mrOk);
    });
}

void TVarodanMainForm::unregisterExtrasCommands()
{
    // This list has to match the names in registerExtrasCommands: a dialog added there and left
    // out here would keep a runner with a dangling window pointer.
    for (const char* name : {"DlgOptionen", "DlgExportTabelle", "DlgExportZeiten", "DlgExport", "DlgBenutzer"})
        UnregisterDialog(QLatin1String(name));
    SetExportOptionsDialog(nullptr);
}

// Serves two uses: with reactions it is the menu command, whose changes are applied to the running
// program afterwards; without them it opens on a given page (see ShowOptions) and leaves applying
// to the caller. The result is mrOk only when the dialog was accepted.
int TVarodanMainForm::OptionenCommand(int pageId, bool onlyThatPage, bool reactions)
{
    // Taken before the dialog can change anything. It serves twice: its database part goes to
    // SaveOptions, and the whole is compared with a second snapshot in ReactToOptions.
    const TOptionenSnapshot before = TakeOptionenSnapshot();
    TOptionenOutcome outcome;
    {
        TDlgOptionen dlg(this);
        dlg.SetRecht(m_kern->OptionenRecht());
        if (!reactions) {
            dlg.SetDefaultPageID(pageId);
            dlg.SetOnlyDefaultPage(onlyThatPage);
        }
        dlg.SetIdTCPClient(IdTCPClient());
        dlg.SetViewEntries(m_kern->OptionViews(reactions));
        // Saved while the dialog shows: a failed save (server not reachable) keeps its input.
        dlg.SetSaveOptions([&before] { SaveOptions(before.database); });
        outcome.ok = RunDialog(dlg) == QDialog::Accepted;
        outcome.fontChanged = dlg.FontChanged();
        outcome.calRefresh = dlg.CalRefresherf();
        // Changed holidays count only after OK, while the font and calendar flags are passed on
        // even after a cancel.
        outcome.holidaysChanged = outcome.ok && dlg.HolidaysChanged();
    }
    // The dialog is already destroyed here, because its block has ended. The reactions may reopen
    // the database or show messages and dialogs of their own, which should not happen under a live
    // options dialog.
    if (reactions) {
        TMainOptionenOpener opener(*this);
        ReactToOptions(before, TakeOptionenSnapshot(), outcome, opener);
    }
    return outcome.ok ? mrOk : mrCancel;
}

int TVarodanMainForm::ShowOptions(int page, bool onlyThatPage)
{
    // An exception ends in a message box, and the caller then gets 0, the default int of
    // guardedCall.
    return guardedCall([&] { return OptionenCommand(page, onlyThatPage, false); });
}

void TVarodanMainForm::NewDatabase() { guardedCall([this] { CreateNewDatabase(); }); }

// The work is done in the callback while the dialog is open; an exception from it is the sign that
// the creation did not succeed. What RunDialog returns is therefore not needed.
void TVarodanMainForm::CreateNewDatabase()
{
    TDlgNeueDatenbank dlg(DatabaseName(), GetDatabasePath(DatabaseName()), this);
    // Created while the dialog shows: a refused folder or a failed creation (server not
    // reachable) keeps the input for another OK.
    dlg.SetCreate([this, &dlg] {
        const TNewDatabase input{dlg.NewDBName(), dlg.NewDBDescription(), dlg.NewDBPath(), dlg.CreateData()};
        if (const QString refusal = CreateDatabaseRefusal(input); !refusal.isEmpty())
            throw VarodanError(refusal);  // before anything closes
        // Closed only once the input has passed the refusal check, so a bad folder costs the user
        // no open windows. If the creation itself fails later, the windows stay closed.
        CloseAllWindows();
        // the dialog keeps its input while the creation is not done
        if (const TOutcome outcome = CreateDatabase(input, extrasMsg(231)); !outcome.done()) {
            // Rethrowing the stored exception keeps its type, so a DatabaseError is still
            // recognised as one further up. Only an outcome without an exception is turned into a
            // VarodanError with its message.
            if (outcome.error)
                std::rethrow_exception(outcome.error);
            throw VarodanError(outcome.message);
        }
    });
    RunDialog(dlg);
}

bool TVarodanMainForm::ActivateTestDatabase()
{
    // The first argument chooses between the test database (true) and the work database (false).
    // The reopening is handed over as a callback, the same one in both methods.
    return ActivateDatabase(true, [this] { return OpenDatabase(true); });
}

bool TVarodanMainForm::ActivateWorkDatabase()
{
    return ActivateDatabase(false, [this] { return OpenDatabase(true); });
}

// Returns true when the command must not go on. The outcome has already been passed to ShowOutcome
// by then, so callers just return without a message of their own.
bool TVarodanMainForm::extrasRefused(const QString& command)
{
    const bool anyChildOpen = !openChildren().isEmpty();
    // the database is asked only when the answer matters
    const bool inUse = ExtrasAsksParamDefs(command, anyChildOpen) && ParamDefsInUse();
    const TOutcome outcome = m_kern->ExtrasCommand(command, anyChildOpen, inUse);
    ShowOutcome(outcome);
    return !outcome.done();
}

void TVarodanMainForm::openCommand(const QString& windowName)
{
    const TOpenOutcome outcome = OpenCommand(windowName, layoutStore());
    // The refusal is a text number, with 0 meaning none. Otherwise the windows are opened in the
    // order of the list.
    if (outcome.refusal) {
        ShowMessageDlg(extrasMsg(outcome.refusal), mtInformation, mbOK);
        return;
    }
    for (const QString& name : outcome.windows)
        OpenWindow(name);
}

// False means the export was refused, could not start or was cancelled; true comes once the export
// step has run. An empty chosenFile is replaced only if the start asks for a file dialog.
bool TVarodanMainForm::ExportActiveTable(const QString& chosenFile)
{
    if (extrasRefused(QStringLiteral("DlgExportTabelle")))
        return false;
    auto* data = qobject_cast<TDatenFormular*>(activeChild());
    TableExportTarget target(data);
    const TTableExportStart start = ExportTableStart(data ? &target : nullptr, chosenFile);
    // Text and permission are separate: a start can be not ok without a text, and then the command
    // ends silently.
    if (!start.refusal.isEmpty())
        ShowMessageDlg(start.refusal, mtInformation, mbOK);
    if (!start.ok)
        return false;
    const QString file = start.dialog ? chooseExportFile(this, *start.dialog) : chosenFile;
    if (file.isEmpty())
        return false;
    // The order of the conditions matters: the question is asked only after ExportTableTo returned
    // true, and the file is opened only on Yes. The last argument tells whether the file name came
    // from the dialog.
    if (ExportTableTo(target, file, bool(start.dialog)) &&
        ShowMessageDlg(extrasMsg(130, target.Caption()), mtConfirmation, mbYes | mbNo) == mrYes)
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    return true;
}

int TVarodanMainForm::EditParamDefs(const QString& paramTable, int helpContext)
{
    if (extrasRefused(QStringLiteral("DlgProjektparameter")))
        return mrCancel;
    // A dialog that is not registered looks like a cancel to the caller.
    if (!HasDialog(QStringLiteral("DlgProjektparameter")))
        return mrCancel;
    // The dialog's runner reads the list, the right and the help context from its parent.
    setProperty("ParamDefsTable", paramTable);
    setProperty("ParamDefsRight", m_kern->Right(QStringLiteral("FrmPrPa"), 0));
    setProperty("ParamDefsHelp", helpContext);
    return RunDialog(QStringLiteral("DlgProjektparameter"), this);
}

void TVarodanMainForm::DokumentvorlagenCommand()
{
    if (extrasRefused(QStringLiteral("Dokumentvorlagen")))
        return;
    // A program-folder file, started without a shell.
    QProcess::startDetached(QDir(ProgramDir()).filePath(QStringLiteral("quillmark.exe")), {});
}
