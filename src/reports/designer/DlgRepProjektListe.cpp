/*
 * Builds the settings page for project list reports and turns its controls into the condition that
 * narrows the report. The constructor hides the table frame, puts the project and state groups in
 * its place and loads Projekte as the single table. When the condition is wanted, GetImmerFilter
 * collects the radio buttons, edits and parameter text, has ParamConditionOfText turn that text
 * into SQL with bound values, and passes the lot to ProjektListeImmerFilter. MemoPar is the store
 * of the parameter condition, with the "none" text standing for an empty one. Loading settings
 * raises m_loading so that filling the edits does not change the radio choice.
 */
#include "DlgRepProjektListe.h"

#include "AllParams.h"
#include "ConnectionFactory.h"
#include "DialogRunner.h"
#include "DialogWahlParameter.h"
#include "DlgRepZeiten.h"
#include "FilterConditions.h"
#include "FilterDefs.h"
#include "FilterFrame.h"
#include "FrameRepTables.h"
#include "MessageDlg.h"
#include "PopFormButton.h"
#include "PrjPopUpForms.h"
#include "ProjektParam.h"
#include "ReportSQLWork.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "VarodanError.h"

#include <QCheckBox>
#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QSqlDatabase>

namespace {

// Falls back to "keine" when there is no string table or its entry is empty. The text is both
// written to MemoPar and compared with it in ParamText, so both sides must get it from here.
QString prjListeNoneText()
{
    const QString t = SprachStrings() ? SprachStrings()->LoadStr(1005) : QString();
    return t.isEmpty() ? QStringLiteral("keine") : t;
}

// Radio buttons with the same parent exclude one another, so the owner decides which buttons form
// a group. The accessible name is made from a copy of the caption because remove() changes the
// string in place.
QRadioButton* prjListeRadio(QWidget* owner, const char* name, const QString& caption)
{
    auto* r = new QRadioButton(caption, owner);
    r->setObjectName(QLatin1String(name));
    r->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    return r;
}

}  // namespace

// The shown text itself never reaches the result: Text and Binds are taken from the rebuilt
// condition. Blank text succeeds with an empty condition, so true does not mean that there is
// something to test. On false, out stays empty, as it is cleared first and filled last.
bool ParamConditionOfText(const QString& text, const TProjektParamList* params, const SqlDialect& dialect,
                          TReportCondition& out)
{
    out = {};
    if (text.trimmed().isEmpty())
        return true;
    // Checked after the blank test, so a missing parameter list matters just when there is a
    // condition to read.
    if (!params)
        return false;
    TFilterConditions cond;
    // release() gives up the ownership held by the temporary list, so the field is not deleted
    // when the loop ends.
    for (auto& f : ParamFilterFields(params))
        cond.AddFilterField(f.release());
    cond.Dialect = &dialect;
    cond.Filter = text;
    // Splits the text into Rows. SetFilterString below goes the other way and writes Filter and
    // FilterSql anew from those rows, which is what makes the comparison further down meaningful.
    cond.SetFilterGrid();
    for (const TFilterRow& row : std::as_const(cond.Rows))
        if (!row.IsEmpty() && !cond.FieldByDisplay(row.Feld))
            return false;
    // An empty FilterSql is refused as well, because it would leave the subselect below with a
    // where and nothing after it.
    if (cond.SetFilterString() != sfsrOK || cond.FilterSql.IsEmpty())
        return false;
    // what the rows give must be what was shown, blanks and one pair of brackets aside:
    // anything dropped on the way is refused
    const auto bare = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s+"))).toUpper(); };
    // Example: for the shown text "A = 1", a rebuilt "(A = 1)" becomes "(A=1)" and passes, being
    // "A=1" in one pair of brackets. If a second term were lost on the way, the strings would
    // differ and the text be refused. Upper-casing makes the comparison blind to case, inside
    // quoted values too.
    const QString rebuilt = bare(cond.Filter);
    const QString shown = bare(text);
    if (rebuilt != shown && rebuilt != QLatin1Char('(') + shown + QLatin1Char(')'))
        return false;
    // the value table is not among the report's tables: the projects whose values match
    const QString values = dialect.quoteIdentifier(params->DatName());
    // The five values go in through one arg call, which replaces the markers in a single pass.
    // With chained calls, a percent marker inside the inserted SQL text could be replaced by a
    // later value.
    out.Text = QStringLiteral("%1.%2 in (select %3.%4 from %3 where %5)")
                   .arg(dialect.quoteIdentifier(params->MasterDatName()), dialect.quoteIdentifier(params->LinkMaster()),
                        values, dialect.quoteIdentifier(params->LinkDetail()), cond.FilterSql.Text);
    // Belongs to the Text set above, as both come from the same FilterSql. The values are worked
    // out for the current date at the time of the call.
    out.Binds = cond.FilterSql.BindsFor(QDate::currentDate());
    return true;
}

