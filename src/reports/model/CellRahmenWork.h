#pragma once

#include <QString>

// Frame of a report cell, band or workbook cell: one line kind per side (0 none, 1 thin,
// 2 thick, 3 double), packed as left × 1000 + right × 100 + top × 10 + bottom.
class TCellRahmen final {
public:
    void Clear() { setCode(0); }

    int RahmenTyp() const { return m_code; }
    void SetRahmenTyp(int code) { setCode(code); }
    int lTyp() const { return m_l; }
    int rTyp() const { return m_r; }
    int oTyp() const { return m_o; }
    int uTyp() const { return m_u; }
    void SetlTyp(int kind) { m_l = kind; pack(); }
    void SetrTyp(int kind) { m_r = kind; pack(); }
    void SetoTyp(int kind) { m_o = kind; pack(); }
    void SetuTyp(int kind) { m_u = kind; pack(); }

    // Exactly four digits ("0012").
    QString RahmenTypAsString() const;
    // A single character is an old one-digit code; anything else an integer (empty: 0).
    // Throws ConvertError for a text that is no number, leaving the frame as it was.
    void SetRahmenTypAsString(const QString& text);

    bool DrawEmptyLines() const { return m_drawEmptyLines; }
    void SetDrawEmptyLines(bool on) { m_drawEmptyLines = on; }

private:
    void setCode(int code);
    void pack() { m_code = m_l * 1000 + m_r * 100 + m_o * 10 + m_u; }

    int m_code = 0;
    int m_r = 0, m_l = 0, m_o = 0, m_u = 0;
    bool m_drawEmptyLines = false;
};
