#!/usr/bin/env python3
"""Draws the tools' cursors (resources/cursors/<number>.png) with ImageMagick.

One style for all: 32 x 32, clear, black ink with a white outline so that a
cursor shows on any photo. A tool that places a mark shows a precise cross
whose centre is the hot spot, with a small sign in the lower right corner
that says what a click will do there; a tool that picks what is under it
shows an arrow whose tip is the hot spot. The hot spots are repeated in the
window layer's cursor table (ui/cursor_pictures.cpp), whose test checks
that each one falls on the ink. Run it from the source folder after changing
a cursor; the PNGs are committed.
"""
import subprocess
import sys
from pathlib import Path

SIZE = 32


def ink(width=1, fill="black"):
    return ["-fill", fill, "-stroke", "black", "-strokewidth", str(width)]


def draw(*primitives):
    return ["-draw", " ".join(primitives)]


def text(x, y, label):
    return (["-stroke", "none", "-fill", "black", "-font", "DejaVu-Sans-Bold", "-pointsize", "15"]
            + draw(f"text {x},{y} '{label}'"))


# The marking cross: four arms around a single centre pixel, the hot spot.
CROSS = ink(1) + draw("line 10,1 10,7", "line 10,13 10,19", "line 1,10 7,10", "line 13,10 19,10", "point 10,10")
# The picking arrow, its tip the hot spot.
POINTER = ink(1) + draw("polygon 1,1 1,17 5,13 8,20 10,19 7,12 12,12")


def with_cross(*sign):
    return CROSS + [part for piece in sign for part in piece]


def with_pointer(*sign):
    return POINTER + [part for piece in sign for part in piece]


# Signs in the lower right corner.
NEW = ink(2) + draw("line 24,17 24,29", "line 18,23 30,23")
SAME = ink(1, "none") + draw("rectangle 17,17 22,22", "rectangle 25,25 30,30", "line 22,22 25,25")
REFUSED = ink(2, "none") + draw("circle 24,24 24,30", "line 20,28 28,20")
MERGE = ink(2) + draw("line 18,17 24,23", "line 30,17 24,23", "line 24,23 24,30")
GRID = ink(1) + draw(*[f"rectangle {x},{y} {x + 1},{y + 1}" for x in (18, 24, 30) for y in (18, 24, 30)])
ELLIPSE = ink(1, "none") + draw("ellipse 24,24 7,4 0,360") + ink(1) + draw("rectangle 23,23 25,25")
FRAME = ink(1, "none") + draw("rectangle 17,19 30,29") + ink(1) + draw("polygon 19,27 23,22 27,27")
PATH = ink(2) + draw("line 17,30 30,30", "line 24,30 24,20") + ink(1) + draw("polygon 20,21 24,16 28,21")
AXIS = ink(1) + draw("line 24,16 24,31") + ink(1, "none") + draw("ellipse 24,24 7,3 200,520") \
    + ink(1) + draw("polygon 29,25 32,24 29,22")
DRAG = ink(1) + draw("rectangle 24,23 30,29", "line 16,24 21,24", "line 17,28 21,28")
BASE = ink(1) + draw("polygon 17,29 21,19 30,21 28,30")
PROFILE = ink(2, "none") + draw("bezier 19,30 30,26 17,22 26,16")
MOVE = ink(1) + draw("line 24,16 24,31", "line 16,24 31,24", "polygon 24,15 22,18 26,18",
                     "polygon 24,31 22,28 26,28", "polygon 15,24 18,22 18,26", "polygon 31,24 28,22 28,26")


def counted(label):
    return text(18, 31, label)


def fiducial(x, y):
    # The film frame with the fiducial position the click will mark.
    return ink(1, "none") + draw("rectangle 17,17 30,30") + ink(1) + draw(f"rectangle {x},{y} {x + 2},{y + 2}")


CURSORS = {
    # Point tool: a new point; a further mark of the chosen point; refused
    # where that point has a mark already (also the merge tool's and the
    # wizards' "not here"); a point on the calibration grid.
    209: with_cross(NEW),
    211: with_cross(SAME),
    213: with_cross(REFUSED),
    285: with_cross(GRID),
    # Merge tool: the mark or trace that joins the first one.
    210: with_cross(MERGE),
    # Face, curve and circle tools and the wizards' targets: the number of
    # the corner or point a click locates, "n" for any further one.
    232: with_cross(counted("1")),
    231: with_cross(counted("2")),
    230: with_cross(counted("3")),
    234: with_cross(counted("4")),
    235: with_cross(counted("n")),
    # Circle tool after three points: press at the centre and drag the fit.
    226: with_cross(ELLIPSE),
    # Texture map tool: frame a region of the photo.
    105: with_cross(FRAME),
    # Fiducial tool: the position in the frame, by cursor number.
    281: with_cross(fiducial(18, 18)),
    282: with_cross(fiducial(27, 18)),
    284: with_cross(fiducial(27, 27)),
    283: with_cross(fiducial(18, 27)),
    287: with_cross(fiducial(22, 18)),
    289: with_cross(fiducial(27, 22)),
    286: with_cross(fiducial(22, 27)),
    288: with_cross(fiducial(18, 22)),
    # Extrude and revolve: pick the base or the profile, draw the path or
    # the axis, then take a mark to move it; a mark being dragged.
    290: with_pointer(BASE),
    292: with_pointer(PROFILE),
    291: with_cross(PATH),
    293: with_cross(AXIS),
    348: with_pointer(MOVE),
    320: with_cross(DRAG),
    # Pan tool and the 3D preview: drag the picture or the model.
    212: ink(2) + draw("line 15,4 15,26", "line 4,15 26,15") + ink(1)
    + draw("polygon 15,1 11,6 19,6", "polygon 15,29 11,24 19,24", "polygon 1,15 6,11 6,19", "polygon 29,15 24,11 24,19"),
    # Pick-colour tool: the dropper's tip takes the colour.
    256: ink(2) + draw("line 2,29 9,22") + ink(4) + draw("line 9,22 19,12") + ink(2) + draw("line 15,9 22,16")
    + ink(1) + draw("circle 23,8 23,12"),
    # Zoom tool: the lens's centre.
    356: ink(2, "none") + draw("circle 12,12 12,20") + ink(4) + draw("line 18,18 28,28")
    + ink(1) + draw("line 12,8 12,16", "line 8,12 16,12"),
}


def render(path, commands):
    # Ink without smoothing, then a white rim one pixel wide around it.
    subprocess.run(["convert", "-size", f"{SIZE}x{SIZE}", "xc:none", "+antialias", *commands,
                    "(", "+clone", "-channel", "RGB", "-fill", "white", "-colorize", "100", "+channel",
                    "-channel", "A", "-morphology", "Dilate", "Square:1", "+channel", ")",
                    "+swap", "-composite", "-strip", str(path)], check=True)


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "resources/cursors")
    out.mkdir(parents=True, exist_ok=True)
    for number, commands in CURSORS.items():
        render(out / f"{number}.png", commands)


if __name__ == "__main__":
    main()
