#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// One entry of the schema editor's variable list: the name shown and the token (or token
// start) it inserts.
struct TNeuNrVariable {
    QString Name;
    QString Code;
};

inline const QString kLfdNrCode = QStringLiteral("{0");
inline const QString kParamCode = QStringLiteral("{Param:");

// The variables a schema of this kind offers, in list order.
std::vector<TNeuNrVariable> NeuNrVariables(int kind);

// Which options page a variable shows.
enum class TNeuNrOptions { None, Number, Parameter };
TNeuNrOptions NeuNrOptionsOf(const QString& code);

// What the editor's option controls hold.
struct TNeuNrTokenForm {
    int variable = -1;           // index in the variable list, -1 none
    TNeuNrOptions options = TNeuNrOptions::None;
    bool paramListVisible = false;
    QString param;               // display name of the chosen parameter
    bool teilText = false;
    int pos = 1;                 // 1 .. 99
    int anzahl = 1;              // 1 .. 99
    int digits = 4;              // 1 .. 9999999
};

// The token a variable inserts with the options of the form.
QString BuildNeuNrToken(const QString& code, const TNeuNrTokenForm& form);

// The form a token of the schema shows; token is its text without braces. current keeps the
// digits and the parameter when the token says nothing about them.
TNeuNrTokenForm ReadNeuNrToken(const QString& token, const std::vector<TNeuNrVariable>& variables,
                               const TNeuNrTokenForm& current = {});
