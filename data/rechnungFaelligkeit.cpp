#include "data/rechnungFaelligkeit.h"

#include "core/appError.h"
#include "core/textUtils.h"
#include "core/zahlungsfrist.h"
#include "data/dbConnection.h"
#include "data/zahlungsReferenz.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QVector>

namespace {

constexpr int kSeite = 500;

const QString kFehler = QStringLiteral("Die Fälligkeitsdaten der Rechnungen können nicht eingetragen werden: ");

[[noreturn]] void fehler(const QSqlQuery &q)
{
    throw AppError(kFehler + q.lastError().text());
}

QDate gespeichertesDatum(const QVariant &wert)
{
    if (wert.isNull())
        return QDate();
    const QDate d = wert.toDate();
    return d.isValid() ? d : QDate::fromString(wert.toString().left(10), Qt::ISODate);
}

} // namespace

qint64 faelligkeitenNachtragen(DbConnection &db)
{
    db.connect();
    const QSqlDatabase sql = db.database();
    qint64 gefuellt = 0;
    qint64 nach = 0;
    for (;;) {
        // Keyset pages over the primary key, as for the payment references: each page costs
        // the same however many orders there are.
        QSqlQuery lesen(sql);
        lesen.setForwardOnly(true);
        if (!lesen.prepare(QStringLiteral("SELECT a.auftragID, a.rechnungErstelltAm, a.rechnungFaelligAm, "
                                          "COALESCE(a.istOfferte, 0), k.zahlungsfrist, m.zahlungsfrist "
                                          "FROM auftraege a LEFT JOIN kunden k ON k.kundenID = a.kundenID "
                                          "LEFT JOIN mandant m ON m.user = a.adminOwner "
                                          "WHERE a.auftragID > ? AND a.rechnungErstellt = 1 "
                                          "ORDER BY a.auftragID LIMIT ")
                           + QString::number(kSeite)))
            fehler(lesen);
        lesen.addBindValue(nach);
        if (!lesen.exec())
            fehler(lesen);
        QVector<std::pair<qint64, QString>> seite;
        int gelesen = 0;
        while (lesen.next()) {
            ++gelesen;
            nach = lesen.value(0).toLongLong();
            const QDate rechnungsDatum = gespeichertesDatum(lesen.value(1));
            if (!lesen.value(2).isNull() || lesen.value(3).toInt() != 0 || !rechnungsDatum.isValid())
                continue;
            const int tage = Zahlungsfrist::tageInKraft(lesen.value(4), lesen.value(5));
            seite.append({nach, dateText(Zahlungsfrist::faelligAm(rechnungsDatum, tage))});
        }
        lesen.finish();
        gefuellt += leereAuftragsSpalteFuellen(db, QStringLiteral("rechnungFaelligAm"), seite, kFehler);
        if (gelesen < kSeite)
            break;
    }
    return gefuellt;
}
