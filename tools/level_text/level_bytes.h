// Writing level files byte by byte: the little-endian fields and the records of each section, as the loader reads
// them. tavik-level writes its model with these, and the tests' level-file builder its files, valid or not.
#pragma once

#include <cstdint>
#include <vector>

#include "core/world_state.h"

namespace tavik::levelbytes {

inline void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

inline void PutBytes(std::vector<uint8_t>& out, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  out.insert(out.end(), bytes, bytes + size);
}

// An object of version 2 and later; version 1 writes X and Y as 16.16 values, which the caller gives here.
inline void PutObject(std::vector<uint8_t>& out, const LevelObject& o, uint32_t x, uint32_t y) {
  Put32(out, x);
  Put32(out, y);
  Put32(out, o.Sprite);
  Put32(out, static_cast<uint32_t>(o.Scale));
  Put32(out, o.SortKey);
  Put32(out, o.Behaviour);
}
inline void PutObject(std::vector<uint8_t>& out, const LevelObject& o) {
  PutObject(out, o, static_cast<uint32_t>(o.X), static_cast<uint32_t>(o.Y));
}

inline void PutExit(std::vector<uint8_t>& out, const LevelExit& e) {
  out.push_back(e.CellX);
  out.push_back(e.CellY);
  PutBytes(out, e.Destination, sizeof(e.Destination));
  Put16(out, e.SpawnX);
  Put16(out, e.SpawnY);
  Put16(out, e.SpawnAngle);
  out.push_back(e.Fade);
  out.push_back(e.Reserved);
}

inline void PutEvent(std::vector<uint8_t>& out, const SceneEvent& e) {
  Put16(out, e.Time);
  out.push_back(e.Type);
  out.push_back(e.Flags);
  Put32(out, e.Arg0);
  Put32(out, e.Arg1);
  Put32(out, e.Arg2);
}

inline void PutText(std::vector<uint8_t>& out, const SceneText& t) { PutBytes(out, t.Bytes, sizeof(t.Bytes)); }

inline void PutLight(std::vector<uint8_t>& out, const LightSource& l) {
  for (uint32_t v :
       {static_cast<uint32_t>(l.X), static_cast<uint32_t>(l.Y), static_cast<uint32_t>(l.Radius),
        static_cast<uint32_t>(l.BaseIntensity), static_cast<uint32_t>(l.Intensity), static_cast<uint32_t>(l.Type),
        l.Flags, l.Colour, static_cast<uint32_t>(l.Decay), static_cast<uint32_t>(l.Reserved)}) {
    Put32(out, v);
  }
}

}  // namespace tavik::levelbytes
