// brimvale-backend-standin: the local backend stand-in on 127.0.0.1. Parses its options,
// starts the stand-in and waits for SIGINT or SIGTERM.

#include "standin/BackendStandin.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <pthread.h>

namespace {

int usage(const std::string& message)
{
    std::fprintf(stderr,
        "brimvale-backend-standin: %s\n"
        "usage: brimvale-backend-standin [--port N] [--wamp-port N] [--data DIR] [--tls]\n"
        "         [--state FILE] [--key-file FILE] [--ready-file FILE] [--log FILE]\n",
        message.c_str());
    return 2;
}

bool parsePort(const std::string& text, int& port)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    port = std::stoi(text);
    return port <= 65535;
}

} // namespace

int main(int argc, char** argv)
{
    brimvale::standin::BackendStandin::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--tls") {
            options.tls = true;
            continue;
        }
        if (option != "--port" && option != "--wamp-port" && option != "--data" && option != "--key-file"
            && option != "--ready-file" && option != "--log" && option != "--state")
            return usage("unknown option " + option);
        if (!hasValue)
            return usage(option + " needs a value");
        const std::string value = argv[++i];
        if (option == "--port" && !parsePort(value, options.port))
            return usage("--port " + value + ": not a port (0-65535)");
        if (option == "--wamp-port" && !parsePort(value, options.wampPort))
            return usage("--wamp-port " + value + ": not a port (0-65535)");
        if (option == "--data")
            options.dataDir = value;
        if (option == "--key-file")
            options.keyFile = value;
        if (option == "--ready-file")
            options.readyFile = value;
        if (option == "--log")
            options.logFile = value;
        if (option == "--state")
            options.stateFile = value;
    }

    // Signals go to the waiting thread below only: block them before any thread starts.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    brimvale::standin::BackendStandin standin;
    if (!standin.start(options)) {
        std::fprintf(stderr, "brimvale-backend-standin: %s\n", standin.error().c_str());
        return standin.failure() == brimvale::standin::BackendStandin::Failure::Listen ? 1 : 2;
    }
    int received = 0;
    sigwait(&signals, &received);
    standin.stop();
    return 0;
}
