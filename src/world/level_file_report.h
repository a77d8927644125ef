// Why the level loader refused a file: one reason per rule, the record and cell it applies to, and plain words.
#pragma once

#include <cstdint>

#include "world/level_refusals.h"

namespace tavik {

// Grouped as the loader checks them (world/level_refusals.h). Tools print these; the game only looks at the
// loader's true or false.
enum class LevelRefusal : int32_t {
#define TAVIK_REFUSAL_ENUMERATOR(name, subject, shows, limit, message) name,
  TAVIK_LEVEL_REFUSALS(TAVIK_REFUSAL_ENUMERATOR)
#undef TAVIK_REFUSAL_ENUMERATOR
      Count,
};

// What part of the level a rule is about; the numbered records (objects to lights) name their index in a message.
enum class RefusalSubject : int32_t { None, Start, Flags, Grid, Lighting, Lightmap, Object, Exit, Event, Text, Light };

// What the loader found. On success the counts describe the file; on refusal Reason names the rule that failed.
struct LoadReport {
  LevelRefusal Reason = LevelRefusal::None;
  int32_t Index = -1;  // the object, exit, event, light or text the rule applies to; -1 when none
  int32_t CellX = -1;  // the cell the rule applies to; -1 when none
  int32_t CellY = -1;
  int64_t Value = 0;     // the value that broke the rule
  int64_t Expected = 0;  // for the size rule: the size the header calls for
  int32_t Version = 0;
  int32_t ObjectCount = 0;
  int32_t ExitCount = 0;
  int32_t EventCount = 0;
  int32_t TextCount = 0;
  int32_t LightCount = 0;
};

// Records a refusal when a report is wanted; always false, so a check can end with `return Refuse(...)`.
inline bool Refuse(LoadReport* report, LevelRefusal reason, int32_t index = -1, int64_t value = 0, int32_t cellX = -1,
                   int32_t cellY = -1) {
  if (report != nullptr) {
    report->Reason = reason;
    report->Index = index;
    report->Value = value;
    report->CellX = cellX;
    report->CellY = cellY;
  }
  return false;
}

// A short stable name for the reason, such as "ExitNotOpen".
const char* LevelRefusalName(LevelRefusal reason);
// What part of the level the reason's rule is about.
RefusalSubject LevelRefusalSubject(LevelRefusal reason);
// The report in plain words, e.g. "exit 0: cell (12, 7) is kind 2, a wall; an exit must stand on kind 0, 6 or 10".
// Always NUL-terminated within size bytes.
void DescribeLoadReport(const LoadReport& report, char* out, uint32_t size);
// A cell kind in a message's words: "empty floor", "a closed door", "a wall"...
const char* CellKindWords(int64_t kind);

}  // namespace tavik
