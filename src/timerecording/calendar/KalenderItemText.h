#pragma once

#include "Global.h"
#include "ItemData.h"

#include <QList>
#include <QRect>
#include <QString>

#include <functional>

// The sizes of the entries' fonts on the device drawn on. The three measures are the device's
// fonts measuring a text (the window's font metrics): the layout asks them for the texts it
// places, which only it knows.
struct TItemTextMetrics {
    int captionHeight = 0;  // the caption bar's font
    int boldHeight = 0;     // the title's
    int lineHeight = 0;     // the other lines'
    std::function<int(const QString&)> boldWidth;
    std::function<int(const QString&)> width;
    // the height text takes wrapped into rect
    std::function<int(const QRect&, const QString&)> wrappedHeight;
    // the mark of an entry not yet sent: its side, and its distance from the box's lower right
    // corner, in the device's pixels
    int markSize = 16;
    int markEdge = 20;
};

// One text of an entry: its place, alignment flags, colour (0xRRGGBB) and font.
struct TItemTextPart {
    QRect rect;
    int flags = 0;
    QString text;
    unsigned rgb = 0;
    bool bold = false;
};

// What an entry's text area shows, in drawing order: the pause band (a check pattern in the
// band's colour with project colours, else filled), the texts, and the mark of a work entry not
// yet sent to the mobile service.
struct TItemTextLayout {
    QRect band;
    bool bandChecked = false;
    int bandColor = 0;  // a colour of the colour table
    QList<TItemTextPart> parts;
    bool warning = false;
    QRect warningRect;
};

// The entry d drawn into its text rectangle r (the caption bar, when shown, above it): places
// inside follow the entry's minutes, so that the print, in other pixels, gets them right too.
// The title in bold, the description beside it or wrapped below, then the details in their
// colours as far as they fit, and the memo where three lines are left.
TItemTextLayout ItemTextLayout(const TItemData& d, const QRect& r, bool captionVisible, const TGlobalColors& colors,
                               const TItemTextMetrics& m);
