#pragma once

#include <QList>
#include <QString>

// A sibling before the moved project, nearest first.
struct TPrjGeschwister {
    QString PrjNr;
    bool Abgeschlossen = false;
};

// The new parent of "one level down": the nearest previous sibling, past closed ones while
// closed projects are hidden; empty when there is none (nothing moves).
QString PrjEbeneTieferZiel(const QList<TPrjGeschwister>& vorher, bool mitAbgeschl);

// Moves the project below neuVorg (empty: to the top): VORG of its row and Ebene of it and of
// every sub-project in one transaction; the write filter sees the row with its new parent. A
// target that is the project itself or one of its sub-projects is refused (VarodanError 2304),
// as is a refused row (2278) or an unknown project. Returns the project's new level.
int PrjVerschieben(const QString& prjNr, const QString& neuVorg, const QString& rechteFilterW);

// The error text for a duplicate's number, empty when it may be used: empty (470), longer than
// a project number holds, or already there.
QString PrjDuplikatNrFehler(const QString& neuNr, bool vorhanden);
