#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QMenu;
class QPushButton;

class TExtIniFile;
class TMemTable;
class TMyAdress;
class TNeuNrParamList;
class TPopFormButton;
class TPopUpForm;
class TProjektParam;
class TProjektParamList;
class TProjParamValues;
class TStringgridExt;
struct TParamCell;

// The picker of a parameter's choice kind (list, employees, region, several of either); null
// for a parameter entered freely.
TPopUpForm* CreateParamChoicePicker(QWidget* owner, const TProjektParam& p);

// Sender: the frame; the parameter's field, its value as loaded and the cell's text now.
using TOnParamChanged = std::function<void(QObject* Sender, const QString& FieldName, const QString& ValueAlt,
                                           const QString& ValueNeu)>;

// A record's user-defined parameters in a two-column grid (name, value): the editor or picker
// for each type, Boolean rows as checkable cells, reading and writing the values of one record
// (keyed by the master's link value, or a record set's current row), defaults of a new record,
// the mandatory check and the notice of a changed value.
class TFrameProjektparameter final : public QWidget {
    Q_OBJECT
public:
    explicit TFrameProjektparameter(QWidget* parent = nullptr);
    ~TFrameProjektparameter() override;

    void Init(TProjektParamList* list);
    void FreeObjects();

    // Keyed by the master's link value (TablePrj's current row), or by a key given.
    void GetParameter();
    void GetParameterFromIndex(const QString& key);
    void GetParameterFromQuery();
    void GetParameterFromStringList(const QStringList& names, const QStringList& values);
    void GetParameterFromNNParamList(const TNeuNrParamList& list);
    void GetParameterFromDefaults(const QString& prjNr);
    // Every cell is converted and checked first (EPflichtParam, ConvertError): a bad cell
    // writes nothing. Nothing is written, and true returned, unless both visibility flags are
    // set and the frame is not read-only.
    bool PostParameter(bool FormVisible, bool TreeVisible);
    bool PostParameterToQuery(bool FormVisible, bool TreeVisible);
    bool PostParameterToDataSet(TMemTable& table);
    bool PostParameterToIndex(const QString& key);
    // PostParameterToIndex in two steps, for a caller that writes inside its own transaction
    // without calling back into the frame: the values the cells hold, converted and checked
    // (none when the frame writes nothing), and, once they were written for key, the frame
    // taking them as its values.
    std::unique_ptr<TProjParamValues> ValuesToPost() const;
    void ValuesPosted(std::unique_ptr<TProjParamValues> values, const QString& key);
    void PostParameterValuesToStringList(const QStringList& names, QStringList& values) const;
    void PostParameterValuesToNNParamList(TNeuNrParamList& list) const;
    TMyAdress* GetAdrFromGrid(const QString& fieldName) const;
    QString GetValueByName(const TProjektParam& param) const;
    void SetValueByName(const TProjektParam& param, const QString& value);
    bool CheckPflichtOK();
    void SaveParameter(TMemTable& table);
    void LoadParameter(TMemTable& table);
    void GroesseSpeichern2(const QString& windowName, TExtIniFile& ini) const;
    void GroesseLesen2(const QString& windowName, TExtIniFile& ini);

    // Level 1 or 4 makes the frame read-only.
    void SetRecht(int level);
    int Recht() const { return m_recht; }
    bool ReadOnly() const { return m_readOnly; }
    QString PrjNr() const { return m_prjNr; }
    void SetPrjNr(const QString& prjNr) { m_prjNr = prjNr; }
    const TProjParamValues* ParamValuesAlt() const { return m_valuesAlt.get(); }
    const TProjParamValues* ParamValuesNeu() const { return m_valuesNeu.get(); }
    QString PopUpKey() const { return m_popUpKey; }

    // The state of a Boolean row; false for other rows.
    bool IsChecked(int row) const;
    // Toggles a Boolean row as a click does (refused while read-only).
    void ToggleBoolean(int row);

    std::function<void(QObject* Sender)> OnBeforePopup;
    std::function<void(QObject* Sender)> OnAfterPopup;
    TOnParamChanged OnParamChanged;

    // The owner's label that shows the current parameter's description (not owned).
    void SetHintLabel(QLabel* label);
    TMemTable* TablePrj = nullptr;
    TMemTable* QueryParam = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    const TProjektParam* paramOfRow(int row) const;
    std::vector<TParamCell> cells() const;
    void showValues(const TProjParamValues* values);
    void showCell(int row, const TParamCell& cell);
    void clearValues();
    void setChecked(int row, bool on);
    QString linkOfMaster() const;
    bool writable(bool formVisible, bool treeVisible) const;
    void markPrjEdited();
    void placeButton();
    void currentCellChanged(int row, int col);
    void PopBtnClick();
    TPopUpForm* createPopUpForm(QWidget* owner);
    void fireParamChanged();
    void showHint(int row);

    TProjektParamList* m_ppList = nullptr;
    std::vector<std::unique_ptr<TMyAdress>> m_adr;  // per grid row; set for address rows
    std::unique_ptr<TProjParamValues> m_valuesAlt;
    std::unique_ptr<TProjParamValues> m_valuesNeu;
    QString m_popUpKey;
    QString m_prjNr;
    int m_recht = 0;
    bool m_readOnly = false;
    bool m_doCheckBoxKlick = true;

    QPointer<QLabel> LabelHint;
    TStringgridExt* sgParam = nullptr;
    QPushButton* PopBtn = nullptr;
    TPopFormButton* PopFormBtnParam = nullptr;
    QMenu* pmCopyPaste = nullptr;
};
