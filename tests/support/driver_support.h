// Helpers for the tests that run the real translators and tools: a clean
// environment, a child with its output captured, and the staged tree.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"

extern char **environ;

namespace driver_test {

inline const std::string STAGE = VEKT_BINARY_DIR "/stage";
inline const std::string STAGED_INSTALL = STAGE + "/VeKT-VC";
inline const std::string STAGED_VC = STAGE + "/VC";
inline const std::string RECORD_CC = VEKT_BINARY_DIR "/toolchain/record_cc";

// The variables a run of the translator reads; a test sets the ones it needs.
inline const char *const driver_variables[] = {
    "VEKTDIR", "VEKTINPUTS", "VEKTCC", "VEKTCPP", "MSVCDir", "MSDevDir", "OS", "TMP", "TEMP", "HOME", "LANG",
    "INCLUDE", "LIB", "VEKT_REGISTRY_FILE", "RECORD_CC_LOG", "RECORD_CC_STATUS", "RECORD_CC_PIDFILE",
    "RECORD_CC_SLEEP"};

// Variables for one run: a value sets it, std::nullopt removes it.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

struct RunResult {
  int status = -1;  // the exit status, or 128 + the signal
  std::string out, err;
};

// A program started in the working directory, with its standard input
// from a file and its output into files.
struct Child {
  pid_t pid = -1;
  std::string out_path, err_path;

  Child(const std::string &program, const std::vector<std::string> &args, const EnvChanges &changes = {},
        const std::string &input = "", bool ignore_sigint = false) {
    char dir[] = "/tmp/vekt-child-XXXXXX";
    std::string base = mkdtemp(dir);
    out_path = base + "/out";
    err_path = base + "/err";
    write_file(base + "/in", input);

    std::map<std::string, std::string> env;
    for (char **e = environ; *e; ++e) {
      const char *eq = strchr(*e, '=');
      if (eq) env[std::string(*e, static_cast<size_t>(eq - *e))] = eq + 1;
    }
    for (const char *name : driver_variables) env.erase(name);
    for (const auto &[name, value] : changes) {
      if (value) env[name] = *value;
      else env.erase(name);
    }
    std::vector<std::string> env_texts;
    for (const auto &[name, value] : env) env_texts.push_back(name + "=" + value);

    pid = fork();
    if (pid == 0) {
      int in = open((base + "/in").c_str(), O_RDONLY);
      int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(in, 0);
      dup2(out, 1);
      dup2(err, 2);
      close(in);
      close(out);
      close(err);
      signal(SIGINT, ignore_sigint ? SIG_IGN : SIG_DFL);
      std::vector<char *> argv = {const_cast<char *>(program.c_str())};
      for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
      argv.push_back(nullptr);
      std::vector<char *> envp;
      for (std::string &t : env_texts) envp.push_back(t.data());
      envp.push_back(nullptr);
      execve(program.c_str(), argv.data(), envp.data());
      _exit(127);
    }
  }

  RunResult wait() {
    RunResult r;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = read_file(out_path);
    r.err = read_file(err_path);
    std::string base = out_path.substr(0, out_path.rfind('/'));
    unlink(out_path.c_str());
    unlink(err_path.c_str());
    unlink((base + "/in").c_str());
    rmdir(base.c_str());
    return r;
  }
};

inline RunResult run(const std::string &program, const std::vector<std::string> &args, const EnvChanges &changes = {},
                     const std::string &input = "") {
  return Child(program, args, changes, input).wait();
}

inline bool exists(const std::string &path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The text with every '/' written as '\', as the translator writes its
// command lines.
inline std::string backslashed(std::string text) {
  for (char &c : text)
    if (c == '/') c = '\\';
  return text;
}

// Replaces each "{I}" of a template by the text.
inline std::string with_dir(std::string templ, const std::string &dir) {
  for (size_t at = templ.find("{I}"); at != std::string::npos; at = templ.find("{I}", at + dir.size()))
    templ.replace(at, 3, dir);
  return templ;
}

// The lines of a log that begin with the prefix, without it.
inline std::vector<std::string> lines_with(const std::string &text, const std::string &prefix) {
  std::vector<std::string> found;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line.substr(prefix.size()));
    start = end + 1;
  }
  return found;
}

}  // namespace driver_test
