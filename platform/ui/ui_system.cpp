/*
 * Turns the canvases of a world into a flat list of nodes, back to front, and uses it to route
 * pointers, place keyboard focus and tell whether a pointer is over the interface. BeforeUpdate
 * runs the frame's input pass: ReadInput passes fingers and mouse to Deliver, which keeps one
 * entry per pointer id until Release ends the hold, then the over-interface flag and the focus are
 * settled. Hit tests share a cached node list that lasts for that pass unless a click or a closed
 * list drops it. Items of the GUI pass sit beside the canvases and measure y from the top, so
 * positions are flipped for them. Click and Set work controls by name for scripts, and Snapshot
 * reports what is there.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "platform/input/input.h"
#include "platform/input/input_state.h"
#include "platform/render/live_list.h"
#include "platform/render/render_settings.h"
#include "platform/ui/text_chars.h"

namespace fp {

UiSystem::UiSystem(World& world) : world_(world) {}
UiSystem::~UiSystem() = default;

Vector2 UiSystem::screenSize() const {
  // The stored size counts only while followScreen_ is off; otherwise the size is read again on
  // each call, so a resized window takes effect at once.
  if (!followScreen_) return screen_;
  return {static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
}

bool UiSystem::PointerTaken(const World& world) {
  const UiSystem* ui = Of(world);
  return ui && ui->pointerOverUi();
}

// ---------------------------------------------------------------------------------------------
// Elements

bool UiSystem::Visible(const Component* element) {
  // Null is accepted and counts as not visible, and so does an enabled element that sits under no
  // canvas.
  if (!element || !element->isActiveAndEnabled()) return false;
  const Canvas* canvas = CanvasOf(element->gameObject());
  return canvas && canvas->isVisible();
}

// Walks depth first, an object's own components before its children and earlier siblings before
// later ones. Later entries therefore lie nearer the front, which is why the hit tests read the
// list backwards. An inactive object, or one queued for destruction, cuts off its whole subtree.
void UiSystem::CollectCanvas(Canvas* canvas, GameObject* object, std::vector<UiNode>& out) const {
  if (!object->activeInHierarchy() || object->destroyQueued()) return;
  // A nested canvas is drawn in its own turn, by its own sorting order.
  if (Canvas* own = object->GetComponent<Canvas>(); own && own != canvas) return;
  // The rectangle is worked out at most once per object, and only when the object has something to
  // draw or press; all its nodes share it.
  bool haveRect = false;
  Rect rect;
  for (const auto& owned : object->components()) {
    Component* c = owned.get();
    if (!c->isActiveAndEnabled()) continue;
    if (!dynamic_cast<Graphic*>(c) && !dynamic_cast<Selectable*>(c)) continue;
    if (!haveRect) {
      rect = ScreenRectOf(object);
      haveRect = true;
    }
    // White is only the starting tint; Collect replaces it for graphics that a control targets.
    out.push_back({c, canvas, rect, Color::white()});
  }
  for (Transform* child : object->transform()->children()) CollectCanvas(canvas, child->gameObject(), out);
}

namespace {
// The enabled components of type T in this world, in the order their objects were made: the
// lists the components keep, so that no frame has to search every component of the world.
template <class T>
std::vector<T*> LiveIn(const World& world) {
  std::vector<T*> out;
  for (T* c : detail::LiveList<T>())
    if (&c->world() == &world) out.push_back(c);
  // Sorting by sequence means callers do not depend on the order of the live list: canvases with
  // equal sortingOrder, and open dropdowns, are taken in the order they were made.
  std::sort(out.begin(), out.end(),
            [](const T* a, const T* b) { return a->gameObject()->sequence() < b->gameObject()->sequence(); });
  return out;
}
}  // namespace

std::vector<UiNode> UiSystem::Collect() const {
  std::vector<Canvas*> canvases = LiveIn<Canvas>(world_);
  std::erase_if(canvases, [](Canvas* c) { return !c->isVisible(); });
  // The sort must be stable so that canvases of equal order keep their creation order. Made with
  // orders 1, 0, 1, they come out as second, first, third, and the third is on top.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  std::vector<UiNode> out;
  for (Canvas* c : canvases) CollectCanvas(c, c->gameObject(), out);

  // Controls tint their target graphics; a toggle's check mark shows only while it is on.
  std::unordered_map<const Component*, size_t> index;
  // These positions hold only while nothing is removed from out, so hidden check marks are
  // gathered first and erased after the last tint is written.
  for (size_t i = 0; i < out.size(); ++i) index.emplace(out[i].element, i);
  std::vector<const Component*> hidden;
  for (const UiNode& n : out) {
    auto* s = dynamic_cast<Selectable*>(n.element);
    if (!s) continue;
    if (Graphic* g = s->target()) {
      // A target may be missing from the list, for instance when it is inactive; then there is
      // nothing to tint. When two controls share a target, the later one in the list wins.
      if (auto it = index.find(g); it != index.end()) {
        out[it->second].tint = s->currentTint();
        out[it->second].control = s;
      }
    }
    if (auto* t = dynamic_cast<Toggle*>(s); t && !t->isOn && t->graphic) hidden.push_back(t->graphic.get());
  }
  if (!hidden.empty())
    std::erase_if(out,
                  [&](const UiNode& n) { return std::find(hidden.begin(), hidden.end(), n.element) != hidden.end(); });
  return out;
}

// Climbs from the hit element to the nearest object with an enabled control, going no higher than
// the canvas's own object, so a press on a label inside a button reaches the button. A control
// that is not interactable is still returned: it absorbs the press instead of handing it to a
// parent. Null means a plain graphic such as a panel.
Selectable* UiSystem::HandlerOf(const UiNode& node) const {
  const GameObject* stop = node.canvas ? node.canvas->gameObject() : nullptr;
  for (const GameObject* o = node.element->gameObject(); o;) {
    for (Selectable* s : o->GetComponents<Selectable>())
      if (s->isActiveAndEnabled()) return s;
    if (o == stop) break;
    const Transform* up = o->transform()->parent();
    o = up ? up->gameObject() : nullptr;
  }
  return nullptr;
}

namespace {
// A control takes the pointer even with no graphic of its own; a graphic does so only with
// raycastTarget set.
bool TakesPointer(const Component* c) {
  if (dynamic_cast<const Selectable*>(c)) return true;
  const auto* g = dynamic_cast<const Graphic*>(c);
  return g && g->raycastTarget;
}
}  // namespace

// Returns a reference to the cache, filled on first use. Its contents are replaced when the list
// is collected again, so do not hold on to it across a call that may drop the list.
const std::vector<UiNode>& UiSystem::HitNodes() const {
  if (!hitNodesValid_) {
    hitNodes_ = Collect();
    hitNodesValid_ = true;
  }
  return hitNodes_;
}

// Outside the input pass the scene may have changed since the last question, so the list is
// collected anew. During the pass this does nothing, and ControlAt or IsOverUi called from a
// handler still uses the shared list.
void UiSystem::ForgetHitNodes() const {
  if (!inInputPass_) hitNodesValid_ = false;
}

Selectable* UiSystem::ControlAt(Vector2 position) const {
  ForgetHitNodes();
  return ControlAtNow(position);
}

// The topmost node that takes the pointer decides alone. If it has no control the answer is null
// and nothing beneath is tried, which is how a panel shields the buttons behind it.
Selectable* UiSystem::ControlAtNow(Vector2 position) const {
  const std::vector<UiNode>& nodes = HitNodes();
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    if (TakesPointer(it->element) && it->rect.Contains(position)) return HandlerOf(*it);
  return nullptr;
}

// Entries of an open list are not nodes; their rectangles come from ItemRect, so they need this
// separate search. The outputs are written only on a hit, and the dropdown made first wins where
// lists overlap.
bool UiSystem::DropdownItemAt(Vector2 position, Dropdown*& owner, int& item) const {
  for (Dropdown* d : LiveIn<Dropdown>(world_)) {
    if (!d->isExpanded() || !Visible(d)) continue;
    const Rect r = ScreenRectOf(d->gameObject());
    for (int i = 0; i < static_cast<int>(d->options.size()); ++i)
      if (d->ItemRect(r, i).Contains(position)) {
        owner = d;
        item = i;
        return true;
      }
  }
  return false;
}

// Null closes every list found. The cached nodes are dropped as well, so the next look-up sees the
// interface without the closed lists.
void UiSystem::CloseDropdowns(Dropdown* except) {
  for (Dropdown* d : world_.FindObjectsOfType<Dropdown>(true))
    if (d != except) d->Hide();
  hitNodesValid_ = false;
}

namespace {
bool AnyDropdownOpen(const World& world) {
  for (Dropdown* d : detail::LiveList<Dropdown>())
    if (&d->world() == &world && d->isExpanded() && d->isActiveAndEnabled()) return true;
  return false;
}
}  // namespace

bool UiSystem::OverGui(Vector2 position) const {
  // Pointer positions count y from the bottom, GUI rectangles from the top: on a screen 600 high,
  // y 100 becomes 500. Labels and textures are skipped below because they do not stop a pointer.
  const Vector2 topLeft{position.x, screenSize().y - position.y};
  for (const GuiItem& item : guiDone_) {
    if (item.kind == GuiItemKind::Label || item.kind == GuiItemKind::Texture) continue;
    if (item.rect.Contains(topLeft)) return true;
  }
  return false;
}

bool UiSystem::IsOverUi(Vector2 position) const {
  ForgetHitNodes();
  return IsOverUiNow(position);
}

bool UiSystem::IsOverUiNow(Vector2 position) const {
  // While a list is open any position counts as interface, because a press there is spent on
  // picking an entry or closing the list.
  if (OverGui(position) || AnyDropdownOpen(world_)) return true;
  const std::vector<UiNode>& nodes = HitNodes();
  return std::any_of(nodes.begin(), nodes.end(),
                     [&](const UiNode& n) { return TakesPointer(n.element) && n.rect.Contains(position); });
}

// ---------------------------------------------------------------------------------------------
// Pointer routing

UiSystem::Pointer& UiSystem::PointerFor(int id) {
  // An unknown id gets a fresh entry, so merely asking for a pointer creates it; its id is set
  // only then.
  auto [it, made] = pointers_.try_emplace(id);
  if (made) it->second.id = id;
  return it->second;
}

// hoverCount_ counts pointers, as several fingers may be on one control. The early return keeps it
// balanced: setting the same control again must not count twice. A control destroyed meanwhile
// leaves an empty handle, and there is nothing to lower.
void UiSystem::SetHovered(Pointer& p, Selectable* s) {
  Selectable* old = p.hovered.get();
  if (old == s) return;
  if (old) --old->hoverCount_;
  p.hovered = s;
  if (s) ++s->hoverCount_;
}

// Entry point for events that do not come from ReadInput. Canvases hear every pointer, the GUI
// pass only the mouse pointer. Outside the input pass overUi_ is raised here at once instead of
// waiting for the next BeforeUpdate.
void UiSystem::PointerEvent(Vector2 position, PointerPhase phase, int pointerId) {
  ForgetHitNodes();
  Deliver(position, phase, pointerId, true, pointerId == kMousePointer);
  if (!inInputPass_) UpdateOverUi();
}

// The two flags let one event go to the GUI pass, the canvases or both; ReadInput needs this
// because a finger reaches canvases under its own id but the GUI pass through the mouse.
void UiSystem::Deliver(Vector2 position, PointerPhase phase, int pointerId, bool toCanvas, bool toGui) {
  if (toGui) {
    const Vector2 topLeft{position.x, screenSize().y - position.y};
    guiPointer_ = topLeft;
    if (phase == PointerPhase::Down) guiHeld_ = true;
    if (phase == PointerPhase::Up || phase == PointerPhase::Cancel) guiHeld_ = false;
    // A move with nothing held still updates guiPointer_ but is not queued as an event.
    if (phase != PointerPhase::Move || guiHeld_) guiEvents_.push_back({phase, topLeft});
  }
  if (!toCanvas) return;

  Pointer& p = PointerFor(pointerId);
  p.position = position;
  // PointerFor can make an entry that has no position yet; tracked tells UpdateOverUi that the
  // position came from an event.
  p.tracked = true;
  switch (phase) {
    case PointerPhase::Down: {
      // A second Down without an Up is ignored; otherwise pressCount_ would be raised twice and
      // lowered once.
      if (p.held) break;
      p.held = true;
      Dropdown* owner = nullptr;
      int item = -1;
      // The order decides who gets the press: GUI items first, then an entry of an open list, then
      // the closing of open lists, and the canvas nodes last. The first that applies ends the
      // search.
      if (OverGui(position)) {
        p.pressedUi = true;
      } else if (DropdownItemAt(position, owner, item)) {
        p.pressedUi = true;
        // Only remembered here; Release sets the value, and only if the pointer lifts on the same
        // entry.
        p.listOwner = owner;
        p.listItem = item;
      } else if (AnyDropdownOpen(world_)) {
        // A press beside an open list only closes it, as a modal list should.
        CloseDropdowns();
        p.pressedUi = true;
      } else {
        const std::vector<UiNode>& nodes = HitNodes();
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
          if (!TakesPointer(it->element) || !it->rect.Contains(position)) continue;
          // Set even when no control is found, so a press on a bare panel still belongs to the
          // interface for as long as it is held.
          p.pressedUi = true;
          if (Selectable* s = HandlerOf(*it)) {
            p.pressed = s;
            // The counts go up for a control that is not interactable too, since Release lowers
            // them without asking; only PointerDown is held back. Hover is set here because a
            // finger may press without a Move before it.
            ++s->pressCount_;
            SetHovered(p, s);
            if (s->interactable) s->PointerDown(position);
          }
          break;
        }
      }
      if (p.pressedUi) overUi_ = true;
      break;
    }
    case PointerPhase::Move:
      if (p.held) {
        // The drag goes to the control that was pressed, even after the pointer has left it, while
        // hover follows whatever is underneath now.
        if (Selectable* s = p.pressed.get()) s->PointerDrag(position);
      }
      // Fingers do not hover; only the mouse (or a finger that is down) lights controls up.
      if (pointerId == kMousePointer || p.held) SetHovered(p, ControlAtNow(position));
      break;
    case PointerPhase::Up:
    case PointerPhase::Cancel:
      Release(p, position, phase == PointerPhase::Cancel);
      break;
  }
}

// Ends a hold and is the one place that undoes what Down recorded. A pointer that is not held is
// left as it is, so an Up without a Down clicks nothing.
void UiSystem::Release(Pointer& p, Vector2 position, bool cancel) {
  if (!p.held) return;
  p.held = false;
  // A finger's entry is erased below, out of UpdateOverUi's reach, so the frame of the release is
  // marked here.
  if (p.pressedUi) overUi_ = true;
  if (Dropdown* owner = p.listOwner.get(); owner && !cancel) {
    Dropdown* at = nullptr;
    int item = -1;
    // Pressing entry 2 and lifting on entry 3 picks nothing and leaves the list open; a cancel
    // does the same.
    if (DropdownItemAt(position, at, item) && at == owner && item == p.listItem) {
      owner->SetValue(item);
      owner->Hide();
      hitNodesValid_ = false;
    }
  }
  if (Selectable* s = p.pressed.get()) {
    // Lowered before PointerUp, so that s is not touched after a handler that may have destroyed
    // it.
    --s->pressCount_;
    if (!cancel) {
      // Asked before PointerUp, because the handler may change what lies under the pointer.
      const bool over = ControlAtNow(position) == s;
      s->PointerUp(position, over);
      // A click may open a list, flip a check mark or switch panels: what later pointers of
      // the same frame hit is looked at again. Presses and drags only move a slider's own
      // handle inside its own rectangle, so they keep the frame's picture.
      if (over) hitNodesValid_ = false;
    }
  }
  // The mouse keeps its entry between presses, so what belonged to this hold has to be cleared for
  // the next one.
  p.pressed.reset();
  p.listOwner.reset();
  p.listItem = -1;
  p.pressedUi = false;
  if (p.id != kMousePointer) {
    // The hover count must come down before the entry goes, or the control would stay lit with no
    // pointer on it.
    SetHovered(p, nullptr);
    const int id = p.id;  // p dies with its entry
    pointers_.erase(id);
  }
}

// Only ever raises overUi_; BeforeUpdate lowers it. A hold that began on the interface counts
// wherever it is now, such as a slider dragged past its end. Otherwise the present position
// decides, for the mouse always and for a finger only while it is down.
void UiSystem::UpdateOverUi() {
  for (const auto& [id, p] : pointers_) {
    if (p.held && p.pressedUi)
      overUi_ = true;
    else if (p.tracked && (p.held || p.id == kMousePointer) && IsOverUiNow(p.position))
      overUi_ = true;
    if (overUi_) return;
  }
}

void UiSystem::ReadInput() {
  if (!readInput || !InputState::Current()) return;
  const int touches = Input::touchCount();
  std::unordered_set<int> seen;
  for (int i = 0; i < touches; ++i) {
    const Touch t = Input::GetTouch(i);
    // Noted for every phase, Stationary included, so that a resting finger is not taken for a lost
    // one below.
    seen.insert(t.fingerId);
    switch (t.phase) {
      case TouchPhase::Began:
        Deliver(t.position, PointerPhase::Down, t.fingerId, true, false);
        break;
      case TouchPhase::Moved:
        Deliver(t.position, PointerPhase::Move, t.fingerId, true, false);
        break;
      case TouchPhase::Stationary:
        break;
      case TouchPhase::Ended:
        Deliver(t.position, PointerPhase::Up, t.fingerId, true, false);
        break;
      case TouchPhase::Canceled:
        Deliver(t.position, PointerPhase::Cancel, t.fingerId, true, false);
        break;
    }
  }
  // A finger that vanished without an end (the state was reset) lets go without a click.
  std::vector<int> lost;
  for (const auto& [id, p] : pointers_)
    if (id != kMousePointer && !seen.count(id)) lost.push_back(id);
  // The ids are gathered first because Release erases the entry, which must not happen while
  // pointers_ is being walked.
  for (int id : lost) Release(PointerFor(id), PointerFor(id).position, true);

  // The mouse facade follows the first finger, which is how the GUI pass sees touches; the
  // canvases take fingers one by one above, so they hear the mouse only when no finger is down.
  const bool mouseToCanvas = touches == 0;
  const Vector2 at = Input::mousePosition();
  // A still mouse sends no Move. mouseSeen_ forces the first one, when lastMouse_ does not hold a
  // reading yet.
  if (!mouseSeen_ || at != lastMouse_) {
    Deliver(at, PointerPhase::Move, kMousePointer, mouseToCanvas, true);
    mouseSeen_ = true;
    lastMouse_ = at;
  }
  // Once fingers take over, the mouse stops hovering; otherwise the control last under it would
  // stay lit.
  if (!mouseToCanvas) SetHovered(PointerFor(kMousePointer), nullptr);
  if (Input::GetMouseButtonDown(0)) Deliver(at, PointerPhase::Down, kMousePointer, mouseToCanvas, true);
  // If a finger lands while the mouse holds a control, the Up must still reach the canvases, or
  // that hold and its press count would never end.
  if (Input::GetMouseButtonUp(0))
    Deliver(at, PointerPhase::Up, kMousePointer, mouseToCanvas || PointerFor(kMousePointer).held, true);
}

void UiSystem::BeforeUpdate() {
  overUi_ = false;
  // Every pointer of the frame is tested against one picture of the interface, taken once:
  // ten thousand fingers cost ten thousand look-ups, not ten thousand walks of the canvases.
  inInputPass_ = true;
  // Dropped at the start so the pass sees this frame's interface, and again at the end so later
  // questions do not get a list from before the scene's updates.
  hitNodesValid_ = false;
  // While hidden, no input is read, focus does not move and overUi_ stays false.
  if (!hidden) {
    ReadInput();
    UpdateOverUi();
    if (readInput && InputState::Current()) StepFocus();
  }
  inInputPass_ = false;
  hitNodesValid_ = false;
}

void UiSystem::SceneUnloading() {
  guiSortingOrder = kGuiOverEverything;
  hidden = false;
  hitNodesValid_ = false;
  for (auto& [id, p] : pointers_) {
    // A control that outlives the scene must not keep counts from pointers about to be forgotten.
    // A finger still down across the change comes back with held false, so lifting it clicks
    // nothing in the new scene.
    if (Selectable* s = p.pressed.get()) --s->pressCount_;
    SetHovered(p, nullptr);
  }
  pointers_.clear();
  guiDone_.clear();
  guiEvents_.clear();
  guiHot_ = 0;
  guiHotCell_ = -1;
  overUi_ = false;
  sceneTakesKeys = false;
  focus_.reset();
}

// ---------------------------------------------------------------------------------------------
// Keyboard and controller focus

std::vector<Selectable*> UiSystem::FocusCandidates() const {
  // The control is kept with its node's rectangle, so the sorts below use the same places the hit
  // test used.
  struct Placed {
    Selectable* control;
    Rect rect;
  };
  std::vector<Placed> placed;
  for (const UiNode& n : HitNodes()) {
    auto* s = dynamic_cast<Selectable*>(n.element);
    if (!s || !s->interactable || n.rect.width <= 0.0f || n.rect.height <= 0.0f) continue;
    // Covered by a panel, a question's shade or another control: a press would not reach it.
    if (ControlAtNow(n.rect.center()) != s) continue;
    if (std::none_of(placed.begin(), placed.end(), [&](const Placed& p) { return p.control == s; }))
      placed.push_back({s, n.rect});
  }
  // Reading order: rows from the top, left to right within a row. A control belongs to the row
  // of the first control above it whose height its middle lies in, as laid-out rows of mixed
  // sizes are not aligned to the pixel.
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    // Compares top edges, as y grows upwards.
    return a.rect.y + a.rect.height > b.rect.y + b.rect.height;
  });
  for (auto row = placed.begin(); row != placed.end();) {
    const Rect& first = row->rect;
    // With a first control from y 100 to 140, one with its middle at 115 joins the row and one
    // with its middle at 70 starts the next. The first always passes its own test, so each round
    // advances. The end must be found before the sort, because first refers to a slot that may
    // hold another control afterwards.
    auto end = std::find_if(row, placed.end(), [&](const Placed& p) { return p.rect.center().y < first.y; });
    std::stable_sort(row, end, [](const Placed& a, const Placed& b) { return a.rect.x < b.rect.x; });
    row = end;
  }
  std::vector<Selectable*> out;
  for (const Placed& p : placed) out.push_back(p.control);
  return out;
}

void UiSystem::SetFocus(Selectable* s) {
  // The old flag is cleared before the new one is set, so focusing the same control again leaves
  // it focused. Null just takes the focus away.
  if (Selectable* old = focus_.get()) old->focused = false;
  focus_ = s;
  if (s) s->focused = true;
}

namespace {
// The control nearest the focused one in a direction: straight ahead counts more than aside.
Selectable* NearestToward(const std::vector<Selectable*>& controls, const Selectable* from, Vector2 direction) {
  // Returns null when nothing lies in that direction, and the caller then leaves the focus where
  // it is. On a tie the control earlier in reading order wins.
  const Vector2 start = ScreenRectOf(from->gameObject()).center();
  Selectable* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Selectable* c : controls) {
    if (c == from) continue;
    const Vector2 d = ScreenRectOf(c->gameObject()).center() - start;
    const float ahead = d.x * direction.x + d.y * direction.y;
    // Controls level with the start or behind it are left out; half a pixel absorbs rounding.
    if (ahead <= 0.5f) continue;
    const float aside = std::abs(d.x * direction.y - d.y * direction.x);
    // Going right, a control 100 ahead scores 100, while one 60 ahead and 30 aside scores 60 + 2 *
    // 30 = 120, so the straight one wins although the other is closer.
    if (const float score = ahead + 2.0f * aside; score < bestScore) {
      bestScore = score;
      best = c;
    }
  }
  return best;
}
}  // namespace

void UiSystem::StepFocus() {
  // A pointer press takes over from the keyboard: its player sees no ring.
  if (Input::GetMouseButtonDown(0)) {
    SetFocus(nullptr);
    return;
  }
  const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
  // When the scene takes the keys, the arrows, the D-pad, Space and Fire1 are left to it; Tab and
  // Return still work the focus.
  const bool keys = !sceneTakesKeys;
  auto pushed = [&](KeyCode key, std::string_view pad) {
    return keys && (Input::GetKeyDown(key) || Input::GetButtonDown(pad));
  };
  Vector2 direction{};
  // Each line replaces the whole direction, so of two pushed in one frame the later one here wins
  // and the focus never moves diagonally.
  if (pushed(KeyCode::UpArrow, "DPadUp")) direction = {0.0f, 1.0f};
  if (pushed(KeyCode::DownArrow, "DPadDown")) direction = {0.0f, -1.0f};
  if (pushed(KeyCode::LeftArrow, "DPadLeft")) direction = {-1.0f, 0.0f};
  if (pushed(KeyCode::RightArrow, "DPadRight")) direction = {1.0f, 0.0f};
  const bool tab = Input::GetKeyDown(KeyCode::Tab);
  const bool press = Input::GetKeyDown(KeyCode::Return) ||
                     (keys && (Input::GetKeyDown(KeyCode::Space) || Input::GetButtonDown("Fire1")));
  const bool moved = tab || direction.x != 0.0f || direction.y != 0.0f;

  Selectable* focus = focus_.get();
  // Most frames no key is pressed: only a ring that can no longer be pressed (its screen went,
  // a question came over it) is put away, without looking over the whole screen.
  if (!moved && !press) {
    if (focus &&
        (!focus->interactable || !Visible(focus) || ControlAtNow(ScreenRectOf(focus->gameObject()).center()) != focus))
      SetFocus(nullptr);
    return;
  }
  std::vector<Selectable*> controls = FocusCandidates();
  // A screen walking its own controls keeps the arrows, the D-pad and A for its walk; Tab and
  // Return reach the controls the walk leaves out (the menu's About, Achievements...).
  if (std::any_of(controls.begin(), controls.end(), [](const Selectable* s) { return s->walkedByScreen; })) {
    std::erase_if(controls, [](const Selectable* s) { return s->walkedByScreen; });
    if (!tab && !(focus && Input::GetKeyDown(KeyCode::Return))) return;
    // Without a direction, an arrow pressed together with Tab or Return cannot step a dropdown or
    // slider below.
    direction = {};
  }
  if (controls.empty()) {
    SetFocus(nullptr);
    return;
  }
  // A focused control that can no longer be reached is dropped, and the key then starts afresh as
  // if nothing had been focused.
  if (focus && std::find(controls.begin(), controls.end(), focus) == controls.end()) {
    SetFocus(nullptr);
    focus = nullptr;
  }
  if (!focus) {
    // The first key only shows where the focus starts: the first control (the last going back).
    if (moved || press) SetFocus(tab && shift ? controls.back() : controls.front());
    return;
  }
  auto* dropdown = dynamic_cast<Dropdown*>(focus);
  auto* slider = dynamic_cast<Slider*>(focus);
  if (tab) {
    if (dropdown) dropdown->Hide();
    const auto at = std::find(controls.begin(), controls.end(), focus) - controls.begin();
    const auto count = static_cast<std::ptrdiff_t>(controls.size());
    // Going back adds count - 1 instead of subtracting 1, so the remainder is never negative: with
    // three controls, back from 0 gives (0 + 2) % 3 = 2 and forward from 2 gives 0.
    SetFocus(controls[static_cast<size_t>((at + (shift ? count - 1 : 1)) % count)]);
  } else if (dropdown && dropdown->isExpanded() && direction.y != 0.0f) {
    // Down picks the next entry, as the list reads.
    dropdown->SetValue(dropdown->value + (direction.y < 0.0f ? 1 : -1));
  } else if (slider && !slider->vertical() && direction.x != 0.0f) {
    // A range of 0 to 5 moves by 0.5 per key press, a whole-number slider by 1.
    const float step = slider->wholeNumbers ? 1.0f : (slider->maxValue - slider->minValue) / 10.0f;
    const bool grows = slider->direction == SliderDirection::LeftToRight;
    // The handle moves the way the key points: right adds a step on a left-to-right slider and
    // takes one off on the opposite kind.
    slider->SetValue(slider->value + ((direction.x > 0.0f) == grows ? step : -step));
  } else if (moved) {
    // Leaving a dropdown closes its list; sideways keys on an open list come here too.
    if (dropdown) dropdown->Hide();
    if (Selectable* next = NearestToward(controls, focus, direction)) SetFocus(next);
  } else if (press && !slider) {
    // Sliders are left out because a press at the centre would move their handle there.
    PressAtCentre(focus);
  }
}

// ---------------------------------------------------------------------------------------------
// GUI pass

void UiSystem::BeforeGUI() { GUI::BeginPass(this); }
// Pairs with BeforeGUI: the pass begun there is ended here.
void UiSystem::AfterGUI() { GUI::EndPass(); }

void UiSystem::SetTextMeasure(std::function<Vector2(std::string_view, float)> measure) {
  // An empty function brings back the estimate in MeasureText.
  measure_ = std::move(measure);
}

Vector2 UiSystem::MeasureText(std::string_view text, float fontSizePx) const {
  if (measure_) return measure_(text, fontSizePx);
  // Headless: half an em per character, a line and a quarter per line.
  float widest = 0.0f;
  int lines = 0;
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\n', start);
    const std::string_view line =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    widest = std::max(widest, static_cast<float>(CountCodepoints(line)) * fontSizePx * 0.5f);
    ++lines;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return {widest, static_cast<float>(lines) * fontSizePx * 1.25f};
}

// ---------------------------------------------------------------------------------------------
// Script target

Selectable* UiSystem::FindControl(std::string_view objectName, const std::function<bool(Selectable*)>& accept) const {
  // Remembers the first accepted control that is not visible. A visible one of the same name is
  // preferred, but returning the other lets CheckUsable say why it cannot be used instead of
  // claiming it does not exist.
  Selectable* fallback = nullptr;
  auto consider = [&](GameObject* o) -> Selectable* {
    for (Selectable* s : o->GetComponents<Selectable>()) {
      if (!accept(s)) continue;
      if (Visible(s)) return s;
      if (!fallback) fallback = s;
    }
    return nullptr;
  };
  // A name with a slash is a path and goes to the world's own look-up, which gives one object; a
  // plain name is compared with every object, as several may share it.
  if (objectName.find('/') != std::string_view::npos) {
    if (GameObject* o = world_.Find(objectName))
      if (Selectable* s = consider(o)) return s;
    return fallback;
  }
  for (GameObject* o : world_.AllObjects()) {
    if (o->destroyQueued() || o->name != objectName) continue;
    if (Selectable* s = consider(o)) return s;
  }
  return fallback;
}

namespace {
std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

bool CheckUsable(const Selectable* s, std::string_view name, std::string& error) {
  if (!s->isActiveAndEnabled() || !CanvasOf(s->gameObject()) || !CanvasOf(s->gameObject())->isVisible()) {
    error = Quoted(name) + " is not shown (inactive, disabled, or on a canvas that is off)";
    return false;
  }
  if (!s->interactable) {
    error = Quoted(name) + " is not interactable";
    return false;
  }
  return true;
}
}  // namespace

// Goes straight to the named control without a hit test, so a panel lying over it does not stop
// the click. If the control is a dropdown, its own list is left as it is while the others close.
bool UiSystem::Click(std::string_view objectName, std::string& error) {
  Selectable* s = FindControl(objectName, [](Selectable*) { return true; });
  if (!s) {
    error = "no interface control named " + Quoted(objectName);
    return false;
  }
  if (!CheckUsable(s, objectName, error)) return false;
  // A real click beside an open list would only close it; a script means the control it names.
  CloseDropdowns(dynamic_cast<Dropdown*>(s));
  PressAtCentre(s);
  return true;
}

// A whole click in one call, used by scripts and by the keyboard. No pointer entry is made, so the
// press count is raised and lowered here by hand.
void UiSystem::PressAtCentre(Selectable* s) {
  const Vector2 at = ScreenRectOf(s->gameObject()).center();
  // The handle empties when the control is destroyed, which makes it possible to tell after
  // PointerDown whether s may still be used.
  Handle<Selectable> keep(s);
  ++s->pressCount_;
  s->PointerDown(at);
  if (!keep) return;  // a press handler destroyed it
  --s->pressCount_;
  s->PointerUp(at, true);
}

bool UiSystem::Set(std::string_view objectName, std::string_view value, std::string& error) {
  // Other kinds of control are refused during the search, so a button of the same name does not
  // hide the slider meant.
  Selectable* s = FindControl(objectName, [](Selectable* c) {
    return dynamic_cast<Slider*>(c) || dynamic_cast<Toggle*>(c) || dynamic_cast<Dropdown*>(c);
  });
  if (!s) {
    error = "no slider, toggle or dropdown named " + Quoted(objectName);
    return false;
  }
  if (!CheckUsable(s, objectName, error)) return false;

  if (auto* slider = dynamic_cast<Slider*>(s)) {
    float v = 0.0f;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
    // The whole value must be a number: 0.5x is refused for its leftover, and inf and nan, which
    // from_chars accepts, are refused as not finite.
    if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(v)) {
      error = Quoted(objectName) + " is a slider; " + Quoted(value) + " is not a number";
      return false;
    }
    // The ends are ordered first, since a slider's minValue may be the larger one. A value outside
    // is refused with a message, not clamped, so a script learns of its mistake.
    const float lo = std::min(slider->minValue, slider->maxValue), hi = std::max(slider->minValue, slider->maxValue);
    if (v < lo || v > hi) {
      char range[96];
      std::snprintf(range, sizeof range, "%g to %g", lo, hi);
      error = Quoted(objectName) + " takes " + range + ", not " + std::string(value);
      return false;
    }
    slider->SetValue(v);
    return true;
  }
  if (auto* toggle = dynamic_cast<Toggle*>(s)) {
    if (value == "on" || value == "true" || value == "1") {
      toggle->SetIsOn(true);
    } else if (value == "off" || value == "false" || value == "0") {
      toggle->SetIsOn(false);
    } else {
      error = Quoted(objectName) + " is a toggle; use on or off, not " + Quoted(value);
      return false;
    }
    return true;
  }
  auto* dropdown = dynamic_cast<Dropdown*>(s);
  int index = -1;
  // The value may be an index or an entry's text, and a number is always taken as an index. With
  // entries Low and High, both 1 and High pick the second, and 2 is refused.
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), index);
  if (ec == std::errc() && end == value.data() + value.size()) {
    if (index < 0 || index >= static_cast<int>(dropdown->options.size())) {
      error = Quoted(objectName) + " has " + std::to_string(dropdown->options.size()) + " entries; no entry " +
              std::string(value);
      return false;
    }
  } else {
    auto it = std::find(dropdown->options.begin(), dropdown->options.end(), value);
    if (it == dropdown->options.end()) {
      std::string list;
      for (const std::string& o : dropdown->options) list += (list.empty() ? "" : ", ") + Quoted(o);
      error = Quoted(objectName) + " has no entry " + Quoted(value) + " (entries: " + list + ")";
      return false;
    }
    index = static_cast<int>(it - dropdown->options.begin());
  }
  // Closed even if it was open before, because an open list makes every position count as
  // interface.
  dropdown->Hide();
  dropdown->SetValue(index);
  return true;
}

// ---------------------------------------------------------------------------------------------
// State

namespace {
std::string Number(float v) {
  char buf[32];
  // Six significant digits without trailing zeros: 0.5 gives 0.5 and 3 gives 3.
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}
}  // namespace

ui::TextLayout UiSystem::LayOut(const Text& text, const Rect& rect) const {
  // Font sizes are in canvas units and the rectangle in screen pixels, so at scale 1.5 a size of
  // 24 is fitted as 36. Text outside a canvas uses 1.
  const float scale = CanvasOf(text.gameObject()) ? CanvasOf(text.gameObject())->scaleFactor() : 1.0f;
  return ui::FitText(text.text, text.fontSize * scale, text.minFontSize * scale, rect, text.wrap,
                     [this](std::string_view line, float size) { return MeasureText(line, size).x; });
}

Rect UiSystem::DropdownCaptionRoom(const Dropdown&, const Rect& rect, float scale) {
  const float pad = 8.0f * scale;
  const float arrow = rect.height * kDropdownArrow;
  // At scale 1 the caption starts 8 in from the left, and the width gives up 24 plus two arrow
  // widths. A box too narrow for that gets zero width, never a negative one.
  return {rect.x + pad, rect.y, std::max(0.0f, rect.width - 3.0f * pad - 2.0f * arrow), rect.height};
}

ui::TextLayout UiSystem::LayOutCaption(const Dropdown& dropdown, const Rect& rect, std::string_view shown) const {
  const float scale = CanvasOf(dropdown.gameObject()) ? CanvasOf(dropdown.gameObject())->scaleFactor() : 1.0f;
  // Entries longer in some languages than the box allows take two lines and a smaller size.
  const float size = dropdown.fontSize * scale;
  return ui::FitText(shown, size, size * ui::kCaptionFitFloor, DropdownCaptionRoom(dropdown, rect, scale), true,
                     [this](std::string_view line, float px) { return MeasureText(line, px).x; });
}

// One entry per known component, so an object with an image and a button gives two. Elements that
// are not visible are listed too, marked as such; objects queued for destruction are not.
std::vector<UiStateEntry> UiSystem::Snapshot() const {
  std::vector<UiStateEntry> out;
  for (GameObject* o : world_.AllObjects()) {
    if (o->destroyQueued()) continue;
    for (const auto& owned : o->components()) {
      Component* c = owned.get();
      UiStateEntry e;
      e.objectName = o->name;
      e.visible = Visible(c);
      if (auto* canvas = dynamic_cast<Canvas*>(c)) {
        e.kind = "canvas";
        // A canvas answers for itself here, replacing the general answer from above.
        e.visible = canvas->isVisible();
        e.value = e.visible ? "on" : "off";
      } else if (auto* text = dynamic_cast<Text*>(c)) {
        e.kind = "text";
        e.value = text->text;
        if (!text->text.empty()) {
          const Rect box = ScreenRectOf(o);
          const ui::TextLayout layout = LayOut(*text, box);
          e.textBox = box;
          e.textRect = ui::TextBlockRect(layout, box, text->alignment);
          e.textSizePx = layout.sizePx;
          e.textSplit = layout.splitWord;
        }
      } else if (auto* image = dynamic_cast<ui::Image*>(c)) {
        e.kind = "image";
        e.value = image->sprite ? image->sprite->name : "";
      } else if (auto* slider = dynamic_cast<Slider*>(c)) {
        e.kind = "slider";
        e.value = Number(slider->value);
      } else if (auto* toggle = dynamic_cast<Toggle*>(c)) {
        e.kind = "toggle";
        e.value = toggle->isOn ? "on" : "off";
      } else if (auto* dropdown = dynamic_cast<Dropdown*>(c)) {
        e.kind = "dropdown";
        e.value = std::to_string(dropdown->value);
        e.caption = dropdown->shownText();
        e.open = dropdown->isExpanded();
        if (!dropdown->captionText && !e.caption.empty()) {
          const Rect rect = ScreenRectOf(o);
          const float scale = CanvasOf(o) ? CanvasOf(o)->scaleFactor() : 1.0f;
          // The same room LayOutCaption fits the text to, so the reported text rectangle is
          // aligned inside the right box.
          const Rect room = DropdownCaptionRoom(*dropdown, rect, scale);
          const ui::TextLayout layout = LayOutCaption(*dropdown, rect, e.caption);
          e.textBox = room;
          e.textRect = ui::TextBlockRect(layout, room, TextAnchor::MiddleLeft);
          e.textSizePx = layout.sizePx;
          e.textSplit = layout.splitWord;
        }
      } else if (auto* button = dynamic_cast<Button*>(c)) {
        e.kind = "button";
        e.value = button->interactable ? "interactable" : "not interactable";
      } else {
        // Components that are not part of the interface are passed over without an entry.
        continue;
      }
      // Only controls get a rectangle and a focus flag; for the rest of the components the
      // rectangle stays unset.
      if (auto* s = dynamic_cast<Selectable*>(c)) {
        e.rect = ScreenRectOf(o);
        e.focused = s->focused;
      }
      out.push_back(std::move(e));
    }
  }
  // GUI items follow the components. They have no object name, and their kind carries the prefix
  // gui- to tell them apart.
  for (const GuiItem& item : guiDone_) {
    UiStateEntry e;
    e.kind = std::string("gui-") + GuiItemKindName(item.kind);
    e.visible = true;
    e.value = item.kind == GuiItemKind::VerticalSlider ? Number(item.value)
              : item.kind == GuiItemKind::Toolbar      ? std::to_string(item.selected)
              : item.kind == GuiItemKind::Texture      ? (item.picture ? item.picture->name : "")
                                                       : item.text;
    // A toolbar's selection may lie outside its options, for example -1 for none; then the caption
    // stays empty.
    if (item.kind == GuiItemKind::Toolbar && item.selected >= 0 &&
        item.selected < static_cast<int>(item.options.size()))
      e.caption = item.options[static_cast<size_t>(item.selected)];
    // Flipped to count from the bottom like the other rectangles: on a screen 600 high, an item at
    // y 20 with height 50 gets 600 - 20 - 50 = 530.
    e.rect = Rect(item.rect.x, screenSize().y - item.rect.y - item.rect.height, item.rect.width, item.rect.height);
    const bool hasText =
        item.kind == GuiItemKind::Label || item.kind == GuiItemKind::Box || item.kind == GuiItemKind::Button;
    if (hasText && !item.text.empty()) {
      const float pad = item.style.padding;
      // Padding is taken from all four sides; where it exceeds the item, the size stops at zero.
      const Rect inner(e.rect->x + pad, e.rect->y + pad, std::max(0.0f, e.rect->width - 2 * pad),
                       std::max(0.0f, e.rect->height - 2 * pad));
      const ui::TextLayout layout =
          ui::LayOutText(item.text, item.style.fontSizePx(), inner.width, item.style.wordWrap,
                         [this](std::string_view line, float size) { return MeasureText(line, size).x; });
      e.textBox = inner;
      e.textRect = ui::TextBlockRect(layout, inner, item.style.alignment);
      e.textSizePx = layout.sizePx;
      e.textSplit = layout.splitWord;
    }
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace fp
