#pragma once

#include "DialogWahlParameter.h"
#include "StdDaten.h"

#include <vector>

// The time sheet's conditional columns as rows of the condition grid: name, time parameter,
// comparison and value. It edits the list it is given; OK rebuilds it from the rows that have
// a name.
class TDialogZusatzspalten final : public TDialogWahlParameter {
    Q_OBJECT
public:
    explicit TDialogZusatzspalten(std::vector<TZusSpalte>& list, QWidget* parent = nullptr);

    // The list into the grid: one row per column, two empty rows more, at least three rows.
    void ListToGrid();
    // The rows with a name into the list; the parameter is looked up by its display name.
    void GridToList();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::vector<TZusSpalte>& m_list;
};
