/*
 * Paints UiSystem's canvas nodes, the recorded GUI items, open dropdown lists and the frame
 * counter through ImGui's draw lists, and uploads the pictures they use. Init builds the fonts,
 * then the ImGui context, then the GL objects, and gives UiSystem a text measure; Shutdown undoes
 * this, and Paint does nothing outside that span. A Paint lays the frame out, does so again if
 * that turned up glyphs not yet baked, splits the draw commands so that flat shapes read a plain
 * texel, and renders. Init, Paint and Shutdown need the same GL context current.
 */
#include "platform/ui/imgui_painter.h"

#include <algorithm>
#include <cfloat>
#include <unordered_map>

#include <epoxy/gl.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include "platform/ui/style.h"
#include "platform/ui/text_chars.h"
#include "platform/ui/text_layout.h"

namespace fp {

namespace {
ImU32 Col(const Color& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

// A rectangle in ImGui's top-left frame.
struct Box {
  ImVec2 min, max;
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
};
}  // namespace

struct ImGuiPainter::Impl {
  explicit Impl(UiSystem& u) : ui(u) {}

  struct Texture {
    // Weak, so the cache does not keep a picture alive; an expired one marks its texture for
    // deletion.
    std::weak_ptr<const Picture> picture;
    GLuint id = 0;
    uint32_t version = 0;
  };

  UiSystem& ui;
  GLuint plain = 0;  // one white texel, read unfiltered, for the flat-coloured shapes
  const FrameMonitor* monitor = nullptr;
  UiFontAtlas fonts;
  ImGuiContext* context = nullptr;
  bool glReady = false;
  // Set by Paint before any node is drawn, as FromScreen flips y with it: on a screen 720 high, a
  // rectangle from y 100 to 150 runs from 570 to 620.
  float screenH = 0.0f;
  std::unordered_map<const Picture*, Texture> textures;
  // Kept for the painter's life, so that a character the fonts cannot supply is tried once and
  // does not rebuild the atlas in each frame.
  std::set<char32_t> asked;    // characters looked at for missing glyphs
  std::set<char32_t> missing;  // to bake at the next Paint

  ImFont* font() const { return static_cast<ImFontAtlas*>(fonts.native())->Fonts[0]; }

  // Bottom-left screen rectangle to ImGui's frame.
  Box FromScreen(const Rect& r) const { return {{r.x, screenH - r.yMax()}, {r.xMax(), screenH - r.y}}; }
  static Box FromTopLeft(const Rect& r) { return {{r.x, r.y}, {r.xMax(), r.yMax()}}; }

  ImTextureID TextureOf(const std::shared_ptr<const Picture>& p) {
    // Null tells the caller there is nothing to sample: DrawImage then fills a flat rectangle, and
    // a GUI texture item draws nothing. The size test keeps glTexImage2D from reading past the
    // pixels.
    if (!p || p->width <= 0 || p->height <= 0 ||
        p->pixels.size() < static_cast<size_t>(p->width) * static_cast<size_t>(p->height))
      return nullptr;
    Texture& t = textures[p.get()];
    // The map is keyed by address, and a new picture can be allocated where a freed one was. The
    // expired test catches that, and the upload goes into the old GL name instead of leaking it.
    if (t.id == 0 || t.version != p->version || t.picture.expired()) {
      GLint bound = 0;
      glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
      if (t.id == 0) glGenTextures(1, &t.id);
      glBindTexture(GL_TEXTURE_2D, t.id);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p->width, p->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, p->pixels.data());
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
      t.picture = p;
      t.version = p->version;
    }
    return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(t.id));
  }

