#pragma once

#include <QString>

#include <memory>

namespace mu {
class Parser;
}

// One arithmetic expression evaluated by muParser. Arguments of functions are separated by
// ";", and every "," of the text is turned into a decimal point. The expression is compiled
// once; variables bound by DefineVar are read at every evaluation.
class TCalculator final {
public:
    explicit TCalculator(const QString& expression);
    ~TCalculator();
    TCalculator(const TCalculator&) = delete;
    TCalculator& operator=(const TCalculator&) = delete;

    QString Expression() const { return m_expression; }
    // The variable must outlive the calculator. Throws VarodanError for an unusable name.
    void DefineVar(const QString& name, double* value);
    // The result; throws VarodanError for a syntax error or an unknown name.
    double Value() const;
    QString ValueStr() const;

private:
    QString m_expression;
    std::unique_ptr<mu::Parser> m_parser;
};
