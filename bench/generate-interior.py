#!/usr/bin/env python3
"""Writes a generated interior as an OBJ package folder: interior.obj, interior.mtl and textures/.

A room (floor, four walls, ceiling) furnished with rows of boxes and spheres, about two million
triangles by default over 80 materials, half of them textured. Every face is wound counter-clockwise
as seen from the side its normal points to; the generator checks this for every quad it writes.

    generate-interior.py FOLDER [--triangles N]
"""

import argparse
import math
import os
import struct
import zlib

MATERIALS = 80
TEXTURES = 8


def png(path, width, height, pixel):
    """A truecolour PNG of pixel(x, y) -> (r, g, b)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(bytes(rows), 6)))
        out.write(chunk(b"IEND", b""))


def write_textures(folder):
    os.makedirs(os.path.join(folder, "textures"), exist_ok=True)
    for t in range(TEXTURES):
        base = ((60 + 23 * t) % 200 + 40, (120 + 37 * t) % 200 + 40, (200 + 53 * t) % 200 + 40)

        def pixel(x, y, t=t, base=base):
            if t % 3 == 0:  # checker
                shade = 1.0 if (x // 32 + y // 32) % 2 else 0.7
            elif t % 3 == 1:  # planks
                shade = 0.75 + 0.25 * math.sin(y / 9.0 + (x // 64) * 1.7) * math.sin(x / 41.0)
            else:  # tiles with grout
                shade = 0.55 if x % 64 < 3 or y % 64 < 3 else 0.95
            return bytes(min(255, int(c * shade)) for c in base)

        png(os.path.join(folder, "textures", "texture_%d.png" % t), 256, 256, pixel)


def write_materials(folder):
    with open(os.path.join(folder, "interior.mtl"), "w") as mtl:
        for m in range(MATERIALS):
            mtl.write("newmtl material_%02d\n" % m)
            mtl.write("Kd %.3f %.3f %.3f\n" % (0.3 + 0.6 * (m % 7) / 6, 0.3 + 0.6 * (m % 5) / 4, 0.3 + 0.6 * (m % 3) / 2))
            mtl.write("Ns %d\nPr %.2f\nPm %.2f\n" % (10 + m, 0.2 + 0.7 * (m % 4) / 3, 1.0 if m % 10 == 9 else 0.0))
            if m % 2 == 0:
                mtl.write("map_Kd textures/texture_%d.png\n" % (m // 2 % TEXTURES))
            mtl.write("\n")


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


class Mesh:
    """Vertices (position, texture coordinate, normal) and faces (triangles and quads) of vertex
    indices, wound counter-clockwise as seen from their normals."""

    def __init__(self):
        self.vertices = []
        self.quads = []  # faces of 3 or 4 corners

    def add_triangle(self, triangle):
        a, b, c = (self.vertices[i] for i in triangle)
        normal = tuple(a[2][k] + b[2][k] + c[2][k] for k in range(3))
        if dot(cross(sub(b[0], a[0]), sub(c[0], a[0])), normal) < 0:
            triangle = (triangle[0], triangle[2], triangle[1])
            a, b, c = (self.vertices[i] for i in triangle)
        assert dot(cross(sub(b[0], a[0]), sub(c[0], a[0])), normal) > 0
        self.quads.append(triangle)

    def add_quad(self, quad):
        a, b, c, d = (self.vertices[i] for i in quad)
        normal = tuple(a[2][k] + b[2][k] + c[2][k] + d[2][k] for k in range(3))
        # The quad's two triangles (a b c) and (a c d) must both face the normals.
        if dot(cross(sub(b[0], a[0]), sub(c[0], a[0])), normal) < 0:
            quad = (quad[0], quad[3], quad[2], quad[1])
            a, b, c, d = (self.vertices[i] for i in quad)
        assert dot(cross(sub(b[0], a[0]), sub(c[0], a[0])), normal) > 0
        assert dot(cross(sub(c[0], a[0]), sub(d[0], a[0])), normal) > 0
        self.quads.append(quad)

    def grid(self, origin, u, v, nu, nv, normal, repeat=1.0):
        """A plane origin + s u + t v subdivided into nu x nv quads, facing `normal`."""
        first = len(self.vertices)
        for j in range(nv + 1):
            for i in range(nu + 1):
                s, t = i / nu, j / nv
                p = tuple(origin[k] + s * u[k] + t * v[k] for k in range(3))
                self.vertices.append((p, (s * repeat, t * repeat), normal))
        for j in range(nv):
            for i in range(nu):
                a = first + j * (nu + 1) + i
                self.add_quad((a, a + 1, a + nu + 2, a + nu + 1))


def box(n):
    """A unit cube centred on the origin, each side n x n quads, normals outwards."""
    mesh = Mesh()
    for axis in range(3):
        for sign in (-1, 1):
            normal = [0.0, 0.0, 0.0]
            normal[axis] = float(sign)
            u = [0.0, 0.0, 0.0]
            v = [0.0, 0.0, 0.0]
            u[(axis + 1) % 3] = 1.0
            v[(axis + 2) % 3] = 1.0
            origin = [-0.5, -0.5, -0.5]
            origin[axis] = 0.5 * sign
            mesh.grid(tuple(origin), tuple(u), tuple(v), n, n, tuple(normal))
    return mesh


def sphere(segments, rings):
    """A unit sphere (radius 0.5) centred on the origin, normals outwards."""
    mesh = Mesh()
    for r in range(rings + 1):
        phi = math.pi * r / rings
        for s in range(segments + 1):
            theta = 2 * math.pi * s / segments
            n = (math.sin(phi) * math.cos(theta), math.cos(phi), math.sin(phi) * math.sin(theta))
            mesh.vertices.append((tuple(0.5 * c for c in n), (s / segments, r / rings), n))
    for r in range(rings):
        for s in range(segments):
            a = r * (segments + 1) + s
            if r == 0:  # the quads at the poles collapse to triangles
                mesh.add_triangle((a, a + segments + 2, a + segments + 1))
            elif r == rings - 1:
                mesh.add_triangle((a, a + 1, a + segments + 1))
            else:
                mesh.add_quad((a, a + 1, a + segments + 2, a + segments + 1))
    return mesh


class Writer:
    def __init__(self, path):
        self.out = open(path, "w", buffering=1 << 20)
        self.count = 0  # vertices written
        self.triangles = 0
        self.out.write("mtllib interior.mtl\n")

    def object(self, name, mesh, offset, scale, material, texture_scale=1.0):
        out = self.out
        out.write("o %s\nusemtl material_%02d\n" % (name, material))
        lines = []
        for p, t, n in mesh.vertices:
            lines.append("v %.4f %.4f %.4f\nvt %.4f %.4f\nvn %.4f %.4f %.4f\n" % (
                offset[0] + p[0] * scale[0], offset[1] + p[1] * scale[1], offset[2] + p[2] * scale[2],
                t[0] * texture_scale, t[1] * texture_scale, n[0], n[1], n[2]))
        out.write("".join(lines))
        base = self.count + 1
        faces = []
        for face in mesh.quads:
            faces.append("f" + "".join(" %d/%d/%d" % (base + i, base + i, base + i) for i in face) + "\n")
        out.write("".join(faces))
        self.count += len(mesh.vertices)
        self.triangles += sum(len(face) - 2 for face in mesh.quads)

    def close(self):
        self.out.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folder")
    parser.add_argument("--triangles", type=int, default=2_000_000)
    args = parser.parse_args()
    os.makedirs(args.folder, exist_ok=True)
    write_textures(args.folder)
    write_materials(args.folder)

    width, depth, height = 24.0, 16.0, 3.0
    writer = Writer(os.path.join(args.folder, "interior.obj"))
    room = [
        ("floor", (-width / 2, 0, depth / 2), (width, 0, 0), (0, 0, -depth), (0, 1, 0)),
        ("ceiling", (-width / 2, height, -depth / 2), (width, 0, 0), (0, 0, depth), (0, -1, 0)),
        ("north_wall", (-width / 2, 0, -depth / 2), (width, 0, 0), (0, height, 0), (0, 0, 1)),
        ("south_wall", (width / 2, 0, depth / 2), (-width, 0, 0), (0, height, 0), (0, 0, -1)),
        ("west_wall", (-width / 2, 0, depth / 2), (0, 0, -depth), (0, height, 0), (1, 0, 0)),
        ("east_wall", (width / 2, 0, -depth / 2), (0, 0, depth), (0, height, 0), (-1, 0, 0)),
    ]
    # The room takes about 5 % of the triangles, the furniture the rest.
    rows = max(2, int(math.sqrt(args.triangles * 0.05 / len(room) / 2 / 1.5)))
    for k, (name, origin, u, v, normal) in enumerate(room):
        mesh = Mesh()
        mesh.grid(origin, u, v, int(rows * 1.5), rows, normal, repeat=8.0)
        writer.object(name, mesh, (0, 0, 0), (1, 1, 1), k)

    pieces = [box(14), sphere(40, 26)]
    per_piece = sum(len(face) - 2 for p in pieces for face in p.quads) / len(pieces)
    count = max(1, int((args.triangles - writer.triangles) / per_piece))
    columns = max(1, int(math.sqrt(count * width / depth)))
    for i in range(count):
        column, row = i % columns, i // columns
        rows = (count + columns - 1) // columns
        x = -width / 2 + (column + 0.5) * width / columns
        z = -depth / 2 + (row + 0.5) * depth / rows
        size = 0.6 * min(width / columns, depth / rows)
        mesh = pieces[i % 2]
        lift = size / 2 if i % 2 else size * 0.4
        scale = (size, size, size) if i % 2 else (size, size * 0.8, size)
        writer.object("piece_%d" % i, mesh, (x, lift, z), scale, len(room) + i % (MATERIALS - len(room)))
    writer.close()
    print("%s: %d triangles, %d vertices, %d materials" % (
        os.path.join(args.folder, "interior.obj"), writer.triangles, writer.count, MATERIALS))


if __name__ == "__main__":
    main()
