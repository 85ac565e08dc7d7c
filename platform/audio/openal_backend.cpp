// The OpenAL Soft mixer. The only file of the game that includes an AL header.
//
// Our frame is left-handed with Z forward, OpenAL's is right-handed with -Z forward: the two
// agree once z is negated, for positions and for the listener's at/up vectors alike.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/core/log.h"

namespace fp {

namespace {

// Negating twice gives the value back, so the debug getters use the same helper to return to the
// game's frame.
ALfloat Z(float z) { return -z; }

// Sound travels 343 m/s; a world unit is 1/0.6 m (the speedometer's scale).
constexpr ALfloat kSpeedOfSound = 343.0f * 0.6f;

// The reverb's entry points, which the library hands out at run time.
struct Efx {
  LPALGENEFFECTS GenEffects = nullptr;
  LPALDELETEEFFECTS DeleteEffects = nullptr;
  LPALEFFECTI Effecti = nullptr;
  LPALEFFECTF Effectf = nullptr;
  LPALGENAUXILIARYEFFECTSLOTS GenSlots = nullptr;
  LPALDELETEAUXILIARYEFFECTSLOTS DeleteSlots = nullptr;
  LPALAUXILIARYEFFECTSLOTI Sloti = nullptr;
  LPALAUXILIARYEFFECTSLOTF Slotf = nullptr;

  // True only when all eight entry points were found, so code that runs after a successful load
  // need not test them one by one.
  bool Load(ALCdevice* device) {
    if (alcIsExtensionPresent(device, "ALC_EXT_EFX") != ALC_TRUE) return false;
    GenEffects = reinterpret_cast<LPALGENEFFECTS>(alGetProcAddress("alGenEffects"));
    DeleteEffects = reinterpret_cast<LPALDELETEEFFECTS>(alGetProcAddress("alDeleteEffects"));
    Effecti = reinterpret_cast<LPALEFFECTI>(alGetProcAddress("alEffecti"));
    Effectf = reinterpret_cast<LPALEFFECTF>(alGetProcAddress("alEffectf"));
    GenSlots = reinterpret_cast<LPALGENAUXILIARYEFFECTSLOTS>(alGetProcAddress("alGenAuxiliaryEffectSlots"));
    DeleteSlots = reinterpret_cast<LPALDELETEAUXILIARYEFFECTSLOTS>(alGetProcAddress("alDeleteAuxiliaryEffectSlots"));
    Sloti = reinterpret_cast<LPALAUXILIARYEFFECTSLOTI>(alGetProcAddress("alAuxiliaryEffectSloti"));
    Slotf = reinterpret_cast<LPALAUXILIARYEFFECTSLOTF>(alGetProcAddress("alAuxiliaryEffectSlotf"));
    return GenEffects && DeleteEffects && Effecti && Effectf && GenSlots && DeleteSlots && Sloti && Slotf;
  }
};

// A 16-bit stereo WAV file written as the mix comes; the sizes in its header are filled in when
// it closes.
class WavFile {
 public:
  // The header goes out at once with zero frames. This reserves its 44 bytes, so the samples that
  // follow land in the right place.
  bool Open(const std::string& path, int frequency) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    frequency_ = frequency;
    WriteHeader(0);
    return true;
  }
  // Until this runs the header still says zero frames; the real count is known only now.
  ~WavFile() {
    if (!file_) return;
    WriteHeader(frames_);
    std::fclose(file_);
  }
  void Write(const int16_t* interleaved, std::size_t frames) {
    // A block counts towards the header only when it was written whole. One frame is a left and a
    // right sample.
    if (file_ && std::fwrite(interleaved, sizeof(int16_t) * 2, frames, file_) == frames) frames_ += frames;
  }

