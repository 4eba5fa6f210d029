#!/usr/bin/env python3
"""Writes the shipped game under content/: materials, clips, the runner and finish-model figures,
the two dress templates, five level templates and the level scene with its interface.

Run it from anywhere: `python3 tools/content/generate.py`, then `seamline check` the files.
The output is checked in; this program is how it is made and changed. The modules form one
direction: scene (JSON primitives) <- builders (look, clips, figure, garments) <- levels and
main_scene <- this entry point.
"""

import os
import random
import shutil
import sys

sys.path.insert(0, os.path.dirname(__file__))
import builders  # noqa: E402
import levels  # noqa: E402
import main_scene  # noqa: E402
from scene import CONTENT  # noqa: E402


def clear_generated():
    for sub in ("materials", "clips", "templates", "scenes", "textures", "sprites", "mixers"):
        shutil.rmtree(os.path.join(CONTENT, sub), ignore_errors=True)
    # content/sounds (the files and their clips) is written by tools/sound (make sounds).


def main():
    clear_generated()
    random.seed(20261224)
    builders.materials()
    builders.sprites()
    builders.figure_clips()
    for category in builders.CATEGORIES:
        builders.dress_template(category)
    main_scene.write_scene(levels.write_all())


if __name__ == "__main__":
    main()
