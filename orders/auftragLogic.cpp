/*
 * Reads, checks and writes orders, and moves an order through its lifecycle flags. Every method
 * here shares the one query object of the local settings, so each sets its own SQL and clears
 * parameters before it binds new ones. Order keys are written into the SQL text. Inserting,
 * copying, deleting and cancelling an invoice run in a DbTransaction and send several statements
 * in one request; insert and copy end in clearAll, which resets the new order's flags and deletes
 * its documents. Step statements come from schrittText and are either run at once or returned so a
 * caller can send them ahead of its own read.
 */
#include "orders/auftragLogic.h"

#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/lokalSettings.h"
#include "data/orderFlags.h"
#include "core/appError.h"

namespace {

// Writes an order key as decimal text so it can be joined into SQL; ids are integers, so no
// quoting is needed.
QString key(qint64 id)
{
    return QString::number(id);
}

// Surrounding blanks are allowed, so " 1007 " gives 1007. Empty text or letters fail the parse and
// throw, and the message quotes the text as it was given.
qint64 nummerAusText(const QString &text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw AppError(QStringLiteral("'") + text + QStringLiteral("' ist kein gültiger Integerwert"));
    return n;
}

// The editable columns with their parameter names, in the order of the statements.
const char *const kDatenSpalten[] = {
    "auftragName",      "kundenID",        "kundenName",          "kundenAdresse",       "kundenTelefon",
    "kundenEmail",      "info",            "kundenEndText",       "kundenAnredeText",    "kundenGrussText",
    "rechnungNummerieren", "rechnungsNextNummer", "istOfferte",  "vorgabeBetrag",       "adminOwner",
    "adminGruppe",
};

// Binds every name in kDatenSpalten, so any statement that uses those placeholders can use this. A
// kundenID of 0 or less and an empty invoice number are bound as typed LongLong nulls. Flags are
// bound as 0/1. A non-numeric invoice number throws before anything is executed.
void bindDaten(DbQuery &q, const AuftragDaten &d)
{
    q.setParam(QStringLiteral("auftragName"), d.auftragName);
    q.setParam(QStringLiteral("kundenID"), d.kundenID > 0 ? QVariant(d.kundenID) : QVariant(QMetaType(QMetaType::LongLong)));
    q.setParam(QStringLiteral("kundenName"), d.kundenName);
    q.setParam(QStringLiteral("kundenAdresse"), d.kundenAdresse);
    q.setParam(QStringLiteral("kundenTelefon"), d.kundenTelefon);
    q.setParam(QStringLiteral("kundenEmail"), d.kundenEmail);
    q.setParam(QStringLiteral("info"), d.info);
    q.setParam(QStringLiteral("kundenEndText"), d.kundenEndText);
    q.setParam(QStringLiteral("kundenAnredeText"), d.kundenAnredeText);
    q.setParam(QStringLiteral("kundenGrussText"), d.kundenGrussText);
    q.setParam(QStringLiteral("rechnungNummerieren"), d.rechnungNummerieren ? 1 : 0);
    const QString nummer = d.rechnungsNextNummer.trimmed();
    q.setParam(QStringLiteral("rechnungsNextNummer"),
               nummer.isEmpty() ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(nummerAusText(nummer)));
    q.setParam(QStringLiteral("istOfferte"), d.istOfferte ? 1 : 0);
    q.setParam(QStringLiteral("vorgabeBetrag"), d.vorgabeBetrag.toSql());
    q.setParam(QStringLiteral("adminOwner"), d.adminOwner);
    q.setParam(QStringLiteral("adminGruppe"), d.adminGruppe);
}

} // namespace

// Keeps only a reference to the settings; the settings must outlive this object.
AuftragLogic::AuftragLogic(Tlokal_settings &ls) : m_ls(ls) {}

// Every method uses this same query. A statement or binding left on it by one call is still there
// for the next call, which is why the methods call clearParams before binding.
DbQuery &AuftragLogic::q() const
{
    return *m_ls.any_QY;
}

// The five lifecycle flag columns in the order they are reached. clearAll resets all of them.
QStringList AuftragLogic::lifecycleFlags()
{
    return {QStringLiteral("auftragErledigt"), QStringLiteral("rechnungErstellt"), QStringLiteral("rechnungVerschickt"),
            QStringLiteral("rechnungBezahlt"), QStringLiteral("auftragAbgeschlossen")};
}