 private:
  void WriteHeader(std::size_t frames) {
    const auto u32 = [this](uint32_t v) { std::fwrite(&v, 4, 1, file_); };
    const auto u16 = [this](uint16_t v) { std::fwrite(&v, 2, 1, file_); };
    // A frame is two channels of two bytes: 48000 frames make 192000 bytes of data, and the size
    // field after RIFF then says 192036.
    const uint32_t data = static_cast<uint32_t>(frames * 4);
    std::fseek(file_, 0, SEEK_SET);
    std::fwrite("RIFF", 1, 4, file_);
    // The 36 bytes are what follows this field in the header: 4 for WAVE, 24 for the format chunk
    // and 8 for the data chunk's name and size.
    u32(36 + data);
    std::fwrite("WAVEfmt ", 1, 8, file_);
    u32(16);
    u16(1);  // PCM
    u16(2);
    u32(static_cast<uint32_t>(frequency_));
    // Bytes per second, then below it bytes per frame and bits per sample. All three must agree
    // with the 16-bit stereo frames that Write takes.
    u32(static_cast<uint32_t>(frequency_ * 4));
    u16(4);
    u16(16);
    std::fwrite("data", 1, 4, file_);
    u32(data);
    // Back to the end, so that the next Write appends instead of overwriting the samples.
    std::fseek(file_, 0, SEEK_END);
  }

  std::FILE* file_ = nullptr;
  int frequency_ = kRecordingFrequency;
  std::size_t frames_ = 0;
};

// What the loopback recorder adds to a backend: the library's mixing call and the file.
struct Recorder {
  LPALCRENDERSAMPLESSOFT Render = nullptr;
  WavFile File;
  double Owed = 0.0;           // game seconds not yet mixed
  std::vector<int16_t> Chunk;  // one block of mixed frames, sized once
};

// Owns the device, its context and a fixed pool of sources; a voice number is an index into that
// pool. Starting a voice fetches or uploads the clip's buffer, attaches it and applies the
// parameters, and later updates push the parameters again. With a recorder the same voices are
// mixed by Advance, as game time passes, into a WAV file. Public methods that touch the library
// call Bind first, and the private helpers rely on that.
class OpenALBackend final : public AudioBackend {
 public:
  OpenALBackend(ALCdevice* device, ALCcontext* context, int voices, std::unique_ptr<Recorder> recorder = nullptr)
      : device_(device), context_(context), recorder_(std::move(recorder)) {
    Bind();
    floatFormats_ = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
    // With the rolloff of 1 that Apply sets, a spatial sound's gain falls as minDistance over
    // distance: with a minDistance of 2 it is 0.25 at 8 units. Nearer than minDistance it stays at
    // 1, and past maxDistance it falls no further.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alSpeedOfSound(kSpeedOfSound);
    alGetError();
    OpenReverb();
    // A device may give fewer sources than we ask for; the pool is whatever it gave.
    for (int i = 0; i < voices; ++i) {
      ALuint s = 0;
      alGenSources(1, &s);
      if (alGetError() != AL_NO_ERROR) break;
      // Send 0 of each source feeds the one shared reverb slot. It is set once here, since
      // starting and updating voices leave the send alone.
      if (reverbSlot_) alSource3i(s, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(reverbSlot_), 0, AL_FILTER_NULL);
      slots_.push_back({s, false, false});
    }
    // Drops the error that ended the loop, so that a later check does not report it as its own.
    alGetError();
    const char* name = alcGetString(device_, ALC_DEVICE_SPECIFIER);
    Log::Info(std::string("AudioSystem opened OpenAL device '") + (name ? name : "?") + "' with " +
              std::to_string(slots_.size()) + " voices");
  }

