#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QToolButton;
class TAccessContacts;
class TAccessReader;

// "Optionen Access": the Access file, provider and table of the address source and the mapping
// of its fields to those of table Adress. OK stores the three settings in the address-source
// options and the mapping in IniData.
class TDlgOptionenAccess final : public QDialog {
    Q_OBJECT
public:
    // readers: a new reader of Access files for each file opened (the libmdb one when unset).
    explicit TDlgOptionenAccess(QWidget* parent = nullptr,
                                std::function<std::unique_ptr<TAccessReader>()> readers = {});
    ~TDlgOptionenAccess() override;

    // The file chosen by "..." (a file dialog unless set).
    std::function<QString(const QString& current)> ChooseFile;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ladeTabellen();
    void ladeFelder();
    void zeigeMapping();
    void suchen();
    void ok();
    QComboBox* feldBox(int row) const;

    std::function<std::unique_ptr<TAccessReader>()> m_readers;
    std::unique_ptr<TAccessContacts> m_mapping;
    QStringList m_accessFelder;
    QStringList m_adrFelder;
    bool m_shown = false;

    QTabWidget* PageControl = nullptr;
    QLineEdit* EditFile = nullptr;
    QToolButton* BtnFile = nullptr;
    QComboBox* cbProvider = nullptr;
    QComboBox* cbTable = nullptr;
    QTableWidget* Grid = nullptr;  // Adress field | Access field
    QComboBox* cbSuchbegriff = nullptr;
    QComboBox* cbID = nullptr;
    QPushButton* BtnSuchen = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};
