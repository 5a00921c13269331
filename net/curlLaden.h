#pragma once

#include <QString>

#include <curl/curl.h>

namespace net {

// Empty when libcurl is loaded (at the first call into it), else why it could not be:
// the program starts without it and needs it only for mail, FTP and HTTP.
QString curlLadeFehler();

} // namespace net
