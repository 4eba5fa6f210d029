#!/usr/bin/env python3
"""Writes the shipped game under content/: materials, clips, the runner and finish-model figures,
the two dress templates, five level templates and the level scene with its interface.

Run it from anywhere: `python3 tools/content/generate.py`, then `seamline check` the files.
The output is checked in; this program is how it is made and changed. `--check` writes into a
scratch folder instead and fails, naming the files, when content/ differs from what it wrote. The modules form one
direction: scene (JSON primitives) <- builders (look, clips, figure, garments) <- levels and
main_scene <- this entry point.
"""

import filecmp
import os
import random
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
import builders  # noqa: E402
import levels  # noqa: E402
import main_scene  # noqa: E402
import scene  # noqa: E402
from scene import CONTENT  # noqa: E402

# What this program writes under content/; content/sounds and content/models come from
# tools/sound and tools/art.
GENERATED = ("materials", "clips", "templates", "scenes", "textures", "sprites", "mixers")


def clear_generated():
    for sub in GENERATED:
        shutil.rmtree(scene.out_path(sub), ignore_errors=True)


def generate():
    clear_generated()
    random.seed(20261224)
    builders.materials()
    builders.sprites()
    builders.figure_clips()
    for category in builders.CATEGORIES:
        builders.dress_template(category)
    main_scene.write_scene(levels.write_all())


def files_under(root):
    found = {"project.json"} if os.path.exists(os.path.join(root, "project.json")) else set()
    for sub in GENERATED:
        for folder, _, names in os.walk(os.path.join(root, sub)):
            found |= {os.path.relpath(os.path.join(folder, n), root) for n in names}
    return found


def differences(written, committed):
    """Files missing from, left over in or different in `committed`, against `written`."""
    mine, theirs = files_under(written), files_under(committed)
    faults = [f"missing: {f}" for f in sorted(mine - theirs)]
    faults += [f"not written by the generator: {f}" for f in sorted(theirs - mine)]
    faults += [f"differs: {f}" for f in sorted(mine & theirs)
               if not filecmp.cmp(os.path.join(written, f), os.path.join(committed, f), shallow=False)]
    return faults


def main(argv):
    if argv[1:] == ["--check"]:
        with tempfile.TemporaryDirectory() as scratch:
            scene.OUT[0] = scratch
            generate()
            faults = differences(scratch, CONTENT)
        for fault in faults:
            print(f"content/{fault.split(': ', 1)[1]}: {fault.split(': ', 1)[0]}")
        if faults:
            print("content/ is not what tools/content/generate.py writes: run it and commit the result")
            return 1
        print("content/ is what tools/content/generate.py writes")
        return 0
    if argv[1:]:
        print("usage: generate.py [--check]", file=sys.stderr)
        return 2
    generate()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
