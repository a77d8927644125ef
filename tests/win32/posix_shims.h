// What the shared test suites take from POSIX and MinGW's C library lacks; forced into the Windows test build.
// posix_shims.cpp also puts standard output in binary mode, so that a printed "\n" stays one byte.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Replaces the trailing "XXXXXX" of the template with a fresh name and creates that folder; null on failure.
char* mkdtemp(char* pattern);

#ifdef __cplusplus
}
#endif
