#pragma once

class QWidget;

namespace LXGuiSkin {

// Applies the toolkit's style sheet ("./Skin/theme1/LXGui.qss", relative to the
// working directory) to widget; without the file the widget keeps Qt's look.
void ApplyModuleStyle(QWidget* widget);

}  // namespace LXGuiSkin
