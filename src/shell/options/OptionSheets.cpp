// The sheets of the options dialog, built from their layout. Each control carries the object
// name its row in the option-row table names.
#include "CommandStates.h"
#include "DlgOptionen.h"
#include "DmStyle.h"
#include "FixedPopUpForms.h"
#include "FontButton.h"
#include "FrameFeiertg.h"
#include "ListPopUpForms.h"
#include "MessageDlg.h"
#include "MyJvColorButton.h"
#include "OptionPages.h"
#include "OutcomeBox.h"
#include "OptionRows.h"
#include "OptionSheetLayout.h"
#include "PopFormButton.h"
#include "PopupFormTimePicker.h"
#include "PrjPopUpForms.h"
#include "TableMaintenance.h"
#include "WindowDispatcher.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>

#include <vector>

namespace {

QString sheetNoAmp(QString s) { return s.remove(QLatin1Char('&')); }

QLabel* sheetLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

// The control of a part as it is before the dialog connects it.
QWidget* sheetWidget(const TOptionTeil& t, QWidget* parent)
{
    using Art = TOptionTeilArt;
    QWidget* w = nullptr;
    switch (t.art) {
    case Art::Label: return sheetLabel(t.text, parent);
    case Art::Check: w = new QCheckBox(t.text, parent); break;
    case Art::Edit: {
        auto* e = new QLineEdit(parent);
        if (!t.mask.isEmpty())
            e->setInputMask(t.mask);
        if (t.narrow)
            e->setMaximumWidth(70);
        w = e;
        break;
    }
    case Art::Spin: {
        auto* spin = new QSpinBox(parent);
        spin->setRange(0, t.maximum);
        w = spin;
        break;
    }
    case Art::Combo: {
        auto* c = new QComboBox(parent);
        if (t.styles)
            dmStyle().FillComboBox(c);
        c->addItems(t.items);
        w = c;
        break;
    }
    case Art::Radios:
    case Art::Group: {
        auto* g = new QGroupBox(t.text, parent);
        auto* lay = new QGridLayout(g);
        for (int i = 0; i < t.items.size(); ++i) {
            auto* r = new QRadioButton(t.items[i], g);
            r->setObjectName(t.names.value(i));
            r->setAccessibleName(sheetNoAmp(t.items[i]));
            r->setChecked(i == t.checked);
            lay->addWidget(r, i, 0, 1, 2);
        }
        if (t.name.isEmpty())
            return g;
        w = g;
        break;
    }
    case Art::Color: w = new TMyJvColorButton(parent); w->setMinimumWidth(60); break;
    case Art::Font: w = new TFontButton(parent); break;
    case Art::Button: w = new QPushButton(t.text, parent); break;
    case Art::Picker: {
        auto* b = new TPopFormButton(parent);
        b->setText(t.text.isEmpty() ? QStringLiteral("...") : t.text);
        if (t.text.isEmpty())
            b->setFixedWidth(28);
        w = b;
        break;
    }
    case Art::Arrow: {
        auto* b = new QToolButton(parent);
        b->setArrowType(t.aktion == TOptionAktion::PauseHoch ? Qt::UpArrow : Qt::DownArrow);
        w = b;
        break;
    }
    case Art::List: w = new QListWidget(parent); break;
    case Art::Memo: w = new QPlainTextEdit(parent); static_cast<QPlainTextEdit*>(w)->setReadOnly(true); break;
    case Art::Progress: w = new QProgressBar(parent); w->setEnabled(false); static_cast<QProgressBar*>(w)->setValue(0); break;
    case Art::Holidays: return new TFrameFeiertage(parent);
    }
    w->setObjectName(t.name);
    w->setAccessibleName(sheetNoAmp(t.accessible.isEmpty() ? t.text : t.accessible));
    w->setEnabled(w->isEnabled() && t.enabled);
    return w;
}

}  // namespace

