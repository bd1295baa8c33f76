#include "support/LoopbackHttpServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace brimvale::test {

namespace {

// argv: body file, status, then header name/value pairs. Prints "PORT n" once listening
// and one "REQ path|etag" line per request.
const char* const kServerScript = R"PY(
import http.server, sys
body = open(sys.argv[1], 'rb').read()
status = int(sys.argv[2])
headers = list(zip(sys.argv[3::2], sys.argv[4::2]))
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        print('REQ %s|%s' % (self.path, self.headers.get('If-None-Match', '')), flush=True)
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(('127.0.0.1', 0), Handler)
print('PORT %d' % server.server_address[1], flush=True)
server.serve_forever()
)PY";

} // namespace

LoopbackHttpServer::LoopbackHttpServer(const Answer& answer)
{
    char pattern[] = "/tmp/brimvale-http-body-XXXXXX";
    const int descriptor = mkstemp(pattern);
    if (descriptor < 0)
        return;
    close(descriptor);
    _bodyFile = pattern;
    std::ofstream(_bodyFile, std::ios::binary) << answer.body;

    std::vector<std::string> arguments { "python3", "-u", "-c", kServerScript, _bodyFile,
        std::to_string(answer.status) };
    for (const auto& [name, value] : answer.headers) {
        arguments.push_back(name);
        arguments.push_back(value);
    }
    int out[2];
    if (pipe(out) != 0)
        return;
    _pid = fork();
    if (_pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        execvp("python3", argv.data());
        _exit(127);
    }
    close(out[1]);
    _output = out[0];
    std::string line;
    char c = 0;
    while (read(_output, &c, 1) == 1 && c != '\n')
        line += c;
    if (line.rfind("PORT ", 0) == 0)
        _port = std::atoi(line.c_str() + 5);
    fcntl(_output, F_SETFL, fcntl(_output, F_GETFL) | O_NONBLOCK);
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    if (_pid > 0) {
        kill(_pid, SIGTERM);
        waitpid(_pid, nullptr, 0);
    }
    if (_output >= 0)
        close(_output);
    if (!_bodyFile.empty())
        std::remove(_bodyFile.c_str());
}

std::string LoopbackHttpServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

std::vector<std::string> LoopbackHttpServer::requests()
{
    char chunk[512];
    ssize_t got = 0;
    while (_output >= 0 && (got = read(_output, chunk, sizeof chunk)) > 0)
        _pending.append(chunk, static_cast<size_t>(got));
    size_t end = 0;
    while ((end = _pending.find('\n')) != std::string::npos) {
        const std::string line = _pending.substr(0, end);
        _pending.erase(0, end + 1);
        if (line.rfind("REQ ", 0) == 0)
            _requests.push_back(line.substr(4));
    }
    return _requests;
}

} // namespace brimvale::test
