#ifndef VASK_RPG_RPG_H
#define VASK_RPG_RPG_H

// Runs the fight between Vask and BadDude on the standard streams until one
// of its two endings, or until the input ends; returns nothing either way.
void RPG();

#endif
