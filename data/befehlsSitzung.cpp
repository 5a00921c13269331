#include "data/befehlsSitzung.h"

#include "core/appError.h"
#include "data/cloudVerbindung.h"
#include "data/controlDB.h"
#include "data/dataModul.h"
#include "data/lokalSettings.h"
#include "data/schema.h"

#include <QFileInfo>

BefehlsSitzung::BefehlsSitzung()
{
    const QString datei = datenbankDatei();
    if (!QFileInfo::exists(datei))
        throw AppError(QStringLiteral("Im aktuellen Verzeichnis gibt es keine Datenbank „%1“. Bitte rufen Sie fakturo "
                                      "in dem Verzeichnis auf, in dem das Programm sonst läuft.")
                           .arg(datei));
    m_dm = std::make_unique<Tdm>(datei);
    TmyControl control(m_dm->controlDB_QY);
    m_ls = std::make_unique<Tlokal_settings>(*m_dm);
    m_ls->user = control.get(QStringLiteral("user"), "gast");
    m_ls->gruppe = control.get(QStringLiteral("gruppe"), "sys1");
    // A cron job must not work on the local file while the program works on the cloud, so
    // a cloud that cannot be reached is an error here, not a fall-back.
    if (control.get(QStringLiteral("cloudDB"), false)) {
        if (!verbindeGewaehlteCloud(*m_dm, m_ls->user))
            throw AppError(QStringLiteral("Die Cloud-Datenbank ist gewählt, aber im Firmenprofil nicht eingerichtet."));
        m_ls->useDialect(true);
        m_ls->weAreInCloud = true;
    }
    DB_Build(*m_ls->any_QY, m_ls->user, m_ls->gruppe);
}

BefehlsSitzung::~BefehlsSitzung() = default;

QString BefehlsSitzung::datenbankDatei()
{
    return QStringLiteral("riDerirarore.sqlite3");
}
