"""A batch run pictures the view of a shipped document: the program runs without any display on
a copy of the document, writes the pictures the script names and exits 0; the pictures are read
here by a reader of our own (zlib for PNG, the bitmap header by hand) and measured against the
document's own numbers. A picture that cannot be drawn or written fails its line and the run.

    view_picture_journey.py HULVANE STATIONS.geo SHIP.geo COMMANDS_FOLDER WORKDIR
"""
import os
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
import zlib

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(hulvane, workdir, document, commands):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    done = subprocess.run([hulvane, os.path.basename(document), "--script", os.path.basename(commands)],
                          cwd=workdir, capture_output=True, text=True, timeout=300, env=env)
    return done.returncode, done.stdout.splitlines(), done.stdout + done.stderr


def read_png(path):
    """Width, height and rows of (r, g, b) of an 8-bit grey or colour PNG, unfiltered by hand."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "no PNG signature"
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        assert zlib.crc32(kind + body) == struct.unpack(">I", data[at + 8 + length:at + 12 + length])[0], "bad CRC"
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and interlace == 0 and colour in (0, 2), f"unexpected PNG kind {header}"
    channels = 1 if colour == 0 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:(x + 1) * channels]) * (3 if channels == 1 else 1)
                     for x in range(width)])
        previous = line
    return width, height, rows


def read_tiff(path):
    """Width, height and rows of (r, g, b) of an uncompressed 8-bit grey or RGB TIFF, by its tags."""
    data = open(path, "rb").read()
    order = {b"II": "<", b"MM": ">"}[data[:2]]
    assert struct.unpack(order + "H", data[2:4])[0] == 42, "no TIFF signature"
    at = struct.unpack(order + "I", data[4:8])[0]
    count = struct.unpack(order + "H", data[at:at + 2])[0]
    tags = {}
    for i in range(count):
        tag, kind, n, value = struct.unpack(order + "HHII", data[at + 2 + 12 * i:at + 14 + 12 * i])
        size = {3: 2, 4: 4}.get(kind, 1)
        if n * size <= 4:
            raw = data[at + 10 + 12 * i:at + 10 + 12 * i + n * size]
        else:
            raw = data[value:value + n * size]
        fmt = {3: "H", 4: "I"}.get(kind, "B")
        tags[tag] = list(struct.unpack(order + fmt * n, raw))
    width, height = tags[256][0], tags[257][0]
    assert tags.get(259, [1])[0] == 1, "compressed TIFF"
    assert all(b == 8 for b in tags.get(258, [8])), f"bits per sample {tags.get(258)}"
    channels = tags.get(277, [1])[0]
    pixels = b"".join(data[o:o + n] for o, n in zip(tags[273], tags[279]))
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            p = pixels[(y * width + x) * channels:(y * width + x + 1) * channels]
            row.append(tuple(p[:3]) if channels >= 3 else (p[0], p[0], p[0]))
        rows.append(row)
    return width, height, rows


def bmp_size(path):
    data = open(path, "rb").read()
    assert data[:2] == b"BM", "no bitmap signature"
    width, height = struct.unpack("<ii", data[18:26])
    return width, abs(height), len(data)


def station_columns(rows, ink):
    """Groups of neighbouring columns holding a run of more than 20 pixels of the drawing colour:
    each group's centre column and the top and bottom rows of its longest run."""
    runs = []
    for x in range(len(rows[0])):
        best, start = (0, 0, 0), None
        for y, row in enumerate(rows + [None]):
            if row is not None and row[x] == ink:
                start = y if start is None else start
            elif start is not None:
                best = max(best, (y - start, start, y - 1))
                start = None
        runs.append(best)
    groups, current = [], []
    for x, (length, top, bottom) in enumerate(runs):
        if length > 20:
            current.append((x, top, bottom))
        elif current:
            groups.append(current)
            current = []
    if current:
        groups.append(current)
    return [(sum(x for x, _, _ in g) / len(g), min(t for _, t, _ in g), max(b for _, _, b in g)) for g in groups]


def svg_strokes(path):
    """The picture's size from its view box and its vertical polylines as (x, top, bottom)."""
    root = ElementTree.parse(path).getroot()
    size = tuple(int(float(v)) for v in root.get("viewBox").split()[2:])
    strokes = []
    for line in root.iter("{http://www.w3.org/2000/svg}polyline"):
        points = [tuple(float(c) for c in p.split(",")) for p in line.get("points").split()]
        xs = {x for x, _ in points}
        ys = [y for _, y in points]
        if len(xs) == 1 and max(ys) - min(ys) > 10:
            strokes.append((xs.pop(), min(ys), max(ys)))
    return size, sorted(strokes)


