#pragma once

#include <QMetaType>
#include <QtGlobal>

// What the host's upgrade engine reports and takes; plugins that drive the engine
// (the main window) see the same types.

// Result of every engine operation. 1 and 9 are never produced.
enum UpgradeOpError {
    UpgradeOpSuccess = 0,
    UpgradeOpNoModuleNeedUpdate = 2,
    UpgradeOpTestCanUpgradeFailed = 3,
    UpgradeOpNetworkFailed = 4,
    UpgradeOpCreateDirFailed = 5,
    UpgradeOpReadConfigFailed = 6,
    UpgradeOpFileFailed = 7,
    UpgradeOpModuleInfoFailed = 8,
    UpgradeOpUnpackFailed = 10,
};

// Transfer limits handed to CTorvianHttp::sc_setTimeOut, in this order.
struct HttpTimeouts
{
    int connectTimeoutMs = 20000;
    int lowSpeedLimit = 512;  // bytes per second
    int lowSpeedTime = 20;    // seconds
};

// Queued signals of CUpgrade carry the result.
Q_DECLARE_METATYPE(UpgradeOpError)
