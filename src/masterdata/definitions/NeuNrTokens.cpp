/*
 * Converts between numbering-schema tokens and the values of the editor's option controls.
 * NeuNrVariables supplies the entries for one kind, BuildNeuNrToken turns an entry's code and the
 * form into a braced token, and ReadNeuNrToken takes a token without braces back to a form. The
 * codes for the running number and the parameter are only token starts, so both directions treat
 * them apart from the codes that are complete tokens. Nothing is stored between calls.
 */
#include "NeuNrTokens.h"

#include "ProjektParam.h"

#include <algorithm>

namespace {

QString nnVariableName(int number, const char* fallback)
{
    return ParamMessage(number, QString(), fallback);
}

// Leading digits as a number, 0 without any (the token was typed by hand).
int nnTolerantInt(const QString& text)
{
    int value = 0;
    for (const QChar c : text.trimmed()) {
        // Stopping above 9999999 keeps the result at 99999999 or less, so a long run of typed
        // digits cannot overflow the int.
        if (!c.isDigit() || value > 9999999)
            break;
        value = value * 10 + c.digitValue();
    }
    return value;
}

}  // namespace

std::vector<TNeuNrVariable> NeuNrVariables(int kind)
{
    std::vector<TNeuNrVariable> list;
    const auto add = [&list](int number, const char* fallback, const char* code) {
        list.push_back({nnVariableName(number, fallback), QString::fromLatin1(code)});
    };
    if (kind == 5)
        add(7038, "Vorgangsnummer", "{VorgNr}");
    if (kind == 6)
        add(7039, "Rechnungsnummer", "{RgNr}");
    if (kind == 8)
        add(7040, "Angebotsnummer", "{AngNr}");
    // Kinds 5, 6 and 8 got their own number above; 7, 9 and 11 offer neither that nor the running
    // number.
    if (!QList<int>{5, 6, 7, 8, 9, 11}.contains(kind))
        add(7030, "laufende Nummer", "{0");
    if (kind == 10) {
        list.push_back({QStringLiteral("a..z"), QStringLiteral("{a}")});
        list.push_back({QStringLiteral("A..Z"), QStringLiteral("{A}")});
    }
    add(7031, "Jahr (vierstellig)", "{yyyy}");
    add(7032, "Jahr (zweistellig)", "{yy}");
    add(7033, "Monat", "{mm}");
    add(7034, "Tag", "{dd}");
    if (kind != 4) {
        add(7035, "Projektnummer", "{Prj}");
        add(7041, "Projektbeschreibung", "{PrjBez}");
    }
    if (kind == 2)
        add(7036, "Vorgangskennung", "{VorgKenn}");
    add(7037, "Parameter", "{Param:");
    return list;
}

TNeuNrOptions NeuNrOptionsOf(const QString& code)
{
    if (code == kLfdNrCode)
        return TNeuNrOptions::Number;
    if (code == kParamCode || code.startsWith(QStringLiteral("{Prj")))
        return TNeuNrOptions::Parameter;
    return TNeuNrOptions::None;
}

QString BuildNeuNrToken(const QString& code, const TNeuNrTokenForm& form)
{
    // Position 2 and count 3 give ":2:3", so the project number becomes "{Prj:2:3}"; without a
    // part the suffix is empty.
    const QString part = form.teilText ? QStringLiteral(":%1:%2").arg(form.pos).arg(form.anzahl) : QString();
    if (code == kLfdNrCode)
        return QLatin1Char('{') + QString(std::max(1, form.digits), QLatin1Char('0')) + QLatin1Char('}');
    if (code == QStringLiteral("{Prj}"))
        return QStringLiteral("{Prj") + part + QLatin1Char('}');
    if (code == kParamCode)
        return kParamCode + form.param + part + QLatin1Char('}');
    return code;
}

TNeuNrTokenForm ReadNeuNrToken(const QString& token, const std::vector<TNeuNrVariable>& variables,
                               const TNeuNrTokenForm& current)
{
    TNeuNrTokenForm form = current;
    // "Param:Name:2:3" splits into the name, the parameter and then position and count; whatever
    // remains after the first two switches the part text on.
    QStringList parts = token.split(QLatin1Char(':'));
    const QString name = parts.takeFirst();
    if (name == QStringLiteral("Param") && !parts.isEmpty())
        form.param = parts.takeFirst();
    form.teilText = !parts.isEmpty();
    form.pos = form.teilText ? std::clamp(nnTolerantInt(parts.value(0)), 1, 99) : 1;
    // A missing or unreadable count reads as 0 and is raised to 1, so "Prj:5" gives position 5 and
    // count 1.
    form.anzahl = form.teilText ? std::clamp(nnTolerantInt(parts.value(1)), 1, 99) : 1;

    const QString braced = QLatin1Char('{') + token;
    form.variable = -1;
    for (int i = 0; i < int(variables.size()); ++i) {
        const QString& code = variables[size_t(i)].Code;
        if (code == QLatin1Char('{') + name + QLatin1Char('}') || (code == kLfdNrCode && braced.startsWith(kLfdNrCode))
            || (code == kParamCode && braced.startsWith(QStringLiteral("{Param")))) {
            form.variable = i;
            break;
        }
    }
    // A token that matches no entry of this kind's list hides the options but keeps the digits and
    // parameter of current.
    if (form.variable < 0) {
        form.options = TNeuNrOptions::None;
        form.paramListVisible = false;
        return form;
    }
    const QString& code = variables[size_t(form.variable)].Code;
    form.options = NeuNrOptionsOf(code);
    form.paramListVisible = code == kParamCode;
    if (form.options == TNeuNrOptions::Number)
        form.digits = int(token.size());  // the token's length with braces minus 2
    return form;
}
