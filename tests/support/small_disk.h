// A folder on a full disk, for the tests of what a failed write leaves behind (Linux).
//
// Where the test may mount file systems (as root), the folder is a small tmpfs of its own: a real disk that fills
// up with ENOSPC. Elsewhere it is an ordinary folder and the writes fail by the file size limit instead (EFBIG),
// which the test sets in its own process (LimitThisProcess) or in the shell before a program (ShellPrefix).
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tavik::test {

class SmallDisk {
 public:
  // Mounts the tmpfs on folder (made when missing) where it can.
  explicit SmallDisk(const std::string& folder) : path_(std::filesystem::absolute(folder).string()) {
    std::filesystem::create_directories(path_);
    mounted_ = mount("tavik-small-disk", path_.c_str(), "tmpfs", 0, "size=4m") == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  const std::string& Path() const { return path_; }
  bool Mounted() const { return mounted_; }

  // Takes up every free byte, after the files the test wants kept have been written.
  void Fill() const {
    if (!mounted_) return;
    std::FILE* filler = std::fopen((path_ + "/filler").c_str(), "wb");
    ASSERT_NE(filler, nullptr);
    static const std::vector<char> block(4096, 'f');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {
    }
    std::fclose(filler);
    // A last few bytes may be left in a partial block; byte by byte takes them too.
    filler = std::fopen((path_ + "/filler-tail").c_str(), "wb");
    if (filler != nullptr) {
      std::setvbuf(filler, nullptr, _IONBF, 0);
      while (std::fputc('f', filler) != EOF) {
      }
      std::fclose(filler);
    }
  }

  // What a shell command needs before the program so that its writes fail: nothing on the full tmpfs, else a file
  // size limit of one 512-byte block with the signal for it ignored (an ignored signal stays ignored across exec).
  std::string ShellPrefix() const { return mounted_ ? "" : "trap '' XFSZ; ulimit -f 1; "; }

  // The same limit for the test's own process, undone when the returned guard ends.
  struct Limit {
    bool Active = false;
    rlimit Previous{};
    void (*PreviousHandler)(int) = nullptr;
    ~Limit() {
      if (!Active) return;
      setrlimit(RLIMIT_FSIZE, &Previous);
      signal(SIGXFSZ, PreviousHandler);
    }
  };
  void LimitThisProcess(Limit& limit) const {
    if (mounted_) return;
    limit.Active = true;
    getrlimit(RLIMIT_FSIZE, &limit.Previous);
    limit.PreviousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = limit.Previous;
    small.rlim_cur = 512;
    setrlimit(RLIMIT_FSIZE, &small);
  }

  // The names in the folder but the filler: what a failed write must not have added.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      std::string name = entry.path().filename().string();
      if (name != "filler" && name != "filler-tail") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
  bool mounted_ = false;
};

}  // namespace tavik::test
