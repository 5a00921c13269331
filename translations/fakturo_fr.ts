<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_CH" sourcelanguage="de_CH">
<context>
    <name>Sprache</name>
    <message>
        <source>Deutsch</source>
        <translation>Français</translation>
    </message>
</context>
<context>
    <name>Zahlteil</name>
    <message>
        <source>Empfangsschein</source>
        <translation>Récépissé</translation>
    </message>
    <message>
        <source>Zahlteil</source>
        <translation>Section paiement</translation>
    </message>
    <message>
        <source>Konto / Zahlbar an</source>
        <translation>Compte / Payable à</translation>
    </message>
    <message>
        <source>Referenz</source>
        <translation>Référence</translation>
    </message>
    <message>
        <source>Zusätzliche Informationen</source>
        <translation>Informations supplémentaires</translation>
    </message>
    <message>
        <source>Zahlbar durch</source>
        <translation>Payable par</translation>
    </message>
    <message>
        <source>Währung</source>
        <translation>Monnaie</translation>
    </message>
    <message>
        <source>Betrag</source>
        <translation>Montant</translation>
    </message>
    <message>
        <source>Annahmestelle</source>
        <translation>Point de dépôt</translation>
    </message>
</context>
<context>
    <name>Rechnung</name>
    <message>
        <source>Konto</source>
        <translation>Compte</translation>
    </message>
    <message>
        <source>Bank</source>
        <translation>Banque</translation>
    </message>
    <message>
        <source>Kontoinhaber</source>
        <translation>Titulaire du compte</translation>
    </message>
    <message>
        <source>Rechnung</source>
        <translation>Facture</translation>
    </message>
    <message>
        <source>Rechnung Nr:</source>
        <translation>Facture n°:</translation>
    </message>
    <message>
        <source>Auftrag vom</source>
        <translation>Commande du</translation>
    </message>
    <message>
        <source>Leistungsdatum:</source>
        <translation>Date de la prestation:</translation>
    </message>
    <message>
        <source>Zahlbar bis</source>
        <translation>Payable jusqu’au</translation>
    </message>
    <message>
        <source>Leistungszeitraum:</source>
        <translation>Période de la prestation:</translation>
    </message>
    <message>
        <source>Wer/Was</source>
        <translation>Qui/Quoi</translation>
    </message>
    <message>
        <source>Wer</source>
        <translation>Qui</translation>
    </message>
    <message>
        <source>Menge</source>
        <translation>Quantité</translation>
    </message>
    <message>
        <source>CHF/Einheit</source>
        <translation>CHF/unité</translation>
    </message>
    <message>
        <source>CHF/Stunde</source>
        <translation>CHF/heure</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>TOTAL</source>
        <translation>TOTAL</translation>
    </message>
    <message>
        <source>Betrag</source>
        <translation>Montant</translation>
    </message>
    <message>
        <source>Rechnungstotal</source>
        <translation>Total de la facture</translation>
    </message>
    <message>
        <source>Mitarbeiter</source>
        <translation>Collaborateurs</translation>
    </message>
    <message>
        <source>Werkzeuge</source>
        <translation>Outils</translation>
    </message>
    <message>
        <source>Material/Anderes</source>
        <translation>Matériel/Autres</translation>
    </message>
    <message>
        <source>Mehrwertsteuer</source>
        <translation>Taxe sur la valeur ajoutée</translation>
    </message>
    <message>
        <source>Netto</source>
        <translation>Net</translation>
    </message>
    <message>
        <source>MWST</source>
        <translation>TVA</translation>
    </message>
    <message>
        <source>MWST-Nr.:</source>
        <translation>N° TVA:</translation>
    </message>
    <message>
        <source>Bankverbindung</source>
        <translation>Coordonnées bancaires</translation>
    </message>
    <message>
        <source>Konto-Nr</source>
        <translation>N° de compte</translation>
    </message>
    <message>
        <source>Inhaber</source>
        <translation>Titulaire</translation>
    </message>
    <message>
        <source>Fortsetzung</source>
        <translation>suite</translation>
    </message>
    <message>
        <source>Seite %1 von %2</source>
        <translation>Page %1 sur %2</translation>
    </message>
