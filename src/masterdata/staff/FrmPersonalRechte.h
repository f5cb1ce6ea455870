#pragma once

#include "RechteEditWork.h"

#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TExtIniFile;
class TFrameRechte2;
class TPersonalFenster;
class TRechteWork;

// The employee window's page "Rechte": short name and name, the person group whose rights the
// employee takes, and the rights editor. The window builds it when the page is first shown; every
// change puts the window's record into edit state and the window's post stores the rights.
class TPersonalRechteSeite final : public QWidget {
    Q_OBJECT
public:
    TPersonalRechteSeite(TPersonalFenster& host, QWidget* parent = nullptr);

    // The current employee's rights, or his group's when he takes them.
    void Laden();
    // For the window's save, read before its transaction: the rights and the key they are
    // written under (the posted short name, or the shown group; a new employee gets full rights
    // on every window and report), and the service that guards them; after the save, the page
    // showing what was written.
    TRechteDaten ZumSpeichern(const QString& kuerzel, bool neu, QString& schluessel);
    TRechteWork& RechteWork();
    void Gespeichert(const QString& kuerzel, const TRechteDaten& daten);
    void GroesseSpeichern2(const QString& section, TExtIniFile& ini) const;
    void GroesseLesen2(const QString& section, TExtIniFile& ini);
    // The rights grid that has the focus copies its rows, or takes the clipboard's (may throw);
    // false when neither grid has it.
    bool CopyFocusedGrid();
    bool PasteFocusedGrid();

private:
    void edited(const QString& field, const QVariant& value);

    TPersonalFenster& m_host;
    QString m_gezeigt;  // the key the editor shows ("GRP:" + group when taken from the group)
    bool m_laden = false;

    QLabel* LabelKuerzel = nullptr;
    QLabel* LabelName = nullptr;
    QCheckBox* cbRechteVonPersGrp = nullptr;
    QLineEdit* EditPersGrp = nullptr;
    QPushButton* BtnPersGrpBearbeiten = nullptr;
    QPushButton* BtnPersGrpHilfe = nullptr;
    TFrameRechte2* FrameRechte = nullptr;
};
