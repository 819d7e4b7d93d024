#include <Ostrel/AlarmSchemeManager.h>

#include <Ostrel/OstrelPaths.h>

#include "suite/Ostrel/SqliteAlarmSchemeStore.h"

namespace {

std::shared_ptr<AlarmSchemeManager>& Holder()
{
    static std::shared_ptr<AlarmSchemeManager> manager;
    return manager;
}

}  // namespace

AlarmSchemeManager::AlarmSchemeManager()
{
    auto store = std::make_unique<SqliteAlarmSchemeStore>(
        QGetAbsolutePath(QStringLiteral("AlarmScheme.db"), QGetDatabaseDirPath()));
    m_templates = store.get();
    m_store = std::move(store);
}

AlarmSchemeManager::~AlarmSchemeManager() = default;

std::shared_ptr<AlarmSchemeManager> AlarmSchemeManager::Instance()
{
    std::shared_ptr<AlarmSchemeManager>& manager = Holder();
    if (!manager)
        manager.reset(new AlarmSchemeManager);
    return manager;
}

IAlarmSchemeStore* AlarmSchemeManager::GetSchemeStore() const
{
    return m_store.get();
}

IWeekTemplateStore* AlarmSchemeManager::GetTemplateStore() const
{
    return m_templates;
}

void AlarmSchemeManager::ReleaseInstance()
{
    Holder().reset();
}
