<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="de_CH">
<context>
    <name>Sprache</name>
    <message>
        <source>Deutsch</source>
        <translation>English</translation>
    </message>
</context>
<context>
    <name>Zahlteil</name>
    <message>
        <source>Empfangsschein</source>
        <translation>Receipt</translation>
    </message>
    <message>
        <source>Zahlteil</source>
        <translation>Payment part</translation>
    </message>
    <message>
        <source>Konto / Zahlbar an</source>
        <translation>Account / Payable to</translation>
    </message>
    <message>
        <source>Referenz</source>
        <translation>Reference</translation>
    </message>
    <message>
        <source>Zusätzliche Informationen</source>
        <translation>Additional information</translation>
    </message>
    <message>
        <source>Zahlbar durch</source>
        <translation>Payable by</translation>
    </message>
    <message>
        <source>Währung</source>
        <translation>Currency</translation>
    </message>
    <message>
        <source>Betrag</source>
        <translation>Amount</translation>
    </message>
    <message>
        <source>Annahmestelle</source>
        <translation>Acceptance point</translation>
    </message>
</context>
</TS>
