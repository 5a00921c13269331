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
</TS>
