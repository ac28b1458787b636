/*
 * VeKTGVAL.h - the default global-variable file: no global variables.
 * The generated main() includes it twice, first for the declarations and
 * then, with VEKTMAIN defined, for their initialisation, where the global
 * objects that the program's other files register are set up.
 */
#ifndef VEKTMAIN
#else
	vkrt_globals_setup();
#endif
