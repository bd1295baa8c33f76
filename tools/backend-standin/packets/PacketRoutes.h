#pragma once

#include "http/LoopbackHttpServer.h"
#include "packets/PacketBackend.h"

namespace brimvale::standin {

// Serves the command-packet endpoint of `backend` on `server` (before start()):
// - through the HTTP server at server.url(PacketBackend::kPath): whole answers, stalls
//   and cut bodies. The HTTP library always writes a status line, so a dropped answer
//   is cut there before its first body byte.
// - on the raw listener at server.rawUrl(PacketBackend::kPath): every fault as scripted,
//   a dropped answer closing the connection without a status line. A stall there ends
//   early when the client hangs up, so the next connection is not held behind it.
// The backend must outlive the server's threads (stop the server first).
void servePackets(LoopbackHttpServer& server, PacketBackend& backend);

} // namespace brimvale::standin
