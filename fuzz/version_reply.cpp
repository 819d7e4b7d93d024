// The upgrade server's version reply: any bytes a server (or anyone on the path to
// a plain-HTTP test server) may send.
#include "fuzz/FuzzSupport.h"
#include "host/upgrade/net/VersionQuery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool silenced = (kovara::fuzz::silenceQtMessages(), true);
    (void)silenced;
    QVector<ModuleVersion> modules;
    kovara::upgrade::parseVersionReply(kovara::fuzz::bytesOf(data, size), modules);
    return 0;
}
