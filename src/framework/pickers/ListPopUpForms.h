#pragma once

#include "PopUpForm.h"

#include <QStringList>

#include <functional>

class QListWidget;
class QListWidgetItem;
class QPushButton;

// Sender: the picker; mResult: its modal result; result: the position of the chosen entry.
using TPopUpClosedIndexEvent = std::function<void(TPopUpForm* Sender, int mResult, int result)>;

// Chooses one entry of a list of texts the caller supplies.
class TPopUpFormWahlListe final : public TPopUpForm {
    Q_OBJECT
public:
    explicit TPopUpFormWahlListe(QWidget* AOwner);

    void Add(const QString& Item);
    QChar Delimiter() const { return m_delimiter; }
    void SetDelimiter(QChar c) { m_delimiter = c; }
    QString DelimitedText() const;
    void SetDelimitedText(const QString& text);

    TPopUpClosedIndexEvent PopUpClosedIndex;
    QString ResultText() const override;

protected:
    void FormShow() override;
    void DeliverResult() override;

private:
    QChar m_delimiter = QLatin1Char(',');

    QListWidget* ListBox = nullptr;
};

// A check list of texts with tags; a row under the mouse is hot and reported by OnisHot.
class TFrameListeMulti final : public QWidget {
    Q_OBJECT
public:
    explicit TFrameListeMulti(QWidget* AOwner = nullptr);

    // Refills the list: each entry with its tag, checked when its text is among SelectedItems
    // (ignoring case).
    void Init();
    void Add(const QString& Text, int Tag = 0);
    void CheckAlle(Qt::CheckState state);
    QString TextFromNode(const QListWidgetItem* Node) const;
    int IndexFromNode(const QListWidgetItem* Node) const;
    // Checks the row that got the focus (for frames that embed this one).
    void VstAlleFocusChanged(QListWidgetItem* Node);

    // Position of the first checked row, -1 when none; writing checks that row only.
    int ItemIndex() const;
    void SetItemIndex(int index);
    QChar Delimiter() const { return m_delimiter; }
    void SetDelimiter(QChar c) { m_delimiter = c; }
    QString DelimitedText() const;
    void SetDelimitedText(const QString& text);
    // The checked rows (without check support: the selected rows) in list order.
    QString SelectedItems();
    void SetSelectedItems(const QString& text);
    QChar SelectedDelimiter() const { return m_selectedDelimiter; }
    void SetSelectedDelimiter(QChar c) { m_selectedDelimiter = c; }
    bool CheckSupport() const { return m_checkSupport; }
    void SetCheckSupport(bool on);

    std::function<void(QObject* Sender, const QString& Text, int Tag)> OnisHot;

private:
    QList<QPair<QString, int>> m_items;
    QStringList m_selectedItems;
    QChar m_delimiter = QLatin1Char(',');
    QChar m_selectedDelimiter = QLatin1Char(';');
    bool m_checkSupport = true;

    QListWidget* VstAlle = nullptr;
};

// Checks several entries of a list; the result joins the checked entries.
class TPopupFormWahlListeMulti final : public TPopUpForm {
    Q_OBJECT
public:
    explicit TPopupFormWahlListeMulti(QWidget* AOwner);

    void Add(const QString& Item);
    QChar Delimiter() const;
    void SetDelimiter(QChar c);
    QString DelimitedText() const;
    void SetDelimitedText(const QString& text);
    void SetIndex(const QString& value) override;
    QString ResultText() const override { return m_result; }
    TPopupAccept AcceptRule() const override { return TPopupAccept::OnlyOk; }

protected:
    void FormShow() override;
    void DeliverResult() override;

private:
    QString m_result;

    TFrameListeMulti* FrameListeMulti = nullptr;
    QPushButton* BtnAlleEin = nullptr;
    QPushButton* BtnAlleAus = nullptr;
    QPushButton* BtnCancel = nullptr;
    QPushButton* BtnOK = nullptr;
};

// Chooses "Ja" or "Nein"; a result format gives other texts for the two.
class TPopUpFormBoolean final : public TPopUpForm {
    Q_OBJECT
public:
    explicit TPopUpFormBoolean(QWidget* AOwner);

    QString ResultFormat() const { return m_resultFormat; }
    // "yes text;no text"; a format without exactly two parts is ignored.
    void SetResultFormat(const QString& format);
    QString ResultText() const override;

protected:
    void FormShow() override;

private:
    QString m_resultFormat;
    QStringList m_splitted;

    QListWidget* ListBox = nullptr;
};
