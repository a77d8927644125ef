// Whole main-loop passes of the game on a level's opening view, as a plain program on the scripted backend, built
// natively and for the browser, so that bench/web_page_run.js can time both in one run:
//   web_pass LEVEL [ROUNDS [PASSES]]
// Every pass is RunMainLoopPass as the game runs it (input, the ticks due, the frame composed and compared with the
// one shown); the clock moves a 60th of a second a pass, without keys. It prints the median and the quickest
// round's time per pass and a hash of the last frame, which must be the same in every build.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/main_loop.h"
#include "app/options.h"
#include "core/world_state.h"
#include "platform/posix/command_line.h"
#include "platform/scripted/scripted_platform.h"

namespace {

// FNV-1a over the frame's pixels.
uint64_t HashFrame(const tavik::WorldState& w) {
  uint64_t hash = 14695981039346656037ull;
  for (uint32_t pixel : w.Frame.Pixels) hash = (hash ^ pixel) * 1099511628211ull;
  return hash;
}

void AdvanceSixtieth(int64_t pass) {
  tavik::scripted::State& s = tavik::scripted::Scripted();
  s.Counter += 1000;
  s.Milliseconds = static_cast<uint32_t>((pass + 1) * 1000 / 60);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: web_pass LEVEL [ROUNDS [PASSES]]\n");
    return 2;
  }
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 15;
  const int passes = argc > 3 ? std::atoi(argv[3]) : 300;
  if (rounds < 1 || passes < 1) return 2;
  char* words[] = {argv[0], argv[1]};
  tavik::SetCommandLineWords(2, words);
  auto world = std::make_unique<tavik::WorldState>();
  tavik::WorldState& w = *world;
  tavik::ParseCommandLine(w);
  tavik::StartUp(w);
  std::vector<double> perPass;
  int64_t pass = 0;
  for (int round = 0; round < rounds; ++round) {
    double spent = 0;
    for (int i = 0; i < passes; ++i, ++pass) {
      AdvanceSixtieth(pass);
      const auto start = std::chrono::steady_clock::now();
      tavik::RunMainLoopPass(w);
      spent += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }
    perPass.push_back(spent / passes);
  }
  std::sort(perPass.begin(), perPass.end());
  std::printf("pass: %.2f us per pass (median of %d rounds of %d passes), quickest %.2f us, frame %016llx\n",
              perPass[perPass.size() / 2], rounds, passes, perPass.front(),
              static_cast<unsigned long long>(HashFrame(w)));
  return 0;
}
