#pragma once

#include "DatabaseError.h"
#include "EngineErrorNotice.h"

#include <QDialog>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// What happened and what the user can do, in German, for an engine error of this kind.
QString DatabaseErrorSummary(DbErrorKind kind);

// The box of an engine error: the German summary on top; the engine's own text and the
// statement only in the "Details" part, closed at first. All shown as plain text.
class TDatabaseErrorBox final : public QDialog {
    Q_OBJECT
public:
    TDatabaseErrorBox(const QString& summary, const QString& details, QWidget* parent = nullptr);

private:
    QString m_summary;
    QString m_details;

    QLabel* LabelSummary = nullptr;
    QPushButton* BtnDetails = nullptr;
    QPlainTextEdit* MemoDetails = nullptr;
    QPushButton* BtnCopy = nullptr;
    QPushButton* BtnOK = nullptr;
};

// Shows a database error: an engine error (DriverError) by its German summary, its own text
// and the statement under "Details", and that text in the log; a refusal of the database layer
// (already meant for the user) as a plain message. Tests answer the box through the responder.
// A German sentence saying which action failed (action) comes in front of the summary.
void ShowDatabaseError(const DatabaseError& error, const QString& action = QString());
// A failed action: a database error as above; any other error by its own text.
void ShowActionError(const std::exception& error, const QString& action);
// A failure the domain answered: its engine error as ShowEngineError says it, else its text in
// an error box.
void ShowActionFailure(const TActionFailure& failure);
// Nothing when the action did not fail.
void ShowActionFailure(const std::optional<TActionFailure>& failure);
// The failed step a refusal carries (TFailedStepError), said before the refusal itself.
void ShowFailedStep(const std::exception& error);
void ShowFailedStep(const std::exception_ptr& error);
// The domain's engine errors (ShowEngineError) shown by this box.
void InstallDatabaseErrorBox();
using TDatabaseErrorResponder = std::function<void(TDatabaseErrorBox&)>;
void SetDatabaseErrorResponder(TDatabaseErrorResponder responder);
