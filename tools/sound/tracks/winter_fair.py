"""Winter fair: a merry waltz for the carousel, three beats a bar at 180 in G major: music box
and celesta over pizzicato strings and tuba, with tambourine jingles."""

from midi import Song, chord, note, transpose

BARS = 16


def song():
    s = Song(180, beats_per_bar=3)
    box = s.part("MusicBox", 0, 10, volume=90, pan=60, reverb=70)
    celesta = s.part("Celesta", 1, 8, volume=65, pan=84, reverb=70)
    pizz = s.part("Pizzicato", 2, 45, volume=80, pan=44, reverb=50)
    tuba = s.part("Tuba", 3, 58, volume=90, pan=64, reverb=30)
    accordion = s.part("Accordion", 4, 21, volume=45, pan=70, reverb=60)
    drums = s.part("Drums", 9, 0, volume=80, reverb=40)

    melody = ["D5/1 G5/1 B5/1", "A5/2 F#5/1", "G5/1 B5/1 D6/1", "E6/2 C6/1",
              "B5/1 A5/1 G5/1", "E5/1 G5/1 B5/1", "A5/1 C#6/1 E6/1", "D6/2 C6/1",
              "B5/1 D6/1 B5/1", "C6/1 E6/1 C6/1", "B5/1 G5/1 D5/1", "E5/1 G5/1 E5/1",
              "C6/2 A5/1", "F#5/1 A5/1 C6/1", "B5/2 A5/1", "G5/2 -/1"]
    s.melody(box, melody, velocity=95, legato=0.9)
    for i in range(8, 16):  # the celesta joins a sixth below in the second half
        celesta.seq(s.bar(i), transpose(melody[i], -9), velocity=55, legato=0.8)

    harmony = ["G", "D7", "G", "C", "G", "Em", "A7", "D7", "G", "C", "G", "Em", "Am", "D7", "G", "G"]
    for i, name in enumerate(harmony):
        kind = "7" if name.endswith("7") else "min" if name.endswith("m") else "maj"
        root = name.rstrip("7m")
        tones = chord(f"{root}3", kind)
        tuba.add(s.bar(i), 0.9, note(f"{root}1") + (12 if root in "GA" else 0), velocity=95)
        for beat in (1, 2):
            pizz.add(s.bar(i, beat), 0.4, tones[1:4] if len(tones) > 3 else tones, velocity=70)
        accordion.add(s.bar(i, 1), 1.8, tones, velocity=45)
        drums.add(s.bar(i), 0.2, 54, velocity=80)          # tambourine on the one
        for beat in (1, 2):
            drums.add(s.bar(i, beat), 0.1, 54, velocity=45)
        if i % 2 == 0:
            drums.add(s.bar(i), 0.5, 81, velocity=55)      # open triangle every other bar
        drums.add(s.bar(i), 0.2, 36, velocity=70)
    return s, BARS

