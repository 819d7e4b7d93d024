#pragma once

#include <QFrame>

class QLabel;

namespace Tamsic {
class ManagerRegistry;
}

// The event configuration page. This first form only frames the page: it keeps
// the registry between Init and Uninit and says what will be edited here.
class ACSEventSchemeEditor : public QFrame
{
    Q_OBJECT

public:
    explicit ACSEventSchemeEditor(QWidget* parent = nullptr);
    ~ACSEventSchemeEditor() override;

    // Runs once; a second call does nothing.
    void Init(Tamsic::ManagerRegistry* registry);
    // Drops the registry reference; the plugin is tearing its UI down.
    void Uninit();

    bool IsInitialised() const { return m_initialised; }
    Tamsic::ManagerRegistry* Registry() const { return m_registry; }

private:
    QLabel* m_label;
    bool m_initialised = false;
    Tamsic::ManagerRegistry* m_registry = nullptr;
};
