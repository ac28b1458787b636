// What a run's children leave behind.  A compiler killed on its way (the
// system does so when memory runs out) removes nothing of what it was
// writing: the host compiler's temporary files, a tool's scratch directory
// beside its target.  So each child of the translator gets a directory of
// its own, which is the temporary folder of everything it starts and the
// list in which the tools enter their scratch directories before they make
// them; once the child's process group is gone, all of it goes.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

// In a child's directory: the temporary folder of what it starts.  Every
// other entry there is a link to a scratch directory of a tool.
const char *const CHILD_TMP = "tmp";

// The deepest a removal goes below the directory it clears.
constexpr int REMOVAL_DEPTH = 8;

bool dot_or_dotdot(const char *name) { return name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2])); }

// Removes everything that the open directory holds, depth levels down at
// most.  A link is removed, never followed.  Safe in a signal handler: it
// calls the system alone, and reads the directory again after each round,
// as removing entries while it is read may hide some.
void clear_tree(int fd, int depth) {
  char block[4096];
  for (int round = 0; round < 64; ++round) {
    bool removed = false;
    lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = getdents64(fd, block, sizeof block)) > 0;) {
      for (ssize_t at = 0; at < n;) {
        const struct dirent64 *entry = reinterpret_cast<const struct dirent64 *>(block + at);
        at += entry->d_reclen;
        if (dot_or_dotdot(entry->d_name)) continue;
        if (unlinkat(fd, entry->d_name, 0) == 0) {
          removed = true;
          continue;
        }
        if (errno != EISDIR) continue;
        int sub = depth > 0 ? openat(fd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
        if (sub >= 0) {
          clear_tree(sub, depth - 1);
          close(sub);
        }
        if (unlinkat(fd, entry->d_name, AT_REMOVEDIR) == 0) removed = true;
      }
    }
    if (!removed) return;
  }
}

// Removes a scratch directory that a link of the list names: only a
// directory of this user, reached through no link at its own name.
void remove_scratch(const char *path) {
  int fd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st;
  bool ours = fstat(fd, &st) == 0 && st.st_uid == geteuid();
  if (ours) clear_tree(fd, REMOVAL_DEPTH);
  close(fd);
  if (ours) rmdir(path);
}

// Six characters for a name that nobody can guess.
std::string random_letters() {
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[6];
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
    for (unsigned char &b : bytes) b = static_cast<unsigned char>(random());
  std::string text;
  for (unsigned char b : bytes) text += letters[b % (sizeof letters - 1)];
  return text;
}

}  // namespace

bool platform_make_child_dir(const char *folder, char *path, size_t size) {
  path[0] = '\0';
  if (!folder[0]) return false;
  std::string made = std::string(folder) + "/vekc-XXXXXX";
  if (made.size() + 1 + strlen(CHILD_TMP) >= size || !mkdtemp(made.data())) return false;
  if (mkdir((made + "/" + CHILD_TMP).c_str(), 0700) != 0) {
    rmdir(made.c_str());
    return false;
  }
  memcpy(path, made.c_str(), made.size() + 1);
  return true;
}

std::vector<std::string> platform_child_dir_environment(const char *path) {
  return {std::string("TMPDIR=") + path + "/" + CHILD_TMP, std::string(SCRATCH_LIST_VARIABLE) + "=" + path};
}

void platform_clear_child_dir(const char *path) {
  if (!path[0]) return;
  int fd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  // The scratch directories first, each at the place its link names.
  char block[4096];
  for (ssize_t n; (n = getdents64(fd, block, sizeof block)) > 0;)
    for (ssize_t at = 0; at < n;) {
      const struct dirent64 *entry = reinterpret_cast<const struct dirent64 *>(block + at);
      at += entry->d_reclen;
      struct stat st;
      if (dot_or_dotdot(entry->d_name) || fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
          !S_ISLNK(st.st_mode))
        continue;
      char target[PATH_MAX];
      ssize_t length = readlinkat(fd, entry->d_name, target, sizeof target - 1);
      if (length <= 0 || target[0] != '/') continue;
      target[length] = '\0';
      remove_scratch(target);
    }
  clear_tree(fd, REMOVAL_DEPTH);
  close(fd);
  rmdir(path);
}

bool platform_make_scratch_dir(std::string &path, std::string &entry) {
  entry.clear();
  const char *list = getenv(SCRATCH_LIST_VARIABLE);
  std::string absolute = path;
  if (path[0] != '/') {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) list = nullptr;
    else absolute = std::string(cwd) + "/" + path;
  }
  // Entered before it is made, so that nothing comes between the two: a
  // link that names nothing is only removed.
  for (int k = 0; list && *list && k < 100; ++k) {
    std::string letters = random_letters();
    std::string link = std::string(list) + "/scratch-" + letters;
    if (symlink((absolute + letters).c_str(), link.c_str()) != 0) {
      if (errno == EEXIST) continue;
      break;  // the list takes no entry: made as a tool alone makes it
    }
    if (mkdir((path + letters).c_str(), 0700) == 0) {
      path += letters;
      entry = link;
      return true;
    }
    int error = errno;
    unlink(link.c_str());
    if (error != EEXIST) {
      errno = error;
      return false;
    }
  }
  std::string made = path + "XXXXXX";
  if (!mkdtemp(made.data())) return false;
  path = made;
  return true;
}

void platform_forget_scratch_dir(const std::string &entry) {
  if (!entry.empty()) unlink(entry.c_str());
}
