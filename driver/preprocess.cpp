// C preprocessing of a source before it is parsed: a preprocessor named by
// VEKTCPP, else the cl of MSVCDir through cpp.rsp, else the installation's
// own cpp.  When none can be used, preprocessing is off for the rest of
// the run.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "core/state.h"
#include "driver/driver.h"
#include "platform/platform.h"

namespace {

#ifdef VEKT_REALTIME
const char *const VEKTCPP_TEMPLATE = "%s -DVEKT_RT=1 -D__VEKC__=1 %s %s \"%s\" > \"%s\"";
const char *const CPP_RSP_TEMPLATE = "-nologo -DVEKT_RT=1 -D__VEKC__=1 -MT -C -P %s %s -Tc \"%s\"";
const char *const INSTALL_CPP_TEMPLATE = "-traditional -DVEKT_RT=1 -D__VEKC__=1 -C %s %s \"%s\" \"%s\"";
#else
const char *const VEKTCPP_TEMPLATE = "%s -D__VEKC__=1 %s %s \"%s\" > \"%s\"";
const char *const CPP_RSP_TEMPLATE = "-nologo -D__VEKC__=1 -C -P %s %s -Tc \"%s\"";
const char *const INSTALL_CPP_TEMPLATE = "-traditional -D__VEKC__=1 -C %s %s \"%s\" \"%s\"";
#endif

// A step is shown under -v in a second pass (and for a start-up file);
// only a shown command runs as it is, the others with their messages held
// back (run_tool).
bool shown() { return vekt_verbose && translation_pass == 2; }

// What a route of preprocessing came to.  Started: its command was issued
// ahead of its turn, and its end decides (finish_preprocessing).  Off: no
// preprocessor can be used, and the run was told so.
enum class Route { Done, Next, NoChild, Failed, Started, Off };

// Where the messages of a preprocessing go: held while it runs ahead of
// its turn, shown at once otherwise.
std::string *held(Preprocessing &p) { return p.ahead ? &p.held : nullptr; }

// The end of a route's command, waited for: Done, or Failed (a non-zero
// status: it cannot start, or an #include names a file that is not there)
// after its own messages and which preprocessor failed on what; NoChild
// when it could not be waited for.
Route command_ended(Preprocessing &p, int status) {
  if (status == -1) return Route::NoChild;
  show_tool_output(p.child, p.shown, status);
  if (status == 0) return Route::Done;
  fprintf(stderr, "The C-preprocessor %s failed on %s (exit status %d).\n", p.program.c_str(), p.path.c_str(),
          status);
  return Route::Failed;
}

// Runs a route's command, which fails the source when it fails; NoChild
// when no child could be started.  Ahead of its turn it is only started.
Route run_preprocessor(Preprocessing &p, std::string command, std::string program) {
  to_backslashes(command);
  to_backslashes(program);
  if (p.shown) tell(held(p), "%s\n", command.c_str());
  p.program = program;
  start_tool(command, p.shown, p.ahead, p.child);
  if (p.child.uncaptured) {
    // The preprocessor is there; what it would say has no place to go.
    tell(held(p), "%s", p.child.said.c_str());
    return Route::Failed;
  }
  if (p.child.pid == 0 && p.child.status == -1) return Route::NoChild;
  return p.ahead ? Route::Started : command_ended(p, platform_finish(p.child));
}

// Makes a file of this run for a copy, at dir\stem + ext or a name of
// the run's own; the preprocessor writes into it.
bool make_copy(RunFile &copy, const std::string &stem, const char *ext) {
  FILE *f = create_run_file(stem, ext, copy);
  if (f && platform_close_file(f) != 0) discard_run_file(copy, false);
  return f && !copy.path.empty();
}

// A file of this run in the temporary directory, or in the working
// directory when that cannot be written.
FILE *create_temporary_run_file(const std::string &stem, const char *ext, RunFile &file) {
  const char *tmp = temporary_folder();
  FILE *f = create_run_file(tmp ? fill_texts("%s\\%s", {tmp, stem}) : "C:\\" + stem, ext, file);
  return f ? f : create_run_file(stem, ext, file);
}

// The preprocessed copy goes to the temporary directory, or to the working
// directory when that cannot be written; the preprocessor writes into the
// file made here.
bool prepare_output(Preprocessing &p, const std::string &stem) {
  FILE *f = create_temporary_run_file(stem, ".vpi", p.copy);
  if (f && platform_close_file(f) != 0) discard_run_file(p.copy, false);
  if (!f || p.copy.path.empty()) return false;
  if (p.shown) tell(held(p), "vekc is generating %s.\n", p.copy.path.c_str());
  return true;
}

// The stem of a path in the short form: its file name after the last
// backslash, without the extension.
std::string stem_of(const std::string &source) {
  std::string stem = source.substr(source.rfind('\\') + 1);
  if (size_t dot = stem.rfind('.'); dot != std::string::npos) stem.erase(dot);
  return stem;
}

// The file that cl -P writes for a source when no -Fi names one: the stem
// of the file it reads followed by .i, in the working directory, in the
// host's form.
std::string cl_output_of(const std::string &source) {
  std::string read = platform_native_path(source);
  std::string stem = read.substr(read.rfind('/') + 1);
  if (size_t dot = stem.rfind('.'); dot != std::string::npos) stem.erase(dot);
  return stem + ".i";
}

// The cl of MSVCDir with a response file: Next when the next preprocessor
// is to be tried.  cl writes a copy of its own, in place of the one made
// for the routes.  When the file that cl writes (cl_output_of) is not the
// one made here (another run holds stem.i, cl reads a copy of the source,
// or a drive letter puts the copy in the drive's directory), -Fi names it.
// The response file is of this run too, and goes once cl has ended.
Route run_cl_preprocessor(Preprocessing &p, const std::string &includes, const std::string &source,
                          const std::string &stem) {
  const char *msvc_env = env_value("MSVCDir");
  if (!msvc_env) return Route::Next;
  std::string msvc = short_path(msvc_env);
  std::string compiler = msvc + "\\bin\\cl.exe";
  to_backslashes(compiler);
  if (!platform_readable(compiler.c_str())) return Route::Next;

  RunFile i_file;
  FILE *rsp = create_run_file("cpp", ".rsp", p.rsp);
  if (!rsp || !make_copy(i_file, stem, ".i")) {
    if (rsp) {
      platform_close_file(rsp);
      discard_run_file(p.rsp, false);
    }
    tell(held(p), "Can't open %s for writing\n", rsp ? (stem + ".i").c_str() : "cpp.rsp");
    return Route::Next;
  }
  discard_run_file(p.copy, false);
  p.copy = i_file;
  if (p.shown) tell(held(p), "vekc is generating %s.\n", p.rsp.path.c_str());
  std::string inc = includes, src = platform_file_word(source);
  to_backslashes(inc);
  to_backslashes(src);
  to_backslashes(cpp_flags);
  std::string text = fill_texts(CPP_RSP_TEMPLATE, {inc, cpp_flags, src});
  if (platform_native_path(p.copy.path) != cl_output_of(source)) text += fill_texts(" -Fi\"%s\"", {p.copy.path});
  to_backslashes(text);
  fputs(text.c_str(), rsp);
  if (int error = platform_close_file(rsp)) {
    tell(held(p), "Can't write %s: %s\n", p.rsp.path.c_str(), strerror(error));
    return Route::Failed;
  }

  std::string program = fill_texts("%s\\bin\\cl", {msvc});
  return run_preprocessor(p, "\"" + program + "\" @" + quote_word(p.rsp.path), program);
}

// The installation's own cpp: Next when it cannot be used.
Route run_install_preprocessor(Preprocessing &p, const std::string &includes, const std::string &source) {
  const char *vektdir = env_value("VEKTDIR");
  if (!vektdir) return Route::Next;
  std::string cpp = std::string(vektdir) + "\\bin\\cpp.exe";
  to_backslashes(cpp);
  if (!platform_readable(cpp.c_str())) {
    tell(held(p), "Can't find \"%s\"\n", cpp.c_str());
    return Route::Next;
  }
  if (!carried(p.copy.path, held(p))) return Route::Failed;
  to_backslashes(cpp_flags);
  std::string args = fill_texts(INSTALL_CPP_TEMPLATE, {includes, cpp_flags, platform_file_word(source),
                                                       platform_file_word(p.copy.path)});
  std::string program = std::string(vektdir) + "\\bin\\cpp";
  Route route = run_preprocessor(p, quote_word(program) + " " + args, program);
  return route == Route::NoChild ? Route::Next : route;
}

// The steps of a preprocessing up to its command (ahead of its turn:
// without waiting for it): a preprocessor named by VEKTCPP, or the cl of
// MSVCDir, or the installation's cpp, each tried when the one before
// cannot be used.
Route start_routes(Preprocessing &p, const char *path, const std::string &text_path) {
  p.shown = shown();
  p.path = path;
  p.text_path = text_path;
  std::string named = short_path(path);
  std::string stem = stem_of(named);
  if (!carried(named, held(p)) || (!uncarried_cpp_word.empty() && !carried(uncarried_cpp_word, held(p))))
    return Route::Failed;
  // The preprocessor reads the file that holds the text; its copy is named
  // after the source.
  std::string source = text_path.empty() ? named : short_path(text_path);
  if (!carried(source, held(p))) return Route::Failed;

  if (!prepare_output(p, stem)) {
    tell(held(p), "Permission denied in the current directory.\nNOTE: C-preprocessor will not be used.\n");
    return Route::Off;
  }

  std::string inputs = ".";
  if (const char *vektdir = env_value("VEKTDIR")) {
    inputs = std::string(vektdir) + "/inputs";
    to_slashes(inputs);
  }
  std::string includes = (cpp_includes.empty() ? "" : cpp_includes + " ") + "\"-I" + inputs + "\"";

  // A preprocessor named by VEKTCPP, and the installation's cpp, write
  // into the copy made above.
  Route route = Route::Next;
  const char *vektcpp = env_value("VEKTCPP");
  if (vektcpp && std::string(vektcpp) != "cl") {
    if (!carried(p.copy.path, held(p))) route = Route::Failed;
    else route = run_preprocessor(p,
                                  fill_texts(VEKTCPP_TEMPLATE, {vektcpp, includes, cpp_flags, platform_file_word(source),
                                                                platform_file_word(p.copy.path)}),
                                  vektcpp);
  }
  if (route == Route::NoChild) route = Route::Next;
  if (route == Route::Next) route = run_cl_preprocessor(p, includes, source, stem);
  if (route == Route::Next) route = run_install_preprocessor(p, includes, source);
  return route;
}

// What a preprocessing came to once its command has ended: the copy, made
// the caller's; or none, its files gone.  The record is reset.
Preprocessed routes_ended(Preprocessing &p, Route route, RunFile &copy) {
  discard_run_file(p.rsp, false);
  Preprocessed got = Preprocessed::Copy;
  copy = RunFile();
  if (route == Route::Done) {
    std::swap(copy, p.copy);
  } else if (route == Route::Failed) {
    got = Preprocessed::Failed;
  } else {
    if (route != Route::Off)
      fputs("Warning: No c-preprocessor (cpp) was found.\nNote: C-preprocessor will not be used.\n", stderr);
    opt_nocpp = 1;
    got = Preprocessed::None;
  }
  drop_preprocessing(p);
  return got;
}

}  // namespace

