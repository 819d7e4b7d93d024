/*
 * Loads a module's Qt style sheet (`<module>.qss`) from the skin folder, or from a subfolder of
 * it, appends any extra style text and applies the result to a widget; both names are checked to
 * be single path parts before any path is built from them.
 */
#include <Wendric/CommonFun.h>

#include <KovaraAC/AppFolder.h>

#include <QFile>
#include <QWidget>

namespace WendricMdl {

namespace {

// Module and folder names are single path parts: "..", separators and the like
// could leave the skin folder.
bool IsPlainName(const QString& name)
{
    // An empty name passes here: SetStyleSheet rejects an empty module itself, while an empty
    // subfolder means the skin folder directly.
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           name != QLatin1String(".") && name != QLatin1String("..");
}

}  // namespace

QString CommonFun::SkinDirPath()
{
    return kovara::appfolder::skinDir();
}

bool CommonFun::SetStyleSheet(QWidget* widget, const QString& strSubDir,
                              const QString& strExtraStyle, const QString& strModule)
{
    if (!widget || strModule.isEmpty() || !IsPlainName(strModule) || !IsPlainName(strSubDir))
        return false;
    QString path = SkinDirPath();
    if (!strSubDir.isEmpty())
        path += strSubDir + QLatin1Char('/');
    QFile file(path + strModule + QStringLiteral(".qss"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QString sheet = QString::fromUtf8(file.readAll());
    if (!strExtraStyle.isEmpty())
        sheet += QLatin1Char('\n') + strExtraStyle;
    widget->setStyleSheet(sheet);
    return true;
}

}  // namespace WendricMdl
