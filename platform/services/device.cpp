/*
 * Answers questions about the machine and opens links. The getters that can be overridden look for
 * a stored override first and read the system only when there is none. The overrides and the quit
 * flag share one static object, which the setters write and ResetOverrides replaces whole.
 * Readings of /proc are not kept, so each call without an override reads the file again.
 */
#include "platform/services/device.h"

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/core/log.h"

extern char** environ;

#ifndef FOOTPLATE_VERSION
#define FOOTPLATE_VERSION "0.0.0"
#endif

namespace fp {

namespace {
struct Overrides {
  std::string graphicsName;
  std::optional<int> memory;
  std::optional<bool> reachable;
  std::optional<LocalDateTime> now;
  std::optional<LocalDateTime> clockStart;
  std::function<double()> clockElapsed;
  std::optional<Culture> culture;
  std::function<bool(const std::string&)> opener;
  bool quit = false;
};
// Built on first use, so even a setter that runs during static initialisation finds it
// constructed.
Overrides& O() {
  static Overrides o;
  return o;
}

// True means only that the process started, not that a page opened. posix_spawnp returns its error
// number directly instead of setting errno, which is why rc goes to strerror.
bool SpawnXdgOpen(const std::string& url) {
  std::string program = "xdg-open";
  std::string arg = url;
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  if (rc != 0) {
    Log::Warning("Device.OpenUrl could not start xdg-open: " + std::string(std::strerror(rc)));
    return false;
  }
  // Reap it off the main thread: some desktops keep xdg-open until the browser closes.
  std::thread([pid] {
    int status = 0;
    // Without this wait the finished child would stay behind as a zombie.
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}
}  // namespace

std::string Device::GraphicsDeviceName() {
  return O().graphicsName.empty() ? std::string("Footplate Headless") : O().graphicsName;
}
void Device::SetGraphicsDeviceName(std::string name) { O().graphicsName = std::move(name); }

int Device::SystemMemoryMB() {
  // Presence decides, not value, so an override of 0 counts.
  if (O().memory) return *O().memory;
  std::ifstream in("/proc/meminfo");
  std::string label;
  long long kib = 0;
  std::string unit;
  // "MemTotal: 16384000 kB" gives 16384000 / 1024 = 16000. A line without a unit would upset the
  // three-part reading, but Linux lists MemTotal first.
  while (in >> label >> kib >> unit)
    if (label == "MemTotal:") return static_cast<int>(kib / 1024);
  return 0;
}
void Device::SetSystemMemoryMB(std::optional<int> megabytes) { O().memory = megabytes; }

bool Device::NetworkReachable() {
  if (O().reachable) return *O().reachable;
  // Destination 00000000 is the default route; without one nothing outside is reachable.
  std::ifstream in("/proc/net/route");
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string iface, destination;
    if (fields >> iface >> destination && destination == "00000000" && iface != "lo") return true;
  }
  return false;
}
void Device::SetNetworkReachable(std::optional<bool> reachable) { O().reachable = reachable; }

LocalDateTime Device::Now() {
  // A fixed moment wins over the running clock, and that over the system clock.
  if (O().now) return *O().now;
  if (O().clockStart && O().clockElapsed) return AddSeconds(*O().clockStart, O().clockElapsed());
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  // tm counts years from 1900 and months from 0: 124 and 2 become 2024 and 3.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}
void Device::SetNow(std::optional<LocalDateTime> when) { O().now = when; }
void Device::SetRunningClock(LocalDateTime start, std::function<double()> elapsedSeconds) {
  // Must test the function before the next line moves it away.
  O().clockStart = elapsedSeconds ? std::optional<LocalDateTime>(start) : std::nullopt;
  O().clockElapsed = std::move(elapsedSeconds);
}

Culture Device::CurrentCulture() { return O().culture ? *O().culture : CultureFromEnvironment(); }
void Device::SetCulture(std::optional<Culture> culture) { O().culture = std::move(culture); }

std::string Device::ApplicationVersion() { return FOOTPLATE_VERSION; }

bool Device::OpenUrl(std::string_view url) {
  if (url.empty()) {
    Log::Warning("Device.OpenUrl found an empty address");
    return false;
  }
  // xdg-open would take a leading dash as an option of its own.
  if (url.front() == '-') {
    Log::Warning("Device.OpenUrl refused an address starting with '-': " + std::string(url));
    return false;
  }
  const std::string address(url);
  // The opener comes after both checks, so it receives only addresses xdg-open would have been
  // given.
  if (O().opener) return O().opener(address);
  return SpawnXdgOpen(address);
}
void Device::SetUrlOpener(std::function<bool(const std::string&)> opener) { O().opener = std::move(opener); }

bool Device::IsAppInstalled(std::string_view) { return false; }

void Device::Quit() { O().quit = true; }
bool Device::QuitRequested() { return O().quit; }

// Assigning a fresh object also clears fields added to Overrides later.
void Device::ResetOverrides() { O() = Overrides{}; }

}  // namespace fp
