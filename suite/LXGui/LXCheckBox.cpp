/*
 * Constructors that pass straight through to QCheckBox, adding nothing of their own.
 */
#include <LXGui/LXCheckBox.h>

LXCheckBox::LXCheckBox(QWidget* parent) : QCheckBox(parent) {}

LXCheckBox::LXCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {}
