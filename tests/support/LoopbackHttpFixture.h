#pragma once

#include "cert/TestCertificate.h"
#include "http/LoopbackHttpServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace brimvale::test {

// The scripted routes the network tests share:
//   /echo                          method, target, path, headers and body as JSON
//   /status/<n>                    answers status n with the text "status <n>"
//   /chunks/<count>/<size>/<ms>    a chunked answer of count chunks of size bytes, ms apart
//   /gzip                          a gzip-encoded answer (kGzipText once decoded)
//   /gzip-corrupt                  claims gzip, is not
//   /redirect/<n>                  302 to /redirect/<n-1>; /redirect/0 answers "done"
//   /stall/<ms>                    answers "stalled" after ms (or when the server stops)
//   /trickle                       16 bytes every 20 ms until the client goes or the server stops
//   /cut                           Content-Length 100, then 10 bytes and the connection closes
//   /many-headers/<n>              n extra headers "X-Many-<i>: <i>"
// and on the raw listener (server.rawUrl): /drop reads the request and closes without an
// answer. The catch-all (addCatchAllRoute) echoes absolute-form targets, as a proxy
// receives them, and answers 404 to everything else.
void addScriptedRoutes(standin::LoopbackHttpServer& server);
void addCatchAllRoute(standin::LoopbackHttpServer& server);
extern const char* const kGzipText;

// Starts a plain and a TLS loopback server on first use (with the scripted routes, the
// fixture's own routes and the catch-all) and stops them in TearDown. The TLS server's
// certificate is certificate(); otherCertificate() is an unrelated one for wrong-pin
// cases. URLs use the host "localhost", which the certificate names.
class LoopbackHttpFixture : public ::testing::Test {
protected:
    void TearDown() override;

    standin::LoopbackHttpServer& server(bool tls);
    standin::LoopbackHttpServer& plainServer() { return server(false); }
    standin::LoopbackHttpServer& tlsServer() { return server(true); }
    const standin::TestCertificate& certificate();
    const standin::TestCertificate& otherCertificate();
    TempDir& tempDir() { return temp; }

    // Derived fixtures add their handlers here; they come before the scripted routes.
    virtual void addRoutes(standin::LoopbackHttpServer&) { }

private:
    TempDir temp;
    std::unique_ptr<standin::TestCertificate> trusted;
    std::unique_ptr<standin::TestCertificate> other;
    std::unique_ptr<standin::LoopbackHttpServer> servers[2];
};

} // namespace brimvale::test
