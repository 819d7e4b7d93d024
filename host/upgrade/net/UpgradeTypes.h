#pragma once

#include <KovaraAC/UpgradeTypes.h>

#include <QtGlobal>

#include <cstddef>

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
