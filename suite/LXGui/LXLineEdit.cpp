/*
 * Line edit with the built-in clear button turned off at construction.
 */
#include <LXGui/LXLineEdit.h>

LXLineEdit::LXLineEdit(QWidget* parent) : QLineEdit(parent)
{
    setClearButtonEnabled(false);
}
