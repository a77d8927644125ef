// The editor preview link over shared memory.
#include "preview/preview_link.h"

namespace tavik {

void RunPreviewIfRequested(WorldState&) {}

}  // namespace tavik