std::string uncarried_cpp_word;

const char *temporary_folder() {
  const char *tmp = env_value("TMP");
  return tmp ? tmp : env_value("TEMP");
}

FILE *create_run_file(const std::string &stem, const char *ext, RunFile &file) {
  StopSignalsHeld held;  // so that an interrupt finds it entered once it exists
  FILE *f = platform_create_new_named(stem, ext, true, file.path, &file.id);
  if (f) file.abort_slot = platform_remove_on_abort(file.path);
  return f;
}

void discard_run_file(RunFile &file, bool shown) {
  if (file.path.empty()) return;
  if (shown) fprintf(stderr, "vekc is removing %s.\n", file.path.c_str());
  platform_remove_made(file.path.c_str(), file.id);
  platform_forget_on_abort(file.abort_slot);
  file = RunFile();
}

bool copy_source(const char *path, SourceCopy &copy) {
  copy = SourceCopy();
  FILE *in = platform_fopen(path, "rb");
  if (!in) {
    fprintf(stderr, "Can't open srcfile for reading: %s\n", path);
    return false;
  }
  FILE *out = create_temporary_run_file(stem_of(short_path(path)), ".vp", copy.file);
  if (!out) {
    fclose(in);
    fprintf(stderr, "Can't open a copy of %s for writing\n", path);
    return false;
  }
  if (!opt_nocpp) {
    // The name as the preprocessor's line markers give a source it reads
    // itself: the word of its command line, in the host's form.
    std::string marker =
        "# 1 \"" + platform_marker_name(platform_native_path(platform_file_word(short_path(path)))) + "\"\n";
    fputs(marker.c_str(), out);
    copy.text_at = static_cast<long>(marker.size());
  }
  char block[64 * 1024];
  size_t got;
  while ((got = fread(block, 1, sizeof block, in)) > 0) fwrite(block, 1, got, out);
  bool read_failed = ferror(in);
  int read_error = errno;
  fclose(in);
  int error = platform_close_file(out);
  if (!read_failed && !error) return true;
  if (read_failed) fprintf(stderr, "Can't read %s: %s\n", path, strerror(read_error));
  else fprintf(stderr, "Can't write %s: %s\n", copy.file.path.c_str(), strerror(error));
  discard_run_file(copy.file, false);
  return false;
}

