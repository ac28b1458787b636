// The registry stand-in: keys and values from a text file.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/platform.h"
#include "support/test_support.h"

namespace {

// Points the registry at a text file for as long as the object lives. The variable is unset at the
// end, not put back to an earlier value.
struct RegistryFile {
  explicit RegistryFile(const std::string &path) { setenv("VEKT_REGISTRY_FILE", path.c_str(), 1); }
  ~RegistryFile() { unsetenv("VEKT_REGISTRY_FILE"); }
};

// The value of a key, "(no key)" or "(no value)".
std::string lookup(const char *key, const char *name) {
  RegistryKey *k = platform_reg_open(key);
  // Without a key there is nothing to query or close.
  if (!k) return "(no key)";
  std::string value;
  bool found = platform_reg_query(k, name, value);
  platform_reg_close(k);
  return found ? value : "(no value)";
}

TEST(PlatformRegistry, KeysAndValues) {
  TempDir dir;
  write_file("reg.txt",
             "# a comment\r\n"
             "[SOFTWARE\\KESTRA\\VeKT-VC\\5.3.47]\r\n"
             "VEKTDIR=C:\\Tools\\VeKT=1\r\n"
             "LANG=\r\n"
             "[SOFTWARE\\Microsoft\\VisualStudio\\12.0\\VSPerf]\n"
             "\n"
             "[SOFTWARE\\Other]\n"
             "ProductDir=/other\n");
  RegistryFile file(dir.file("reg.txt"));
  // Only the first '=' divides name from value, so the later \"=1\" stays, while the line's CR is
  // dropped.
  EXPECT_EQ(lookup("SOFTWARE\\KESTRA\\VeKT-VC\\5.3.47", "VEKTDIR"), "C:\\Tools\\VeKT=1");
  EXPECT_EQ(lookup("software\\kestra\\vekt-vc\\5.3.47", "vektdir"), "C:\\Tools\\VeKT=1");
  // An empty value counts as found, unlike a name that is absent.
  EXPECT_EQ(lookup("SOFTWARE\\KESTRA\\VeKT-VC\\5.3.47", "LANG"), "");
  EXPECT_EQ(lookup("SOFTWARE\\KESTRA\\VeKT-VC\\5.3.47", "ProductDir"), "(no value)");
  // The key exists with no values; ProductDir under the next heading must not be taken for its
  // own.
  EXPECT_EQ(lookup("SOFTWARE\\Microsoft\\VisualStudio\\12.0\\VSPerf", "ProductDir"), "(no value)");
  // A parent of a listed key is no key unless it has its own heading.
  EXPECT_EQ(lookup("SOFTWARE\\KESTRA", "VEKTDIR"), "(no key)");
  EXPECT_EQ(lookup("SOFTWARE\\Other", "ProductDir"), "/other");
}

TEST(PlatformRegistry, MissingFileHasNoKeys) {
  TempDir dir;
  RegistryFile file(dir.file("none.txt"));
  EXPECT_EQ(lookup("SOFTWARE\\KESTRA\\VeKT-VC\\5.3.47", "VEKTDIR"), "(no key)");
}

}  // namespace
