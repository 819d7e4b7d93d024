#pragma once

#include <QString>
#include <QTranslator>

#include <memory>
#include <vector>

// The translators of one language: every "<module>_<language>.qm" of a folder
// (Qt's own "qtbase_<language>.qm" among them, or else Qt's installed one),
// installed into the application while this object lives.
class Translations
{
public:
    Translations(const QString& directory, const QString& language);
    ~Translations();
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

    QStringList loadedFiles() const;

private:
    std::vector<std::unique_ptr<QTranslator>> m_translators;
    QStringList m_files;
};
