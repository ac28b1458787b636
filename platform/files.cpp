// Files a run makes: created only at free names that fit the file
// system, written through streams that keep the first failure of a write,
// read back, replaced and removed only while the name still holds the file
// that was made, and removed when the run ends abnormally while they are
// half-written.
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

// ---- streams that keep their first failure ----
// A write that fails (a full disk, a file-size limit) is not retried
// later: the file would have a gap.  Every later write fails at once, and
// the close says why the first did.
struct Written {
  int fd;
  int error;  // errno of the first failure, 0 while none
  Written *older, *newer;
};

// The streams open now, so that what a stream keeps is held from here too
// (a run that ends without closing one has not lost it).
Written *newest_written = nullptr;

// The failure of the stream that the close routine below last closed.
int closed_error = 0;

ssize_t written_write(void *cookie, const char *data, size_t n) {
  Written *w = static_cast<Written *>(cookie);
  if (w->error) return -1;
  for (size_t done = 0; done < n;) {
    ssize_t got = write(w->fd, data + done, n - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      w->error = got < 0 ? errno : EIO;
      return -1;
    }
    done += static_cast<size_t>(got);
  }
  return static_cast<ssize_t>(n);
}

int written_seek(void *cookie, off64_t *offset, int whence) {
  off_t at = lseek(static_cast<Written *>(cookie)->fd, static_cast<off_t>(*offset), whence);
  if (at < 0) return -1;
  *offset = at;
  return 0;
}

void drop_written(Written *w) {
  (w->newer ? w->newer->older : newest_written) = w->older;
  if (w->older) w->older->newer = w->newer;
  delete w;
}

int written_close(void *cookie) {
  Written *w = static_cast<Written *>(cookie);
  if (close(w->fd) != 0 && !w->error) w->error = errno;
  closed_error = w->error;
  drop_written(w);
  return closed_error ? -1 : 0;
}

Written *new_written(int fd) {
  Written *w = new Written{fd, 0, newest_written, nullptr};
  if (newest_written) newest_written->newer = w;
  newest_written = w;
  return w;
}

// A stream on a new descriptor, with the file's identity: for writing, one
// that keeps its first failure.
FILE *stream_of(int fd, const char *mode, FileId *id) {
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return nullptr;
  }
  if (id) *id = id_of(st);
  FILE *f = nullptr;
  if (mode[0] == 'w') {
    cookie_io_functions_t io = {nullptr, written_write, written_seek, written_close};
    Written *w = new_written(fd);
    f = fopencookie(w, mode, io);
    if (!f) {
      written_close(w);
      return nullptr;
    }
  } else {
    f = fdopen(fd, mode);
  }
  if (!f) close(fd);
  return f;
}

// The longest file name the directory of a path takes.
size_t name_limit(const std::string &native) {
  size_t slash = native.rfind('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : native.substr(0, slash);
  long limit = pathconf(dir.c_str(), _PC_NAME_MAX);
  return limit > 0 ? static_cast<size_t>(limit) : NAME_MAX;
}

// The path with its file name cut so that `tail` more characters still
// fit the file system's limit: the name of a temporary, which may be
// anything so long as it is free, stays a name whatever the name it is
// made from.
std::string fitted(const std::string &path, size_t tail) {
  std::string native = platform_native_path(path);
  size_t limit = name_limit(native);
  size_t name_at = native.rfind('/') + 1;  // 0 when there is no '/'
  size_t name = native.size() - name_at;
  if (name + tail <= limit) return path;
  size_t cut = name + tail - limit;
  return cut >= name ? path.substr(0, path.size() - name) : path.substr(0, path.size() - cut);
}

}  // namespace

int platform_close_file(FILE *f) {
  closed_error = -1;
  int status = fclose(f);
  if (closed_error >= 0) return closed_error;
  return status == 0 ? 0 : errno;  // a stream of another kind
}

