#pragma once

#include "AdrLinkWork.h"

#include <QHash>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TPersonalFenster;

// The employee window's page "Adresse": the linked address of the own table Adress on the pages
// "Name / Anschrift", "Kommunikation" and "Sonstiges", or, with an outside address source, the
// page "Outlook" with the chosen address's name. Built when first shown; edits put the window's
// record into edit state and are written by the window's post.
class TPersonalAdressSeite final : public QWidget {
    Q_OBJECT
public:
    TPersonalAdressSeite(TPersonalFenster& host, QWidget* parent = nullptr);

    // The current employee's link.
    void Laden();
    // Before the window's post: the record takes the edited address's search term and ID.
    void VorPost();
    // For the window's save: the edited address, none when unchanged; after the save the page
    // holds it as unchanged.
    std::optional<TAdrVerknuepfung> ZumSpeichern() const;
    void Gespeichert() { m_geaendert = false; }

    const TAdrVerknuepfung& Adresse() const { return m_adr; }

private:
    void auswaehlen();
    void verknuepfen(const QString& data, const QString& name);
    void edited();

    TPersonalFenster& m_host;
    TAdrVerknuepfung m_adr;
    bool m_laden = false;
    bool m_geaendert = false;

    QTabWidget* Seiten = nullptr;
    QHash<QString, QLineEdit*> Edits;  // by column of Adress
    QPlainTextEdit* MemoBem = nullptr;
    QLabel* LabelQuelle = nullptr;  // "Adresse aus Outlook:" / "Adresse aus Access:"
    QLineEdit* EditQuelle = nullptr;
    QPushButton* BtnQuelleAuswaehlen = nullptr;
    QPushButton* BtnQuelleEntfernen = nullptr;
    QPushButton* BtnNeu = nullptr;
    QPushButton* BtnLoeschen = nullptr;
    QPushButton* BtnAuswaehlen = nullptr;
};
