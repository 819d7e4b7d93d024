/*
 * Routes Qt's message log into one process-wide list behind a mutex, so every LogCapture shares
 * the same messages and scope flag, and the handler may run on any thread.
 */
#include "tests/support/LogCapture.h"

#include <QMutex>
#include <QMutexLocker>
#include <QVector>

#include <utility>

namespace kovara::test {

namespace {

QMutex g_mutex;
QVector<std::pair<QtMsgType, QString>> g_messages;
bool g_defaultCategoryOnly = false;

void collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QMutexLocker lock(&g_mutex);
    // Messages with no category are kept even in DefaultCategory scope.
    if (g_defaultCategoryOnly && context.category && qstrcmp(context.category, "default") != 0)
        return;
    g_messages.append({type, message});
}

}  // namespace

LogCapture::LogCapture(Scope scope)
{
    // Clearing and setting the scope before the handler goes in means the first captured message
    // already obeys the new scope.
    clear();
    {
        QMutexLocker lock(&g_mutex);
        g_defaultCategoryOnly = scope == Scope::DefaultCategory;
    }
    m_previous = qInstallMessageHandler(collect);
}

LogCapture::~LogCapture()
{
    // Captured messages stay in the list until the next clear.
    qInstallMessageHandler(m_previous);
}

QStringList LogCapture::messages() const
{
    QMutexLocker lock(&g_mutex);
    QStringList all;
    for (const auto& entry : std::as_const(g_messages))
        all << entry.second;
    return all;
}

QStringList LogCapture::messages(QtMsgType type) const
{
    QMutexLocker lock(&g_mutex);
    QStringList matching;
    for (const auto& entry : std::as_const(g_messages))
        if (entry.first == type)
            matching << entry.second;
    return matching;
}

void LogCapture::clear()
{
    QMutexLocker lock(&g_mutex);
    g_messages.clear();
}

}  // namespace kovara::test
