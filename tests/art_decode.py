"""Reads the .bmp files of one folder with PIL, a decoder of its own, and
prints what the tests check, one line per bitmap:

  ID mode=P size=WxH compression=C height_field=H bbox=L,T,R,B corners=N transparent=N

bbox holds the first and last drawn column and row (all -1 when nothing is
drawn), corners the number of the four corner pixels that are transparent.
A pixel is transparent when its palette colour is pure black. Further
arguments ID@X,Y ask for one pixel each:

  pixel ID X Y R G B
"""
import os
import struct
import sys

from PIL import Image


def main():
    folder = sys.argv[1]
    images = {}
    for name in sorted(os.listdir(folder)):
        if not name.lower().endswith(".bmp"):
            continue
        ident = name[:-4]
        path = os.path.join(folder, name)
        with open(path, "rb") as f:
            raw = f.read(54)
        height_field = struct.unpack_from("<i", raw, 22)[0]
        image = Image.open(path)
        image.load()
        images[ident] = image
        rgb = image.convert("RGB")
        width, height = image.size
        pixels = rgb.load()
        drawn = [(x, y) for y in range(height) for x in range(width) if pixels[x, y] != (0, 0, 0)]
        if drawn:
            xs = [x for x, _ in drawn]
            ys = [y for _, y in drawn]
            bbox = (min(xs), min(ys), max(xs), max(ys))
        else:
            bbox = (-1, -1, -1, -1)
        corners = sum(pixels[x, y] == (0, 0, 0) for x in (0, width - 1) for y in (0, height - 1))
        print(f"{ident} mode={image.mode} size={width}x{height} "
              f"compression={image.info.get('compression', -1)} height_field={height_field} "
              f"bbox={bbox[0]},{bbox[1]},{bbox[2]},{bbox[3]} corners={corners} "
              f"transparent={width * height - len(drawn)}")
    for query in sys.argv[2:]:
        ident, point = query.split("@")
        x, y = (int(v) for v in point.split(","))
        r, g, b = images[ident].convert("RGB").getpixel((x, y))
        print(f"pixel {ident} {x} {y} {r} {g} {b}")


if __name__ == "__main__":
    main()
