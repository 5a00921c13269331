/*
 * Turns on libcurl's certificate and host-name checks for a handle, and uses the authority file
 * named in FAKTURO_CA_FILE when it is set.
 */
#include "backup/curlTls.h"

#include <QByteArray>
#include <QtGlobal>

#include <curl/curl.h>

void setVerifiedTls(void *curl)
{
    CURL *c = static_cast<CURL *>(curl);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray ca = qgetenv("FAKTURO_CA_FILE");
    if (!ca.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData()); // libcurl copies the string
}
