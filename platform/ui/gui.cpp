/*
 * Records GUI calls as a list of items and answers pointer input while doing so. UiSystem opens a
 * pass, the calls append to its guiDraw_, and closing the pass moves that list to guiDone_.
 * Buttons, toolbars and sliders number themselves in call order and compare the number with
 * guiHot_, which lives in UiSystem and so links a press in one pass to a release in a later one.
 * GUILayout calls measure their text, take a rectangle from a stack of groups and hand over to the
 * rectangle-placed calls.
 */
#include "platform/ui/gui.h"

#include <algorithm>

#include "platform/ui/ui_system.h"

namespace fp {

Color GUI::color = Color::white();

const char* GuiItemKindName(GuiItemKind kind) {
  switch (kind) {
    case GuiItemKind::Label:
      return "label";
    case GuiItemKind::Box:
      return "box";
    case GuiItemKind::Button:
      return "button";
    case GuiItemKind::Texture:
      return "texture";
    case GuiItemKind::Toolbar:
      return "toolbar";
    case GuiItemKind::VerticalSlider:
      return "vertical-slider";
  }
  return "label";
}

namespace {
// The UiSystem whose pass is running, null between passes. RecordItem and Measured use it
// unchecked, so their callers test it first.
UiSystem* gActive = nullptr;

// One layout group: where the next item goes and how big the group has grown.
struct Group {
  Vector2 start;
  Vector2 cursor;
  bool horizontal = false;
  bool area = false;    // an area does not advance its parent
  float extent = 0.0f;  // largest size across the direction of the group
  bool empty = true;
};
// The innermost group is at the back. BeginPass puts a top-level group at the bottom, which
// EndGroup refuses to pop.
std::vector<Group> gGroups;

Group& Top() {
  if (gGroups.empty()) gGroups.push_back({});
  return gGroups.back();
}

// The next rectangle of a layout group, advancing its cursor.
Rect Place(Vector2 size) {
  // Spacing goes before an item, not after it, so a group's size has no trailing gap. In a
  // vertical group at the origin, items 22 high land at y 0 and 26, and the cursor ends at 48.
  Group& g = Top();
  if (!g.empty) {
    if (g.horizontal)
      g.cursor.x += GUILayout::kSpacing;
    else
      g.cursor.y += GUILayout::kSpacing;
  }
  const Rect r{g.cursor.x, g.cursor.y, size.x, size.y};
  if (g.horizontal) {
    g.cursor.x += size.x;
    g.extent = std::max(g.extent, size.y);
  } else {
    g.cursor.y += size.y;
    g.extent = std::max(g.extent, size.x);
  }
  g.empty = false;
  return r;
}

}  // namespace

GuiItem& GUI::RecordItem(GuiItemKind kind, const Rect& rect) {
  // The returned reference points into the vector, so the item must be filled in before another is
  // recorded: a further push_back may move it.
  std::vector<GuiItem>& items = gActive->guiDraw_;
  items.push_back({});
  GuiItem& item = items.back();
  item.kind = kind;
  item.rect = rect;
  item.color = GUI::color;
  return item;
}

bool GUI::inPass() { return gActive != nullptr; }

// Restarting the ids gives a control the same number in each pass, as long as the calls come in
// the same order. guiHot_ and guiEvents_ are left alone: one carries a held press over, the other
// is the input this pass will answer.
void GUI::BeginPass(UiSystem* ui) {
  gActive = ui;
  ui->guiDraw_.clear();
  ui->guiNextId_ = 0;
  color = Color::white();
  gGroups.clear();
  gGroups.push_back({});
}

void GUI::EndPass() {
  if (!gActive) return;
  UiSystem* ui = gActive;
  // A release ends the hold even when the pressed control was not called in this pass; otherwise
  // its id would stay hot and a later release could click whichever control then had that number.
  for (const auto& e : ui->guiEvents_)
    if (e.phase == PointerPhase::Up || e.phase == PointerPhase::Cancel) {
      ui->guiHot_ = 0;
      ui->guiHotCell_ = -1;
    }
  ui->guiEvents_.clear();
  ui->guiDone_ = std::move(ui->guiDraw_);
  ui->guiDraw_.clear();
  gActive = nullptr;
  gGroups.clear();
}

void GUI::RecordText(GuiItemKind kind, const Rect& rect, const std::string& text, const GUIStyle& style) {
  if (!gActive) return;
  GuiItem& item = RecordItem(kind, rect);
  item.text = text;
  item.style = style;
}

void GUI::Label(const Rect& rect, const std::string& text) { Label(rect, text, GUIStyle::Label()); }

void GUI::Label(const Rect& rect, const std::string& text, const GUIStyle& style) {
  RecordText(GuiItemKind::Label, rect, text, style);
}

void GUI::Box(const Rect& rect, const std::string& text) { Box(rect, text, GUIStyle::Box()); }

void GUI::Box(const Rect& rect, const std::string& text, const GUIStyle& style) {
  RecordText(GuiItemKind::Box, rect, text, style);
}

bool GUI::Button(const Rect& rect, const std::string& text) { return Button(rect, text, GUIStyle::Button()); }

bool GUI::Button(const Rect& rect, const std::string& text, const GUIStyle& style) {
  if (!gActive) return false;
  UiSystem* ui = gActive;
  // Ids start at 1, which leaves 0 in guiHot_ to mean that nothing is held.
  const int id = ++ui->guiNextId_;
  bool clicked = false;
  // Events are replayed in order, so a press and a release that both arrive before one pass still
  // count as a click.
  for (const auto& e : ui->guiEvents_) {
    if (e.phase == PointerPhase::Down && rect.Contains(e.position)) {
      ui->guiHot_ = id;
    } else if ((e.phase == PointerPhase::Up || e.phase == PointerPhase::Cancel) && ui->guiHot_ == id) {
      clicked = clicked || (e.phase == PointerPhase::Up && rect.Contains(e.position));
      ui->guiHot_ = 0;
    }
  }
  GuiItem& item = RecordItem(GuiItemKind::Button, rect);
  item.text = text;
  item.style = style;
  item.hot = ui->guiHot_ == id;
  item.hover = rect.Contains(ui->guiPointer_);
  return clicked;
}

void GUI::DrawTexture(const Rect& rect, const std::shared_ptr<const Picture>& picture) {
  if (!gActive || !picture) return;
  RecordItem(GuiItemKind::Texture, rect).picture = picture;
}

int GUI::Toolbar(const Rect& rect, int selected, const std::vector<std::string>& texts) {
  return Toolbar(rect, selected, texts, GUIStyle::Button());
}

int GUI::Toolbar(const Rect& rect, int selected, const std::vector<std::string>& texts, const GUIStyle& style) {
  if (!gActive || texts.empty()) return selected;
  UiSystem* ui = gActive;
  const int id = ++ui->guiNextId_;
  const float cell = rect.width / static_cast<float>(texts.size());
  auto cellAt = [&](Vector2 p) -> int {
    if (!rect.Contains(p)) return -1;
    return std::min(static_cast<int>((p.x - rect.x) / cell), static_cast<int>(texts.size()) - 1);
  };
  for (const auto& e : ui->guiEvents_) {
    if (e.phase == PointerPhase::Down && rect.Contains(e.position)) {
      ui->guiHot_ = id;
      ui->guiHotCell_ = cellAt(e.position);
    } else if ((e.phase == PointerPhase::Up || e.phase == PointerPhase::Cancel) && ui->guiHot_ == id) {
      // The choice changes only if the release is in the cell that was pressed; sliding to a
      // neighbour first leaves it as it was.
      if (e.phase == PointerPhase::Up && cellAt(e.position) == ui->guiHotCell_) selected = ui->guiHotCell_;
      ui->guiHot_ = 0;
      ui->guiHotCell_ = -1;
    }
  }
  GuiItem& item = RecordItem(GuiItemKind::Toolbar, rect);
  item.options = texts;
  item.selected = selected;
  item.style = style;
  item.hot = ui->guiHot_ == id;
  item.hover = rect.Contains(ui->guiPointer_);
  return selected;
}

float GUI::VerticalSlider(const Rect& rect, float value, float top, float bottom) {
  if (!gActive) return value;
  UiSystem* ui = gActive;
  const int id = ++ui->guiNextId_;
  const float thumb = std::min(rect.width, rect.height);
  auto valueAt = [&](Vector2 p) {
    // The thumb's centre follows the pointer, so half a thumb comes off the offset. With y 100,
    // height 120 and thumb 20, the travel is 100 and a pointer at 160 gives t = 0.5. A slider no
    // taller than its thumb has no travel and answers top.
    const float travel = rect.height - thumb;
    const float t = travel > 0.0f ? (p.y - rect.y - thumb * 0.5f) / travel : 0.0f;
    return Mathf::Lerp(top, bottom, t);
  };
  for (const auto& e : ui->guiEvents_) {
    if (e.phase == PointerPhase::Down && rect.Contains(e.position)) ui->guiHot_ = id;
    if (ui->guiHot_ != id) continue;
    if (e.phase != PointerPhase::Cancel) value = valueAt(e.position);
    if (e.phase == PointerPhase::Up || e.phase == PointerPhase::Cancel) ui->guiHot_ = 0;
  }
  GuiItem& item = RecordItem(GuiItemKind::VerticalSlider, rect);
  item.value = value;
  item.top = top;
  item.bottom = bottom;
  item.hot = ui->guiHot_ == id;
  item.hover = rect.Contains(ui->guiPointer_);
  return value;
}

// ---------------------------------------------------------------------------------------------
// GUILayout

namespace {
Vector2 Measured(const std::string& text, const GUIStyle& style, std::initializer_list<GUILayoutOption> options) {
  Vector2 size = gActive->MeasureText(text, style.fontSizePx());
  size.x += style.padding * 2.0f;
  size.y += style.padding * 2.0f;
  // An option replaces the measured size, padding included: Width(120) gives 120, not 128. Zero
  // counts as set, and a later option wins over an earlier one.
  for (const GUILayoutOption& o : options) {
    if (o.width >= 0.0f) size.x = o.width;
    if (o.height >= 0.0f) size.y = o.height;
  }
  return size;
}

void BeginGroup(bool horizontal) {
  const Group& parent = Top();
  Group g;
  g.start = g.cursor = parent.cursor;
  if (!parent.empty) {
    if (parent.horizontal)
      g.start.x = g.cursor.x = parent.cursor.x + GUILayout::kSpacing;
    else
      g.start.y = g.cursor.y = parent.cursor.y + GUILayout::kSpacing;
  }
  g.horizontal = horizontal;
  // The parent's cursor stays put until EndGroup, whose Place adds the same spacing and so lands
  // on the same start. parent must not be used after this push, which may move the groups.
  gGroups.push_back(g);
}

void EndGroup() {
  if (gGroups.size() <= 1) {
    Log::Warning("GUILayout found an End without its Begin");
    return;
  }
  const Group g = gGroups.back();
  gGroups.pop_back();
  if (g.area) return;
  const Vector2 size =
      g.horizontal ? Vector2{g.cursor.x - g.start.x, g.extent} : Vector2{g.extent, g.cursor.y - g.start.y};
  Place(size);
}
}  // namespace

void GUILayout::BeginArea(const Rect& area) {
  if (!gActive) return;
  Group g;
  // The corner is taken in screen pixels even inside another group; the area's width and height do
  // not limit the items.
  g.start = g.cursor = {area.x, area.y};
  g.area = true;
  gGroups.push_back(g);
}
void GUILayout::EndArea() {
  if (gActive) EndGroup();
}
void GUILayout::BeginHorizontal() {
  if (gActive) BeginGroup(true);
}
void GUILayout::EndHorizontal() {
  if (gActive) EndGroup();
}
void GUILayout::BeginVertical() {
  if (gActive) BeginGroup(false);
}
void GUILayout::EndVertical() {
  if (gActive) EndGroup();
}
void GUILayout::Space(float pixels) {
  if (!gActive) return;
  // A space does not mark the group as filled, and the usual spacing is still added: Space(10)
  // between two items leaves 14 pixels.
  Group& g = Top();
  if (g.horizontal)
    g.cursor.x += pixels;
  else
    g.cursor.y += pixels;
}

void GUILayout::Label(const std::string& text, std::initializer_list<GUILayoutOption> options) {
  Label(text, GUIStyle::Label(), options);
}
void GUILayout::Label(const std::string& text, const GUIStyle& style, std::initializer_list<GUILayoutOption> options) {
  if (!gActive) return;
  GUI::Label(Place(Measured(text, style, options)), text, style);
}
void GUILayout::Box(const std::string& text, std::initializer_list<GUILayoutOption> options) {
  if (!gActive) return;
  GUI::Box(Place(Measured(text, GUIStyle::Box(), options)), text);
}
bool GUILayout::Button(const std::string& text, std::initializer_list<GUILayoutOption> options) {
  if (!gActive) return false;
  return GUI::Button(Place(Measured(text, GUIStyle::Button(), options)), text);
}
int GUILayout::Toolbar(int selected, const std::vector<std::string>& texts,
                       std::initializer_list<GUILayoutOption> options) {
  return Toolbar(selected, texts, GUIStyle::Button(), options);
}
int GUILayout::Toolbar(int selected, const std::vector<std::string>& texts, const GUIStyle& style,
                       std::initializer_list<GUILayoutOption> options) {
  if (!gActive) return selected;
  // Cells are as wide as the widest entry, so the row reads evenly.
  Vector2 cell{};
  for (const std::string& t : texts) {
    const Vector2 s = Measured(t, style, {});
    cell.x = std::max(cell.x, s.x);
    cell.y = std::max(cell.y, s.y);
  }
  Vector2 size{cell.x * static_cast<float>(texts.size()), cell.y};
  // A width here is for the whole row: three entries with Width(300) get 100 each, whatever their
  // texts measured.
  for (const GUILayoutOption& o : options) {
    if (o.width >= 0.0f) size.x = o.width;
    if (o.height >= 0.0f) size.y = o.height;
  }
  return GUI::Toolbar(Place(size), selected, texts, style);
}

}  // namespace fp
