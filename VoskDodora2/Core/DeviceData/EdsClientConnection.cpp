#include "Core/DeviceData/EdsClientConnection.h"

namespace vosk {

namespace {

EClient* withCurrentProperties(EClient* client, GError** error)
{
    if (!client)
        return nullptr;
    if (!e_client_retrieve_properties_sync(client, nullptr, error)) {
        g_object_unref(client);
        return nullptr;
    }
    return client;
}

} // namespace

EClient* connectCalendarClient(ESource* source, ECalClientSourceType type, guint32 waitForConnectedSeconds,
                               GError** error)
{
    return withCurrentProperties(e_cal_client_connect_sync(source, type, waitForConnectedSeconds, nullptr, error),
                                 error);
}

EClient* connectBookClient(ESource* source, guint32 waitForConnectedSeconds, GError** error)
{
    return withCurrentProperties(e_book_client_connect_sync(source, waitForConnectedSeconds, nullptr, error), error);
}

} // namespace vosk
