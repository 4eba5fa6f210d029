/*
 * Runs short effects as routines that advance once per frame. A running effect turns its elapsed
 * time into a progress from 0 towards 1, derives a pose, tint or position from it, waits for the
 * end of the frame and adds the frame time. Hop, TintFlash and FloatingText keep one routine each
 * and stop it before starting again, while FlyToCounter runs one per icon in flight. Cue finds an
 * object by name and starts the effects it carries.
 */
#include "util/Feedback.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"

namespace seam {

void RegisterHop(TypeRegistry& types) {
  RegisterComponent<Hop, Component>(types, "Hop")
      .Field("target", &Hop::target)
      .Field("offset", &Hop::offset)
      .Field("spin", &Hop::spin)
      .Field("grow", &Hop::grow)
      .Field("seconds", &Hop::seconds)
      .Method("Play", &Hop::Play);
}

void RegisterTintFlash(TypeRegistry& types) {
  RegisterComponent<TintFlash, Component>(types, "TintFlash")
      .Field("target", &TintFlash::target)
      .Field("color", &TintFlash::color)
      .Field("seconds", &TintFlash::seconds)
      .Method("Play", &TintFlash::Play);
}

void RegisterFloatingText(TypeRegistry& types) {
  RegisterComponent<FloatingText, Component>(types, "FloatingText")
      .Field("label", &FloatingText::label)
      .Field("anchor", &FloatingText::anchor)
      .Field("height", &FloatingText::height)
      .Field("rise", &FloatingText::rise)
      .Field("seconds", &FloatingText::seconds)
      .Method("Show", &FloatingText::Show);
}

void RegisterFlyToCounter(TypeRegistry& types) {
  RegisterComponent<FlyToCounter, Component>(types, "FlyToCounter")
      .Field("icons", &FlyToCounter::icons)
      .Field("from", &FlyToCounter::from)
      .Field("height", &FlyToCounter::height)
      .Field("to", &FlyToCounter::to)
      .Field("arrive", &FlyToCounter::arrive)
      .Field("seconds", &FlyToCounter::seconds)
      .Field("onArrive", &FlyToCounter::onArrive)
      .Method("Launch", &FlyToCounter::Launch);
}

void RegisterTally(TypeRegistry& types) {
  RegisterComponent<Tally, Component>(types, "Tally")
      .Field("label", &Tally::label)
      .Field("count", &Tally::count)
      .Method("Add", &Tally::Add);
}

void RegisterCue(TypeRegistry& types) {
  RegisterComponent<Cue, Component>(types, "Cue")
      .Field("target", &Cue::target)
      .Field("text", &Cue::text)
      .Field("playOnEnable", &Cue::playOnEnable)
      .Method("Play", &Cue::Play);
}

namespace {
// The search starts at the parent, so a canvas on the object itself is not considered; the nearest
// one above wins.
const Canvas* CanvasOf(const SceneObject& o) {
  for (const Transform* p = o.GetTransform().Parent(); p; p = p->Parent())
    if (const Canvas* c = p->Owner().GetComponent<Canvas>()) return c;
  return nullptr;
}

// The canvas point over a world position, when the main camera sees it.
bool CanvasPointOver(World& world, const Canvas& canvas, Vec3 position, Vec2& point) {
  Camera* camera = Camera::Main(world);
  // On failure `point` is left unwritten, so callers must test the result before using it.
  if (!camera || !camera->IsInFront(position)) return false;
  point = canvas.ScreenToCanvas(camera->WorldToScreenPoint(position),
                                world.GetSystem<Input>().ScreenSize());
  return true;
}

// 0 at both ends, 1 in the middle.
float Arc(float t) {
  return std::sin(std::clamp(t, 0.f, 1.f) * std::numbers::pi_v<float>);
}
}  // namespace

// ---- Hop ---------------------------------------------------------------------------------------

Transform& Hop::Target() {
  SceneObject* t = target.Get();
  return t ? t->GetTransform() : GetTransform();
}

void Hop::Rest() {
  // Without a hop under way the saved pose is unset or out of date, and writing it would move the
  // target.
  if (!playing_) return;
  Target().SetLocalPosition(position_);
  Target().SetLocalRotation(rotation_);
  Target().SetLocalScale(scale_);
  playing_ = false;
}

void Hop::Play() {
  if (!Owner().ActiveInTree()) return;
  if (playing_) {
    StopRoutine(routine_);
    // The pose must be restored before it is read again below, or a half-finished hop would be
    // saved as the resting pose and repeated plays would drift.
    Rest();
  }
  Transform& t = Target();
  position_ = t.LocalPosition();
  rotation_ = t.LocalRotation();
  scale_ = t.LocalScale();
  playing_ = true;
  routine_ = StartRoutine(Run());
}

void Hop::OnDisable() {
  // Disabling in mid-hop would otherwise leave the target displaced.
  Rest();
}

Routine Hop::Run() {
  float time = 0;
  while (time < seconds) {
    // With 0.4 seconds and 0.1 elapsed, k is sin(pi / 4), about 0.71, so a grow of 1.2 scales by
    // about 1.14.
    const float k = Arc(time / seconds);
    Transform& t = Target();
    t.SetLocalPosition(position_ + offset * k);
    t.SetLocalRotation(rotation_ * Quat::Euler(spin.x * k, spin.y * k, spin.z * k));
    t.SetLocalScale(scale_ * (1 + (grow - 1) * k));
    co_await EndOfFrame();
    time += GetWorld().FrameTime();
  }
  Rest();
}

// ---- TintFlash ---------------------------------------------------------------------------------

void TintFlash::SetTint(float alpha) {
  SceneObject* t = target.Get();
  SceneObject& root = t ? *t : Owner();
  Rgba c = color;
  c.a = alpha;
  for (Renderer* r : root.GetComponentsInChildren<Renderer>(true)) r->tint = c;
}

void TintFlash::Play() {
  if (!Owner().ActiveInTree()) return;
  if (playing_) StopRoutine(routine_);
  playing_ = true;
  routine_ = StartRoutine(Run());
}

Routine TintFlash::Run() {
  float time = 0;
  while (time < seconds) {
    // Fades linearly from the colour's own alpha: 0.7 halfway through gives 0.35.
    SetTint(color.a * (1 - time / seconds));
    co_await EndOfFrame();
    time += GetWorld().FrameTime();
  }
  // The loop's last frame still leaves a little tint, so it is cleared explicitly.
  SetTint(0);
  playing_ = false;
}

// ---- FloatingText ------------------------------------------------------------------------------

void FloatingText::Show(std::string text) {
  // Tested before the label is shown, because the routine started below is what hides it again.
  if (!label || !Owner().ActiveInTree()) return;
  // A routine left over from the previous text would hide the new one too early.
  if (showing_) StopRoutine(routine_);
  label->SetText(std::move(text));
  label->Owner().SetActive(true);
  showing_ = true;
  routine_ = StartRoutine(Run());
}

void FloatingText::Place(float t) {
  SceneObject& o = label->Owner();
  UiRect* rect = o.GetComponent<UiRect>();
  const Canvas* canvas = CanvasOf(o);
  SceneObject* a = anchor.Get();
  Vec2 p;
  if (rect && canvas && a &&
      CanvasPointOver(GetWorld(), *canvas, a->GetTransform().Position() + Vec3{0, height, 0}, p)) {
    // Over the anchor, but never past the canvas's sides: a word over a runner at the edge of
    // the track is moved in until it is whole.
    const float left = rect->width * rect->pivotX;
    // A label 200 wide with pivot 0.5 on a 1080 canvas may lie between 100 and 980, so a point at
    // 1020 is pulled back to 980.
    const float right = canvas->Bounds().width - rect->width * (1 - rect->pivotX);
    rect->anchorX = rect->anchorY = 0;
    // A label wider than the canvas makes left exceed right, a range std::clamp does not allow, so
    // the point is used as it is.
    rect->x = left <= right ? std::clamp(p.x, left, right) : p.x;
    rect->y = p.y + rise * t;
  }
  // A quick pop to full size, then a fade over the last third.
  const float pop = t < 0.15f ? 0.6f + 0.4f * (t / 0.15f) * 1.15f : 1.f;
  // The scale climbs from 0.6 to almost 1.06 at t = 0.15, then settles at 1. This and the fade go
  // on even when the anchor cannot be projected and the position stays put.
  o.GetTransform().SetLocalScale({pop, pop, 1});
  Rgba c = label->color;
  // At t = 0.83 the alpha is 1 - 0.17 / 0.34, or 0.5.
  c.a = t < 0.66f ? 1.f : std::max(0.f, 1 - (t - 0.66f) / 0.34f);
  label->color = c;
}

Routine FloatingText::Run() {
  float time = 0;
  // The label is tested again each frame because it may disappear during the wait.
  while (time < seconds && label) {
    Place(time / seconds);
    co_await EndOfFrame();
    time += GetWorld().FrameTime();
  }
  if (label) label->Owner().SetActive(false);
  showing_ = false;
}

// ---- FlyToCounter ------------------------------------------------------------------------------

void FlyToCounter::Launch() {
  SceneObject* source = from.Get();
  UiRect* target = to.Get();
  if (!source || !target || !Owner().ActiveInTree()) return;
  for (const Ref<UiRect>& icon : icons) {
    // An icon's own active flag marks it as taken: Fly sets it at the start and clears it on
    // arrival.
    if (!icon || icon->Owner().ActiveSelf()) continue;
    const Canvas* canvas = CanvasOf(icon->Owner());
    Vec2 start;
    // When the start point cannot be projected the launch ends here, without trying another icon.
    if (!canvas || !CanvasPointOver(GetWorld(), *canvas,
                                    source->GetTransform().Position() + Vec3{0, height, 0}, start))
      return;
    ++inFlight_;
    StartRoutine(Fly(icon, start));
    return;
  }
}

// Both arguments are taken by value because the routine outlives the Launch call that made them.
Routine FlyToCounter::Fly(Ref<UiRect> icon, Vec2 start) {
  icon->anchorX = icon->anchorY = 0;
  icon->Owner().SetActive(true);
  float time = 0;
  while (icon && to) {
    const float t = std::clamp(time / seconds, 0.f, 1.f);
    const float k = t * t;  // speeds up into the counter
    // Read anew each frame, so the flight follows a counter that moves.
    const Vec2 end = to->DrawnRect().Center();
    icon->x = start.x + (end.x - start.x) * k;
    icon->y = start.y + (end.y - start.y) * k;
    // Shrinks from 1.1 to 0.7; at half time k is 0.25 and the size 1.0.
    const float size = 1.1f - 0.4f * k;
    icon->Owner().GetTransform().SetLocalScale({size, size, 1});
    // Progress is clamped to 1, so the last step puts the icon exactly on the counter's centre.
    if (t >= 1) break;
    co_await EndOfFrame();
    time += GetWorld().FrameTime();
  }
  if (icon) icon->Owner().SetActive(false);
  // Also reached when the icon or the counter disappears in mid-flight, so the count goes down and
  // the arrival is still announced.
  --inFlight_;
  if (Hop* hop = arrive.Get()) hop->Play();
  onArrive.Invoke();
}

// ---- Cue ---------------------------------------------------------------------------------------

void Cue::Play() {
  // Looked up on every play, so the target may be created after this component.
  SceneObject* o = GetWorld().FindObject(target);
  if (!o) return;
  // The effects are independent: an object carrying several starts them all, and one it lacks is
  // skipped.
  if (FloatingText* f = o->GetComponent<FloatingText>()) f->Show(text);
  if (Hop* h = o->GetComponent<Hop>()) h->Play();
  if (TintFlash* t = o->GetComponent<TintFlash>()) t->Play();
  if (ParticleEmitter* p = o->GetComponent<ParticleEmitter>()) p->Play();
  if (AudioSource* a = o->GetComponent<AudioSource>()) a->Play();
}

// ---- Tally -------------------------------------------------------------------------------------

void Tally::Add(int n) {
  // The count changes even without a label; Write then has nothing to update.
  count += n;
  Write();
}

void Tally::Write() {
  if (TextLabel* l = label.Get()) l->SetText(std::to_string(count));
}

}  // namespace seam
