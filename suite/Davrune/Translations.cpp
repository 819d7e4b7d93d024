/*
 * Installs into the application, for one language, every matching translation file of a folder,
 * plus Qt's own qtbase file unless the folder already has one. The destructor removes them again,
 * so the translated texts hold only while the object lives. loadedFiles reports what was actually
 * installed.
 */
#include "suite/Davrune/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>

Translations::Translations(const QString& directory, const QString& language)
{
    // No language means the source texts, so nothing is loaded.
    if (language.isEmpty())
        return;
    const QDir dir(directory);
    // For language "de_at" the pattern is "*_de_at.qm"; files are taken in name order, and any
    // file that fails to load or install is dropped.
    const QStringList files =
        dir.entryList({QStringLiteral("*_%1.qm").arg(language)}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(dir.filePath(file)) || !QCoreApplication::installTranslator(translator.get()))
            continue;
        m_translators.push_back(std::move(translator));
        m_files << file;
    }
    // Qt's own texts (the standard buttons) are shipped as qtbase_<language>.qm; an
    // application folder without it takes Qt's installed file.
    if (m_files.contains(QStringLiteral("qtbase_%1.qm").arg(language)))
        return;
    auto translator = std::make_unique<QTranslator>();
    // Turns "de_at" into "de_AT" so QLocale can read it, and QTranslator then searches Qt's
    // translations folder for that locale's qtbase file.
    const QLocale locale(language.section(QLatin1Char('_'), 0, 0) + QLatin1Char('_')
                         + language.section(QLatin1Char('_'), 1).toUpper());
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::location(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(translator.get())) {
        // The path is read before the move, which empties translator.
        m_files << translator->filePath();
        m_translators.push_back(std::move(translator));
    }
}

Translations::~Translations()
{
    // Each translator is removed before the vector's pointers delete it.
    for (const auto& translator : m_translators)
        QCoreApplication::removeTranslator(translator.get());
}

QStringList Translations::loadedFiles() const
{
    return m_files;
}
