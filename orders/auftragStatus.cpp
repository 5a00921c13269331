/*
 * Derives an order's status code from its lifecycle flags and, from that code and two flags,
 * everything the edit page shows: texts, captions, and which rows, tabs and panels appear. The
 * state button carries the status code as its tag, and aktion maps tags to actions, so each
 * visible code also names the step that follows it.
 */
#include "orders/auftragStatus.h"

#include "data/dbQuery.h"

AuftragFlags AuftragFlags::fromRow(const DbQuery &row)
{
    AuftragFlags f;
    f.istOfferte = row.asBoolean(QStringLiteral("istOfferte"));
    f.auftragErledigt = row.asBoolean(QStringLiteral("auftragErledigt"));
    f.rechnungErstellt = row.asBoolean(QStringLiteral("rechnungErstellt"));
    f.rechnungVerschickt = row.asBoolean(QStringLiteral("rechnungVerschickt"));
    f.rechnungBezahlt = row.asBoolean(QStringLiteral("rechnungBezahlt"));
    f.auftragAbgeschlossen = row.asBoolean(QStringLiteral("auftragAbgeschlossen"));
    f.mengeItem = int(row.asInteger(QStringLiteral("mengeItem")));
    f.kundenEmail = row.asString(QStringLiteral("kundenEmail"));
    return f;
}

int AuftragStatus::statusOf(const AuftragFlags &f)
{
    // An offer wins over everything, then an order without items; among the rest the furthest step
    // wins. Example: invoiced and paid but not closed gives Bezahlt (11). rechnungVerschickt never
    // enters the status.
    if (f.istOfferte)
        return Offerte;
    if (f.mengeItem <= 0)
        return OhneItems;
    if (f.auftragAbgeschlossen)
        return Abgeschlossen;
    if (f.rechnungBezahlt)
        return Bezahlt;
    if (f.rechnungErstellt)
        return RechnungErstellt;
    if (f.auftragErledigt)
        return Erledigt;
    return Offen;
}

QString AuftragStatus::statusText(int status)
{
    switch (status) {
    case Offerte:
        return QStringLiteral("In Auftrag umwandeln");
    case OhneItems:
        return QStringLiteral("Keine Items gebucht");
    case Offen:
        return QStringLiteral("Auftrag ist offen");
    case Erledigt:
        return QStringLiteral("Auftrag erledigt");
    case RechnungErstellt:
        return QStringLiteral("Rechnung erstellt");
    case Bezahlt:
        return QStringLiteral("Kunde hat bezahlt");
    case Abgeschlossen:
        return QStringLiteral("Rechnung abgeschlossen");
    default:
        return QString();
    }
}

QString AuftragStatus::abschliessenCaption(int status)
{
    // Empty for OhneItems, Abgeschlossen and unknown codes, which hides the state button in
    // ansicht.
    switch (status) {
    case Offerte:
        return QStringLiteral("Offerte zu Auftrag");
    case Offen:
    case Bezahlt:
        return QStringLiteral("Auftrag abschliessen");
    case Erledigt:
        return QStringLiteral("Rechnung erstellen");
    case RechnungErstellt:
        return QStringLiteral("Kunde hat Bezahlt");
    default:
        return QString();
    }
}

