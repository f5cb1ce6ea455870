#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QMenuBar;
class QObject;
class QWidget;
class TMyValueList;

// Texts by number in file order; a number defined twice yields its first definition.
class TSprStringList final {
public:
    struct TSprString {
        int id = 0;
        QString Str;
    };
    void Add(int id, const QString& str);
    void Clear();
    bool Contains(int id) const { return m_index.contains(id); }
    QString LoadStr(int id) const;  // empty when missing
    const QList<TSprString>& Items() const { return m_items; }

private:
    QList<TSprString> m_items;
    QHash<int, qsizetype> m_index;
};

// A named group of texts: the captions of one form or the hints of one form's fields.
struct TFormStrings {
    int id = 0;
    QString Str;  // the group name
    TSprStringList StrList;
};

struct TFieldString {
    QString FieldName;
    QString DisplayName;
};

class TCustomSprachStrings {
public:
    virtual ~TCustomSprachStrings() = default;

    virtual void MsgBox(int id, const QString& repl);     // information, OK
    virtual void ErrorBox(int id, const QString& repl);   // error, OK
    virtual int frage(int id, const QString& repl);       // question, Yes and No
    virtual QString LoadStr(int id) const = 0;            // empty when the number is missing

    // "%s" replaced by repl, then "/n" by a line feed and a carriage return.
    QString GetMsgString(int id, const QString& repl) const;
    // "%s1", "%s2", ... replaced in ascending order, then "/n" as above.
    QString GetMsgString2(int id, const QString& repl1, const QString& repl2) const;
    QString GetMsgString3(int id, const QString& repl1, const QString& repl2, const QString& repl3) const;
    QString GetMsgString4(int id, const QString& repl1, const QString& repl2, const QString& repl3,
                          const QString& repl4) const;

private:
    QString replaceNumbered(int id, const QStringList& repls) const;
};

class TSprachStringsList : public TCustomSprachStrings {
public:
    explicit TSprachStringsList(const QString& lib = QString());
    void Add(int ID, const QString& Str) { m_msgList.Add(ID, Str); }
    void Clear() { m_msgList.Clear(); }
    QString LoadStr(int id) const override { return m_msgList.LoadStr(id); }

protected:
    TSprStringList m_msgList;
};

// The language texts of one language file "strings_<code>.txt": messages, main-menu captions,
// form captions, field hints, field display names, value lists and the available languages.
class TSprachStringsTxt final : public TSprachStringsList {
public:
    // Loads the language of lib when it is not empty.
    explicit TSprachStringsTxt(const QString& lib = QString());
    ~TSprachStringsTxt() override;

    // Reads "strings_<code>.txt" from the program's resource folder. Only a code of three
    // letters is taken (anything else reads the German file), so a value from the settings
    // file can never name another path. For a language other than German, empty message texts
    // are filled from the German file. Failures are shown as an error box; never throws.
    void LoadFromLangCode(const QString& LangCode);
    // The same for a language file given by its full path (no German fallback).
    void LoadFromFile(const QString& FileName);

    QString LoadMnuStr(int id) const { return m_mnuList.LoadStr(id); }
    QString LoadFormStr(const TFormStrings* Frm, int id) const;
    const TFormStrings* GetFormStrList(const QObject* aForm) const;
    const TFormStrings* GetFormStrListByFormName(const QString& aFormName) const;
    // The hint group of a form; a name holding "_1" (a second instance) loses its last two
    // characters first.
    const TFormStrings* LoadFieldHints(const QObject* aForm) const;
    const TFormStrings* LoadFieldHintsByFormName(const QString& aFormName) const;

    // Widget captions by their integer property "tag" (defined in foundation_gui): the form's
    // window title is entry 0, every child with a non-zero tag gets the entry of its tag.
    void LoadFormStrings(QWidget* aForm) const;
    // Top-level menus and their direct items, by tag.
    void LoadMainMenuStrings(QMenuBar* Menu) const;

    // Empty for a field the file does not name (not the field name itself).
    QString GetFieldDisplayName(const QString& FieldName, bool abk) const;
    void ChangeFieldDisplayName(const QString& FieldName, const QString& NewDisplayName, const QString& NewAbk);
    QString GetFieldFieldName(const QString& DisplayName) const;
    TMyValueList* GetLookupByName(const QString& Name) const;
    const QStringList& SprachList() const { return m_sprachList; }

private:
    enum class LoadResult { Ok, Failed };
    void clearAll();
    LoadResult readFile(const QString& fileName, const TSprachStringsTxt* fallback);
    void applyTexts() const;

    TSprStringList m_mnuList;
    std::vector<std::unique_ptr<TFormStrings>> m_formsList;
    std::vector<std::unique_ptr<TFormStrings>> m_fieldHintsList;
    QList<TFieldString> m_fieldList;
    std::vector<std::unique_ptr<TMyValueList>> m_lookupList;
    QStringList m_sprachList;
};

// The process-wide language texts; null until the program creates them.
TSprachStringsTxt* SprachStrings();
void SetSprachStrings(std::unique_ptr<TSprachStringsTxt> strings);
