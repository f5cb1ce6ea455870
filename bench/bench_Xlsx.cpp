// A workbook of 100,000 rows by 10 columns (texts, numbers, dates, three styles, a frame on
// every tenth row) filled through the export filter and saved, against libxlsxwriter writing
// the same cells in its shared-strings mode. That is the fair peer: it does the same work as
// the export (the same cells, styles and shared strings, deflated into a workbook at zlib's
// default level) the plain way a C program would. Its time is a ceiling the export must keep
// far below, not a mark it should reach: the export deflates at level 4 and measures 0.47 to
// 0.53 of the peer, so a limit of 1.5 would let it grow three times as slow. The verdict's band
// brackets the measured ratio by less than twice on either side (limit 0.8, floor 0.33): the
// export grown twice as slow, or the peer, falls out of it. The export's peak memory, measured
// in a child process that does nothing else, must stay within 50 MB: rows are written through,
// only the shared strings and styles are held. libxlsxwriter's constant-memory mode (inline
// strings, rows written through: other work, a larger file; 0.6 of it) is printed beside, not
// judged. Exits non-zero when a verdict fails. With a folder as argument the workbooks stay
// there, and, with python3-openpyxl installed, openpyxl's write-only mode is printed beside too
// (it adds a third to the benchmark's time, so only on a look by hand).

#include "BenchRatio.h"
#include "MyXLSFilter.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr double kLimit = 0.8;
constexpr double kFloor = 0.33;
constexpr int kRows = 100000;
constexpr long kMemoryLimitKb = 50 * 1024;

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

// The same workbook through libxlsxwriter: the same cells, formats and borders; strings
// shared, or inline with the rows written through (constant memory).
void LibXlsxWriter(const QString& file, bool constantMemory)
{
    const QByteArray path = file.toLocal8Bit();
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* wb = workbook_new_opt(path.constData(), &options);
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

// Peak resident memory (KB) and processor time (s) of a child process that runs work and
// nothing else; memory -1 when it failed. Forked before the parent has grown, so the child
// starts from the bare program.
struct ChildUse {
    long peakKb = -1;
    double cpuSeconds = 0;
};

ChildUse RunInChild(const std::function<void()>& work)
{
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        work();
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return {usage.ru_maxrss, seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir tmp;
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    QDir().mkpath(dir);
    const QString ours = dir + QStringLiteral("/ours.xlsx");
    const QString peer = dir + QStringLiteral("/libxlsxwriter.xlsx");
    const QString peerStreamed = dir + QStringLiteral("/libxlsxwriter-constant-memory.xlsx");

    // memory first, while this process is still small
    const ChildUse bare = RunInChild([] {});
    const ChildUse export_ = RunInChild([&] { FillAndSave(ours); });
    const ChildUse shared = RunInChild([&] { LibXlsxWriter(peer, false); });
    const ChildUse constant = RunInChild([&] { LibXlsxWriter(peerStreamed, true); });
    const bool memoryOk = export_.peakKb > 0 && export_.peakKb <= kMemoryLimitKb;
    std::printf("peak memory of the process and processor time: export %.1f MB (limit %.0f MB) %.2f s, libxlsxwriter "
                "shared strings %.1f MB %.2f s, constant memory %.1f MB %.2f s, the program alone %.1f MB%s\n",
                export_.peakKb / 1024.0, kMemoryLimitKb / 1024.0, export_.cpuSeconds, shared.peakKb / 1024.0,
                shared.cpuSeconds, constant.peakKb / 1024.0, constant.cpuSeconds, bare.peakKb / 1024.0,
                memoryOk ? "" : ": above the limit");

    BenchRatio spec{QStringLiteral("%1 rows x 10 columns against libxlsxwriter").arg(kRows), kLimit,
                    {QStringLiteral("filter and writer"), [&] { FillAndSave(ours); }},
                    {QStringLiteral("libxlsxwriter, shared strings"), [&] { LibXlsxWriter(peer, false); }}};
    spec.floor = kFloor;
    // the median of rounds in which both sides met the same load
    spec.median = true;
    spec.minRounds = 7;
    spec.maxRounds = 9;
    const BenchVerdict verdict = MeasureRatio(spec);
    BenchRatio streamed{QStringLiteral("%1 rows x 10 columns against libxlsxwriter's constant memory").arg(kRows),
                        std::numeric_limits<double>::infinity(),
                        {QStringLiteral("filter and writer"), [&] { FillAndSave(ours); }},
                        {QStringLiteral("libxlsxwriter, inline strings"), [&] { LibXlsxWriter(peerStreamed, true); }}};
    MeasureRatio(streamed);
    if (argc <= 1) {
        std::printf("openpyxl: compared only with a folder as argument\n");
        return verdict.pass && memoryOk ? 0 : 1;
    }
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import sys,time,datetime,openpyxl\n"
                             "wb=openpyxl.Workbook(write_only=True); ws=wb.create_sheet(); t=time.time()\n"
                             "d=datetime.datetime(2023,3,15)\n"
                             "for r in range(%1): ws.append(['Projekt %d'%(r%5000),'Text %d'%r,'MS',r*0.25+4,r*0.25+5,r*0.25+6,r*0.25+7,d,d,r])\n"
                             "wb.save(sys.argv[1]); print('%.0f'%((time.time()-t)*1000))\n")
                  .arg(kRows),
              dir + QStringLiteral("/openpyxl.xlsx")});
    if (py.waitForFinished(600000) && py.exitCode() == 0)
        std::printf("openpyxl write-only on the same data: %s ms (not judged)\n", py.readAllStandardOutput().trimmed().constData());
    else
        std::printf("openpyxl not available: no comparison\n");
    return verdict.pass && memoryOk ? 0 : 1;
}
