#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <functional>

// "Projektordner im Explorer öffnen": the project's folder (name from numbering kind 11 below
// the project folder root, refused with VarodanError when it would leave the root) opens as a
// local-file URL, never through a shell; a folder that does not exist shows a message and opens
// nothing. open defaults to the desktop's handler. True when it was handed over.
bool PrjOrdnerOeffnen(const QString& prjNr, const QDateTime& beginn,
                      const std::function<bool(const QUrl&)>& open = {});
