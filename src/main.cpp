#include "RPG.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#endif

namespace {

// Makes reads wait for input. A non-blocking input (as a crashed program can
// leave a terminal, or a launcher hand over a pipe) answers a read that finds
// nothing yet with EAGAIN, which the stream takes for the end of the input.
void WaitForInput() {
#if defined(__unix__) || defined(__APPLE__)
  const int Flags = fcntl(0, F_GETFL);
  if (Flags != -1 && (Flags & O_NONBLOCK) != 0) {
    fcntl(0, F_SETFL, Flags & ~O_NONBLOCK);
  }
#endif
}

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

// Tells the story around the fight and ends with status 0; the command line
// is never looked at.
int main() {
  // Unsynchronised, the streams flush only where the game says, on a
  // terminal as through a pipe; the tie still flushes before every read.
  std::ios::sync_with_stdio(false);
  WaitForInput();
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
