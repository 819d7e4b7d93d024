// A well-formed Qt plugin that does not offer the main-form interface.
#include <QObject>
#include <QtPlugin>

class NotAShellInterface
{
public:
    virtual ~NotAShellInterface() = default;
};
Q_DECLARE_INTERFACE(NotAShellInterface, "com.Kovara.Test.NotAShell(1.0)")

class NotAShell : public QObject, public NotAShellInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.Kovara.Test.NotAShell(1.0)")
    Q_INTERFACES(NotAShellInterface)
};

#include "NotAShell.moc"
