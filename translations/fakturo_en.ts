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
<context>
    <name>Mahnung</name>
    <message>
        <source>Zahlungserinnerung</source>
        <translation>Payment reminder</translation>
    </message>
    <message>
        <source>1. Mahnung</source>
        <translation>First reminder</translation>
    </message>
    <message>
        <source>2. Mahnung</source>
        <translation>Second reminder</translation>
    </message>
    <message>
        <source>Sicher ist es Ihrer Aufmerksamkeit entgangen, dass unsere Rechnung :RECHNUNG: vom :DATUM: noch nicht beglichen ist. Wir bitten Sie, den offenen Betrag von CHF :TOTAL: bis :FAELLIG: zu überweisen. Sollte sich Ihre Zahlung mit diesem Schreiben gekreuzt haben, betrachten Sie es bitte als gegenstandslos.</source>
        <translation>Our invoice :RECHNUNG: of :DATUM: may have escaped your attention: it has not been paid yet. Please transfer the open amount of CHF :TOTAL: by :FAELLIG:. If your payment has crossed with this letter, please disregard it.</translation>
    </message>
    <message>
        <source>Trotz unserer Zahlungserinnerung ist unsere Rechnung :RECHNUNG: vom :DATUM: noch nicht beglichen. Wir bitten Sie, den Betrag von CHF :TOTAL: (inklusive Mahngebühr CHF :GEBUEHR:) bis :FAELLIG: zu überweisen.</source>
        <translation>Despite our payment reminder, our invoice :RECHNUNG: of :DATUM: has not been paid. Please transfer the amount of CHF :TOTAL: (including a reminder fee of CHF :GEBUEHR:) by :FAELLIG:.</translation>
    </message>
    <message>
        <source>Leider ist unsere Rechnung :RECHNUNG: vom :DATUM: trotz Mahnung noch immer offen. Wir fordern Sie auf, den Betrag von CHF :TOTAL: (inklusive Mahngebühr CHF :GEBUEHR:) bis :FAELLIG: zu überweisen. Andernfalls sehen wir uns gezwungen, weitere Schritte einzuleiten.</source>
        <translation>Unfortunately our invoice :RECHNUNG: of :DATUM: is still open despite our reminder. We ask you to transfer the amount of CHF :TOTAL: (including a reminder fee of CHF :GEBUEHR:) by :FAELLIG:. Otherwise we shall be obliged to take further steps.</translation>
    </message>
    <message>
        <source>Rechnung „%1“ vom %2</source>
        <translation>Invoice “%1” of %2</translation>
    </message>
    <message>
        <source>Rechnung Nr. %1 vom %2</source>
        <translation>Invoice no. %1 of %2</translation>
    </message>
    <message>
        <source>Mahngebühren bisher</source>
        <translation>Earlier reminder fees</translation>
    </message>
    <message>
        <source>Zahlungen erhalten</source>
        <translation>Payments received</translation>
    </message>
    <message>
        <source>Offener Betrag</source>
        <translation>Open amount</translation>
    </message>
    <message>
        <source>Mahngebühr</source>
        <translation>Reminder fee</translation>
    </message>
    <message>
        <source>Neues Total</source>
        <translation>New total</translation>
    </message>
    <message>
        <source>Zahlbar bis %1</source>
        <translation>Payable by %1</translation>
    </message>
    <message>
        <source>%1 zum Auftrag „%2“</source>
        <translation>%1 for the order “%2”</translation>
    </message>
    <message>
        <source>im Anhang erhalten Sie unsere %1 zum Auftrag „%2“ über CHF %3, zahlbar bis %4. Einzahlungsschein und QR-Code finden Sie auf dem PDF.</source>
        <translation>please find attached our %1 for the order “%2” of CHF %3, payable by %4. The payment slip and QR code are on the PDF.</translation>
    </message>
</context>
</TS>
