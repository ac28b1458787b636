// Running commands without a shell: how a command text is split, what the
// runner does with call, cls and a redirect, and that nothing in a word can
// change what runs.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <set>

#include "platform/platform.h"
#include "platform/platform_config.h"
#include "support/test_support.h"

namespace {

TEST(PlatformRunner, SplitsLikeTheCommandProcessor) {
  const struct {
    const char *text;
    std::vector<std::string> words;
    std::string target;
  } cases[] = {
      {"a  \"b c\"\td", {"a", "b c", "d"}, ""},
      {"pre\"mid dle\"post", {"premid dlepost"}, ""},
      {"x \"\" y", {"x", "", "y"}, ""},
      {"hushrun -nostderr \"C:\\a b\\cl\" @vekc.rsp > NUL", {"hushrun", "-nostderr", "C:\\a b\\cl", "@vekc.rsp"}, "NUL"},
      {"cpp \"in.vp\" > \"out file.vpi\"", {"cpp", "in.vp"}, "out file.vpi"},
      {"echo \"a > b\"", {"echo", "a > b"}, ""},
  };
  for (const auto &c : cases) {
    std::string target;
    EXPECT_EQ(platform_split_command(c.text, &target), c.words) << c.text;
    EXPECT_EQ(target, c.target) << c.text;
  }
  // In a response file '>' is an ordinary character.
  EXPECT_EQ(platform_split_command("-DX>1 a.c", nullptr), (std::vector<std::string>{"-DX>1", "a.c"}));
}

TEST(PlatformRunner, NativePaths) {
  const struct {
    const char *path, *native;
  } cases[] = {
      {"src\\prog.c", "src/prog.c"},
      {"NUL", "NUL"},
      {"nul", "nul"},
      {"NUL.txt", "NUL.txt"},
      {"c:/Program Files/KESTRA/VeKT-VC", VEKT_DRIVE_DIR "/Program Files/KESTRA/VeKT-VC"},
      {"C:\\x", VEKT_DRIVE_DIR "/x"},
      {"/usr/bin", "/usr/bin"},
  };
  for (const auto &c : cases) EXPECT_EQ(platform_native_path(c.path), c.native) << c.path;

  // NUL is the null device only as the target of a redirection.
  const struct {
    const char *target, *native;
    bool device;
  } targets[] = {{"NUL", "/dev/null", true}, {"nul", "/dev/null", true}, {"NUL.txt", "NUL.txt", false},
                 {"dir\\nul", "dir/nul", false}};
  for (const auto &t : targets) {
    bool device = !t.device;
    EXPECT_EQ(platform_redirect_path(t.target, &device), t.native) << t.target;
    EXPECT_EQ(device, t.device) << t.target;
  }
}

// Words reach the program as they are: no expansion, no second command.
TEST(PlatformRunner, NoShellRunsAnything) {
  TempDir dir;
  int status = platform_system("echo $(touch injected) `touch ticked` ; touch also && touch more > out.txt");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_file("out.txt"), "$(touch injected) `touch ticked` ; touch also && touch more\n");
  for (const char *f : {"injected", "ticked", "also", "more"}) EXPECT_NE(access(f, F_OK), 0) << f;
}

TEST(PlatformRunner, CallStatusAndMissingPrograms) {
  TempDir dir;
  EXPECT_EQ(platform_system("call echo hi > out.txt"), 0);
  EXPECT_EQ(read_file("out.txt"), "hi\n");
  EXPECT_EQ(platform_system("false"), 1);
  EXPECT_EQ(platform_system("cls"), 0);
  EXPECT_EQ(platform_system(""), 0);
  std::string err = capture_stderr([] { EXPECT_EQ(platform_system("no-such-program-here x"), 127); });
  EXPECT_EQ(err, "Can't run no-such-program-here: no such program\n");
}

// A redirect never follows a link, so a planted link cannot send the
// output elsewhere.
TEST(PlatformRunner, RedirectDoesNotFollowLinks) {
  TempDir dir;
  ASSERT_EQ(symlink(dir.file("victim").c_str(), "out.txt"), 0);
  capture_stderr([] { EXPECT_NE(platform_system("echo hi > out.txt"), 0); });
  EXPECT_NE(access(dir.file("victim").c_str(), F_OK), 0);
}

