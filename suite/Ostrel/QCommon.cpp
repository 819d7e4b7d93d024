#include <Ostrel/QCommon.h>

#include <QFontMetrics>

void QCommon::GetSuitableText(const QFontMetrics& metrics, int width, const QString& text,
                              QString& shown)
{
    // elidedText hands back the text itself whenever it fits.
    shown = metrics.elidedText(text, Qt::ElideRight, width);
}
