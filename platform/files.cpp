// Files a run makes: created only at free names, read back, replaced and
// removed only while the name still holds the file that was made, and
// removed when the run ends abnormally while they are half-written.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/platform.h"

namespace {

FileId id_of(const struct stat &st) {
  return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

bool same(const struct stat &st, const FileId &id) {
  return S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_dev) == id.dev &&
         static_cast<unsigned long long>(st.st_ino) == id.ino;
}

// A stream on a new descriptor, with the file's identity.
FILE *stream_of(int fd, const char *mode, FileId *id) {
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return nullptr;
  }
  if (id) *id = id_of(st);
  FILE *f = fdopen(fd, mode);
  if (!f) close(fd);
  return f;
}

}  // namespace

FILE *platform_create_new(const char *path, bool private_file, FileId *id) {
  int fd = open(platform_native_path(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                private_file ? 0600 : 0666);
  return stream_of(fd, "w", id);
}

FILE *platform_create_new_named(const std::string &stem, const std::string &ext, bool private_file,
                                std::string &path, FileId *id) {
  std::string own = stem + "-" + std::to_string(getpid());
  for (int k = 0; k < 100; ++k) {
    path = k == 0 ? stem + ext : k == 1 ? own + ext : own + "-" + std::to_string(k) + ext;
    if (FILE *f = platform_create_new(path.c_str(), private_file, id)) return f;
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

FILE *platform_create_temporary(const std::string &prefix, std::string &path, FileId *id) {
  std::string name = platform_native_path(prefix) + "XXXXXX";
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return nullptr;
  // mkostemp makes the file private; it gets the permissions that the
  // umask leaves, as any file the user creates.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  path = name;
  return stream_of(fd, "w", id);
}

FILE *platform_fopen_made(const char *path, const FileId &id) {
  int fd = open(platform_native_path(path).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !same(st, id)) {
    close(fd);
    errno = EPERM;
    return nullptr;
  }
  return stream_of(fd, "r", nullptr);
}

bool platform_may_replace(const char *path) {
  struct stat st;
  if (lstat(platform_native_path(path).c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & S_IWUSR);
}

bool platform_rename(const char *from, const char *to) {
  return rename(platform_native_path(from).c_str(), platform_native_path(to).c_str()) == 0;
}

bool platform_remove_made(const char *path, const FileId &id) {
  std::string native = platform_native_path(path);
  struct stat st;
  return lstat(native.c_str(), &st) == 0 && same(st, id) && unlink(native.c_str()) == 0;
}

bool platform_data_file(const char *path) {
  struct stat st;
  return stat(platform_native_path(path).c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode));
}

// ---- removal on an abnormal end ----
namespace {

struct AbortSlot {
  volatile sig_atomic_t used;
  char path[PATH_MAX];
};
AbortSlot abort_slots[8];

}  // namespace

int platform_remove_on_abort(const std::string &path) {
  std::string native = platform_native_path(path);
  if (native.size() >= PATH_MAX) return -1;
  for (int i = 0; i < static_cast<int>(std::size(abort_slots)); ++i) {
    AbortSlot &slot = abort_slots[i];
    if (slot.used) continue;
    memcpy(slot.path, native.c_str(), native.size() + 1);
    slot.used = 1;
    return i;
  }
  return -1;
}

void platform_forget_on_abort(int slot) {
  if (slot >= 0 && slot < static_cast<int>(std::size(abort_slots))) abort_slots[slot].used = 0;
}

void platform_hold_stop_signals(sigset_t *previous) {
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  sigprocmask(SIG_BLOCK, &stops, previous);
}

StopSignalsHeld::StopSignalsHeld() { platform_hold_stop_signals(&previous); }

StopSignalsHeld::~StopSignalsHeld() { sigprocmask(SIG_SETMASK, &previous, nullptr); }

// The newest first, so that a file goes before the directory that holds it.
void platform_abort_cleanup() {
  for (int i = static_cast<int>(std::size(abort_slots)) - 1; i >= 0; --i) {
    AbortSlot &slot = abort_slots[i];
    if (!slot.used) continue;
    if (unlink(slot.path) != 0 && errno == EISDIR) rmdir(slot.path);
    slot.used = 0;
  }
}
