/*
 * Loads the LXGui.qss skin file and makes it the widget's style sheet; a null widget or an
 * unreadable file changes nothing.
 */
#include "suite/LXGui/SkinStyle.h"

#include <KovaraAC/AppFolder.h>

#include <QFile>
#include <QWidget>

namespace LXGuiSkin {

void ApplyModuleStyle(QWidget* widget)
{
    QFile file(kovara::appfolder::skinFile(QStringLiteral("LXGui.qss")));
    if (widget && file.open(QIODevice::ReadOnly | QIODevice::Text))
        widget->setStyleSheet(QString::fromUtf8(file.readAll()));
}

}  // namespace LXGuiSkin
