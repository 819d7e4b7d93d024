// The solution version file (module catalogue): read, then updated with a module.
#include "fuzz/FuzzSupport.h"
#include "host/upgrade/catalogue/ModuleCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool silenced = (kovara::fuzz::silenceQtMessages(), true);
    (void)silenced;
    // Every input goes to the same path, overwriting the last one.
    const QString path = kovara::fuzz::writeScratchFile("catalogue.xml", kovara::fuzz::bytesOf(data, size));
    QVector<ModuleVersion> modules;
    // Inputs the reader rejects end here; the update is tried only on catalogues it accepts.
    if (!kovara::upgrade::readModuleVersions(path, modules))
        return 0;
    ModuleVersion module;
    // The first module's id, when there is one, so the update meets an entry already in the file;
    // an empty catalogue gets "Client".
    module.strID = modules.isEmpty() ? QStringLiteral("Client") : modules.first().strID;
    module.strVersion = QStringLiteral("2.0.0");
    module.releaseDate = 20261215;
    module.state = 1;
    // The result is ignored: only a crash counts.
    kovara::upgrade::updateModuleVersions(path, kovara::fuzz::scratchPath("catalogue-updated.xml"), {module});
    return 0;
}
