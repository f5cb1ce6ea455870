#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QTabWidget;
class TMyVirtualStringTree;
struct TWahlMaFormat;

// Checks several employees, whole person groups or other cost centres and turns the choice
// into a text for SQL conditions or display: a comma-separated list, optionally quoted and in
// brackets, "*" for all, or "{self}" for the current user. A click on a row only toggles its
// check mark. The OK and cancel buttons are handled by the form that embeds the frame.
class TFrameWahlMaMulti : public QWidget {
    Q_OBJECT
public:
    explicit TFrameWahlMaMulti(QWidget* AOwner = nullptr);
    ~TFrameWahlMaMulti() override;

    // Fills the lists from the current database; the embedding form calls it when it is shown.
    void Init();

    // An extra condition on the employees' rows of Kostenstellen (SQL text, run read-only).
    QString KuerzelFilter() const { return fKuerzelFilter; }
    void SetKuerzelFilter(const QString& value) { fKuerzelFilter = value; }
    // Read: from the check marks once the lists are filled (and kept as the new preset);
    // write: the preset.
    QString SelectedMa();
    void SetSelectedMa(const QString& value) { fSelectedMA = value; }
    QString SelectedGrp();
    void SetSelectedGrp(const QString& value) { fSelectedGrp = value; }
    QString SelectedNr() const;
    void SetSelectedNr(const QString& value) { fSelectedNr = value; }
    // The stored choice as shown to the user: keys unquoted, without brackets.
    QString SelectedMaDisplay() const;
    int SelectedMaCount() const;

    bool NurEigeneZeiten() const { return fNurEigeneZeiten; }
    void SetNurEigeneZeiten(bool on);
    bool ShowEigeneZeiten() const { return fShowEigeneZeiten; }
    void SetShowEigeneZeiten(bool on);
    // Groups and other cost centres are never offered by the smaller editions.
    bool ShowGruppen() const { return fShowGruppen; }
    void SetShowGruppen(bool on);
    bool ShowSonstige() const { return fShowSonstige; }
    void SetShowSonstige(bool on);
    bool Quoted() const { return fQuoted; }
    void SetQuoted(bool on) { fQuoted = on; }
    bool LastKomma() const { return fLastKomma; }
    void SetLastKomma(bool on) { fLastKomma = on; }
    bool Brackets() const { return fBrackets; }
    void SetBrackets(bool on) { fBrackets = on; }
    bool AlleSelectedStern() const { return fAlleSelectedStern; }
    void SetAlleSelectedStern(bool on) { fAlleSelectedStern = on; }
    bool MitAusgeschiedene() const { return fMitAusgeschiedene; }
    void SetMitAusgeschiedene(bool on);
    bool MaSelf() const { return fMaSelf; }
    void SetMaSelf(bool on);

    // Runs the box of a failing query (an engine error by its German sentence, another in the
    // SQL error box), so that a picker can stay open behind it; unset: the box is shown.
    std::function<void(const std::function<void()>& showBox)> OnErrorBox;
    // The embedding form's answers to the OK and cancel buttons.
    std::function<void()> OnOK;
    std::function<void()> OnCancel;

private:
    struct TWahlMaListView;

    void showLoadError(const QStringList& sqlLines, const std::exception_ptr& error);

    TWahlMaFormat format() const;
    void loadMitarbeiter();
    void loadGruppen();
    void loadSonstige();
    void setAllChecks(bool on);
    void updateEnabled();
    bool groupPageActive() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::unique_ptr<TWahlMaListView> m_alle;
    std::unique_ptr<TWahlMaListView> m_grp;
    std::unique_ptr<TWahlMaListView> m_sonst;

    QString fKuerzelFilter;
    QString fSelectedMA = QStringLiteral("*");
    QString fSelectedGrp = QStringLiteral("*");
    QString fSelectedNr;
    bool fNurEigeneZeiten = false;
    bool fShowEigeneZeiten = true;
    bool fQuoted = false;
    bool fLastKomma = false;
    bool fBrackets = true;
    bool fMitAusgeschiedene = false;
    bool fShowSonstige = false;
    bool fShowGruppen = true;
    bool FormVisible = false;
    bool fAlleSelectedStern = true;
    bool fMaSelf = false;

    QWidget* PanelTop = nullptr;
    QCheckBox* CBEigeneZeiten = nullptr;
    QTabWidget* PageControl = nullptr;
    QWidget* TabAlle = nullptr;
    QWidget* TabGrp = nullptr;
    QWidget* TabSonst = nullptr;
    TMyVirtualStringTree* VstAlle = nullptr;
    TMyVirtualStringTree* vstGrp = nullptr;
    TMyVirtualStringTree* vstSonst = nullptr;
    QWidget* PanelBottom = nullptr;
    QCheckBox* cbAusgeschiedene = nullptr;
    QGroupBox* gbSelf = nullptr;
    QCheckBox* cbSelf = nullptr;
    QWidget* PanelRight = nullptr;
    QPushButton* BtnAlleAus = nullptr;
    QPushButton* BtnAlleEin = nullptr;
    QPushButton* BtnCancel = nullptr;
    QPushButton* BtnOK = nullptr;
};