AuftragAnsicht AuftragStatus::ansicht(const AuftragFlags &f, const QString &auftragName)
{
    AuftragAnsicht a;
    a.status = statusOf(f);
    a.statusText = statusText(a.status);
    a.firstTabCaption = f.istOfferte ? QStringLiteral("Offerte") : QStringLiteral("Auftrag");
    a.abschliessenCaption = abschliessenCaption(a.status);
    a.abschliessenVisible = !a.abschliessenCaption.isEmpty();
    // aktion turns this tag into the next step: 3 OfferteZuAuftrag, 8 Erledigen, 9
    // RechnungErstellen, 10 Bezahlt, 11 Abschliessen.
    a.abschliessenTag = a.status;
    // Delete is offered only without items; once the order is done, the inputs lock and step back
    // replaces update.
    a.deleteVisible = f.mengeItem <= 0;
    a.updateVisible = !f.auftragErledigt;
    a.stepBackVisible = !a.updateVisible;
    a.inputsEnabled = a.updateVisible;

    // The date/user rows follow the status, not the single flags.
    const int s = a.status;
    // The ranges rely on Erledigt 9 < RechnungErstellt 10 < Bezahlt 11 < Abgeschlossen 12;
    // Offerte, OhneItems and Offen lie below and show none of the rows. Example: 11 shows the
    // done, invoice and paid rows, not the closed one.
    a.erledigtRowVisible = s >= Erledigt && s <= Abgeschlossen;
    a.rechnungRowVisible = s >= RechnungErstellt && s <= Abgeschlossen;
    a.bezahltRowVisible = s >= Bezahlt && s <= Abgeschlossen;
    a.abgeschlossenRowVisible = s == Abgeschlossen;
    a.rechnungenTabVisible = s >= RechnungErstellt && s <= Abgeschlossen;
    // The mail panel and the mail row both need a customer address; the row also needs the invoice
    // marked sent, while the sent note follows that flag alone.
    a.emailPanelVisible = a.rechnungenTabVisible && !f.kundenEmail.isEmpty();
    a.eMailRowVisible = f.rechnungVerschickt && a.rechnungRowVisible && !f.kundenEmail.isEmpty();
    a.emailVerschicktVisible = f.rechnungVerschickt;
    a.title = auftragName + QStringLiteral(" / ") + a.statusText;
    return a;
}

AuftragAnsicht AuftragStatus::neuAnsicht()
{
    // Only these fields differ from the defaults: no status text, and the state and delete buttons
    // and all date rows stay hidden.
    AuftragAnsicht a;
    a.status = Neu;
    a.firstTabCaption = QStringLiteral("Neu");
    a.updateVisible = true;
    a.inputsEnabled = true;
    a.title = QStringLiteral("Neuen Auftrag erstellen");
    return a;
}

AuftragAktion AuftragStatus::aktion(int tag)
{
    // Tags 4, 5 and 6 are no status code, so the state button never carries them; 7, 12 and
    // unknown tags only refresh.
    switch (tag) {
    case 3:
        return AuftragAktion::OfferteZuAuftrag;
    case 4:
        return AuftragAktion::RechnungAufheben;
    case 5:
        return AuftragAktion::SchrittZurueck;
    case 6:
        return AuftragAktion::EmailSenden;
    case 8:
        return AuftragAktion::Erledigen;
    case 9:
        return AuftragAktion::RechnungErstellen;
    case 10:
        return AuftragAktion::Bezahlt;
    case 11:
        return AuftragAktion::Abschliessen;
    default:
        return AuftragAktion::NurAktualisieren;
    }
}

Bestaetigung AuftragStatus::offerteBestaetigung(const QString &name)
{
    return {QStringLiteral("Umwandeln bestätigen"),
            QStringLiteral("Soll Offerte ") + name + QStringLiteral(" wirklich in eine Auftrag umgewandelt werden?")};
}

Bestaetigung AuftragStatus::rollBackBestaetigung(const QString &name)
{
    return {QStringLiteral("Zurücksetzen bestätigen"),
            QStringLiteral("Soll Auftrag ") + name + QStringLiteral(" wirklich zurückgesetzt werden?")};
}

Bestaetigung AuftragStatus::loeschenBestaetigung(const QString &name)
{
    return {QStringLiteral("Löschen bestätigen"),
            QStringLiteral("Soll Auftrag ") + name + QStringLiteral(" wirklich gelöscht werden?")};
}

Bestaetigung AuftragStatus::erledigenBestaetigung(const QString &name)
{
    return {QStringLiteral("Erledigen bestätigen"),
            QStringLiteral("Soll Auftrag ") + name + QStringLiteral(" erledigt werden?")};
}
