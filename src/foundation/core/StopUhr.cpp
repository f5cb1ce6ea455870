/*
 * Measures time as the difference between two readings of a replaceable clock. Start takes the
 * first reading and drops old laps; each Stop overwrites the second, which Seconds and Time then
 * use.
 */
#include "StopUhr.h"

#include "MessageDlg.h"
#include "TextFunctions.h"
#include "VarodanError.h"

#include <QDateTime>
#include <QSaveFile>

TStopUhr::TStopUhr(QObject* AOwner)
    : QObject(AOwner), m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
}

void TStopUhr::Start()
{
    if (!m_enabled)
        return;
    m_t1 = m_clock();
    m_t2 = 0;
    m_lapTimes.clear();
}

void TStopUhr::Stop()
{
    if (m_enabled)
        m_t2 = m_clock();
}

void TStopUhr::AddLaptime(const QString& Text)
{
    if (!m_enabled)
        return;
    // Stop leaves the start reading alone, so laps add up: a start at 1000 ms with laps at 1500
    // and 3000 ms records 0.5 and 2 seconds.
    Stop();
    m_lapTimes.append(Text + QStringLiteral(": ") + Time());
}

double TStopUhr::Seconds() const { return double(m_t2 - m_t1) / 1000.0; }

QString TStopUhr::Time() const { return FloatToStrExt(Seconds(), 0, 4); }

void TStopUhr::ShowTime() const
{
    if (m_enabled)
        ShowInfoMsg(Time());
}

void TStopUhr::ShowLaptimes() const
{
    if (m_enabled)
        ShowInfoMsg(m_lapTimes.join(QLatin1Char('\n')));
}

void TStopUhr::SaveLaptimesToFile(const QString& FileName) const
{
    if (!m_enabled)
        return;
    QSaveFile file(FileName);
    // Until commit succeeds an existing file keeps its content, so the exception never leaves it
    // half written.
    if (!file.open(QIODevice::WriteOnly) || file.write((m_lapTimes.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0
        || !file.commit())
        throw VarodanError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(FileName, file.errorString()));
}
