#pragma once

#include "PopUpForm.h"

class TFrameWahlMaMulti;

// The picker around the multi-select employee frame: its settings pass through to the frame,
// an empty index keeps all employees ("*"), and only OK writes the choice into the edit.
class TPopupFormWahlMAMulti final : public TPopUpForm {
    Q_OBJECT
public:
    explicit TPopupFormWahlMAMulti(QWidget* AOwner);

    QString KuerzelFilter() const;
    // A filter switches "*" for all off: the filtered list is not everyone.
    void SetKuerzelFilter(const QString& value);
    // The user name while "nur eigene Zeiten" is checked and a user name is set, else the
    // frame's choice.
    QString SelectedMa() const;
    void SetSelectedMa(const QString& value);
    QString SelectedGrp() const;
    void SetSelectedGrp(const QString& value);
    QString SelectedNr() const;
    void SetSelectedNr(const QString& value);
    QString SelectedMaDisplay() const;
    bool NurEigeneZeiten() const;
    void SetNurEigeneZeiten(bool on);
    void SetShowEigeneZeiten(bool on);
    void SetShowSonstige(bool on);
    void SetShowGruppen(bool on);
    void SetQuoted(bool on);
    void SetLastKomma(bool on);
    bool AlleSelectedStern() const { return fAlleSelectedStern; }
    void SetAlleSelectedStern(bool on);
    void SetBrackets(bool on);
    void SetMitAusgeschiedene(bool on);
    void SetMaSelf(bool on);
    // An empty index means all employees.
    bool IndexLeerAlle() const { return fIndexLeerAlle; }
    void SetIndexLeerAlle(bool on) { fIndexLeerAlle = on; }
    QString UserName() const { return fUserName; }
    void SetUserName(const QString& value) { fUserName = value; }

    QString ResultText() const override { return SelectedMa(); }
    TPopupAccept AcceptRule() const override { return TPopupAccept::OnlyOk; }

protected:
    void FormShow() override;

private:
    QString fKuerzelFilter;
    QString fUserName;
    bool fIndexLeerAlle = true;
    bool fAlleSelectedStern = true;

    TFrameWahlMaMulti* FrameWahlMa = nullptr;
};
