// The program's entry: hands the words of the command line to the platform and runs the engine.
#include "app/main_loop.h"
#include "app/world_state.h"
#include "platform/posix/command_line.h"

namespace {

// The one world of the process; it holds several MiB of textures and staging.
tavik::WorldState gWorld;

}  // namespace

int main(int argc, char** argv) {
  tavik::SetCommandLineWords(argc, argv);
  tavik::Main(gWorld);
}
