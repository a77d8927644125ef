// A file's stamp on POSIX: stat's size, modification time, device and inode.
#include <sys/stat.h>

#include "platform/shared_files.h"

namespace tavik {

bool ReadDiskStamp(const char* path, DiskStamp& stamp) {
  stamp = DiskStamp{};
  struct stat st;
  if (path == nullptr || path[0] == 0 || stat(path, &st) != 0) return false;
  stamp.Size = static_cast<int64_t>(st.st_size);
  stamp.ModifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  stamp.Volume = static_cast<uint64_t>(st.st_dev);
  stamp.FileNumber = static_cast<uint64_t>(st.st_ino);
  return true;
}

}  // namespace tavik
