#ifndef VASK_RPG_STREAMS_H
#define VASK_RPG_STREAMS_H

// Makes reads and writes on the standard streams wait for the other end,
// however the process was handed them. Call once, before the first of them.
void WaitOnStreams();

// Flushes standard output before a read. Where it cannot be written, says so
// on standard error and ends the game with status 1: nobody would see it.
void FlushOut();

#endif
