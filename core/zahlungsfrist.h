#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

// Payment terms: the number of days a customer has to pay an invoice. The company's term
// applies unless the customer has one of its own; the due date is the invoice date plus it.
namespace Zahlungsfrist {

// The term when the company profile has none stored.
constexpr int kStandardTage = 30;
constexpr int kMaxTage = 365;

// The typed term as whole days 0..365; empty text gives -1 (no term of its own). Anything
// else (a fraction, a sign, letters, more than 365) is refused with an AppError that starts
// with the field's name.
int tageAusEingabe(const QString &text, const QString &feld);

// The term in force from the stored values: the customer's when it holds a valid number of
// days, else the company's, else kStandardTage. NULL or out-of-range values count as none,
// so a damaged row never gives a due date years away.
int tageInKraft(const QVariant &kunde, const QVariant &mandant);

// The invoice date plus the term.
QDate faelligAm(const QDate &rechnungsDatum, int tage);

} // namespace Zahlungsfrist
