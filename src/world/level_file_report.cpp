// Level loader reports in plain words, for the people who make levels.
#include "world/level_file_report.h"

#include <cstdio>

namespace tavik {

namespace {

// Which of the report's numbers a message shows, in the order it shows them.
enum class RefusalShows {
  Nothing,
  Value,
  Limit,
  ValueAndLimit,
  ValueAndExpected,
  Hex,
  Cell,
  CellAndValue,
  CellAndHex,
  CellAndKind,
};

// Message is a printf format, so its conversions must match Shows in number, order and type: %d
// for cell coordinates, %lld or %llX for the value. Name and Subject serve the two lookup
// functions below.
struct ReasonInfo {
  const char* Name;
  RefusalSubject Subject;
  RefusalShows Shows;
  long long Limit;
  const char* Message;
};

// Built from the same list as the LevelRefusal enum, so a reason's number is also its row here.
constexpr ReasonInfo kReasons[] = {
#define TAVIK_REFUSAL_ROW(name, subject, shows, limit, message) \
  {#name, RefusalSubject::subject, RefusalShows::shows, static_cast<long long>(limit), message},
    TAVIK_LEVEL_REFUSALS(TAVIK_REFUSAL_ROW)
#undef TAVIK_REFUSAL_ROW
};
// Stops the build if a row or an enumerator is added outside the shared list, since lookups are
// bounded by Count and not by the table's size.
static_assert(sizeof(kReasons) / sizeof(kReasons[0]) == static_cast<size_t>(LevelRefusal::Count));

// Null means the subject has no numbered records, and DescribeLoadReport then writes no prefix.
const char* SubjectWords(RefusalSubject subject) {
  switch (subject) {
    case RefusalSubject::Object:
      return "object";
    case RefusalSubject::Exit:
      return "exit";
    case RefusalSubject::Event:
      return "event";
    case RefusalSubject::Text:
      return "text";
    case RefusalSubject::Light:
      return "light";
    default:
      return nullptr;
  }
}

// The rule's message, with the report's numbers filled in.
void DescribeRule(const LoadReport& r, char* out, size_t size) {
  // As unsigned, a negative reason becomes a huge number, so the single comparison with Count
  // catches both ends.
  const auto i = static_cast<uint32_t>(r.Reason);
  if (i >= static_cast<uint32_t>(LevelRefusal::Count)) {
    std::snprintf(out, size, "unknown reason %d", static_cast<int>(r.Reason));
    return;
  }
  const ReasonInfo& info = kReasons[i];
  // The formats expect long long exactly, which int64_t is not on each platform.
  const auto v = static_cast<long long>(r.Value);
  const auto hex = static_cast<unsigned long long>(r.Value);
  const int x = r.CellX;
  const int y = r.CellY;
  switch (info.Shows) {
    case RefusalShows::Nothing:
      std::snprintf(out, size, "%s", info.Message);
      return;
    case RefusalShows::Value:
      std::snprintf(out, size, info.Message, v);
      return;
    case RefusalShows::Limit:
      std::snprintf(out, size, info.Message, info.Limit);
      return;
    case RefusalShows::ValueAndLimit:
      std::snprintf(out, size, info.Message, v, info.Limit);
      return;
    case RefusalShows::ValueAndExpected:
      std::snprintf(out, size, info.Message, v, static_cast<long long>(r.Expected));
      return;
    case RefusalShows::Hex:
      std::snprintf(out, size, info.Message, hex);
      return;
    case RefusalShows::Cell:
      std::snprintf(out, size, info.Message, x, y);
      return;
    case RefusalShows::CellAndValue:
      std::snprintf(out, size, info.Message, x, y, v);
      return;
    case RefusalShows::CellAndHex:
      std::snprintf(out, size, info.Message, x, y, hex);
      return;
    // The kind is shown twice, as a number and in words, such as "kind 2, a wall".
    case RefusalShows::CellAndKind:
      std::snprintf(out, size, info.Message, x, y, v, CellKindWords(r.Value));
      return;
  }
}

}  // namespace

const char* LevelRefusalName(LevelRefusal reason) {
  auto i = static_cast<uint32_t>(reason);
  return i < static_cast<uint32_t>(LevelRefusal::Count) ? kReasons[i].Name : "Unknown";
}

RefusalSubject LevelRefusalSubject(LevelRefusal reason) {
  auto i = static_cast<uint32_t>(reason);
  return i < static_cast<uint32_t>(LevelRefusal::Count) ? kReasons[i].Subject : RefusalSubject::None;
}

// Writes the record prefix first and lets DescribeRule fill the rest. For exit 0 the prefix "exit
// 0: " takes 8 characters, so the message starts at out + 8 with size - 8 bytes left.
void DescribeLoadReport(const LoadReport& report, char* out, uint32_t size) {
  if (out == nullptr || size == 0) return;
  const char* subject = SubjectWords(LevelRefusalSubject(report.Reason));
  int prefix = 0;
  if (subject != nullptr) prefix = std::snprintf(out, size, "%s %d: ", subject, report.Index);
  // snprintf returns the length it wanted to write, so a prefix of size or more was cut off. Going
  // on would put the message outside the buffer and wrap the remaining size.
  if (prefix < 0 || static_cast<uint32_t>(prefix) >= size) return;
  DescribeRule(report, out + prefix, size - static_cast<uint32_t>(prefix));
}

const char* CellKindWords(int64_t kind) {
  switch (kind) {
    case 0:
      return "empty floor";
    case 5:
      return "a closed door";
    case 6:
      return "an open door";
    case 8:
      return "glass";
    case 10:
      return "a portal";
    default:
      // The cases above have taken 0, 5, 6, 8 and 10, which leaves 1 to 4, 7, 9 and 11 to 15 as
      // walls.
      return kind >= 1 && kind <= 15 ? "a wall" : "no kind at all";
  }
}

}  // namespace tavik
