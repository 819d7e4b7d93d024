#pragma once

// Header-only: drives the event scheme page the way the operator does, on the
// editor site of SiteFixture.h: clicks in the device tree, the group buttons,
// the event rows and the switches. Tests that use it link the plugin's objects.
#include "plugin/editor/ACSEventSchemeEditor.h"
#include "plugin/editor/QAlarmListItem.h"
#include "schemes/model/EventSource.h"
#include "tests/support/DayBarDriver.h"
#include "tests/support/DeviceTreeDriver.h"

#include <LXGui/LXSwitchButton.h>
#include <Ostrel/AlarmSchemeCommon.h>
#include <Ostrel/QCommon.h>

#include <QAbstractButton>
#include <QTest>
#include <QTreeWidget>

namespace kovara::test {

class SchemePageDriver
{
public:
    explicit SchemePageDriver(ACSEventSchemeEditor* page = nullptr) : m_page(page) {}
    void SetPage(ACSEventSchemeEditor* page) { m_page = page; }

    // The controller whose External events list an alarm input of the editor site.
    static QString ControllerOf(const QString& strInput)
    {
        if (strInput == QLatin1String("Lobby Input"))
            return QStringLiteral("Lobby Controller");
        if (strInput == QLatin1String("Annex Input"))
            return QStringLiteral("Annex Controller");
        return QStringLiteral("Warehouse Controller");
    }

    // The group button that lists an event type.
    static QString GroupButtonOf(int iType)
    {
        if (AlarmSchemeCommon::ACSAlarmEvent.contains(iType))
            return QStringLiteral("btnAlarm");
        if (AlarmSchemeCommon::ACSAbnormalEvent.contains(iType))
            return QStringLiteral("btnAbnormal");
        return QStringLiteral("btnNormal");
    }

    QAbstractButton* Button(const QString& name) const
    {
        return m_page->findChild<QAbstractButton*>(name);
    }
    LXSwitchButton* OpenSwitch() const
    {
        return m_page->findChild<LXSwitchButton*>(QStringLiteral("btnOpenStatus"));
    }
    LXSwitchButton* SoundSwitch() const
    {
        return m_page->findChild<LXSwitchButton*>(QStringLiteral("btnAlarmSound"));
    }
    QTreeWidget* AlarmInTree() const
    {
        return m_page->findChild<QTreeWidget*>(QStringLiteral("treeAlarmIn"));
    }

    // The visible row of an event type in the event lists.
    QAlarmListItem* Row(int iType) const
    {
        const QString name = QCommon::GetAlarmNameByType(iType);
        for (QAlarmListItem* row : m_page->findChildren<QAlarmListItem*>())
            if (row->text() == name && row->isVisible())
                return row;
        return nullptr;
    }

    bool ClickTree(const QString& name) const { return OperatorClick(m_page->DeviceTree(), name); }

    bool PickAlarmIn(const QString& name) const
    {
        QTreeWidget* tree = AlarmInTree();
        const QList<QTreeWidgetItem*> found =
            tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        if (found.size() != 1)
            return false;
        const QRect rect = tree->visualItemRect(found.first());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        return tree->currentItem() == found.first();
    }

    // Shows "Door:type" or "Input:2" as the operator reaches it.
    bool Show(const QString& eventAt) const
    {
        const QString name = eventAt.section(QLatin1Char(':'), 0, 0);
        const int iType = eventAt.section(QLatin1Char(':'), 1, 1).toInt();
        if (iType == ExternalAlarmEventType)
            return ClickTree(ControllerOf(name)) && PickAlarmIn(name);
        if (!ClickTree(name))
            return false;
        Button(GroupButtonOf(iType))->click();
        QAlarmListItem* row = Row(iType);
        if (!row)
            return false;
        row->click();
        return m_page->CurrentType() == iType;
    }

    // Shows the event and arms it with the open-status switch.
    bool Arm(const QString& eventAt) const
    {
        if (!Show(eventAt))
            return false;
        QTest::mouseClick(OpenSwitch(), Qt::LeftButton);
        return OpenSwitch()->isToggled();
    }

private:
    ACSEventSchemeEditor* m_page;
};

}  // namespace kovara::test
