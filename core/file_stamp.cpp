/*
 * Copies from a stat result the file's device, inode, size, and modification and change times, to
 * the nanosecond, into a FileStamp.
 */
#include "core/file_stamp.h"

#include <sys/stat.h>

namespace core {

FileStamp stampOf(const struct stat& st) {
  return FileStamp{.device = st.st_dev,
                   .inode = st.st_ino,
                   .size = static_cast<std::uint64_t>(st.st_size),
                   .modifiedSeconds = st.st_mtim.tv_sec,
                   .modifiedNanoseconds = st.st_mtim.tv_nsec,
                   .changedSeconds = st.st_ctim.tv_sec,
                   .changedNanoseconds = st.st_ctim.tv_nsec};
}

}  // namespace core
