#pragma once

#include "SqlDialect.h"
#include "SqlExec.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

// The rows of a query as "a|b|c", empty values "-", dates as yyyy-MM-dd HH:mm.
inline QStringList MobileTableRows(const QSqlDatabase& db, const QString& sql)
{
    QStringList rows;
    QSqlQuery q = ExecQuery(db, sql);
    while (q.next()) {
        QStringList f;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            const QDateTime dt = v.metaType().id() == QMetaType::QString || v.metaType().id() == QMetaType::QDateTime
                                     ? SqlDialect::toDateTime(v)
                                     : QDateTime();
            f << (v.isNull() ? QStringLiteral("-")
                  : dt.isValid() && v.toString().size() >= 16 ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                                                               : v.toString());
        }
        rows << f.join(QLatin1Char('|'));
    }
    return rows;
}

// An answer of the fake service whose body follows its head after delayMs.
inline QList<QPair<int, QByteArray>> SlowHttpAnswer(const QByteArray& body, int delayMs)
{
    return {{0, "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n"},
            {delayMs, body}};
}
