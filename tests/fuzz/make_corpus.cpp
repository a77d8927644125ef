// Writes the fuzz seeds: level files of every version made by the test builder, each rule broken once, texture
// packs, settings files, saved games and command lines. With --check it compares instead, so that ctest notices when
// the builder and the committed seeds drift apart.
//   tavik_fuzz_corpus DIR          write DIR/<target>/seed-*
//   tavik_fuzz_corpus --check DIR  fail unless every seed in DIR is what would be written
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/saved_game.h"
#include "full_level.h"
#include "level_file_builder.h"
#include "sim/game_tick.h"
#include "sim/objects.h"
#include "world/level.h"

namespace {

using tavik::test::DoorLink;
using tavik::test::FullLevel;
using tavik::test::LevelFileBuilder;
using Bytes = std::vector<uint8_t>;

// One file of the corpus: Target is the subdirectory, Name the file name with its seed- prefix,
// Content the exact bytes that are written or compared.
struct Seed {
  std::string Target;
  std::string Name;
  Bytes Content;
};

// Filled completely before main touches the disk. A target and name must be used once only: two
// seeds with the same pair share a path, so the later would overwrite the earlier and --check
// would then report a difference.
std::vector<Seed> gSeeds;

void Add(const std::string& target, const std::string& name, Bytes content) {
  gSeeds.push_back({target, "seed-" + name, std::move(content)});
}
// Copies by length, so NULs inside the text are kept and none is added at the end.
void AddText(const std::string& target, const std::string& name, const std::string& text) {
  Add(target, name, Bytes(text.begin(), text.end()));
}

// Gives whole levels of each version first, then copies with one thing wrong. The faults address
// records by their index in FullLevel, such as Objects[4] for the door link or Events[9] for the
// scene exit, so reordering the records there changes what these seeds break.
void LevelSeeds() {
  for (uint16_t version = 1; version <= 5; ++version) {
    Add("level", "v" + std::to_string(version) + "-empty", LevelFileBuilder(version).Bytes());
    Add("level", "v" + std::to_string(version) + "-full", FullLevel(version).Bytes());
  }
  // The same Flags value spoils the version 5 level in the "flags" entry below; here it sits in a
  // version that does not read it.
  LevelFileBuilder v3 = FullLevel(3);
  v3.Flags = 2;  // ignored below version 4
  Add("level", "v3-flags-ignored", v3.Bytes());

  // Each rule of the format broken once, on the full level of version 5 (or 4 where that is the point).
  const std::vector<std::pair<std::string, std::function<void(LevelFileBuilder&)>>> misses = {
      {"magic", [](LevelFileBuilder& b) { b.Magic[3] = 'X'; }},
      {"version-0", [](LevelFileBuilder& b) { b.Version = 0; }},
      {"version-6", [](LevelFileBuilder& b) { b.Version = 6; }},
      {"width", [](LevelFileBuilder& b) { b.Width = 31; }},
      {"height", [](LevelFileBuilder& b) { b.Height = 33; }},
      {"start-x", [](LevelFileBuilder& b) { b.StartX = 32; }},
      {"start-y", [](LevelFileBuilder& b) { b.StartY = 40; }},
      {"start-angle", [](LevelFileBuilder& b) { b.StartAngle = 512; }},
      {"start-on-wall", [](LevelFileBuilder& b) { b.StartX = 0; }},
      {"object-count", [](LevelFileBuilder& b) { b.ObjectCountField = 33; }},
      {"exit-count", [](LevelFileBuilder& b) { b.ExitCountField = 17; }},
      {"event-count", [](LevelFileBuilder& b) { b.EventCountField = 129; }},
      {"text-count", [](LevelFileBuilder& b) { b.TextCountField = 33; }},
      {"light-count", [](LevelFileBuilder& b) { b.LightCountField = 14; }},
      {"reserved", [](LevelFileBuilder& b) { b.Reserved = 1; }},
      {"flags", [](LevelFileBuilder& b) { b.Flags = 2; }},
      {"size-long", [](LevelFileBuilder& b) { b.SizeAdjust = 1; }},
      {"size-short", [](LevelFileBuilder& b) { b.SizeAdjust = -1; }},
      {"cell-16", [](LevelFileBuilder& b) { b.SetCell(30, 30, 16); }},
      {"object-x", [](LevelFileBuilder& b) { b.Objects[0].X = 2048; }},
      {"object-y-negative", [](LevelFileBuilder& b) { b.Objects[0].Y = -1; }},
      {"object-sprite", [](LevelFileBuilder& b) { b.Objects[1].Sprite = 16; }},
      {"object-scale", [](LevelFileBuilder& b) { b.Objects[3].Scale = 0x100001; }},
      {"door-link-floor", [](LevelFileBuilder& b) { b.Objects[4].Behaviour = DoorLink(9, 9); }},
      {"door-link-twice", [](LevelFileBuilder& b) { b.AddObject(100, 100, 12, DoorLink(8, 10) | 0x100); }},
      {"door-link-outside", [](LevelFileBuilder& b) { b.Objects[4].Behaviour = DoorLink(32, 10); }},
      {"exit-on-wall", [](LevelFileBuilder& b) { b.Exits[1].CellX = 0; }},
      {"exit-twice", [](LevelFileBuilder& b) { b.AddExit(2, 28, "again.dat"); }},
      {"exit-name-slash", [](LevelFileBuilder& b) { std::memcpy(b.Exits[0].Destination, "a\\b.dat", 8); }},
      {"exit-name-short", [](LevelFileBuilder& b) { std::memcpy(b.Exits[0].Destination, ".dat\0\0\0\0\0", 9); }},
      {"exit-name-full", [](LevelFileBuilder& b) { std::memset(b.Exits[0].Destination, 'a', 32); }},
      {"exit-spawn", [](LevelFileBuilder& b) { b.Exits[0].SpawnX = 32; }},
      {"exit-angle", [](LevelFileBuilder& b) { b.Exits[0].SpawnAngle = 512; }},
      {"exit-fade", [](LevelFileBuilder& b) { b.Exits[0].Fade = 2; }},
      {"portal-alone", [](LevelFileBuilder& b) { b.SetCell(26, 20, 10); }},
      {"text-no-nul", [](LevelFileBuilder& b) { std::memset(b.Texts[0].Bytes, 'x', 96); }},
      {"text-control", [](LevelFileBuilder& b) { b.Texts[0].Bytes[2] = 0x09; }},
      {"event-time-back", [](LevelFileBuilder& b) { b.Events[3].Time = 5; }},
      {"event-type", [](LevelFileBuilder& b) { b.Events[5].Type = 9; }},
      {"event-flags", [](LevelFileBuilder& b) { b.Events[1].Flags = 1; }},
      {"event-end-early", [](LevelFileBuilder& b) { b.Events[5].Type = 0; }},
      {"event-no-end", [](LevelFileBuilder& b) { b.Events.back().Type = 5; }},
      {"event-wait", [](LevelFileBuilder& b) { b.Events[6].Arg0 = 3601; }},
      {"event-move-wall", [](LevelFileBuilder& b) { b.Events[2].Arg1 = 10 * 64; }},
      {"event-subtitle-text", [](LevelFileBuilder& b) { b.Events[1].Arg0 = 2; }},
      {"event-sound-name", [](LevelFileBuilder& b) { b.Events[0].Arg0 = 0; }},
      {"event-fade", [](LevelFileBuilder& b) { b.Events[4].Arg0 = 17; }},
      {"event-exit", [](LevelFileBuilder& b) { b.Events[9].Arg0 = 2; }},
      {"event-overrun",
       [](LevelFileBuilder& b) {
         // The times still never go back (131, 65500, 65535), so the order rule holds. What breaks
         // is the reach of event 9: 65500 + 36 = 65536, one past the end event's time.
         b.Events.back().Time = 65535;
         b.Events[9].Time = 65500;
         b.Events[9].Type = 1;
         b.Events[9].Arg0 = 36;
       }},
      {"light-mode", [](LevelFileBuilder& b) { b.Lighting[0] = 3; }},
      {"light-range", [](LevelFileBuilder& b) { b.Lighting[3] = 31; }},
      {"light-cone", [](LevelFileBuilder& b) { b.Lighting[5] = 97; }},
      {"light-format", [](LevelFileBuilder& b) { b.Lighting[6] = 2; }},
      {"light-block-reserved", [](LevelFileBuilder& b) { b.Lighting[7] = 1; }},
      {"light-radius", [](LevelFileBuilder& b) { b.Lights[0].Radius = 0; }},
      {"light-type", [](LevelFileBuilder& b) { b.Lights[0].Type = 3; }},
      {"light-flags", [](LevelFileBuilder& b) { b.Lights[1].Flags = 8; }},
      {"light-colour", [](LevelFileBuilder& b) { b.Lights[1].Colour = 0x1000000; }},
      {"lightmap-top-byte", [](LevelFileBuilder& b) { b.Lightmap[1023] = 0xFF000000; }},
  };
  for (const auto& [name, breakIt] : misses) {
    // A fresh level for each entry keeps the faults apart, so a seed is refused for its own rule
    // and not for one left over from the entry before.
    LevelFileBuilder b = FullLevel(5);
    breakIt(b);
    Add("level", "v5-bad-" + name, b.Bytes());
  }
  LevelFileBuilder v4 = FullLevel(4);
  // FullLevel(4) holds 11 events, so the field claims 12 and the last one has no record behind it.
  v4.EventCountField = static_cast<int32_t>(v4.Events.size()) + 1;
  Add("level", "v4-bad-event-missing", v4.Bytes());
  LevelFileBuilder v1 = FullLevel(1);
  v1.ExitCountField = 3;  // ignored in version 1: no exit bytes follow
  Add("level", "v1-exit-count-ignored", v1.Bytes());
}

// Builds a texture pack: four magic bytes, version and count as 16-bit values with the low byte
// first, then 128 x 128 texels of four bytes per texture. One texture makes 8 + 65536 = 65544
// bytes, which sizeAdjust then lengthens or cuts. The magic must have at least four characters, as
// that many are read.
Bytes Pack(uint16_t version, uint16_t count, int32_t sizeAdjust, const char* magic = "TVTX") {
  Bytes out(magic, magic + 4);
  out.push_back(static_cast<uint8_t>(version));
  out.push_back(static_cast<uint8_t>(version >> 8));
  out.push_back(static_cast<uint8_t>(count));
  out.push_back(static_cast<uint8_t>(count >> 8));
  // A count outside 1..2 still gets one texture, so the seeds for 0 and 17 have the size of a
  // valid single pack and stay small.
  const uint32_t textures = count >= 1 && count <= 2 ? count : 1;
  for (uint32_t t = 0; t < textures; ++t) {
    for (uint32_t i = 0; i < 128 * 128; ++i) {
      // Bit 3 of the index flips every 8 texels, and 128 is a multiple of 16, so each row repeats
      // the same stripes. Adding t makes the second texture differ from the first (0x00C08041
      // against 0x00C08040).
      const uint32_t colour = ((i >> 3) & 1) != 0 ? 0x00C08040u + t : 0x00204060u;
      for (int32_t k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(colour >> (8 * k)));
    }
  }
  if (sizeAdjust > 0) out.insert(out.end(), static_cast<size_t>(sizeAdjust), 0);
  // The size is unsigned, so a cut must not be larger than what has been built.
  if (sizeAdjust < 0) out.resize(out.size() - static_cast<size_t>(-sizeAdjust));
  return out;
}

void PackSeeds() {
  Add("pack", "one", Pack(1, 1, 0));
  Add("pack", "two", Pack(1, 2, 0));
  Add("pack", "bad-count-0", Pack(1, 0, 0));
  Add("pack", "bad-count-17", Pack(1, 17, 0));
  Add("pack", "bad-version-2", Pack(2, 1, 0));
  Add("pack", "bad-size-long", Pack(1, 1, 1));
  Add("pack", "bad-size-short", Pack(1, 1, -1));
  Add("pack", "bad-magic", Pack(1, 1, 0, "TVTY"));
  // The header announces version 1 and one texture, but none of its 65536 texel bytes follow.
  Add("pack", "header-only", Bytes{'T', 'V', 'T', 'X', 1, 0, 1, 0});
}

// Saves of the built-in level: at the start, a while into play with a door open and the pistol fired, and with
// every screen flag and a toast set.
tavik::WorldState gSaveWorld;

// The buffer starts at the largest size a save can have and is cut to the length WriteSaveBytes
// returns. The write finishes before resize runs, so the pointer it was given is still good.
Bytes SaveOf(const tavik::WorldState& w) {
  Bytes bytes(tavik::kSaveFileMaxBytes);
  bytes.resize(tavik::WriteSaveBytes(w, bytes.data(), tavik::kSaveFileMaxBytes, nullptr));
  return bytes;
}

// The four saves come from one world that is carried on from step to step, so their order matters:
// a change to an early step alters the bytes of the later seeds. The check also relies on GameTick
// giving the same result on each run.
void SaveSeeds() {
  using namespace tavik;
  WorldState& w = gSaveWorld;
  BuildDefaultLevel(w);
  ResetObjectStates(w);
  Add("save", "start", SaveOf(w));
  // Over the 50 ticks the shot is pressed five times (0, 10, 20, 30, 40) and the right turn on
  // every third tick, while forward and use are held throughout.
  for (int32_t i = 0; i < 50; ++i) {
    w.Input.Forward = 1;
    w.Input.TurnRight = i % 3 == 0 ? 1 : 0;
    w.Input.FirePressed = i % 10 == 0 ? 1 : 0;
    w.Input.UsePressed = 1;
    GameTick(w);
  }
  Add("save", "playing", SaveOf(w));
  w.Screen.Paused = 1;
  w.Message.Timer = 40;
  std::strcpy(w.Message.Text, "NOTE");
  w.Lighting.Settings.Mode = 2;
  Add("save", "paused", SaveOf(w));
  // Only the pause is taken back: the toast text, its timer and lighting mode 2 stay set in the
  // "dead" save.
  w.Screen.Paused = 0;
  w.Player.Health = 0;
  w.Player.Dead = 1;
  Add("save", "dead", SaveOf(w));
}

void SettingsSeeds() {
  AddText("settings", "off", "[Project]\r\nName=Test\r\nGameMode=0\r\n");
  AddText("settings", "on", "GameMode=1\n");
  AddText("settings", "no-weapons", "ShowWeapons=0");
  AddText("settings", "both", "GameMode=1\nShowWeapons=0\n");
  AddText("settings", "lower-case", "gamemode=0");
  AddText("settings", "longer-word", "GameMode=10");
  AddText("settings", "no-effect", "ShowWeapons=1");
  // The ten characters after 1020 spaces fill offsets 1020 to 1029, so the setting lies across
  // offset 1024.
  AddText("settings", "late-word", std::string(1020, ' ') + "GameMode=0");
  // The explicit length of 12 is needed: without it the string would end at the NUL and hold just
  // the "x".
  AddText("settings", "after-nul", std::string("x\0GameMode=0", 12));
  AddText("settings", "cyrillic", "\xC8\xC3\xD0\xC0=1 GameMode=1");
}

// The target copies the bytes and adds the closing NUL itself, so these texts carry none. They
// must stay below its 8192-byte line buffer, or the input is turned away before it reaches the
// parser.
void CommandLineSeeds() {
  AddText("command_line", "bare", "tavik");
  AddText("command_line", "level", "tavik level.dat");
  AddText("command_line", "quoted", "\"C:\\Games\\tavik.exe\" \"my levels\\first level.dat\" action");
  AddText("command_line", "tabs", "tavik\t \t level.dat\tnoweapons");
  AddText("command_line", "dash", "tavik -x");
  AddText("command_line", "preview", "tavik --preview:TavikPreview42");
  AddText("command_line", "preview-caps", "tavik --PREVIEW:TavikPreview42");
  AddText("command_line", "switches", "tavik noweapons action debug-hud clean-hud adventure");
  // 258 characters is the longest argument the target allows for. The next seed has one more, with
  // a switch behind it, so that what follows an overlong argument is covered too.
  AddText("command_line", "arg-258", "tavik " + std::string(258, 'a'));
  AddText("command_line", "arg-259", "tavik " + std::string(259, 'a') + " action");
  AddText("command_line", "open-quote", "\"tavik level.dat");
  AddText("command_line", "empty-quoted", "tavik \"\" Debug-HUD");
  // Words that also serve as switches, here inside the program's folder and the level's name
  // instead of standing alone.
  AddText("command_line", "switch-in-path", "/home/action/tavik maps\\adventure.dat");
}

// The 128-byte head of preview_target.cpp's valid request, word by word, and variants of it: each range broken
// once, and the values at their limits. The target lays the bytes over its request, so the rest stays valid.
std::vector<uint32_t> PreviewHead() {
  // 32 words of four bytes make the 128-byte head. The table fills the first 22 and the rest stay
  // zero. PreviewSeeds changes words by index, so inserting a value here shifts the meaning of its
  // whole change list.
  std::vector<uint32_t> head(32, 0);
  const uint32_t values[] = {0x56505654, 2, 1, 0,  160, 200, 40,  0x383838, 0x222222, 2, 1,
                             4,          7, 2, 40, 1,   1,   384, 240,      45,       0, 30};
  for (size_t i = 0; i < std::size(values); ++i) head[i] = values[i];
  return head;
}

// Writes each word low byte first whatever the host's own order, so 0x56505654 becomes 54 56 50 56
// and the seeds come out the same on any machine.
Bytes Words(const std::vector<uint32_t>& words) {
  Bytes out;
  for (uint32_t v : words) {
    for (int32_t k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
  }
  return out;
}

void PreviewSeeds() {
  Add("preview", "valid", Words(PreviewHead()));
  // Each entry is a name, then the index of a word and its new value. The names starting with
  // "bad-" mark values out of range; several stand next to the last good value, such as 2047 and
  // 2048 for the camera or 96 and 97 for the cone.
  const std::pair<const char*, std::pair<int32_t, uint32_t>> changes[] = {
      {"camera-x-2047", {4, 2047}},
      {"bad-camera-x-2048", {4, 2048}},
      {"bad-camera-y-2048", {5, 2048}},
      {"angle-600", {6, 600}},
      {"objects-0", {9, 0}},
      {"bad-objects-33", {9, 33}},
      {"no-overlay", {10, 0}},
      {"fade-16", {11, 16}},
      {"bad-fade-17", {11, 17}},
      {"same-textures", {12, 0xFFFFFFFF}},
      {"mode-0", {13, 0}},
      {"mode-1", {13, 1}},
      {"bad-mode-3", {13, 3}},
      {"bad-ambient-256", {14, 256}},
      {"bad-flashlight-2", {15, 2}},
      {"lights-0", {16, 0}},
      {"bad-lights-14", {16, 14}},
      {"bad-range-31", {17, 31}},
      {"range-2048", {17, 2048}},
      {"bad-range-2049", {17, 2049}},
      {"bad-intensity-256", {18, 256}},
      {"bad-cone-0", {19, 0}},
      {"cone-96", {19, 96}},
      {"bad-cone-97", {19, 97}},
      {"tick-0", {21, 0}},
  };
  for (const auto& [name, change] : changes) {
    // Starting from the valid head again means that exactly one word is replaced in each seed.
    std::vector<uint32_t> head = PreviewHead();
    head[static_cast<size_t>(change.first)] = change.second;
    Add("preview", name, Words(head));
  }
  // The counterpart of "bad-fade-17": the same fade value, but with word 10, the overlay, switched
  // off.
  std::vector<uint32_t> head = PreviewHead();
  head[10] = 0;
  head[11] = 17;  // the fade is not read without the overlay
  Add("preview", "fade-17-no-overlay", Words(head));
  Bytes grid = Words(PreviewHead());
  // The grid follows the head directly, one byte for each of the 32 x 32 cells, for 1152 bytes in
  // all.
  grid.resize(128 + 1024, 0);
  // 7 and 16 share no factor, so any 16 bytes in a row hold each kind from 0 to 15 once: 0, 7, 14,
  // 5 and so on.
  for (size_t i = 128; i < grid.size(); ++i) grid[i] = static_cast<uint8_t>((i * 7) % 16);
  Add("preview", "grid-every-kind", grid);
  // Spoils just the last cell, from 9 to 16, so a check that stops one cell short would let it
  // through.
  grid.back() = 16;
  Add("preview", "bad-grid-16", grid);
}

}  // namespace

// Builds the full list in memory, then walks it once, either writing each seed or comparing it
// with the file on disk. Returns 0 on success, 1 when a write fails or a seed differs, and 2 for
// wrong arguments.
int main(int argc, char** argv) {
  const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
  if (argc != 2 && !check) {
    std::fprintf(stderr, "usage: tavik_fuzz_corpus [--check] DIR\n");
    return 2;
  }
  // DIR comes last in both forms of the command.
  const std::string dir = argv[argc - 1];
  LevelSeeds();
  PackSeeds();
  SettingsSeeds();
  SaveSeeds();
  CommandLineSeeds();
  PreviewSeeds();
  int32_t differing = 0;
  for (const Seed& seed : gSeeds) {
    const std::string path = dir + "/" + seed.Target + "/" + seed.Name;
    if (!check) {
      if (!tavik::test::WriteBytes(path, seed.Content)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        // Stops at the first failed write; the seeds written before it remain on disk.
        return 1;
      }
      continue;
    }
    // Both sides are compared as strings with a length, so NUL bytes in the binary seeds do not
    // end the comparison early.
    const std::string now = tavik::test::ReadText(path);
    if (now != std::string(seed.Content.begin(), seed.Content.end())) {
      std::fprintf(stderr, "seed differs from the builder's: %s (run tavik_fuzz_corpus %s)\n", path.c_str(),
                   dir.c_str());
      // Counts and goes on, so that one run lists all the stale seeds.
      ++differing;
    }
  }
  std::printf("%zu seeds %s\n", gSeeds.size(), check ? (differing == 0 ? "current" : "stale") : "written");
  // The count stays 0 when writing, so this line serves both modes.
  return differing == 0 ? 0 : 1;
}
