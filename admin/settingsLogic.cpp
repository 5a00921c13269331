/*
 * Works out which backup channels the company record can serve and builds the HTML summary shown
 * beside them. It also maps the numbered switches 1 to 4 to their control-store keys and session
 * flags. The helpers col and allSet read the current row of a DbQuery, treating a missing field, a
 * NULL value and an empty string alike. channels decides availability and builds the text from
 * those reads. setSwitch writes the control store before the in-memory flag, so a refused write
 * leaves both unchanged.
 */
#include "admin/settingsLogic.h"

#include "core/appError.h"
#include "data/controlDB.h"
#include "data/dbQuery.h"
#include "data/lokalSettings.h"
#include "core/htmlVorlagen.h"

namespace {

// Row text for any channel whose required fields are not all filled.
const QString keineDaten = QStringLiteral("Im Mandant sind dazu keine Daten vorhanden");

// Returns an empty string for a null query, an unknown field or an SQL NULL, so callers cannot
// tell these apart from a stored empty value.
QString col(const DbQuery *q, const char *name)
{
    const QString column = QString::fromLatin1(name);
    if (!q || !q->findField(column) || q->isNull(column))
        return QString();
    return q->asString(column);
}

// True only if every named field is non-blank after trimming, so a value of spaces counts as
// unset. With a null query every field reads empty and the result is false.
bool allSet(const DbQuery *q, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (col(q, n).trimmed().isEmpty())
            return false;
    return true;
}

} // namespace

SettingsLogic::Channels SettingsLogic::channels(const DbQuery *mandant)
{
    // An inactive query or one past its last row is treated as no row, so all three channels come
    // out false and each summary row shows keineDaten.
    const DbQuery *q = (mandant && mandant->isActive() && !mandant->eof()) ? mandant : nullptr;
    Channels c;
    c.ftp = allSet(q, {"FTPUser", "FTPHost", "FTPPasswort"});
    c.db = allSet(q, {"DBHost", "DBPort", "DBName", "DBUser", "DBPasswort"});
    c.email = allSet(q, {"email"});
    // Passwords are required for FTP and database availability but are never put into the text;
    // FTPDirectory and the smtp fields are shown but not required, so they may appear as empty
    // quotes.
    const QString ftp = c.ftp ? QStringLiteral("FTP-User='") + col(q, "FTPUser") + QStringLiteral("',") +
                                    QStringLiteral(" HOST='") + col(q, "FTPHost") + QStringLiteral("',") +
                                    QStringLiteral(" Directory='") + col(q, "FTPDirectory") + QStringLiteral("' ")
                              : keineDaten;
    const QString db = c.db ? QStringLiteral("DB-Name='") + col(q, "DBName") + QStringLiteral("',") +
                                  QStringLiteral(" HOST='") + col(q, "DBHost") + QStringLiteral("',") +
                                  QStringLiteral(" DB-User='") + col(q, "DBUser") + QStringLiteral("' ")
                            : keineDaten;
    const QString mail = c.email ? QStringLiteral("EMail='") + col(q, "email") + QStringLiteral("',") +
                                       QStringLiteral(" HOST='") + col(q, "smtpHost") + QStringLiteral("',") +
                                       QStringLiteral(" Port='") + col(q, "smtpPort") + QStringLiteral("', ") +
                                       QStringLiteral(" Transport='") + col(q, "smtpTransport") +
                                       QStringLiteral("', ") + QStringLiteral(" Username='") +
                                       col(q, "postfachBenutzername") + QStringLiteral("' ")
                                 : keineDaten;
    const QString row = htmlSettingsRowTemplate();
    // Each channel text goes through htmlEscape before it enters the row template. The three
    // filled rows, in the order FTP, Datenbank, EMail, then fill the body template.
    c.html = fillTemplate(htmlBodyTemplate(),
                          fillTemplate(row, QStringLiteral("FTP"), htmlEscape(ftp)) +
                              fillTemplate(row, QStringLiteral("Datenbank"), htmlEscape(db)) +
                              fillTemplate(row, QStringLiteral("EMail"), htmlEscape(mail)));
    return c;
}

// Tags 1 to 4 name the control-store keys; any other tag gives an empty string. switchValue and
// setSwitch use the same numbering and must stay in step with it.
QString SettingsLogic::switchKey(int tag)
{
    switch (tag) {
    case 1: return QStringLiteral("nonHtmlUser");
    case 2: return QStringLiteral("easyEnter");
    case 3: return QStringLiteral("helpSplitScreen");
    case 4: return QStringLiteral("closeImmediate");
    default: return QString();
    }
}

bool SettingsLogic::switchValue(const Tlokal_settings &ls, int tag)
{
    switch (tag) {
    case 1: return ls.nonHtmlUser;
    case 2: return ls.easyEnter;
    case 3: return ls.helpSplitScreen;
    case 4: return ls.closeImmediate;
    // Unknown tags read as off.
    default: return false;
    }
}

void SettingsLogic::setSwitch(Tlokal_settings &ls, int tag, bool on)
{
    bool *flag = nullptr;
    switch (tag) {
    case 1: flag = &ls.nonHtmlUser; break;
    case 2: flag = &ls.easyEnter; break;
    case 3: flag = &ls.helpSplitScreen; break;
    case 4: flag = &ls.closeImmediate; break;
    // An unknown tag changes nothing and does not throw.
    default: return;
    }
    // The store is written first and the flag only after put succeeds, so on failure the AppError
    // leaves the session as it was. With no controlDB, only the session flag changes.
    if (ls.controlDB && !ls.controlDB->put(switchKey(tag), on))
        throw AppError(QStringLiteral("Die Einstellung konnte nicht gespeichert werden (Datei schreibgeschützt "
                                      "oder Datenträger voll). Sie bleibt, wie sie war."));
    *flag = on;
}