// For example "Umzug Meier" becomes "Umzug Meier Kopie".
QString AuftragLogic::kopieName(const QString &auftragName)
{
    return auftragName + QStringLiteral(" Kopie");
}

// Text added after an INSERT so that the same execute returns a row whose "id" column holds the
// new key; insertedId reads that row.
QString AuftragLogic::lastIdTail() const
{
    return q().connection()->lastInsertIdTail();
}

// Closes the query after reading. It throws when there is no result row and also when the id is 0
// or negative, so callers never continue with an unusable key.
qint64 AuftragLogic::insertedId(DbQuery &query) const
{
    if (query.eof())
        throw AppError(QStringLiteral("Der neue Schlüssel fehlt"));
    const qint64 id = query.asInteger(QStringLiteral("id"));
    query.close();
    if (id <= 0)
        throw AppError(QStringLiteral("Der neue Schlüssel fehlt"));
    return id;
}

// A blank order owned by the logged-in user and that user's group; nothing is read from the
// database.
AuftragDaten AuftragLogic::neuerAuftrag() const
{
    AuftragDaten d;
    d.adminOwner = m_ls.user;
    d.adminGruppe = m_ls.gruppe;
    return d;
}

// Copies the customer's contact details and text blocks into d, but leaves the order name alone.
// The next invoice number is taken only when the customer numbers invoices; otherwise it is
// cleared. An unknown kundenID closes the query and throws.
void AuftragLogic::kundeUebernehmen(AuftragDaten &d, qint64 kundenID) const
{
    DbQuery &k = q();
    k.setSql(QStringLiteral("SELECT * FROM ") + m_ls.KundenTabName + QStringLiteral(" WHERE kundenID = :K1"));
    k.clearParams();
    k.setParam(QStringLiteral("K1"), kundenID);
    k.execute();
    if (k.eof()) {
        k.close();
        throw AppError(QStringLiteral("Kein Kunde ausgewählt"));
    }
    d.kundenID = kundenID;
    d.kundenName = k.asString(QStringLiteral("name"));
    d.kundenAdresse = k.asString(QStringLiteral("adresse"));
    d.kundenTelefon = k.asString(QStringLiteral("telefon"));
    d.kundenEmail = k.asString(QStringLiteral("email"));
    d.kundenAnredeText = k.asString(QStringLiteral("anredeText"));
    d.kundenEndText = k.asString(QStringLiteral("endText"));
    d.kundenGrussText = k.asString(QStringLiteral("grussText"));
    d.rechnungNummerieren = k.asBoolean(QStringLiteral("rechnungNummerieren"));
    d.rechnungsNextNummer = d.rechnungNummerieren ? k.asString(QStringLiteral("rechnungsNextNummer")) : QString();
    k.close();
}

// By default the new order's name is the customer's name.
AuftragDaten AuftragLogic::neuerAuftragFuerKunde(qint64 kundenID) const
{
    AuftragDaten d = neuerAuftrag();
    kundeUebernehmen(d, kundenID);
    d.auftragName = d.kundenName;
    return d;
}

// Checks without writing anything. When invoices are numbered, the number must parse, so an empty
// number throws. When they are not numbered, an empty number passes and only a non-empty one must
// parse: "" passes, "x" throws.
void AuftragLogic::pruefen(const AuftragDaten &d)
{
    if (d.auftragName.trimmed().isEmpty())
        throw AppError(QStringLiteral("Ein Auftragsname fehlt"));
    if (d.kundenName.trimmed().isEmpty())
        throw AppError(QStringLiteral("Kein Kunde ausgewählt"));
    // The parse result is thrown away; only its possible exception matters here.
    if (d.rechnungNummerieren)
        nummerAusText(d.rechnungsNextNummer);
    else if (!d.rechnungsNextNummer.trimmed().isEmpty())
        nummerAusText(d.rechnungsNextNummer);
}

