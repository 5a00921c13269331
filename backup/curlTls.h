#pragma once

// Verified TLS for a libcurl handle (CURL *): the peer's certificate and host name are
// checked against the system's authorities, or against the file named by the
// environment variable FAKTURO_CA_FILE (a company's own authority, the test servers').
void setVerifiedTls(void *curl);
