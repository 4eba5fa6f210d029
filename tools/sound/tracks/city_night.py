"""City at night: mellow and swinging, 96 beats a minute in D minor: vibraphone over keys,
a walking bass and brushed ride."""

from midi import Song, chord, note

BARS = 8
SWING = 2 / 3  # the off-beat eighth falls two thirds into the beat


def song():
    s = Song(96)
    vibes = s.part("Vibes", 0, 11, volume=85, pan=72, reverb=70)
    keys = s.part("Keys", 1, 4, volume=75, pan=50, reverb=60)
    strings = s.part("Strings", 2, 49, volume=45, pan=64, reverb=90)
    bass = s.part("Bass", 3, 32, volume=100, pan=64, reverb=20)
    drums = s.part("Drums", 9, 0, volume=80, reverb=40)

    melody = ["A4/.67 C5/.33 F5/1 E5/.67 D5/.33 C5/1", "B4/1.5 D5/.5 F5/1 -/1",
              "E5/.67 G5/.33 B5/1 A5/.67 G5/.33 E5/1", "C5/1.5 E5/.5 G5/1 -/1",
              "D5/.67 F5/.33 A5/1 C6/1 A5/1", "G5/.67 F5/.33 D5/1 B4/2",
              "G5/.67 E5/.33 D5/.67 C#5/.33 E5/1 G5/1", "F5/3 -/1"]
    s.melody(vibes, melody, velocity=80, legato=0.9)

    harmony = [chord("D3", "min9"), chord("G2", "7"), chord("C3", "maj7"), chord("A2", "min7"),
               chord("D3", "min9"), chord("G2", "7"), chord("E3", "min7"), chord("D3", "min7")]
    walk = ["D2 F2 A2 C3", "G1 B1 D2 F2", "C2 E2 G2 B2", "A1 C2 E2 G2",
            "D2 F2 A2 C3", "G1 B1 D2 F2", "E2 G2 A1 C#2", "D2 A1 D2 C#2"]
    for i in range(BARS):
        voicing = [p + 12 for p in harmony[i][1:]]
        keys.add(s.bar(i), 1.4, voicing, velocity=62)
        keys.add(s.bar(i, 1 + SWING), 0.5, voicing, velocity=52)
        keys.add(s.bar(i, 2.5), 1.4, voicing, velocity=55)
        strings.add(s.bar(i), 3.95, harmony[i][:3], velocity=42)
        for beat, name in enumerate(walk[i].split()):
            bass.add(s.bar(i, beat), 0.9, note(name), velocity=92 if beat == 0 else 80)
        for beat in range(4):
            drums.add(s.bar(i, beat), 0.3, 51, velocity=62)             # ride
            if beat % 2 == 1:
                drums.add(s.bar(i, beat + SWING), 0.2, 51, velocity=48)
                drums.add(s.bar(i, beat), 0.2, 44, velocity=55)         # pedal hat
        drums.add(s.bar(i, 0), 0.2, 36, velocity=70)
        drums.add(s.bar(i, 2 + SWING), 0.2, 36, velocity=55)
        drums.add(s.bar(i, 3), 0.2, 37, velocity=60)                    # side stick
    return s, BARS
