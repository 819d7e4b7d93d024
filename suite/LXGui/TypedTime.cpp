/*
 * Checks typed time text without a widget: ReadTypedTime rates and parses the colon-separated
 * parts, CompleteTypedTime trims a final colon, and PartAt and PartSpan map a cursor position to a
 * part and its characters.
 */
#include "suite/LXGui/TypedTime.h"

#include <QStringList>

namespace LXGuiTime {

TypedState ReadTypedTime(const QString& text, int iFields, QTime* time)
{
    if (text.isEmpty())
        return TypedState::Intermediate;
    const QStringList parts = text.split(QLatin1Char(':'));
    // More parts than allowed fails at once: with iFields 2, "7:30:00" is Invalid.
    if (parts.size() > iFields)
        return TypedState::Invalid;
    static const int kLimits[] = {23, 59, 59};
    int values[3] = {0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        const bool last = i == parts.size() - 1;
        // Only the part being typed may still be empty: "7:" is on the way, "7::" is not.
        if (part.isEmpty() && last && i > 0)
            return TypedState::Intermediate;
        // An empty part anywhere else (":30", "7::") or three digits ("123") can never become a
        // time.
        if (part.isEmpty() || part.size() > 2)
            return TypedState::Invalid;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return TypedState::Invalid;
        }
        values[i] = part.toInt();
        if (values[i] > kLimits[i])
            return TypedState::Invalid;
    }
    if (time)
        *time = QTime(values[0], values[1], values[2]);
    return TypedState::Acceptable;
}

QString CompleteTypedTime(const QString& text)
{
    return text.endsWith(QLatin1Char(':')) ? text.chopped(1) : text;
}

int PartAt(const QString& text, int pos)
{
    // Counts the colons before pos: in "12:34", pos 3 gives part 1, and any later colon still caps
    // the answer at 2.
    return qMin(2, int(text.left(qMax(0, pos)).count(QLatin1Char(':'))));
}

void PartSpan(const QString& text, int iPart, int& iStart, int& iLength)
{
    iStart = 0;
    for (int i = 0; i < iPart; ++i) {
        const int colon = text.indexOf(QLatin1Char(':'), iStart);
        // Part 2 of "7:30" has no colon before it, so it sits at the end of the text with length
        // 0.
        if (colon < 0) {
            iStart = text.size();
            iLength = 0;
            return;
        }
        iStart = colon + 1;
    }
    const int end = text.indexOf(QLatin1Char(':'), iStart);
    iLength = (end < 0 ? text.size() : end) - iStart;
}

}  // namespace LXGuiTime
