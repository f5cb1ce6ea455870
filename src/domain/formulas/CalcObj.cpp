/*
 * Wraps one muParser instance around an expression text and rethrows muParser's exceptions as
 * VarodanError with the parser's own message.
 */
#include "CalcObj.h"

#include "TextFunctions.h"
#include "VarodanError.h"

#include <muParser.h>

TCalculator::TCalculator(const QString& expression)
    : m_expression(QString(expression).replace(QLatin1Char(','), QLatin1Char('.'))),
      m_parser(std::make_unique<mu::Parser>())
{
    try {
        // Commas are already points in m_expression, so "max(1,5;2)" arrives as "max(1.5;2)" and
        // needs ";" as separator.
        m_parser->SetArgSep(';');
        m_parser->SetExpr(m_expression.toStdString());
    } catch (const mu::Parser::exception_type& e) {
        throw VarodanError(QString::fromStdString(e.GetMsg()));
    }
}

TCalculator::~TCalculator() = default;

void TCalculator::DefineVar(const QString& name, double* value)
{
    try {
        m_parser->DefineVar(name.toStdString(), value);
    } catch (const mu::Parser::exception_type& e) {
        throw VarodanError(QString::fromStdString(e.GetMsg()));
    }
}

double TCalculator::Value() const
{
    try {
        // muParser compiles on the first evaluation, so an unknown name shows up here.
        return m_parser->Eval();
    } catch (const mu::Parser::exception_type& e) {
        throw VarodanError(QString::fromStdString(e.GetMsg()));
    }
}

QString TCalculator::ValueStr() const { return FloatToStrExt(Value(), 0, -1); }
