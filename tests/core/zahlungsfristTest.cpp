#include "core/zahlungsfrist.h"

#include "core/appError.h"

#include <gtest/gtest.h>

namespace {

// What a user may type as a payment term: whole days 0..365, empty for none of its own.
TEST(Zahlungsfrist, TypedTermIsWholeDaysOrRefusedInGerman)
{
    const struct
    {
        const char *getippt;
        int tage; // -2: refused
    } faelle[] = {{"", -1}, {"  ", -1}, {"0", 0}, {"30", 30}, {" 45 ", 45}, {"365", 365}, {"366", -2}, {"-5", -2},
                  {"+5", -2}, {"10.5", -2}, {"10,0", -2}, {"zehn", -2}, {"99999999999", -2}, {"١٠", -2}};
    for (const auto &f : faelle) {
        const QString text = QString::fromUtf8(f.getippt);
        if (f.tage >= -1) {
            EXPECT_EQ(Zahlungsfrist::tageAusEingabe(text, QStringLiteral("Zahlungsfrist (Tage)")), f.tage) << f.getippt;
            continue;
        }
        try {
            Zahlungsfrist::tageAusEingabe(text, QStringLiteral("Zahlungsfrist (Tage)"));
            ADD_FAILURE() << "accepted: " << f.getippt;
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Zahlungsfrist (Tage): Bitte eine ganze Zahl von Tagen")))
                << e.message().toStdString();
        }
    }
}

// The customer's own term wins; a missing or damaged value falls back, never to a date
// years away.
TEST(Zahlungsfrist, TermInForce)
{
    const QVariant null;
    EXPECT_EQ(Zahlungsfrist::tageInKraft(null, null), 30);
    EXPECT_EQ(Zahlungsfrist::tageInKraft(null, 10), 10);
    EXPECT_EQ(Zahlungsfrist::tageInKraft(0, 10), 0);
    EXPECT_EQ(Zahlungsfrist::tageInKraft(45, 10), 45);
    EXPECT_EQ(Zahlungsfrist::tageInKraft(QStringLiteral("abc"), 10), 10);
    EXPECT_EQ(Zahlungsfrist::tageInKraft(-3, 4000), 30);
    EXPECT_EQ(Zahlungsfrist::faelligAm(QDate(2026, 12, 20), 45), QDate(2027, 2, 3));
}

} // namespace
