#pragma once

#include "kovara_export.h"

#include <QObject>
#include <QString>

// The online upgrade engine.
class KOVARA_EXPORT CUpgrade : public QObject
{
    Q_OBJECT

public:
    explicit CUpgrade(QObject* parent = nullptr);

    // Starts the upgrader program detached with the temporary directory (tmpDirOverride,
    // or the application's "Tmp" when empty) and this executable's path, then asks the
    // application to quit. False, with a log line, when the program cannot be started.
    static bool startUpgrade(const QString& tmpDirOverride);
};
