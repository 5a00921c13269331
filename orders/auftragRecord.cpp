#include "orders/auftragRecord.h"

#include "core/appError.h"
#include "data/dbQuery.h"
#include "data/lokalSettings.h"
#include "payments/zahlungsAbgleich.h"

namespace {

// One stored document of the order as a column of its record (named "dokument" and the
// type), empty when there is none or more than one: the invoice tab needs no statement of
// its own.
QString rechnungsDokumentSpalte(const QString &typ)
{
    return QStringLiteral(", (SELECT CASE WHEN COUNT(*) = 1 THEN MAX(d.artefact) END FROM artefact d "
                          "WHERE d.artefactTabOwnerID = a.auftragID AND d.artefactTyp = '%1') AS dokument%1")
        .arg(typ);
}

} // namespace

AuftragRecord::AuftragRecord(Tlokal_settings &ls) : m_ls(ls) {}

AuftragRecord::~AuftragRecord() = default;

DbQuery &AuftragRecord::lesen(qint64 auftragID, DbConnection *connection)
{
    if (!m_record) m_record = std::make_unique<DbQuery>(QStringLiteral("auftragRecord_QY"), connection);
    DbQuery &q = *m_record;
    if (q.connection() != connection) q.setConnection(connection);
    q.close();
    q.setSql(QStringLiteral("SELECT a.*, (SELECT count(*) FROM ") + m_ls.auftragItemTabName +
             QStringLiteral(" i WHERE i.auftragID = a.auftragID) as mengeItem") +
             zahlungsStandSpalten(QStringLiteral("a")) +
             // The company's address for the mail tab comes along: each statement is a
             // round trip to a cloud database.
             QStringLiteral(", m.email AS mandantEMail, m.mahnung1Name, m.mahnung2Name, m.mahnung3Name") +
             rechnungsDokumentSpalte(QStringLiteral("HTML")) +
             rechnungsDokumentSpalte(QStringLiteral("JPG")) + QStringLiteral(" FROM ") + m_ls.auftragTabName +
             QStringLiteral(" a LEFT JOIN ") + m_ls.mandantTabName +
             QStringLiteral(" m ON m.user = :user WHERE a.auftragID = :auftragID"));
    q.clearParams();
    q.setParam(QStringLiteral("auftragID"), auftragID);
    q.setParam(QStringLiteral("user"), m_ls.user);
    q.execute();
    if (q.eof())
        throw AppError(QStringLiteral("Auftrag ") + QString::number(auftragID) +
                       QStringLiteral(" nicht gefunden"));
    return q;
}

DbQuery &AuftragRecord::kunden()
{
    return fuerSitzung(*m_ls.kunden_QY, false);
}

DbQuery &AuftragRecord::benutzer()
{
    return fuerSitzung(*m_ls.user_QY, true);
}

DbQuery &AuftragRecord::gruppen()
{
    return fuerSitzung(*m_ls.user2Gruppen_QY, false);
}

DbQuery &AuftragRecord::fuerSitzung(DbQuery &q, bool mitGruppe)
{
    q.close();
    q.clearParams();
    q.setParam(QStringLiteral("user"), m_ls.user);
    if (mitGruppe) q.setParam(QStringLiteral("gruppe"), m_ls.gruppe);
    q.execute();
    return q;
}
