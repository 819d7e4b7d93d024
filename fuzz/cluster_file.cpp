// The upgrade server cluster file and its attribute cipher. What the reader
// accepts, the writer must write so that the reader accepts it again.
#include "fuzz/FuzzSupport.h"
#include "host/upgrade/config/AttributeCipher.h"
#include "host/upgrade/config/ServerClusterInfo.h"

#include <cstdlib>

namespace {

bool sameServers(const ServerClusterInfo& a, const ServerClusterInfo& b)
{
    if (a.servers.size() != b.servers.size() || a.currServerIndex != b.currServerIndex || a.prefix != b.prefix
        || a.path != b.path || a.key != b.key)
        return false;
    for (int i = 0; i < a.servers.size(); ++i)
        if (a.servers[i].name != b.servers[i].name || a.servers[i].svrurl != b.servers[i].svrurl)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        kovara::fuzz::silenceQtMessages();
        // A fixed key of this fuzzer's own: inputs are files encrypted with it.
        setenv("KOVARA_ATTRIBUTE_KEY", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", 1);
        return true;
    }();
    (void)ready;
    const QByteArray bytes = kovara::fuzz::bytesOf(data, size);

    QByteArray plain;
    kovara::upgrade::AES_Decrypt(QByteArray::fromHex(bytes), plain);

    ServerClusterInfo info;
    if (!kovara::upgrade::readServerClusterInfo(kovara::fuzz::writeScratchFile("cluster.xml", bytes), info))
        return 0;
    const QString copy = kovara::fuzz::scratchPath("cluster-copy.xml");
    if (!kovara::upgrade::saveServerClusterInfo(info, copy))
        kovara::fuzz::fail("a cluster file that reads cannot be written");
    ServerClusterInfo again;
    if (!kovara::upgrade::readServerClusterInfo(copy, again) || !sameServers(info, again))
        kovara::fuzz::fail("a written cluster file does not read back the same");
    return 0;
}
