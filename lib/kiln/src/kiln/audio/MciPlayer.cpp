#include "kiln/audio/MciPlayer.h"

#include "kiln/audio/AudioDecoder.h"
#include "kiln/audio/AudioEngine.h"
#include "kiln/platform/FileUtils.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace KilnAudio {

using kiln::experimental::AudioDecoder;
using kiln::experimental::AudioEngine;

namespace {
uint64_t g_playCount = 0;
} // namespace

uint64_t MciPlayer::getPlayCount()
{
    return g_playCount;
}

MciPlayer::MciPlayer() = default;

MciPlayer::~MciPlayer()
{
    Close();
}

void MciPlayer::Open(const char* fileName, uint32_t soundId)
{
    if (!fileName || !*fileName) {
        return;
    }
    std::string path = fileName;
    _extension = kiln::FileUtils::getInstance()->getFileExtension(path);
    std::transform(_extension.begin(), _extension.end(), _extension.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    Close();
    // The file opens when a decoder takes it; then its sound is loaded ahead of playing.
    std::unique_ptr<AudioDecoder> decoder(AudioDecoder::createDecoder(path, true));
    if (!decoder || !decoder->open(path) || decoder->getTotalFrames() == 0) {
        return;
    }
    decoder.reset();
    _path = path;
    _opened = true;
    _soundId = soundId;
    _playing = false;
    AudioEngine::preload(path, nullptr, true);
}

bool MciPlayer::startInstance()
{
    bool loop = _times == REPEAT_FOREVER;
    _audioId = AudioEngine::play2d(_path, loop, 1.0f, nullptr, true);
    if (_audioId == AudioEngine::INVALID_AUDIO_ID) {
        return false;
    }
    ++g_playCount;
    int audioId = _audioId;
    AudioEngine::setFinishCallback(
        audioId, [this, audioId](int, const std::string&) { onCompleted(audioId); });
    return true;
}

void MciPlayer::onCompleted(int audioId)
{
    if (audioId != _audioId) {
        return;
    }
    _audioId = -1;
    if (_times != 0 && _times != REPEAT_FOREVER) {
        --_times;
    }
    if (_times != 0 && startInstance()) {
        return;
    }
    _playing = false;
}

void MciPlayer::Play(uint32_t repeatTimes)
{
    if (!_opened) {
        return;
    }
    if (_audioId >= 0) {
        AudioEngine::stop(_audioId);
        _audioId = -1;
    }
    _times = repeatTimes;
    _playing = startInstance();
}

void MciPlayer::Close()
{
    if (_playing) {
        Stop();
    }
    if (_audioId >= 0) {
        AudioEngine::stop(_audioId);
        _audioId = -1;
    }
    _opened = false;
    _playing = false;
}

void MciPlayer::Pause()
{
    if (_opened && _audioId >= 0) {
        AudioEngine::pause(_audioId);
    }
    _playing = false;
}

void MciPlayer::Resume()
{
    // A MIDI file never opens, so there is nothing to resume for one.
    if (!_opened || _extension == ".mid") {
        return;
    }
    if (_audioId >= 0 && AudioEngine::getState(_audioId) == AudioEngine::AudioState::PAUSED) {
        AudioEngine::resume(_audioId);
    }
    _playing = _audioId >= 0;
}

void MciPlayer::Stop()
{
    if (_opened && _audioId >= 0) {
        AudioEngine::stop(_audioId);
        _audioId = -1;
    }
    _playing = false;
    _times = 0;
}

void MciPlayer::Rewind()
{
    if (!_opened) {
        return;
    }
    if (_audioId >= 0) {
        AudioEngine::stop(_audioId);
        _audioId = -1;
    }
    if (_times == 0) {
        _times = 1;
    }
    _playing = startInstance();
}

} // namespace KilnAudio
