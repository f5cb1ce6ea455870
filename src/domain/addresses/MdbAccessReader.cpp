/*
 * Reads the user tables of an Access file through libmdb. Open checks the path, loads the table
 * catalog and keeps the handle that TableNames and ReadTable then work on, until Close or the
 * destructor releases it. ReadTable binds a text buffer to each readable column and turns every
 * fetched row into a list of strings. Without an open file TableNames gives an empty list, while
 * ReadTable throws.
 */
#include "MdbAccessReader.h"

#include "SqlExec.h"
#include "VarodanError.h"

#include <QFile>

#include <mdbtools.h>

#include <vector>

namespace {

// The class stores the handle as void*, so its header needs no mdbtools types; this cast gives the
// type back.
MdbHandle* handleOf(void* p)
{
    return static_cast<MdbHandle*>(p);
}

}  // namespace

TMdbAccessReader::TMdbAccessReader() = default;

TMdbAccessReader::~TMdbAccessReader()
{
    Close();
}

void TMdbAccessReader::Open(const QString& fileName)
{
    // Releases an earlier file first, so a failing Open leaves the reader closed and not on the
    // old file.
    Close();
    if (!QFile::exists(fileName))
        throw VarodanError(QStringLiteral("Die Access-Datei \"%1\" gibt es nicht.").arg(fileName));
    const QByteArray path = QFile::encodeName(fileName);
    MdbHandle* mdb = mdb_open(path.constData(), MDB_NOFLAGS);
    if (!mdb)
        throw VarodanError(QStringLiteral("Die Access-Datei \"%1\" kann nicht gelesen werden.").arg(fileName));
    if (!mdb_read_catalog(mdb, MDB_TABLE)) {
        mdb_close(mdb);
        throw VarodanError(QStringLiteral("Die Access-Datei \"%1\" kann nicht gelesen werden.").arg(fileName));
    }
    // libmdb delivers dates as text in this format, e.g. "2024-03-15 08:30:00".
    mdb_set_date_fmt(mdb, "%Y-%m-%d %H:%M:%S");
    // Stored only after the catalog has loaded; the error path above closes the local handle
    // itself.
    m_handle = mdb;
}

void TMdbAccessReader::Close()
{
    if (m_handle)
        mdb_close(handleOf(m_handle));
    m_handle = nullptr;
}

QStringList TMdbAccessReader::TableNames() const
{
    QStringList names;
    MdbHandle* mdb = handleOf(m_handle);
    if (!mdb || !mdb->catalog)
        return names;
    for (guint i = 0; i < mdb->catalog->len; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry))
            names << QString::fromUtf8(entry->object_name);
    }
    return names;
}

ReadOnlyResult TMdbAccessReader::ReadTable(const QString& tableName)
{
    ReadOnlyResult result;
    MdbHandle* mdb = handleOf(m_handle);
    if (!mdb)
        throw VarodanError(QStringLiteral("Die Access-Datei ist nicht geöffnet."));
    QByteArray name = tableName.toUtf8();
    MdbTableDef* table = mdb_read_table_by_name(mdb, name.data(), MDB_TABLE);
    if (!table)
        throw VarodanError(QStringLiteral("Die Tabelle \"%1\" gibt es in der Access-Datei nicht.").arg(tableName));
    // Frees the table definition on every way out, exceptions included.
    struct Free {
        MdbTableDef* t;
        ~Free() { mdb_free_tabledef(t); }
    } freeTable{table};
    mdb_read_columns(table);
    mdb_rewind_table(table);

    const unsigned count = table->num_cols;
    // Both vectors get their full size here and must not grow later: libmdb keeps pointers to the
    // buffers and lengths and writes through them on each fetch.
    std::vector<QByteArray> buffers(count);
    std::vector<int> lengths(count, 0);
    std::vector<bool> bound(count, false);
    for (unsigned i = 0; i < count; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        result.columns << QString::fromUtf8(col->name);
        // OLE objects and binary data are no address text
        if (col->col_type == MDB_OLE || col->col_type == MDB_BINARY)
            continue;
        buffers[i] = QByteArray(qsizetype(mdb->bind_size) + 1, '\0');
        mdb_bind_column(table, int(i + 1), buffers[i].data(), &lengths[i]);
        bound[i] = true;
    }
    while (mdb_fetch_row(table)) {
        QVariantList row;
        row.reserve(int(count));
        for (unsigned i = 0; i < count; ++i) {
            // An unbound or empty column still adds a null string, so the cells of a row stay
            // aligned with result.columns.
            if (!bound[i] || lengths[i] <= 0)
                row << QVariant(QMetaType::fromType<QString>());
            else
                row << QString::fromUtf8(buffers[i].constData(), qMin<qsizetype>(lengths[i], buffers[i].size() - 1));
        }
        result.rows << row;
    }
    return result;
}
