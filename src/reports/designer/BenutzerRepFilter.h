#pragma once

class QWidget;
class TDlgReportBenutzer;
class TEinstData;

// The "..." of a user report setting's read filter: the designer reads that setting (as when
// called by menu, without running its query) so that the filter dialog offers the setting's
// own filterable fields ("today" placeholders allowed). On OK the setting's Filter and
// FilterDisplay take the result; false after Cancel.
bool EditBenutzerRepEinstFilter(TDlgReportBenutzer& designer, TEinstData& setting, QWidget* parent);
