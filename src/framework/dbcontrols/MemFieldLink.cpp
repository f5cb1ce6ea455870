/*
 * Resolves the field by name again on each access, so a closed table or a missing row gives -1 and
 * reading falls back to null or empty text. The controls call Edit first, mark the link modified
 * and write later.
 */
#include "MemFieldLink.h"

#include "MemTable.h"

int TMemFieldLink::Field() const
{
    if (!m_table || !m_table->Active() || m_table->RecNo() < 0)
        return -1;
    return m_table->FieldIndex(m_fieldName);
}

bool TMemFieldLink::IsBoolean() const
{
    const int f = Field();
    return f >= 0 && m_table->Field(f).DataType == ColumnType::Boolean;
}

QVariant TMemFieldLink::Value() const
{
    const int f = Field();
    return f < 0 ? QVariant() : m_table->Value(f);
}

QString TMemFieldLink::Text() const
{
    const QVariant v = Value();
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

bool TMemFieldLink::Edit()
{
    const int f = Field();
    if (m_readOnly || f < 0 || m_table->Field(f).ReadOnly)
        return false;
    m_table->Edit();
    return true;
}

void TMemFieldLink::Write(const QVariant& value)
{
    const int f = Field();
    if (f < 0)
        return;
    // The mark is cleared only once SetValue has returned; a refused value throws past it and
    // stays pending.
    m_table->SetValue(f, value);
    m_modified = false;
}

void TMemFieldLink::WriteText(const QString& text)
{
    const int f = Field();
    if (f < 0)
        return;
    // Text columns take the string as typed; other kinds go through the table's conversion.
    const bool isText = m_table->Field(f).DataType == ColumnType::Varchar || m_table->Field(f).DataType == ColumnType::Clob;
    Write(isText ? QVariant(text) : m_table->ValueFromText(f, text));
}
