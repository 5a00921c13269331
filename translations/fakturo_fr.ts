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
</TS>
