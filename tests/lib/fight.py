"""The rules of the fight, from tests/fight.json: the one place the tests
take a rule from (hit points, damage, the choices, the endings). It is
written from the game's description, not from src/ or from the game's
output, so a rule changed in the game alone shows as a failure that names
tests/fight.json."""

import json
import os

FILE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                    "fight.json")
with open(FILE, encoding="utf-8") as _f:
    _RULES = json.load(_f)

HERO_HP = _RULES["hero_hp"]
BADDUDE_HP = _RULES["baddude_hp"]
KICK = _RULES["kick"]["choice"]
KICK_DAMAGE = _RULES["kick"]["baddude_loses"]
SHOT = _RULES["shot"]["choice"]
SHOT_DAMAGE = _RULES["shot"]["hero_loses"]
# Where the model lives, as a failure names it.
WHERE = "tests/fight.json"


def kicks_to_win():
    """Returns how many kicks in a row end the fight in the Good ending."""
    return -(-BADDUDE_HP // KICK_DAMAGE)


def fight(choices):
    """Plays CHOICES (whole numbers) as the rules say; returns the events,
    each ("turn", BadDude's HP), ("kick",), ("shot",), ("best",) or
    ("good",), and how many choices were used."""
    hero, baddude = HERO_HP, BADDUDE_HP
    events = []
    for used, choice in enumerate(choices, 1):
        events.append(("turn", hero, baddude))
        if choice == KICK:
            events.append(("kick",))
            baddude -= KICK_DAMAGE
        elif choice == SHOT:
            events.append(("shot",))
            hero -= SHOT_DAMAGE
        if hero <= 0:
            return events + [("best",)], used
        if baddude <= 0:
            return events + [("good",)], used
    return events, len(choices)
