/*
 * Hands the grid's two upload calls unchanged to the service client and returns its answer.
 */
#include "PellixTaetigMobile.h"

#include "Pellix.h"

bool TPellixTaetigMobile::DeleteTaetigAlle() { return m_client.DeleteTaetigAlle(); }

bool TPellixTaetigMobile::UploadTaetig(const QString& Kuerzel, const QString& Bezeich, int Sort)
{
    return m_client.UploadTaetig(Kuerzel, Bezeich, Sort);
}
