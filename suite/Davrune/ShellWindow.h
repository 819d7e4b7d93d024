#pragma once

#include <QMainWindow>

#include <memory>

namespace Ui {
class ShellWindow;
}

// The main window: a navigation list of module pages beside the current page, and a
// System menu whose choices end the event loop with the host's exit action.
class ShellWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit ShellWindow(const QString& title, QWidget* parent = nullptr);
    ~ShellWindow() override;

    // The action chosen by the operator; Quit until one is chosen.
    int exitAction() const { return m_exitAction; }

private slots:
    void OnRestart();
    void OnReload();
    void OnUpgrade();
    void OnQuit();

private:
    void endWith(int action);

    std::unique_ptr<Ui::ShellWindow> ui;
    int m_exitAction;
};