// The base constructor cannot reach this class's SetStandardTables, since virtual calls there stop
// at the base. That is why the table is loaded here, at the end, and the tree refreshed after it.
TDlgReportProjektListe::TDlgReportProjektListe(QWidget* parent)
    : TDlgReportBenutzer(QStringLiteral("DlgReportProjektListe"), QStringLiteral("Berichtseinstellungen Projektliste"),
                         parent)
{
    FilterFieldsString = QStringLiteral("Projekte.PROJ_NR|S");
    FilterFieldsMitParam = true;
    FrameTables->hide();
    auto* page = FrameTables->parentWidget();
    auto* pageLayout = qobject_cast<QVBoxLayout*>(page->layout());

    auto* row = new QHBoxLayout;
    auto* prj = new QGroupBox(QStringLiteral("Projekt"), page);
    RbAlleProj = prjListeRadio(prj, "RbAlleProj", QStringLiteral("alle &Projekte"));
    RbAlleProj->setChecked(true);
    RbEinProj = prjListeRadio(prj, "RbEinProj", QStringLiteral("Projekt &von:"));
    EditProjekt1 = new QLineEdit(prj);
    EditProjekt1->setObjectName(QStringLiteral("EditProjekt1"));
    EditProjekt1->setAccessibleName(QStringLiteral("Projekt von"));
    EditProjekt2 = new QLineEdit(prj);
    EditProjekt2->setObjectName(QStringLiteral("EditProjekt2"));
    EditProjekt2->setAccessibleName(QStringLiteral("Projekt bis"));
    PopFormButtonProj1 = prjPicker("PopFormButtonProj1", QStringLiteral("Projekt von wählen"), EditProjekt1, nullptr);
    PopFormButtonProj2 = prjPicker("PopFormButtonProj2", QStringLiteral("Projekt bis wählen"), EditProjekt2, EditProjekt1);
    cbSubProj = new QCheckBox(QStringLiteral("mit Unterprojekten"), prj);
    cbSubProj->setObjectName(QStringLiteral("cbSubProj"));
    cbSubProj->setAccessibleName(cbSubProj->text());
    MemoPar = new QPlainTextEdit(prjListeNoneText(), prj);
    MemoPar->setObjectName(QStringLiteral("MemoPar"));
    MemoPar->setAccessibleName(QStringLiteral("Parameter"));
    MemoPar->setReadOnly(true);
    MemoPar->setMaximumHeight(50);
    BtnParameter = new QPushButton(QStringLiteral("Wählen"), prj);
    BtnParameter->setObjectName(QStringLiteral("BtnParameter"));
    BtnParameter->setAccessibleName(QStringLiteral("Parameter wählen"));
    auto* g = new QGridLayout(prj);
    g->addWidget(RbAlleProj, 0, 0, 1, 3);
    g->addWidget(RbEinProj, 1, 0);
    g->addWidget(EditProjekt1, 1, 1);
    g->addWidget(PopFormButtonProj1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("bis:"), prj), 1, 3);
    g->addWidget(EditProjekt2, 1, 4);
    g->addWidget(PopFormButtonProj2, 1, 5, Qt::AlignLeft);
    g->addWidget(cbSubProj, 2, 1, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Parameter:"), prj), 3, 0);
    g->addWidget(MemoPar, 3, 1, 1, 4);
    g->addWidget(BtnParameter, 3, 5);
    row->addWidget(prj, 3);

    auto* state = new QGroupBox(QStringLiteral("abgeschlossene / laufende"), page);
    auto* sl = new QVBoxLayout(state);
    RBAlle = prjListeRadio(state, "RBAlle", QStringLiteral("&alle"));
    RBAlle->setChecked(true);
    RBAbgeschl = prjListeRadio(state, "RBAbgeschl", QStringLiteral("&nur a&bgeschlossene"));
    RbLaufende = prjListeRadio(state, "RbLaufende", QStringLiteral("nur &laufende"));
    for (QRadioButton* r : {RBAlle, RBAbgeschl, RbLaufende})
        sl->addWidget(r);
    sl->addStretch();
    row->addWidget(state, 1);
    // A hidden widget keeps its place in the layout, so FrameTables still marks the spot where the
    // new row goes in.
    pageLayout->insertLayout(pageLayout->indexOf(FrameTables), row);

    // typing into or entering a project edit chooses "Projekt von"
    for (QLineEdit* e : {EditProjekt1, EditProjekt2}) {
        // Reading the settings sets the edits and emits textChanged, too; without the guard that
        // would select RbEinProj over the stored choice. A project taken from a picker also
        // arrives here through setText.
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (!m_loading && OnChangeEnabled())
                RbEinProj->setChecked(true);
        });
        e->installEventFilter(this);
    }
    connect(BtnParameter, &QPushButton::clicked, this, &TDlgReportProjektListe::BtnParameterClick);
    SetStandardTables(true);
    RefreshTree();
}

