"""The season: every level in play order, as the world it is set in and its sections.

A section is one stretch of track: (what appears, how long the stretch is, how dense). The
pieces of `what` are laid along the stretch in turn, one every 10 / density track units (a row of
coins or pins takes its own length first). A piece is one of
    collect  a garment of the level's dress        coins   a row of five coins
    pins     a row of four pins                    colour  two colour gates, one per half
    iron, sparkle, tailor  a gate across the track
    yarn     a ball of yarn (knocks back, knocks a garment off)
    hurdle   a hurdle (knocks back)
    kart     a kart the runner boards and drives to the end of the section: it turns with her
             steering (put the kart first in its section)
    drag     a fitting stop: the runner waits on a rug while the player drags a garment from a
             rack beside the track onto her (a section of its own, about 12 units)
`a+b` lays a and b side by side in different lanes; `@L`, `@M`, `@R` after a piece fixes its
lane (left, middle, right), else the lane is drawn from the level's own seed. Levels alternate
between the two dress categories, starting with the princess dress; each world's levels count
its progress dots. Add a level by adding a line, then run `python3 tools/content/generate.py`.
"""

SEASON = [
    # ---- the park: garments, coins and the colour gate, then the first obstacles
    ("park", [("collect coins", 50, 0.7), ("collect colour collect", 40, 0.7)]),
    ("park", [("collect coins collect", 50, 0.8), ("colour pins collect", 50, 0.8)]),
    ("park", [("collect coins hurdle", 50, 0.56), ("collect iron collect coins", 60, 0.56)]),
    ("park", [("collect hurdle coins", 60, 0.88), ("colour collect yarn pins", 60, 0.88)]),
    ("park", [("collect pins hurdle collect", 50, 1.35), ("sparkle collect yarn coins", 50, 1.35)]),
    ("park", [("collect hurdle coins yarn", 60, 0.9), ("tailor collect pins", 40, 0.9),
              ("collect+coins hurdle collect", 40, 0.9)]),
    # ---- the beach: the three wide gates, obstacles beside garments
    ("beach", [("collect coins yarn", 75, 0.63), ("iron collect hurdle pins", 90, 0.63)]),
    ("beach", [("collect+hurdle coins colour", 90, 0.9), ("collect yarn sparkle pins", 105, 0.9)]),
    ("beach", [("collect hurdle coins yarn", 90, 1.1), ("tailor collect+yarn pins", 90, 1.1)]),
    ("beach", [("collect+hurdle pins colour yarn", 90, 1.6), ("collect coins+hurdle iron", 90, 1.6)]),
    ("beach", [("collect yarn+coins hurdle", 105, 1.1), ("sparkle collect+yarn pins hurdle", 120, 1.1)]),
    ("beach", [("collect+hurdle yarn coins", 100, 1.26), ("tailor collect+yarn colour hurdle", 100, 1.26)]),
    # ---- the city at night: denser, obstacles in pairs
    ("city_night", [("collect hurdle+yarn coins", 80, 0.84), ("iron collect+hurdle pins yarn", 80, 0.84)]),
    ("city_night", [("collect+yarn hurdle coins", 65, 1.65), ("kart hurdle collect yarn pins", 50, 1.55),
                    ("colour collect+hurdle", 15, 1.65)]),
    ("city_night", [("collect hurdle+yarn pins+hurdle", 80, 0.88), ("sparkle collect+yarn coins hurdle", 90, 0.88)]),
    ("city_night", [("collect+hurdle yarn coins+yarn", 90, 2.07), ("tailor collect hurdle+yarn pins", 90, 2.07)]),
    ("city_night", [("collect yarn+hurdle coins", 110, 1.72), ("kart coins collect+yarn hurdle pins", 90, 1.5),
                    ("iron collect", 20, 1.72)]),
    ("city_night", [("collect+hurdle yarn+coins hurdle", 110, 1.32), ("colour collect+yarn pins hurdle+yarn", 125, 1.32)]),
    # ---- the winter fair: every kind, long and dense
    ("winter_fair", [("collect hurdle+yarn coins+hurdle", 90, 1.44), ("sparkle collect+yarn pins hurdle", 100, 1.44)]),
    ("winter_fair", [("collect+yarn hurdle coins+yarn", 100, 1.56), ("drag", 12, 1.0),
                     ("tailor coins collect+hurdle yarn pins", 90, 1.35)]),
    ("winter_fair", [("collect hurdle+yarn pins+hurdle coins", 80, 1.62), ("iron collect+yarn hurdle colour", 80, 1.62)]),
    ("winter_fair", [("collect+hurdle yarn coins+yarn hurdle", 150, 1.12), ("sparkle collect+yarn pins+hurdle", 165, 1.12)]),
    ("winter_fair", [("collect yarn+hurdle coins+yarn", 105, 1.69), ("drag", 12, 1.0),
                     ("tailor collect+hurdle pins yarn+hurdle", 105, 1.6)]),
    ("winter_fair", [("collect+yarn hurdle+yarn coins", 90, 1.95), ("iron collect+hurdle colour yarn+hurdle", 90, 1.95),
                     ("sparkle collect+yarn pins+hurdle tailor", 50, 1.95)]),
]
