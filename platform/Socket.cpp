/*
 * Polls a single socket with a zero timeout, through WSAPoll on Windows and poll elsewhere, to
 * learn whether reading or writing would proceed without waiting.
 */
#include "platform/Socket.h"

#if defined(_WIN32)
#  include <winsock2.h>
#else
#  include <poll.h>
#endif

namespace kovara::platform {

bool socketReady(int socket, bool bWrite)
{
    if (socket < 0)
        return true;
#if defined(_WIN32)
    WSAPOLLFD entry{};
    entry.fd = SOCKET(socket);
    entry.events = bWrite ? POLLWRNORM : POLLRDNORM;
    return WSAPoll(&entry, 1, 0) != 0;
#else
    pollfd entry{};
    entry.fd = socket;
    entry.events = bWrite ? POLLOUT : POLLIN;
    // A poll error returns -1, which also differs from 0, so failures count as ready too.
    return ::poll(&entry, 1, 0) != 0;
#endif
}

}  // namespace kovara::platform
