/*
 * VeKTGVAL.h - the default global-variable file: no global variables.
 * The generated main() includes it twice, first for the declarations and
 * then, with VEKTMAIN defined, for their initialisation.
 */
#ifndef VEKTMAIN
#else
#endif
