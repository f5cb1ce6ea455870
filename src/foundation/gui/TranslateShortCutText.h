#pragma once

#include <QKeyCombination>
#include <QObject>
#include <QString>

#include <array>

class QAction;

enum class TLanguageType { lgSCDefault, lgSCEnglish, lgSCGerman };

// The eighteen names of the shortcut texts, in table order.
enum TShortCutName : int {
    scnBack, scnTab, scnReturn, scnEscape, scnSpace, scnPrior, scnNext, scnEnd, scnHome,
    scnLeft, scnUp, scnRight, scnDown, scnInsert, scnDelete, scnAlt, scnCtrl, scnShift,
    scnCount
};

// Makes menus show their shortcuts with key names of a chosen language ("Strg+Entf"). While
// enabled, every menu item with a shortcut shows ShortCutToText of it in place of the toolkit's
// own text, also items added later; disabling gives the toolkit's texts back.
class TTranslateShortCutText final : public QObject {
    Q_OBJECT
public:
    explicit TTranslateShortCutText(QObject* AOwner = nullptr);
    ~TTranslateShortCutText() override;

    TLanguageType Language() const { return m_language; }
    void SetLanguage(TLanguageType value);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    QString KeyName(TShortCutName which) const { return m_names.at(size_t(which)); }
    void SetKeyName(TShortCutName which, const QString& name) { m_names.at(size_t(which)) = name; }

    QString ShortCutToText(QKeyCombination shortcut) const;
    // Rebuilds the shortcut texts of every menu item of every window.
    void RefreshMenuItems();
    // The names of a language; lgSCDefault gives the toolkit's own names.
    static std::array<QString, scnCount> KeyNameTable(TLanguageType language);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyTo(QAction* action) const;

    std::array<QString, scnCount> m_names;
    bool m_enabled = false;
    TLanguageType m_language = TLanguageType::lgSCDefault;
};
