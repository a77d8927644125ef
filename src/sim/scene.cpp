// Scene scripts: starting and stopping a scene, and the per-tick interpreter of its events.
#include "sim/scene.h"

#include "core/file_format.h"
#include "platform/platform.h"
#include "sim/player.h"
#include "sim/transition.h"
#include "world/level.h"

namespace tavik {

namespace {

constexpr uint32_t kStopSoundArg = 0xFFFFFFFFu;

// One step of a straight-line tween: from + (to - from) * elapsed / duration, in 64 bits, truncating toward
// zero so that negative directions mirror positive ones.
int32_t Tween(int32_t from, int32_t to, uint32_t elapsed, uint32_t duration) {
  const int64_t span = static_cast<int64_t>(to) - from;
  return static_cast<int32_t>(from + span * static_cast<int64_t>(elapsed) / static_cast<int64_t>(duration));
}

void StepTweens(SceneState& s) {
  if (s.MoveDuration != 0) {
    ++s.MoveElapsed;
    s.CameraX = Tween(s.MoveFromX, s.MoveToX, s.MoveElapsed, s.MoveDuration);
    s.CameraY = Tween(s.MoveFromY, s.MoveToY, s.MoveElapsed, s.MoveDuration);
    if (s.MoveElapsed >= s.MoveDuration) s.MoveDuration = 0;
  }
  if (s.TurnDuration != 0) {
    ++s.TurnElapsed;
    s.CameraAngle = Tween(s.TurnFrom, s.TurnFrom + s.TurnDelta, s.TurnElapsed, s.TurnDuration) & kAngleMask;
    if (s.TurnElapsed >= s.TurnDuration) s.TurnDuration = 0;
  }
  if (s.FadeDuration != 0) {
    ++s.FadeElapsed;
    s.FadeLevel = Tween(s.FadeFrom, s.FadeTo, s.FadeElapsed, s.FadeDuration);
    if (s.FadeElapsed >= s.FadeDuration) s.FadeDuration = 0;
  }
}

// Builds "assets\sounds\" + the named text in SoundPath and starts it; an index without a text stays silent.
void PlaySceneSound(WorldState& w, const SceneEvent& e) {
  SceneState& s = w.Scene;
  if (e.Arg0 == kStopSoundArg) {
    StopSound();
    return;
  }
  if (e.Arg0 >= static_cast<uint32_t>(w.Level.TextCount) || e.Arg0 >= static_cast<uint32_t>(kMaxTexts)) return;
  const char* name = w.Level.Texts[e.Arg0].Bytes;
  size_t n = 0;
  for (size_t i = 0; kSoundFolder[i] != 0; ++i) s.SoundPath[n++] = kSoundFolder[i];
  for (size_t i = 0; i < sizeof(SceneText::Bytes) && name[i] != 0 && n + 1 < sizeof(s.SoundPath); ++i) {
    s.SoundPath[n++] = name[i];
  }
  s.SoundPath[n] = 0;
  PlaySoundFile(s.SoundPath, (e.Flags & 1) != 0);
}

// Leaves through exit Arg0; a scene that has darkened keeps its darkness as the start of the exit's fade.
void LeaveThroughExit(WorldState& w, const SceneEvent& e) {
  const int32_t darkness = w.Scene.FadeLevel;
  StopScene(w);
  if (e.Arg0 >= static_cast<uint32_t>(w.Level.ExitCount) || e.Arg0 >= static_cast<uint32_t>(kMaxExits)) return;
  const LevelExit& exit = w.Level.Exits[e.Arg0];
  RequestLevelExit(w, exit.Destination, exit.SpawnX, exit.SpawnY, exit.SpawnAngle, exit.Fade,
                   exit.Reserved & kExitNewGame);
  TransitionState& t = w.Transition;
  if (t.Phase == TransitionPhase::FadeOut && darkness > t.FadeLevel) t.FadeLevel = darkness;
}

enum class EventOutcome { Next, Pause, Ended };

EventOutcome RunEvent(WorldState& w, const SceneEvent& e) {
  SceneState& s = w.Scene;
  switch (static_cast<SceneEventType>(e.Type)) {
    case SceneEventType::End:
      StopScene(w);
      return EventOutcome::Ended;
    case SceneEventType::Wait:
      s.Wait = e.Arg0;
      return e.Arg0 != 0 ? EventOutcome::Pause : EventOutcome::Next;
    case SceneEventType::MoveCamera:
      s.MoveFromX = s.CameraX;
      s.MoveFromY = s.CameraY;
      s.MoveToX = static_cast<int32_t>(e.Arg0);
      s.MoveToY = static_cast<int32_t>(e.Arg1);
      s.MoveDuration = e.Arg2;
      s.MoveElapsed = 0;
      if (e.Arg2 == 0) {
        s.CameraX = s.MoveToX;
        s.CameraY = s.MoveToY;
      }
      return EventOutcome::Next;
    case SceneEventType::TurnCamera: {
      const int32_t target = static_cast<int32_t>(e.Arg0 & kAngleMask);
      s.TurnFrom = s.CameraAngle;
      s.TurnDelta = ((target - s.TurnFrom + 256) & kAngleMask) - 256;
      s.TurnElapsed = 0;
      s.TurnDuration = e.Arg1;
      if (e.Arg1 == 0) s.CameraAngle = target;
      return EventOutcome::Next;
    }
    case SceneEventType::ShowSubtitle:
      s.SubtitleText = static_cast<int32_t>(e.Arg0);
      s.SubtitleUntil = e.Arg1 != 0 ? e.Arg1 + s.Clock : 0;
      return EventOutcome::Next;
    case SceneEventType::HideSubtitle:
      s.SubtitleText = -1;
      s.SubtitleUntil = 0;
      return EventOutcome::Next;
    case SceneEventType::PlaySound:
      PlaySceneSound(w, e);
      return EventOutcome::Next;
    case SceneEventType::Fade:
      s.FadeFrom = s.FadeLevel;
      s.FadeTo = static_cast<int32_t>(e.Arg0);
      s.FadeDuration = e.Arg1;
      s.FadeElapsed = 0;
      if (e.Arg1 == 0) s.FadeLevel = s.FadeTo;
      return EventOutcome::Next;
    case SceneEventType::ExitLevel:
      LeaveThroughExit(w, e);
      return EventOutcome::Ended;
  }
  // The loader admits no other type; one that slips through is passed over.
  return EventOutcome::Next;
}

}  // namespace

RenderCamera ViewCamera(const WorldState& w) {
  if (w.Scene.Active != 0) return RenderCamera{w.Scene.CameraX, w.Scene.CameraY, w.Scene.CameraAngle};
  return RenderCamera{w.Player.X, w.Player.Y, w.Player.Angle};
}

bool StartScene(WorldState& w) {
  SceneState& s = w.Scene;
  s.Requested = 0;
  if (w.Level.EventCount == 0) return false;
  StopScene(w);
  s.CameraX = w.Player.X;
  s.CameraY = w.Player.Y;
  s.CameraAngle = w.Player.Angle;
  s.Clock = 0;
  s.Cursor = 0;
  s.Active = 1;
  return true;
}

void StopScene(WorldState& w) {
  SceneState& s = w.Scene;
  PlayerState& p = w.Player;
  if (s.Active != 0 && CanStandAt(w, s.CameraX, s.CameraY) != 0) {
    p.X = s.CameraX;
    p.Y = s.CameraY;
    p.Angle = s.CameraAngle;
  }
  ClearMoveRemainders(w);
  ClearScene(w);
  // The cell the player now stands in counts as visited, so its exit waits until the player comes back.
  w.Transition.LastTriggerCell = (p.Y >> 6) * kGridSize + (p.X >> 6);
}

void StepScene(WorldState& w) {
  SceneState& s = w.Scene;
  if (s.Active == 0) return;
  StepTweens(s);
  if (s.SubtitleUntil != 0 && s.Clock >= s.SubtitleUntil) {
    s.SubtitleText = -1;
    s.SubtitleUntil = 0;
  }
  bool waiting = false;
  if (s.Wait != 0) {
    --s.Wait;
    waiting = s.Wait != 0;
  }
  const LevelState& level = w.Level;
  const uint32_t count = static_cast<uint32_t>(level.EventCount);
  while (!waiting && s.Cursor < count && s.Cursor < static_cast<uint32_t>(kMaxEvents) &&
         level.Events[s.Cursor].Time <= s.Clock) {
    // A copy: an exit event loads another level over the list it came from.
    const SceneEvent e = level.Events[s.Cursor++];
    switch (RunEvent(w, e)) {
      case EventOutcome::Next:
        break;
      case EventOutcome::Pause:
        waiting = true;
        break;
      case EventOutcome::Ended:
        return;
    }
  }
  ++s.Clock;
}

}  // namespace tavik
