#include <LXGui/LXTimeEdit.h>

#include "suite/LXGui/TypedTime.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <QToolTip>

namespace {

constexpr int kRefusedMs = 1500;

int SecondsOf(const QTime& time)
{
    return QTime(0, 0).secsTo(time);
}

bool EditsText(const QKeyEvent* event, const QLineEdit* edit)
{
    if (event->key() == Qt::Key_Backspace)
        return edit->hasSelectedText() || edit->cursorPosition() > 0;
    if (event->key() == Qt::Key_Delete)
        return edit->hasSelectedText() || edit->cursorPosition() < edit->text().size();
    const Qt::KeyboardModifiers typing = Qt::ShiftModifier | Qt::KeypadModifier;
    return !event->text().isEmpty() && event->text().at(0).isPrint()
           && !(event->modifiers() & ~typing);
}

}  // namespace

LXTimeEdit::LXTimeEdit(QWidget* parent) : QTimeEdit(parent), m_refusedTimer(new QTimer(this))
{
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    // The date-time edit moves its cursor and selection to whole parts and reads
    // the text part by part as the cursor moves; typed text is read whole here.
    disconnect(lineEdit(), SIGNAL(cursorPositionChanged(int,int)), this,
               SLOT(_q_editorCursorPositionChanged(int,int)));
    m_refusedTimer->setSingleShot(true);
    m_refusedTimer->setInterval(kRefusedMs);
    connect(m_refusedTimer, &QTimer::timeout, this, [this] {
        setProperty("refused", false);
        style()->unpolish(this);
        style()->polish(this);
    });
}

int LXTimeEdit::PartCount() const
{
    return qBound(1, int(displayFormat().count(QLatin1Char(':'))) + 1, 3);
}

QValidator::State LXTimeEdit::validate(QString& input, int& /*pos*/) const
{
    QTime time;
    switch (LXGuiTime::ReadTypedTime(input, PartCount(), &time)) {
    case LXGuiTime::TypedState::Acceptable:
        // Out of range now, it may still come into range as more is typed.
        return SecondsOf(time) < SecondsOf(minimumTime()) || SecondsOf(time) > SecondsOf(maximumTime())
                   ? QValidator::Intermediate
                   : QValidator::Acceptable;
    case LXGuiTime::TypedState::Intermediate:
        return QValidator::Intermediate;
    case LXGuiTime::TypedState::Invalid:
        break;
    }
    m_bInvalidTyped = true;
    return QValidator::Invalid;
}

void LXTimeEdit::fixup(QString& input) const
{
    input = LXGuiTime::CompleteTypedTime(input);
}

QDateTime LXTimeEdit::dateTimeFromText(const QString& text) const
{
    QTime time;
    if (LXGuiTime::ReadTypedTime(text, PartCount(), &time) != LXGuiTime::TypedState::Acceptable)
        return dateTime();
    return QDateTime(date(), time, timeSpec());
}

QAbstractSpinBox::StepEnabled LXTimeEdit::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    StepEnabled steps = StepNone;
    if (SecondsOf(time()) < SecondsOf(maximumTime()))
        steps |= StepUpEnabled;
    if (SecondsOf(time()) > SecondsOf(minimumTime()))
        steps |= StepDownEnabled;
    return steps;
}

void LXTimeEdit::stepBy(int steps)
{
    QLineEdit* edit = lineEdit();
    const int part = LXGuiTime::PartAt(
        edit->text(), edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition());
    Finish();
    static const int kUnits[] = {3600, 60, 1};
    const int seconds = qBound(SecondsOf(minimumTime()), SecondsOf(time()) + steps * kUnits[part],
                               SecondsOf(maximumTime()));
    setTime(QTime(0, 0).addSecs(seconds));
    // The part stays selected, so that the next step or digit goes to it.
    int start = 0;
    int length = 0;
    LXGuiTime::PartSpan(edit->text(), part, start, length);
    edit->setSelection(start, length);
}

void LXTimeEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Enter:
    case Qt::Key_Return:
        Finish();
        QAbstractSpinBox::keyPressEvent(event);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        QAbstractSpinBox::keyPressEvent(event);
        return;
    default:
        break;
    }
    if (event->text() == QLatin1String(":") && SkipSeparator()) {
        event->accept();
        return;
    }
    // Past the date-time edit's part-by-part typing: the line edit edits as any
    // text field does, and validate() turns away a text that is no time.
    const bool bEdits = EditsText(event, lineEdit());
    m_bInvalidTyped = false;
    QAbstractSpinBox::keyPressEvent(event);
    if (bEdits && m_bInvalidTyped)
        Refuse();
}

bool LXTimeEdit::SkipSeparator()
{
    // ":" typed just before a ":" moves on to the next part, ready to be typed over,
    // so that a time typed into a selected part ("8" of 8:00:00) lands whole.
    QLineEdit* edit = lineEdit();
    const QString text = edit->text();
    const int end = edit->hasSelectedText() ? edit->selectionStart() + edit->selectedText().size()
                                            : edit->cursorPosition();
    if (edit->selectedText().contains(QLatin1Char(':')) || end >= text.size()
        || text.at(end) != QLatin1Char(':'))
        return false;
    int start = 0;
    int length = 0;
    LXGuiTime::PartSpan(text, LXGuiTime::PartAt(text, end + 1), start, length);
    edit->setSelection(start, length);
    return true;
}

void LXTimeEdit::wheelEvent(QWheelEvent* event)
{
    QAbstractSpinBox::wheelEvent(event);
}

void LXTimeEdit::focusInEvent(QFocusEvent* event)
{
    // Tab selects the whole time, a click places the cursor: as in a line edit.
    QAbstractSpinBox::focusInEvent(event);
}

void LXTimeEdit::focusOutEvent(QFocusEvent* event)
{
    Finish();
    QAbstractSpinBox::focusOutEvent(event);
}

bool LXTimeEdit::focusNextPrevChild(bool next)
{
    // Tab leaves the field instead of walking its parts.
    return QAbstractSpinBox::focusNextPrevChild(next);
}

void LXTimeEdit::Finish()
{
    QTime typed;
    const QString text = LXGuiTime::CompleteTypedTime(lineEdit()->text());
    QString copy = text;
    int pos = 0;
    if (validate(copy, pos) == QValidator::Acceptable
        && LXGuiTime::ReadTypedTime(text, PartCount(), &typed) == LXGuiTime::TypedState::Acceptable) {
        setTime(typed);
    } else {
        Refuse();
        setTime(time());
    }
}

void LXTimeEdit::Refuse()
{
    setProperty("refused", true);
    style()->unpolish(this);
    style()->polish(this);
    update();
    m_refusedTimer->start();
    const QString format = displayFormat();
    QToolTip::showText(mapToGlobal(QPoint(0, height())),
                       tr("Type a time from %1 to %2, for example %3.")
                           .arg(minimumTime().toString(format), maximumTime().toString(format),
                                QTime(7, 30).toString(format)),
                       this);
}
