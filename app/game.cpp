#include "app/game.h"

#include <memory>
#include <optional>

#include "app/commands.h"
#include "app/frame_loop.h"
#include "app/world_assembly.h"
#include "platform/core/core.h"
#include "platform/prefs/prefs.h"

namespace fp::app {

int RunGame(const Options& o) {
  // A player's terminal stays quiet unless something is wrong; progress lines are for --verbose.
  Log::SetEchoLevel(o.verbose ? LogLevel::Info : LogLevel::Warning);
  if (!o.dataDir.empty()) Paths::SetUserDataDir(o.dataDir);

  std::unique_ptr<PrefStore> store;
  // The store saves on a clean exit; the facade must let go of it first.
  struct ReleaseStore {
    std::unique_ptr<PrefStore>& store;
    ~ReleaseStore() {
      Prefs::Use(nullptr);
      store.reset();
    }
  } releaseStore{store};
  InputScript script;
  if (const std::optional<int> exit = HandleCommands(o, store, script)) return *exit;

  // Declared after the store, which it reads and writes to its last frame.
  Session session;
  if (const std::optional<int> exit = AssembleWorld(o, std::move(script), *store, session)) return *exit;
  return RunFrames(o, session, *store);
}

}  // namespace fp::app
