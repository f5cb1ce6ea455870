#pragma once

#include "DatenFormular.h"
#include "PersonalSeiten.h"
#include "PersonalWork.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;
class QSplitter;
class TFrameValueHistory;
class TPersonalAdressSeite;
class TPersonalKern;
class TPersonalRechteSeite;
class TPopUpForm;
class TControlBuilder;
struct TControlDescription;
class TStdSatzList;
class TValueHistoryItem;
class TWochenStdList;
enum class TPersonalPicker;
struct TWindowRequest;

// "Personal": the employees (Kostenstellen rows with Personal) in a grid beside the pages
// "Allgemein", "Arbeitszeit" and (hidden in this edition) "Gehalt/Stundensatz". A post checks
// everything first, then writes the row, the renamed keys, the histories and the target hours
// in one transaction.
class TPersonalFenster final : public TDatenFormular {
    Q_OBJECT
public:
    explicit TPersonalFenster(const TWindowRequest& request);
    ~TPersonalFenster() override;

    QAction* ActDuplizieren = nullptr;
    QAction* ActRechteUebertragen = nullptr;
    // The pages "Rechte" and "Adresse" (not in the smaller editions): built when first shown.
    TPersonalRechteSeite* SeiteRechte();
    TPersonalAdressSeite* SeiteAdresse();

    int AktJahr() const;
    TWochenStdList& WochenStdList() const { return *m_wochenStd; }
    QStringList LastRefreshLines() const { return MsgList; }

    void SetSQL() override;
    void Append() override;
    void Insert() override;
    void Delete(bool GanzeZeile = true) override;
    int DeleteMsg(int msgId) override;
    void DoDelete() override;
    void Cancel() override;
    void GroesseLesen(const QString& FileName) override;
    void GroesseLesen2(TExtIniFile& RegIniFile) override;
    void GroesseSpeichern2(TExtIniFile& RegIniFile) override;
    // The titled grid fields (also for the rights editor's filters of "FrmPers").
    int GetFilterFieldsCount() override;
    TFilterField* GetFilterField(int nr) override;
    void SollStundenGenerieren();
    void Duplizieren();
    // "Rechte übertragen": the current employee's rights copied to others.
    void RechteUebertragen();
    void PasswortZuruecksetzen();
    // On the page "Rechte" the rights editor's clipboard, else the grid's.
    void CopyToClipBoard() override;
    void PasteFromClipBoard() override;

protected:
    void DoBeforePost() override;
    void DoAfterScroll() override;
    void InsertRecordInTable() override;
    void UpdateRecordInTable() override;
    void BuildRefreshMsgPost(qint64 ID) override;
    QString CalcSortField(const QString& field) const override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TPersonalRechteSeite;
    friend class TPersonalAdressSeite;
    void buildPages();
    void addRechteAdresse();
    void seitenLaden();
    void seitenVorPost();
    // The rights and address pages' values into the save before it runs, and the pages
    // showing what was written after it.
    void seitenZumSpeichern(TPersonalSave& s, bool isNew);
    void seitenGespeichert(const TPersonalSave& s, const TPersonalSaveResult& result);
    // The pages of PersonalPages: the window's own controls, and each control made tied to
    // what it shows and starts.
    QWidget* ownControl(const TControlDescription& c, QWidget* box);
    void controlMade(const TControlDescription& c, QWidget* w);
    std::optional<TPersonalEingabe> eingabeVon(TPersonalFeld feld) const;
    QLineEdit* eingabe(TPersonalFeld feld) const;
    void setupHistories();
    // a button's command (Hilfe: the help of the field's row)
    void befehl(TPersonalBefehl befehl, TPersonalFeld feld);
    TPersonalRecord record() const;
    void fillEdits(const TPersonalRecord& rec);
    void loadHistories(const TPersonalRecord& rec);
    void showYear(const TSollJahr& jahr);
    // the months and holiday hours as edited
    TSollJahr shownMonths() const;
    void reloadAt(qint64 id, int firstRow);
    void yearChanged(int year);
    void monthEdited();
    void updateSumme();
    void wochenStdToControls(TValueHistoryItem* item);
    void controlsToWochenStd(TValueHistoryItem* item);
    // the week's hours as edited
    std::array<double, 7> shownWeek() const;
    void weekdayTabChanged(int tab);
    // a text typed into an edit of the page "Allgemein" (or a date picked) into its field
    void eingegeben(const QString& field, TPersonalEingabe::Art art, const QString& text);
    void standardwerte();
    void alsStandard();
    void save(bool isNew);
    void updateButtons();
    void applyDefaultColumns();
    TPopUpForm* createPicker(TPersonalPicker picker, QWidget* owner);
    // chosen: the picker closed with OK
    void gewaehlt(const TPersonalWahl& wahl, bool chosen, const QString& result, int index);
    void loadRest();

    std::unique_ptr<TWochenStdList> m_wochenStd;
    std::unique_ptr<TStdSatzList> m_stdSatz;
    // the record, its histories and shown year, the post and the grid's commands
    std::unique_ptr<TPersonalKern> m_kern;
    bool m_aufwLoeschen = false;
    bool m_filling = false;      // edits are being filled: no change reaches the record
    bool m_doOnChange = false;   // month edits put the record into edit state
    TPersonalRechteSeite* m_seiteRechte = nullptr;
    TPersonalAdressSeite* m_seiteAdresse = nullptr;

    QSplitter* SplitTab = nullptr;
    QTabWidget* Pages = nullptr;
    // the pages' controls; the edits of the record by field, and their rules
    std::unique_ptr<TControlBuilder> m_controls;
    std::map<TPersonalFeld, QLineEdit*> m_eingaben;
    const std::vector<TPersonalEingabe> m_eingabenRegeln = PersonalEingaben();
    QLabel* m_labelMontag = nullptr;
    std::vector<QWidget*> m_nurWoche;  // hidden while the weekly entry is one value
    std::vector<QWidget*> m_ruhend;    // usable only while no record is edited
    std::array<QDoubleSpinBox*, 7> EditStd{};
    TFrameValueHistory* FrameVHWochStd = nullptr;
    QSpinBox* SpinJahr = nullptr;
    std::array<QDoubleSpinBox*, 12> EditMonat{};
    QDoubleSpinBox* EditUrlaubStd = nullptr;
    QLabel* LabelSumme = nullptr;
    TFrameValueHistory* FrameVHStdSatz = nullptr;
    // the rate entry's hours rate, salary, social charges and holiday
    std::array<QDoubleSpinBox*, 4> EditSatz{};
    // "Rechte" and "Adresse" (not in the smaller editions): built when first shown
    QWidget* TabRechte = nullptr;
    QWidget* TabAdresse = nullptr;
};

// "FrmPers" in the window table and "DlgSollStunden" in the dialog table.
void RegisterMasterdataWindows();
