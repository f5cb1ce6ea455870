#pragma once

#include <QDate>
#include <QDialog>
#include <QList>

#include <functional>
#include <memory>

class QButtonGroup;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeView;
class TFrameProjektparameter;
class TNeuNr;
class TNeuSubProj;
class TPopUpFormWahlStdTlGruppe2;
class TPrjTreeItem;
class TPrjTreeModel;
class TProjektParamList;
struct TPrjMobil;

// "Assistent: Neues Projekt": level, numbering parameters, number and name, parameters, special
// function and partial services, one page after the other. Its finish checks the number and
// description, the write filter and the mandatory parameters, then writes the project row and
// its parameter row in one transaction; a refused finish writes nothing and stays open.
class TDlgNeuesProjekt final : public QDialog {
    Q_OBJECT
public:
    TDlgNeuesProjekt(const QString& rechteFilterR, const QString& rechteFilterW, QWidget* parent = nullptr);
    ~TDlgNeuesProjekt() override;

    // Set by the caller before showing (VORG: a new sub-project; PROJ_NR: the project to
    // preselect), read afterwards.
    QString PROJ_NR;
    QString VORG;
    QString PROJ_BESCH;
    int fEbene = 1;

    int GetNeuPrjTLTyp() const;  // 0 standard, 1 fee-scale phases, 2 individual
    void SetNeuPrjTLTyp(int typ);
    QString GetStdTlGrp() const;
    int GetNeuPrjVorgTyp() const;  // 0 standard, 2 individual
    void SetNeuPrjVorgTyp(int typ);
    QString GetStdVorgGrp() const;
    QDate Beginn() const;
    int Seite() const;
    bool ShowNeuNrParamPage() const { return m_showNrParams; }

    // Where the group picker opens (tests answer it); unset it runs modally.
    std::function<void(TPopUpFormWahlStdTlGruppe2&)> OnGruppenPicker;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildPages();
    void buildButtons();
    void vorbereiten();
    void seiteZeigen(int seite);
    void weiter();
    void zurueck();
    void seiteBetreten(int seite);
    void fertigstellen();
    bool schreiben();
    void knotenGewaehlt();
    void gruppeWaehlen();
    TPrjTreeItem* gewaehlterKnoten() const;
    QList<bool> aktiveSeiten() const;

    QString fRechteFilterR;
    QString fRechteFilterW;
    std::unique_ptr<TNeuNr> nn;
    std::unique_ptr<TNeuSubProj> nnSub;
    std::unique_ptr<TProjektParamList> NeuProjParams;
    TPrjTreeModel* m_model = nullptr;
    bool FormVisible = false;
    bool m_showNrParams = false;
    bool m_vorbereitet = false;
    int m_color = 0;

    QLabel* LabelTitel = nullptr;
    QLabel* LabelBeschreibung = nullptr;
    QStackedWidget* Seiten = nullptr;
    QRadioButton* RbOberste = nullptr;
    QRadioButton* RbUnterprojekt = nullptr;
    QTreeView* TreePrj = nullptr;
    TFrameProjektparameter* FrameNrParams = nullptr;
    QLineEdit* EditPrjNr = nullptr;
    QLineEdit* EditBesch = nullptr;
    QDoubleSpinBox* EditAuftrSum = nullptr;
    QDateEdit* EditBeginn = nullptr;
    TFrameProjektparameter* FrameParams = nullptr;
    QButtonGroup* RgSonder = nullptr;  // ids are the choice's index
    QGroupBox* GbUeberstunden = nullptr;
    QRadioButton* RbUeADurchfuehren = nullptr;
    QRadioButton* RbUeANicht = nullptr;
    QRadioButton* RbTlStandard = nullptr;
    QRadioButton* RbTlHoai = nullptr;
    QRadioButton* RbTlSelbst = nullptr;
    QLineEdit* EditTlGruppe = nullptr;
    QPushButton* BtnTlGruppeWahl = nullptr;
    QPushButton* BtnTlGruppenBearbeiten = nullptr;
    QRadioButton* RbVorgStandard = nullptr;
    QRadioButton* RbVorgSelbst = nullptr;
    QLineEdit* EditVorgGruppe = nullptr;
    QPushButton* BtnVorgGruppenBearbeiten = nullptr;
    QPushButton* BtnHilfe = nullptr;
    QPushButton* BtnZurueck = nullptr;
    QPushButton* BtnWeiter = nullptr;
    QPushButton* BtnAbbruch = nullptr;
};

// What the window hands to a new project: the parent of a new sub-project, else the current
// project to preselect, the rights filters and the window's right.
struct TNeuPrjAufruf {
    QString Vorg;
    QString PrjNr;
    QString RechteFilterR;
    QString RechteFilterW;
    int Recht = 0;
};

// Runs the wizard and, once it finished, the folders (when the setting asks for them), the
// standard partial services, the project tree's new item, the notice 2026 and the mobile
// pushes; a failure of those shows and keeps the project. A read-only right shows 2277.
// Returns the new number, empty when nothing was created.
QString NeuesProjektAnlegen(QWidget* parent, const TNeuPrjAufruf& aufruf, const TPrjMobil& mobil);
