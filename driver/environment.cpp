// The environment of the installation and of the Visual C++ tool chain,
// prepared before anything is translated and inherited by every command
// the driver runs.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "core/state.h"
#include "driver/driver.h"
#include "driver/version.h"
#include "objects/memory.h"
#include "platform/platform.h"

namespace {

const char *const DEFAULT_INSTALL_DIR = "c:/Program Files/KESTRA/VeKT-VC";
const char *const DEFAULT_VC_DIR = "c:/Program Files (x86)/Microsoft Visual Studio 12.0/VC";
const int DIR_BUFFER_SIZE = 512;

std::string install_key() { return std::string("SOFTWARE\\KESTRA\\VeKT-VC\\") + VEKT_VERSION_TEXT; }

// Reads one string value of an open key into a buffer of `size` bytes.
// -1: no such value, or it does not fit; 0: empty; 1: read.
int read_registry_value(const RegistryKey *key, const char *name, char *buffer, int size) {
  std::string value;
  if (!platform_reg_query(key, name, value) || value.size() + 1 > static_cast<size_t>(size)) return -1;
  memcpy(buffer, value.c_str(), value.size() + 1);
  return value.empty() ? 0 : 1;
}

// ---- Visual C++ in the registry, newest first ----
struct VisualCppKey {
  const char *key;
  int version;
};

const VisualCppKey visual_cpp_keys[] = {
    {"SOFTWARE\\Microsoft\\VCExpress\\12.0\\VSPerf", 12},
    {"SOFTWARE\\Microsoft\\VisualStudio\\12.0\\VSPerf", 12},
    {"SOFTWARE\\Microsoft\\VCExpress\\11.0\\Setup\\VC", 11},
    {"SOFTWARE\\Microsoft\\VisualStudio\\11.0\\Setup\\VC", 11},
    {"SOFTWARE\\Microsoft\\VCExpress\\10.0\\Setup\\VC", 10},
    {"SOFTWARE\\Microsoft\\VisualStudio\\10.0\\Setup\\VC", 10},
    {"SOFTWARE\\Microsoft\\VCExpress\\9.0\\Setup\\VC", 9},
    {"SOFTWARE\\Microsoft\\VisualStudio\\9.0\\Setup\\VC", 9},
    {"SOFTWARE\\Microsoft\\VCExpress\\8.0\\Setup\\VC", 8},
    {"SOFTWARE\\Microsoft\\VisualStudio\\8.0\\Setup\\VC", 8},
    {"SOFTWARE\\Microsoft\\DevStudio\\6.0\\Products\\Microsoft Visual C++", 6},
    {"SOFTWARE\\Microsoft\\DevStudio\\5.0\\Products\\Microsoft Visual C++", 5},
    {"SOFTWARE\\Microsoft\\DevStudio\\4.0\\Products\\Microsoft Visual C++", 4},
};

// ---- templates of PATH, INCLUDE and LIB ----
// A template's "%s" take, in order, the values named by the letters of its
// argument list: R vc_root, O the old PATH, M the MSVCDir value, D the
// MSDevDir value, P vc_parent.
struct TemplateValues {
  std::string root, old, msvc, msdev, parent;
};

struct EnvTemplate {
  int version;           // 0 for the row that serves every other version
  const char *nt;        // when OS is "Windows_NT"
  const char *nt_args;
  const char *other;     // otherwise; null: the same as nt
  const char *other_args;
};

const std::string &template_value(char letter, const TemplateValues &v) {
  switch (letter) {
    case 'R': return v.root;
    case 'M': return v.msvc;
    case 'D': return v.msdev;
    case 'P': return v.parent;
    default: return v.old;
  }
}

std::string fill_template(const char *templ, const char *args, const TemplateValues &v) {
  std::vector<std::string> texts;
  for (const char *a = args; *a; ++a) texts.push_back(template_value(*a, v));
  return fill_texts(templ, texts);
}

#define L12                                                                                        \
  "C:\\Program Files\\Microsoft Visual Studio 12.0\\Common7\\IDE\\CommonExtensions\\Microsoft\\TestWindow;" \
  "C:\\Program Files\\Microsoft SDKs\\F#\\3.1\\Framework\\v4.0\\;C:\\Program Files\\MSBuild\\12.0\\bin;"    \
  "C:\\Program Files\\Microsoft Visual Studio 12.0\\Common7\\IDE\\;"                                     \
  "C:\\Program Files\\Microsoft Visual Studio 12.0\\VC\\BIN;"                                            \
  "C:\\Program Files\\Microsoft Visual Studio 12.0\\Common7\\Tools;"                                     \
  "C:\\Windows\\Microsoft.NET\\Framework\\v4.0.30319;"                                                   \
  "C:\\Program Files\\Microsoft Visual Studio 12.0\\VC\\VCPackages;C:\\Program Files\\HTML Help Workshop;" \
  "C:\\Program Files\\Microsoft Visual Studio 12.0\\Team Tools\\Performance Tools;"                      \
  "C:\\Program Files\\Windows Kits\\8.1\\bin\\x86;"                                                      \
  "C:\\Program Files\\Microsoft SDKs\\Windows\\v8.1A\\bin\\NETFX 4.5.1 Tools"
#define L11                                                                                        \
  "C:\\Program Files\\Microsoft Visual Studio 11.0\\Common7\\IDE\\;"                                     \
  "C:\\Program Files\\Microsoft Visual Studio 11.0\\VC\\BIN;"                                            \
  "C:\\Program Files\\Microsoft Visual Studio 11.0\\Common7\\Tools;"                                     \
  "C:\\Windows\\Microsoft.NET\\Framework\\v4.0.30319;C:\\Windows\\Microsoft.NET\\Framework\\v3.5;"       \
  "C:\\Program Files\\Microsoft Visual Studio 11.0\\VC\\VCPackages;"                                     \
  "C:\\Program Files\\Microsoft SDKs\\Windows\\v7.0A\\bin\\NETFX 4.0 Tools;"                             \
  "C:\\Program Files\\Microsoft SDKs\\Windows\\v7.0A\\bin"
#define P11                                                                                        \
  "PATH=%s\\Microsoft Visual Studio 11.0\\Common7\\IDE\\;%s\\Microsoft Visual Studio 11.0\\VC\\BIN;"       \
  "%s\\Microsoft Visual Studio 11.0\\Common7\\Tools;C:\\Windows\\Microsoft.NET\\Framework\\v4.0.30319;"   \
  "C:\\Windows\\Microsoft.NET\\Framework\\v3.5;%s\\Microsoft Visual Studio 11.0\\VC\\VCPackages;"          \
  "%s\\Microsoft SDKs\\Windows\\v7.0A\\bin\\NETFX 4.0 Tools;%s\\Microsoft SDKs\\Windows\\v7.0A\\bin;%s"
#define L9                                                                                         \
  "C:\\Program Files\\Microsoft Visual Studio 9.0\\Common7\\IDE;"                                        \
  "C:\\Program Files\\Microsoft Visual Studio 9.0\\VC\\BIN;"                                             \
  "C:\\Program Files\\Microsoft Visual Studio 9.0\\Common7\\Tools;"                                      \
  "C:\\Program Files\\Microsoft Visual Studio 9.0\\SDK\\v3.5\\bin;"                                      \
  "C:\\WINDOWS\\Microsoft.NET\\Framework\\v2.0.50727;"                                                   \
  "C:\\Program Files\\Microsoft Visual Studio 9.0\\VC\\VCPackages"
#define L8                                                                                         \
  "C:\\Program Files\\Microsoft Visual Studio 8\\Common7\\IDE;"                                          \
  "C:\\Program Files\\Microsoft Visual Studio 8\\VC\\BIN;"                                               \
  "C:\\Program Files\\Microsoft Visual Studio 8\\Common7\\Tools;"                                        \
  "C:\\Program Files\\Microsoft Visual Studio 8\\SDK\\v2.0\\bin;"                                        \
  "C:\\WINDOWS\\Microsoft.NET\\Framework\\v2.0.50727;"                                                   \
  "C:\\Program Files\\Microsoft Visual Studio 8\\VC\\VCPackages;"                                        \
  "C:\\Program Files\\Microsoft Visual Studio 8\\Common7\\Tools\\bin;"                                   \
  "C:\\Program Files\\Microsoft Visual Studio 8\\VC\\PlatformSDK\\bin;"                                  \
  "C:\\Program Files\\Microsoft Visual Studio 8\\SDK\\v2.0\\bin"

// Version 10 takes the texts of version 11 (fill_row).
const EnvTemplate path_templates[] = {
    {12,
     "PATH=%s\\Microsoft Visual Studio 12.0\\Common7\\IDE\\CommonExtensions\\Microsoft\\TestWindow;"
     "%s\\Microsoft SDKs\\F#\\3.1\\Framework\\v4.0\\;%s\\MSBuild\\12.0\\bin;"
     "%s\\Microsoft Visual Studio 12.0\\Common7\\IDE\\;%s\\Microsoft Visual Studio 12.0\\VC\\BIN;"
     "%s\\Microsoft Visual Studio 12.0\\Common7\\Tools;C:\\Windows\\Microsoft.NET\\Framework\\v4.0.30319;"
     "%s\\Microsoft Visual Studio 12.0\\VC\\VCPackages;%s\\HTML Help Workshop;"
     "%s\\Microsoft Visual Studio 12.0\\Team Tools\\Performance Tools;%s\\Windows Kits\\8.1\\bin\\x86;"
     "%s\\Microsoft SDKs\\Windows\\v8.1A\\bin\\NETFX 4.5.1 Tools;%s",
     "RRRRRRRRRRRO", "PATH=" L12 ";%s", "O"},
    {11, P11, "RRRRRRO", "PATH=" L11 ";%s", "O"},
    {9, "PATH=" L9 ";C:\\Program Files\\Microsoft Visual Studio 9.0\\Common7\\Tools;%s", "O", "PATH=" L9 ";%s", "O"},
    {8, "PATH=" L8 ";%s", "O", nullptr, nullptr},
    {6, "PATH=%s;%s\\bin;%s\\bin;%s\\common\\tools\\WinNT;%s\\common\\tools", "ODMPP",
     "PATH=%s;%s\\bin;%s\\bin;%s\\common\\tools\\win95;%s\\common\\tools", "ODMPP"},
    {0, "PATH=%s;%s\\bin;%s\\bin;%s\\WinNT", "ODMM", "PATH=%s;%s\\bin;%s\\bin;%s\\win95", "ODMM"},
};

const EnvTemplate include_templates[] = {
    {12,
     "INCLUDE=%s\\Microsoft Visual Studio 12.0\\VC\\INCLUDE;%s\\Microsoft Visual Studio 12.0\\VC\\ATLMFC\\INCLUDE;"
     "%s\\Windows Kits\\8.1\\include\\shared;%s\\Windows Kits\\8.1\\include\\um;"
     "%s\\Windows Kits\\8.1\\include\\winrt;%s\\Microsoft SDKs\\Windows\\v7.1A\\include\\",
     "RRRRRR", nullptr, nullptr},
    {11,
     "INCLUDE=%s\\Microsoft Visual Studio 11.0\\VC\\INCLUDE;%s\\Microsoft Visual Studio 11.0\\VC\\ATLMFC\\INCLUDE;"
     "%s\\Windows Kits\\8.0\\include\\shared;%s\\Windows Kits\\8.0\\include\\um;"
     "%s\\Windows Kits\\8.0\\include\\winrt",
     "RRRRR", nullptr, nullptr},
    {10, "INCLUDE=%s\\Microsoft Visual Studio 10.0\\VC\\INCLUDE;%s\\Microsoft SDKs\\Windows\\v7.0A\\include\\", "RR",
     nullptr, nullptr},
    {9,
     "INCLUDE=C:\\Program Files\\Microsoft Visual Studio 9.0\\VC\\INCLUDE;"
     "C:\\Program Files\\Microsoft SDKs\\Windows\\v6.0A\\include\\",
     "", nullptr, nullptr},
    {8,
     "INCLUDE=C:\\Program Files\\Microsoft Visual Studio 8\\VC\\INCLUDE;"
     "C:\\Program Files\\Microsoft Platform SDK for Windows Server 2003 R2\\Include;"
     "C:\\Program Files\\Microsoft Visual Studio 8\\VC\\ATLMFC\\INCLUDE;"
     "C:\\Program Files\\Microsoft Visual Studio 8\\VC\\PlatformSDK\\include;"
     "C:\\Program Files\\Microsoft Visual Studio 8\\SDK\\v2.0\\include",
     "", nullptr, nullptr},
    {6, "INCLUDE=%s\\atl\\include;%s\\include;%s\\mfc\\include;", "MMM", nullptr, nullptr},
    {0, "INCLUDE=%s\\include;%s\\mfc\\include;%s\\atl\\include", "MMM", nullptr, nullptr},
};

const EnvTemplate lib_templates[] = {
    {12,
     "LIB=%s\\Microsoft Visual Studio 12.0\\VC\\LIB;%s\\Microsoft Visual Studio 12.0\\VC\\ATLMFC\\LIB;"
     "%s\\Windows Kits\\8.1\\lib\\winv6.3\\um\\x86;%s\\Microsoft SDKs\\Windows\\v7.1A\\Lib",
     "RRRR", nullptr, nullptr},
    {11,
     "LIB=%s\\Microsoft Visual Studio 11.0\\VC\\LIB;%s\\Microsoft Visual Studio 11.0\\VC\\ATLMFC\\LIB;"
     "%s\\Windows Kits\\8.0\\lib\\win8\\um\\x86",
     "RRR", nullptr, nullptr},
    {10, "LIB=%s\\Microsoft Visual Studio 10.0\\VC\\LIB;%s\\Microsoft SDKs\\Windows\\v7.0A\\Lib", "RR", nullptr,
     nullptr},
    {9,
     "LIB=C:\\Program Files\\Microsoft Visual Studio 9.0\\VC\\LIB;"
     "C:\\Program Files\\Microsoft SDKs\\Windows\\v6.0A\\Lib",
     "", nullptr, nullptr},
    {8,
     "LIB=C:\\Program Files\\Microsoft Visual Studio 8\\VC\\LIB;C:\\Program Files\\Microsoft Visual Studio 8\\SDK\\v2.0\\lib;"
     "C:\\Program Files\\Microsoft Platform SDK for Windows Server 2003 R2\\Lib;"
     "C:\\Program Files\\Microsoft Visual Studio 8\\VC\\ATLMFC\\LIB;"
     "C:\\Program Files\\Microsoft Visual Studio 8\\VC\\PlatformSDK\\lib",
     "", nullptr, nullptr},
    {0, "LIB=%s\\lib;%s\\mfc\\lib;", "MM", nullptr, nullptr},
};

// The row of a table for a version; the last row serves every other one.
const EnvTemplate &template_for(const EnvTemplate *rows, size_t count, int version) {
  for (size_t i = 0; i < count; ++i)
    if (rows[i].version == version) return rows[i];
  return rows[count - 1];
}

// Whether the directories that the row puts on PATH can stand there.
bool row_carried_on_path(const EnvTemplate &row, bool nt, const TemplateValues &values) {
  for (const char *a = nt || !row.other ? row.nt_args : row.other_args; *a; ++a)
    if (*a != 'O' && !carried_on_path(template_value(*a, values))) return false;
  return true;
}

// Fills the row's template for the kind of system.  PATH has no row of its
// own for version 10: it takes version 11's with "10.0" for each "11.0".
std::string fill_row(const EnvTemplate &row, bool nt, int version, const TemplateValues &values) {
  std::string templ = nt || !row.other ? row.nt : row.other;
  const char *args = nt || !row.other ? row.nt_args : row.other_args;
  if (version == 10 && row.version == 11)
    for (size_t at = templ.find("11.0"); at != std::string::npos; at = templ.find("11.0", at)) templ.replace(at, 4, "10.0");
  return fill_template(templ.c_str(), args, values);
}

// Every text handed to putenv stays allocated, and known, until the
// process ends (the list is never destroyed): the environment may still
// point at it.
std::vector<char *> &put_texts() {
  static auto *texts = new std::vector<char *>;
  return *texts;
}

// Puts "NAME=value" into the environment; a failure is reported and the
// run goes on.
void put_or_report(const std::string &assignment, const char *failure) {
  char *text = StringDup(assignment.c_str());
  put_texts().push_back(text);
  if (putenv(text) != 0) fputs(failure, stderr);
}

#define ENV_MEMORY "Not enough memory for environment variables.\n"

// The text cut at its last backslash, or at its second when last is false;
// unchanged when it has too few.
std::string cut_at_backslash(const std::string &text, bool last) {
  size_t at = text.rfind('\\');
  if (!last) {
    at = text.find('\\');
    if (at != std::string::npos) at = text.find('\\', at + 1);
  }
  return at == std::string::npos ? text : text.substr(0, at);
}

// Runs the tool chain's vcvars32.bat; nothing of its outcome is used.
void run_vcvars(const std::string &call) {
  if (vekt_verbose) {
    fprintf(stderr, "%s\n", call.c_str());
    platform_system(call.c_str());
  } else {
    platform_system(("hushrun -nostderr " + call + " > NUL").c_str());
  }
}

}  // namespace

