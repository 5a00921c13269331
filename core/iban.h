#pragma once

#include <QString>

// Account numbers as the company profile and the payment part use them (ISO 13616).

// Blanks (and other white space) dropped, letters in upper case.
QString normalizeIban(const QString &iban);

// Country code, length per country and the mod-97 check digits. Blanks are allowed.
// On failure error (when given) receives a German sentence without field name.
bool isValidIban(const QString &iban, QString *error = nullptr);

// A Swiss or Liechtenstein IBAN whose institution id (positions 5 to 9) lies in
// 30000..31999. Only QR-IBANs may carry a QR reference.
bool isQrIban(const QString &iban);

// Normalised and grouped by four: "CH93 0076 2011 6238 5295 7".
QString formatIban(const QString &iban);

// The check of an IBAN field of the company profile: throws AppError with a German
// message that starts with fieldCaption. An empty (or blank) value is accepted.
// mustBeQrIban: the field holds a QR-IBAN; otherwise a QR-IBAN is refused.
void checkIbanField(const QString &value, const QString &fieldCaption, bool mustBeQrIban);
