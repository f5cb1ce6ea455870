#pragma once

#include "TaetigItem.h"

class TPellix;

// The mobile service as the activities grid's upload sees it: its two operations passed on to
// a service client, each showing its own error box on failure.
class TPellixTaetigMobile final : public TTaetigMobile {
public:
    explicit TPellixTaetigMobile(TPellix& client) : m_client(client) {}
    bool DeleteTaetigAlle() override;
    bool UploadTaetig(const QString& Kuerzel, const QString& Bezeich, int Sort) override;

private:
    TPellix& m_client;
};
