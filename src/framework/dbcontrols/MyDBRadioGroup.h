#pragma once

#include "MemFieldLink.h"

#include <QFont>
#include <QGroupBox>
#include <QStringList>

#include <functional>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

// A radio group bound to a field of a record set's current row; its items may store values
// other than their captions. A click puts the record into edit state and marks the change,
// leaving the group writes the value, Escape shows the field's value again. A typed letter
// selects the next item starting with it.
class TMyDBRadioGroup final : public QGroupBox {
    Q_OBJECT
public:
    explicit TMyDBRadioGroup(QWidget* parent = nullptr);

    void SetDataSource(TMemTable* table);
    TMemTable* DataSource() const { return m_link.DataSource(); }
    void SetDataField(const QString& name);
    QString DataField() const { return m_link.DataField(); }
    bool ReadOnly() const { return m_link.ReadOnly(); }
    void SetReadOnly(bool on) { m_link.SetReadOnly(on); }
    int Field() const { return m_link.Field(); }

    QStringList Items() const { return m_items; }
    void SetItems(const QStringList& items);
    QStringList Values() const { return m_values; }
    void SetValues(const QStringList& values);
    int Columns() const { return m_columns; }
    void SetColumns(int columns);

    int ItemIndex() const;
    void SetItemIndex(int index);
    QString Value() const { return m_value; }
    // Selects the first item storing v (none when no item does); fires OnChange unless the
    // selected item already stores v.
    void SetValue(const QString& v);

    QFont CaptionFont() const { return m_captionFont; }
    void SetCaptionFont(const QFont& font);
    bool SearchFirstChar() const { return m_searchFirstChar; }
    void SetSearchFirstChar(bool on) { m_searchFirstChar = on; }
    bool ShowFrame() const { return m_showFrame; }
    void SetShowFrame(bool on);

    // Reads the field again (after the row moved or the field changed elsewhere).
    void DataChange();
    // Writes the value into the field when it was changed here. Throws when refused.
    void UpdateRecord();

    QRadioButton* Button(int index) const;

    std::function<void(TMyDBRadioGroup*)> OnChange;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void rebuild();
    void clicked(int index);
    void leave();
    void firstChar(QChar ch);

    TMemFieldLink m_link;
    QStringList m_items;
    QStringList m_values;
    QString m_value;
    QFont m_captionFont;
    QButtonGroup* m_group = nullptr;
    QGridLayout* m_layout = nullptr;
    int m_columns = 1;
    int m_searchStart = 0;
    bool m_searchFirstChar = true;
    bool m_showFrame = true;
    bool m_captionFontSet = false;
};
