// The device site file (Site.json) the device manager reads.
#include "fuzz/FuzzSupport.h"
#include "suite/SKVR/SiteParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool silenced = (kovara::fuzz::silenceQtMessages(), true);
    (void)silenced;
    const QByteArray bytes = kovara::fuzz::bytesOf(data, size);
    SKVRLogic::CountJsonValues(bytes);
    SKVRLogic::SiteData site;
    QString error;
    SKVRLogic::ParseSite(bytes, site, error);
    return 0;
}
