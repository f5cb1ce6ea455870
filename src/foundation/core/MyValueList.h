#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <vector>

// One named entry: a text value and numbers by column index.
class TValueListItem final {
public:
    QString Name;
    QString StringValue;
    QList<double> FloatValues{0.0};  // never empty

    double FloatValue() const { return FloatValues.at(0); }
    void SetFloatValue(double value) { FloatValues[0] = value; }

    // Grows FloatValues with zeros so that index is valid. Throws VarodanError for index < 0.
    void CheckFloatValuesLength(int index);
    double AddToValue(double value, int index);  // returns the new number
};

// A named list of items. Names and text values are compared without regard to the case of
// A-Z only (umlauts keep their case). Items keep their order; several may share a name and
// searches find the first.
//
// The ini functions work on any ini class with ReadString/WriteString and ReadFloat/WriteFloat
// (section, key, default or value), such as TIniFile.
class TMyValueList final {
public:
    TMyValueList();
    ~TMyValueList();
    TMyValueList(const TMyValueList&) = delete;
    TMyValueList& operator=(const TMyValueList&) = delete;

    QString Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    int Count() const { return int(m_list.size()); }
    TValueListItem* Items(int index) const { return m_list.at(size_t(index)).get(); }
    void clear() { m_list.clear(); }

    TValueListItem* FindValueItemByName(const QString& name) const;
    TValueListItem* FindValueItemByValue(const QString& value) const;
    TValueListItem* FindValueItemByNameAndValue(const QString& name, const QString& stringValue) const;
    QString ValueByName(const QString& name) const;
    double FloatValueByName(const QString& name, int index = 0) const;

    void AddValue(const QString& name, const QString& value);  // always appends
    TValueListItem* AddFloatValue(const QString& name, double value, int index = 0);
    TValueListItem* AddToValue(const QString& name, double value, int index = 0);
    void Delete(TValueListItem* item);  // frees it when it belongs to the list

    template <class Ini>
    void SaveStringsToIni(Ini& ini, const QString& section) const
    {
        for (const auto& item : m_list)
            ini.WriteString(section, item->Name, item->StringValue);
    }
    // Reads only the keys of items already in the list; their values are the defaults.
    template <class Ini>
    void LoadStringsFromIni(Ini& ini, const QString& section)
    {
        for (const auto& item : m_list)
            item->StringValue = ini.ReadString(section, item->Name, item->StringValue);
    }
    // Only the number at index 0 is stored, in the ini file's float format.
    template <class Ini>
    void SaveFloatsToIni(Ini& ini, const QString& section) const
    {
        for (const auto& item : m_list)
            ini.WriteFloat(section, item->Name, item->FloatValue());
    }
    template <class Ini>
    void LoadFloatsFromIni(Ini& ini, const QString& section)
    {
        for (const auto& item : m_list)
            item->SetFloatValue(ini.ReadFloat(section, item->Name, item->FloatValue()));
    }

private:
    std::vector<std::unique_ptr<TValueListItem>> m_list;
    QString m_name;
};
