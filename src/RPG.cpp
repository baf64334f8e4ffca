#include "RPG.h"

#include <cstdint>
#include <iostream>
#include <string>

namespace {

using Traits = std::char_traits<char>;

// Tells whether Ch, as returned by peek, is whitespace to the formatted reads.
bool IsSpace(Traits::int_type Ch) {
  switch (Ch) {
  case ' ':
  case '\t':
  case '\n':
  case '\r':
  case '\v':
  case '\f':
    return true;
  default:
    return false;
  }
}

// Reads the next answer into Choice, with the prompt flushed first. Returns
// false once the input has ended (or can no longer be read). An answer that
// is not a whole number in range is dropped up to the next whitespace and
// stands as 0, so that turn changes nothing and the game never spins on it.
bool ReadChoice(std::int32_t &Choice) {
  std::cout.flush();
  // Skipping the whitespace first tells a finished input apart from a bad
  // answer that happens to run into the end of the input.
  std::cin >> std::ws;
  if (Traits::eq_int_type(std::cin.peek(), Traits::eof()))
    return false;
  if (std::cin >> Choice)
    return true;
  std::cin.clear();
  for (;;) {
    const Traits::int_type Ch = std::cin.peek();
    if (Traits::eq_int_type(Ch, Traits::eof()) || IsSpace(Ch))
      break;
    std::cin.ignore();
  }
  Choice = 0;
  return true;
}

} // namespace

void RPG() {
  std::int32_t HeroHP = 10;
  std::int32_t BadDudeHP = 5;

  std::cout << "'GIMME YO FUCKIN' MONEY' said the badguy\n";
  std::cout << "You need to help him\n";
  for (;;) {
    std::cout << "Vask's HP is: " << HeroHP << std::endl;
    std::cout << "BadDude's HP is: " << BadDudeHP << std::endl;
    std::cout
        << "You can type 1 to kick the guys dick or type 2 to do nothing: ";

    std::int32_t Choice = 0;
    if (!ReadChoice(Choice)) {
      // Close the unanswered prompt's line; the story goes on from here.
      std::cout << std::endl;
      return;
    }

    if (Choice == 1) {
      std::cout << "Vask used dick kick\n";
      BadDudeHP -= 2;
      std::cout << "BadDude says 'Ow My fuckin dick'\n";
    } else if (Choice == 2) {
      std::cout << "BadDude used FUCKING LEAD TO THE HEAD!!!!!!\n";
      HeroHP -= 999999;
      std::cout << "BadDude says 'Fuckin loser scrub cunt wanker bitch'\n";
    }

    if (HeroHP <= 0) {
      std::cout << "Vask fucking died 'Best ending' \n" << std::endl;
      return;
    }
    if (BadDudeHP <= 0) {
      std::cout << "Vask killed a man 'Good ending' \n" << std::endl;
      return;
    }
  }
}
