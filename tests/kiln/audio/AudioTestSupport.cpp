#include "AudioTestSupport.h"

#include "kiln/audio/AudioDecoder.h"
#include "kiln/audio/AudioEngine.h"
#include "kiln/base/Director.h"
#include "kiln/base/Scheduler.h"
#include "support/TempDir.h"

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>

namespace kiln::test {

namespace {
brimvale::test::TempDir& scratch()
{
    static brimvale::test::TempDir dir;
    return dir;
}

bool haveTool(const std::string& tool)
{
    std::string command = "command -v " + tool + " > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

bool run(const std::string& tool, const std::string& command)
{
    if (!haveTool(tool)) {
        ADD_FAILURE() << tool << " is not installed: scripts/install-deps.sh installs it";
        return false;
    }
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << "failed: " << command;
        return false;
    }
    return true;
}

std::string baseName(const ToneSpec& spec)
{
    return "tone_" + std::to_string(static_cast<int>(spec.seconds * 1000)) + "ms_" + std::to_string(spec.rate)
        + "_" + std::to_string(spec.channels) + "ch_" + std::to_string(spec.frequency);
}

std::map<std::string, std::string>& made()
{
    static std::map<std::string, std::string> files;
    return files;
}
} // namespace

std::string scratchPath(const std::string& name)
{
    return scratch().file(name);
}

std::string makeToneWav(const ToneSpec& spec)
{
    std::string path = scratch().file(baseName(spec) + ".wav");
    if (made().count(path)) {
        return path;
    }
    std::string command = "sox -n -r " + std::to_string(spec.rate) + " -c " + std::to_string(spec.channels)
        + " -b 16 '" + path + "' synth " + std::to_string(spec.seconds) + " sine "
        + std::to_string(spec.frequency) + " vol 0.5";
    if (!run("sox", command)) {
        return std::string();
    }
    made()[path] = path;
    return path;
}

std::string makeToneOgg(const ToneSpec& spec)
{
    std::string path = scratch().file(baseName(spec) + ".ogg");
    if (made().count(path)) {
        return path;
    }
    std::string wav = makeToneWav(spec);
    if (wav.empty() || !run("oggenc", "oggenc -Q -q 4 -o '" + path + "' '" + wav + "'")) {
        return std::string();
    }
    made()[path] = path;
    return path;
}

std::string makeToneMp3(const ToneSpec& spec)
{
    std::string path = scratch().file(baseName(spec) + ".mp3");
    if (made().count(path)) {
        return path;
    }
    std::string wav = makeToneWav(spec);
    if (wav.empty() || !run("lame", "lame --quiet -b 128 '" + wav + "' '" + path + "'")) {
        return std::string();
    }
    made()[path] = path;
    return path;
}

void AudioEngineTest::TearDown()
{
    experimental::AudioEngine::end();
    experimental::AudioDecoder::setFactory(nullptr);
    EngineTest::TearDown();
}

bool AudioEngineTest::pumpUntil(const std::function<bool()>& done, double seconds)
{
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    auto last = std::chrono::steady_clock::now();
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        auto now = std::chrono::steady_clock::now();
        scheduler->update(std::chrono::duration<float>(now - last).count());
        last = now;
    }
    return true;
}

void AudioEngineTest::pumpFor(double seconds)
{
    pumpUntil([] { return false; }, seconds);
}

} // namespace kiln::test