// PATH written with ';' and backslashes is searched, and handed on to the
// program, in the host's form; an empty entry is not the working directory.
TEST(PlatformRunner, SearchPathInEitherForm) {
  TempDir dir;
  const char *old = getenv("PATH");
  std::string saved = old ? old : "";
  setenv("PATH", "\\usr\\bin;;/bin", 1);
  int status = platform_system("printenv PATH > out.txt");
  setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_file("out.txt"), "/usr/bin:/bin\n");
}

}  // namespace

namespace {

// A word quoted for a command line comes back as that one word, in a
// response file and in a command with a redirect after it; a double quote
// cannot be carried.
TEST(PlatformRunner, QuotedWordsSplitBack) {
  const char *const words[] = {"plain", "a b", "tab\there", "line\nend", "x>y", "semi;colon", "$(touch x)",
                               "@rsp", "-lead", "back\\slash", "", "  "};
  for (const char *word : words) {
    std::string quoted;
    ASSERT_TRUE(platform_quote_word(word, quoted)) << word;
    std::vector<std::string> expected = {"cmd", word};
    if (!*word) expected.pop_back();  // an empty word is no word, as before
    std::string target;
    EXPECT_EQ(platform_split_command("cmd " + quoted + " > out", &target), expected) << word;
    EXPECT_EQ(target, "out") << word;
    EXPECT_EQ(platform_split_command("cmd " + quoted, nullptr), expected) << word;
  }
  std::string quoted;
  EXPECT_TRUE(platform_quote_word("a b", quoted));
  EXPECT_EQ(quoted, "\"a b\"");
  EXPECT_TRUE(platform_quote_word("plain", quoted));
  EXPECT_EQ(quoted, "plain");
  EXPECT_FALSE(platform_quote_word("q\"uote", quoted));
}

TEST(PlatformRunner, FileWords) {
  const struct {
    const char *path, *word;
  } cases[] = {{"-x.c", "./-x.c"}, {"@x.c", "./@x.c"}, {"x-@.c", "x-@.c"}, {"/tmp/-x", "/tmp/-x"}, {"", ""}};
  for (const auto &c : cases) EXPECT_EQ(platform_file_word(c.path), c.word) << c.path;
}

// What a program writes to its error stream, and to its standard output
// when that is not redirected, is handed back instead of shown.
TEST(PlatformRunner, CapturesWhatTheProgramWrites) {
  TempDir dir;
  std::string captured = "old";
  std::string err = capture_stderr([&] { EXPECT_NE(platform_system("ls . no-such-file", &captured), 0); });
  EXPECT_EQ(err, "");
  EXPECT_NE(captured.find("no-such-file"), std::string::npos) << captured;
  EXPECT_EQ(captured.find("old"), std::string::npos);
  write_file("here", "");
  err = capture_stderr([&] { EXPECT_NE(platform_system("ls here no-such-file > out.txt", &captured), 0); });
  EXPECT_EQ(err, "");
  EXPECT_EQ(read_file("out.txt"), "here\n");
  EXPECT_NE(captured.find("no-such-file"), std::string::npos) << captured;
  EXPECT_EQ(captured.find("here"), std::string::npos) << captured;
  EXPECT_EQ(platform_system("true", &captured), 0);
  EXPECT_EQ(captured, "");
}

// Commands started beside each other run at once.  platform_finish takes
// a command's end and what it wrote (apart: each stream on its own; a
// program that is not there is said so there too, and nowhere else);
// platform_end_child ends one, and platform_end_children every one still
// running, at once.
TEST(PlatformRunner, CommandsRunBesideEachOther) {
  TempDir dir;
  StartedChild first, second, third, writes, missing;
  platform_start({"sleep", "30"}, "", Capture::None, first);
  platform_start({"sleep", "30"}, "", Capture::Together, second);
  platform_start({"sleep", "30"}, "", Capture::Together, third);
  std::string err = capture_stderr([&] {
    platform_start({"sh", "-c", "echo out; echo err >&2; exit 3"}, "", Capture::Apart, writes);
    platform_start({"no-such-program-here"}, "", Capture::Apart, missing);
  });
  EXPECT_EQ(err, "");
  ASSERT_GT(first.pid, 0);
  ASSERT_GT(second.pid, 0);
  ASSERT_GT(third.pid, 0);
  EXPECT_EQ(platform_finish(writes), 3);
  EXPECT_EQ(writes.said, "err\n");
  EXPECT_EQ(writes.said_out, "out\n");
  EXPECT_EQ(platform_finish(missing), 127);
  EXPECT_EQ(missing.said, "Can't run no-such-program-here: no such program\n");

  pid_t pid = third.pid;
  platform_end_child(third);
  EXPECT_EQ(third.pid, 0);
  EXPECT_NE(kill(pid, 0), 0);  // ended and waited for
  pid_t pids[] = {first.pid, second.pid};
  platform_end_children();
  for (pid_t p : pids) EXPECT_NE(kill(p, 0), 0) << p;
  for (StartedChild *ended : {&first, &second}) EXPECT_EQ(platform_finish(*ended), -1);  // nothing left to wait for
}

// What is captured goes through files of no name in the folder given for
// the run's temporaries, or in the working directory where that folder
// takes none (here: it is not there); neither shows a file.  Where no file
// can be had at all (no descriptor is left), the program is not started,
// and the capture says why in its place.
TEST(PlatformRunner, CapturesGoToTheRunsFolder) {
  TempDir dir;
  mkdir("tmp", 0700);
  auto count = [](const std::string &folder) {
    return std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
  };
  for (const char *folder : {"tmp", "missing", ""}) {
    platform_temporary_folder(folder);
    std::string captured;
    EXPECT_EQ(platform_system("sh -c \"echo out; echo err >&2; exit 3\"", &captured), 3) << folder;
    EXPECT_EQ(captured, "out\nerr\n") << folder;
    EXPECT_EQ(count("."), 1) << folder;
    EXPECT_EQ(count("tmp"), 0) << folder;
  }

  platform_temporary_folder("tmp");
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  int lowest = dup(0);
  ASSERT_GE(lowest, 0);
  close(lowest);
  struct rlimit none_left = {static_cast<rlim_t>(lowest), saved.rlim_max};
  StartedChild child;
  if (setrlimit(RLIMIT_NOFILE, &none_left) == 0) {
    platform_start({"true"}, "", Capture::Together, child);
    setrlimit(RLIMIT_NOFILE, &saved);
  }
  platform_temporary_folder("");
  EXPECT_EQ(child.pid, 0);
  EXPECT_TRUE(child.uncaptured);
  EXPECT_EQ(child.said, "Can't make a file for the messages of true in the working directory: Too many open files\n");
  EXPECT_EQ(platform_finish(child), -1);
}

// A run started with a standard stream closed (as by a shell's >&-): the
// capture or the redirected output that takes that descriptor is still the
// program's, open across the exec and not closed.
TEST(PlatformRunner, ADescriptorOfAClosedStreamStaysTheProgramsOwn) {
  for (int closed : {STDOUT_FILENO, STDERR_FILENO}) {
    TempDir dir;
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      close(closed);
      std::string captured;
      int status = platform_system("sh -c \"echo out; echo err >&2\"", &captured);
      int redirected = platform_system("echo redirected > out.txt");
      FILE *said = fopen("said", "w");
      if (said) fprintf(said, "%d %s%d\n", status, captured.c_str(), redirected);
      _exit(said && fclose(said) == 0 ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << closed;
    EXPECT_EQ(read_file("said"), "0 out\nerr\n0\n") << closed;
    EXPECT_EQ(read_file("out.txt"), "redirected\n") << closed;
  }
}

mode_t mode_of(const std::string &path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A new file is made only at a free name: an existing file, or a link
// whether it leads somewhere or nowhere, keeps the name for itself.
TEST(PlatformFiles, NewFilesOnlyAtFreeNames) {
  TempDir dir;
  mode_t mask = umask(022);
  FileId id;
  FILE *f = platform_create_new("fresh", false, &id);
  ASSERT_TRUE(f);
  fputs("text", f);
  fclose(f);
  EXPECT_EQ(mode_of("fresh"), 0644u);
  ASSERT_TRUE(f = platform_create_new("private", true, nullptr));
  fclose(f);
  EXPECT_EQ(mode_of("private"), 0600u);

  ASSERT_EQ(symlink(dir.file("target").c_str(), "dangling"), 0);
  write_file("taken", "theirs");
  ASSERT_EQ(link("taken", "second-name"), 0);
  for (const char *name : {"fresh", "dangling", "taken", "second-name"}) {
    errno = 0;
    EXPECT_FALSE(platform_create_new(name, true, nullptr)) << name;
    EXPECT_EQ(errno, EEXIST) << name;
  }
  EXPECT_NE(access("target", F_OK), 0);
  EXPECT_EQ(read_file("taken"), "theirs");
  EXPECT_EQ(read_file("fresh"), "text");

  // The next free name of the run.
  std::string path;
  ASSERT_TRUE(f = platform_create_new_named("taken", "", true, path, nullptr));
  fclose(f);
  EXPECT_EQ(path, "taken-" + std::to_string(getpid()));
  ASSERT_TRUE(f = platform_create_new_named("taken", "", true, path, nullptr));
  fclose(f);
  EXPECT_EQ(path, "taken-" + std::to_string(getpid()) + "-2");
  ASSERT_TRUE(f = platform_create_new_named("free", ".rsp", true, path, nullptr));
  fclose(f);
  EXPECT_EQ(path, "free.rsp");

  // A temporary beside a file, with the permissions of a file of the user.
  ASSERT_TRUE(f = platform_create_temporary("prog.c.", path, nullptr));
  fclose(f);
  EXPECT_EQ(path.compare(0, 7, "prog.c."), 0) << path;
  EXPECT_EQ(path.size(), 13u);
  EXPECT_EQ(mode_of(path), 0644u);
  umask(mask);
}

// A file the run made is read back only while its name still holds it.
TEST(PlatformFiles, MadeFilesAreReadBackOnlyWhileTheirs) {
  TempDir dir;
  FileId id;
  FILE *f = platform_create_new("copy.i", true, &id);
  ASSERT_TRUE(f);
  fputs("mine", f);
  fclose(f);
  ASSERT_TRUE(f = platform_fopen_made("copy.i", id));
  fclose(f);

  write_file("other", "theirs");
  ASSERT_EQ(rename("other", "copy.i"), 0);
  EXPECT_FALSE(platform_fopen_made("copy.i", id));
  EXPECT_FALSE(platform_remove_made("copy.i", id));
  EXPECT_EQ(read_file("copy.i"), "theirs");
  ASSERT_EQ(unlink("copy.i"), 0);
  write_file("real", "theirs");
  ASSERT_EQ(symlink("real", "copy.i"), 0);
  EXPECT_FALSE(platform_fopen_made("copy.i", id));

  ASSERT_TRUE(f = platform_create_new("gone.c", false, &id));
  fclose(f);
  EXPECT_TRUE(platform_remove_made("gone.c", id));
  EXPECT_NE(access("gone.c", F_OK), 0);
}

// Only a regular file of this user that the user may write is replaced.
TEST(PlatformFiles, WhatMayBeReplaced) {
  TempDir dir;
  write_file("mine", "");
  write_file("read-only", "");
  chmod("read-only", 0444);
  write_file("target", "");
  ASSERT_EQ(symlink("target", "link"), 0);
  mkdir("dir", 0755);
  const struct {
    const char *name;
    bool may;
  } cases[] = {{"absent", true}, {"mine", true}, {"read-only", false}, {"link", false}, {"dir", false},
               {"/dev/null", false}};
  for (const auto &c : cases) EXPECT_EQ(platform_may_replace(c.name), c.may) << c.name;
  if (geteuid() == 0) {
    write_file("foreign", "");
    ASSERT_EQ(chown("foreign", 65534, 65534), 0);
    EXPECT_FALSE(platform_may_replace("foreign"));
  }
  mkfifo("pipe", 0600);
  for (const char *data : {"mine", "link", "pipe"}) EXPECT_TRUE(platform_data_file(data)) << data;
  for (const char *other : {"dir", "/dev/null", "absent"}) EXPECT_FALSE(platform_data_file(other)) << other;
}

// A redirection writes to NUL, a regular file or a new one: a FIFO or a
// directory at the target is refused and stays.  A rename never takes
// the place of one either, while a link and a file are replaced.
TEST(PlatformFiles, SpecialFilesAreNeverWrittenOrReplaced) {
  TempDir dir;
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  ASSERT_EQ(mkdir("dir", 0755), 0);
  write_file("file", "old");
  ASSERT_EQ(symlink("file", "link"), 0);
  const struct {
    const char *name, *kind;
  } special[] = {{"pipe", "a FIFO"}, {"dir", "a directory"}};
  for (const auto &c : special) {
    EXPECT_STREQ(platform_special_kind(c.name), c.kind) << c.name;
    std::string captured;
    EXPECT_EQ(platform_system((std::string("echo hi > ") + c.name).c_str(), &captured), 1) << c.name;
    EXPECT_EQ(captured, std::string("Can't write ") + c.name + ": it is " + c.kind + "\n") << c.name;
    write_file("new", "new");
    errno = 0;
    EXPECT_FALSE(platform_rename("new", c.name)) << c.name;
    EXPECT_EQ(errno, EEXIST) << c.name;
  }
  struct stat st;
  EXPECT_TRUE(lstat("pipe", &st) == 0 && S_ISFIFO(st.st_mode));
  EXPECT_TRUE(lstat("dir", &st) == 0 && S_ISDIR(st.st_mode));
  for (const char *name : {"file", "link", "absent"}) {
    EXPECT_EQ(platform_special_kind(name), nullptr) << name;
    write_file("new", name);
    EXPECT_TRUE(platform_rename("new", name)) << name;
    EXPECT_TRUE(lstat(name, &st) == 0 && S_ISREG(st.st_mode)) << name;
  }
}

// What the close of a stream that open gives tells once 8000 bytes went
// to it under a file-size limit of 1000 (with SIGXFSZ ignored); -1 when
// there is no stream.
int close_written_past_limit(FILE *(*open)()) {
  struct rlimit saved;
  if (getrlimit(RLIMIT_FSIZE, &saved) != 0) return -1;
  void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = {1000, saved.rlim_max};
  FILE *f = setrlimit(RLIMIT_FSIZE, &small) == 0 ? open() : nullptr;
  std::string block(8000, 'x');
  if (f) fwrite(block.data(), 1, block.size(), f);
  int error = f ? platform_close_file(f) : -1;
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  return error;
}

// A write that fails (here past a file-size limit) is kept by the stream
// and told by its close; a stream whose writes all went well closes with 0.
TEST(PlatformFiles, FailedWritesAreTold) {
  TempDir dir;
  FILE *f = platform_create_new("fine", false, nullptr);
  ASSERT_TRUE(f);
  fputs("text", f);
  EXPECT_EQ(platform_close_file(f), 0);
  EXPECT_EQ(read_file("fine"), "text");

  EXPECT_EQ(close_written_past_limit([] { return platform_create_new("cut", false, nullptr); }), EFBIG);
}

// A file appended to (a log) keeps its text and takes the new at its end;
// it is made when missing.  Only a regular file is appended to: a link
// (to a file or dangling), a FIFO without a reader and a directory are
// refused at once, and stay as they were.  A write that fails is told.
TEST(PlatformFiles, AppendsOnlyToARegularFile) {
  TempDir dir;
  write_file("log", "earlier\n");
  for (const char *name : {"log", "new"}) {
    FILE *f = platform_append_file(name);
    ASSERT_TRUE(f) << name;
    fputs("more\n", f);
    EXPECT_EQ(platform_close_file(f), 0) << name;
  }
  EXPECT_EQ(read_file("log"), "earlier\nmore\n");
  EXPECT_EQ(read_file("new"), "more\n");

  write_file("victim", "precious");
  ASSERT_EQ(symlink("victim", "link"), 0);
  ASSERT_EQ(symlink("nowhere", "dangling"), 0);
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  ASSERT_EQ(mkdir("dir", 0755), 0);
  for (const char *name : {"link", "dangling", "fifo", "dir"}) {
    FILE *f = platform_append_file(name);
    EXPECT_FALSE(f) << name;
    if (f) platform_close_file(f);
  }
  EXPECT_EQ(read_file("victim"), "precious");
  struct stat st;
  EXPECT_NE(lstat("nowhere", &st), 0);

  EXPECT_EQ(close_written_past_limit([] { return platform_append_file("log"); }), EFBIG);
}

// A temporary's name is cut to fit the file system's limit, whatever the
// name it is made from.
TEST(PlatformFiles, TemporaryNamesFit) {
  TempDir dir;
  long limit = pathconf(".", _PC_NAME_MAX);
  std::string path;
  FILE *f = platform_create_temporary(std::string(static_cast<size_t>(limit) - 4, 'a') + ".c.", path, nullptr);
  ASSERT_TRUE(f);
  fclose(f);
  EXPECT_EQ(path.size(), static_cast<size_t>(limit));
  EXPECT_EQ(path.compare(0, 10, "aaaaaaaaaa"), 0) << path;
  std::string stem(static_cast<size_t>(limit) - 2, 'b');
  ASSERT_TRUE(f = platform_create_new_named(stem, ".vpi", true, path, nullptr));
  fclose(f);
  std::string own = "-" + std::to_string(getpid()) + ".vpi";
  EXPECT_EQ(path.size(), static_cast<size_t>(limit));
  EXPECT_EQ(path.substr(path.size() - own.size()), own);
}

// An abnormal end removes the half-written files of the table, a file
// before the directory that holds it, and nothing that was taken off.
TEST(PlatformFiles, AbortCleanup) {
  TempDir dir;
  mkdir("scratch", 0700);
  write_file("scratch/out", "half");
  write_file("kept", "done");
  write_file("half.c", "half");
  int scratch = platform_remove_on_abort("scratch");
  int out = platform_remove_on_abort("scratch/out");
  int kept = platform_remove_on_abort("kept");
  int half = platform_remove_on_abort("half.c");
  for (int slot : {scratch, out, kept, half}) ASSERT_GE(slot, 0);
  platform_forget_on_abort(kept);
  platform_abort_cleanup();
  for (const char *gone : {"scratch", "half.c"}) EXPECT_NE(access(gone, F_OK), 0) << gone;
  EXPECT_EQ(read_file("kept"), "done");
  // The table is empty again.
  write_file("half.c", "again");
  platform_abort_cleanup();
  EXPECT_EQ(read_file("half.c"), "again");
}

std::set<std::string> names_in(const std::string &dir) {
  std::set<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

// A child's own directory goes with everything in it: the host's
// temporary files and their directories, and each scratch directory that
// a tool entered, wherever it lies, with what it holds.  A link there is
// removed, never followed; a scratch directory that its tool removed takes
// its entry with it.  A tool that no translator runs makes its directory
// as ever, entered nowhere.
TEST(PlatformFiles, ChildDirGoesWithAllItHolds) {
  TempDir dir;
  char child[PATH_MAX];
  ASSERT_TRUE(platform_make_child_dir(dir.path.c_str(), child, sizeof child));
  const std::string own = child;
  EXPECT_EQ(own.substr(0, dir.path.size() + 1), dir.path + "/");
  EXPECT_EQ(platform_child_dir_environment(child),
            (std::vector<std::string>{"TMPDIR=" + own + "/tmp", std::string(SCRATCH_LIST_VARIABLE) + "=" + own}));

  mkdir("outside", 0755);
  write_file("outside/precious", "mine");
  write_file(own + "/tmp/cc1234.s", "half");
  mkdir((own + "/tmp/deeper").c_str(), 0700);
  write_file(own + "/tmp/deeper/x", "half");
  ASSERT_EQ(symlink(dir.file("outside").c_str(), (own + "/tmp/outside").c_str()), 0);
  mkdir("target", 0755);
  setenv(SCRATCH_LIST_VARIABLE, child, 1);
  std::string here = ".cl-", there = dir.file("target/.cl-"), removed = ".cl-", entry_here, entry_there, entry_removed;
  bool scratch_made = platform_make_scratch_dir(here, entry_here) && platform_make_scratch_dir(there, entry_there) &&
                      platform_make_scratch_dir(removed, entry_removed);
  unsetenv(SCRATCH_LIST_VARIABLE);
  ASSERT_TRUE(scratch_made);
  EXPECT_EQ(here.size(), 10u);
  EXPECT_EQ(mode_of(here), 0700u);
  write_file(here + "/0.o", "half");
  write_file(there + "/out", "half");
  ASSERT_EQ(symlink(dir.file("outside").c_str(), (there + "/link").c_str()), 0);
  rmdir(removed.c_str());
  platform_forget_scratch_dir(entry_removed);
  EXPECT_EQ(names_in(own), (std::set<std::string>{"tmp", entry_here.substr(own.size() + 1),
                                                  entry_there.substr(own.size() + 1)}));

  platform_clear_child_dir(child);
  EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"outside", "target"}));
  EXPECT_EQ(names_in(dir.file("target")), std::set<std::string>{});
  EXPECT_EQ(read_file("outside/precious"), "mine");

  std::string alone = ".cl-", entry;
  ASSERT_TRUE(platform_make_scratch_dir(alone, entry));
  EXPECT_EQ(entry, "");
  EXPECT_EQ(mode_of(alone), 0700u);
}

}  // namespace
