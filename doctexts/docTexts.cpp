#include "doctexts/docTexts.h"

#include <QDir>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QTranslator>

namespace {

const QString kResourceDir = QStringLiteral(":/doctexts");
const QString kGerman = QStringLiteral("de");

// One loaded file per language for the whole program: loading parses the file, and the
// documents of a run of invoices all ask for the same few languages.
std::shared_ptr<const QTranslator> translatorFor(const QString &sprache)
{
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const QTranslator>> loaded;
    QMutexLocker lock(&mutex);
    const auto found = loaded.constFind(sprache);
    if (found != loaded.constEnd())
        return *found;
    auto translator = std::make_shared<QTranslator>();
    std::shared_ptr<const QTranslator> result;
    if (translator->load(QStringLiteral("fakturo_") + sprache, kResourceDir))
        result = translator;
    loaded.insert(sprache, result);
    return result;
}

} // namespace

DocTexts::DocTexts(const QString &sprache) : m_sprache(normalisiert(sprache))
{
    if (m_sprache != kGerman)
        m_translator = translatorFor(m_sprache);
}

QString DocTexts::text(const char *context, const char *source) const
{
    if (m_translator) {
        const QString translated = m_translator->translate(context, source);
        if (!translated.isEmpty())
            return translated;
    }
    return QString::fromUtf8(source);
}

QStringList DocTexts::sprachen()
{
    QStringList codes;
    const QStringList files =
        QDir(kResourceDir).entryList({QStringLiteral("fakturo_*.qm")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        const QString code = file.mid(8, file.size() - 8 - 3);
        if (!code.isEmpty() && code != kGerman)
            codes << code;
    }
    // The country's order first, the rest as the files come.
    QStringList ordered{kGerman};
    for (const QString &code : {QStringLiteral("fr"), QStringLiteral("it"), QStringLiteral("en")})
        if (codes.removeAll(code) > 0)
            ordered << code;
    return ordered + codes;
}

QString DocTexts::normalisiert(const QString &sprache)
{
    const QString code = sprache.trimmed().toLower();
    if (code.isEmpty() || code == kGerman)
        return kGerman;
    return sprachen().contains(code) ? code : kGerman;
}

QString DocTexts::anzeigeName(const QString &sprache)
{
    // Each file names its own language, so that a new file needs no code for its name.
    return DocTexts(sprache).text("Sprache", QT_TRANSLATE_NOOP("Sprache", "Deutsch"));
}
