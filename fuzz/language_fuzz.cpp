// Language tables: any file gives a table or one error, never a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "platform/i18n/i18n.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fp::Log::SetEcho(false);
  // The reader takes a file: one per process, in memory where the system has a place for it.
  static const std::filesystem::path file =
      (std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path()) /
      ("fp-fuzz-language-" + std::to_string(::getpid()) + ".json");
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
  fp::TextTable table;
  std::string error;
  if (!fp::I18n::LoadTable(file, table, error) && error.empty()) __builtin_trap();
  return 0;
}
