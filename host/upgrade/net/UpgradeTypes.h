#pragma once

#include <QMetaType>
#include <QtGlobal>

#include <cstddef>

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

namespace kovara::upgrade {

// Where a download writes: a write function of CTorvianHttp's callback shape, its
// context, and the offset to resume at (0 for a fresh download).
struct DownloadSink
{
    using WriteFunction = size_t (*)(void* pData, size_t iSize, size_t iCount, void* pContext);

    WriteFunction write = nullptr;
    void* context = nullptr;
    qint64 resumeOffset = 0;
};

}  // namespace kovara::upgrade

// Queued signals of CUpgrade carry the result.
Q_DECLARE_METATYPE(UpgradeOpError)
