#pragma once

#include "ControlDescription.h"
#include "ProjektIds.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStyle>

#include <vector>

// Where the project window builds a list of controls, in the order the window builds them.
enum class TProjektBereich {
    Baum,           // the tree's panel above the tree: search, the bar of commands, the state
    Spaltenhinweis, // below them: the hint how to edit the columns, and the headers' menu
    Knoten,         // the bar's folder command and pictures, the nodes' menu
    Allgemein,      // the labels of the page "Allgemein"
    Brutto,         // the gross order sum row on "Allgemein"
    Datensatz,      // the record's form on "Allgemein" and the bar's cancel
    Seiten,         // the details' pages after "Allgemein" (in "Details") and the grid record's pages
};

// The controls of an area, nested by their parent's key (BuildNested); each command is a
// TProjektBefehl, each field a TProjektFeld. "Details" and "PageControl1" are the window's
// tab widgets; the frames (Kind::Own) are the window's own.
std::vector<TControlDescription> ProjektControls(TProjektBereich bereich);
// What the window sets on the built controls by key: word wrap, maximal lengths.
QList<TControlValue> ProjektControlWerte();
// The standard picture a tool button shows instead of its caption (its caption is its tip), by key.
QList<QPair<QString, QStyle::StandardPixmap>> ProjektBilder();
// The key of the control showing a field; empty: none.
QString ProjektFeldKey(TProjektFeld feld);
