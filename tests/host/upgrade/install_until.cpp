// install_until <appDir> <step> <count>: runs the engine's installation of
// <appDir>/Tmp/Packet and, when the step (staged, chunk, backed-up, replaced,
// committed) is
// reached for the count-th time, prints "stopped" and waits to be killed. Without a
// stop it prints the operation's code and exits with it.
#include "install/TreeInstaller.h"

#include <KovaraAC/Upgrade.h>

#include <QCoreApplication>
#include <QMap>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

using kovara::install::InstallStep;

bool stepFromName(const QString& name, InstallStep& step)
{
    static const QMap<QString, InstallStep> steps{{QStringLiteral("staged"), InstallStep::Staged},
                                                  {QStringLiteral("chunk"), InstallStep::ChunkWritten},
                                                  {QStringLiteral("backed-up"), InstallStep::BackedUp},
                                                  {QStringLiteral("replaced"), InstallStep::Replaced},
                                                  {QStringLiteral("committed"), InstallStep::Committed}};
    if (!steps.contains(name))
        return false;
    step = steps.value(name);
    return true;
}

class StoppingEngine : public CUpgrade
{
public:
    StoppingEngine(const QString& applicationDir, InstallStep step, int count)
        : m_step(step), m_count(count)
    {
        setAppDir(applicationDir);
    }

    int install() { return upgradeTmpDirToDstDir(); }

protected:
    void installStepReached(InstallStep step, int count) override
    {
        if (step != m_step || count != m_count)
            return;
        std::fputs("stopped\n", stdout);
        std::fflush(stdout);
        for (;;)
            ::pause();
    }

private:
    InstallStep m_step;
    int m_count;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    InstallStep step{};
    if (arguments.size() != 4 || !stepFromName(arguments.at(2), step)) {
        std::fputs("usage: install_until <appDir> <staged|chunk|backed-up|replaced|committed> <count>\n", stderr);
        return 100;
    }
    StoppingEngine engine(arguments.at(1), step, arguments.at(3).toInt());
    const int code = engine.install();
    std::printf("code %d\n", code);
    return code;
}
