/*
 * Calls CTorvianHttp step by step against the server named by KOVARA_CONTRACT_URL. The steps are a
 * GET into a string, a download into the file named by KOVARA_CONTRACT_FILE, a progress check,
 * base64 and a PUT with an added header. It returns the code of the first step that fails, or
 * kPassed.
 */
#include "tests/host/http/contract_plugin/ContractPlugin.h"

#include "host/http/TorvianHttp.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

int ContractPlugin::RunShell(const std::string& /*applicationName*/)
{
    const std::string base = qgetenv("KOVARA_CONTRACT_URL").toStdString();
    const QString file = QString::fromLocal8Bit(qgetenv("KOVARA_CONTRACT_FILE"));

    // On the heap: the object's size and layout come from the header, its code from the host.
    auto http = std::make_unique<CTorvianHttp>();
    std::string response;
    if (http->sc_get((base + "/files/doc").c_str(), response) != 1 || response != "contract content")
        return kGetFailed;

    // Resets the object's transfer state before the same object is reused for the file download.
    http->InitData();
    if (http->sc_get((base + "/files/doc").c_str(), file.toStdWString().c_str()) != CURLE_OK)
        return kDownloadFailed;
    QFile downloaded(file);
    if (!downloaded.open(QIODevice::ReadOnly) || downloaded.readAll() != "contract content")
        return kDownloadFailed;
    if (http->GetCurrentProcess() != 100)
        return kProgressFailed;

    const unsigned char bytes[] = {'f', 'o', 'o'};
    // Zm9v is the base64 form of the three bytes f, o, o.
    if (CTorvianHttp::sc_base64Encode(bytes, 3) != "Zm9v")
        return kBase64Failed;

    http->sc_appendHeader("X-Kovara-Plugin: contract");
    if (http->sc_put((base + "/echo").c_str(), "from=plugin", response) != CURLE_OK
        || response.find("X-Kovara-Plugin: contract") == std::string::npos)
        return kPutFailed;
    return kPassed;
}
