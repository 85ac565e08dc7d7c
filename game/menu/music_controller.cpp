/*
 * Keeps a single music player alive across scene loads and turns its audio source on or off to
 * suit the active scene. Awake registers the first instance and retires later ones, which the
 * other callbacks skip through duplicate_. Update then compares the scene's position and StopMusic
 * with the state of the source in each frame.
 */
#include "game/menu/music_controller.h"

namespace fp {

namespace {
Handle<MusicController>& TheInstance() {
  static Handle<MusicController> instance;
  return instance;
}
}  // namespace

MusicController* MusicController::Instance() { return TheInstance().get(); }

bool MusicController::isPlaying() const {
  const AudioSource* source = MusicSource.get();
  return source && source->isActiveAndEnabled() && source->isPlaying();
}

void MusicController::Awake() {
  // Every menu scene carries a player; the first one keeps playing across them.
  if (MusicController* other = Instance(); other && other != this) {
    duplicate_ = true;
    gameObject()->SetActive(false);
    world().Destroy(gameObject());
    return;
  }
  TheInstance() = this;
  world().DontDestroyOnLoad(gameObject());
}

void MusicController::Start() {
  if (duplicate_) return;
  if (!MusicSource) MusicSource = GetComponent<AudioSource>();
  AudioSource* source = MusicSource.get();
  if (!source) {
    Log::Warning("MusicController found null MusicSource");
    return;
  }
  if (Whistle) source->PlayOneShot(Whistle, 0.8f);
}

void MusicController::Update() {
  if (duplicate_) return;
  const SceneManager& scenes = world().scenes();
  if (scenes.activeSceneName() == "Menu3d") StopMusic = false;
  AudioSource* source = MusicSource.get();
  if (!source) return;
  const int position = scenes.activeSceneIndex();
  // Position 8 still plays and position 9 does not; a negative position counts as outside the
  // menu.
  const bool on = position >= 0 && position <= kLastMenuScene && !StopMusic;
  if (source->enabled() != on) source->SetEnabled(on);
}

void MusicController::OnDestroy() {
  // A retired duplicate must not clear the handle, or the surviving player could no longer be
  // found.
  if (!duplicate_ && Instance() == this) TheInstance() = nullptr;
}

}  // namespace fp
