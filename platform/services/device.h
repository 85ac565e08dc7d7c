// Device and application facts, links and quitting.
//
// Every fact has an override so that tests and headless runs see fixed values; an override
// stays until cleared with ResetOverrides().
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/datetime.h"

namespace fp {

class Device {
 public:
  // The graphics renderer's name as the driver reports it; the renderer sets it once it has a
  // context. Without one (headless runs) it is "Footplate Headless".
  static std::string GraphicsDeviceName();
  static void SetGraphicsDeviceName(std::string name);
  // Total system memory in megabytes from /proc/meminfo (0 when it cannot be read).
  static int SystemMemoryMB();
  static void SetSystemMemoryMB(std::optional<int> megabytes);
  // Whether the network looks reachable: a default route exists in /proc/net/route. Nothing is
  // sent to find out. Headless runs set it to false so that they never depend on the machine.
  static bool NetworkReachable();
  static void SetNetworkReachable(std::optional<bool> reachable);

  // The local date and time now.
  static LocalDateTime Now();
  // Fixes the clock (tests); nullopt lets it run again.
  static void SetNow(std::optional<LocalDateTime> when);
  // Starts the clock at `start` and lets it run by `elapsedSeconds()` (the game's time, so that a
  // headless run's date and time move as its frames do); an empty function clears it.
  static void SetRunningClock(LocalDateTime start, std::function<double()> elapsedSeconds);
  // The culture for dates and times: from LC_ALL / LC_TIME / LANG unless set.
  static Culture CurrentCulture();
  static void SetCulture(std::optional<Culture> culture);

  // The program's version ("0.1.0").
  static std::string ApplicationVersion();

  // Opens an address in the desktop's handler (xdg-open, given the address as one argument and
  // never through a shell). False for an empty address, one starting with '-', or a failed start.
  static bool OpenUrl(std::string_view url);
  // Replaces what OpenUrl does after its checks (tests record the address; headless runs log it).
  static void SetUrlOpener(std::function<bool(const std::string&)> opener);
  // Whether another app is installed; the desktop has no such query, so always false.
  static bool IsAppInstalled(std::string_view packageName);

  // Asks the program to end after the current frame; the frame loop polls QuitRequested().
  static void Quit();
  static bool QuitRequested();

  // Clears every override and the quit request.
  static void ResetOverrides();
};

}  // namespace fp
