#pragma once

// Header-only: tests that drive a main-form plugin link Qt Widgets themselves.
#include <LXPluginAPI/IWidget.h>

#include <QApplication>
#include <QMainWindow>
#include <QPluginLoader>

namespace kovara::test {

// A main-form plugin loaded the way the host loads it.
class MainFormUnderTest
{
public:
    explicit MainFormUnderTest(const QString& pluginFile)
        : m_loader(pluginFile)
    {
    }

    // The plugin's main-form interface; null (see errorString) when it cannot be loaded.
    LXPluginAPI::IWidget* shell() { return qobject_cast<LXPluginAPI::IWidget*>(m_loader.instance()); }
    QString errorString() const { return m_loader.errorString(); }

    // The main window RunShell is showing, or null before it shows.
    static QMainWindow* visibleWindow()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<QMainWindow*>(widget); window && window->isVisible())
                return window;
        return nullptr;
    }

private:
    QPluginLoader m_loader;
};

}  // namespace kovara::test
