// A workbook of 100,000 rows by 10 columns (texts, numbers, dates, three styles) filled through
// the export filter and saved, against libzip packing the same parts, made beforehand, with
// the same compression. Building the cells, styles and parts may cost at most half again the
// packing itself. The same cells written by libxlsxwriter (shared strings, as this writer
// keeps them) are timed beside it and printed: the peer a user would compare with, not yet
// judged. With python3-openpyxl installed, its write-only mode on the same data is reported
// beside (not judged). Exits non-zero when the ratio exceeds the limit.

#include "BenchRatio.h"
#include "MyXLSFilter.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

constexpr double kLimit = 1.5;
constexpr int kRows = 100000;

void FillAndSave(const QString& file)
{
    TMyXLSFilter f(file);
    f.SetFontStyle(efsBold);
    for (int c = 1; c <= 10; ++c)
        f.AddStringCell(c, QStringLiteral("Spalte %1").arg(c));
    f.SetFontStyle(0);
    for (int r = 0; r < kRows; ++r) {
        f.NewRow();
        f.SetFormat(QString());
        f.AddStringCell(1, QStringLiteral("Projekt %1").arg(r % 5000));
        f.AddStringCell(2, QStringLiteral("Text %1").arg(r));
        f.AddStringCell(3, QStringLiteral("MS"));
        f.SetFormat(QStringLiteral("0.00"));
        for (int c = 4; c <= 7; ++c)
            f.AddFloatCell(c, r * 0.25 + c);
        f.SetFormat(QStringLiteral("dd.mm.yyyy"));
        f.AddDateTimeCell(8, 45000 + r % 365);
        f.AddDateTimeCell(9, 45000.5 + r % 365);
        f.SetFormat(QString());
        f.AddFloatCell(10, r);
        if (r % 10 == 0)
            f.SetRowBorder(1, 10, false, 1111);
    }
    f.Finish();
    if (!f.ExportOK())
        std::exit(2);
}

// The same workbook through libxlsxwriter: the same cells, formats and borders, strings shared.
void LibXlsxWriter(const QString& file)
{
    const QByteArray path = file.toLocal8Bit();
    lxw_workbook* wb = workbook_new(path.constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    // plain, "0.00", "dd.mm.yyyy"; each also with the thin border of every tenth row
    lxw_format* formats[2][3];
    for (int border = 0; border < 2; ++border)
        for (int kind = 0; kind < 3; ++kind) {
            lxw_format* f = workbook_add_format(wb);
            if (kind == 1)
                format_set_num_format(f, "0.00");
            if (kind == 2)
                format_set_num_format(f, "dd.mm.yyyy");
            if (border)
                format_set_border(f, LXW_BORDER_THIN);
            formats[border][kind] = f;
        }
    for (int c = 1; c <= 10; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c - 1), QByteArray("Spalte " + QByteArray::number(c)).constData(), bold);
    for (int r = 0; r < kRows; ++r) {
        const lxw_row_t row = lxw_row_t(r + 1);
        lxw_format* const* f = formats[r % 10 == 0 ? 1 : 0];
        worksheet_write_string(ws, row, 0, QByteArray("Projekt " + QByteArray::number(r % 5000)).constData(), f[0]);
        worksheet_write_string(ws, row, 1, QByteArray("Text " + QByteArray::number(r)).constData(), f[0]);
        worksheet_write_string(ws, row, 2, "MS", f[0]);
        for (int c = 4; c <= 7; ++c)
            worksheet_write_number(ws, row, lxw_col_t(c - 1), r * 0.25 + c, f[1]);
        worksheet_write_number(ws, row, 7, 45000 + r % 365, f[2]);
        worksheet_write_number(ws, row, 8, 45000.5 + r % 365, f[2]);
        worksheet_write_number(ws, row, 9, r, f[0]);
    }
    if (workbook_close(wb) != LXW_NO_ERROR)
        std::exit(2);
}

struct Part {
    QByteArray name;
    QByteArray bytes;
};

std::vector<Part> ReadParts(const QString& file)
{
    std::vector<Part> parts;
    int err = 0;
    zip_t* z = zip_open(file.toLocal8Bit().constData(), ZIP_RDONLY, &err);
    if (!z)
        std::exit(2);
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        zip_fread(f, bytes.data(), st.size);
        zip_fclose(f);
        parts.push_back({QByteArray(st.name), bytes});
    }
    zip_close(z);
    return parts;
}

void Pack(const std::vector<Part>& parts, const QString& file)
{
    int err = 0;
    zip_t* z = zip_open(file.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    for (const Part& p : parts) {
        zip_source_t* s = zip_source_buffer(z, p.bytes.constData(), zip_uint64_t(p.bytes.size()), 0);
        const zip_int64_t idx = zip_file_add(z, p.name.constData(), s, ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(z, zip_uint64_t(idx), ZIP_CM_DEFLATE, 0);
    }
    if (zip_close(z) < 0)
        std::exit(2);
}

}  // namespace

int main()
{
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("ours.xlsx"));
    const QString plain = dir.filePath(QStringLiteral("plain.xlsx"));
    FillAndSave(ours);
    const std::vector<Part> parts = ReadParts(ours);
    BenchRatio spec{QStringLiteral("%1 rows x 10 columns").arg(kRows), kLimit,
                    {QStringLiteral("filter and writer"), [&] { FillAndSave(ours); }},
                    {QStringLiteral("libzip packing the same parts"), [&] { Pack(parts, plain); }}};
    const BenchVerdict verdict = MeasureRatio(spec);
    const QString peer = dir.filePath(QStringLiteral("libxlsxwriter.xlsx"));
    BenchRatio against{QStringLiteral("%1 rows x 10 columns against libxlsxwriter").arg(kRows),
                       std::numeric_limits<double>::infinity(),
                       {QStringLiteral("filter and writer"), [&] { FillAndSave(ours); }},
                       {QStringLiteral("libxlsxwriter, shared strings"), [&] { LibXlsxWriter(peer); }}};
    MeasureRatio(against);
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import sys,time,datetime,openpyxl\n"
                             "wb=openpyxl.Workbook(write_only=True); ws=wb.create_sheet(); t=time.time()\n"
                             "d=datetime.datetime(2023,3,15)\n"
                             "for r in range(%1): ws.append(['Projekt %d'%(r%5000),'Text %d'%r,'MS',r*0.25+4,r*0.25+5,r*0.25+6,r*0.25+7,d,d,r])\n"
                             "wb.save(sys.argv[1]); print('%.0f'%((time.time()-t)*1000))\n")
                  .arg(kRows),
              dir.filePath(QStringLiteral("py.xlsx"))});
    if (py.waitForFinished(600000) && py.exitCode() == 0)
        std::printf("openpyxl write-only on the same data: %s ms (not judged)\n", py.readAllStandardOutput().trimmed().constData());
    else
        std::printf("openpyxl not available: no comparison\n");
    return verdict.pass ? 0 : 1;
}
