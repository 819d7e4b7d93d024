#pragma once

// Whether a socket can be read or written without waiting: for connections that
// are driven from an event loop (a database connection made in the background).
namespace kovara::platform {

// True when socket is ready for reading (bWrite false) or writing (bWrite true),
// or has failed (the next call on it then says why). Never waits.
bool socketReady(int socket, bool bWrite);

}  // namespace kovara::platform
