# Reads a saved workbook back with openpyxl: one line per fact the writer is responsible for.
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print("sheets", "|".join(wb.sheetnames))
ws = wb.worksheets[0]
for ref in ("A1", "B1", "C1", "A2", "B2", "C2"):
    c = ws[ref]
    print(ref, repr(c.value), c.number_format, c.font.b, c.fill.fgColor.rgb if c.fill.fill_type else None,
          c.border.left.style, c.border.top.style, c.alignment.horizontal)
m = ws.page_margins
print("margins", m.left, m.right, m.top, m.bottom, m.header, m.footer)
print("header", ws.oddHeader.left.text, ws.oddHeader.right.text)
print("footer", ws.oddFooter.center.text)
print("width", ws.column_dimensions["B"].width)
