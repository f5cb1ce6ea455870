#pragma once

class QString;

// A variable of a template: the 0-based positions of its opening and closing brace.
struct TVariSpan {
    int Open = -1;
    int Close = -1;
    bool IsValid() const { return Open >= 0 && Close > Open; }
    bool operator==(const TVariSpan&) const = default;
};

// The variable around the caret (0-based, the number of characters before it). Searching back
// from the character before the caret for "{" stops at a "}" met after that first character, so a
// caret just behind a variable's "}" still lies in it; the search for "}" starts at that same
// character. An invalid span when either brace is missing.
TVariSpan FindVariAt(const QString& text, int caret);

// The text that InsertVari puts in: enclosed in braces unless it begins or ends with "}".
QString VariInsertText(const QString& variText);
