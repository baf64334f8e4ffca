/* The yardsticks for the game's start-up cost: minimal C programs that play
   the short game of tests/cases/three-kicks (three kicks, then the name Sam)
   as fast as a program can. Built with -DSAME_CALLS, it makes the game's own
   system calls: the same writes, cut where the game's flushes cut them, and
   a read where the game reads. Otherwise it writes the whole transcript in
   one go. bench.py generates transcript.inc: the transcript, and the steps,
   each the length of a write or 0 for a read, taken from the game under
   strace. */
#include <stdio.h>
#ifdef SAME_CALLS
#include <unistd.h>
#endif

#include "transcript.inc"

int main(void) {
#ifdef SAME_CALLS
  const char *at = transcript;
  char input[8192];
  size_t i;
  for (i = 0; i < sizeof steps / sizeof steps[0]; i++) {
    if (steps[i] == 0) {
      if (read(0, input, sizeof input) < 0)
        return 1;
    } else {
      if (write(1, at, steps[i]) != (ssize_t)steps[i])
        return 1;
      at += steps[i];
    }
  }
#else
  fwrite(transcript, 1, sizeof transcript - 1, stdout);
#endif
  return 0;
}
