#pragma once

#include "VroTypes.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QStringList>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class TEinstData;
class TEinstTranslator;
class TEinstWork;
class TFrame;
class TPopFormButton;

// Base of the dialogs whose control values are stored as named settings profiles. It carries
// the profile bar (name, picker, "Speichern", "Bearbeiten"), writes the named controls of its
// components owner as the profile text and applies a stored profile to them. The owner's
// named descendant widgets make up the profile, in creation order; the walk does not enter
// recognised controls and frames (TFrame), and skips Qt's own "qt_" widgets.
class TDialogEinstCustom : public QDialog {
    Q_OBJECT
public:
    // name: the dialog name under which profiles are stored (the object name); caption: the
    // window title and the root of the profile tree.
    TDialogEinstCustom(const QString& name, const QString& caption, QWidget* parent = nullptr);
    ~TDialogEinstCustom() override;

    QWidget* ProfileBar() const { return m_bar; }

    TEinstWork& EinstWork() const { return *m_einstWork; }
    TEinstTranslator& Translator() const { return *m_translator; }
    // A subclass with its own translation hooks installs its translator.
    void SetTranslator(std::unique_ptr<TEinstTranslator> translator);

    // The current profile: -1 without one; setting an ID without a node clears it.
    int AktEinstDBID() const { return m_aktDbid; }
    void SetAktEinstDBID(int dbid);
    TEinstData* AktEinst() const;
    QString DlgName() const { return m_dlgName; }
    void SetDlgName(const QString& name);
    bool AlwaysTranslateFields() const { return m_alwaysTranslateFields; }
    void SetAlwaysTranslateFields(bool on) { m_alwaysTranslateFields = on; }
    bool OnChangeEnabled() const { return m_onChangeEnabled; }
    bool gespeichert() const { return m_gespeichert; }
    bool StandardGelesen() const { return m_standardGelesen; }
    // Marks the standard profile as read (a caller applied the profile it wants).
    void SetStandardGelesen(bool on) { m_standardGelesen = on; }
    bool HasCustomData() const { return m_hasCustomData; }
    // Components the last applied profile touched, in line order (duplicates kept).
    const QStringList& CompoList() const { return m_compoList; }

    void AddTranslationItem(const QString& Compo, const QString& Prop, bool HasTableName, bool abk, TTranslateType typ);
    void ChangeTranslationItem(const QString& Compo, const QString& Prop, bool HasTableName, bool abk,
                               TTranslateType typ);

    // Binds the store and applies the standard profile once.
    void Init();
    bool GetEinstByName(const QString& EinstName, const QString& Username);
    bool GetEinstByID(int EinstID);
    // Lends the profile bar to another window whose named controls then make up the profile.
    void UseInOtherPanel(QWidget* Form, QWidget* Panel);

    // The profile text of the controls (without writing it anywhere).
    QStringList ProfileLines();
    // Applies a profile text to the controls; rowName names it in the older-version message.
    void ApplyProfileText(const QString& text, const QString& rowName);

    // Writes the controls into the current profile's row; false without a name or row.
    virtual bool EinstellungenSpeichern();
    // Applies the current profile's row, if any.
    virtual void EinstellungenLesen();

protected:
    virtual void MapGridCell(const QString& gridName, int& col, bool toStored, int& row);
    virtual void CustomDataSpeichern(QStringList& lines);
    virtual void ZusatzDatenSpeichern(QStringList& lines);
    virtual void CustomDataLesen(const QStringList& lines, int first);
    virtual void EditZeileAnpassen(QString& compo, QString& prop);
    virtual void EinstZeileZerlegt(QString& compo, QString& prop, QString& value);
    virtual void AlteWerteUmsetzen(QString& key, QString& value);
    virtual void EinstZeileAnpassen(QString& key, QString& value);
    virtual bool AcceptEinstZeile(const QString& compo, const QString& prop, const QString& value);
    virtual void FrameEinstellungenSpeichern(TFrame* frame, QStringList& lines);
    virtual void FrameEinstellungenLesen(TFrame* frame, const QString& prop, const QString& value);
    virtual QWidget* GetFrameComponent(TFrame* frame, const QString& compo, const QString& prop);

    void showEvent(QShowEvent* event) override;

private:
    void buildBar();
    void speichernClicked();
    void bearbeitenClicked();
    void editEinstEdited();
    // Named widgets of the owner in creation order, not entering recognised controls.
    QList<QWidget*> profileWidgets() const;
    void writeWidget(QWidget* w, QStringList& lines);
    void applyValue(QWidget* w, const QString& compo, const QString& prop, const QString& value);
    QString translate(const QString& compo, const QString& prop, const QString& value, bool toStored, bool& ignore);
    int standardProfileId() const;

    QWidget* m_bar = nullptr;
    QPointer<QWidget> m_componentsOwner;
    std::unique_ptr<TEinstTranslator> m_translator;
    std::unique_ptr<TEinstWork> m_einstWork;
    bool m_alwaysTranslateFields = false;
    bool m_onChangeEnabled = true;
    QStringList m_compoList;
    bool m_gespeichert = false;
    bool m_doEditEinstChange = true;
    bool m_hasCustomData = false;
    bool m_barLent = false;
    QString m_dlgName;
    QString m_rootName;
    bool m_standardGelesen = false;
    int m_aktDbid = -1;
    QHash<QWidget*, int> m_rememberedIndex;

protected:
    QLabel* LabelEinst = nullptr;
    QLineEdit* EditEinst = nullptr;
    TPopFormButton* PopFormButton1 = nullptr;
    QPushButton* BtnSpeichern = nullptr;
    QPushButton* BtnLoeschen = nullptr;
};
