#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QLineEdit;
class QPlainTextEdit;
class TCustomContacts;
class TFrameAdressTree;
class TMyAdress;

// "Projektparameter Adresse": chooses an address for a parameter or an employee field; the
// value kept is AdrData (EntryID, TAB and the folder when one is known).
class TDialogAdrParam final : public QDialog {
    Q_OBJECT
public:
    // contacts: the source to use (not owned); none makes one of the configured kind.
    explicit TDialogAdrParam(TCustomContacts* contacts = nullptr, QWidget* parent = nullptr);
    ~TDialogAdrParam() override;

    QString AdrData() const;
    void SetAdrData(const QString& data);
    bool ExpandFirstAdress() const;
    void SetExpandFirstAdress(bool on);
    bool isReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool on);

    QString fName;
    QString fEntryID;
    QString fFolderName;
    bool fShowAnsprechpartner = true;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    void details(TMyAdress* a);
    void neu();

    TCustomContacts* m_contacts = nullptr;
    bool m_readOnly = false;
    bool m_shown = false;

    TFrameAdressTree* Tree = nullptr;
    QCheckBox* cbEmail = nullptr;
    QLabel* LabelEmailHinweis = nullptr;
    QLabel* LblVorname = nullptr;
    QLabel* LblNachname = nullptr;
    QLabel* LblFirma = nullptr;
    QLabel* LblStrasse = nullptr;
    QLabel* LblOrt = nullptr;
    QLabel* LblTelGesch = nullptr;
    QLabel* LblTelPrivat = nullptr;
    QLabel* LblFax = nullptr;
    QLabel* LblMobil = nullptr;
    QLabel* LblEmail = nullptr;
    QLabel* LblKategorie = nullptr;
    QPushButton* BtnNeu = nullptr;
    QPushButton* BtnBearbeiten = nullptr;
    QPushButton* BtnAktualisieren = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
};

// "Assistent: Neue Adresse": a company or a contact person of a company, in four steps, written
// into table Adress.
class TDlgNeueAdresse final : public QDialog {
    Q_OBJECT
public:
    TDlgNeueAdresse(TCustomContacts* contacts, QWidget* parent = nullptr);
    ~TDlgNeueAdresse() override;

    QString fSelectID;  // the company preselected
    QString fNewID;     // the new row's ID after OK

    int Seite() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void weiter();
    void zurueck();
    void zeigeSeite(int seite);
    bool speichern();

    QStackedWidget* m_pages = nullptr;
    TCustomContacts* m_contacts = nullptr;
    QString m_firmaID;
    bool m_shown = false;

    TFrameAdressTree* Tree = nullptr;
    QRadioButton* rbFirma = nullptr;
    QRadioButton* rbAnsprech = nullptr;
    QLineEdit *EditNr = nullptr, *EditSuchbegr = nullptr, *EditAnrede = nullptr, *EditVorname = nullptr,
              *EditNachname = nullptr, *EditFirma1 = nullptr, *EditFirma2 = nullptr, *EditBriefanrede = nullptr,
              *EditStrasse = nullptr, *EditPlz = nullptr, *EditOrt = nullptr, *EditLand = nullptr;
    QLineEdit *EditTelefon = nullptr, *EditFax = nullptr, *EditMobil = nullptr, *EditEmail1 = nullptr,
              *EditTelZ1 = nullptr, *EditTelZ2 = nullptr, *EditEmail2 = nullptr, *EditFunktion = nullptr;
    QPlainTextEdit* MemoBem = nullptr;
    QLabel* LabelCaption = nullptr;
    QLabel* LabelDescription = nullptr;
    QPushButton* BtnZurueck = nullptr;
    QPushButton* BtnWeiter = nullptr;
    QPushButton* BtnAbbruch = nullptr;
    QPushButton* BtnHilfe = nullptr;
};