qint64 AuftragLogic::insertAuftrag(const AuftragDaten &d)
{
    // Every check comes first: a bad invoice number must not leave a half-saved order.
    pruefen(d);
    DbQuery &query = q();
    QStringList cols;
    QStringList params;
    // Each column gets a placeholder of the same name, which is what bindDaten binds.
    for (const char *c : kDatenSpalten) {
        cols << QLatin1String(c);
        params << QLatin1Char(':') + QLatin1String(c);
    }
    // Columns that only the INSERT sets: the creation time, and totals that start at zero because
    // the order has no items yet.
    cols << QStringLiteral("auftragErstellt") << QStringLiteral("total") << QStringLiteral("totalNetto");
    params << QStringLiteral(":auftragErstellt") << QStringLiteral(":total") << QStringLiteral(":totalNetto");

    // The start travels with the INSERT, the counter and the reset go in one request.
    DbTransaction tx(*query.connection(), true);
    // The text returned by lastIdTail comes after the VALUES list, so the key comes back from this
    // one execute.
    query.setSql(QStringLiteral("INSERT INTO ") + m_ls.auftragTabName + QStringLiteral("(") +
                 cols.join(QLatin1Char(',')) + QStringLiteral(") values(") + params.join(QLatin1Char(',')) +
                 QStringLiteral(") ") + lastIdTail());
    query.clearParams();
    bindDaten(query, d);
    // If no creation time is given, the current local time is used. It is sent as text in
    // yyyy-MM-dd HH:mm:ss form.
    const QDateTime erstellt = d.auftragErstellt.isValid() ? d.auftragErstellt : QDateTime::currentDateTime();
    query.setParam(QStringLiteral("auftragErstellt"), erstellt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    query.setParam(QStringLiteral("total"), Money().toSql());
    query.setParam(QStringLiteral("totalNetto"), Money().toSql());
    query.execute();
    // A missing key throws here, before the customer counter is touched.
    const qint64 id = insertedId(query);

    query.clearParams();
    QString zaehler;
    // Advances the customer's counter past the number this order uses; for example "1007" stores
    // 1008. pruefen has already checked that the number parses. Without a customer key there is
    // nothing to update, so zaehler stays empty.
    if (d.rechnungNummerieren && d.kundenID > 0) {
        zaehler = QStringLiteral("UPDATE ") + m_ls.KundenTabName +
                  QStringLiteral(" SET rechnungsNextNummer = :N where kundenID = :K1;\n");
        query.setParam(QStringLiteral("N"), nummerAusText(d.rechnungsNextNummer) + 1);
        query.setParam(QStringLiteral("K1"), d.kundenID);
    }
    // The counter update is sent ahead of the flag reset in the same request. N and K1 stay bound
    // because clearAll only adds ID before executing.
    clearAll(id, zaehler);
    tx.commit();
    query.clearParams();
    return id;
}

// Updates only the editable columns. The creation time, the totals and the flags stay as they are.
// There is no transaction, and one statement carries the whole change.
void AuftragLogic::updateAuftrag(qint64 auftragID, const AuftragDaten &d)
{
    pruefen(d);
    DbQuery &query = q();
    QStringList sets;
    for (const char *c : kDatenSpalten)
        sets << QLatin1String(c) + QStringLiteral(" = :") + QLatin1String(c);
    query.setSql(QStringLiteral("UPDATE ") + m_ls.auftragTabName + QStringLiteral(" set ") +
                 sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE auftragID = ") + key(auftragID));
    query.clearParams();
    bindDaten(query, d);
    query.execute();
    query.clearParams();
}

// An unknown key throws. The invoice number is read as text, in the form that AuftragDaten and
// pruefen expect.
AuftragDaten AuftragLogic::lesen(qint64 auftragID) const
{
    DbQuery &query = q();
    query.setSql(QStringLiteral("SELECT * FROM ") + m_ls.auftragTabName + QStringLiteral(" WHERE auftragID = ") +
                 key(auftragID));
    query.clearParams();
    query.execute();
    if (query.eof())
        throw AppError(QStringLiteral("Auftrag ") + key(auftragID) + QStringLiteral(" nicht gefunden"));
    AuftragDaten d;
    d.auftragName = query.asString(QStringLiteral("auftragName"));
    d.kundenID = query.asInteger(QStringLiteral("kundenID"));
    d.kundenName = query.asString(QStringLiteral("kundenName"));
    d.kundenAdresse = query.asString(QStringLiteral("kundenAdresse"));
    d.kundenTelefon = query.asString(QStringLiteral("kundenTelefon"));
    d.kundenEmail = query.asString(QStringLiteral("kundenEmail"));
    d.info = query.asString(QStringLiteral("info"));
    d.kundenEndText = query.asString(QStringLiteral("kundenEndText"));
    d.kundenAnredeText = query.asString(QStringLiteral("kundenAnredeText"));
    d.kundenGrussText = query.asString(QStringLiteral("kundenGrussText"));
    d.rechnungNummerieren = query.asBoolean(QStringLiteral("rechnungNummerieren"));
    d.rechnungsNextNummer = query.asString(QStringLiteral("rechnungsNextNummer"));
    d.istOfferte = query.asBoolean(QStringLiteral("istOfferte"));
    d.vorgabeBetrag = Money::fromVariant(query.value(QStringLiteral("vorgabeBetrag")));
    d.adminOwner = query.asString(QStringLiteral("adminOwner"));
    d.adminGruppe = query.asString(QStringLiteral("adminGruppe"));
    d.auftragErstellt = query.asDateTime(QStringLiteral("auftragErstellt"));
    query.close();
    return d;
}

AuftragFlags AuftragLogic::flags(qint64 auftragID) const
{
    DbQuery &query = q();
    // mengeItem is the number of items of the order, counted in a subquery on the same row, so one
    // statement gives AuftragFlags::fromRow both the flags and the count.
    query.setSql(QStringLiteral("SELECT a.*, (SELECT count(*) FROM ") + m_ls.auftragItemTabName +
                 QStringLiteral(" i WHERE i.auftragID = a.auftragID) as mengeItem FROM ") + m_ls.auftragTabName +
                 QStringLiteral(" a WHERE a.auftragID = ") + key(auftragID));
    query.clearParams();
    query.execute();
    if (query.eof())
        throw AppError(QStringLiteral("Auftrag ") + key(auftragID) + QStringLiteral(" nicht gefunden"));
    const AuftragFlags f = AuftragFlags::fromRow(query);
    query.close();
    return f;
}

// Two separate reads: first the flags, then the order for its name. Either one throws if the order
// is missing.
AuftragAnsicht AuftragLogic::ansicht(qint64 auftragID) const
{
    const AuftragFlags f = flags(auftragID);
    return AuftragStatus::ansicht(f, lesen(auftragID).auftragName);
}

// Clears earlier bindings so that none of them reaches the update; the flag column is written in
// the text.
void AuftragLogic::setFlag(qint64 auftragID, const QString &flag)
{
    q().clearParams();
    updateOrder(m_ls, flagSetClause(m_ls, flag), key(auftragID));
}

void AuftragLogic::clearFlag(qint64 auftragID, const QString &flag)
{
    q().clearParams();
    updateOrder(m_ls, flagClearClause(m_ls, flag), key(auftragID));
}

// Looks up the action for the tag and runs its statement on this connection. Actions that have no
// statement do nothing, and the action is still returned.
AuftragAktion AuftragLogic::ausfuehren(int tag, qint64 auftragID)
{
    const AuftragAktion a = AuftragStatus::aktion(tag);
    ausfuehrenText(schrittText(a, auftragID));
    return a;
}

// Empty text is a no-op; schrittText returns empty text for actions with no statement.
void AuftragLogic::ausfuehrenText(const QString &text)
{
    if (text.isEmpty())
        return;
    q().clearParams();
    q().setSql(text);
    q().execute();
}

// If the caller reads on a different connection, the step runs here and nothing is returned. If it
// reads on this connection, the text is returned so the caller can send it ahead of its SELECT, as
// AuftragListenStream::zeile does with aenderung.
QString AuftragLogic::schrittMitLesen(int tag, qint64 auftragID, const DbConnection *lesen, int gezeigterStatus)
{
    const QString text = schrittText(AuftragStatus::aktion(tag), auftragID, gezeigterStatus);
    if (lesen != q().connection()) {
        ausfuehrenText(text);
        return QString();
    }
    return text;
}

QString AuftragLogic::schrittText(AuftragAktion aktion, qint64 auftragID, int gezeigterStatus) const
{
    QString clause;
    QString flag;
    switch (aktion) {
    case AuftragAktion::SchrittZurueck: {
        // The flags are read fresh. A status shown on screen that is Neutral or lower is not
        // compared, so it never blocks the step.
        const AuftragFlags f = flags(auftragID);
        const int jetzt = AuftragStatus::statusOf(f);
        if (gezeigterStatus > AuftragStatus::Neutral && jetzt != gezeigterStatus)
            throw AppError(QStringLiteral("Der Auftrag wurde inzwischen geändert, er steht jetzt auf „") +
                           AuftragStatus::statusText(jetzt) +
                           QStringLiteral("“. Bitte prüfen Sie ihn, bevor Sie einen Schritt zurück gehen."));
        // Newest first; a step back clears the newest flag set.
        const QStringList stufen{QStringLiteral("auftragAbgeschlossen"), QStringLiteral("rechnungBezahlt"),
                                 QStringLiteral("rechnungErstellt"), QStringLiteral("auftragErledigt")};
        // Runs in parallel with stufen, so index i names the flag whose state is gesetzt[i].
        const bool gesetzt[] = {f.auftragAbgeschlossen, f.rechnungBezahlt, f.rechnungErstellt, f.auftragErledigt};
        // Index of the newest flag that is set. If rechnungBezahlt is set and auftragAbgeschlossen
        // is not, newest is 1. If none is set, newest is 4 and only rechnungVerschickt is cleared,
        // with no extra condition.
        int newest = 0;
        while (newest < stufen.size() && !gesetzt[newest])
            ++newest;
        QString bedingung;
        // One statement, so the two changes cannot part.
        if (newest < stufen.size()) {
            // For newest 1, this clears rechnungBezahlt and adds " AND auftragAbgeschlossen = 0".
            clause = flagClearClause(m_ls, stufen[newest]) + QStringLiteral(", ");
            // Only while no newer flag came meanwhile: the step back undoes what was read.
            for (int i = 0; i < newest; ++i)
                bedingung += QStringLiteral(" AND ") + stufen[i] + QStringLiteral(" = 0");
        }
        // rechnungVerschickt is always cleared by a step back, whichever flag is undone.
        clause += flagClearClause(m_ls, QStringLiteral("rechnungVerschickt"));
        // The AND terms are placed after the text from updateOrderText, adding to its condition.
        // If a newer flag was set meanwhile, the update changes no row.
        return updateOrderText(m_ls, clause, auftragID) + bedingung;
    }
    case AuftragAktion::Erledigen:
        flag = QStringLiteral("auftragErledigt");
        break;
    case AuftragAktion::Bezahlt:
        flag = QStringLiteral("rechnungBezahlt");
        break;
    case AuftragAktion::Abschliessen:
        flag = QStringLiteral("auftragAbgeschlossen");
        break;
    // Actions other than these four produce empty text, which ausfuehrenText skips.
    default:
        return QString();
    }
    if (!flag.isEmpty())
        // A flag set meanwhile (a bank file's payment, a second window) keeps its date and
        // user: a screen showing the order as it was must not overwrite them.
        return updateOrderText(m_ls, flagSetClause(m_ls, flag), auftragID) + QStringLiteral(" AND ") + flag +
               QStringLiteral(" = 0");
    return updateOrderText(m_ls, clause, auftragID);
}

// Runs the step back at once on this connection, without giving a shown status to compare with.
void AuftragLogic::schrittZurueck(qint64 auftragID)
{
    ausfuehrenText(schrittText(AuftragAktion::SchrittZurueck, auftragID));
}

// Turns an offer into an order by clearing istOfferte; nothing else changes.
void AuftragLogic::offerte2AuftragOK(qint64 auftragID)
{
    DbQuery &query = q();
    query.setSql(QStringLiteral("UPDATE ") + m_ls.auftragTabName + QStringLiteral(" set istOfferte = 0 ") +
                 QStringLiteral(" WHERE auftragID = ") + key(auftragID));
    query.clearParams();
    query.execute();
}

// davor is sent first, in the same request. With rechnung set, the invoice's due date and reminder
// level, date and fees are also reset, and its reminders are deleted.
void AuftragLogic::clearAll(qint64 auftragID, const QString &davor, bool rechnung)
{
    // The flags and the documents in one request; the caller's parameters stay bound.
    QStringList clauses;
    for (const QString &flag : lifecycleFlags())
        clauses << flagClearClause(m_ls, flag).trimmed();
    QString reminders;
    if (rechnung) {
        // A cancelled invoice asks for nothing and its reminders go with it: the next
        // invoice gets a due date of its own and starts without level or fees.
        clauses << QStringLiteral("rechnungFaelligAm = NULL, mahnStufe = 0, gemahntAm = NULL, mahnGebuehrenRappen = 0");
        reminders = QStringLiteral(";\nDELETE FROM mahnungen WHERE auftragID = :ID");
    }
    DbQuery &query = q();
    // Statement order: davor, the order update, the document delete, then the reminder delete. A
    // failure in davor therefore stops the whole request.
    query.setSql(davor + updateOrderText(m_ls, clauses.join(QStringLiteral(", ")) + QStringLiteral(" "), auftragID) +
                 QStringLiteral(";\n") + m_ls.artefactDelete_QY->sql() + reminders);
    // ID is the only parameter added here; the reminder DELETE uses it.
    query.setParam(QStringLiteral("ID"), auftragID);
    query.execute();
    // Clears afterwards so the caller's bindings, such as N and K1 from insertAuftrag, do not stay
    // on the shared query.
    query.clearParams();
}

// Cancels the invoice: flags, due date and reminder state are reset and reminders and documents
// are deleted, all in one transaction. Earlier bindings are cleared first because clearAll keeps
// bound parameters. The commit goes through commitMitLesen with the caller's reader connection and
// read callback.
void AuftragLogic::rollBackOK(qint64 auftragID, const DbConnection *leser, const std::function<void()> &lesen)
{
    DbTransaction tx(*q().connection(), true);
    q().clearParams();
    clearAll(auftragID, QString(), true);
    tx.commitMitLesen(leser, lesen);
}

qint64 AuftragLogic::copyAuftrag(qint64 auftragID)
{
    DbQuery &query = q();
    // Read before the transaction starts; an unknown order throws before anything is written.
    const QString name = lesen(auftragID).auftragName;

    DbTransaction tx(*query.connection(), true);
    // INSERT ... SELECT copies the listed columns from the source row. The invoice numbering, the
    // next invoice number, the creation time and the flags are not listed, so the copy does not
    // carry them over.
    query.setSql(QStringLiteral("INSERT INTO ") + m_ls.auftragTabName + QStringLiteral("( ") +
                 QStringLiteral("istOfferte, auftragName, kundenID, kundenName, kundenAdresse, kundenTelefon, kundenEmail, ") +
                 QStringLiteral("kundenAnredeText, kundenEndText, kundenGrussText, vorgabeBetrag, total, ") +
                 QStringLiteral("totalNetto, adminOwner,adminGruppe, info ") + QStringLiteral(") ") +
                 QStringLiteral(" SELECT ") +
                 QStringLiteral("istOfferte, :NAME as auftragName, kundenID, kundenName, kundenAdresse, kundenTelefon, kundenEmail, ") +
                 QStringLiteral("kundenAnredeText, kundenEndText, kundenGrussText, vorgabeBetrag, total, ") +
                 QStringLiteral("totalNetto, adminOwner,adminGruppe, info ") + QStringLiteral(" FROM ") +
                 m_ls.auftragTabName + QStringLiteral(" WHERE auftragID = ") + key(auftragID) + lastIdTail());
    query.clearParams();
    query.setParam(QStringLiteral("NAME"), kopieName(name));
    query.execute();
    // The new key comes from the same execute, through lastIdTail.
    const qint64 newId = insertedId(query);

    query.clearParams();
    // The item copy runs ahead of clearAll for the new order, in one request. For example, copying
    // order 12 into new order 40 inserts each item of 12 with auftragID 40, then resets the flags
    // of 40 and deletes its documents.
    clearAll(newId, QStringLiteral("INSERT INTO ") + m_ls.auftragItemTabName +
                        QStringLiteral("(auftragID,name,einheit,preisProEinheit,preisProEinheitNetto,mwstSatz,") +
                        QStringLiteral("istMitarbeiter,menge,timeStart,timeEnd,info,total,totalNetto)") +
                        QStringLiteral(" Select ") + key(newId) +
                        QStringLiteral(" as auftragID, name, einheit, preisProEinheit, preisProEinheitNetto,") +
                        QStringLiteral(" mwstSatz, istMitarbeiter, menge, timeStart, timeEnd, info, total, totalNetto") +
                        QStringLiteral(" FROM ") + m_ls.auftragItemTabName + QStringLiteral(" WHERE auftragID = ") +
                        key(auftragID) + QStringLiteral(";\n"));
    tx.commit();
    return newId;
}

void AuftragLogic::deleteOK(qint64 auftragID)
{
    // Documents, items and the order in one request, the transaction's start with them.
    DbQuery &query = q();
    DbTransaction tx(*query.connection(), true);
    // Items are deleted before the order they belong to. The ID bound below is for the document
    // statement's text; the other two statements have the key written into them.
    query.setSql(m_ls.artefactDelete_QY->sql() + QStringLiteral(";\nDELETE FROM ") + m_ls.auftragItemTabName +
                 QStringLiteral(" where auftragID = ") + key(auftragID) + QStringLiteral(";\nDELETE FROM ") +
                 m_ls.auftragTabName + QStringLiteral(" where auftragID = ") + key(auftragID));
    query.clearParams();
    query.setParam(QStringLiteral("ID"), auftragID);
    query.execute();
    query.clearParams();
    tx.commit();
}
