#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// A column of the list shown.
struct TBereinigenColumn {
    QString field;
    QString caption;
    int width = 0;  // characters; 0: as the query gives it
    bool visible = true;
};

// The logic of the clean-up dialog ("Daten bereinigen") without widgets: which list is shown,
// its count and explanation, which delete buttons are enabled, and the deletions and the
// repair. The questions before them are put to ask, which the dialog answers; without one the
// answer is No. Works on the current database; a list whose table the
// database lacks is empty. Each deletion and the repair run in one transaction; engine errors
// pass to the caller as DatabaseError, the list then staying as it was.
class TBereinigenWork final {
public:
    enum Page { TabTL = 0, TabVerlauf = 1 };
    // Puts a yes/no question; true for Yes.
    using Ask = std::function<bool(const QString& question)>;

    int TabIndex() const { return m_tabIndex; }
    // An index without a page leaves the first page.
    void SetTabIndex(int index);
    // Another page: the list is closed and both delete buttons disabled.
    void PageChanged(int index);

    // -1 no partial-service list, 0 empty partial services, 1 non-standard partial services.
    int Modus() const { return m_modus; }
    const QList<TBereinigenColumn>& Columns() const { return m_columns; }
    const QList<QVariantList>& Rows() const { return m_rows; }
    QString CountText() const { return m_countText; }  // "<n> Einträge"
    QString Label() const { return m_label; }
    bool TLDeleteEnabled() const { return m_tlDeleteEnabled; }
    bool VerlaufDeleteEnabled() const { return m_verlaufDeleteEnabled; }

    // "leere Teilleistungen anzeigen"
    void ShowLeerTL();
    // "nicht-Standard-Teilleistungen anzeigen": partial services of projects with the standard
    // partial services whose key is none of the standard ones.
    void ShowGlobTL();
    // "verlorene Verknüpfungen anzeigen": projects whose number is longer than 20 characters.
    void ShowLink();
    // "Auftragssumme 0 anzeigen"
    void ShowLeerVerlauf();

    // "diese Teilleistungen entfernen": after the question, deletes what the shown list selects
    // (a fresh statement over the table) and lists again. False when nothing was asked or No.
    bool DeleteTL(const Ask& ask);
    // "Verknüpfungen wieder herstellen": lists as ShowLink, asks, and gives the partial services
    // filed under the first 20 characters of a long project number back to that project. A
    // prefix shared by several projects or equal to an existing project number is left alone;
    // those projects are named in the closing information and in SkippedLinks(). Answers that
    // information, for the caller to show; empty when nothing was repaired (No).
    QString RepairLinks(const Ask& ask);
    QStringList SkippedLinks() const { return m_skippedLinks; }
    // "diese Einträge entfernen": deletes the project-course rows with order sum 0 except the
    // first row of each project, with the wait window, and lists again.
    bool DeleteVerlauf(const Ask& ask);

private:
    void showList(const QString& table, const QString& sql, const QList<TBereinigenColumn>& columns);
    void showTLList(int modus);

    int m_tabIndex = TabTL;
    int m_modus = -1;
    QList<TBereinigenColumn> m_columns;
    QList<QVariantList> m_rows;
    QString m_countText;
    QString m_label;
    bool m_tlDeleteEnabled = false;
    bool m_verlaufDeleteEnabled = false;
    QStringList m_skippedLinks;
};
