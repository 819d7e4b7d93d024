#pragma once

#include "OstrelGlobal.h"

#include <QString>

class QFontMetrics;

// Helpers shared by the suite's modules.
class OSTREL_EXPORT QCommon
{
public:
    // Writes into shown the form of text that fits into width pixels with metrics:
    // exactly text when the whole of it fits, a shortened form ending in an
    // ellipsis otherwise.
    static void GetSuitableText(const QFontMetrics& metrics, int width, const QString& text,
                                QString& shown);
};
