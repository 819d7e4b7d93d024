#pragma once

#include <LXPluginAPI/IAbstractWidget.h>

#include <QObject>
#include <QPointer>

class ACSEventSchemeEditor;

namespace Tamsic {

class ManagerRegistry;

// The event configuration module: hands the host the page with its title and
// icons. The page belongs to the host once handed out; the module only watches it.
class CACSEventConfigWidget : public QObject, public LXPluginAPI::IAbstractWidget
{
    Q_OBJECT

public:
    explicit CACSEventConfigWidget(ManagerRegistry* registry, QObject* parent = nullptr);
    ~CACSEventConfigWidget() override;

    std::string GetName() override;
    QWidget* GetWidget() override;
    QString GetTitle() override;
    QIcon GetIcon() override;
    QString GetDetail() override;
    QString GetIconPath() override;
    QString GetSecondIconPath() override;
    QString GetExtraText() override;
    QIcon GetSecondIcon() override;
    QString GetCaption() override;
    QIcon GetThirdIcon() override;
    QVariant GetExtraData() override;
    bool IsWidgetCreated() override;

    // The page while it exists, else null.
    ACSEventSchemeEditor* Page() const;

private:
    ManagerRegistry* m_registry;  // not owned
    QPointer<ACSEventSchemeEditor> m_page;
};

}  // namespace Tamsic