def main():
    hulvane, stations, ship, commands, workdir = sys.argv[1:6]
    shutil.rmtree(workdir, ignore_errors=True)
    os.makedirs(workdir)
    for f in (stations, ship):
        shutil.copy(f, workdir)
    for f in ("pictures.cmd", "bad_size.cmd", "bad_type.cmd", "ship.cmd"):
        shutil.copy(os.path.join(commands, f), workdir)

    # The stations of the documentation's example, pictured twice and once through the menu form.
    code, lines, console = run(hulvane, workdir, stations, os.path.join(workdir, "pictures.cmd"))
    check(code == 0, f"pictures: exit code {code}\n{console}")
    check(not any(l.startswith(("Error", "Warning")) for l in lines), f"pictures: a failure reported\n{console}")
    check("Export Windows Bitmap: no file chosen, nothing done" in lines,
          f"pictures: the menu form without a display does not say that no file was chosen\n{console}")
    png = os.path.join(workdir, "stations.png")
    check(os.path.isfile(png) and os.path.getsize(png) > 0, "stations.png was not written")
    if os.path.isfile(png):
        width, height, rows = read_png(png)
        check((width, height) == (640, 480), f"stations.png is {width} x {height}, not 640 x 480")
        background = rows[0][width - 1]
        ink = (255, 255, 255)  # the settings' drawing colour
        check(background != ink, "the background is drawn in the drawing colour")
        inked = sum(1 for row in rows for p in row if p == ink)
        check(inked > 100, f"only {inked} pixels show the stations")
        # The document's three stations stand at X = 0, 5 and 10, from Y = 0 to 1.5, 2.0 and 1.5;
        # the view looks down on them in parallel projection, so they are vertical strokes, equally
        # spaced from one row (Y = 0) up to 1.5, 2.0 and 1.5 metres at the scale their spacing gives.
        # (The axis icon stands at the origin, so the first stroke's foot is not measured.)
        columns = station_columns(rows, ink)
        check(len(columns) == 3, f"{len(columns)} station strokes, not 3: {columns}")
        if len(columns) == 3:
            (x1, top1, _), (x2, top2, foot), (x3, top3, foot3) = columns
            check(abs((x2 - x1) - (x3 - x2)) <= 1.5, f"stations at x = {x1}, {x2}, {x3} are not equally spaced")
            check(abs(foot3 - foot) <= 1, f"the stations' feet are at rows {foot} and {foot3}")
            scale = (x3 - x1) / 10.0  # pixels per metre along X
            for name, top, y in (("first", top1, 1.5), ("middle", top2, 2.0), ("last", top3, 1.5)):
                check(abs((foot - top) - y * scale) <= 2,
                      f"the {name} station rises {foot - top} pixels, not {y * scale:.1f}")
        # The same view as TIFF, through Qt's image plugin in a run without a display: pixel for
        # pixel the PNG's picture.
        tif = os.path.join(workdir, "stations.tif")
        check(os.path.isfile(tif), "stations.tif was not written")
        if os.path.isfile(tif):
            tiff_width, tiff_height, tiff_rows = read_tiff(tif)
            check((tiff_width, tiff_height) == (640, 480), f"stations.tif is {tiff_width} x {tiff_height}")
            check(tiff_rows == rows, "stations.tif does not hold the picture of stations.png")
    check("Export Windows Metafile: no file chosen, nothing done" in lines,
          f"pictures: the vector picture's menu form does not say that no file was chosen\n{console}")
    # The same view as vector drawing: the view of 320 x 240 pixels on an SVG picture of twice that
    # size, the three stations as vertical strokes measured as in the bitmap.
    svg = os.path.join(workdir, "stations.svg")
    check(os.path.isfile(svg), "stations.svg was not written")
    if os.path.isfile(svg):
        size, strokes = svg_strokes(svg)
        check(size == (640, 480), f"stations.svg is {size}, not 640 x 480")
        check(len(strokes) == 3, f"{len(strokes)} vertical strokes in stations.svg, not 3: {strokes}")
        if len(strokes) == 3:
            (x1, top1, foot1), (x2, top2, foot2), (x3, top3, foot3) = strokes
            check(abs((x2 - x1) - (x3 - x2)) <= 1, f"SVG stations at x = {x1}, {x2}, {x3} are not equally spaced")
            scale = (x3 - x1) / 10.0
            for name, top, foot, y in (("first", top1, foot1, 1.5), ("middle", top2, foot2, 2.0),
                                       ("last", top3, foot3, 1.5)):
                check(abs((foot - top) - y * scale) <= 2,
                      f"the {name} SVG station rises {foot - top}, not {y * scale:.1f}")
    bmp = os.path.join(workdir, "stations.bmp")
    check(os.path.isfile(bmp), "stations.bmp was not written")
    if os.path.isfile(bmp):
        width, height, size = bmp_size(bmp)
        check((width, height) == (800, 600), f"stations.bmp is {width} x {height}, not the batch's 800 x 600")

    # The shipped ship at the batch's own size: its hull drawn over the background.
    code, lines, console = run(hulvane, workdir, ship, os.path.join(workdir, "ship.cmd"))
    check(code == 0, f"ship: exit code {code}\n{console}")
    png = os.path.join(workdir, "ship.png")
    check(os.path.isfile(png), "ship.png was not written")
    if os.path.isfile(png):
        width, height, rows = read_png(png)
        check((width, height) == (800, 600), f"ship.png is {width} x {height}, not 800 x 600")
        inked = [x for row in rows for x, p in enumerate(row) if p == (255, 255, 255)]
        check(len(inked) > 500, f"only {len(inked)} pixels show the ship")
        # Zoomed to everything: the hull, 90 m long and far longer than broad, spans most of the width.
        if inked:
            check(max(inked) - min(inked) > 0.6 * width, f"the ship spans only x = {min(inked)}..{max(inked)}")

    # A picture that cannot be drawn or has no picture type: the line fails, nothing is written.
    for commands_file, wanted, written in (("bad_size.cmd", "640 x 0 pixels cannot be drawn", "huge.png"),
                                           ("bad_type.cmd", "Unknown picture file type", "view.xyz")):
        code, lines, console = run(hulvane, workdir, stations, os.path.join(workdir, commands_file))
        check(code == 1, f"{commands_file}: exit code {code}, expected 1\n{console}")
        check(any(l.startswith("Error: ") and wanted in l and "Line 1" in l for l in lines),
              f"{commands_file}: no error line naming '{wanted}' and the line\n{console}")
        check(not os.path.exists(os.path.join(workdir, written)), f"{commands_file}: {written} was written")

    if failures:
        sys.exit("\n".join(failures))
    print("pictures checked")


if __name__ == "__main__":
    main()
