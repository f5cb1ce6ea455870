/*
 * Shows the findings of a pause check as a two-level grid and provides the side panel that runs
 * the check. The panel's setters just store employees and period; Execute() clears the checker,
 * loads and tests the entries, and passes the tree to the grid. The grid fills itself with copies
 * of the nodes, so the checker can clear its own tree without touching what is displayed.
 */
#include "FrameCheckPause.h"

#include "CheckPausenWork.h"
#include "DateFunctions.h"
#include "FormatSettings.h"
#include "Global.h"
#include "MyVirtualStringTree.h"
#include "ShellMsg.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Takes the time of day from the fraction of a day number: 45000.5 gives 0.5 * 1440 = 720 minutes,
// "12:00". Rounding keeps a value a hair below a full minute from showing the minute before. A
// fraction of 0.99999 rounds to 1440, which the modulo turns into "00:00" instead of "24:00".
QString checkPauseTime(double dayNumber)
{
    const int minutes = int(std::lround((dayNumber - std::floor(dayNumber)) * 1440.0)) % 1440;
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Copies one node without its children; Fill() rebuilds the levels. The caller owns the copy until
// AddChild() takes it over.
std::unique_ptr<TCheckPauseError> copyFinding(const TCheckPauseError& e)
{
    auto c = std::make_unique<TCheckPauseError>();
    c->ItemType = e.ItemType;
    c->Typ = e.ItemType == 0 ? stHeader : stNode;
    c->Name = e.Name;
    c->Date = e.Date;
    c->von = e.von;
    c->bis = e.bis;
    c->Text = e.Text;
    return c;
}

}  // namespace

QString CheckPausenStatusText(int errorCount)
{
    return errorCount <= 0 ? QStringLiteral("Alle Pausenregeln wurden eingehalten.") : QStringLiteral("nicht eingehaltene Pausenregeln:");
}

TFrameGridCheckPausen::TFrameGridCheckPausen(QWidget* parent) : TFrameGridCustom(parent)
{
    setObjectName(QStringLiteral("fgErrors"));
    PopupEnabled = false;
    SetColumns({QString(), QStringLiteral("Datum"), QStringLiteral("von"), QStringLiteral("bis"), QStringLiteral("Beschreibung")},
               {20, 70, 40, 40, 250});
    vst->setAccessibleName(QStringLiteral("Pausenregeln"));
    ResetDataList();
}

std::unique_ptr<TVstGridDataCustom> TFrameGridCheckPausen::CreateItem() { return std::make_unique<TCheckPauseError>(); }

QString TFrameGridCheckPausen::CellText(const TVstGridDataCustom* item, int column) const
{
    // Text supplied by the base class wins; the columns below are used just where it gives none.
    const QString own = TFrameGridCustom::CellText(item, column);
    if (!own.isEmpty())
        return own;
    // The cast holds because CreateItem() and copyFinding() both make TCheckPauseError nodes.
    const auto* e = static_cast<const TCheckPauseError*>(item);
    // A group has no date or times of its own, so the employee's name takes the date column and
    // the others stay empty.
    if (e->ItemType == 0)
        return column == 1 ? e->Name : QString();
    switch (column) {
    case 1: {
        const QString sep = formatSettings().dateSeparator;
        // The slash is a placeholder for the configured separator: with "." the 5th of March 2024
        // reads 05.03.2024.
        return e->Date.toString(QStringLiteral("dd/MM/yyyy")).replace(QLatin1Char('/'), sep);
    }
    case 2: return checkPauseTime(e->von);
    case 3: return checkPauseTime(e->bis);
    case 4: return e->Text;
    default: return {};
    }
}

// errors is the root of the tree and must not be null; it is not shown itself. Two levels are
// copied, groups and their findings, and anything deeper would be dropped.
void TFrameGridCheckPausen::Fill(const TCheckPauseError* errors)
{
    DataList()->Clear();
    for (THierarchieItem* g = errors->GetFirstChild(); g; g = g->GetNextSibling()) {
        THierarchieItem* group = DataList()->AddChild(copyFinding(*static_cast<const TCheckPauseError*>(g)));
        for (THierarchieItem* r = g->GetFirstChild(); r; r = r->GetNextSibling())
            group->AddChild(copyFinding(*static_cast<const TCheckPauseError*>(r)));
    }
    // The rows have to exist before they can be expanded and measured, so this follows the copying
    // and precedes both.
    FillGrid();
    ExpandAll();
    // dates and times readable whatever the font
    for (int column = 1; column <= 3; ++column)
        vst->resizeColumnToContents(column);
}

TFrameCheckPausen::TFrameCheckPausen(QWidget* parent)
    : QWidget(parent), cpw(std::make_unique<TCheckPausenWork>(Global()->CheckPausen))
{
    setObjectName(QStringLiteral("FrameCheckPausen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QLabel(QStringLiteral("Check Pausen"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    layout->addWidget(Panel1);
    lbStatus = new QLabel(this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    lbStatus->setWordWrap(true);
    layout->addWidget(lbStatus);
    fgErrors = new TFrameGridCheckPausen(this);
    layout->addWidget(fgErrors, 1);
    GroupBoxFenster = new QGroupBox(QStringLiteral("eigenes Fenster"), this);
    auto* box = new QVBoxLayout(GroupBoxFenster);
    auto* hint = new QLabel(QStringLiteral("Diese Info in einem separaten Fenster anzeigen (bitet mehr Möglichkeiten)"), GroupBoxFenster);
    hint->setWordWrap(true);
    box->addWidget(hint);
    btnFenster = new QPushButton(QStringLiteral("Fenster anzeigen"), GroupBoxFenster);
    btnFenster->setObjectName(QStringLiteral("btnFenster"));
    btnFenster->setAccessibleName(QStringLiteral("Fenster anzeigen"));
    box->addWidget(btnFenster);
    layout->addWidget(GroupBoxFenster);
    // The panel does not open the window itself; 2 asks the receiver of the message to show the
    // check there.
    connect(btnFenster, &QPushButton::clicked, this, [] { PostShellMsg(ShellMsg::PauseCheckDisplay, 2); });
}

// Needs the complete TCheckPausenWork, hence not in the header.
TFrameCheckPausen::~TFrameCheckPausen() = default;

// Stores the names without starting a check; the grid stays as it is until Execute().
void TFrameCheckPausen::SetMa(const QString& value) { fMa = CheckPausenMaText(value); }

// Both dates must be set first, as they start out invalid. Engine errors pass to the caller, and
// the findings shown before then stay in the grid.
void TFrameCheckPausen::Execute()
{
    cpw->ClearErrors();
    cpw->LoadFromDB(fDateVon, fDateBis, CheckPausenStaff(fMa));
    fgErrors->Fill(cpw->Errors());
    lbStatus->setText(CheckPausenStatusText(cpw->ErrorCount()));
}
