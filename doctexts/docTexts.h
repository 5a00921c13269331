#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QTranslator;

// The fixed texts of the documents a customer receives (payment part, invoice, mail) in
// the customer's language, independent of the language of the program's own screens.
// The German text in the code is the source; every other language is one compiled
// translation file (translations/fakturo_<code>.ts) built into the program, so a further
// language needs a file, not code. Safe to use from any thread.
class DocTexts
{
public:
    // A language code as stored with the customer ("de", "fr", "it", "en"). An empty or
    // unknown code gives German: a document is never left without its texts.
    explicit DocTexts(const QString &sprache = QString());

    // The code actually used ("de" for an unknown one).
    QString sprache() const { return m_sprache; }

    // The text in this language; the German source when the file has no translation.
    // context and source as marked with QT_TRANSLATE_NOOP in the code.
    QString text(const char *context, const char *source) const;

    // German first, then the languages whose translation file is built in, in the order
    // fr, it, en, then any other by code.
    static QStringList sprachen();
    // The code when it names an available language, else "de".
    static QString normalisiert(const QString &sprache);
    // The language's own name as a customer reads it ("Deutsch", "Français", "Italiano",
    // "English"), as its translation file gives it.
    static QString anzeigeName(const QString &sprache);

private:
    QString m_sprache;
    std::shared_ptr<const QTranslator> m_translator;
};
