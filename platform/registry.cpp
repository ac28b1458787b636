// The registry stand-in: read-only keys and string values from a text file
// that the build writes (or that a test names through VEKT_REGISTRY_FILE).
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

struct RegistryKey {
  std::vector<std::pair<std::string, std::string>> values;
};

namespace {

std::string registry_file() {
  const char *named = getenv("VEKT_REGISTRY_FILE");
  if (named && *named) return named;
  return platform_exe_dir() + "/vekt-registry.txt";
}

// Whether the run has been told that the registry file is no regular
// file: set once a process, so that the many keys a run looks up make one
// message.
bool refusal_told = false;

}  // namespace

// The file is read anew for each key, so that it never goes stale.  It is
// read with the C library's streams: a C++ file stream would make the
// program set up the C++ locales, which costs more than reading the file.
// A registry file that is missing holds no keys; one that is no regular
// file (a FIFO would keep the run waiting for a writer, a device might
// never end) holds none either, and says so.
RegistryKey *platform_reg_open(const char *key) {
  std::string path = registry_file();
  bool refused = false;
  FILE *in = platform_fopen_regular(path.c_str(), &refused);
  if (refused && !refusal_told) {
    refusal_told = true;
    fprintf(stderr, "Can't open file for reading: %s\n", path.c_str());
  }
  if (!in) return nullptr;
  char *raw = nullptr;
  size_t room = 0;
  ssize_t n;
  bool inside = false;
  RegistryKey *found = nullptr;
  while ((n = getline(&raw, &room, in)) >= 0) {
    std::string line(raw, static_cast<size_t>(n));
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[' && line.back() == ']') {
      if (found) break;
      inside = strcasecmp(line.substr(1, line.size() - 2).c_str(), key) == 0;
      if (inside) found = new RegistryKey;
      continue;
    }
    size_t eq = line.find('=');
    if (inside && eq != std::string::npos) found->values.emplace_back(line.substr(0, eq), line.substr(eq + 1));
  }
  free(raw);
  fclose(in);
  return found;
}

bool platform_reg_query(const RegistryKey *key, const char *name, std::string &value) {
  for (const auto &[value_name, text] : key->values)
    if (strcasecmp(value_name.c_str(), name) == 0) {
      value = text;
      return true;
    }
  return false;
}

void platform_reg_close(RegistryKey *key) { delete key; }
