/*
 * Checks device facts, link opening and the quit request, all reached through static functions.
 * Overrides set there outlive a test body, so the fixture resets them on both sides of each test.
 * Links go to a recording opener in place of the real one.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/services/device.h"

namespace fp {
namespace {

class DeviceTest : public ::testing::Test {
 protected:
  DeviceTest() {
    Log::SetEcho(false);
    Device::ResetOverrides();
  }
  ~DeviceTest() override {
    Device::ResetOverrides();
    Log::SetEcho(true);
  }
};

TEST_F(DeviceTest, FactsHaveHeadlessDefaultsAndTakeOverrides) {
  EXPECT_EQ(Device::GraphicsDeviceName(), "Footplate Headless");
  // The real amount depends on the machine, so only its sign can be checked before the override.
  EXPECT_GT(Device::SystemMemoryMB(), 0) << "read from /proc/meminfo";
  Device::SetGraphicsDeviceName("PowerVR SGX540");
  Device::SetSystemMemoryMB(512);
  Device::SetNetworkReachable(false);
  EXPECT_EQ(Device::GraphicsDeviceName(), "PowerVR SGX540");
  EXPECT_EQ(Device::SystemMemoryMB(), 512);
  EXPECT_FALSE(Device::NetworkReachable());
  Device::SetNow(LocalDateTime{2024, 12, 25, 8, 0, 0});
  EXPECT_EQ(Device::Now().Month, 12);
  EXPECT_FALSE(Device::ApplicationVersion().empty());
  EXPECT_FALSE(Device::IsAppInstalled("com.example.other"));
}

TEST_F(DeviceTest, LinksGoOutAsOneArgumentAndOptionLikeAddressesAreRefused) {
  std::vector<std::string> opened;
  Device::SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  EXPECT_TRUE(Device::OpenUrl("https://example.org/a b;$(rm -rf x)"));
  EXPECT_FALSE(Device::OpenUrl(""));
  EXPECT_FALSE(Device::OpenUrl("--help"));
  // A single entry shows that the refused addresses never reached the opener, and that spaces and
  // shell characters arrive unchanged.
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/a b;$(rm -rf x)"});
}

TEST_F(DeviceTest, QuitIsARequestTheLoopPolls) {
  EXPECT_FALSE(Device::QuitRequested());
  Device::Quit();
  EXPECT_TRUE(Device::QuitRequested());
}

}  // namespace
}  // namespace fp