  // The order matters. OpenAL refuses to delete a buffer that a source still holds, or an effect
  // slot that a source still feeds, so the sources go first. The context must not be current when
  // it is destroyed, and the device closes after it. The recorder, a member, finishes its file
  // after this body.
  ~OpenALBackend() override {
    Bind();
    for (Slot& s : slots_) {
      alSourceStop(s.source);
      alSourcei(s.source, AL_BUFFER, 0);
      alDeleteSources(1, &s.source);
    }
    for (auto& [key, b] : buffers_) alDeleteBuffers(1, &b.buffer);
    for (ALuint b : retired_) alDeleteBuffers(1, &b);
    if (reverbSlot_) {
      efx_.Sloti(reverbSlot_, AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
      efx_.DeleteSlots(1, &reverbSlot_);
      efx_.DeleteEffects(1, &reverbEffect_);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  const char* Name() const override { return recorder_ ? "OpenAL recorder" : "OpenAL"; }
  int VoiceCount() const override { return static_cast<int>(slots_.size()); }

  // Takes the lowest free index, or returns -1 when all are taken. The source keeps its former
  // settings until StartVoice applies new ones.
  int AcquireVoice() override {
    for (std::size_t i = 0; i < slots_.size(); ++i)
      if (!slots_[i].inUse) {
        slots_[i].inUse = true;
        slots_[i].paused = false;
        return static_cast<int>(i);
      }
    return -1;
  }

  void ReleaseVoice(int voice) override {
    Slot* s = At(voice);
    if (!s) return;
    Bind();
    // A buffer can be changed only on a source that is not playing or paused, so the stop comes
    // before the detach.
    alSourceStop(s->source);
    // Detach so that the clip's buffer can be deleted once nobody holds the clip.
    alSourcei(s->source, AL_BUFFER, 0);
    s->inUse = false;
    s->paused = false;
  }

  void StartVoice(int voice, const std::shared_ptr<AudioClip>& clip, double offsetSeconds,
                  const VoiceParams& params) override {
    Slot* s = At(voice);
    // A null clip leaves the voice acquired but never started; VoiceEnded then goes by the
    // caller's model.
    if (!s || !clip) return;
    Bind();
    // If this source still holds an outdated buffer of the same clip, that buffer cannot be
    // deleted yet, and BufferFor moves it to the retired list.
    const ALuint buffer = BufferFor(clip);
    alSourceStop(s->source);
    alSourcei(s->source, AL_BUFFER, static_cast<ALint>(buffer));
    Apply(s->source, params);
    // Set before playing, the offset takes effect as the source starts. This is how a sound that
    // ran on without a voice comes in at its current place.
    if (offsetSeconds > 0.0) alSourcef(s->source, AL_SEC_OFFSET, static_cast<ALfloat>(offsetSeconds));
    alSourcePlay(s->source);
    s->paused = false;
    // Pausing works only on a playing source, so a sound that must begin paused is started first
    // and paused at once. Otherwise it would stay in the initial state.
    if (params.paused) {
      alSourcePause(s->source);
      s->paused = true;
    }
    // The library keeps its first error until it is read, so one check covers the calls above.
    if (const ALenum err = alGetError(); err != AL_NO_ERROR)
      Log::Warning("AudioSystem could not start clip '" + clip->name + "' (OpenAL error " + std::to_string(err) + ")");
  }

  void UpdateVoice(int voice, const VoiceParams& params) override {
    Slot* s = At(voice);
    if (!s) return;
    Bind();
    Apply(s->source, params);
    // Acts only when the wish changes: playing a source that already plays would restart it from
    // the beginning.
    if (params.paused != s->paused) {
      if (params.paused)
        alSourcePause(s->source);
      else
        alSourcePlay(s->source);  // resumes a paused source where it was
      s->paused = params.paused;
    }
  }

  // The mixer's own state decides, not the game-time model: a source still playing has not ended
  // even when modelEnded is true, and a paused one has not either. The model counts only for a
  // voice number out of range or a source that was never started.
  bool VoiceEnded(int voice, bool modelEnded) override {
    Slot* s = At(voice);
    if (!s) return modelEnded;
    Bind();
    ALint state = AL_STOPPED;
    alGetSourcei(s->source, AL_SOURCE_STATE, &state);
    return state == AL_STOPPED || (state == AL_INITIAL && modelEnded);
  }

  void SetListener(Vector3 p, const Quaternion& rotation, float gain) override {
    Bind();
    const Vector3 f = rotation * Vector3::forward();
    const Vector3 u = rotation * Vector3::up();
    // The library expects the forward vector first, then the up vector, in one array of six.
    const ALfloat orientation[6] = {f.x, f.y, Z(f.z), u.x, u.y, Z(u.z)};
    alListener3f(AL_POSITION, p.x, p.y, Z(p.z));
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, std::max(gain, 0.0f));
  }

  void SetListenerVelocity(Vector3 v) override {
    Bind();
    alListener3f(AL_VELOCITY, v.x, v.y, Z(v.z));
  }

  void SetReverb(const ReverbSettings& r) override {
    // Settings equal to the last ones are skipped, as is everything when no reverb slot could be
    // made.
    if (!reverbSlot_ || r == reverb_) return;
    reverb_ = r;
    Bind();
    // The limits are the ranges the effect accepts; a value outside them would be refused and the
    // old one kept. A decay time of 0.05 becomes 0.1, while reverb_ keeps the 0.05 that was asked
    // for.
    efx_.Effectf(reverbEffect_, AL_EAXREVERB_DENSITY, std::clamp(r.density, 0.0f, 1.0f));
    efx_.Effectf(reverbEffect_, AL_EAXREVERB_DIFFUSION, std::clamp(r.diffusion, 0.0f, 1.0f));
    efx_.Effectf(reverbEffect_, AL_EAXREVERB_DECAY_TIME, std::clamp(r.decayTime, 0.1f, 20.0f));
    efx_.Effectf(reverbEffect_, AL_EAXREVERB_DECAY_HFRATIO, std::clamp(r.highDecayRatio, 0.1f, 2.0f));
    efx_.Effectf(reverbEffect_, AL_EAXREVERB_REFLECTIONS_GAIN, std::clamp(r.reflectionsGain, 0.0f, 3.16f));
    efx_.Effectf(reverbEffect_, AL_EAXREVERB_REFLECTIONS_DELAY, std::clamp(r.reflectionsDelay, 0.0f, 0.3f));
    efx_.Effectf(reverbEffect_, AL_EAXREVERB_LATE_REVERB_GAIN, std::clamp(r.lateGain, 0.0f, 10.0f));
    efx_.Effectf(reverbEffect_, AL_EAXREVERB_LATE_REVERB_DELAY, std::clamp(r.lateDelay, 0.0f, 0.1f));
    // The slot holds a copy of the effect: it takes the new settings only when set again.
    efx_.Sloti(reverbSlot_, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(reverbEffect_));
    // The wet gain belongs to the slot, not to the effect, so it is set separately.
    efx_.Slotf(reverbSlot_, AL_EFFECTSLOT_GAIN, std::clamp(r.wetGain, 0.0f, 1.0f));
    if (const ALenum err = alGetError(); err != AL_NO_ERROR)
      Log::Warning("AudioSystem could not set the reverb (OpenAL error " + std::to_string(err) + ")");
  }

  // Turns game time into mixed frames, so the recording follows the game's clock and not the real
  // one. Owed is counted in frames, and its fraction carries over to the next call: 2500.5 owed
  // frames are mixed as 1024, 1024 and 452, and 0.5 stays.
  void Advance(double seconds) override {
    // Written as a negated comparison so that a NaN is turned away too.
    if (!recorder_ || !(seconds > 0.0)) return;
    Bind();
    recorder_->Owed += seconds * kRecordingFrequency;
    // The chunk holds two samples per frame, so its 2048 values make 1024 frames.
    const std::size_t chunkFrames = recorder_->Chunk.size() / 2;
    while (recorder_->Owed >= 1.0) {
      const std::size_t frames = std::min(chunkFrames, static_cast<std::size_t>(recorder_->Owed));
      recorder_->Render(device_, recorder_->Chunk.data(), static_cast<ALCsizei>(frames));
      recorder_->File.Write(recorder_->Chunk.data(), frames);
      recorder_->Owed -= static_cast<double>(frames);
    }
  }

  void ReleaseUnusedClips() override {
    Bind();
    for (auto it = buffers_.begin(); it != buffers_.end();) {
      if (it->second.clip.expired()) {
        alDeleteBuffers(1, &it->second.buffer);
        it = buffers_.erase(it);
      } else {
        ++it;
      }
    }
    // Buffers replaced while a source still played them; a source still attached refuses.
    std::erase_if(retired_, [](ALuint b) {
      // Clears older errors, so that the check below sees only this deletion. A buffer that is
      // refused stays in the list for the next call.
      alGetError();
      alDeleteBuffers(1, &b);
      return alGetError() == AL_NO_ERROR;
    });
  }

  // Reads the state back from the library instead of repeating what was sent, so it shows what the
  // source really holds: a gain of -1 reads as 0 because Apply clamped it.
  VoiceDebugInfo DebugVoice(int voice) const override {
    VoiceDebugInfo info;
    const Slot* s = voice >= 0 && voice < VoiceCount() ? &slots_[static_cast<std::size_t>(voice)] : nullptr;
    if (!s) return info;
    Bind();
    ALint state = AL_INITIAL, buffer = 0, looping = 0, relative = 0;
    alGetSourcei(s->source, AL_SOURCE_STATE, &state);
    alGetSourcei(s->source, AL_BUFFER, &buffer);
    alGetSourcei(s->source, AL_LOOPING, &looping);
    alGetSourcei(s->source, AL_SOURCE_RELATIVE, &relative);
    alGetSourcef(s->source, AL_GAIN, &info.gain);
    alGetSourcef(s->source, AL_PITCH, &info.pitch);
    ALfloat x = 0, y = 0, z = 0;
    alGetSource3f(s->source, AL_POSITION, &x, &y, &z);
    info.position = {x, y, Z(z)};
    alGetSource3f(s->source, AL_VELOCITY, &x, &y, &z);
    info.velocity = {x, y, Z(z)};
    info.looping = looping == AL_TRUE;
    // The reverse of Apply, which makes a source relative to the listener exactly when the sound
    // is not spatial.
    info.spatial = relative == AL_FALSE;
    switch (state) {
      case AL_PLAYING:
        info.state = VoiceState::Playing;
        break;
      case AL_PAUSED:
        info.state = VoiceState::Paused;
        break;
      case AL_STOPPED:
        info.state = VoiceState::Stopped;
        break;
      default:
        info.state = VoiceState::Initial;
        break;
    }
    // Sources know only buffer numbers, so the name is found by search. A retired buffer is no
    // longer in the map, and a voice still playing one gets no name.
    for (const auto& [key, b] : buffers_)
      if (static_cast<ALint>(b.buffer) == buffer) info.clipName = b.name;
    return info;
  }

  ListenerDebugInfo DebugListener() const override {
    Bind();
    ListenerDebugInfo info;
    // The orientation starts as the library's default, looking along its -Z with +Y up.
    ALfloat x = 0, y = 0, z = 0, o[6] = {0, 0, -1, 0, 1, 0};
    alGetListenerf(AL_GAIN, &info.gain);
    alGetListener3f(AL_POSITION, &x, &y, &z);
    alGetListenerfv(AL_ORIENTATION, o);
    info.position = {x, y, Z(z)};
    info.forward = {o[0], o[1], Z(o[2])};
    alGetListener3f(AL_VELOCITY, &x, &y, &z);
    info.velocity = {x, y, Z(z)};
    // The reverb comes from our own copy, as it was asked for before clamping.
    info.reverb = reverb_;
    return info;
  }

 private:
  struct Slot {
    ALuint source;
    bool inUse;
    // The pause state last asked for, which UpdateVoice compares with the new wish.
    bool paused;
  };
  struct Buffer {
    // Weak, so that the cache does not keep a clip alive; once it expires, ReleaseUnusedClips
    // drops the entry.
    std::weak_ptr<AudioClip> clip;
    ALuint buffer = 0;
    // The clip's version at upload; a different one now means that its samples changed.
    uint64_t version = 0;
    std::string name;
  };

  // One reverb for everything, since the listener is in one place at a time; the open air until
  // told otherwise. Without the extension sounds stay dry.
  void OpenReverb() {
    if (!efx_.Load(device_)) return;
    alGetError();
    efx_.GenEffects(1, &reverbEffect_);
    efx_.Effecti(reverbEffect_, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
    if (alGetError() != AL_NO_ERROR) {
      efx_.DeleteEffects(1, &reverbEffect_);
      return;
    }
    efx_.GenSlots(1, &reverbSlot_);
    if (alGetError() != AL_NO_ERROR) {
      // A slot of zero is how the constructor, SetReverb and the destructor know that there is no
      // reverb.
      reverbSlot_ = 0;
      efx_.DeleteEffects(1, &reverbEffect_);
      return;
    }
    reverb_.decayTime = -1.0f;  // differs from every setting, so that the first one is applied
    SetReverb(reverb::kOpenAir);
  }

  // Two backends (two worlds in one test process) share the process-wide current context.
  void Bind() const {
    // Switches only when another context is current.
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
  }
  Slot* At(int voice) {
    // Null for a number out of range, including the -1 of a failed AcquireVoice.
    return voice >= 0 && voice < VoiceCount() ? &slots_[static_cast<std::size_t>(voice)] : nullptr;
  }

  // Both branches write the relative flag, position, velocity and rolloff, so a source reused for
  // another kind of sound keeps nothing of the old placement.
  static void Apply(ALuint src, const VoiceParams& p) {
    alSourcef(src, AL_GAIN, std::max(p.gain, 0.0f));
    alSourcef(src, AL_PITCH, std::max(p.pitch, 0.0f));
    alSourcei(src, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    if (p.spatial) {
      alSourcei(src, AL_SOURCE_RELATIVE, AL_FALSE);
      alSource3f(src, AL_POSITION, p.position.x, p.position.y, Z(p.position.z));
      alSource3f(src, AL_VELOCITY, p.velocity.x, p.velocity.y, Z(p.velocity.z));
      alSourcef(src, AL_REFERENCE_DISTANCE, std::max(p.minDistance, 0.01f));
      // Keeps the limits in order: a minDistance of 5 with a maxDistance of 3 gives 5 for both,
      // and the sound then has full gain at any distance.
      alSourcef(src, AL_MAX_DISTANCE, std::max(p.maxDistance, p.minDistance));
      alSourcef(src, AL_ROLLOFF_FACTOR, 1.0f);
    } else {
      // Glued to the listener: no distance, no panning.
      alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
      alSource3f(src, AL_POSITION, 0.0f, 0.0f, 0.0f);
      alSource3f(src, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
      alSourcef(src, AL_ROLLOFF_FACTOR, 0.0f);
    }
  }

  // The clip's buffer, uploaded on first use and again whenever its samples changed.
  ALuint BufferFor(const std::shared_ptr<AudioClip>& clip) {
    // Creates an empty entry on first use; its zero buffer leads straight to the upload below.
    Buffer& b = buffers_[clip.get()];
    // The key is a bare address, which a new clip may get after an old one is freed. Comparing the
    // owners keeps the new clip from playing the old one's samples.
    const bool sameClip = !b.clip.expired() && b.clip.lock() == clip;
    if (b.buffer && sameClip && b.version == clip->version()) return b.buffer;
    // A changed clip gets a new buffer instead of a refill, because the library refuses new data
    // for a buffer that a source still holds.
    if (b.buffer) {
      alGetError();
      alDeleteBuffers(1, &b.buffer);
      if (alGetError() != AL_NO_ERROR) retired_.push_back(b.buffer);  // still attached somewhere
      b.buffer = 0;
    }
    alGenBuffers(1, &b.buffer);
    Upload(b.buffer, *clip);
    // Recorded even when the upload failed, so a clip that cannot be uploaded is not tried again
    // until its version changes.
    b.clip = clip;
    b.version = clip->version();
    b.name = clip->name;
    return b.buffer;
  }

  void Upload(ALuint buffer, const AudioClip& clip) {
    const bool stereo = clip.channels() == 2;
    if (clip.format() == SampleFormat::Int16 || floatFormats_) {
      const ALenum format = clip.format() == SampleFormat::Int16
                                ? (stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16)
                                : (stereo ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32);
      // The library copies the samples during this call, so neither the clip's memory nor the
      // temporary array below has to outlive it.
      alBufferData(buffer, format, clip.data(), static_cast<ALsizei>(clip.byteSize()), clip.frequency());
    } else {
      // Without float support the samples are scaled to 16 bits and the fraction is cut off: 0.5
      // becomes 16383. The channels of a frame stay side by side.
      std::vector<int16_t> pcm(static_cast<std::size_t>(clip.samples() * clip.channels()));
      for (int i = 0; i < clip.samples(); ++i)
        for (int c = 0; c < clip.channels(); ++c)
          pcm[static_cast<std::size_t>(i * clip.channels() + c)] = static_cast<int16_t>(clip.Sample(i, c) * 32767.0f);
      alBufferData(buffer, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                   static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip.frequency());
    }
    if (const ALenum err = alGetError(); err != AL_NO_ERROR)
      Log::Warning("AudioSystem could not upload clip '" + clip.name + "' (OpenAL error " + std::to_string(err) + ")");
  }

  ALCdevice* device_;
  ALCcontext* context_;
  // Null when playing to a real device; its presence changes the name and lets Advance mix.
  std::unique_ptr<Recorder> recorder_;
  Efx efx_;
  ALuint reverbEffect_ = 0, reverbSlot_ = 0;
  ReverbSettings reverb_;
  bool floatFormats_ = false;
  std::vector<Slot> slots_;
  std::unordered_map<const AudioClip*, Buffer> buffers_;
  // Buffers that could not be deleted when their clip changed. ReleaseUnusedClips tries them
  // again, and the destructor deletes the rest.
  std::vector<ALuint> retired_;
};

// Variadic like the handler ALSA calls; says nothing.
extern "C" void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

// OpenAL and the ALSA library under it print their probing to the terminal on every start,
// nine lines on a machine without a sound card. The game reports what it found in one line of
// its own, so both are told to keep quiet (unless the player asked OpenAL for its log).
void QuietSoundLibraries() {
  // A static initialiser runs once per process, however many backends are made.
  static const bool done = [] {
    // The last argument keeps a level the player has already set. This must come before the first
    // OpenAL call, since the library reads the variable when it starts up.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // Loading ALSA ahead of OpenAL gives both the same copy, with our handler in it.
    if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL)) {
      using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
      using SetHandler = int (*)(Handler);
      // The library is left open on purpose: closing it could unload the copy that holds our
      // handler. Without ALSA the step is skipped.
      if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(SilentAlsaError);
    }
    return true;
  }();
  (void)done;
}

}  // namespace

// Asks for as many effect sends as a source can have: the reverb needs one.
constexpr ALCint kOneSend[] = {ALC_MAX_AUXILIARY_SENDS, 1, 0};

// Null means no device or no context, with nothing left open; CreateAudioBackend builds its
// fallback on that. On success the backend owns both.
std::unique_ptr<AudioBackend> CreateOpenALAudioBackend(int voices) {
  QuietSoundLibraries();
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) return nullptr;
  ALCcontext* context = alcCreateContext(device, kOneSend);
  if (!context) {
    alcCloseDevice(device);
    return nullptr;
  }
  alcMakeContextCurrent(context);
  return std::make_unique<OpenALBackend>(device, context, voices > 0 ? voices : 1);
}

std::unique_ptr<AudioBackend> CreateOpenALRecorder(const std::string& wavPath, std::string& error, int voices) {
  QuietSoundLibraries();
  if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
    error = "this OpenAL cannot mix into a file (no ALC_SOFT_loopback)";
    return nullptr;
  }
  // No device exists yet, so the entry points are asked for with a null one.
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto recorder = std::make_unique<Recorder>();
  recorder->Render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  ALCdevice* device = open && recorder->Render ? open(nullptr) : nullptr;
  if (!device) {
    error = "OpenAL's loopback device did not open";
    return nullptr;
  }
  // The format must match WavFile's header and the chunk's layout, because the mixed samples are
  // written to the file unconverted. The final 0 ends the list.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_SHORT_SOFT,
                               ALC_FREQUENCY,
                               kRecordingFrequency,
                               ALC_MAX_AUXILIARY_SENDS,
                               1,
                               0};
  ALCcontext* context = alcCreateContext(device, attributes);
  if (!context) {
    alcCloseDevice(device);
    error = "OpenAL cannot mix 16-bit stereo at " + std::to_string(kRecordingFrequency) + " Hz";
    return nullptr;
  }
  // The file is opened last, so a failure in OpenAL does not empty a recording already at that
  // path.
  if (!recorder->File.Open(wavPath, kRecordingFrequency)) {
    alcDestroyContext(context);
    alcCloseDevice(device);
    error = "cannot write " + wavPath + ": " + std::strerror(errno);
    return nullptr;
  }
  recorder->Chunk.assign(1024 * 2, 0);
  alcMakeContextCurrent(context);
  return std::make_unique<OpenALBackend>(device, context, voices > 0 ? voices : 1, std::move(recorder));
}

}  // namespace fp
