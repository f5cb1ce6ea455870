#pragma once

#include "AdrTreeWork.h"

#include <QWidget>

#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeView;
class TAdrTreeModel;
class TExtIniFile;

// The address tree: companies with their contact persons from an address source, searched in
// one field, sorted by a title click, with columns that are reset, chosen and remembered. The
// rows are rebuilt for every search.
class TFrameAdressTree final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpalten = 16;

    explicit TFrameAdressTree(QWidget* parent = nullptr);
    ~TFrameAdressTree() override;

    // Uses the given source, or a new one of the configured kind that the frame frees.
    void Init(bool mitAnsprechpartnern, TCustomContacts* contacts);
    TCustomContacts* Contacts() const { return m_contacts; }
    // Rebuilds the tree; with reload the source reads its addresses again first.
    void Refresh(bool reload);

    TMyAdress* GetSelectedAdress() const;
    int GetCount() const;
    bool SelectAdressByID(const QString& entryId);
    bool SelectAdressByName(const QString& name);
    void FillAdress(TMyAdress* adress);
    void First();
    void Last();
    void Prior();
    void Next();

    void SpaltenZuruecksetzen();
    // The flat list of sources other than the own table: no tree, columns 1 and 2 hidden.
    void SetFlach(bool on);
    void GroesseSpeichern2(const QString& section, TExtIniFile& ini) const;
    void GroesseLesen2(const QString& section, TExtIniFile& ini);

    bool fShowAnsprechpartner = true;
    bool fExpandFirstAdress = false;
    bool fSearchOnlyFromStart() const;
    void SetSearchOnlyFromStart(bool on);
    // Puts the focus into the search text while the search is rolled out.
    void FocusSearch();

    QAction* ActGesamt = nullptr;
    QAction* ActAnfang = nullptr;
    TAdrTreeModel* Model() const { return m_model; }
    const TAdrSortierung& Sortierung() const { return m_sort; }

Q_SIGNALS:
    void adressChanged(TMyAdress* adress);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void select(const QModelIndex& index);
    void headerMenu(const QPoint& pos);
    void spaltenBearbeiten();

    std::unique_ptr<TCustomContacts> m_own;
    TCustomContacts* m_contacts = nullptr;
    TAdrTreeModel* m_model = nullptr;
    TAdrSortierung m_sort;
    bool m_flach = false;

    QToolButton* BtnSuchen = nullptr;  // the roll-out's title
    QWidget* PanelSuchen = nullptr;
    QComboBox* cbSuchFeld = nullptr;
    QLineEdit* EditSuch = nullptr;
    QPushButton* BtnSucheBeenden = nullptr;
    QToolButton* BtnSuchoptionen = nullptr;
    QTreeView* vst = nullptr;
};