FILE *platform_create_new(const char *path, bool private_file, FileId *id) {
  int fd = open(platform_native_path(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                private_file ? 0600 : 0666);
  return stream_of(fd, "w", id);
}

// A plain name too long for the file system gives way to the run's own
// names, cut to fit.
FILE *platform_create_new_named(const std::string &stem, const std::string &ext, bool private_file,
                                std::string &path, FileId *id) {
  std::string own = "-" + std::to_string(getpid());
  for (int k = 0; k < 100; ++k) {
    std::string tail = (k == 0 ? "" : k == 1 ? own : own + "-" + std::to_string(k)) + ext;
    path = (k == 0 ? stem : fitted(stem, tail.size())) + tail;
    if (FILE *f = platform_create_new(path.c_str(), private_file, id)) return f;
    if (errno != EEXIST && errno != ENAMETOOLONG) return nullptr;
  }
  return nullptr;
}

FILE *platform_create_temporary(const std::string &prefix, std::string &path, FileId *id) {
  std::string name = platform_native_path(fitted(prefix, 6)) + "XXXXXX";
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

namespace {

// Keeps a file opened without waiting (O_NONBLOCK) only when it is a
// regular file, which then reads and writes as any file does; closes it
// otherwise (something put at the name since it was looked at: a FIFO
// opens at once when it has a peer).
bool keep_if_regular(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return true;
}

}  // namespace

FILE *platform_append_file(const char *path) {
  // What is no regular file is not even opened: a device may do something
  // of its own when it is.  A link gets past this look, and no further.
  if (platform_special_kind(path)) {
    errno = EEXIST;
    return nullptr;
  }
  int fd = open(platform_native_path(path).c_str(),
                O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  if (!keep_if_regular(fd)) {
    errno = EEXIST;
    return nullptr;
  }
  // Every write goes to the end through O_APPEND, whatever the stream's
  // own position.
  return stream_of(fd, "w", nullptr);
}

FILE *platform_fopen_regular(const char *path, bool *refused) {
  if (refused) *refused = false;
  std::string native = platform_native_path(path);
  struct stat st;
  bool regular = stat(native.c_str(), &st) != 0 || S_ISREG(st.st_mode);  // a missing file fails the open
  int fd = regular ? open(native.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) : -1;
  if (fd >= 0 && !keep_if_regular(fd)) {
    fd = -1;
    regular = false;
  }
  if (!regular) {
    if (refused) *refused = true;
    errno = EINVAL;
  }
  if (fd < 0) return nullptr;
  FILE *f = fdopen(fd, "r");
  if (!f) close(fd);
  return f;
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

namespace {

// What no output of a run ever takes the place of, and how a message names it.
const struct {
  mode_t type;
  const char *kind;
} special_kinds[] = {
    {S_IFDIR, "a directory"}, {S_IFCHR, "a device"}, {S_IFBLK, "a device"}, {S_IFIFO, "a FIFO"}, {S_IFSOCK, "a socket"},
};

const char *special_kind_of(mode_t mode) {
  for (const auto &row : special_kinds)
    if ((mode & S_IFMT) == row.type) return row.kind;
  return nullptr;
}

}  // namespace

const char *platform_special_kind(const char *path) {
  struct stat st;
  return lstat(platform_native_path(path).c_str(), &st) == 0 ? special_kind_of(st.st_mode) : nullptr;
}

bool platform_rename(const char *from, const char *to) {
  if (platform_special_kind(to)) {
    errno = EEXIST;
    return false;
  }
  return rename(platform_native_path(from).c_str(), platform_native_path(to).c_str()) == 0;
}

bool platform_remove_made(const char *path, const FileId &id) {
  std::string native = platform_native_path(path);
  struct stat st;
  return lstat(native.c_str(), &st) == 0 && same(st, id) && unlink(native.c_str()) == 0;
}

bool platform_data_file(const char *path, bool *regular) {
  struct stat st;
  bool data = stat(platform_native_path(path).c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode));
  if (regular) *regular = data && S_ISREG(st.st_mode);
  return data;
}

void platform_fail_writes_past_limit() { signal(SIGXFSZ, SIG_IGN); }

// ---- the standard streams ----

bool platform_open_standard_streams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free descriptor is this one: those below it are open.
    int null_fd = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null_fd != fd) {
      int error = null_fd < 0 ? errno : EBADF;
      if (null_fd >= 0) close(null_fd);
      fprintf(stderr, "Can't open /dev/null for a closed standard stream: %s\n", strerror(error));
      errno = error;
      return false;
    }
  }
  return true;
}

namespace {

// The record of the standard output's first failure, once it keeps one.
Written *standard_output = nullptr;

}  // namespace

// The stream is never closed: the standard output stays open to the end.
void platform_keep_standard_output_failure() {
  if (standard_output || fflush(stdout) != 0) return;
  cookie_io_functions_t io = {nullptr, written_write, written_seek, nullptr};
  Written *w = new_written(STDOUT_FILENO);
  FILE *f = fopencookie(w, "w", io);
  if (!f) {
    drop_written(w);
    return;
  }
  // Buffered as the standard output was: by lines at a terminal.
  if (isatty(STDOUT_FILENO)) setvbuf(f, nullptr, _IOLBF, BUFSIZ);
  standard_output = w;
  stdout = f;
}

int platform_standard_output_failure() {
  int error = fflush(stdout) != 0 ? errno : 0;
  if (standard_output && standard_output->error) return standard_output->error;
  return error ? error : ferror(stdout) ? EIO : 0;
}

// ---- removal on an abnormal end ----
namespace {

struct AbortSlot {
  volatile sig_atomic_t used;
  char path[PATH_MAX];
};
// The paths to remove if the run ends abnormally: a slot is taken until it
// is forgotten or the clean-up has removed its path.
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
  for (int sig : platform_stop_signals) sigaddset(&stops, sig);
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
