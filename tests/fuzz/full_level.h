// The level the fuzz seeds and the checks' own tests start from: every section its version has in use.
#pragma once

#include "level_file_builder.h"

namespace tavik::test {

inline uint32_t DoorLink(uint32_t x, uint32_t y) { return 0xA805u | (x << 16) | (y << 24); }

// A level that uses every section its version has: doors and a door link, pickups, an enemy, a barrel, exits with
// and without a fade, a portal, a scene with every event type, lights.
inline LevelFileBuilder FullLevel(uint16_t version) {
  LevelFileBuilder b(version);
  for (int32_t x = 1; x < 31; ++x) b.SetCell(x, 10, 3);
  b.SetCell(8, 10, 5);
  b.SetCell(12, 10, 6);
  b.SetCell(20, 10, 8);
  if (version >= 2) b.SetCell(25, 20, 10);  // a portal needs an exit
  b.SetCell(4, 4, 7);
  const int32_t unit = version == 1 ? 65536 : 1;
  b.AddObject(5 * 64 * unit, 5 * 64 * unit, 14);
  b.AddObject(6 * 64 * unit, 5 * 64 * unit, 15);
  b.AddObject(20 * 64 * unit, 20 * 64 * unit, 13);
  b.AddObject(15 * 64 * unit, 15 * 64 * unit, 11).Scale = 0x18000;
  b.AddObject(3 * 64 * unit, 7 * 64 * unit, 12, DoorLink(8, 10));
  if (version >= 2) {
    b.AddExit(25, 20, "next.dat", 3, 3, 128, 1);
    b.AddExit(2, 28, "BACK.DAT", 30, 30, 511, 0);
  }
  if (version >= 4) {
    b.AddText("Hello\nworld");
    b.AddText("intro.wav");
    b.AddEvent(0, SceneEventType::PlaySound, 1, 0, 0, 1);
    b.AddEvent(0, SceneEventType::ShowSubtitle, 0, 120);
    b.AddEvent(10, SceneEventType::MoveCamera, 5 * 64 + 32, 5 * 64 + 32, 60);
    b.AddEvent(70, SceneEventType::TurnCamera, 256, 30);
    b.AddEvent(100, SceneEventType::Fade, 16, 20);
    b.AddEvent(120, SceneEventType::HideSubtitle);
    b.AddEvent(120, SceneEventType::Wait, 10);
    b.AddEvent(130, SceneEventType::PlaySound, 0xFFFFFFFF);
    b.AddEvent(131, SceneEventType::Fade, 0, 10);
    b.AddEvent(141, SceneEventType::ExitLevel, 0);
    b.AddEvent(142, SceneEventType::End);
    b.Flags = 1;
  }
  if (version == 5) {
    b.Lighting[0] = 2;
    b.AddLight(300, 300);
    b.AddLight(1000, 1500).Type = 4;
    b.Lights.back().Flags = 7;
    for (int32_t i = 0; i < kCellCount; ++i) b.Lightmap[i] = 0x202020u + static_cast<uint32_t>(i & 0x3F);
  }
  return b;
}

}  // namespace tavik::test
