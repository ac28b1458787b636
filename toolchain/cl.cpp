// The stand-in of cl, the compiler, linker and preprocessor of the tool
// chain, on the host C compiler.  The generated C is strict ISO C with
// old-style definitions, so it is compiled as C17, never as C++.  Objects
// and programs appear only when complete: the host compiler writes them in
// a directory of their own beside the target, and they are moved into
// place when it succeeds.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "toolchain/c_flags.h"
#include "toolchain/host_tools.h"
#include "toolchain/toolchain_config.h"

namespace {

enum ClAction {
  IGNORE, HOST_FLAG, COMPILE_ONLY, PREPROCESS, PREPROCESS_NAME, KEEP_COMMENTS, DEFINE, INCLUDE, EXE_NAME, SOURCE
};

const ToolOption cl_options[] = {
    {"-c", false, COMPILE_ONLY, nullptr},
    {"-P", false, PREPROCESS, nullptr},
    {"-C", false, KEEP_COMMENTS, nullptr},
    {"-nologo", false, IGNORE, nullptr},
    {"-fp:precise", false, IGNORE, nullptr},
    {"-MT", false, IGNORE, nullptr},
    {"-O1", false, HOST_FLAG, "-O1"},
    {"-O2", false, HOST_FLAG, "-O2"},
    {"-Od", false, HOST_FLAG, "-O0"},
    {"-Zi", false, HOST_FLAG, "-g"},
    {"-o", true, EXE_NAME, nullptr},
    {"-Fe", true, EXE_NAME, nullptr},
    {"-Fi", true, PREPROCESS_NAME, nullptr},
    {"-Tc", true, SOURCE, nullptr},
    {"-D", true, DEFINE, nullptr},
    {"-U", true, DEFINE, nullptr},
    {"-I", true, INCLUDE, nullptr},
    {nullptr, false, 0, nullptr},
};

// The flags of generated C (toolchain/c_flags.h), with clang's on a clang
// host; each text holds flags separated by blanks.
const char *const c_mode_flags[] = {VEKT_C_FLAGS, VEKT_HOST_IS_CLANG ? VEKT_CLANG_C_FLAGS : ""};

// The Windows libraries that the link line names; the host has none.
const char *const system_libraries[] = {"user32.lib", "advapi32.lib", "wsock32.lib", "winmm.lib"};

struct ClRequest {
  bool compile_only = false, preprocess = false, keep_comments = false;
  std::vector<std::string> host_flags;  // optimisation, debugging
  std::vector<std::string> defines;     // -D, -U and -I, in order
  std::vector<std::string> sources, objects, libraries, others;
  std::string exe_name;
  std::string preprocessed_name;  // -Fi: where -P writes, in place of stem.i
};

bool is_system_library(const std::string &word) {
  for (const char *lib : system_libraries)
    if (word == lib) return true;
  return false;
}

// Sorts an input file by its extension.
void add_input(ClRequest &r, const std::string &word) {
  std::string ext = lower_extension(word);
  std::string path = platform_native_path(word);
  if (ext == "c" || ext == "cpp") r.sources.push_back(path);
  else if (ext == "obj" || ext == "o") r.objects.push_back(path);
  else if (ext == "lib" || ext == "a") {
    if (!is_system_library(word)) r.libraries.push_back(path);
  } else r.others.push_back(path);
}

bool parse_request(const std::vector<std::string> &words, ClRequest &r) {
  for (size_t i = 0; i < words.size();) {
    std::string value;
    const std::string &word = words[i];
    const ToolOption *opt = match_tool_option(cl_options, words, &i, value);
    if (!opt) {
      if (word[0] == '-') fprintf(stderr, "cl: ignoring unknown option '%s'\n", word.c_str());
      else add_input(r, word);
      continue;
    }
    switch (opt->action) {
      case COMPILE_ONLY: r.compile_only = true; break;
      case PREPROCESS: r.preprocess = true; break;
      case KEEP_COMMENTS: r.keep_comments = true; break;
      case HOST_FLAG: r.host_flags.push_back(opt->host); break;
      case DEFINE: r.defines.push_back(opt->name + value); break;
      case INCLUDE: r.defines.push_back("-I" + platform_native_path(value)); break;
      case EXE_NAME: r.exe_name = platform_native_path(value); break;
      case PREPROCESS_NAME: r.preprocessed_name = platform_native_path(value); break;
      case SOURCE: r.sources.push_back(platform_native_path(value)); break;
      default: break;
    }
  }
  if (r.sources.empty() && r.objects.empty()) {
    fputs("cl: no input files\n", stderr);
    return false;
  }
  return true;
}

std::vector<std::string> compile_words(const ClRequest &r) {
  std::vector<std::string> words = {HOST_CC};
  for (const char *text : c_mode_flags) {
    std::istringstream flags(text);
    for (std::string flag; flags >> flag;) words.push_back(flag);
  }
  words.insert(words.end(), r.host_flags.begin(), r.host_flags.end());
  words.insert(words.end(), r.defines.begin(), r.defines.end());
  return words;
}

void add_files(std::vector<std::string> &words, const std::vector<std::string> &files) {
  for (const std::string &f : files) words.push_back(platform_file_word(f));
}

// Each file in turn; the first failure decides the status.  The output
// (stem.i, or the -Fi name) is written where it is, as whoever asked for
// it may have made it beforehand.
int preprocess_each(const ClRequest &r) {
  int status = 0;
  for (const std::string &src : r.sources) {
    std::string out = r.preprocessed_name.empty() ? file_stem(src) + ".i" : r.preprocessed_name;
    int s = host_preprocess(r.defines, r.keep_comments, src, out);
    if (status == 0) status = s;
  }
  return status;
}

// Compiles one source into an object.
int compile_one(const ClRequest &r, const std::string &src, const std::string &obj, Scratch &scratch) {
  std::vector<std::string> words = compile_words(r);
  std::string name = host_source(src, scratch, words);
  if (name.empty()) return 1;
  words.insert(words.end(), {"-c", name, "-o", obj});
  return platform_run(words, "");
}

// Whether a target may be made: what its name holds is nothing, a file
// or a link.  A directory, a device, a FIFO or a socket there stays as it
// is, and nothing is made for it (not even the scratch directory beside
// it).
bool may_make(const std::string &target) {
  const char *kind = platform_special_kind(target.c_str());
  if (kind) fprintf(stderr, "cl: can't write %s: it is %s\n", target.c_str(), kind);
  return !kind;
}

// Moves what the host compiler wrote onto the target: what the target
// name holds (even a link) is replaced, never written through, and nothing
// half-written ever stands there.
int put_in_place(int status, const std::string &out, const std::string &target) {
  if (status != 0) return status;
  if (!may_make(target)) return 1;
  if (!platform_rename(out.c_str(), target.c_str())) {
    perror(("cl: can't write " + target).c_str());
    return 1;
  }
  return 0;
}

int compile_each(const ClRequest &r) {
  int status = 0;
  for (const std::string &src : r.sources) {
    std::string target = file_stem(src) + ".obj";
    if (!may_make(target)) {
      if (status == 0) status = 1;
      continue;
    }
    Scratch scratch(target);
    std::string out = scratch.file("out.obj");
    if (out.empty()) return 1;
    int s = put_in_place(compile_one(r, src, out, scratch), out, target);
    if (status == 0) status = s;
  }
  return status;
}

// Compiles the sources one by one, then links everything into one
// executable, named as host programs are.
int link_all(const ClRequest &r) {
  std::string exe = r.exe_name.empty() ? file_stem(r.sources.empty() ? r.objects[0] : r.sources[0]) : r.exe_name;
  if (!may_make(exe)) return 1;
  Scratch scratch(exe);
  std::vector<std::string> compiled;
  for (const std::string &src : r.sources) {
    compiled.push_back(scratch.file(std::to_string(compiled.size()) + ".o"));
    if (compiled.back().empty() || compile_one(r, src, compiled.back(), scratch) != 0) return 1;
  }
  std::vector<std::string> words = compile_words(r);
  const std::vector<std::string> *inputs[] = {&compiled, &r.objects, &r.others};
  for (const std::vector<std::string> *list : inputs) add_files(words, *list);
  if (!r.libraries.empty()) {
    words.push_back("-Wl,--start-group");
    add_files(words, r.libraries);
    words.push_back("-Wl,--end-group");
  }
  std::string out = scratch.file("out");
  if (out.empty()) return 1;
  words.insert(words.end(), {"-lm", "-o", out});
  return put_in_place(platform_run(words, ""), out, exe);
}

// A write past a file-size limit fails, here and in the host compiler,
// which then says so and removes what it was writing.
int cl_main(int argc, char **argv) {
  platform_fail_writes_past_limit();
  stop_with_the_host();
  std::vector<std::string> words;
  ClRequest request;
  if (!expand_arguments(argc, argv, words) || !parse_request(words, request)) return 2;
  int status = request.preprocess ? preprocess_each(request) : request.compile_only ? compile_each(request) : link_all(request);
  return status == 0 ? 0 : 2;
}

}  // namespace

int main(int argc, char **argv) { return tool_main(cl_main, argc, argv); }
