/*
 * Constructors for three thin widgets: a plain check box, a time edit without arrow buttons and a
 * line edit without its clear button.
 */
#include <LXGui/LXCheckBox.h>
#include <LXGui/LXLineEdit.h>
#include <LXGui/LXTimeEdit.h>

LXCheckBox::LXCheckBox(QWidget* parent) : QCheckBox(parent) {}

LXCheckBox::LXCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {}

LXTimeEdit::LXTimeEdit(QWidget* parent) : QTimeEdit(parent)
{
    setButtonSymbols(QAbstractSpinBox::NoButtons);
}

LXLineEdit::LXLineEdit(QWidget* parent) : QLineEdit(parent)
{
    setClearButtonEnabled(false);
}
