// C preprocessing of a source before it is parsed: a preprocessor named by
// VEKTCPP, else the cl of MSVCDir through cpp.rsp, else the installation's
// own cpp.  When none can be used, preprocessing is off for the rest of
// the run.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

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

// What a route of preprocessing came to.
enum class Route { Done, Next, NoChild, Failed };

// Runs a preprocessor command.  A preprocessor that fails (a non-zero
// status: it cannot start, or an #include names a file that is not there)
// fails the source: its own messages, then which one failed on what.
Route run_preprocessor(std::string command, std::string program, const char *path) {
  to_backslashes(command);
  to_backslashes(program);
  if (shown()) fprintf(stderr, "%s\n", command.c_str());
  int status = run_tool(command, shown());
  if (status == -1) return Route::NoChild;
  if (status == 0) return Route::Done;
  fprintf(stderr, "The C-preprocessor %s failed on %s (exit status %d).\n", program.c_str(), path, status);
  return Route::Failed;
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
  const char *tmp = env_value("TMP");
  if (!tmp) tmp = env_value("TEMP");
  FILE *f = create_run_file(tmp ? fill_texts("%s\\%s", {tmp, stem}) : "C:\\" + stem, ext, file);
  return f ? f : create_run_file(stem, ext, file);
}

// The preprocessed copy goes to the temporary directory, or to the working
// directory when that cannot be written; the preprocessor writes into the
// file made here.
bool prepare_output(RunFile &copy, const std::string &stem) {
  FILE *f = create_temporary_run_file(stem, ".vpi", copy);
  if (f && platform_close_file(f) != 0) discard_run_file(copy, false);
  if (!f || copy.path.empty()) return false;
  if (shown()) fprintf(stderr, "vekc is generating %s.\n", copy.path.c_str());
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
// is to be tried.  When the file that cl writes (cl_output_of) is not the
// one made here (another run holds stem.i, cl reads a copy of the source,
// or a drive letter puts the copy in the drive's directory), -Fi names it.
// The response file is of this run too, and goes once cl has read it.
Route run_cl_preprocessor(const std::string &includes, const std::string &source, const std::string &stem,
                          const char *path, RunFile &output) {
  const char *msvc_env = env_value("MSVCDir");
  if (!msvc_env) return Route::Next;
  std::string msvc = short_path(msvc_env);
  std::string compiler = msvc + "\\bin\\cl.exe";
  to_backslashes(compiler);
  if (!platform_readable(compiler.c_str())) return Route::Next;

  RunFile rsp_file;
  FILE *rsp = create_run_file("cpp", ".rsp", rsp_file);
  if (!rsp || !make_copy(output, stem, ".i")) {
    if (rsp) {
      platform_close_file(rsp);
      discard_run_file(rsp_file, false);
    }
    fprintf(stderr, "Can't open %s for writing\n", rsp ? (stem + ".i").c_str() : "cpp.rsp");
    return Route::Next;
  }
  if (shown()) fprintf(stderr, "vekc is generating %s.\n", rsp_file.path.c_str());
  std::string inc = includes, src = platform_file_word(source);
  to_backslashes(inc);
  to_backslashes(src);
  to_backslashes(cpp_flags);
  std::string text = fill_texts(CPP_RSP_TEMPLATE, {inc, cpp_flags, src});
  if (platform_native_path(output.path) != cl_output_of(source)) text += fill_texts(" -Fi\"%s\"", {output.path});
  to_backslashes(text);
  fputs(text.c_str(), rsp);
  if (int error = platform_close_file(rsp)) {
    fprintf(stderr, "Can't write %s: %s\n", rsp_file.path.c_str(), strerror(error));
    discard_run_file(rsp_file, false);
    discard_run_file(output, false);
    return Route::Failed;
  }

  std::string program = fill_texts("%s\\bin\\cl", {msvc});
  Route route = run_preprocessor("\"" + program + "\" @" + quote_word(rsp_file.path), program, path);
  discard_run_file(rsp_file, false);
  if (route != Route::Done) discard_run_file(output, false);
  return route;
}

// The installation's own cpp: Next when it cannot be used.
Route run_install_preprocessor(const std::string &includes, const std::string &source, const char *path,
                               const RunFile &output) {
  const char *vektdir = env_value("VEKTDIR");
  if (!vektdir) return Route::Next;
  std::string cpp = std::string(vektdir) + "\\bin\\cpp.exe";
  to_backslashes(cpp);
  if (!platform_readable(cpp.c_str())) {
    fprintf(stderr, "Can't find \"%s\"\n", cpp.c_str());
    return Route::Next;
  }
  if (!carried(output.path)) return Route::Failed;
  to_backslashes(cpp_flags);
  std::string args = fill_texts(INSTALL_CPP_TEMPLATE, {includes, cpp_flags, platform_file_word(source),
                                                       platform_file_word(output.path)});
  std::string program = std::string(vektdir) + "\\bin\\cpp";
  Route route = run_preprocessor(quote_word(program) + " " + args, program, path);
  return route == Route::NoChild ? Route::Next : route;
}

}  // namespace

std::string uncarried_cpp_word;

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
  copy = RunFile();
  std::string named = short_path(path);
  std::string stem = stem_of(named);
  if (!carried(named) || (!uncarried_cpp_word.empty() && !carried(uncarried_cpp_word))) return Preprocessed::Failed;
  // The preprocessor reads the file that holds the text; its copy is named
  // after the source.
  std::string source = text_path.empty() ? named : short_path(text_path);
  if (!carried(source)) return Preprocessed::Failed;

  if (!prepare_output(copy, stem)) {
    fputs("Permission denied in the current directory.\nNOTE: C-preprocessor will not be used.\n", stderr);
    opt_nocpp = 1;
    return Preprocessed::None;
  }

  std::string inputs = ".";
  if (const char *vektdir = env_value("VEKTDIR")) {
    inputs = std::string(vektdir) + "/inputs";
    to_slashes(inputs);
  }
  std::string includes = (cpp_includes.empty() ? "" : cpp_includes + " ") + "\"-I" + inputs + "\"";

  // A preprocessor named by VEKTCPP, and the installation's cpp, write
  // into the copy made above; cl makes its own.
  Route route = Route::Next;
  const char *vektcpp = env_value("VEKTCPP");
  if (vektcpp && std::string(vektcpp) != "cl") {
    if (!carried(copy.path)) route = Route::Failed;
    else route = run_preprocessor(fill_texts(VEKTCPP_TEMPLATE, {vektcpp, includes, cpp_flags, platform_file_word(source),
                                                                platform_file_word(copy.path)}),
                                  vektcpp, path);
  }
  if (route == Route::NoChild) route = Route::Next;
  if (route == Route::Next) {
    RunFile i_file;
    route = run_cl_preprocessor(includes, source, stem, path, i_file);
    if (route != Route::Next) {
      discard_run_file(copy, false);
      copy = i_file;
    }
  }
  if (route == Route::Next) route = run_install_preprocessor(includes, source, path, copy);
  if (route == Route::Done) return Preprocessed::Copy;
  discard_run_file(copy, false);
  if (route == Route::Failed) return Preprocessed::Failed;
  fputs("Warning: No c-preprocessor (cpp) was found.\nNote: C-preprocessor will not be used.\n", stderr);
  opt_nocpp = 1;
  return Preprocessed::None;
}
