/* The yardstick for the game's start-up cost: writes the transcript of a
   short game (three kicks, then the name Sam) in one go and exits, as fast as
   a program that writes it can. */
#include <stdio.h>

static const char transcript[] =
    "Vask was walking home from his long ass walk\n"
    "Then FROM OUTTA NOWHERE HE GOT JUMPED BY SOME ASSHOLE\n"
    "\n"
    "To play just type a number then hit enter\n"
    "Oh yeah if you type a letter the game fuckin breaks, enjoy\n"
    "\n"
    "'GIMME YO FUCKIN' MONEY' said the badguy\n"
    "You need to help him\n"
    "Vask's HP is: 10\n"
    "BadDude's HP is: 5\n"
    "You can type 1 to kick the guys dick or type 2 to do nothing: "
    "Vask used dick kick\n"
    "BadDude says 'Ow My fuckin dick'\n"
    "Vask's HP is: 10\n"
    "BadDude's HP is: 3\n"
    "You can type 1 to kick the guys dick or type 2 to do nothing: "
    "Vask used dick kick\n"
    "BadDude says 'Ow My fuckin dick'\n"
    "Vask's HP is: 10\n"
    "BadDude's HP is: 1\n"
    "You can type 1 to kick the guys dick or type 2 to do nothing: "
    "Vask used dick kick\n"
    "BadDude says 'Ow My fuckin dick'\n"
    "Vask killed a man 'Good ending' \n"
    "\n"
    "Happy Birthday Vask\n"
    "To exit the program please type your name: Thanks for playing: Sam\n";

int main(void) {
  fwrite(transcript, 1, sizeof transcript - 1, stdout);
  return 0;
}
