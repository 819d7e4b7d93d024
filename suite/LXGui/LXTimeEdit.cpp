#include <LXGui/LXTimeEdit.h>

LXTimeEdit::LXTimeEdit(QWidget* parent) : QTimeEdit(parent)
{
    setButtonSymbols(QAbstractSpinBox::NoButtons);
}
