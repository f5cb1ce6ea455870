/*
 * Runs the program from its process objects to its exit code. The objects are created first and
 * the database is chosen before the main window exists; the window's activation then waits for the
 * event loop. Failures before the loop end with code 1, and both ways out after
 * CreateProcessObjects was tried free the objects again.
 */
#include "PellixRun.h"

#include "DatabaseErrorBox.h"
#include "EngineErrorNotice.h"
#include "MainForm.h"
#include "MessageDlg.h"
#include "PellixRights.h"
#include "StartupWork.h"
#include "VarodanError.h"

#include <QApplication>
#include <QTimer>

void RegisterPellixWindows()
{
    // The feature libraries register their windows here as they arrive (calendar, hours
    // overview, activities, synchronisation, cost groups, employees).
}

int RunPellix(const TPellixRunOptions& options)
{
    InstallDatabaseErrorBox();  // the domain's engine errors in German, their own text under "Details"
    try {
        CreateProcessObjects();
        if (!options.pgConnection.isEmpty()) {
            const QString notice = UsePgDatabase(options.pgConnection);
            if (!notice.isEmpty())
                ShowMessageDlg(notice, mtInformation, mbOK);
        }
    } catch (const std::exception& e) {
        ShowActionError(e, ActionFailedText(14205, "Pellix konnte nicht gestartet werden."));
        FreeProcessObjects();
        return 1;
    }
    RegisterPellixWindows();
    int code = 0;
    {
        // The block ends the main window's life before FreeProcessObjects runs below.
        TVarodanMainForm main(std::make_unique<TPellixRights>());
        main.SetNetworkMode(options.networkMode);
        if (!main.StartCreate()) {
            code = 1;
        } else {
            if (!main.isVisible())
                main.show();
            // The zero timer fires once exec() runs, so close() acts on a running loop. The
            // references stay valid because exec() returns inside this block.
            QTimer::singleShot(0, &main, [&main, &options, &code] {
                switch (main.StartActivate()) {
                case TStartupResult::Failed:
                    code = 1;
                    main.close();
                    break;
                case TStartupResult::Cancelled:
                    main.close();
                    break;
                case TStartupResult::Running:
                    if (options.onRunning)
                        options.onRunning(main);
                    break;
                }
            });
            const int loop = QApplication::exec();
            // A failed activation has already set 1, which the loop's own result must not replace.
            if (code == 0)
                code = loop;
        }
    }
    FreeProcessObjects();
    return code;
}
