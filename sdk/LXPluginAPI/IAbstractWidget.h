#pragma once

#include <QIcon>
#include <QString>
#include <QVariant>

#include <string>

class QWidget;

namespace LXPluginAPI {

// One module of a client UI plugin: a page with its title and icons.
// It has no interface id: the host finds it on a module's QObject through
// qt_metacast("LXPluginAPI::IAbstractWidget"), which moc answers for every base
// class of a QObject subclass.
class IAbstractWidget
{
public:
    virtual ~IAbstractWidget() = default;

    virtual std::string GetName() = 0;
    // The module's page; its ownership passes to the host, which parents it.
    virtual QWidget* GetWidget() = 0;
    virtual QString GetTitle() = 0;
    virtual QIcon GetIcon() = 0;
    virtual QString GetDetail() = 0;
    virtual QString GetIconPath() = 0;
    virtual QString GetSecondIconPath() = 0;
    virtual QString GetExtraText() = 0;
    virtual QIcon GetSecondIcon() = 0;
    virtual QString GetCaption() = 0;
    virtual QIcon GetThirdIcon() = 0;
    virtual QVariant GetExtraData() = 0;
    virtual bool IsWidgetCreated() = 0;
};

}  // namespace LXPluginAPI
