// SPDX-License-Identifier: MIT
// Preloaded into the program under test (LD_PRELOAD), it makes every opening of a file under
// the folder GM_SLOW_OPEN_DIR names take GM_SLOW_OPEN_MS milliseconds (100 when not set) more,
// as a slow disk or network share would: reading a picture's size, or decoding it, is then slow.
// Other files open at their own pace. Any thread may open files.

// The plain names are defined here, not the ones large-file or fortified builds redirect them to.
#undef _FILE_OFFSET_BITS
#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool isSlow(const char* path) {
    const char* folder = std::getenv("GM_SLOW_OPEN_DIR");
    if (path == nullptr || folder == nullptr || *folder == '\0') return false;
    return std::strncmp(path, folder, std::strlen(folder)) == 0;
}

void slowDown(const char* path) {
    if (!isSlow(path)) return;
    const char* ms = std::getenv("GM_SLOW_OPEN_MS");
    usleep(static_cast<useconds_t>((ms != nullptr ? std::atoi(ms) : 100) * 1000));
}

template <class F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The mode is passed on only when the flags ask for one.
mode_t modeOf(int flags, va_list& rest) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(rest, int)) : 0;
}

using OpenFn = int (*)(const char*, int, ...);
using OpenAtFn = int (*)(int, const char*, int, ...);
using FopenFn = FILE* (*)(const char*, const char*);

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = modeOf(flags, rest);
    va_end(rest);
    slowDown(path);
    static const auto real = next<OpenFn>("open");
    return real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = modeOf(flags, rest);
    va_end(rest);
    slowDown(path);
    static const auto real = next<OpenFn>("open64");
    return real(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = modeOf(flags, rest);
    va_end(rest);
    slowDown(path);
    static const auto real = next<OpenAtFn>("openat");
    return real(dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = modeOf(flags, rest);
    va_end(rest);
    slowDown(path);
    static const auto real = next<OpenAtFn>("openat64");
    return real(dir, path, flags, mode);
}

FILE* fopen(const char* path, const char* mode) {
    slowDown(path);
    static const auto real = next<FopenFn>("fopen");
    return real(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
    slowDown(path);
    static const auto real = next<FopenFn>("fopen64");
    return real(path, mode);
}

}  // extern "C"
