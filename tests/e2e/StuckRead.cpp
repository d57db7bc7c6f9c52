// A stand-in for a file on a share that stopped answering, loaded into the
// program with LD_PRELOAD: a read of the file named by STUCK_FILE blocks on
// the named pipe STUCK_PIPE, which the test holds open without writing, and
// returns only once the test lets it go. Every other read is the system's.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool isStuckFile(int descriptor) {
    const char* stuck = std::getenv("STUCK_FILE");
    if (stuck == nullptr) {
        return false;
    }
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    char path[4096];
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length < 0) {
        return false;
    }
    path[length] = '\0';
    return std::strcmp(path, stuck) == 0;
}

void waitOnPipe() {
    const char* pipe = std::getenv("STUCK_PIPE");
    const int descriptor = pipe != nullptr ? open(pipe, O_RDONLY | O_CLOEXEC) : -1;
    char byte = 0;
    while (descriptor >= 0 && read(descriptor, &byte, 1) > 0) {
    }
    if (descriptor >= 0) {
        close(descriptor);
    }
}

} // namespace

extern "C" ssize_t pread(int descriptor, void* into, size_t count, off_t offset) {
    using Pread = ssize_t (*)(int, void*, size_t, off_t);
    static const auto real = reinterpret_cast<Pread>(dlsym(RTLD_NEXT, "pread"));
    if (isStuckFile(descriptor)) {
        waitOnPipe();
    }
    return real(descriptor, into, count, offset);
}
