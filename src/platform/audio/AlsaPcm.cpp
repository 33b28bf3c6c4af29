// ALSA PCM devices: open, hardware and software parameters, the period
// queue and the device lists.
#include "platform/audio/AlsaPcm.h"

#include <alsa/asoundlib.h>

#include <cerrno>
#include <cstring>

namespace velto::platform {
namespace {

snd_pcm_t* Pcm(void* pcm) { return static_cast<snd_pcm_t*>(pcm); }

// Installed as ALSA's error handler; it drops the message, while the failing call still returns
// its error code.
void Quiet(const char*, int, const char*, int, const char*, ...) {}

// Rate, period and buffer go in as wishes and come out as what the device took. Each step narrows
// the choices left for the next, so the period is settled before the buffer and has precedence
// over it. After the first error the remaining steps are passed over and that error is returned.
int SetHardware(snd_pcm_t* pcm, unsigned& rate, snd_pcm_uframes_t& period, snd_pcm_uframes_t& buffer) {
  snd_pcm_hw_params_t* hw = nullptr;
  snd_pcm_hw_params_alloca(&hw);
  int error = snd_pcm_hw_params_any(pcm, hw);
  if (error >= 0) error = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED);
  if (error >= 0) error = snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16_LE);
  if (error >= 0) error = snd_pcm_hw_params_set_channels(pcm, hw, 2);
  if (error >= 0) error = snd_pcm_hw_params_set_rate_near(pcm, hw, &rate, nullptr);
  if (error >= 0) error = snd_pcm_hw_params_set_period_size_near(pcm, hw, &period, nullptr);
  if (error >= 0) error = snd_pcm_hw_params_set_buffer_size_near(pcm, hw, &buffer);
  if (error >= 0) error = snd_pcm_hw_params(pcm, hw);
  if (error >= 0) snd_pcm_hw_params_get_period_size(hw, &period, nullptr);
  if (error >= 0) snd_pcm_hw_params_get_buffer_size(hw, &buffer);
  return error;
}

// At most `buffer` frames can be queued, so a start threshold one above it is out of reach: a
// buffer of 1024 gives 1025. Playback therefore waits for Start however much is written.
int SetSoftware(snd_pcm_t* pcm, snd_pcm_uframes_t period, snd_pcm_uframes_t buffer) {
  snd_pcm_sw_params_t* sw = nullptr;
  snd_pcm_sw_params_alloca(&sw);
  int error = snd_pcm_sw_params_current(pcm, sw);
  if (error >= 0) error = snd_pcm_sw_params_set_avail_min(pcm, sw, period);
  // Started by us, never by the first write.
  if (error >= 0) error = snd_pcm_sw_params_set_start_threshold(pcm, sw, buffer + 1);
  if (error >= 0) error = snd_pcm_sw_params(pcm, sw);
  return error;
}

}  // namespace

// Works on a local handle and fills the members only when every step has succeeded. As the old
// device is closed first, a failed Open leaves the object closed, not on its former device.
int AlsaPcm::Open(const std::string& name, PcmStream stream, unsigned rate, unsigned periodFrames, unsigned periods) {
  Close();
  QuietAlsaMessages();
  snd_pcm_t* pcm = nullptr;
  const snd_pcm_stream_t direction = stream == PcmStream::Playback ? SND_PCM_STREAM_PLAYBACK : SND_PCM_STREAM_CAPTURE;
  int error = snd_pcm_open(&pcm, name.c_str(), direction, SND_PCM_NONBLOCK);
  if (error < 0) return error;
  snd_pcm_uframes_t period = periodFrames;
  // Fewer than two periods are raised to two, so that one can be filled while the other plays: 256
  // frames with periods 1 asks for 512, with periods 3 for 768.
  snd_pcm_uframes_t buffer = static_cast<snd_pcm_uframes_t>(periodFrames) * (periods < 2 ? 2 : periods);
  error = SetHardware(pcm, rate, period, buffer);
  if (error >= 0) error = SetSoftware(pcm, period, buffer);
  if (error >= 0) error = snd_pcm_prepare(pcm);
  if (error < 0) {
    snd_pcm_close(pcm);
    return error;
  }
  pcm_ = pcm;
  stream_ = stream;
  rate_ = rate;
  periodFrames_ = static_cast<unsigned>(period);
  bufferFrames_ = static_cast<unsigned>(buffer);
  return 0;
}

