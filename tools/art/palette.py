"""One palette for every asset: the game's own colours (tools/content/builders.py) and the few
shades only the models use. Change a colour here and run `make art`."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content"))
from builders import COLORS  # noqa: E402

ART = {
    "skin": COLORS["skin"],
    "hair": COLORS["hair"],
    "eye": COLORS["eye"],
    "eyeShine": "#FFFFFF",
    "brow": "#5C3524",
    "mouth": "#D9607A",
    "blush": COLORS["blush"],
    "vest": COLORS["vest"],
    "shoe": "#FF9EC4",
    "sole": "#FFFFFF",
    # Garments: slot 0 of every garment is white in the file and takes the piece's colour from
    # the game (its "cloth" material); these are the fixed accents.
    "cloth": "#FFFFFF",
    "trim": "#FFFFFF",
    "gold": COLORS["gold"],
    "gem": "#8FE3FF",
    "lens": "#3A3350",
    "strap": "#5B4A6E",
    # Track and stage.
    "yarn": COLORS["bump"],
    "yarnDark": "#E0603F",
    "hurdle": COLORS["puddle"],
    "stripe": COLORS["stripe"],
    "post": COLORS["post"],
    "iron": COLORS["iron"],
    "sparkle": COLORS["sparkle"],
    "tailor": COLORS["tailor"],
    # The slots the levels colour (a colour gate's colour, a world's stage and runway) are white in
    # the files, as a garment's cloth is: the renderer's material multiplies the file's colour.
    "color": "#FFFFFF",
    "coin": COLORS["coin"],
    "pin": COLORS["pin"],
    "pinHead": COLORS["pinHead"],
    "runway": "#FFFFFF",
    "runwayEdge": "#FFFFFF",
    "stage": "#FFFFFF",
    "light": COLORS["light"],
    "tree": COLORS["tree"],
    "treeLight": "#8FDDB0",
    "trunk": COLORS["trunk"],
    "petal": "#FFFFFF",
    "flowerPink": COLORS["flowerPink"],
    "flowerYellow": COLORS["flowerYellow"],
    "flowerLilac": COLORS["flowerLilac"],
    "white": "#FFFFFF",
    "glow": "#FFF6FB",
    "grass": COLORS["grass"],
}


# How the levels colour the white slots, for pictures of the props (the park's look).
IN_GAME = {"color": "#FF6FA8", "runway": COLORS["runway"], "runwayEdge": COLORS["runwayEdge"],
           "stage": COLORS["stage"], "petal": COLORS["flowerPink"]}


def rgba(name):
    """The colour as linear floats (glTF base colours are linear); a name or a "#RRGGBB"."""
    h = (name if name.startswith("#") else ART[name]).lstrip("#")
    srgb = [int(h[i:i + 2], 16) / 255 for i in (0, 2, 4)]
    lin = [c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4 for c in srgb]
    return (*lin, 1.0)
