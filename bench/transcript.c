/* The yardstick for the game's start-up cost: writes the transcript of a
   short game (three kicks, then the name Sam) in one go and exits, as fast as
   a program that writes it can. bench.py generates transcript.inc, the
   string literal, from tests/cases/three-kicks.out. */
#include <stdio.h>

static const char transcript[] =
#include "transcript.inc"
    ;

int main(void) {
  fwrite(transcript, 1, sizeof transcript - 1, stdout);
  return 0;
}
