#pragma once

#include "AccessContacts.h"

// The Access reader over libmdb (mdbtools): opens the file read-only by its path.
class TMdbAccessReader final : public TAccessReader {
public:
    TMdbAccessReader();
    ~TMdbAccessReader() override;

    void Open(const QString& fileName) override;
    void Close() override;
    QStringList TableNames() const override;
    ReadOnlyResult ReadTable(const QString& tableName) override;

private:
    void* m_handle = nullptr;  // MdbHandle
};