bool read_install_registry(char *buffer, int size, const char *name) {
  RegistryKey *key = platform_reg_open(install_key().c_str());
  if (!key) return false;
  int got = read_registry_value(key, name, buffer, size);
  platform_reg_close(key);
  return got == 1;
}

int find_visual_cpp(char *buffer, int size, const char *value_name) {
  for (const VisualCppKey &row : visual_cpp_keys) {
    RegistryKey *key = platform_reg_open(row.key);
    if (!key) continue;
    int got = read_registry_value(key, row.version == 12 ? "VSPerfReportPath" : value_name, buffer, size);
    platform_reg_close(key);
    if (got < 0) return 0;
    if (row.version == 12) {
      const char *marker = "Microsoft Visual Studio 12.0";
      if (char *at = strstr(buffer, marker)) {
        size_t cut = static_cast<size_t>(at - buffer) + strlen(marker);
        if (cut + strlen("\\VC\\") + 1 > static_cast<size_t>(size)) return 0;
        strcpy(buffer + cut, "\\VC\\");
      }
    }
    return row.version;
  }
  return 0;
}

namespace {

// The installation directory, written with '/': VEKTDIR, else the
// registry's, else the default; put into the environment in its short
// form.  Then its bin directory goes in front of PATH.  A directory that
// PATH or a command line cannot carry (it would change what runs) is
// refused: *usable is cleared.
std::string setup_install_dir(bool *usable) {
  std::string install_dir;
  if (const char *dir = env_value("VEKTDIR")) {
    install_dir = dir;
    to_slashes(install_dir);
  } else {
    char buffer[DIR_BUFFER_SIZE];
    install_dir = short_path(read_install_registry(buffer, sizeof buffer, "VEKTDIR") ? buffer : DEFAULT_INSTALL_DIR);
  }
  std::string bin = install_dir + "\\bin";
  to_backslashes(bin);
  if (!carried_on_path(bin) || !carried(install_dir)) {
    *usable = false;
    return install_dir;
  }
  put_or_report("VEKTDIR=" + short_path(install_dir), ENV_MEMORY "Default VEKTDIR is used.\n");
  if (vekt_verbose) fprintf(stderr, "VEKTDIR=%s\n", install_dir.c_str());

  if (const char *path = getenv("PATH")) put_or_report("PATH=" + bin + ";" + path, ENV_MEMORY "Default PATH is used.\n");
  to_slashes(install_dir);
  return install_dir;
}

// The search path of the start-up file: VEKTINPUTS, else the
// installation's inputs directory.
void setup_inputs_path(const std::string &install_dir) {
  if (const char *inputs = env_value("VEKTINPUTS")) {
    std::string text = inputs;
    to_slashes(text);
    if (vekt_verbose) fprintf(stderr, "VEKTINPUTS=%s\n", text.c_str());
  } else {
    std::string assignment = "VEKTINPUTS=" + install_dir + "/inputs";
    put_or_report(assignment, ENV_MEMORY "Default VEKTINPUTS is used.\n");
    if (vekt_verbose) fprintf(stderr, "%s\n", assignment.c_str());
  }
}

// Visual C++: the newest version in the registry (0: none) with its
// directory, after its vcvars32.bat has run; MSVCDir and MSDevDir as the
// environment gives them or as that directory makes them.  The values
// fill the templates of PATH, INCLUDE and LIB.
int setup_visual_cpp(TemplateValues &values, bool *usable) {
  char vc_buffer[DIR_BUFFER_SIZE] = "";
  int vc_version = find_visual_cpp(vc_buffer, sizeof vc_buffer, "ProductDir");
  std::string vc_dir = vc_buffer;
  if (!carried(vc_dir)) {
    *usable = false;
    return 0;
  }
  run_vcvars(vc_version ? "call \"" + vc_dir + "bin\\vcvars32.bat\"" : std::string("call vcvars32"));
  if (!vc_version) vc_dir = DEFAULT_VC_DIR;

  values.parent = cut_at_backslash(vc_dir, true);
  if (const char *dir = env_value("MSVCDir")) {
    values.msvc = dir;
    to_slashes(values.msvc);
  } else {
    values.msvc = vc_dir;
    put_or_report("MSVCDir=" + values.msvc, "Not enough memory for environment variable MSVCDir.\n");
  }
  if (vekt_verbose) fprintf(stderr, "MSVCDir=%s\n", values.msvc.c_str());
  if (!carried(values.msvc)) *usable = false;
  if (const char *dir = env_value("MSDevDir")) {
    values.msdev = dir;
    to_slashes(values.msdev);
  } else {
    values.msdev = values.parent + (vc_version == 6 ? "\\Common\\MSDev98" : "\\SharedIDE");
    put_or_report("MSDevDir=" + values.msdev, "Not enough memory for environment variable MSDevDir.\n");
  }
  if (vekt_verbose) fprintf(stderr, "MSDevDir=%s\n", values.msdev.c_str());
  values.root = cut_at_backslash(vc_dir, false);
  return vc_version;
}

// PATH, INCLUDE and LIB rewritten from the templates of the version and
// the kind of system; -no_default_include and -no_default_lib keep
// INCLUDE and LIB as they are.
void setup_search_paths(int vc_version, TemplateValues &values, bool *usable) {
  const char *os = getenv("OS");
  bool nt = os && strcmp(os, "Windows_NT") == 0;
  if (const char *path = getenv("PATH")) {
    const EnvTemplate &row = template_for(path_templates, std::size(path_templates), vc_version == 10 ? 11 : vc_version);
    if (!row_carried_on_path(row, nt, values)) {
      *usable = false;
      return;
    }
    values.old = path;
    put_or_report(fill_row(row, nt, vc_version, values), "Not enough memory for environment variable PATH.\n");
    // Versions 12 to 8 show the new PATH with %PATH% for the old value.
    if (vekt_verbose && vc_version >= 8) {
      values.old = "%PATH%";
      fprintf(stderr, "%s\n", fill_row(row, nt, vc_version, values).c_str());
    }
  }

  struct SearchPath {
    const EnvTemplate *rows;
    size_t count;
    const char *name;
    int skip;
    const char *failure;
  };
  const SearchPath search_paths[] = {
      {include_templates, std::size(include_templates), "INCLUDE", opt_no_default_include,
       "Not enough memory for environment variable INCLUDE.\n"},
      {lib_templates, std::size(lib_templates), "LIB", opt_no_default_lib,
       "Not enough memory for environment variable LIB.\n"},
  };
  for (const SearchPath &sp : search_paths) {
    if (sp.skip) {
      const char *kept = getenv(sp.name);
      if (vekt_verbose && kept) fprintf(stderr, "%s=%s\n", sp.name, kept);
      continue;
    }
    std::string assignment = fill_row(template_for(sp.rows, sp.count, vc_version), nt, vc_version, values);
    put_or_report(assignment, sp.failure);
    if (vekt_verbose) fprintf(stderr, "%s\n", assignment.c_str());
  }
}

// The compiler command: VEKTCC, else the cl of MSVCDir.
std::string compiler_command(const std::string &msvc_dir) {
  if (const char *cc = env_value("VEKTCC")) {
    std::string command = cc;
    to_backslashes(command);
    return command;
  }
  std::string dir = msvc_dir;
  to_backslashes(dir);
  return "\"" + dir + "\\bin\\cl\"";
}

}  // namespace

BuildEnvironment setup_environment() {
  BuildEnvironment env;
  env.install_dir = setup_install_dir(&env.usable);
  if (!env.usable) return env;
  setup_inputs_path(env.install_dir);
  TemplateValues values;
  int vc_version = setup_visual_cpp(values, &env.usable);
  if (env.usable) setup_search_paths(vc_version, values, &env.usable);
  env.cc_command = compiler_command(values.msvc);
  return env;
}
