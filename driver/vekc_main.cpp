// The entry point of vekc and vekcrt.
#include "driver/driver.h"

int main(int argc, char **argv) { return vekc_main(argc, argv); }