// The picker opens on the edit's own text, or on the fallback's when the edit is empty. With 100
// in "von" and nothing in "bis", the second picker starts at 100. The lambdas keep the plain edit
// pointers; button and edits share one parent.
TPopFormButton* TDlgReportProjektListe::prjPicker(const char* name, const QString& accessible, QLineEdit* edit,
                                                  QLineEdit* fallback)
{
    auto* button = new TPopFormButton(edit->parentWidget());
    button->setObjectName(QLatin1String(name));
    button->setAccessibleName(accessible);
    button->SetShowDropdownArrow(true);
    button->OnCreatePopUpForm = [edit, fallback](QWidget* owner) -> TPopUpForm* {
        auto* picker = new TPopUpFormWahlPrjTree(owner, QString());
        picker->SetIndex(edit->text().isEmpty() && fallback ? fallback->text() : edit->text());
        picker->PopUpClosed = [edit](TPopUpForm*, int result, const QString& text) {
            if (result == mrOk)
                edit->setText(text);
        };
        return picker;
    };
    return button;
}

// The focus event is just noticed, not consumed; the base class still decides what happens to it.
bool TDlgReportProjektListe::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && (watched == EditProjekt1 || watched == EditProjekt2))
        RbEinProj->setChecked(true);
    return TDlgReportBenutzer::eventFilter(watched, event);
}

QString TDlgReportProjektListe::ParamText() const
{
    const QString text = MemoPar->toPlainText().trimmed();
    return text == prjListeNoneText() ? QString() : text;
}

// An unreadable parameter condition raises an error instead of being left out, as the report would
// otherwise silently cover more projects than the dialog shows.
TReportCondition TDlgReportProjektListe::GetImmerFilter() const
{
    const SqlDialect& dialect = SqlDialect::of(DatabaseConnection());
    TProjektListeFilterInput in;
    // The edits are passed on even when "alle Projekte" is chosen; the leading flag tells whether
    // they count.
    in.Prj = {RbEinProj->isChecked(), EditProjekt1->text().trimmed(), EditProjekt2->text().trimmed(),
              cbSubProj->isChecked()};
    in.Abgeschl = RBAbgeschl->isChecked()   ? TPrjAbgeschlChoice::Abgeschlossene
                  : RbLaufende->isChecked() ? TPrjAbgeschlChoice::Laufende
                                            : TPrjAbgeschlChoice::Alle;
    const TProjektParamList* params = AllParams() ? AllParams()->ProjParams() : nullptr;
    if (!ParamConditionOfText(ParamText(), params, dialect, in.ParamCondition))
        throw VarodanError(QStringLiteral("Die Parameterbedingung \"%1\" kann nicht gelesen werden; bitte neu wählen.")
                               .arg(ParamText()));
    return ProjektListeImmerFilter(dialect, in);
}

// Without force, a second call leaves the tables alone. Clearing before adding keeps Projekte from
// being entered twice on a forced reload.
void TDlgReportProjektListe::SetStandardTables(bool force)
{
    if (m_standardLoaded && !force)
        return;
    ReportSQL().ClearTables();
    ReportSQL().AddTable(QStringLiteral("Projekte"), {}, {}, {});
    m_standardLoaded = true;
}

void TDlgReportProjektListe::EinstellungenLesen()
{
    m_loading = true;
    TDlgReportBenutzer::EinstellungenLesen();
    m_loading = false;
}

// Refuses two kinds of line before the base class sees them: those of the older table form and
// those whose component begins with ReportTable in any case, such as "reporttable1".
bool TDlgReportProjektListe::AcceptEinstZeile(const QString& compo, const QString& prop, const QString& value)
{
    // Projekte stays the only table, whatever the setting holds
    if (IsOldTableFormLine(compo, prop) || compo.startsWith(QLatin1String("ReportTable"), Qt::CaseInsensitive))
        return false;
    return TDlgReportBenutzer::AcceptEinstZeile(compo, prop, value);
}

// The dialog starts from ParamText, so it gets an empty filter rather than the "none" text. Cancel
// leaves MemoPar untouched. The accepted text is not checked here but when GetImmerFilter reads
// it.
void TDlgReportProjektListe::BtnParameterClick()
{
    TDialogWahlParameter dlg(this);
    dlg.SetFilter(ParamText());
    if (RunDialog(dlg) != QDialog::Accepted)
        return;
    const QString filter = dlg.Filter().trimmed();
    MemoPar->setPlainText(filter.isEmpty() ? prjListeNoneText() : filter);
}
