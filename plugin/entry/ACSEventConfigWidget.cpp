/*
 * Plugin entry object the host asks for the event configuration page and its labels. It refreshes
 * the shared LogicServices from the registry when built and on every GetWidget call. The first
 * call creates the page, and later calls hand out that same page while it lives. If the host
 * deletes it, the QPointer turns null and the next call builds a new one.
 */
#include "plugin/entry/ACSEventConfigWidget.h"

#include "plugin/entry/LogicServices.h"

#include "plugin/editor/ACSEventSchemeEditor.h"

#include <KovaraAC/AppFolder.h>

namespace Tamsic {

namespace {
const char* const kIconPath = "homepage/alarmcfg.png";
}  // namespace

CACSEventConfigWidget::CACSEventConfigWidget(ManagerRegistry* registry, QObject* parent)
    : QObject(parent)
    , m_registry(registry)
{
    LogicServices::Instance().Refresh(m_registry);
}

CACSEventConfigWidget::~CACSEventConfigWidget() = default;

std::string CACSEventConfigWidget::GetName()
{
    return "Tamsic";
}

QWidget* CACSEventConfigWidget::GetWidget()
{
    // Refreshed on every call, so the page sees whatever services the registry holds now.
    LogicServices::Instance().Refresh(m_registry);
    if (m_page)
        return m_page;
    // Created without a parent; Init receives the registry before the page is returned.
    m_page = new ACSEventSchemeEditor;
    m_page->Init(m_registry);
    return m_page;
}

QString CACSEventConfigWidget::GetTitle()
{
    return tr("EVENT_CFG-MODULE");
}

QIcon CACSEventConfigWidget::GetIcon()
{
    return QIcon();
}

QString CACSEventConfigWidget::GetDetail()
{
    return tr("alarm cfg details");
}

QString CACSEventConfigWidget::GetIconPath()
{
    // Both icon paths resolve to the same skin file.
    return kovara::appfolder::skinFile(QString::fromLatin1(kIconPath));
}

QString CACSEventConfigWidget::GetSecondIconPath()
{
    return kovara::appfolder::skinFile(QString::fromLatin1(kIconPath));
}

QString CACSEventConfigWidget::GetExtraText()
{
    return tr("");
}

QIcon CACSEventConfigWidget::GetSecondIcon()
{
    return QIcon();
}

QString CACSEventConfigWidget::GetCaption()
{
    return tr("EVENT_CFG-MODULE");
}

QIcon CACSEventConfigWidget::GetThirdIcon()
{
    return QIcon();
}

QVariant CACSEventConfigWidget::GetExtraData()
{
    return QVariant();
}

bool CACSEventConfigWidget::IsWidgetCreated()
{
    return !m_page.isNull();
}

ACSEventSchemeEditor* CACSEventConfigWidget::Page() const
{
    return m_page;
}

}  // namespace Tamsic
