/*
 * Puts a TFrameWahlMaMulti into a popup picker and forwards nearly all settings and selections to
 * it. The frame's OK and Cancel callbacks close the picker with the matching modal result, and the
 * base class then delivers it. The index set before the first show becomes the frame's selection
 * in FormShow.
 */
#include "PopupFormWahlMAMulti.h"

#include "FrameWahlMaMulti.h"
#include "MessageDlg.h"

#include <QVBoxLayout>

TPopupFormWahlMAMulti::TPopupFormWahlMAMulti(QWidget* AOwner)
    : TPopUpForm(AOwner, QStringLiteral("PopupFormWahlMAMulti"), QSize(294, 272))
{
    setObjectName(QStringLiteral("PopupFormWahlMAMulti"));
    auto* layout = new QVBoxLayout(this);
    // These margins add to the contents margins set by the base class, so the frame starts 4 + 4 =
    // 8 pixels inside the window.
    layout->setContentsMargins(RimWidth, RimWidth, RimWidth, RimWidth);
    FrameWahlMa = new TFrameWahlMaMulti(this);
    FrameWahlMa->setObjectName(QStringLiteral("FrameWahlMa"));
    layout->addWidget(FrameWahlMa);
    // The error box is a window of its own: the picker stays open behind it.
    FrameWahlMa->OnErrorBox = [this](const std::function<void()>& showBox) {
        // The guard covers only the time showBox() runs, so that function must not return before
        // the box is closed.
        SetPreventClose(true);
        showBox();
        SetPreventClose(false);
    };
    FrameWahlMa->OnOK = [this] { ClosePopup(mrOk); };
    FrameWahlMa->OnCancel = [this] { ClosePopup(mrCancel); };
}

void TPopupFormWahlMAMulti::FormShow()
{
    TPopUpForm::FormShow();
    // An empty index is normally passed on as an empty selection. With fIndexLeerAlle set it is
    // not passed, and the frame keeps the selection it has. Init runs after this step in both
    // cases.
    if (!fIndexLeerAlle || !Index().isEmpty())
        FrameWahlMa->SetSelectedMa(Index());
    FrameWahlMa->Init();
}

QString TPopupFormWahlMAMulti::KuerzelFilter() const { return fKuerzelFilter; }

void TPopupFormWahlMAMulti::SetKuerzelFilter(const QString& value)
{
    fKuerzelFilter = value;
    FrameWahlMa->SetKuerzelFilter(value);
    // Blanks alone do not count as a filter. Clearing the filter later does not switch the setting
    // back on.
    if (!value.trimmed().isEmpty())
        SetAlleSelectedStern(false);
}

QString TPopupFormWahlMAMulti::SelectedMa() const
{
    // The user name stands in for the frame's selection here, so a value given to SetSelectedMa
    // may not be what this returns. With an empty user name the frame's selection is used.
    if (FrameWahlMa->NurEigeneZeiten() && !fUserName.isEmpty())
        return fUserName;
    return FrameWahlMa->SelectedMa();
}

void TPopupFormWahlMAMulti::SetSelectedMa(const QString& value) { FrameWahlMa->SetSelectedMa(value); }
QString TPopupFormWahlMAMulti::SelectedGrp() const { return FrameWahlMa->SelectedGrp(); }
void TPopupFormWahlMAMulti::SetSelectedGrp(const QString& value) { FrameWahlMa->SetSelectedGrp(value); }
QString TPopupFormWahlMAMulti::SelectedNr() const { return FrameWahlMa->SelectedNr(); }
void TPopupFormWahlMAMulti::SetSelectedNr(const QString& value) { FrameWahlMa->SetSelectedNr(value); }
QString TPopupFormWahlMAMulti::SelectedMaDisplay() const { return FrameWahlMa->SelectedMaDisplay(); }
bool TPopupFormWahlMAMulti::NurEigeneZeiten() const { return FrameWahlMa->NurEigeneZeiten(); }
void TPopupFormWahlMAMulti::SetNurEigeneZeiten(bool on) { FrameWahlMa->SetNurEigeneZeiten(on); }
void TPopupFormWahlMAMulti::SetShowEigeneZeiten(bool on) { FrameWahlMa->SetShowEigeneZeiten(on); }
void TPopupFormWahlMAMulti::SetShowSonstige(bool on) { FrameWahlMa->SetShowSonstige(on); }
void TPopupFormWahlMAMulti::SetShowGruppen(bool on) { FrameWahlMa->SetShowGruppen(on); }
void TPopupFormWahlMAMulti::SetQuoted(bool on) { FrameWahlMa->SetQuoted(on); }
void TPopupFormWahlMAMulti::SetLastKomma(bool on) { FrameWahlMa->SetLastKomma(on); }
void TPopupFormWahlMAMulti::SetBrackets(bool on) { FrameWahlMa->SetBrackets(on); }
void TPopupFormWahlMAMulti::SetMitAusgeschiedene(bool on) { FrameWahlMa->SetMitAusgeschiedene(on); }
void TPopupFormWahlMAMulti::SetMaSelf(bool on) { FrameWahlMa->SetMaSelf(on); }

void TPopupFormWahlMAMulti::SetAlleSelectedStern(bool on)
{
    // Held here and in the frame, so changes should go through this setter. SetKuerzelFilter calls
    // it too, and the later call wins.
    fAlleSelectedStern = on;
    FrameWahlMa->SetAlleSelectedStern(on);
}
