// The text form's record lines, each read from the parser's tokens of one line into the parser's model.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "level_tokens.h"

namespace tavik::leveltext {

bool ParseObject(Parser& p);
bool ParseExit(Parser& p);
bool ParseText(Parser& p);
bool ParseEvent(Parser& p);
bool ParseLight(Parser& p);
// A [level] line; header fields the version does not read are noted with their lines, as is the version's line.
bool ParseLevelLine(Parser& p, std::vector<std::pair<std::string, int32_t>>& ignoredSeen, int32_t& versionLine);

}  // namespace tavik::leveltext
