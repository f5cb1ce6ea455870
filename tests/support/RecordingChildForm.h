#pragma once

#include "ChildCommands.h"
#include "VroChildForm.h"

#include <QStringList>

// A child window that logs every command it is sent ("Post", "Reload:4711") and takes the
// commands it is given. Header only: the tests that use it link the framework.
class RecordingChildForm final : public TvroChildForm {
public:
    explicit RecordingChildForm(TChildCommands supported, const QString& name = QStringLiteral("FrmRec"))
        : TvroChildForm(name, 2, QString(), QString(), QString()), m_supported(supported)
    {
    }

    QStringList log;

    TChildCommands SupportedCommands() const override { return m_supported; }
    void CutToClipboard() override { log << QStringLiteral("CutToClipboard"); }
    void CopyToClipBoard() override { log << QStringLiteral("CopyToClipBoard"); }
    void PasteFromClipBoard() override { log << QStringLiteral("PasteFromClipBoard"); }
    void SelectAll() override { log << QStringLiteral("SelectAll"); }
    void Append() override { log << QStringLiteral("Append"); }
    bool Post() override
    {
        log << QStringLiteral("Post");
        return true;
    }
    void Delete(bool GanzeZeile) override { log << (GanzeZeile ? QStringLiteral("Delete") : QStringLiteral("Delete:cell")); }
    void Cancel() override { log << QStringLiteral("Cancel"); }
    void Suchen() override { log << QStringLiteral("Suchen"); }
    void PrintPreview() override { log << QStringLiteral("PrintPreview"); }
    void Reload(const QString& PrjNr) override { log << QStringLiteral("Reload:") + PrjNr; }

private:
    TChildCommands m_supported;
};
