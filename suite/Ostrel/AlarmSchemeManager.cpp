#include <Ostrel/AlarmSchemeManager.h>

#include <Ostrel/QSystem.h>

#include "suite/Ostrel/SchemeStoreFactory.h"

#include <QFileInfo>

namespace {

std::shared_ptr<AlarmSchemeManager>& Holder()
{
    static std::shared_ptr<AlarmSchemeManager> manager;
    return manager;
}

}  // namespace

AlarmSchemeManager::AlarmSchemeManager()
    : m_store(MakeSchemeStore(SchemeStoreLocationOfThisClient(),
                              QFileInfo(QSystem::GetInstance()->SettingsFilePath()).absolutePath(), true))
{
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

void AlarmSchemeManager::ReleaseInstance()
{
    Holder().reset();
}
