// The installation journal left in Tmp: decoded, re-encoded, and recovered against a
// scratch tree. Whatever it says, recovery touches nothing outside its target.
#include "fuzz/FuzzSupport.h"
#include "install/InstallJournal.h"
#include "install/TreeInstaller.h"

#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool silenced = (kovara::fuzz::silenceQtMessages(), true);
    (void)silenced;
    using namespace kovara::install;
    InstallJournal journal;
    if (!decodeJournal(kovara::fuzz::bytesOf(data, size), journal))
        return 0;
    for (const InstallEntry& entry : journal.plan.entries) {
        if (!isContainedRelativePath(entry.path))
            kovara::fuzz::fail("a decoded entry leaves its target");
    }
    InstallJournal again;
    if (!decodeJournal(encodeJournal(journal), again) || !(again.plan.entries == journal.plan.entries)
        || again.state != journal.state || again.targetDir != journal.targetDir)
        kovara::fuzz::fail("the journal does not survive a round trip");

    // Recovery of the same plan into a scratch target beside a file it must not touch.
    const QString root = kovara::fuzz::scratchPath("journal-tree");
    QDir(root).removeRecursively();
    const QString target = root + QStringLiteral("/app");
    const QString work = target + QStringLiteral("/Tmp");
    QDir().mkpath(work);
    const QString sentinel = root + QStringLiteral("/outside");
    QFile file(sentinel);
    if (!file.open(QIODevice::WriteOnly) || file.write("keep") != 4)
        return 0;
    file.close();
    journal.targetDir = target;
    if (!writeJournal(work + QStringLiteral("/Install.journal"), journal))
        return 0;
    TreeInstaller installer(target + QStringLiteral("/Tmp/Packet"), target, work);
    installer.setLog([](const QString&) {});
    installer.recoverUnfinished();
    if (!QFile::exists(sentinel))
        kovara::fuzz::fail("recovery removed a file outside its target");
    return 0;
}
