// The translator's version: the banner and the prologue of every generated
// C file show it, and it names the installation's registry key.  The build
// reads VEKT_VERSION_TEXT from this file for the registry file it writes
// (toolchain/CMakeLists.txt), so this is its only source.
#pragma once

#define VEKT_VERSION_TEXT "5.3.47"
#define VEKT_V4_VERSION_TEXT "4.534"  // what language version 4 shows
