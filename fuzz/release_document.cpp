// A signed release document as a server sends it in "Release": any bytes, checked
// against an element and a key ring that none of them was signed with.
#include "fuzz/FuzzSupport.h"
#include "host/upgrade/release/ReleaseCheck.h"
#include "host/upgrade/release/ReleaseDocument.h"
#include "host/upgrade/release/ReleaseKeys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool silenced = (kovara::fuzz::silenceQtMessages(), true);
    (void)silenced;
    const QByteArray bytes = kovara::fuzz::bytesOf(data, size);
    kovara::upgrade::ReleaseDocument document;
    if (kovara::upgrade::parseReleaseDocument(bytes, document))
        kovara::upgrade::formatReleaseDocument(document);

    // The same bytes as a key text and as a signed element.
    kovara::upgrade::ReleaseKeys keys;
    keys.setPublicKeys(bytes);
    ModuleVersion element;
    element.strID = document.id;
    element.strRelease = QString::fromUtf8(bytes);
    element.strSignature = QString::fromLatin1(bytes.left(88));
    kovara::upgrade::ReleaseRules rules;
    rules.channel = QStringLiteral("stable");
    rules.now = QDateTime::currentDateTimeUtc();
    kovara::upgrade::checkSignedRelease(element, keys, rules, document);
    return 0;
}
