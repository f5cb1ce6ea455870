#pragma once

#include <QString>
#include <QVariant>

class TMemTable;

// A control's tie to one field of a record set's current row: reads the value, asks the record
// set to edit and writes the value back. The owner tells the control (DataChange) when it
// moved the row or changed the field itself.
class TMemFieldLink final {
public:
    void SetDataSource(TMemTable* table) { m_table = table; }
    TMemTable* DataSource() const { return m_table; }
    void SetDataField(const QString& name) { m_fieldName = name; }
    QString DataField() const { return m_fieldName; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool on) { m_readOnly = on; }

    int Field() const;  // -1 without a table, a row or that field
    bool IsBoolean() const;
    QVariant Value() const;
    // The value as text: Booleans as "True"/"False", like the field's edit text.
    QString Text() const;
    // Puts the record into edit state; false when it may not be changed. Throws when the
    // record set refuses to edit.
    bool Edit();
    // Writes a value (text is converted by the field's kind). Throws when it is refused.
    void Write(const QVariant& value);
    void WriteText(const QString& text);

    bool Modified() const { return m_modified; }
    void SetModified(bool on) { m_modified = on; }

private:
    TMemTable* m_table = nullptr;
    QString m_fieldName;
    bool m_readOnly = false;
    bool m_modified = false;
};
