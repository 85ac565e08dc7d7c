// The screenshot writer says when a picture did not reach the disk, with the reason.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "platform/render/texture.h"

namespace fp {
namespace {

// A fresh folder under the system's temporary folder, removed when the test ends.
struct ScratchDir {
  // The process id and the caller's name in the folder name keep test binaries that run at the
  // same time out of each other's files.
  explicit ScratchDir(const std::string& name)
      : path(std::filesystem::temp_directory_path() / ("fp-png-" + std::to_string(::getpid()) + "-" + name)) {
    // Clears what an earlier process with the same id may have left behind, so the test starts
    // from an empty folder.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~ScratchDir() {
    // The error_code overload does not throw on a failed removal; an exception leaving a
    // destructor would end the whole test program.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

FrameImage SmallPicture() {
  FrameImage image;
  image.width = 64;
  image.height = 48;
  // The casts wrap at 256, so red at pixel 37 is 259 - 256 = 3. The varied pixels also give the
  // file some content for the size check.
  for (int i = 0; i < image.width * image.height; ++i)
    image.pixels.push_back(Color32(static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i * 13), 90, 255));
  return image;
}

TEST(WritePng, WritesAWholePictureThatStartsWithThePngSignature) {
  const ScratchDir scratch("ok");
  const auto& dir = scratch.path;
  // Nothing has made "nested" yet, so the writer has to create the parent folder itself.
  const auto file = dir / "nested" / "shot.png";
  std::string error;
  ASSERT_TRUE(WritePng(SmallPicture(), file, &error)) << error;
  std::ifstream in(file, std::ios::binary);
  char signature[8] = {};
  in.read(signature, 8);
  // The first byte of a PNG signature is not a letter, so the comparison starts at the second.
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  EXPECT_GT(std::filesystem::file_size(file), 100u);
}

TEST(WritePng, FailuresComeBackWithTheirReason) {
  const ScratchDir scratch("bad");
  const auto& dir = scratch.path;
  { std::ofstream(dir / "plain-file") << "x"; }
  // On Linux /dev/full opens normally and then refuses the data, so that case covers a failure
  // after the open.
  const struct {
    const char* name;
    std::filesystem::path path;
    FrameImage image;
    const char* reason;
  } cases[] = {
      {"full disk", "/dev/full", SmallPicture(), "No space left on device"},
      {"folder where a file is", dir / "plain-file" / "shot.png", SmallPicture(), "cannot create the folder"},
      {"a folder as the file", dir, SmallPicture(), "cannot open the file"},
      {"no picture", dir / "empty.png", FrameImage{}, "no picture to write"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(WritePng(c.image, c.path, &error));
    EXPECT_NE(error.find(c.path.string() + ": "), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // The refusal must not leave an empty file behind either.
  EXPECT_FALSE(std::filesystem::exists(dir / "empty.png"));
}

}  // namespace
}  // namespace fp
