#pragma once

#include <QByteArray>
#include <QString>

// Where the initial data come from: the set bundled with the program (base address
// "intern:/", the default, works without a network) or a web server of the user's
// choice (http:// or https://). Addresses are kept readable ("…/Français/…") and
// percent-encoded only on the wire.
class InitQuelle
{
public:
    static const QString intern;

    // A base address checked and ending with "/": empty gives the bundled set; anything
    // but the bundled scheme, http:// or https:// with a host is refused with AppError.
    static QString normiereBasis(const QString &basis);
    // The base with the company code as a subdirectory; an empty code leaves the base.
    // A code that is not a plain directory name ("..", "a/b") is refused with AppError.
    static QString mitFirmenCode(const QString &basis, const QString &firmenCode);

    // The bytes of basis + datei (a path relative to the base, its segments separated by
    // "/"). Safe on a worker thread; touches no database. Errors (AppError):
    //  - HTTP status 4xx/5xx, or no such bundled file: "Initial Datei nicht gefunden: " + address;
    //  - a server that cannot be reached, answers too slowly or fails the TLS check: a
    //    German message naming the host.
    static QByteArray holen(const QString &basis, const QString &datei, QByteArray *charset = nullptr);
    // A text file (index, version notes) decoded by the charset the server declares,
    // UTF-8 when none is declared; a leading byte-order mark is dropped.
    static QString holeText(const QString &basis, const QString &datei);

    // The directory served as "intern:/" (":/initdata" unless a test points it elsewhere).
    static QString internVerzeichnis();
    static void setInternVerzeichnis(const QString &dir);
};

// The body of one GET of the address, as text (see InitQuelle::holeText).
QString receiveWithHTTP(const QString &url);
