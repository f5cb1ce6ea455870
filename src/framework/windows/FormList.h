#pragma once

#include "FormListCustom.h"

#include <QPointer>
#include <QWidget>

class TdmTab;
class TdmTable;

// An entry of the window registry: a window the program knows by its window name.
class TFormItem final : public TFormItemCustom {
public:
    TFormItem(const QString& aName, const QString& aDisplayName, const QString& aFormName, int aID,
              const TdmTable* aTable, bool aHeader, bool aVisible);

    const TdmTable* Table() const { return fTable; }  // the window's main table, not owned
    bool visible() const { return fVisible; }
    // The open window of this name in the window list; none when it is not open.
    QWidget* Form() const;

    QString FormName;  // the component name of the window's form
    const TdmTable* fTable = nullptr;
    bool fVisible = true;
};

// An entry of the report registry: a printable report with its settings dialog.
class TReportItem final : public TFormItemCustom {
public:
    TReportItem(const QString& aName, const QString& aDisplayName, int aID, QWidget* aReportDlg,
                bool aHeader);

    QPointer<QWidget> ReportDlg;  // not owned
};

class TFormList final : public TFormListCustom<TFormItem> {
public:
    TFormItem* FormItemByName(const QString& Name) const;  // ignoring case
    TFormItem* FormItemByID(int ID) const;
    TFormItem* FormItemByFormName(const QString& FormName) const;  // exact; none for ""
    QWidget* FormByName(const QString& Name) const;
    QWidget* FormByID(int ID) const;
};

class TReportList final : public TFormListCustom<TReportItem> {
public:
    TReportItem* ReportItemByName(const QString& Name) const;  // ignoring case
    TReportItem* ReportItemByID(int ID) const;
    TReportItem* ReportItemByDlgName(const QString& DlgName) const;  // dialog's component name
    QWidget* ReportByName(const QString& Name) const;
    QWidget* ReportByID(int ID) const;
};

// The report settings dialogs the program creates at start; the registry only refers to them.
struct TReportDialogs {
    QWidget* ProjektListe = nullptr;
    QWidget* Zeiten = nullptr;
    QWidget* Stundenzettel = nullptr;
    QWidget* Benutzer = nullptr;
};

// The process-wide registries; none before they are built and after they are freed.
TFormList* FormList();
TReportList* ReportList();
// Main tables come from the catalogue (the program's when none is given).
void BuildFormList();
void BuildFormList(const TdmTab& catalogue);
void FreeFormList();
void BuildReportList(const TReportDialogs& dialogs);
void FreeReportList();
