/*
 * Builds the full set of child-window commands, names each in German and words the message for a
 * command a window does not know. Both wordings of that message, the string table's and the
 * built-in one, take the command's name from ChildCommandCaption.
 */
#include "ChildCommands.h"

#include "Sprache.h"

TChildCommands AllChildCommands()
{
    return TChildCommand::CutToClipboard | TChildCommand::CopyToClipBoard | TChildCommand::PasteFromClipBoard
           | TChildCommand::SelectAll | TChildCommand::Append | TChildCommand::Post | TChildCommand::Delete
           | TChildCommand::Cancel | TChildCommand::Suchen | TChildCommand::PrintPreview | TChildCommand::Reload;
}

QString ChildCommandCaption(TChildCommand c)
{
    switch (c) {
    case TChildCommand::CutToClipboard:
        return QStringLiteral("Ausschneiden");
    case TChildCommand::CopyToClipBoard:
        return QStringLiteral("Kopieren");
    case TChildCommand::PasteFromClipBoard:
        return QStringLiteral("Einfügen");
    case TChildCommand::SelectAll:
        return QStringLiteral("Alles markieren");
    case TChildCommand::Append:
        return QStringLiteral("Neuer Datensatz");
    case TChildCommand::Post:
        return QStringLiteral("Datensatz speichern");
    case TChildCommand::Delete:
        return QStringLiteral("Datensatz löschen");
    case TChildCommand::Cancel:
        return QStringLiteral("Bearbeitung abbrechen");
    case TChildCommand::Suchen:
        return QStringLiteral("Suchen");
    case TChildCommand::PrintPreview:
        return QStringLiteral("Drucken");
    case TChildCommand::Reload:
        return QStringLiteral("Neu laden");
    }
    // Reached when the value is not exactly one listed flag, for example two flags combined and
    // cast back; the caption is then empty.
    return {};
}

QString CommandNotSupportedText(const QString& window, TChildCommand c)
{
    const TSprachStringsTxt* s = SprachStrings();
    const QString text = s ? s->GetMsgString2(14150, window, ChildCommandCaption(c)) : QString();
    // An empty text covers both a null string table and a table that yields nothing for 14150.
    if (!text.isEmpty())
        return text;
    // The two-argument arg() replaces in one pass, so a "%2" inside the window's caption stays as
    // it is.
    return QStringLiteral("Das Fenster \"%1\" kennt den Befehl \"%2\" nicht.").arg(window, ChildCommandCaption(c));
}
