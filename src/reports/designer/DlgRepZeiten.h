#pragma once

#include "DlgRepBenutzer.h"

class QComboBox;
class QGroupBox;
class TFrameReportZeiten;

// "Berichtseinstellungen Arbeitszeiten": the designer over the fixed tables Zeiten,
// Kostenstellen and Projekte (further tables may follow), narrowed on the data-source page by
// project, employee, date range and time of day.
class TDlgReportZeiten final : public TDlgReportBenutzer {
    Q_OBJECT
public:
    explicit TDlgReportZeiten(QWidget* parent = nullptr);

    // Throws ConvertError for a chosen date range whose dates are no dates.
    TReportCondition GetImmerFilter() const override;
    // The three standard tables, unless they are there already and force is off.
    void SetStandardTables(bool force) override;
    void EinstellungenLesen() override;
    // "Tabellen bearbeiten": the tables dialog with the standard tables locked; Cancel puts
    // the tables back as they were.
    void BtnTabellenClick();

    static constexpr int kStandardTables = 3;

protected:
    void showEvent(QShowEvent* event) override;
    void ZusatzDatenSpeichern(QStringList& lines) override;
    bool AcceptEinstZeile(const QString& compo, const QString& prop, const QString& value) override;

private:
    void aufwEnable();
    bool m_standardLoaded = false;

    TFrameReportZeiten* FrameZeiten = nullptr;
    QPushButton* btnTabellen = nullptr;
    // Expense options: hidden, kept because stored settings hold them.
    QGroupBox* GroupAufw = nullptr;
    QCheckBox *CBZeitAufw = nullptr, *CBZeitAufwAnzahl = nullptr, *CBZeitAufwKosten = nullptr,
              *CBZeitAufwSum = nullptr;
    QComboBox* CBZeitAufwEbene = nullptr;
};

// Stored lines of a designer with fixed tables: the older three-table form would replace them,
// so its lines are dropped.
bool IsOldTableFormLine(const QString& compo, const QString& prop);
// The report-table lines without those of the first fixedTables tables.
QStringList WithoutFixedTableLines(const QStringList& lines, int fixedTables);
