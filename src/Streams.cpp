#include "Streams.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#endif

// A non-blocking descriptor (as a crashed program can leave a terminal, or a
// parent hand over a pipe) answers a read that finds nothing yet, or a write
// that finds the pipe full, with EAGAIN: the stream takes the one for the end
// of the input and the other for a failed write, and the output is lost.
// Cleared, both wait as on any other descriptor.
void WaitOnStreams() {
#if defined(__unix__) || defined(__APPLE__)
  for (const int Descriptor : {0, 1}) {
    const int Flags = fcntl(Descriptor, F_GETFL);
    if (Flags != -1 && (Flags & O_NONBLOCK) != 0) {
      fcntl(Descriptor, F_SETFL, Flags & ~O_NONBLOCK);
    }
  }
#endif
}

// A failed write leaves the stream bad and every later write a no-op, so the
// error number is still the failed write's when the next flush looks.
void FlushOut() {
  std::cout.flush();
  if (!std::cout) {
    const int Error = errno;
    std::cerr << "vask-rpg: write error: " << std::strerror(Error) << '\n';
    std::exit(EXIT_FAILURE);
  }
}