</context>
<context>
    <name>RechnungMail</name>
    <message>
        <source>Rechnung vom :I1: im Betrag von :I2: vom Auftrag :I3:</source>
        <translation>Facture du :I1: d'un montant de :I2: pour la commande :I3:</translation>
    </message>
    <message>
        <source>im Anhang erhalten Sie unsere Rechnung Nr. %1 über %2.</source>
        <translation>vous trouverez ci-joint notre facture n° %1 d'un montant de %2.</translation>
    </message>
    <message>
        <source>im Anhang erhalten Sie unsere Rechnung zum Auftrag „%1“ über %2.</source>
        <translation>vous trouverez ci-joint notre facture pour la commande « %1 » d'un montant de %2.</translation>
    </message>
    <message>
        <source>Wir danken Ihnen für Ihren Auftrag.</source>
        <translation>Nous vous remercions de votre commande.</translation>
    </message>
    <message>
        <source>Zahlbar bis %1.</source>
        <translation>Payable jusqu’au %1.</translation>
    </message>
    <message>
        <source>Telefon</source>
        <translation>Téléphone</translation>
    </message>
</context>
<context>
    <name>Mahnung</name>
    <message>
        <source>Zahlungserinnerung</source>
        <translation>Rappel de paiement</translation>
    </message>
    <message>
        <source>1. Mahnung</source>
        <translation>1er rappel</translation>
    </message>
    <message>
        <source>2. Mahnung</source>
        <translation>2e rappel</translation>
    </message>
    <message>
        <source>Sicher ist es Ihrer Aufmerksamkeit entgangen, dass unsere Rechnung :RECHNUNG: vom :DATUM: noch nicht beglichen ist. Wir bitten Sie, den offenen Betrag von CHF :TOTAL: bis :FAELLIG: zu überweisen. Sollte sich Ihre Zahlung mit diesem Schreiben gekreuzt haben, betrachten Sie es bitte als gegenstandslos.</source>
        <translation>Votre attention a sans doute été détournée : notre facture :RECHNUNG: du :DATUM: n'est pas encore réglée. Nous vous prions de virer le montant ouvert de CHF :TOTAL: d'ici au :FAELLIG:. Si votre paiement a croisé ce courrier, veuillez ne pas en tenir compte.</translation>
    </message>
    <message>
        <source>Trotz unserer Zahlungserinnerung ist unsere Rechnung :RECHNUNG: vom :DATUM: noch nicht beglichen. Wir bitten Sie, den Betrag von CHF :TOTAL: (inklusive Mahngebühr CHF :GEBUEHR:) bis :FAELLIG: zu überweisen.</source>
        <translation>Malgré notre rappel de paiement, notre facture :RECHNUNG: du :DATUM: n'est toujours pas réglée. Nous vous prions de virer le montant de CHF :TOTAL: (frais de rappel de CHF :GEBUEHR: compris) d'ici au :FAELLIG:.</translation>
    </message>
    <message>
        <source>Leider ist unsere Rechnung :RECHNUNG: vom :DATUM: trotz Mahnung noch immer offen. Wir fordern Sie auf, den Betrag von CHF :TOTAL: (inklusive Mahngebühr CHF :GEBUEHR:) bis :FAELLIG: zu überweisen. Andernfalls sehen wir uns gezwungen, weitere Schritte einzuleiten.</source>
        <translation>Malgré notre rappel, notre facture :RECHNUNG: du :DATUM: est toujours ouverte. Nous vous sommons de virer le montant de CHF :TOTAL: (frais de rappel de CHF :GEBUEHR: compris) d'ici au :FAELLIG:. À défaut, nous serons contraints d'engager d'autres démarches.</translation>
    </message>
    <message>
        <source>Rechnung „%1“ vom %2</source>
        <translation>Facture « %1 » du %2</translation>
    </message>
    <message>
        <source>Rechnung Nr. %1 vom %2</source>
        <translation>Facture n° %1 du %2</translation>
    </message>
    <message>
        <source>Mahngebühren bisher</source>
        <translation>Frais de rappel antérieurs</translation>
    </message>
    <message>
        <source>Zahlungen erhalten</source>
        <translation>Paiements reçus</translation>
    </message>
    <message>
        <source>Offener Betrag</source>
        <translation>Montant ouvert</translation>
    </message>
    <message>
        <source>Mahngebühr</source>
        <translation>Frais de rappel</translation>
    </message>
    <message>
        <source>Neues Total</source>
        <translation>Nouveau total</translation>
    </message>
    <message>
        <source>Zahlbar bis %1</source>
        <translation>Payable jusqu'au %1</translation>
    </message>
    <message>
        <source>%1 zum Auftrag „%2“</source>
        <translation>%1 pour la commande « %2 »</translation>
    </message>
    <message>
        <source>im Anhang erhalten Sie unsere %1 zum Auftrag „%2“ über CHF %3, zahlbar bis %4. Einzahlungsschein und QR-Code finden Sie auf dem PDF.</source>
        <translation>vous trouverez ci-joint notre %1 pour la commande « %2 » d'un montant de CHF %3, payable jusqu'au %4. Le bulletin de versement et le code QR figurent sur le PDF.</translation>
    </message>
</context>
</TS>
