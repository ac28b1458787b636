// C preprocessing of a source before it is parsed: a preprocessor named by
// VEKTCPP, else the cl of MSVCDir through cpp.rsp, else the installation's
// own cpp.  When none can be used, preprocessing is off for the rest of
// the run.
#include <cstdio>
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
// only a shown command runs without hushrun.
bool shown() { return vekt_verbose && translation_pass == 2; }

// Runs a preprocessor command; false when no child could be started.
bool run_preprocessor(std::string command) {
  to_backslashes(command);
  if (shown()) fprintf(stderr, "%s\n", command.c_str());
  return platform_system(command.c_str()) != -1;
}

// The preprocessed copy goes to the temporary directory, or to the working
// directory when that cannot be written.  The file is made here, privately
// and without following links, and the preprocessor writes into it.
bool prepare_output(std::string &output, const std::string &temp_name) {
  const char *tmp = env_value("TMP");
  if (!tmp) tmp = env_value("TEMP");
  output = tmp ? fill_texts("%s\\%s", {tmp, temp_name}) : "C:\\" + temp_name;
  if (shown()) fprintf(stderr, "vekc is generating %s.\n", output.c_str());
  if (platform_create_private(output.c_str())) return true;
  output = temp_name;
  return platform_create_private(output.c_str());
}

// The cl of MSVCDir with cpp.rsp.  Returns 1 with the output path when it
// ran, 0 when the next preprocessor is to be tried, -1 when no child could
// be started.
int run_cl_preprocessor(const std::string &includes, const std::string &source, const std::string &stem,
                        std::string &output) {
  const char *msvc_env = env_value("MSVCDir");
  if (!msvc_env) return 0;
  std::string msvc = short_path(msvc_env);
  std::string compiler = msvc + "\\bin\\cl.exe";
  to_backslashes(compiler);
  if (!platform_readable(compiler.c_str())) return 0;

  if (shown()) fputs("vekc is generating cpp.rsp.\n", stderr);
  FILE *rsp = platform_fopen("cpp.rsp", "w");
  if (!rsp) {
    fputs("Can't open cpp.rsp for writing\n", stderr);
    return 0;
  }
  std::string inc = includes, src = source;
  to_backslashes(inc);
  to_backslashes(src);
  to_backslashes(cpp_flags);
  fputs(fill_texts(CPP_RSP_TEMPLATE, {inc, cpp_flags, src}).c_str(), rsp);
  fclose(rsp);

  std::string command = shown() ? fill_texts("\"%s\\bin\\cl\" @cpp.rsp", {msvc})
                                : fill_texts("hushrun -nostderr \"%s\\bin\\cl\" @cpp.rsp > NUL", {msvc});
  output = stem + ".i";
  return run_preprocessor(command) ? 1 : -1;
}

// The installation's own cpp: 1 when it ran, 0 when it cannot be used.
int run_install_preprocessor(const std::string &includes, const std::string &source, const std::string &output) {
  const char *vektdir = env_value("VEKTDIR");
  if (!vektdir) return 0;
  std::string cpp = std::string(vektdir) + "\\bin\\cpp.exe";
  to_backslashes(cpp);
  if (!platform_readable(cpp.c_str())) {
    fprintf(stderr, "Can't find \"%s\"\n", cpp.c_str());
    return 0;
  }
  to_backslashes(cpp_flags);
  std::string args = fill_texts(INSTALL_CPP_TEMPLATE, {includes, cpp_flags, source, output});
  std::string command = fill_texts(shown() ? "%s\\bin\\cpp %s" : "hushrun -nostderr %s\\bin\\cpp %s", {vektdir, args});
  return run_preprocessor(command) ? 1 : 0;
}

}  // namespace

std::string preprocess_source(const char *path) {
  std::string source = short_path(path);
  std::string stem = source.substr(source.rfind('\\') + 1);
  if (size_t dot = stem.rfind('.'); dot != std::string::npos) stem.erase(dot);

  std::string output;
  if (!prepare_output(output, stem + ".vpi")) {
    fputs("Permission denied in the current directory.\nNOTE: C-preprocessor will not be used.\n", stderr);
    opt_nocpp = 1;
    return "";
  }

  std::string inputs = ".";
  if (const char *vektdir = env_value("VEKTDIR")) {
    inputs = std::string(vektdir) + "/inputs";
    to_slashes(inputs);
  }
  std::string includes = (cpp_includes.empty() ? "" : cpp_includes + " ") + "\"-I" + inputs + "\"";

  const char *vektcpp = env_value("VEKTCPP");
  if (vektcpp && std::string(vektcpp) != "cl" &&
      run_preprocessor(fill_texts(VEKTCPP_TEMPLATE, {vektcpp, includes, cpp_flags, source, output})))
    return output;

  // cl writes its own output in the working directory.
  std::string vpi = output;
  int cl = run_cl_preprocessor(includes, source, stem, output);
  if (cl != 0) platform_remove(vpi.c_str());
  if (cl == 1) return output;
  if (cl == 0 && run_install_preprocessor(includes, source, output) == 1) return output;

  if (cl == 0) platform_remove(output.c_str());
  fputs("Warning: No c-preprocessor (cpp) was found.\nNote: C-preprocessor will not be used.\n", stderr);
  opt_nocpp = 1;
  return "";
}
