#include "doctexts/docTexts.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

struct TextCase
{
    const char *name;
    const char *sprache;
    const char *context;
    const char *source;
    const char *expected;
};

void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << c.name;
}

class DocTextsCases : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(DocTextsCases, GiveTheTextInTheChosenLanguage)
{
    const TextCase &c = GetParam();
    EXPECT_EQ(DocTexts(QString::fromUtf8(c.sprache)).text(c.context, c.source), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DocTextsCases,
    ::testing::Values(TextCase{"German", "de", "Zahlteil", "Empfangsschein", "Empfangsschein"},
                      TextCase{"French", "fr", "Zahlteil", "Konto / Zahlbar an", "Compte / Payable à"},
                      TextCase{"Italian", "it", "Zahlteil", "Annahmestelle", "Punto di accettazione"},
                      TextCase{"English", "en", "Zahlteil", "Zahlteil", "Payment part"},
                      // As stored by hand or by another program: case and blanks do not matter.
                      TextCase{"UpperCaseWithBlanks", " FR ", "Zahlteil", "Betrag", "Montant"},
                      // No file for the language, no stored language: German, never an empty text.
                      TextCase{"UnknownLanguage", "rm", "Zahlteil", "Betrag", "Betrag"},
                      TextCase{"NoLanguage", "", "Zahlteil", "Währung", "Währung"},
                      // A text the file does not translate yet stays German, not empty.
                      TextCase{"UntranslatedText", "fr", "Zahlteil", "Neuer Text", "Neuer Text"},
                      TextCase{"OtherContext", "fr", "Mahnung", "Betrag", "Betrag"}),
    [](const ::testing::TestParamInfo<TextCase> &info) { return std::string(info.param.name); });

TEST(DocTexts, LanguagesComeFromTheBuiltInFilesGermanFirst)
{
    EXPECT_EQ(DocTexts::sprachen(),
              (QStringList{QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("it"), QStringLiteral("en")}));
    QStringList names;
    for (const QString &code : DocTexts::sprachen())
        names << DocTexts::anzeigeName(code);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Deutsch"), QStringLiteral("Français"), QStringLiteral("Italiano"),
                                  QStringLiteral("English")}));
    EXPECT_EQ(DocTexts(QStringLiteral("xx")).sprache(), QStringLiteral("de"));
    EXPECT_EQ(DocTexts::normalisiert(QStringLiteral("It")), QStringLiteral("it"));
}

// Documents are built on worker threads too: the first use of a language from several
// threads at once loads it once and answers every thread.
TEST(DocTexts, ManyThreadsAskAtOnce)
{
    std::vector<std::thread> threads;
    std::vector<int> wrong(8, 0);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t, &wrong]() {
            const char *const codes[] = {"fr", "it", "en", "de"};
            const char *const expected[] = {"Récépissé", "Ricevuta", "Receipt", "Empfangsschein"};
            for (int i = 0; i < 200; ++i) {
                const int k = (t + i) % 4;
                if (DocTexts(QString::fromLatin1(codes[k])).text("Zahlteil", "Empfangsschein") !=
                    QString::fromUtf8(expected[k]))
                    ++wrong[size_t(t)];
            }
        });
    for (std::thread &t : threads)
        t.join();
    for (int w : wrong)
        EXPECT_EQ(w, 0);
}

} // namespace
