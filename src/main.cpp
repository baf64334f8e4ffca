#include "RPG.h"

#include "Streams.h"

#include <iostream>
#include <string>

namespace {

// Asks for the player's name and thanks the player by it. The one word read
// is the last input the game takes; at the end of input it stays empty.
void PrgEnd() {
  std::string PlayerName;
  std::cout << "To exit the program please type your name: ";
  FlushOut();
  std::cin >> PlayerName;
  std::cout << "Thanks for playing: " << PlayerName << std::endl;
}

} // namespace

// Tells the story around the fight and ends with status 0; the command line
// is never looked at.
int main() {
  // Unsynchronised, the streams flush only where the game says, on a
  // terminal as through a pipe; the tie still flushes before every read.
  std::ios::sync_with_stdio(false);
  WaitOnStreams();
  std::cout << "Vask was walking home from his long ass walk" << std::endl;
  std::cout << "Then FROM OUTTA NOWHERE HE GOT JUMPED BY SOME ASSHOLE\n"
            << std::endl;
  std::cout << "To play just type a number then hit enter" << std::endl;
  std::cout << "Oh yeah if you type a letter the game fuckin breaks, enjoy\n"
            << std::endl;
  RPG();
  // The farewell's prompt flushes this line out along with itself.
  std::cout << "Happy Birthday Vask\n";
  PrgEnd();
  FlushOut();
  return 0;
}
