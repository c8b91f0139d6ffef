// The whole program, with its main renamed so that a harness can call it.
#define main hmsconv_main
#include "main.cpp"
