<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_CH" sourcelanguage="de_CH">
<context>
    <name>Sprache</name>
    <message>
        <source>Deutsch</source>
        <translation>Italiano</translation>
    </message>
</context>
<context>
    <name>Zahlteil</name>
    <message>
        <source>Empfangsschein</source>
        <translation>Ricevuta</translation>
    </message>
    <message>
        <source>Zahlteil</source>
        <translation>Sezione pagamento</translation>
    </message>
    <message>
        <source>Konto / Zahlbar an</source>
        <translation>Conto / Pagabile a</translation>
    </message>
    <message>
        <source>Referenz</source>
        <translation>Riferimento</translation>
    </message>
    <message>
        <source>Zusätzliche Informationen</source>
        <translation>Informazioni supplementari</translation>
    </message>
    <message>
        <source>Zahlbar durch</source>
        <translation>Pagabile da</translation>
    </message>
    <message>
        <source>Währung</source>
        <translation>Valuta</translation>
    </message>
    <message>
        <source>Betrag</source>
        <translation>Importo</translation>
    </message>
    <message>
        <source>Annahmestelle</source>
        <translation>Punto di accettazione</translation>
    </message>
</context>
</TS>
