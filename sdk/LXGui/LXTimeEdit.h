#pragma once

#include "LXGuiGlobal.h"

#include <QTimeEdit>

class QTimer;

// A time edit of the toolkit's look: a QTimeEdit for a 24-hour display format
// with ":" between its parts ("H:mm:ss", "HH:mm"), set by its user.
//
// Contract:
// - What is typed lands as typed, like text in a line edit: with all of "8:00:00"
//   selected, typing 7:30:00 gives 7:30:00; an emptied field takes 12:00:00 as
//   typed. A time may be typed short: "7" is 7:00:00, "7:30" 7:30:00, "7:5" 7:05:00
//   (one or two digits a part; as many parts as the display format has).
// - ":" typed just before a ":" moves on to the next part and selects it, so a
//   time typed into a selected part lands whole (hour of 8:00:00 selected, typing
//   7:30:00 gives 7:30:00).
// - A key that would make the text no time (a letter, "25", "7:60", a part too
//   many) is refused visibly: the text stays, the field is framed red (its
//   property "refused" is true for a moment) and a tooltip says what it takes.
// - time() follows the text while it is a whole time. When the field loses focus
//   or Return is pressed, a text still on the way ("7:") is completed; an empty
//   field is refused visibly and shows its last time again. Either way the field
//   then shows its time in the display format.
// - Up and Down (and the wheel) step the part the cursor is in, within the
//   field's time range, without wrapping; Tab leaves the field.
class LXGUI_EXPORT LXTimeEdit : public QTimeEdit
{
    Q_OBJECT

public:
    explicit LXTimeEdit(QWidget* parent = nullptr);

    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    void stepBy(int steps) override;

protected:
    QDateTime dateTimeFromText(const QString& text) const override;
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    int PartCount() const;
    bool SkipSeparator();
    // Makes the text a whole time, or shows the last time again and says why.
    void Finish();
    void Refuse();

    QTimer* m_refusedTimer;
    mutable bool m_bInvalidTyped = false;  // set by validate() while a key is typed
};
