#pragma once

#include <LXPluginAPI/IAbstractUI.h>

#include <QString>

#include <string>
#include <vector>

namespace Tamsic {

class CACSEventConfigWidget;
class ManagerRegistry;

// The plugin's UI object: its one module, created on first request.
class CTamsic : public LXPluginAPI::IAbstractUI
{
public:
    explicit CTamsic(ManagerRegistry* registry);
    ~CTamsic() override;

    CTamsic(const CTamsic&) = delete;
    CTamsic& operator=(const CTamsic&) = delete;

    LXPluginAPI::IAbstractWidget* GetMainWidget() override;
    LXPluginAPI::IAbstractWidget* FindWidget(std::string name) override;

    // Tells every page still alive to let go of the registry, then deletes the
    // module objects. The pages themselves belong to the host.
    void DestroyModules();

    // Over the pages still alive (LXPluginAPI::IUnsavedChanges).
    bool HasUnsavedChanges() const;
    QString UnsavedChangesSummary() const;
    bool SaveChanges() const;

private:
    std::vector<CACSEventConfigWidget*> m_modules;
    ManagerRegistry* m_registry;  // not owned
};

}  // namespace Tamsic
