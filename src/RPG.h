#ifndef VASK_RPG_RPG_H
#define VASK_RPG_RPG_H

// Runs the fight between Vask and BadDude on the standard streams until one
// of its two endings, or until the input ends; returns nothing either way.
void RPG();

// Flushes standard output before a read. Where it cannot be written, says so
// on standard error and ends the game with status 1: nobody would see it.
void FlushOut();

#endif
