#include <Ostrel/QSystem.h>

#include "suite/Ostrel/IniFile.h"

#include <KovaraAC/AppFolder.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

const char kModeKey[] = "System/Mode";
const char kLanguageKey[] = "System/Language";
const char kMailEnabledKey[] = "Mail/Enabled";
const char kMailEntriesKey[] = "Mail/Entries";
const char kDeniedRightsKey[] = "Operator/DeniedRights";
const char kOperatorNameKey[] = "Operator/Name";
const char kOperatorEnvironment[] = "KOVARA_OPERATOR";
const char kStoreBackendKey[] = "Store/Backend";
const char kStoreConnectionKey[] = "Store/Connection";
const char kSiteTimeZoneKey[] = "Site/TimeZone";

// Where the denied rights of an operator live: the named operator's own group, or
// the single demo operator's key.
QString DeniedRightsKey(const QString& strOperator)
{
    return strOperator.isEmpty() ? QLatin1String(kDeniedRightsKey)
                                 : QStringLiteral("Operators/%1/DeniedRights").arg(strOperator);
}

// A name that cannot leave its group: QSettings reads '/' and '\\' as separators.
bool IsPlainOperatorName(const QString& strName)
{
    return !strName.contains(QLatin1Char('/')) && !strName.contains(QLatin1Char('\\'));
}

QString DefaultSettingsPath()
{
    return kovara::appfolder::settingsFile(kovara::appfolder::applicationDir());
}

// QSettings hands back a single entry as a plain string: accept both forms.
QStringList ReadList(const QSettings& settings, const QString& key)
{
    const QVariant value = settings.value(key);
    if (value.type() == QVariant::StringList)
        return value.toStringList();
    const QString text = value.toString();
    return text.isEmpty() ? QStringList() : QStringList{text};
}

}  // namespace

QSystem* QSystem::GetInstance()
{
    static QSystem instance;
    return &instance;
}

QSystem::QSystem()
{
    Load();
}

void QSystem::ResetToDefaults()
{
    m_iMode = 1;
    m_strLanguage = QStringLiteral("en");
    m_bMailEnabled = false;
    m_listMail.clear();
    m_listDeniedRights.clear();
    m_strOperator.clear();
    m_bOperatorKnown = true;
    m_strStoreBackend = QStringLiteral("sqlite");
    m_strStoreConnection.clear();
    m_strSiteTimeZone.clear();
}

bool QSystem::Load(const QString& path)
{
    ResetToDefaults();
    m_strPath = path.isEmpty() ? DefaultSettingsPath() : path;
    // Until the file names it, an operator chosen by the environment is unknown.
    m_strOperator = qEnvironmentVariable(kOperatorEnvironment).trimmed();
    m_bOperatorKnown = m_strOperator.isEmpty();
    if (!QFileInfo::exists(m_strPath))
        return true;

    QSettings settings(m_strPath, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return false;
    m_iMode = settings.value(QLatin1String(kModeKey), m_iMode).toInt();
    const QString language = settings.value(QLatin1String(kLanguageKey)).toString().trimmed();
    if (!language.isEmpty())
        m_strLanguage = language.toLower();
    m_bMailEnabled = settings.value(QLatin1String(kMailEnabledKey), false).toBool();
    const QString backend = settings.value(QLatin1String(kStoreBackendKey)).toString().trimmed();
    if (!backend.isEmpty())
        m_strStoreBackend = backend.toLower();
    // A connection string naming several hosts holds commas, which QSettings
    // reads as a list: put it back together.
    m_strStoreConnection = ReadList(settings, QLatin1String(kStoreConnectionKey)).join(QLatin1Char(',')).trimmed();
    m_listMail = ReadList(settings, QLatin1String(kMailEntriesKey));
    m_strSiteTimeZone = settings.value(QLatin1String(kSiteTimeZoneKey)).toString().trimmed();

    if (m_strOperator.isEmpty())
        m_strOperator = settings.value(QLatin1String(kOperatorNameKey)).toString().trimmed();
    const QString rightsKey = DeniedRightsKey(m_strOperator);
    // An operator the file does not know signs in with no right rather than with all.
    m_bOperatorKnown = IsPlainOperatorName(m_strOperator) &&
                       (m_strOperator.isEmpty() || settings.contains(rightsKey));
    for (const QString& text : ReadList(settings, rightsKey)) {
        bool ok = false;
        const long right = text.trimmed().toLong(&ok);
        if (ok)
            m_listDeniedRights.append(right);
    }
    return true;
}

bool QSystem::Save() const
{
    // Only the values this object holds change: the operator's comments and order stay.
    IniFile file;
    if (!file.Load(m_strPath))
        return false;
    file.SetValue(QLatin1String(kModeKey), m_iMode);
    file.SetValue(QLatin1String(kLanguageKey), m_strLanguage);
    file.SetValue(QLatin1String(kMailEnabledKey), m_bMailEnabled);
    file.SetValue(QLatin1String(kMailEntriesKey), m_listMail);
    QStringList rights;
    for (long right : m_listDeniedRights)
        rights.append(QString::number(right));
    // An unknown operator is not written into the file: that would make it known.
    if (m_bOperatorKnown)
        file.SetValue(DeniedRightsKey(m_strOperator), rights);
    return file.Save(m_strPath);
}

QString QSystem::SettingsFilePath() const { return m_strPath; }
int QSystem::GetMode() const { return m_iMode; }
QString QSystem::GetLanguage() const { return m_strLanguage; }
bool QSystem::IsMailEnabled() const { return m_bMailEnabled; }
QStringList QSystem::GetMailList() const { return m_listMail; }
QList<long> QSystem::GetDeniedRights() const { return m_listDeniedRights; }
QString QSystem::GetOperator() const { return m_strOperator; }
QString QSystem::GetSiteTimeZone() const { return m_strSiteTimeZone; }

bool QSystem::HoldsMenuRight(long iRight) const
{
    return m_bOperatorKnown && !m_listDeniedRights.contains(iRight);
}
QString QSystem::GetStoreBackend() const { return m_strStoreBackend; }
QString QSystem::GetStoreConnection() const { return m_strStoreConnection; }
void QSystem::SetMode(int iMode) { m_iMode = iMode; }
void QSystem::SetLanguage(const QString& strLanguage) { m_strLanguage = strLanguage; }
void QSystem::SetMailEnabled(bool bEnabled) { m_bMailEnabled = bEnabled; }
void QSystem::SetMailList(const QStringList& listMail) { m_listMail = listMail; }
void QSystem::SetDeniedRights(const QList<long>& listRights) { m_listDeniedRights = listRights; }
