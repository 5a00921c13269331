#include "data/dataModul.h"

#include <QAtomicInt>

namespace {
QAtomicInt instanceCounter;
} // namespace

Tdm::Tdm(const QString &sqliteFile)
{
    const QString suffix = QString::number(instanceCounter.fetchAndAddRelaxed(1));
    m_sqlite = std::make_unique<DbConnection>(DbConnection::Kind::SQLite, QStringLiteral("SQLite_UniConnection_") + suffix);
    m_mysql = std::make_unique<DbConnection>(DbConnection::Kind::MySQL, QStringLiteral("MYSQL_UniConnection_") + suffix);
    m_sqlite->setDatabaseName(sqliteFile);
    SQLite_UniConnection = m_sqlite.get();
    MYSQL_UniConnection = m_mysql.get();

    gruppen_QY = add(QStringLiteral("gruppen_QY"));
    any_QY = add(QStringLiteral("any_QY"));
    user_QY = add(QStringLiteral("user_QY"));
    kunden_QY_SQLite = add(QStringLiteral("kunden_QY_SQLite"));
    auftraegeZuItems_QY_SQLite = add(QStringLiteral("auftraegeZuItems_QY_SQLite"));
    user2gruppen_QY = add(QStringLiteral("user2gruppen_QY"));
    benutzer_QY = add(QStringLiteral("benutzer_QY"));
    tools_QY = add(QStringLiteral("tools_QY"));
    auftragItem_QY_SQLite = add(QStringLiteral("auftragItem_QY_SQLite"));
    mymandant_QY = add(QStringLiteral("mymandant_QY"));
    auftraegeVerwalten_Alle_QY_SQLite = add(QStringLiteral("auftraegeVerwalten_Alle_QY_SQLite"));
    einheiten_QY = add(QStringLiteral("einheiten_QY"));
    toolsTypen_QY = add(QStringLiteral("toolsTypen_QY"));
    auftraegeVerwalten_Offen_QY_SQLite = add(QStringLiteral("auftraegeVerwalten_Offen_QY_SQLite"));
    auftraegeVerwalten_Erledigt_QY_SQLite = add(QStringLiteral("auftraegeVerwalten_Erledigt_QY_SQLite"));
    auftraegeVerwalten_Offerten_QY_SQLite = add(QStringLiteral("auftraegeVerwalten_Offerten_QY_SQLite"));
    auftraegeVerwalten_Leere_QY_SQLite = add(QStringLiteral("auftraegeVerwalten_Leere_QY_SQLite"));
    sprachen_QY = add(QStringLiteral("sprachen_QY"));
    controlDB_QY = add(QStringLiteral("controlDB_QY"), 1);
    auftragItem_QY_MYSQL = add(QStringLiteral("auftragItem_QY_MYSQL"));
    auftraegeZuItems_QY_MYSQL = add(QStringLiteral("auftraegeZuItems_QY_MYSQL"));
    auftraegeVerwalten_Alle_QY_MYSQL = add(QStringLiteral("auftraegeVerwalten_Alle_QY_MYSQL"));
    auftraegeVerwalten_Offen_QY_MYSQL = add(QStringLiteral("auftraegeVerwalten_Offen_QY_MYSQL"));
    auftraegeVerwalten_Erledigt_QY_MYSQL = add(QStringLiteral("auftraegeVerwalten_Erledigt_QY_MYSQL"));
    auftraegeVerwalten_Offerten_QY_MYSQL = add(QStringLiteral("auftraegeVerwalten_Offerten_QY_MYSQL"));
    auftraegeVerwalten_Leere_QY_MYSQL = add(QStringLiteral("auftraegeVerwalten_Leere_QY_MYSQL"));
    any_QYUpdate = add(QStringLiteral("any_QYUpdate"));
    kunden_QY_MYSQL = add(QStringLiteral("kunden_QY_MYSQL"));
    artefact_QY = add(QStringLiteral("artefact_QY"));
    artefactInsert_QY = add(QStringLiteral("artefactInsert_QY"));
    artefactDelete_QY = add(QStringLiteral("artefactDelete_QY"));
    artefactTyp_QY = add(QStringLiteral("artefactTyp_QY"));

    gruppen_QY->setSql(QStringLiteral(R"fk(select *,  
(SELECT count(*) from benutzer2Gruppen b2g where b2g.gruppe = g.gruppe
) as mengeUsedGruppen
FROM gruppen g)fk"));
    user_QY->setSql(QStringLiteral(R"fk(SELECT *, (
SELECT count(*) from benutzer2Gruppen b2g where b2g.user = b.user
) as mengeUsedBenutzer, accOwner as acc
FROM benutzer b where b.adminOwner = :user

UNION
SELECT *, (
SELECT count(*) from benutzer2Gruppen b2g where b2g.user = b.user
) as mengeUsedBenutzer, accGruppe as acc
FROM benutzer b where b.adminOwner <> :user and b.adminGruppe = :gruppe

UNION
SELECT *, (
SELECT count(*) from benutzer2Gruppen b2g where b2g.user = b.user
) as mengeUsedBenutzer, accOthers as acc
FROM benutzer b where b.adminOwner <> :user and b.adminGruppe <> :gruppe)fk"));
    kunden_QY_SQLite->setSql(QStringLiteral(R"fk(select *, (SELECT COUNT(*) FROM auftraege a where k.name = a.kundenName ) as mengeAuftraege,
     k.name as anzeige,
     k.adresse ||
        char(10) || '  Pendente Aufträge = ' ||
           (SELECT COUNT(*) FROM auftraege a where k.name = a.kundenName and a.rechnungErstellt = 0) ||
        char(10) || '  Gesamt Aufträge = ' ||
           (SELECT COUNT(*) FROM auftraege a where k.name = a.kundenName)
        as detail
from kunden k
 where adminOwner = :user or 
 adminGruppe in (select gruppe from benutzer2Gruppen bg where bg.user = :user))fk"));
    auftraegeZuItems_QY_SQLite->setSql(QStringLiteral(R"fk(SELECT *, (select count(*) from auftragItems i where a.auftragID = i.auftragID) as mengeItem,
       'Auftrag' || char(10) ||
       'Menge Items = ' || (select count(*) from auftragItems i where a.auftragID = i.auftragID) || char(10) || 'CHF ' || printf("%.2f", total) as detail,
       auftragName || char(10) || '  ' || kundenName as anzeige
       from auftraege a
 WHERE (a.adminOwner = :user OR 
 a.adminGruppe IN (select gruppe from benutzer2Gruppen bg WHERE bg.user = :user))
 AND auftragErledigt = 0 AND istOfferte = 0

UNION

SELECT *, (select count(*) from auftragItems i where a.auftragID = i.auftragID) as mengeItem,
       'Offerte' || char(10) ||
       'Menge Items = ' || (select count(*) from auftragItems i where a.auftragID = i.auftragID) || char(10) || 'CHF ' || printf("%.2f", total) as detail,
       auftragName || char(10) || '  ' || kundenName as anzeige
       from auftraege a
 WHERE (a.adminOwner = :user OR 
 a.adminGruppe IN (select gruppe from benutzer2Gruppen bg WHERE bg.user = :user))
 AND auftragErledigt = 0 AND istOfferte = 1

ORDER BY istOfferte)fk"));
    user2gruppen_QY->setSql(QStringLiteral(R"fk(select * from benutzer2Gruppen b2g where b2g.user = :user)fk"));
    benutzer_QY->setSql(QStringLiteral(R"fk(select * from benutzer b where b.user = :user)fk"));
    // MySQL reads "||" as a logical OR; the cloud text joins with CONCAT.
    tools_QY->setDialectSql(QStringLiteral(R"fk(select *, einheit || ' / ' || preisProEinheit as anzeige2,
         name || ' / ' || einheit || ' / ' || preisProEinheit as auswahl
 from tools t
 where t.user = :user or 
 t.gruppe in (select gruppe from benutzer2Gruppen bg where bg.user = :user)
order by name)fk"),
                           QStringLiteral(R"fk(select *, CONCAT(einheit, ' / ', preisProEinheit) as anzeige2,
         CONCAT(name, ' / ', einheit, ' / ', preisProEinheit) as auswahl
 from tools t
 where t.user = :user or 
 t.gruppe in (select gruppe from benutzer2Gruppen bg where bg.user = :user)
order by name)fk"));
    auftragItem_QY_SQLite->setSql(QStringLiteral(R"fk(select *,
  'CHF ' || printf("%.2f", a.total) || CHAR(10) || menge || ' ' || einheit as detail
  from auftragItems a
 where a.auftragID = :auftragID
 order by istMitarbeiter, ausgefuertAm)fk"));
    mymandant_QY->setSql(QStringLiteral(R"fk(select * from mandant;)fk"));
    auftraegeVerwalten_Alle_QY_SQLite->setSql(QStringLiteral(R"fk(select *, (select count(*) from auftragItems i where a.auftragID = i.auftragID) as mengeItem,
       'Offen ' || char(10) ||
           'Menge Items = ' || (select count(*) from auftragItems i where a.auftragID = i.auftragID) || char(10) || 'CHF ' || printf("%.2f", total)  
            as detail,
       auftragName || char(10) || '  ' || kundenName as anzeigen
       from auftraege a
 where (a.adminOwner = :user or 
 a.adminGruppe in (select gruppe from benutzer2Gruppen bg where bg.user = :user)) AND auftragErledigt = 0 AND istOfferte = 0

union

select *, (select count(*) from auftragItems i where a.auftragID = i.auftragID) as mengeItem,
       'Offen/Offerte ' || char(10) || 
           'Menge Items = ' || (select count(*) from auftragItems i where a.auftragID = i.auftragID) || char(10) || 'CHF ' || printf("%.2f", total)  
            as detail,
       auftragName || char(10) || '  ' || kundenName as anzeigen
       from auftraege a
 where (a.adminOwner = :user or 
 a.adminGruppe in (select gruppe from benutzer2Gruppen bg where bg.user = :user)) AND auftragErledigt = 0 AND istOfferte = 1

union

select *, (select count(*) from auftragItems i where a.auftragID = i.auftragID) as mengeItem,
       'Erledigt ' || char(10) || 'CHF ' || printf("%.2f", total) as detail,
       auftragName || char(10) || '  ' || kundenName as anzeigen
       from auftraege a
 where (a.adminOwner = :user or 
 a.adminGruppe in (select gruppe from benutzer2Gruppen bg where bg.user = :user)) AND auftragErledigt = 1 AND rechnungErstellt = 0

union

select *, (select count(*) from auftragItems i where a.auftragID = i.auftragID) as mengeItem,
       'Rechnung erstellt ' || char(10) || 'am ' || rechnungErstelltAm || char(10) || 'CHF ' || printf("%.2f", total) as detail,
       auftragName || char(10) || '  ' || kundenName as anzeigen
       from auftraege a
 where (a.adminOwner = :user or 
 a.adminGruppe in (select gruppe from benutzer2Gruppen bg where bg.user = :user)) AND auftragErledigt = 1
                       AND rechnungErstellt = 1 AND rechnungBezahlt = 0

union

select *, (select count(*) from auftragItems i where a.auftragID = i.auftragID) as mengeItem,
       'Rechnung Bezahlt ' || char(10) || 'am ' || rechnungBezahltAm|| char(10) || 'CHF ' || printf("%.2f", total) as detail,
       auftragName || char(10) || '  ' || kundenName as anzeigen
       from auftraege a
 where (a.adminOwner = :user or 
 a.adminGruppe in (select gruppe from benutzer2Gruppen bg where bg.user = :user)) AND auftragErledigt = 1
                       AND rechnungErstellt = 1 AND rechnungBezahlt = 1

order by auftragErledigt
)fk"));
    einheiten_QY->setSql(QStringLiteral(R"fk(select * from einheiten
order by einheit )fk"));
    toolsTypen_QY->setSql(QStringLiteral(R"fk(SELECT * from toolsTypen
ORDER BY toolTyp)fk"));
    auftraegeVerwalten_Offen_QY_SQLite->setSql(QStringLiteral(R"fk(select *, (select count(*) from auftragItems i where a.auftragID = i.auftragID) as mengeItem,
       'Offen ' || char(10) || 
           'Menge Items = ' || (select count(*) from auftragItems i where a.auftragID = i.auftragID) || char(10) || 'CHF ' || printf("%.2f", total)  
            as detail,
       auftragName || char(10) || '  ' || kundenName as anzeigen
       from auftraege a
 where (a.adminOwner = :user or 
 a.adminGruppe in (select gruppe from benutzer2Gruppen bg where bg.user = :user)) AND auftragErledigt = 0 AND istOfferte = 0

union

select *, (select count(*) from auftragItems i where a.auftragID = i.auftragID) as mengeItem,
       'Offen/Offerte ' || char(10) || 
           'Menge Items = ' || (select count(*) from auftragItems i where a.auftragID = i.auftragID) || char(10) || 'CHF ' || printf("%.2f", total)  
            as detail,
       auftragName || char(10) || '  ' || kundenName as anzeigen
       from auftraege a
 where (a.adminOwner = :user or 
 a.adminGruppe in (select gruppe from benutzer2Gruppen bg where bg.user = :user)) AND auftragErledigt = 0 AND istOfferte = 1
)fk"));
    auftraegeVerwalten_Erledigt_QY_SQLite->setSql(QStringLiteral(R"fk(select *, (select count(*) from auftragItems i where a.auftragID = i.auftragID) as mengeItem,
       'Erledigt ' || char(10) || 'CHF ' || printf("%.2f", total) as detail,
       auftragName || char(10) || '  ' || kundenName as anzeigen
       from auftraege a
 where (a.adminOwner = :user or 
 a.adminGruppe in (select gruppe from benutzer2Gruppen bg where bg.user = :user)) AND auftragErledigt = 1 AND rechnungErstellt = 0

union

select *, (select count(*) from auftragItems i where a.auftragID = i.auftragID) as mengeItem,
       'Rechnung erstellt ' || char(10) || 'am ' || rechnungErstelltAm || char(10) || 'CHF ' || printf("%.2f", total) as detail,
       auftragName || char(10) || '  ' || kundenName as anzeigen
       from auftraege a
 where (a.adminOwner = :user or 
 a.adminGruppe in (select gruppe from benutzer2Gruppen bg where bg.user = :user)) AND auftragErledigt = 1
                       AND rechnungErstellt = 1 AND rechnungBezahlt = 0

union

select *, (select count(*) from auftragItems i where a.auftragID = i.auftragID) as mengeItem,
       'Rechnung Bezahlt ' || char(10) || 'am ' || rechnungBezahltAm|| char(10) || 'CHF ' || printf("%.2f", total) as detail,
       auftragName || char(10) || '  ' || kundenName as anzeigen
       from auftraege a
 where (a.adminOwner = :user or 
 a.adminGruppe in (select gruppe from benutzer2Gruppen bg where bg.user = :user)) AND auftragErledigt = 1
                       AND rechnungErstellt = 1 AND rechnungBezahlt = 1

order by auftragErledigt
)fk"));
    auftraegeVerwalten_Offerten_QY_SQLite->setSql(QStringLiteral(R"fk(select *, (select count(*) from auftragItems i where a.auftragID = i.auftragID) as mengeItem,
       'Offen ' || char(10) ||
           'Menge Items = ' || (select count(*) from auftragItems i where a.auftragID = i.auftragID) || char(10) || 'CHF ' || printf("%.2f", total)  
            as detail,
       auftragName || char(10) || '  ' || kundenName as anzeigen
       from auftraege a
 where (a.adminOwner = :user or 
 a.adminGruppe in (select gruppe from benutzer2Gruppen bg where bg.user = :user)) AND istOfferte = 1
)fk"));
    auftraegeVerwalten_Leere_QY_SQLite->setSql(QStringLiteral(R"fk(select *, (select count(*) from auftragItems i where a.auftragID = i.auftragID) as mengeItem,
       'Offen ' || char(10) || 'CHF ' || printf("%.2f", total) as detail,
       auftragName || char(10) || '  ' || kundenName as anzeigen
       from auftraege a
 where (a.adminOwner = :user or 
 a.adminGruppe in (select gruppe from benutzer2Gruppen bg where bg.user = :user)) AND auftragErledigt = 0 AND istOfferte = 0 AND mengeItem = 0

UNION

select *, (select count(*) from auftragItems i where a.auftragID = i.auftragID) as mengeItem,
       'Offerte ' || char(10) || 'CHF ' || printf("%.2f", total) as detail,
       auftragName || char(10) || '  ' || kundenName as anzeigen
       from auftraege a
 where (a.adminOwner = :user or 
 a.adminGruppe in (select gruppe from benutzer2Gruppen bg where bg.user = :user)) AND auftragErledigt = 0 AND istOfferte = 1 AND mengeItem = 0

order by auftragErledigt
)fk"));
    sprachen_QY->setSql(QStringLiteral(R"fk(SELECT * from sprachen
ORDER BY sprache)fk"));
    auftragItem_QY_MYSQL->setSql(QStringLiteral(R"fk(select *,
  CONCAT('CHF ', format(a.total,2), '\n', menge, ' ', einheit) as detail
  from auftragItems a
 where a.auftragID = :auftragID
 order by istMitarbeiter, ausgefuertAm)fk"));
    auftraegeZuItems_QY_MYSQL->setSql(QStringLiteral(R"fk(SELECT *, (select count(*) from auftragItems i where a.auftragID = i.auftragID) as mengeItem,
       CONCAT('Auftrag\nItems = ',
         (select count(*) from auftragItems i where a.auftragID = i.auftragID),
         '\nCHF ', FORMAT(total,2)) as detail,
       CONCAT(auftragName, '\n', kundenName) as anzeige
       from auftraege a
 WHERE (a.adminOwner = :user OR 
 a.adminGruppe IN (select gruppe from benutzer2Gruppen bg WHERE bg.user = :user))
 AND auftragErledigt = 0 AND istOfferte = 0

UNION

SELECT *, (select count(*) from auftragItems i where a.auftragID = i.auftragID) as mengeItem,
         CONCAT('Offerte\nItems = ',
           (select count(*) from auftragItems i where a.auftragID = i.auftragID),
           '\nCHF ', FORMAT(total,2)) as detail,
       CONCAT(auftragName, '\n', kundenName) as anzeige
       from auftraege a
 WHERE (a.adminOwner = :user OR 
 a.adminGruppe IN (select gruppe from benutzer2Gruppen bg WHERE bg.user = :user))
 AND auftragErledigt = 0 AND istOfferte = 1

ORDER BY istOfferte)fk"));
    auftraegeVerwalten_Alle_QY_MYSQL->setSql(QStringLiteral(R"fk(select *, (select count(*) from auftragItems i where a.auftragID = i.auftragID) as mengeItem,
       CONCAT('Offen \nMenge Items = ',
         (select count(*) from auftragItems i where a.auftragID = i.auftragID),
         '\nCHF ', FORMAT(total,2))  
            as detail,
       CONCAT(auftragName, '\n', kundenName) as anzeigen
       from auftraege a
 where (a.adminOwner = :user or 
 a.adminGruppe in (select gruppe from benutzer2Gruppen bg where bg.user = :user)) AND auftragErledigt = 0 AND istOfferte = 0

union

select *, (select count(*) from auftragItems i where a.auftragID = i.auftragID) as mengeItem,
       CONCAT('Offen/Offerte\nMenge Items = ',
         (select count(*) from auftragItems i where a.auftragID = i.auftragID),
         '\nCHF ', FORMAT(total,2))
            as detail,
       CONCAT(auftragName, '\n', kundenName) as anzeigen
       from auftraege a
 where (a.adminOwner = :user or 
 a.adminGruppe in (select gruppe from benutzer2Gruppen bg where bg.user = :user)) AND auftragErledigt = 0 AND istOfferte = 1

union

select *, (select count(*) from auftragItems i where a.auftragID = i.auftragID) as mengeItem,
       CONCAT('Erledigt\nCHF ', FORMAT(total,2)) as detail,
       CONCAT(auftragName, '\n', kundenName) as anzeigen
       from auftraege a
 where (a.adminOwner = :user or 
 a.adminGruppe in (select gruppe from benutzer2Gruppen bg where bg.user = :user)) AND auftragErledigt = 1 AND rechnungErstellt = 0

union

select *, (select count(*) from auftragItems i where a.auftragID = i.auftragID) as mengeItem,
       CONCAT('Rechnung erstellt\nam ', rechnungErstelltAm, '\nCHF ', FORMAT(total,2)) as detail,
       CONCAT(auftragName, '\n',  kundenName) as anzeigen
       from auftraege a
 where (a.adminOwner = :user or 
 a.adminGruppe in (select gruppe from benutzer2Gruppen bg where bg.user = :user)) AND auftragErledigt = 1
                       AND rechnungErstellt = 1 AND rechnungBezahlt = 0

union

select *, (select count(*) from auftragItems i where a.auftragID = i.auftragID) as mengeItem,
       CONCAT('Rechnung Bezahlt\nam ', rechnungBezahltAm, '\nCHF ', FORMAT(total,2)) as detail,
       CONCAT(auftragName, '\n', kundenName) as anzeigen
       from auftraege a
 where (a.adminOwner = :user or 
 a.adminGruppe in (select gruppe from benutzer2Gruppen bg where bg.user = :user)) AND auftragErledigt = 1
                       AND rechnungErstellt = 1 AND rechnungBezahlt = 1

order by auftragErledigt
)fk"));
    auftraegeVerwalten_Offen_QY_MYSQL->setSql(QStringLiteral(R"fk(select *, (select count(*) from auftragItems i where a.auftragID = i.auftragID) as mengeItem,
       CONCAT('Offen\nMenge Items = ', 
         (select count(*) from auftragItems i where a.auftragID = i.auftragID),
         '\nCHF ', FORMAT(total,2))  
            as detail,
       CONCAT(auftragName, '\n', kundenName) as anzeigen
       from auftraege a
 where (a.adminOwner = :user or 
 a.adminGruppe in (select gruppe from benutzer2Gruppen bg where bg.user = :user)) AND auftragErledigt = 0 AND istOfferte = 0

union

select *, (select count(*) from auftragItems i where a.auftragID = i.auftragID) as mengeItem,
       CONCAT('Offen/Offerte\nMenge Items = ',
         (select count(*) from auftragItems i where a.auftragID = i.auftragID),
         '\nCHF ', FORMAT(total,2))  
            as detail,
       CONCAT(auftragName, '\n', kundenName) as anzeigen
       from auftraege a
 where (a.adminOwner = :user or 
 a.adminGruppe in (select gruppe from benutzer2Gruppen bg where bg.user = :user)) AND auftragErledigt = 0 AND istOfferte = 1)fk"));
    auftraegeVerwalten_Erledigt_QY_MYSQL->setSql(QStringLiteral(R"fk(select *, (select count(*) from auftragItems i where a.auftragID = i.auftragID) as mengeItem,
       CONCAT('Erledigt\nCHF ', FORMAT(total,2)) as detail,
       CONCAT(auftragName, '\n', kundenName) as anzeigen
       from auftraege a
 where (a.adminOwner = :user or 
 a.adminGruppe in (select gruppe from benutzer2Gruppen bg where bg.user = :user)) AND auftragErledigt = 1 AND rechnungErstellt = 0

union

select *, (select count(*) from auftragItems i where a.auftragID = i.auftragID) as mengeItem,
       CONCAT('Rechnung erstellt\nam ', rechnungErstelltAm, '\nCHF ', FORMAT(total,2)) as detail,
       CONCAT(auftragName, '\n', kundenName) as anzeigen
       from auftraege a
 where (a.adminOwner = :user or 
 a.adminGruppe in (select gruppe from benutzer2Gruppen bg where bg.user = :user)) AND auftragErledigt = 1
                       AND rechnungErstellt = 1 AND rechnungBezahlt = 0

union

select *, (select count(*) from auftragItems i where a.auftragID = i.auftragID) as mengeItem,
       CONCAT('Rechnung Bezahlt\nam ', rechnungBezahltAm, '\nCHF ', FORMAT(total,2)) as detail,
       CONCAT(auftragName, '\n', kundenName) as anzeigen
       from auftraege a
 where (a.adminOwner = :user or 
 a.adminGruppe in (select gruppe from benutzer2Gruppen bg where bg.user = :user)) AND auftragErledigt = 1
                       AND rechnungErstellt = 1 AND rechnungBezahlt = 1

order by auftragErledigt
)fk"));
    auftraegeVerwalten_Offerten_QY_MYSQL->setSql(QStringLiteral(R"fk(select *, (select count(*) from auftragItems i where a.auftragID = i.auftragID) as mengeItem,
       CONCAT('Offen\nMenge Items = ',
         (select count(*) from auftragItems i where a.auftragID = i.auftragID),
         '\nCHF ', FORMAT(total,2))  
            as detail,
       CONCAT(auftragName, '\n', kundenName) as anzeigen
       from auftraege a
 where (a.adminOwner = :user or 
 a.adminGruppe in (select gruppe from benutzer2Gruppen bg where bg.user = :user)) AND istOfferte = 1
)fk"));
    auftraegeVerwalten_Leere_QY_MYSQL->setSql(QStringLiteral(R"fk(select *, (select count(*) from auftragItems i where a.auftragID = i.auftragID) as mengeItem,
       CONCAT('Offen\nCHF ', FORMAT(total,2)) as detail,
       CONCAT(auftragName, '\n', kundenName) as anzeigen
       from auftraege a
 where (a.adminOwner = :user or 
 a.adminGruppe in (select gruppe from benutzer2Gruppen bg where bg.user = :user)) AND auftragErledigt = 0 AND istOfferte = 0 AND 
(select count(*) from auftragItems i where a.auftragID = i.auftragID) = 0

UNION

select *, (select count(*) from auftragItems i where a.auftragID = i.auftragID) as mengeItem,
       CONCAT('Offerte\nCHF ', FORMAT(total,2)) as detail,
       CONCAT(auftragName, '\n', kundenName) as anzeigen
       from auftraege a
 where (a.adminOwner = :user or 
 a.adminGruppe in (select gruppe from benutzer2Gruppen bg where bg.user = :user)) AND auftragErledigt = 0 AND istOfferte = 1 AND 
(select count(*) from auftragItems i where a.auftragID = i.auftragID) = 0

order by auftragErledigt
)fk"));
    kunden_QY_MYSQL->setSql(QStringLiteral(R"fk(select *, (SELECT COUNT(*) FROM auftraege a where k.name = a.kundenName ) as mengeAuftraege,
     k.name as anzeige,
     CONCAT(k.adresse, char(10), '  Pendente Aufträge = ',
           (SELECT COUNT(*) FROM auftraege a where k.name = a.kundenName and a.rechnungErstellt = 0),
           char(10), '  Gesamt Aufträge = ', 
           (SELECT COUNT(*) FROM auftraege a where k.name = a.kundenName))
        as detail
from kunden k
 where adminOwner = :user or 
 adminGruppe in (select gruppe from benutzer2Gruppen bg where bg.user = :user))fk"));
    artefact_QY->setSql(QStringLiteral(R"fk(SELECT * from artefact WHERE artefactTabOwnerID = :ID
ORDER BY artefactTyp)fk"));
    artefactInsert_QY->setSql(QStringLiteral(R"fk(INSERT into artefact(artefactTyp, artefactTabOwner, artefactTabOwnerID, artefact) VALUES(:TYP, :OWNER, :OWNERID, :DATA))fk"));
    artefactDelete_QY->setSql(QStringLiteral(R"fk(DELETE FROM artefact WHERE artefactTabOwnerID = :ID)fk"));
    artefactTyp_QY->setSql(QStringLiteral(R"fk(SELECT * from artefact WHERE artefactTabOwnerID = :ID AND artefactTyp = :TYP)fk"));
}

Tdm::~Tdm()
{
    // Results must go before their connections are removed.
    m_queries.clear();
    m_owned.clear();
}

DbQuery *Tdm::add(const QString &name, int tag)
{
    m_owned.push_back(std::make_unique<DbQuery>(name, m_sqlite.get(), tag));
    m_queries.push_back(m_owned.back().get());
    return m_owned.back().get();
}

DbQuery *Tdm::query(const QString &name) const
{
    for (DbQuery *q : m_queries)
        if (q->name() == name)
            return q;
    return nullptr;
}
