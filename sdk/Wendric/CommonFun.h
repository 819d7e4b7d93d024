#pragma once

#include "WendricGlobal.h"

#include <QString>

class QWidget;

namespace WendricMdl {

class WENDRIC_EXPORT CommonFun
{
public:
    // Applies the skin's style sheet of module to widget: the file
    // "./Skin/theme1/<module>.qss" (relative to the working directory, where the
    // host runs), with strExtraStyle appended. strSubDir names a folder below
    // "./Skin/theme1/" to read the file from instead (empty: the theme folder
    // itself). Returns false, leaving widget untouched, when widget is null, module
    // is empty or names a path, or the file cannot be read.
    static bool SetStyleSheet(QWidget* widget, const QString& strSubDir,
                              const QString& strExtraStyle, const QString& strModule);

    // The skin folder the style sheets are read from.
    static QString SkinDirPath();
};

}  // namespace WendricMdl
