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
<context>
    <name>Rechnung</name>
    <message>
        <source>Konto</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>Bank</source>
        <translation>Bank</translation>
    </message>
    <message>
        <source>Kontoinhaber</source>
        <translation>Account holder</translation>
    </message>
    <message>
        <source>Rechnung</source>
        <translation>Invoice</translation>
    </message>
    <message>
        <source>Rechnung Nr:</source>
        <translation>Invoice no.:</translation>
    </message>
    <message>
        <source>Auftrag vom</source>
        <translation>Order of</translation>
    </message>
    <message>
        <source>Leistungsdatum:</source>
        <translation>Date of supply:</translation>
    </message>
    <message>
        <source>Zahlbar bis</source>
        <translation>Payable by</translation>
    </message>
    <message>
        <source>Leistungszeitraum:</source>
        <translation>Period of supply:</translation>
    </message>
    <message>
        <source>Wer/Was</source>
        <translation>Who/What</translation>
    </message>
    <message>
        <source>Wer</source>
        <translation>Who</translation>
    </message>
    <message>
        <source>Menge</source>
        <translation>Quantity</translation>
    </message>
    <message>
        <source>CHF/Einheit</source>
        <translation>CHF/unit</translation>
    </message>
    <message>
        <source>CHF/Stunde</source>
        <translation>CHF/hour</translation>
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
        <translation>Amount</translation>
    </message>
    <message>
        <source>Rechnungstotal</source>
        <translation>Invoice total</translation>
    </message>
    <message>
        <source>Mitarbeiter</source>
        <translation>Staff</translation>
    </message>
    <message>
        <source>Werkzeuge</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>Material/Anderes</source>
        <translation>Material/Other</translation>
    </message>
    <message>
        <source>Mehrwertsteuer</source>
        <translation>Value added tax</translation>
    </message>
    <message>
        <source>Netto</source>
        <translation>Net</translation>
    </message>
    <message>
        <source>MWST</source>
        <translation>VAT</translation>
    </message>
    <message>
        <source>MWST-Nr.:</source>
        <translation>VAT no.:</translation>
    </message>
    <message>
        <source>Bankverbindung</source>
        <translation>Bank details</translation>
    </message>
    <message>
        <source>Konto-Nr</source>
        <translation>Account no.</translation>
    </message>
    <message>
        <source>Inhaber</source>
        <translation>Holder</translation>
    </message>
    <message>
        <source>Fortsetzung</source>
        <translation>continued</translation>
    </message>
    <message>
        <source>Seite %1 von %2</source>
        <translation>Page %1 of %2</translation>
    </message>
</context>
<context>
    <name>RechnungMail</name>
    <message>
        <source>Rechnung vom :I1: im Betrag von :I2: vom Auftrag :I3:</source>
        <translation>Invoice of :I1: for the amount of :I2: for order :I3:</translation>
    </message>
    <message>
        <source>im Anhang erhalten Sie unsere Rechnung Nr. %1 über %2.</source>
        <translation>please find attached our invoice no. %1 for %2.</translation>
    </message>
    <message>
        <source>im Anhang erhalten Sie unsere Rechnung zum Auftrag „%1“ über %2.</source>
        <translation>please find attached our invoice for the order “%1” for %2.</translation>
    </message>
    <message>
        <source>Wir danken Ihnen für Ihren Auftrag.</source>
        <translation>Thank you for your order.</translation>
    </message>
    <message>
        <source>Zahlbar bis %1.</source>
        <translation>Payable by %1.</translation>
    </message>
    <message>
        <source>Telefon</source>
        <translation>Telephone</translation>
    </message>
</context>
</TS>
