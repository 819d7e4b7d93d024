#pragma once

#include <QString>
#include <QTime>

// What an operator types into a time field, read without the widget.
namespace LXGuiTime {

enum class TypedState {
    Acceptable,    // a whole time
    Intermediate,  // on the way to one: empty, or ending in ":"
    Invalid,       // no time, whatever is typed next
};

// Reads text as "H", "H:m" or "H:m:s" with at most iFields parts (3: down to
// seconds): one or two digits each, hours 0 to 23, minutes and seconds 0 to 59;
// missing parts are 0 ("7:30" is 7:30:00). time is set when the text is Acceptable.
TypedState ReadTypedTime(const QString& text, int iFields, QTime* time = nullptr);

// What a finished edit may still lose: a ":" at the end ("7:30:" is 7:30:00).
QString CompleteTypedTime(const QString& text);

// The part of text that position pos stands in: 0 hours, 1 minutes, 2 seconds.
int PartAt(const QString& text, int pos);

// Where part iPart of text begins and how long it is.
void PartSpan(const QString& text, int iPart, int& iStart, int& iLength);

}  // namespace LXGuiTime