// Does nothing on a closed device, so the destructor and Open can call it freely. Rate and sizes
// keep the last device's values.
void AlsaPcm::Close() {
  if (pcm_ == nullptr) return;
  snd_pcm_drop(Pcm(pcm_));
  snd_pcm_close(Pcm(pcm_));
  pcm_ = nullptr;
}

int AlsaPcm::Start() { return pcm_ == nullptr ? -EBADFD : snd_pcm_start(Pcm(pcm_)); }

int AlsaPcm::Drop() {
  if (pcm_ == nullptr) return -EBADFD;
  const int error = snd_pcm_drop(Pcm(pcm_));
  // A dropped stream has to be prepared again before it accepts frames or a start.
  return error < 0 ? error : snd_pcm_prepare(Pcm(pcm_));
}

long AlsaPcm::Available() {
  if (pcm_ == nullptr) return -EBADFD;
  snd_pcm_sframes_t frames = snd_pcm_avail_update(Pcm(pcm_));
  // -EPIPE is an underrun or overrun, -ESTRPIPE a suspended device. Recovery from an overrun
  // leaves the stream prepared but not running, and capture would then gather no frames, so it is
  // started here. Playback has an empty queue at that point; the caller has to write and call
  // Start again.
  if (frames == -EPIPE || frames == -ESTRPIPE) {
    const int error = snd_pcm_recover(Pcm(pcm_), static_cast<int>(frames), 1);
    if (error < 0) return error;
    if (stream_ == PcmStream::Capture) snd_pcm_start(Pcm(pcm_));
    frames = snd_pcm_avail_update(Pcm(pcm_));
  }
  return frames;
}

long AlsaPcm::Write(const std::int16_t* frames, unsigned long count) {
  if (pcm_ == nullptr) return -EBADFD;
  const snd_pcm_sframes_t done = snd_pcm_writei(Pcm(pcm_), frames, count);
  // A full queue is no error but 0 frames done. Other errors, an underrun among them, go back to
  // the caller unrecovered; Available does the recovery.
  return done == -EAGAIN ? 0 : done;
}

long AlsaPcm::Read(std::int16_t* frames, unsigned long count) {
  if (pcm_ == nullptr) return -EBADFD;
  const snd_pcm_sframes_t done = snd_pcm_readi(Pcm(pcm_), frames, count);
  return done == -EAGAIN ? 0 : done;
}

long AlsaPcm::Delay() {
  if (pcm_ == nullptr) return -EBADFD;
  snd_pcm_sframes_t delay = 0;
  const int error = snd_pcm_delay(Pcm(pcm_), &delay);
  return error < 0 ? error : delay;
}

std::string AlsaPcm::CardInfo() const {
  if (pcm_ == nullptr) return {};
  snd_pcm_info_t* info = nullptr;
  snd_pcm_info_alloca(&info);
  if (snd_pcm_info(Pcm(pcm_), info) < 0) return {};
  // The card number is negative for a device not tied to one card; the text is then the device's
  // name alone.
  const int card = snd_pcm_info_get_card(info);
  std::string text = snd_pcm_info_get_name(info);
  char* name = nullptr;
  if (card >= 0 && snd_card_get_longname(card, &name) == 0 && name != nullptr) {
    text += ", ";
    text += name;
    std::free(name);
  }
  return text;
}

std::string AlsaPcm::ErrorText(int code) { return snd_strerror(code); }

std::vector<std::string> AlsaPcmNames(PcmStream stream, std::size_t limit) {
  std::vector<std::string> names;
  QuietAlsaMessages();
  void** hints = nullptr;
  if (snd_device_name_hint(-1, "pcm", &hints) < 0 || hints == nullptr) return names;
  const char* unwanted = stream == PcmStream::Playback ? "Input" : "Output";
  for (void** hint = hints; *hint != nullptr && names.size() < limit; ++hint) {
    char* name = snd_device_name_get_hint(*hint, "NAME");
    char* io = snd_device_name_get_hint(*hint, "IOID");
    // A hint without IOID serves both directions, so a device is left out only when it names the
    // opposite one.
    if (name != nullptr && (io == nullptr || std::strcmp(io, unwanted) != 0)) names.emplace_back(name);
    std::free(name);
    std::free(io);
  }
  snd_device_name_free_hint(hints);
  return names;
}

// Calls on a closed AlsaPcm return -EBADFD, so they count as a gone device too.
bool AlsaDeviceGone(int code) { return code == -ENODEV || code == -EBADFD || code == -ENXIO; }

void QuietAlsaMessages() { snd_lib_error_set_handler(Quiet); }

}  // namespace velto::platform