Preprocessed preprocess_source(const char *path, RunFile &copy, const std::string &text_path) {
  Preprocessing p;
  Route route = start_routes(p, path, text_path);
  return routes_ended(p, route, copy);
}

void start_preprocessing(Preprocessing &p, const char *path, const std::string &text_path) {
  drop_preprocessing(p);
  p.ahead = true;
  p.started = start_routes(p, path, text_path) == Route::Started;
  if (p.started) return;
  // What else it came to is done again in its turn, and said there.
  drop_preprocessing(p);
  p.path = path;
  p.text_path = text_path;
}

// A child that has ended gives its status again.
bool wait_preprocessing(Preprocessing &p) { return p.started && platform_finish(p.child) == 0; }

Preprocessed finish_preprocessing(Preprocessing &p, RunFile &copy) {
  // One that started nothing ahead, or whose preprocessor could not be
  // waited for, is done in its turn as it always was.
  int status = p.started ? platform_finish(p.child) : -1;
  if (status == -1) {
    std::string path = p.path, text_path = p.text_path;
    drop_preprocessing(p);
    return preprocess_source(path.c_str(), copy, text_path);
  }
  fputs(p.held.c_str(), stderr);
  return routes_ended(p, command_ended(p, status), copy);
}

void drop_preprocessing(Preprocessing &p) {
  platform_end_child(p.child);
  discard_run_file(p.rsp, false);
  discard_run_file(p.copy, false);
  p = Preprocessing();
}
