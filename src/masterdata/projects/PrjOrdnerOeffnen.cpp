/*
 * Builds a project's folder path from its number and start date and hands it on as a local-file
 * URL, after checking that the directory exists.
 */
#include "PrjOrdnerOeffnen.h"

#include "Global.h"
#include "MessageDlg.h"
#include "NeuNr.h"

#include <QDesktopServices>
#include <QFileInfo>

bool PrjOrdnerOeffnen(const QString& prjNr, const QDateTime& beginn, const std::function<bool(const QUrl&)>& open)
{
    TNeuFileName name(11);
    name.SetPrjNr(prjNr);
    name.SetDatum(beginn);
    const TGlobal* global = Global();
    const QString folder = name.GenerateNeuPfad(global ? global->PrjOrdnerDir() : QString());
    if (!QFileInfo(folder).isDir()) {
        ShowInfoMsg(QStringLiteral("Der Projektordner \"%1\" ist nicht vorhanden.").arg(folder));
        return false;
    }
    const QUrl url = QUrl::fromLocalFile(folder);
    // A handler given by the caller replaces the desktop's, and its result is returned unchanged.
    return open ? open(url) : QDesktopServices::openUrl(url);
}
