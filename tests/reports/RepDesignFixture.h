#pragma once

// The report designers' tests: the program's language texts, the full edition and the schema
// with its functions; the table list and globals once any parameters are in place.

#include "AllParams.h"
#include "DBUtil.h"
#include "DialogRunnerGuard.h"
#include "DialogNeuFeld.h"
#include "DlgRepBenutzer.h"
#include "Global.h"
#include "ProgramInfo.h"
#include "RepDesignSchema.h"
#include "Sprache.h"
#include "TableList.h"
#include "TestDatabase.h"

#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

inline void InitRepDesignRegistry()
{
    BuildTableList();
    SetGlobal(std::make_unique<TGlobal>());
}

inline void FreeRepDesignFixture()
{
    FreeTableList();
    SetAllParams(nullptr);
    SetSprachStrings(nullptr);
    SetGlobal(nullptr);
}

// A designer control as a screen reader finds it: by its kind and accessible name.
template <class T>
T* RepDesignControl(QWidget& dlg, const QString& accessibleName)
{
    for (T* w : dlg.findChildren<T*>())
        if (w->accessibleName() == accessibleName)
            return w;
    return nullptr;
}

// "Feld einfügen" shows the column dialog filled from the field; the tests confirm it as it stands.
// Install the runner with DialogRunnerGuard.
[[nodiscard]] inline TModalRunner ConfirmRepDesignColumns()
{
    return [](QDialog& runDlg) {
        auto& d = DialogAs<TDialogNeuFeld>(runDlg);
        d.show();
        QTest::mouseClick(RepDesignControl<QPushButton>(d, QStringLiteral("OK")), Qt::LeftButton);
        d.hide();
        return d.result();
    };
}
