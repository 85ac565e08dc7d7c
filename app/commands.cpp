#include "app/commands.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "app/prefs_cli.h"
#include "app/track_share_cli.h"
#include "content/install.h"
#include "platform/core/core.h"

namespace fp::app {

namespace {

// The flags that work on the store alone; returns the exit code when they are all the run does.
std::optional<int> RunStoreCommands(const Options& o, std::unique_ptr<PrefStore>& store) {
  // Every --set-pref is checked before anything is written, so a bad one changes nothing.
  for (const auto& sp : o.setPrefs)
    if (std::string e = CheckSetPref(sp.key, sp.type, sp.value); !e.empty()) {
      std::fprintf(stderr, "footplate: %s\n", e.c_str());
      return 2;
    }

  // Printing alone only reads: a damaged file is reported, never moved, a missing one not made.
  if (o.printPrefs && o.setPrefs.empty())
    return PrintPrefs(*PrefStore::ReadFile(Paths::UserDataDir() / PrefStore::FileName), stdout);

  store = PrefStore::OpenDefault();
  Prefs::Use(store.get());

  if (!o.setPrefs.empty()) {
    for (const auto& sp : o.setPrefs) ApplySetPref(*store, sp.key, sp.type, sp.value);
    if (!SaveWithRetries(*store)) {
      std::fprintf(stderr, "footplate: --set-pref: could not save: %s\n", SaveProblem(*store).c_str());
      return 1;
    }
  }
  if (o.printPrefs) return PrintPrefs(*store, stdout);
  if (o.exportTrack || o.importTrack) {
    if (Paths::AssetDir().empty()) {
      std::fprintf(stderr, "footplate: %s\n", Paths::AssetDirProblem().c_str());
      return 1;
    }
    content::InstallGame();  // the track files' features are read by the subsystems that draw them
    if (o.exportTrack) return ExportTrack(*store, o.exportTrack->track, o.exportTrack->file);
    return ImportTrack(*store, o.importTrack->track, o.importTrack->file, o.replace);
  }
  // Only preferences were asked for: nothing else to run.
  if (!o.setPrefs.empty() && !o.headless && o.scene.empty() && !o.frames && !o.seconds && o.scriptFile.empty())
    return 0;
  return std::nullopt;
}

// What a game needs from the command line and the machine; returns the exit code when it is
// missing.
std::optional<int> CheckRunNeeds(const Options& o, InputScript& script) {
  if (Paths::AssetDir().empty()) {
    std::fprintf(stderr, "footplate: %s\n", Paths::AssetDirProblem().c_str());
    return 1;
  }

  // A picture asked for into a folder that is not there is a typing slip, not a folder to make.
  for (const auto& shot : o.screenshots) {
    const std::filesystem::path folder = std::filesystem::path(shot.file).parent_path();
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
      std::fprintf(stderr, "footplate: --screenshot %s: the folder %s does not exist\n", shot.file.c_str(),
                   folder.string().c_str());
      return 2;
    }
  }

  if (!o.scriptFile.empty()) {
    std::string error;
    if (!LoadInputScript(o.scriptFile, script, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 2;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> HandleCommands(const Options& o, std::unique_ptr<PrefStore>& store, InputScript& script) {
  if (const std::optional<int> exit = RunStoreCommands(o, store)) return exit;
  return CheckRunNeeds(o, script);
}

bool SaveWithRetries(PrefStore& store) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(6);
  for (auto wait = std::chrono::milliseconds(100);; wait = std::min(wait * 2, std::chrono::milliseconds(1000))) {
    if (store.Save()) return true;
    if (!store.IsFileBacked() || std::chrono::steady_clock::now() + wait > until) return false;
    std::this_thread::sleep_for(wait);
  }
}

std::string SaveProblem(const PrefStore& store) {
  if (!store.SaveError().empty()) return store.SaveError() + " (" + store.FilePath().string() + ")";
  if (!store.Problem().empty()) return store.Problem();
  return "the preferences have no file to go to";
}

}  // namespace fp::app