void TDlgOptionen::buildSheets()
{
    using Art = TOptionTeilArt;
    for (const TOptionSheetDef& d : OptionSheetDefs()) {
        auto* sheet = new QWidget(m_stack);
        sheet->setObjectName(OptionSheetName(d.tag));
        sheet->setAccessibleName(QString::fromUtf8(d.caption));
        m_stack->addWidget(sheet);
        m_sheets.insert(d.tag, sheet);
        const TOptionSheetLayout& layout = OptionSheetLayoutOf(d.tag);
        std::vector<QWidget*> made;
        for (const TOptionTeil& t : layout.teile) {
            QWidget* box = t.in < 0 ? sheet : made[size_t(t.in)];
            QWidget* w = sheetWidget(t, box);
            made.push_back(w);
            auto* grid = qobject_cast<QGridLayout*>(box->layout());
            (grid ? grid : new QGridLayout(box))->addWidget(w, t.row, t.col, t.rowSpan, t.colSpan, t.left ? Qt::AlignLeft : Qt::Alignment());
            if (auto* picker = qobject_cast<TPopFormButton*>(w))
                picker->OnCreatePopUpForm = [this, t, edit = findChild<QLineEdit*>(t.buddy)](QWidget* owner) {
                    TPopUpForm* p = createPicker(t.wahl, t.filter, owner);
                    if (p) {
                        p->EditResult = edit;
                        p->SetIndex(edit->text());
                    }
                    return p;
                };
            else if (auto* frame = qobject_cast<TFrameFeiertage*>(w))
                SetPageHook(d.tag, {[frame] { frame->Show(); }, [frame] { return frame->Changed(); }, [frame] { frame->Save(); }});
            if (t.aktion == TOptionAktion::Keine)
                continue;
            const auto act = [this, a = t.aktion, name = t.name] { aktion(a, name); };
            if (t.art == Art::Radios)
                for (QRadioButton* r : w->findChildren<QRadioButton*>())
                    connect(r, &QRadioButton::toggled, this, act);
            else if (t.art == Art::Check)
                connect(static_cast<QCheckBox*>(w), &QCheckBox::toggled, this, act);
            else
                connect(static_cast<QAbstractButton*>(w), &QAbstractButton::clicked, this, act);
        }
        if (auto* grid = qobject_cast<QGridLayout*>(sheet->layout()); grid && layout.stretchRow >= 0)
            grid->setRowStretch(layout.stretchRow, 1);
    }
    // The project colours dialog comes with the calendar's library.
    if (auto* prjFarben = findChild<QPushButton*>(QStringLiteral("btnPrjFarben")); !HasDialog(QStringLiteral("DlgProjektColor"))) {
        prjFarben->setEnabled(false);
        prjFarben->setToolTip(WaitingToolTip(QStringLiteral("Projektfarben")));
        prjFarben->setAccessibleDescription(prjFarben->toolTip());
    }
}

TPopUpForm* TDlgOptionen::createPicker(TOptionWahl wahl, const QString& filter, QWidget* owner)
{
    switch (wahl) {
    case TOptionWahl::Datenbank: {
        QStringList names;
        if (const TOptionenPageOutcome read = m_kern.ReadDatabaseNames(names); !read.done()) {
            ShowOutcome(openRefusedPage(read));
            return nullptr;
        }
        auto* picker = new TPopUpFormWahlListe(owner);
        for (const QString& n : names)
            picker->Add(n);
        return picker;
    }
    case TOptionWahl::Projekt: return new TPopUpFormWahlPrjTree(owner, filter);
    case TOptionWahl::Region: return new TPopUpFormWahlRegion(owner);
    case TOptionWahl::Uhrzeit: return new TPopupFormTimePicker(owner);
    case TOptionWahl::Keine: break;
    }
    return nullptr;
}

void TDlgOptionen::aktion(TOptionAktion aktion, const QString& sender)
{
    // A box ticked while loading must not read the controls not loaded yet.
    if (m_loading)
        return;
    if (aktion == TOptionAktion::WartungStart)
        runMaintenance();
    else if (aktion == TOptionAktion::WartungStop && m_maintenance)
        m_maintenance->Cancel();
    controlsToKern();
    applyFolge(m_kern.Aktion(aktion, sender, [this](const QString& dialog) { return RunDialog(dialog, this) == mrOk; }));
}
