/*
 * Asks whether a project is to be deleted and carries the deletion out, as two separate steps that
 * the caller joins. PrjLoeschDialog runs the modal dialog and copies its three check boxes into a
 * TPrjLoeschUmfang. PrjLoeschenMitWarten takes that scope, runs PrjLoeschen under a wait window
 * and then sends the resulting pushes to the mobile service. The first step deletes nothing and
 * the second asks nothing, so the caller has to test for mrYes in between.
 */
#include "DlgLoeschenProjekt.h"

#include "DialogRunner.h"
#include "MessageDlg.h"
#include "PrjDeleteWork.h"
#include "PrjMobilClient.h"
#include "PrjMobilWork.h"
#include "ProgramInfo.h"
#include "Sprache.h"
#include "WaitDialog.h"

#include <QCheckBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <optional>

namespace {

// An empty string from LoadStr counts as missing, just like no loaded language, so a label never
// ends up blank while the fallback has text. The fallback is read as UTF-8 because of its umlauts.
QString dlgPrjDelText(int nr, const char* fallback)
{
    const QString t = SprachStrings() ? SprachStrings()->LoadStr(nr) : QString();
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

// Drops every mnemonic mark, so that "&Ja" is announced as "Ja". The text comes by value because
// remove() edits it in place.
QString dlgPrjDelPlain(QString text) { return text.remove(QLatin1Char('&')); }

}  // namespace

TDialogLoeschenProjekt::TDialogLoeschenProjekt(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogLoeschenProjekt"));
    const QString caption = QStringLiteral("Projekt löschen");
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* header = new QLabel(caption, this);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    header->setAutoFillBackground(true);
    header->setBackgroundRole(QPalette::Base);
    header->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(header);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    top->addWidget(icon, 0, Qt::AlignTop);
    // The %s is not filled here: SetFrage replaces the whole text and has to run before the dialog
    // is shown.
    LabelFrage = new QLabel(QStringLiteral("Soll das Projekt %s mit allen Unterprojekten gelöscht werden?"), this);
    LabelFrage->setObjectName(QStringLiteral("LabelFrage"));
    LabelFrage->setTextFormat(Qt::PlainText);
    LabelFrage->setWordWrap(true);
    top->addWidget(LabelFrage, 1);
    layout->addLayout(top);

    const bool klein = IsSmallEdition();
    QString aufwText = dlgPrjDelText(2329, "Einschließlich %s");
    // The noun is a text of its own set into the sentence; with the fallbacks the smaller editions
    // read "Einschließlich Arbeitszeiten".
    aufwText.replace(QLatin1String("%s"), klein ? dlgPrjDelText(3333, "Arbeitszeiten")
                                                : dlgPrjDelText(3337, "Arbeitszeiten und Aufwendungen"));
    // Each call appends to the layout, so the order of the calls is the order on screen.
    const auto box = [&](const QString& text) {
        auto* cb = new QCheckBox(text, this);
        cb->setChecked(true);
        cb->setAccessibleName(dlgPrjDelPlain(text));
        layout->addWidget(cb);
        return cb;
    };
    cbAufw = box(aufwText);
    cbRg = box(QStringLiteral("Einschließlich Rechnungen"));
    cbVorg = box(QStringLiteral("Einschließlich Vorgängen und Dokumenten"));
    cbRg->setVisible(!klein);
    cbVorg->setVisible(!klein);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const auto button = [&](const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setAccessibleName(dlgPrjDelPlain(text));
        buttons->addWidget(b);
        return b;
    };
    BtnJa = button(QStringLiteral("&Ja"));
    BtnJa->setObjectName(QStringLiteral("BtnJa"));
    BtnNein = button(QStringLiteral("&Nein"));
    BtnNein->setObjectName(QStringLiteral("BtnNein"));
    BtnJa->setDefault(true);
    BtnJa->setFocus();
    layout->addLayout(buttons);
    // done() carries the answer itself as the modal result. Escape goes through reject() instead
    // and ends with 0, which is neither mrYes nor mrNo, so only a comparison with mrYes means
    // consent.
    connect(BtnJa, &QPushButton::clicked, this, [this] { done(mrYes); });
    connect(BtnNein, &QPushButton::clicked, this, [this] { done(mrNo); });
}

void TDialogLoeschenProjekt::SetFrage(const QString& text) { LabelFrage->setText(text); }
bool TDialogLoeschenProjekt::GetAufwLoeschen() const { return cbAufw->isChecked(); }
bool TDialogLoeschenProjekt::GetRgLoeschen() const { return cbRg->isChecked(); }
bool TDialogLoeschenProjekt::GetVorgLoeschen() const { return cbVorg->isChecked(); }

// umfang is written after every answer, also after No; only the early return for an empty number
// leaves it as it was.
int PrjLoeschDialog(QWidget* parent, int frageId, const QString& prjNr, TPrjLoeschUmfang& umfang)
{
    if (prjNr.isEmpty())
        return mrCancel;
    TDialogLoeschenProjekt dlg(parent);
    dlg.SetFrage(PrjLoeschFrage(frageId, prjNr));
    const int mr = RunDialog(dlg);
    umfang.Aufw = dlg.GetAufwLoeschen();
    umfang.Rg = dlg.GetRgLoeschen();
    umfang.Vorg = dlg.GetVorgLoeschen();
    return mr;
}

bool PrjLoeschenMitWarten(TPrjTree& tree, const QString& prjNr, const TPrjLoeschUmfang& umfang,
                          const std::function<void()>& vorFreigabe)
{
    TWaitDialog wait;
    QString text = dlgPrjDelText(2303, "Projekt %s wird gelöscht ...");
    wait.BeginWait(text.replace(QLatin1String("%s"), prjNr));
    // The guard closes the wait window on every way out, also when PrjLoeschen throws. It is
    // declared after wait and therefore destroyed before it, while its reference is still valid.
    struct EndWait {
        TWaitDialog& w;
        ~EndWait() { w.EndWait(); }
    } endWait{wait};
    const TPrjMobil mobil = TPrjMobil::Standard();
    const std::optional<TPrjMobilPushes> pushes = PrjLoeschen(tree, prjNr, umfang, mobil.An(), vorFreigabe);
    // Sending waits until PrjLoeschen has returned, so an exception there sends nothing. An empty
    // optional also sends nothing and gives false; an optional that holds a value gives true,
    // whatever the pushes contain.
    if (pushes)
        mobil.Senden(*pushes);
    return pushes.has_value();
}
