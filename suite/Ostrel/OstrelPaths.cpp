#include <Ostrel/OstrelPaths.h>

QString QGetSolutionsDirPath()
{
    return QStringLiteral("Solutions/");
}
