#include "RPG.h"

#include "Streams.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <iostream>

// Runs the fight until an ending or the end of the input. An answer that is
// not a whole number in range is dropped up to the next whitespace and that
// turn changes nothing, so the game never spins on it.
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
    FlushOut();

    // Skipping the whitespace first tells a finished input apart from a bad
    // answer that happens to run into the end of the input.
    std::cin >> std::ws;
    if (std::cin.peek() == EOF) {
      // Close the unanswered prompt's line; the story goes on from here.
      std::cout << std::endl;
      return;
    }
    std::int32_t Choice = 0;
    if (!(std::cin >> Choice)) {
      std::cin.clear();
      while (std::cin.peek() != EOF && std::isspace(std::cin.peek()) == 0) {
        std::cin.ignore();
      }
      Choice = 0;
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
