"""A small Standard MIDI File writer (format 1) for the game's music.

A Song holds a tempo, a meter and a few Parts; a Part is one instrument on one channel and
collects notes as (bar, beat, length in beats, pitch, velocity). Times are in beats from the
start of the loop, so a track script reads like a score.
"""

import struct

TICKS = 480  # per beat

NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note(name):
    """'C4' -> 60, 'F#3' -> 54, 'Bb5' -> 82."""
    pitch = NOTE_NAMES[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        pitch += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + pitch


def chord(root, kind="maj", inversion=0):
    """Pitches of a chord on a root name or number: maj, min, maj7, min7, 7, sus2, sus4, add9."""
    base = note(root) if isinstance(root, str) else root
    steps = {"maj": [0, 4, 7], "min": [0, 3, 7], "maj7": [0, 4, 7, 11], "min7": [0, 3, 7, 10],
             "7": [0, 4, 7, 10], "sus2": [0, 2, 7], "sus4": [0, 5, 7], "add9": [0, 4, 7, 14],
             "min9": [0, 3, 7, 10, 14], "6": [0, 4, 7, 9]}[kind]
    pitches = [base + s for s in steps]
    for _ in range(inversion):
        pitches = pitches[1:] + [pitches[0] + 12]
    return pitches


def transpose(phrase, semitones):
    """A Part.seq text moved by `semitones` (rests stay rests; chords are not transposed)."""
    out = []
    for token in phrase.split():
        pitch, length = token.split("/")
        out.append(token if pitch == "-" else f"{note(pitch) + semitones}/{length}")
    return " ".join(out)


def _varlen(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


class Part:
    def __init__(self, name, channel, program, volume=100, pan=64, reverb=40, chorus=0):
        self.name, self.channel, self.program = name, channel, program
        self.controls = [(7, volume), (10, pan), (91, reverb), (93, chorus)]
        self.notes = []  # (start beat, length beats, pitch, velocity)

    def seq(self, start, text, velocity=90, legato=0.95):
        """Notes one after another from `start`: "A5/.5 -/1 D5+F#5/2" (pitch/beats, - rests,
        + stacks a chord). Returns the beat after the last note."""
        at = start
        for token in text.split():
            pitch, length = token.split("/")
            length = float(length)
            if pitch != "-":
                pitches = [int(p) if p.isdigit() else p for p in pitch.split("+")]
                self.add(at, length * legato, pitches, velocity)
            at += length
        return at

    def add(self, start, length, pitches, velocity=90):
        if isinstance(pitches, (int, str)):
            pitches = [pitches]
        for p in pitches:
            self.notes.append((start, length, note(p) if isinstance(p, str) else p, velocity))
        return self


class Song:
    def __init__(self, bpm, beats_per_bar=4):
        self.bpm, self.beats_per_bar = bpm, beats_per_bar
        self.parts = []

    def part(self, *args, **kwargs):
        p = Part(*args, **kwargs)
        self.parts.append(p)
        return p

    def melody(self, part, phrases, velocity=90, legato=0.95):
        """One phrase (Part.seq text) a bar, from bar 0."""
        for i, phrase in enumerate(phrases):
            part.seq(self.bar(i), phrase, velocity, legato)

    def bar(self, index, beat=0.0):
        """The beat at which bar `index` (from 0) starts, plus `beat`."""
        return index * self.beats_per_bar + beat

    def write(self, path, repeats=1, loop_beats=None):
        """Writes the song, its notes played `repeats` times back to back (loop_beats apart)."""
        tempo = round(60_000_000 / self.bpm)
        head = (b"\x00\xff\x51\x03" + tempo.to_bytes(3, "big")
                + b"\x00\xff\x58\x04" + bytes([self.beats_per_bar, 2, 24, 8]))
        tracks = [head + b"\x00\xff\x2f\x00"]
        for part in self.parts:
            events = []  # (tick, order, bytes): note-offs sort before note-ons at the same tick
            ch = part.channel
            events.append((0, 0, bytes([0xC0 | ch, part.program])))
            for cc, value in part.controls:
                events.append((0, 0, bytes([0xB0 | ch, cc, value])))
            for r in range(repeats):
                offset = r * (loop_beats or 0)
                for start, length, pitch, velocity in part.notes:
                    on = round((start + offset) * TICKS)
                    off = max(on + 1, round((start + offset + length) * TICKS) - 1)
                    events.append((on, 2, bytes([0x90 | ch, pitch, velocity])))
                    events.append((off, 1, bytes([0x80 | ch, pitch, 0])))
            events.sort(key=lambda e: (e[0], e[1]))
            data, now = bytearray(), 0
            for tick, _, message in events:
                data += _varlen(tick - now) + message
                now = tick
            data += b"\x00\xff\x2f\x00"
            tracks.append(bytes(data))
        with open(path, "wb") as f:
            f.write(b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), TICKS))
            for t in tracks:
                f.write(b"MTrk" + struct.pack(">I", len(t)) + t)
