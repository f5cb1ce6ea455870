#pragma once

#include "Hierarchie.h"

#include <QList>
#include <QString>

#include <memory>

// One node of the options dialog's page tree: a header (Id -1) or a page, whose Name is its
// page number ("1.05") and Id the tag of its sheet.
class TOptionPage final : public THierarchieItem {
public:
    QString Text;  // title in the tree and in the page header
    bool isHeader = false;
    bool isBuero = false;  // office-wide page (number starting with "1")
};

// The fixed tree: headers "Arbeitsplatzeinstellungen" (with sub-header "Kalender") and
// "Sonstiges". The returned root is a header-less node holding them.
std::unique_ptr<TOptionPage> BuildOptionPageTree();
// Every node below the root in pre-order.
QList<TOptionPage*> OptionPagesPreOrder(const TOptionPage& root);
// The first page in pre-order with that Id; none for ids of no page (headers never match).
TOptionPage* FindOptionPage(const TOptionPage& root, int id);
// The page the dialog opens on: the page of the id, else the first leaf (1.01).
TOptionPage* StartOptionPage(const TOptionPage& root, int defaultPageId);

// The sheets of the dialog: caption "<number>-<title>" and tag. The empty sheet "99-Leer" has
// tag 0 and shows for headers.
struct TOptionSheetDef {
    const char* caption;
    int tag;
};
const QList<TOptionSheetDef>& OptionSheetDefs();
constexpr int kEmptySheetTag = 0;
// The sheet tag that shows for a node: a page's own Id, kEmptySheetTag for a header.
int OptionSheetTagOf(const TOptionPage& node);

// The user's right on the dialog, as the opener sets it: the "FrmFirm" right, plus 100 with
// an overview-report right of 1 or more.
int OptionenRechtOf(int firmRight, int repUebersRight);
struct TOptionenRecht {
    int Recht = 0;                  // reduced value
    bool ohneUeberstunden = false;  // the status-line choice loses "mit Überstunden"
    bool bueroDisabled = false;     // sheets 1.01, 1.03, 1.05 and 1.06 disabled
    bool prjColorsHidden = false;   // the project-colours button is hidden
};
TOptionenRecht ApplyOptionenRecht(int value);
// Whether the sheet of a page number is disabled by the right.
bool OptionPageDisabled(const TOptionenRecht& recht, const QString& pageNumber);

// The header over the shown page: its title, " - nur Lesen" on office pages with right 1.
struct TOptionHeader {
    QString text;
    int gradientStart = -1;  // colour integer (BGR); -1 the normal look
    int background = 0xE7E7E7;  // the header's colour as 0xRRGGBB: the gradient's start or the normal grey
};
TOptionHeader OptionPageHeader(const TOptionPage& node, int recht);
