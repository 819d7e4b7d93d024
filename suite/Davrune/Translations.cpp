#include "suite/Davrune/Translations.h"

#include <QCoreApplication>
#include <QDir>

Translations::Translations(const QString& directory, const QString& language)
{
    if (language.isEmpty())
        return;
    const QDir dir(directory);
    const QStringList files =
        dir.entryList({QStringLiteral("*_%1.qm").arg(language)}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(dir.filePath(file)) || !QCoreApplication::installTranslator(translator.get()))
            continue;
        m_translators.push_back(std::move(translator));
        m_files << file;
    }
}

Translations::~Translations()
{
    for (const auto& translator : m_translators)
        QCoreApplication::removeTranslator(translator.get());
}

QStringList Translations::loadedFiles() const
{
    return m_files;
}
