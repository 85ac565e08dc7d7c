// The ImGui painter on a real GL 3.3 context: what it draws lands where the layout says. Needs
// a display (run under xvfb-run on machines without one); skipped otherwise. With
// FOOTPLATE_UI_SHOT=FILE.png it also writes the frame, to look at the glyphs.
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "platform/ui/imgui_painter.h"
#include "platform/ui/style.h"
#include "tests/platform/ui/ui_fixture.h"

namespace fp::testing {
namespace {

class PaintTest : public UiTest {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") || SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display for a GL context";
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    window_ = SDL_CreateWindow("ui", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) GTEST_SKIP() << SDL_GetError();
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) GTEST_SKIP() << SDL_GetError();
    ui->SetScreenSize({kW, kH});
  }
  void TearDown() override {
    painter_.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  // Paints one frame into the back buffer and reads it, top row first.
  std::vector<uint8_t> PaintFrame() {
    glViewport(0, 0, kW, kH);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    painter_->Paint(kW, kH);
    std::vector<uint8_t> px(static_cast<size_t>(kW) * kH * 4);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    std::vector<uint8_t> flipped(px.size());
    for (int y = 0; y < kH; ++y)
      std::copy_n(&px[static_cast<size_t>(kH - 1 - y) * kW * 4], kW * 4, &flipped[static_cast<size_t>(y) * kW * 4]);
    return flipped;
  }
  // Pixel at x, y from the bottom left, as the interface counts.
  static const uint8_t* At(const std::vector<uint8_t>& px, int x, int y) {
    return &px[(static_cast<size_t>(kH - 1 - y) * kW + x) * 4];
  }

  static constexpr int kW = 1280, kH = 720;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::unique_ptr<ImGuiPainter> painter_;
};

TEST_F(PaintTest, DrawsImagesTextControlsAndTheGuiPass) {
  painter_ = std::make_unique<ImGuiPainter>(*ui);
  std::string error;
  ASSERT_TRUE(painter_->Init(error)) << error;

  Canvas* canvas = MakeCanvas("Hud");
  auto* red = MakeAt<ui::Image>("Red", canvas, {40, 40, 100, 60});
  red->color = Color::red();
  auto picture = Picture::Solid("Blue", 4, 4, Color32(0, 0, 255));
  MakeAt<ui::Image>("Picture", canvas, {200, 40, 100, 60})->sprite = picture;
  MakeAt<Slider>("Throttle", canvas, {40, 140, 400, 40})->SetValueWithoutNotify(0.5f);
  MakeAt<Toggle>("Metric", canvas, {500, 140, 40, 40})->isOn = true;
  auto* dropdown = MakeAt<Dropdown>("Language", canvas, {600, 140, 200, 40});
  dropdown->options = {"Polski", "Русский", "中文"};
  const char* lines[] = {
      "English: Drive the train",     "Deutsch: Zug fahren – Größe", "Español: ¡Conduce el tren!",
      "Français: Conduire le train",  "Italiano: Guida il treno",    "Polski: Prowadź pociąg, źdźbło",
      "Português: Conduza o comboio", "Русский: Ведите поезд",       "中文：驾驶火车"};
  for (int i = 0; i < 9; ++i) {
    auto* t = MakeAt<Text>("Line" + std::to_string(i), canvas, {40, 660 - 44.0f * i, 1000, 40});
    t->text = lines[i];
    t->fontSize = 28;
    t->color = Color::white();
  }
  auto* gui = Make("Gui")->AddComponent<GuiProbe>();
  gui->body = [] { GUI::Button({1000, 600, 200, 60}, "GUI"); };
  Frames(1);

  // A text no table held gets its glyphs baked for the next frame instead of fallback marks.
  PaintFrame();
  const std::vector<uint8_t> px = PaintFrame();
  EXPECT_TRUE(painter_->fonts().HasGlyph(U'火'));
  if (const char* shot = std::getenv("FOOTPLATE_UI_SHOT")) stbi_write_png(shot, kW, kH, 4, px.data(), kW * 4);
  const uint8_t* r = At(px, 90, 70);
  EXPECT_GT(r[0], 200);
  EXPECT_LT(r[1], 50);
  const uint8_t* b = At(px, 250, 70);
  EXPECT_LT(b[0], 50);
  EXPECT_GT(b[2], 200);
  EXPECT_EQ(At(px, 170, 70)[0], 0) << "between the images nothing is drawn";
  // The GUI button (top-left 1000, 600) is painted: its face is grey, not the cleared black.
  EXPECT_GT(At(px, 1010, kH - 610)[0], 20);
  // Its caption is drawn after its face, in the same command list, so it shows on top.
  int caption = 0;
  for (int y = kH - 660; y < kH - 600; ++y)
    for (int x = 1000; x < 1200; ++x) caption += At(px, x, y)[0] > 200;
  EXPECT_GT(caption, 30);
  // Every line of text put light pixels in its band.
  for (int i = 0; i < 9; ++i) {
    int lit = 0;
    const int y0 = 660 - 44 * i;
    for (int y = y0; y < y0 + 40; ++y)
      for (int x = 40; x < 600; ++x) lit += At(px, x, y)[0] > 128;
    EXPECT_GT(lit, 200) << lines[i];
  }
  EXPECT_TRUE(painter_->fonts().Missing({U'ź', U'Ж', U'驾', U'¡'}).empty());
}

// Every control's face in the one style: the pointer warms it, a press darkens it, a control
// that is switched off fades toward the ground, and only the focused one has the gold ring.
TEST_F(PaintTest, FacesShowTheirStateAndOnlyTheFocusedControlIsRinged) {
  painter_ = std::make_unique<ImGuiPainter>(*ui);
  std::string error;
  ASSERT_TRUE(painter_->Init(error)) << error;
  ui->readInput = false;
  Canvas* canvas = MakeCanvas("Screen");
  enum State { Normal, Hovered, Pressed, Disabled, Focused };
  const char* names[] = {"Normal", "Hovered", "Pressed", "Disabled", "Focused"};
  std::vector<Selectable*> controls;
  for (int i = 0; i < 5; ++i) {
    auto* face = MakeAt<ui::Image>(names[i], canvas, {60.0f + 240.0f * i, 300, 160, 84});
    face->color = ui::style::kFace;
    controls.push_back(face->gameObject()->AddComponent<Button>());
  }
  const Vector2 hoveredAt{60 + 240 + 80, 340}, pressedAt{60 + 480 + 80, 340};
  ui->PointerEvent(hoveredAt, PointerPhase::Move);
  ui->PointerEvent(pressedAt, PointerPhase::Down, 2);
  controls[Disabled]->interactable = false;
  controls[Focused]->focused = true;
  ASSERT_TRUE(controls[Hovered]->isHovered());
  ASSERT_TRUE(controls[Pressed]->isPressed());
  const std::vector<uint8_t> px = PaintFrame();

  auto face = [&](int i) { return At(px, 60 + 240 * i + 80, 342); };
  auto brightness = [](const uint8_t* p) { return p[0] + p[1] + p[2]; };
  EXPECT_GT(brightness(face(Normal)), 650) << "cream";
  EXPECT_LT(face(Hovered)[2], face(Normal)[2] - 20) << "warmer: less blue";
  EXPECT_LT(brightness(face(Pressed)), brightness(face(Normal)) - 60);
  EXPECT_LT(brightness(face(Disabled)), brightness(face(Normal)) - 150);
  EXPECT_EQ(brightness(face(Focused)), brightness(face(Normal))) << "the ring is round the face, not on it";
  // Beside the face's right edge, where the ring runs: gold for the focused one, dark elsewhere.
  for (int i = 0; i < 5; ++i) {
    const uint8_t* beside = At(px, 60 + 240 * i + 160 + 5, 342);
    const bool gold = beside[0] > 200 && beside[1] > 140 && beside[2] < 100;
    EXPECT_EQ(gold, i == Focused) << names[i];
  }
}

}  // namespace
}  // namespace fp::testing
