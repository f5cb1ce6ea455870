#pragma once

#include "TeilleistungenWork.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <memory>

class QListWidget;
class QMimeData;
class QPushButton;
class QTableWidget;
class TAppointmentSource;
class TDBNaviGrid;
class TDropTerminListZeiten;
class TExtIniFile;

// The group picker: standard groups with check boxes on the left, the standard partial services
// of the ticked groups on the right. Its value is the ticked keys, quoted and comma separated.
class TPopUpFormWahlStdTlGruppe2 final : public QDialog {
    Q_OBJECT
public:
    explicit TPopUpFormWahlStdTlGruppe2(QWidget* parent = nullptr);

    // Ticks the groups named in the value (not counted as user changes) and loads the list.
    void SetValue(const QString& value);
    QString Value() const { return TlGruppenWert(m_checked); }

private:
    void groupToggled(int row);
    void loadStdTl();

    QStringList m_checked;
    bool m_setting = false;

    QTableWidget* GridGruppen = nullptr;
    QListWidget* ListStdTl = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnAbbruch = nullptr;
};

// The partial services of one project: the rows in a navigator grid written through by ID,
// the order-sum/rate/hours coupling, renames through the time entries, standard partial
// services from groups, the roll-up into the project and appointments dropped on a row.
// Through the process-wide mobile client while it synchronises; true when off.
bool TeillstMobilSenden(const TTeillstPush& push);

class TFrameTeilleistungen final : public QWidget {
    Q_OBJECT
public:
    explicit TFrameTeilleistungen(QWidget* parent = nullptr);
    ~TFrameTeilleistungen() override;

    // 0 full, 1 read only, 2 none, 3 full without order sum, 4 read only without order sum.
    void SetRecht(int level);
    int Recht() const { return m_recht; }
    // Applies the right level and the hourly-rate option to the controls.
    void Init();
    // Shows the project's rows; a fee-scale project cannot roll up its order sum.
    void GetTeillstg(const QString& prjNr, const QVariant& auftrArt = {}, const QVariant& hoaiPara = {});
    void refresh();
    // Column widths in the host window's section, found again by field name when read.
    void GroesseSpeichern2(const QString& windowName, TExtIniFile& ini) const;
    void GroesseLesen2(const QString& windowName, TExtIniFile& ini);
    TTeilleistungenWork& Work() { return *m_work; }
    // Sends a committed change to the mobile service; by default the process-wide client, only
    // while it synchronises. A failure (false) leaves the local change: the client shows its
    // own error.
    std::function<bool(const TTeillstPush& push)> Mobil = TeillstMobilSenden;

    // Told the current row's key after each scroll (not while the project changes).
    std::function<void(const QString& kuerzel)> OnTlLink;
    // After the roll-up wrote the project (the host reloads it).
    std::function<void()> OnProjektGeaendert;
    // Where dropped appointments are read from (the drop list starts with none available).
    void SetAppointmentSource(std::shared_ptr<TAppointmentSource> source);
    TDropTerminListZeiten& DropList() const { return *m_dropList; }
    // After a drop booked something (the calendar reloads when open).
    std::function<void()> OnDropBooked;
    // The group picker before it is shown (tests answer it).
    std::function<void(TPopUpFormWahlStdTlGruppe2&)> OnGruppenPicker;

    void StdTeilleistungenAnlegen();
    void AlleInPopup(bool on);
    void AuftragssummeAnpassen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFields();
    void beforePost();
    void coupleValues();
    void afterScroll();
    void updateNavButtons();
    void takeSnapshot();
    bool handleDrop(QEvent* event);
    bool bookDrop(const QMimeData* data);

    std::unique_ptr<TTeilleistungenWork> m_work;
    std::unique_ptr<TDropTerminListZeiten> m_dropList;
    int m_designRowHeight = 0;
    int m_recht = 0;
    QString m_tlAlt;
    qint64 m_postedId = -1;
    bool m_doSendTlLink = true;
    bool m_doStdSatzChange = true;
    bool m_toggleGuard = true;
    TTlWerte m_snapshot;

    TDBNaviGrid* Grid = nullptr;
    QPushButton* BtnStdTl = nullptr;
    QPushButton* BtnAlleEin = nullptr;
    QPushButton* BtnAlleAus = nullptr;
    QPushButton* BtnAuftrSum = nullptr;
};