  // Runs after the frame is rendered, since its draw commands name these textures by GL id. erase
  // returns the next entry, which is why only the other branch steps the iterator.
  void DropUnusedTextures() {
    for (auto it = textures.begin(); it != textures.end();) {
      if (it->second.picture.expired()) {
        glDeleteTextures(1, &it->second.id);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Flat-coloured shapes (boxes, bars, circles and their smoothed rims) read the font picture's
  // white texel through the filter like the glyphs do. Each command's triangles are split into
  // runs, in their order, and the flat runs read a lone white texel unfiltered instead, which a
  // software rasteriser samples at a fraction of the cost; the picture is the same.
  void SplitFlatRuns(ImDrawData* data) {
    if (!plain) return;
    // Shapes that ImGui fills flat copy this exact coordinate into their vertices, so comparing
    // the floats for equality is enough to tell them from glyphs.
    const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
    const ImTextureID atlas = ImGui::GetIO().Fonts->TexID;
    const ImTextureID flat = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(plain));
    for (int l = 0; l < data->CmdListsCount; ++l) {
      ImDrawList* list = data->CmdLists[l];
      ImVector<ImDrawCmd> split;
      for (const ImDrawCmd& cmd : list->CmdBuffer) {
        if (cmd.UserCallback || cmd.TextureId != atlas) {
          split.push_back(cmd);
          continue;
        }
        auto isFlat = [&](unsigned first) {
          for (unsigned k = 0; k < 3; ++k) {
            const ImDrawVert& v = list->VtxBuffer[static_cast<int>(
                cmd.VtxOffset + list->IdxBuffer[static_cast<int>(cmd.IdxOffset + first + k)])];
            if (v.uv.x != white.x || v.uv.y != white.y) return false;
          }
          return true;
        };
        // Walks whole triangles. Twelve indices whose first two triangles are flat and last two
        // are glyphs become two commands of six, at offsets 0 and 6; only the command list
        // changes, not the vertices or indices. Order is kept because overlapping shapes blend in
        // it.
        for (unsigned begin = 0; begin + 2 < cmd.ElemCount;) {
          const bool runFlat = isFlat(begin);
          unsigned end = begin + 3;
          while (end + 2 < cmd.ElemCount && isFlat(end) == runFlat) end += 3;
          ImDrawCmd part = cmd;
          part.IdxOffset = cmd.IdxOffset + begin;
          part.ElemCount = end - begin;
          part.TextureId = runFlat ? flat : atlas;
          split.push_back(part);
          begin = end;
        }
      }
      list->CmdBuffer.swap(split);
    }
  }

  void NoteGlyphs(std::string_view text) {
    for (char32_t c : DecodeUtf8(text)) {
      // ASCII is not checked at all, and insert's second is false for a character already looked
      // at.
      if (c < 0x80 || !asked.insert(c).second) continue;
      if (!fonts.HasGlyph(c)) missing.insert(c);
    }
  }

  float LineWidth(std::string_view line, float size) const {
    return font()->CalcTextSizeA(size, FLT_MAX, 0.0f, line.data(), line.data() + line.size()).x;
  }
  ui::TextWidth Measure() const {
    return [this](std::string_view line, float size) { return LineWidth(line, size); };
  }

  // Laid-out lines drawn in a box (ImGui's top-left frame) at an anchor.
  void DrawLines(ImDrawList* dl, const ui::TextLayout& layout, const Box& box, TextAnchor anchor, const Color& color) {
    if (layout.lines.empty() || layout.sizePx <= 0.0f) return;
    // The anchor's fraction shares out the room left over: at 0.5, text 28 high in a box 40 high
    // starts 6 down. Text larger than the box makes that room negative and overhangs it, at 0.5
    // equally on both sides.
    float y = box.min.y + (box.height() - layout.height()) * VerticalFraction(anchor);
    const ImU32 col = Col(color);
    for (const ui::TextLine& l : layout.lines) {
      const float x = box.min.x + (box.width() - l.width) * HorizontalFraction(anchor);
      dl->AddText(font(), layout.sizePx, ImVec2(x, y), col, l.text.data(), l.text.data() + l.text.size());
      y += layout.sizePx;
    }
  }

  // Text laid out in a box: lines broken at '\n' and, with wrap, at the box's width.
  void DrawText(ImDrawList* dl, std::string_view text, float size, const Box& box, TextAnchor anchor, bool wrap,
                const Color& color) {
    if (text.empty() || size <= 0.0f) return;
    NoteGlyphs(text);
    DrawLines(dl, ui::LayOutText(text, size, box.width(), wrap, Measure()), box, anchor, color);
  }

  // A control's face in the shared style: a shadow it stands on, the face, its rim, and the
  // focus ring round it when the keyboard or a controller is on it.
  void DrawFace(ImDrawList* dl, const Box& b, const ui::style::FaceLook& look, float scale) {
    const float r = ui::style::kCorner * scale;
    const float lift = look.lift * scale;
    // The shadow goes first so that the face covers it, and it fades with the face: a fill alpha
    // of 0.5 gives it 0.175.
    if (lift > 0.0f)
      dl->AddRectFilled({b.min.x, b.min.y + lift}, {b.max.x, b.max.y + lift},
                        Col(Color(0.0f, 0.0f, 0.0f, 0.35f * look.fill.a)), r);
    dl->AddRectFilled(b.min, b.max, Col(look.fill), r);
    dl->AddRect(b.min, b.max, Col(look.edge), r, 0, std::max(1.0f, 1.5f * scale));
    if (look.ring) DrawFocusRing(dl, b, scale);
  }

  static void DrawFocusRing(ImDrawList* dl, const Box& b, float scale) {
    // A stroke is centred on its path, so half its width is added to the gap to keep the inner
    // edge clear of the face. The corner radius grows by the same distance, which keeps the ring
    // parallel to the face's corner.
    const float w = std::max(2.0f, ui::style::kFocusRing * scale);
    const float out = ui::style::kFocusGap * scale + w * 0.5f;
    dl->AddRect({b.min.x - out, b.min.y - out}, {b.max.x + out, b.max.y + out}, Col(ui::style::kAccent),
                ui::style::kCorner * scale + out, 0, w);
  }

  void DrawImage(ImDrawList* dl, const ui::Image& image, const Box& b, const Color& color) {
    Box box = b;
    ImVec2 uv0(0, 0), uv1(1, 1);
    // The box and the texture coordinates are cut by the same share, so a partly filled picture is
    // cropped, not squashed. A vertical fill of 0.25 on a box 100 high leaves the lowest 25
    // pixels, showing v from 0.75 to 1.
    const float fill = Mathf::Clamp01(image.fillAmount);
    if (fill <= 0.0f) return;
    if (image.fillVertical) {
      box.min.y = box.max.y - box.height() * fill;  // fills from the bottom up
      uv0.y = 1.0f - fill;
    } else {
      box.max.x = box.min.x + box.width() * fill;
      uv1.x = fill;
    }
    if (ImTextureID tex = TextureOf(image.sprite)) {
      if (image.mirroredX()) std::swap(uv0.x, uv1.x);
      if (image.mirroredY()) std::swap(uv0.y, uv1.y);
      dl->AddImage(tex, box.min, box.max, uv0, uv1, Col(color));
    } else {
      dl->AddRectFilled(box.min, box.max, Col(color));
    }
  }

  // Picks the drawing by the component's dynamic type, first match first; a node that matches none
  // draws nothing. Toggles with a graphic and buttons with a target get no face here.
  void DrawNode(ImDrawList* dl, const UiNode& n) {
    Box box = FromScreen(n.rect);
    const float scale = n.canvas ? n.canvas->scaleFactor() : 1.0f;
    Component* c = n.element;
    if (auto* image = dynamic_cast<ui::Image*>(c)) {
      if (n.control && !image->sprite && image->fillAmount >= 1.0f) {
        // A plain face of a control is drawn in the shared style rather than tinted.
        DrawFace(dl, box, ui::style::FaceOf(image->color, *n.control), scale);
      } else {
        // A sprite or part-filled image keeps its own look, so focus is shown by a ring added here
        // rather than by DrawFace.
        DrawImage(dl, *image, box, image->color * n.tint);
        if (n.control && n.control->focused) DrawFocusRing(dl, box, scale);
      }
    } else if (auto* text = dynamic_cast<Text*>(c)) {
      if (text->text.empty()) return;
      NoteGlyphs(text->text);
      DrawLines(dl, ui.LayOut(*text, n.rect), box, text->alignment, text->color * n.tint);
    } else if (auto* slider = dynamic_cast<Slider*>(c)) {
      DrawSlider(dl, *slider, n.rect, scale);
    } else if (auto* toggle = dynamic_cast<Toggle*>(c)) {
      if (!toggle->graphic) DrawToggle(dl, *toggle, n.rect, scale);
    } else if (auto* dropdown = dynamic_cast<Dropdown*>(c)) {
      DrawDropdown(dl, *dropdown, n.rect, scale);
    } else if (auto* button = dynamic_cast<Button*>(c)) {
      if (!button->target()) DrawFace(dl, box, ui::style::FaceOf(ui::style::kFace, *button), scale);
    }
  }

  void DrawSlider(ImDrawList* dl, const Slider& s, const Rect& r, float scale) {
    // The track is a bar through the middle, a third of the slider's thickness.
    Rect track = r;
    Rect fill = s.FillRect(r);
    if (s.vertical()) {
      // FillRect gives the filled length; only the position and size across the slider are
      // replaced, so track and fill line up. A slider 30 wide gets a bar 10 wide, 10 in from its
      // left.
      const float w = r.width / 3.0f;
      track.x = fill.x = r.x + (r.width - w) * 0.5f;
      track.width = fill.width = w;
    } else {
      const float h = r.height / 3.0f;
      track.y = fill.y = r.y + (r.height - h) * 0.5f;
      track.height = fill.height = h;
    }
    const ui::style::FaceLook look = ui::style::FaceOf(s.handleColor, s);
    const Box t = FromScreen(track), f = FromScreen(fill), h = FromScreen(s.HandleRect(r));
    const float round = std::min(t.width(), t.height()) * 0.5f;
    dl->AddRectFilled(t.min, t.max, Col(s.trackColor), round);
    dl->AddRectFilled(f.min, f.max, Col(s.interactable ? s.fillColor : look.fill), round);
    const ImVec2 centre((h.min.x + h.max.x) * 0.5f, (h.min.y + h.max.y) * 0.5f);
    const float radius = h.width() * 0.5f;
    if (look.lift > 0.0f)
      dl->AddCircleFilled({centre.x, centre.y + look.lift * scale}, radius, Col(Color(0, 0, 0, 0.35f)), 32);
    dl->AddCircleFilled(centre, radius, Col(look.fill), 32);
    dl->AddCircle(centre, radius, Col(look.edge), 32, std::max(1.0f, 1.5f * scale));
    if (look.ring) {
      const float w = std::max(2.0f, ui::style::kFocusRing * scale);
      dl->AddCircle(centre, radius + ui::style::kFocusGap * scale + w * 0.5f, Col(ui::style::kAccent), 32, w);
    }
  }

  void DrawToggle(ImDrawList* dl, const Toggle& t, const Rect& r, float scale) {
    // The box sits inside its square with a margin, so that on a face of its own it reads as a
    // box to tick rather than a second button.
    const Box square = FromScreen(t.BoxRect(r));
    // A square of 50 pixels loses 11 on each side and leaves a box of 28.
    const float margin = square.width() * 0.22f;
    const Box b{{square.min.x + margin, square.min.y + margin}, {square.max.x - margin, square.max.y - margin}};
    DrawFace(dl, b, ui::style::FaceOf(t.boxColor, t), scale);
    if (!t.isOn) return;
    const float w = b.width();
    const ImVec2 pts[3] = {{b.min.x + w * 0.2f, b.min.y + w * 0.55f},
                           {b.min.x + w * 0.42f, b.min.y + w * 0.75f},
                           {b.min.x + w * 0.8f, b.min.y + w * 0.28f}};
    dl->AddPolyline(pts, 3, Col(t.checkColor), 0, std::max(2.0f, w * 0.12f));
  }

  void DrawDropdown(ImDrawList* dl, const Dropdown& d, const Rect& r, float scale) {
    const Box b = FromScreen(r);
    DrawFace(dl, b, ui::style::FaceOf(d.boxColor, d), scale);
    const float pad = 8.0f * scale;
    const float arrow = r.height * UiSystem::kDropdownArrow;
    // c is the middle of the arrow and arrow is half its width, so the right tip ends pad pixels
    // inside the box.
    const ImVec2 c(b.max.x - pad - arrow, (b.min.y + b.max.y) * 0.5f);
    dl->AddTriangleFilled({c.x - arrow, c.y - arrow * 0.5f}, {c.x + arrow, c.y - arrow * 0.5f},
                          {c.x, c.y + arrow * 0.6f}, Col(d.textColor));
    if (!d.captionText) {
      const std::string shown = d.shownText();
      NoteGlyphs(shown);
      const Box room = FromScreen(UiSystem::DropdownCaptionRoom(d, r, scale));
      DrawLines(dl, ui.LayOutCaption(d, r, shown), room, TextAnchor::MiddleLeft, d.textColor);
    }
  }

  void DrawDropdownList(ImDrawList* dl, const Dropdown& d, const Rect& r, float scale) {
    const float pad = 8.0f * scale;
    for (int i = 0; i < static_cast<int>(d.options.size()); ++i) {
      const Box item = FromScreen(d.ItemRect(r, i));
      const bool chosen = i == d.value;
      dl->AddRectFilled(item.min, item.max,
                        Col(chosen ? Color::Lerp(d.listColor, ui::style::kAccent, 0.35f) : d.listColor));
      const Rect room(d.ItemRect(r, i).x + pad, d.ItemRect(r, i).y, d.ItemRect(r, i).width - 2.0f * pad,
                      d.ItemRect(r, i).height);
      const std::string& entry = d.options[static_cast<size_t>(i)];
      NoteGlyphs(entry);
      DrawLines(
          dl, ui::FitText(entry, d.fontSize * scale, d.fontSize * scale * ui::kCaptionFitFloor, room, false, Measure()),
          FromScreen(room), TextAnchor::MiddleLeft, d.textColor);
    }
    // Needs at least one option, which Paint checks before calling. Taking the smaller top and the
    // larger bottom of the first and last items frames the list whether it runs down or up.
    const Box all = FromScreen(d.ItemRect(r, 0));
    const Box last = FromScreen(d.ItemRect(r, static_cast<int>(d.options.size()) - 1));
    dl->AddRect({all.min.x, std::min(all.min.y, last.min.y)}, {all.max.x, std::max(all.max.y, last.max.y)},
                Col(Color(0.5f, 0.5f, 0.5f, 1.0f)));
  }

  void DrawGuiItem(ImDrawList* dl, const GuiItem& item) {
    // GUI rectangles already count from the top left, so they skip the flip that canvas nodes
    // need.
    const Box b = FromTopLeft(item.rect);
    const GUIStyle& st = item.style;
    const Box inner{{b.min.x + st.padding, b.min.y + st.padding}, {b.max.x - st.padding, b.max.y - st.padding}};
    const Color text = st.textColor * item.color;
    // The driving screens' buttons are the dark glass of the panels, warming to the accent
    // when pointed at, and gold-rimmed when chosen.
    auto buttonFace = [&](const Box& box, bool hot, bool hover, bool on) {
      Color fill = Color::Lerp(ui::style::kPanel, ui::style::kPanelEdge, 0.3f);
      fill.a = 0.9f;
      // Held beats hover, and hover beats chosen, for the fill. The rim is decided apart from it,
      // so a chosen button keeps its accent rim and double width under the pointer.
      if (hot)
        fill = Color::Lerp(fill, ui::style::kInk, 0.6f);
      else if (hover)
        fill = Color::Lerp(fill, ui::style::kAccent, 0.22f);
      else if (on)
        fill = Color::Lerp(fill, ui::style::kPanelEdge, 0.45f);
      dl->AddRectFilled(box.min, box.max, Col(fill * item.color), 5.0f);
      dl->AddRect(box.min, box.max, Col((on || hover ? ui::style::kAccent : ui::style::kPanelEdge) * item.color), 5.0f,
                  0, on ? 2.0f : 1.0f);
    };
    switch (item.kind) {
      case GuiItemKind::Label:
        DrawText(dl, item.text, st.fontSizePx(), inner, st.alignment, st.wordWrap, text);
        break;
      case GuiItemKind::Box:
        dl->AddRectFilled(b.min, b.max, Col(ui::style::kPanel * item.color), 5.0f);
        dl->AddRect(b.min, b.max, Col(ui::style::kPanelEdge * item.color), 5.0f);
        DrawText(dl, item.text, st.fontSizePx(), inner, st.alignment, st.wordWrap, text);
        break;
      case GuiItemKind::Button:
        buttonFace(b, item.hot, item.hover, false);
        DrawText(dl, item.text, st.fontSizePx(), inner, st.alignment, st.wordWrap, text);
        break;
      case GuiItemKind::Texture:
        if (ImTextureID tex = TextureOf(item.picture)) dl->AddImage(tex, b.min, b.max, {0, 0}, {1, 1}, Col(item.color));
        break;
      case GuiItemKind::Toolbar: {
        // The floor of 1 avoids dividing by zero for a toolbar with no entries, whose loop then
        // draws nothing.
        const float cell = b.width() / static_cast<float>(std::max<size_t>(1, item.options.size()));
        for (size_t i = 0; i < item.options.size(); ++i) {
          const Box c{{b.min.x + cell * static_cast<float>(i), b.min.y},
                      {b.min.x + cell * static_cast<float>(i + 1), b.max.y}};
          // item.hot and item.hover speak for the toolbar as a whole, so the cells show only which
          // one is chosen.
          buttonFace(c, false, false, static_cast<int>(i) == item.selected);
          const Box t{{c.min.x + st.padding, c.min.y + st.padding}, {c.max.x - st.padding, c.max.y - st.padding}};
          DrawText(dl, item.options[i], st.fontSizePx(), t, st.alignment, false, text);
        }
        break;
      }
      case GuiItemKind::VerticalSlider: {
        const float w = b.width();
        // Must stay the same size as the thumb in GUI::VerticalSlider, or the drawn thumb would
        // drift from the pointer that drags it.
        const float thumb = std::min(w, b.height());
        const Box track{{b.min.x + w * 0.35f, b.min.y}, {b.max.x - w * 0.35f, b.max.y}};
        dl->AddRectFilled(track.min, track.max, Col(ui::style::kTrack * item.color), 3.0f);
        // Equal ends have no span to divide by, so the thumb rests at the top. With top 10, bottom
        // 0 and value 2.5, t is 0.75, and a slider 120 high with a thumb of 20 draws it 75 down.
        const float t = item.top == item.bottom ? 0.0f : Mathf::InverseLerp(item.top, item.bottom, item.value);
        const float y = b.min.y + (b.height() - thumb) * t;
        buttonFace({{b.min.x, y}, {b.max.x, y + thumb}}, item.hot, item.hover, false);
        break;
      }
    }
  }
};

ImGuiPainter::ImGuiPainter(UiSystem& ui) : impl_(std::make_unique<Impl>(ui)) {}

// Deletes GL objects if Init succeeded, so the GL context must still be current, and the UiSystem
// still alive, when the painter is destroyed.
ImGuiPainter::~ImGuiPainter() { Shutdown(); }

void ImGuiPainter::SetFrameMonitor(const FrameMonitor* monitor) { impl_->monitor = monitor; }

const UiFontAtlas& ImGuiPainter::fonts() const { return impl_->fonts; }

bool ImGuiPainter::Init(std::string& error, const char* glslVersion) {
  Impl& m = *impl_;
  UiFontAtlas::Sources sources;
  if (!UiFontAtlas::FindFonts(sources, error)) return false;
  std::set<char32_t> chars;
  std::string problem;
  if (!CollectTextCharacters(ShippedTextFolders(), chars, problem))
    Log::Warning("ImGuiPainter could not read every text table: " + problem);
  if (!m.fonts.Build(sources, chars, error)) return false;

  // The context borrows the atlas built above and does not own it, so fonts has to outlive the
  // context.
  m.context = ImGui::CreateContext(static_cast<ImFontAtlas*>(m.fonts.native()));
  ImGui::SetCurrentContext(m.context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini next to the game
  io.LogFilename = nullptr;
  if (!ImGui_ImplOpenGL3_Init(glslVersion)) {
    error = "the interface's GL objects could not be set up";
    // A null context marks the painter as not set up, so Paint and Shutdown return at once.
    ImGui::DestroyContext(m.context);
    m.context = nullptr;
    return false;
  }
  m.glReady = true;
  {
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m.plain);
    glBindTexture(GL_TEXTURE_2D, m.plain);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  }
  ImFont* f = m.font();
  // UiSystem measures text with the font that draws it, so layout and drawing agree on widths.
  // Shutdown takes the function back before the context is destroyed.
  m.ui.SetTextMeasure([f](std::string_view text, float size) {
    const ImVec2 s = f->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
    return Vector2{s.x, s.y};
  });
  return true;
}

void ImGuiPainter::Shutdown() {
  Impl& m = *impl_;
  if (!m.context) return;
  ImGui::SetCurrentContext(m.context);
  for (auto& [picture, t] : m.textures) glDeleteTextures(1, &t.id);
  m.textures.clear();
  if (m.plain) glDeleteTextures(1, &m.plain);
  m.plain = 0;
  // The backend keeps its state in the current ImGui context, so it shuts down before that context
  // is destroyed.
  if (m.glReady) ImGui_ImplOpenGL3_Shutdown();
  m.glReady = false;
  m.ui.SetTextMeasure(nullptr);
  ImGui::DestroyContext(m.context);
  m.context = nullptr;
}

void ImGuiPainter::Paint(int widthPx, int heightPx) {
  Impl& m = *impl_;
  if (!m.context || widthPx <= 0 || heightPx <= 0 || m.ui.hidden) return;
  ImGui::SetCurrentContext(m.context);
  // A text no table held: bake its characters in (once each) rather than show boxes.
  auto bakeMissing = [&m] {
    if (m.missing.empty()) return;
    std::string error;
    // The GL copy of the atlas is replaced only when the rebuild worked; missing is cleared either
    // way, so a failure is logged once and not repeated in the next frame.
    if (m.fonts.Rebuild(m.missing, error)) {
      ImGui_ImplOpenGL3_DestroyFontsTexture();
      ImGui_ImplOpenGL3_CreateFontsTexture();
    } else {
      Log::Warning("ImGuiPainter could not add glyphs: " + error);
    }
    m.missing.clear();
  };
  // Has to come before NewFrame: ImGui locks the atlas while a frame is open.
  bakeMissing();
  m.screenH = static_cast<float>(heightPx);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(widthPx), static_cast<float>(heightPx));
  // ImGui requires a step above zero; a fixed one will do, as only draw lists are used here.
  io.DeltaTime = 1.0f / 60.0f;
  // Can run twice in one Paint, so it must not advance anything in the interface, only read it and
  // fill the draw lists.
  auto layOut = [&] {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    ImDrawList* dl = ImGui::GetBackgroundDrawList();

    // The nodes come bottom first, by their canvases' sorting order: the GUI pass goes in
    // between the canvases at and below its order and the ones above.
    const std::vector<UiNode> nodes = m.ui.Collect();
    // Relies on Collect's order: with guiSortingOrder 10 and canvases at 0, 10 and 20, the GUI
    // pass is drawn just before the nodes of 20. A node without a canvas never ends the lower
    // group.
    const auto above = std::find_if(nodes.begin(), nodes.end(), [&m](const UiNode& n) {
      return n.canvas && n.canvas->sortingOrder > m.ui.guiSortingOrder;
    });
    for (auto it = nodes.begin(); it != above; ++it) m.DrawNode(dl, *it);
    for (const GuiItem& item : m.ui.guiItems()) m.DrawGuiItem(dl, item);
    for (auto it = above; it != nodes.end(); ++it) m.DrawNode(dl, *it);
    // Open lists lie over everything else.
    for (const UiNode& n : nodes)
      if (auto* d = dynamic_cast<Dropdown*>(n.element); d && d->isExpanded() && !d->options.empty())
        m.DrawDropdownList(dl, *d, n.rect, n.canvas ? n.canvas->scaleFactor() : 1.0f);
    if (m.monitor && m.monitor->showFps()) {
      // Top left, over everything, small enough to stay clear of the controls.
      const std::string text = m.monitor->counterText();
      // A forty-fifth of the height: 24 pixels at 1080, and 14 on screens below 630.
      const float size = std::max(14.0f, static_cast<float>(heightPx) / 45.0f);
      const float w = m.font()->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str()).x;
      ImDrawList* top = ImGui::GetForegroundDrawList();
      top->AddRectFilled(ImVec2(4, 4), ImVec2(w + 16, size + 12), IM_COL32(0, 0, 0, 150), 4.0f);
      m.DrawText(top, text, size, Box{{10, 6}, {w + 10, size + 6}}, TextAnchor::UpperLeft, false, Color::white());
    }
  };
  layOut();
  if (!m.missing.empty()) {
    // Characters first met in this frame: bake them and lay the frame out again, so that no
    // frame shows them as boxes (a frame drawn only for a screenshot has no next frame).
    ImGui::EndFrame();
    // Possible only now that the frame has ended and the atlas is unlocked. There is no third
    // layout: a character first noted in the second one waits for the next Paint.
    bakeMissing();
    layOut();
  }

  ImGui::Render();
  // Belongs between Render, which finishes the command lists, and the backend, which draws them.
  m.SplitFlatRuns(ImGui::GetDrawData());
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  // The distribution's ImGui backend is built for desktop GL: on an ES context its state save
  // asks for a few desktop-only settings and leaves their errors behind, which the renderer would
  // take for its own (a screenshot's read-back checks for errors). They change nothing drawn.
  if (!epoxy_is_desktop_gl())
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
  m.DropUnusedTextures();
}

}  // namespace fp
