#pragma once

#include "DBControlRules.h"
#include "MemFieldLink.h"

#include <QCheckBox>

class QPainter;

// A check box bound to a Boolean or text field of a record set's current row. Partially
// checked (grayed) stands for a value that is neither checked nor unchecked; a null field
// shows NullValue. Toggling puts the record into edit state first, leaving writes the value,
// Escape shows the field's value again.
class TMyDBCheckBox final : public QCheckBox {
    Q_OBJECT
public:
    explicit TMyDBCheckBox(QWidget* parent = nullptr);

    void SetDataSource(TMemTable* table);
    TMemTable* DataSource() const { return m_link.DataSource(); }
    void SetDataField(const QString& name);
    QString DataField() const { return m_link.DataField(); }
    bool ReadOnly() const { return m_link.ReadOnly(); }
    void SetReadOnly(bool on) { m_link.SetReadOnly(on); }
    int Field() const { return m_link.Field(); }

    // ";"-separated texts of a text field; the first is the one written.
    QString ValueChecked() const { return m_rule.valueChecked; }
    void SetValueChecked(const QString& text);
    QString ValueUnchecked() const { return m_rule.valueUnchecked; }
    void SetValueUnchecked(const QString& text);
    bool Inverted() const { return m_rule.inverted; }
    void SetInverted(bool on);
    Qt::CheckState NullValue() const { return m_rule.nullValue; }
    void SetNullValue(Qt::CheckState state);

    // The state the field's value gives.
    Qt::CheckState FieldState() const;
    void DataChange();
    void UpdateRecord();

    // Paints a copy of the control in the state of the current record (grid cells).
    void PaintCopy(QPainter* painter, const QRect& rect) const;
    static void PaintCheckBox(QPainter* painter, const QRect& rect, Qt::CheckState state, const QWidget* widget);

protected:
    void nextCheckState() override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    TCheckBoxRule currentRule() const;

    TMemFieldLink m_link;
    TCheckBoxRule m_rule;
};
