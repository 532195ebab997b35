/*
 * Builds the text of a Wavefront OBJ file in memory, quad by quad. Flat faces, boxes, beams and
 * cylinders all reduce to quad, which appends four vertices and one face line to text_ and moves
 * count_ on. The constructor writes the header that names the material library. Call object before
 * the shapes that belong to it, since a quad falls under the object and material named last. The
 * caller fetches the finished text through text().
 */
#pragma once

#include <QByteArray>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cmath>
#include <numbers>
#include <optional>

// Writes OBJ objects of quads with explicit normals and texture coordinates in metres.
class ObjBuilder {
public:
    using vec2 = glm::vec2;
    using vec3 = glm::vec3;

    ObjBuilder(const QByteArray &title, const QByteArray &library)
    {
        text_ = "# " + title + "\nmtllib " + library + "\n";
    }

    void object(const QByteArray &name, const QByteArray &material)
    {
        text_ += "o " + name + "\nusemtl " + material + "\n";
    }

    // Each corner gets its own position, texture coordinate and normal, even where quads meet, so
    // one running number serves all three lists. OBJ counts from 1 over the whole file, not per
    // object: the first quad writes f 1/1/1 2/2/2 3/3/3 4/4/4, the second starts at 5/5/5.
    void quad(const vec3 (&p)[4], const vec3 (&n)[4], const vec2 (&uv)[4], std::optional<vec3> colour = {})
    {
        QByteArray face = "f";
        for (int i = 0; i < 4; ++i) {
            text_ += "v " + number(p[i].x) + " " + number(p[i].y) + " " + number(p[i].z);
            if (colour)
                text_ += " " + number(colour->r) + " " + number(colour->g) + " " + number(colour->b);
            text_ += "\nvt " + number(uv[i].x) + " " + number(uv[i].y) + "\nvn " + number(n[i].x) + " " + number(n[i].y)
                     + " " + number(n[i].z) + "\n";
            ++count_;
            face += " " + QByteArray::number(count_) + "/" + QByteArray::number(count_) + "/"
                    + QByteArray::number(count_);
        }
        text_ += face + "\n";
    }

    // A flat face from corner o along edges a then b (counter-clockwise seen from a x b); texture
    // coordinates follow the face in world metres divided by tile.
    void face(vec3 o, vec3 a, vec3 b, float tile, std::optional<vec3> colour = {})
    {
        // a and b must be non-zero and not parallel, or normalising divides by zero.
        const vec3 n = glm::normalize(glm::cross(a, b));
        const vec3 ua = glm::normalize(a), ub = glm::normalize(b);
        const vec3 p[4] = {o, o + a, o + a + b, o + b};
        vec2 uv[4];
        // Projecting the world position, not the offset from o, lets neighbouring faces with the
        // same edge directions continue one texture. With tile 2, a corner 3 m along ua gets u =
        // 1.5.
        for (int i = 0; i < 4; ++i)
            uv[i] = vec2(glm::dot(p[i], ua), glm::dot(p[i], ub)) / tile;
        quad(p, {n, n, n, n}, uv, colour);
    }

    // A flat face whose texture covers it once (a picture, a rug).
    void picture(vec3 o, vec3 a, vec3 b)
    {
        const vec3 n = glm::normalize(glm::cross(a, b));
        quad({o, o + a, o + a + b, o + b}, {n, n, n, n}, {vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 1)});
    }

    // A box in the frame (origin, x, y, z: orthonormal, right-handed) between lo and hi.
    void box(vec3 lo, vec3 hi, float tile = 1, std::optional<vec3> colour = {}, vec3 origin = vec3(0),
             vec3 x = {1, 0, 0}, vec3 y = {0, 1, 0}, vec3 z = {0, 0, 1})
    {
        const vec3 s = hi - lo;
        const auto at = [&](float px, float py, float pz) { return origin + x * px + y * py + z * pz; };
        // The two edges are ordered so that their cross product points out of the box: here -z x y
        // = +x. This holds only in a right-handed frame.
        face(at(hi.x, lo.y, hi.z), -z * s.z, y * s.y, tile, colour);
        face(at(lo.x, lo.y, lo.z), z * s.z, y * s.y, tile, colour);
        face(at(lo.x, hi.y, hi.z), x * s.x, -z * s.z, tile, colour);
        face(at(lo.x, lo.y, lo.z), x * s.x, z * s.z, tile, colour);
        face(at(lo.x, lo.y, hi.z), x * s.x, y * s.y, tile, colour);
        face(at(hi.x, lo.y, lo.z), -x * s.x, y * s.y, tile, colour);
    }

    // A square beam of width w between two points.
    void beam(vec3 a, vec3 b, float w)
    {
        const vec3 d = glm::normalize(b - a);
        // A nearly vertical beam is almost parallel to the y axis, where that cross product
        // shrinks towards zero, so the x axis takes its place.
        const vec3 side = glm::normalize(std::abs(d.y) > 0.99f ? glm::cross(d, vec3(1, 0, 0))
                                                               : glm::cross(d, vec3(0, 1, 0)));
        const vec3 up = glm::cross(side, d);
        // The beam is a box along its own x axis, starting at a, with d, up and side as its
        // right-handed frame.
        box({0, -w / 2, -w / 2}, {glm::length(b - a), w / 2, w / 2}, 1, {}, a, d, up, side);
    }

    // An upright cylinder from base up by h, with smooth sides and both caps.
    void cylinder(vec3 base, float radius, float h, int segments = 24)
    {
        for (int i = 0; i < segments; ++i) {
            const float step = 2 * std::numbers::pi_v<float> / float(segments);
            const float a0 = step * float(i), a1 = step * float(i + 1);
            // Angles start at +z and turn towards +x. Neighbouring segments use the same normal on
            // their common edge, which makes the side look round.
            const vec3 n0(std::sin(a0), 0, std::cos(a0)), n1(std::sin(a1), 0, std::cos(a1));
            const vec3 p[4] = {base + n0 * radius, base + n1 * radius, base + n1 * radius + vec3(0, h, 0),
                               base + n0 * radius + vec3(0, h, 0)};
            const float u0 = float(i) / float(segments), u1 = float(i + 1) / float(segments);
            quad(p, {n0, n1, n1, n0}, {vec2(u0, 0), vec2(u1, 0), vec2(u1, 1), vec2(u0, 1)});
            const vec3 top = base + vec3(0, h, 0);
            // A cap slice is a triangle written as a quad with the centre given twice, since quad
            // takes four corners.
            const vec3 capTop[4] = {top, top, top + n1 * radius, top + n0 * radius};
            const vec3 upN(0, 1, 0), downN(0, -1, 0);
            quad(capTop, {upN, upN, upN, upN},
                 {vec2(0.5f), vec2(0.5f), vec2(0.5f) + vec2(n1.x, n1.z) * 0.5f, vec2(0.5f) + vec2(n0.x, n0.z) * 0.5f});
            const vec3 capBottom[4] = {base, base + n0 * radius, base + n1 * radius, base};
            quad(capBottom, {downN, downN, downN, downN},
                 {vec2(0.5f), vec2(0.5f) + vec2(n0.x, n0.z) * 0.5f, vec2(0.5f) + vec2(n1.x, n1.z) * 0.5f, vec2(0.5f)});
        }
    }

    const QByteArray &text() const { return text_; }

private:
    // Fixed notation keeps exponents out of the file; four decimals resolve 0.1 mm.
    static QByteArray number(float value) { return QByteArray::number(double(value), 'f', 4); }

    QByteArray text_;
    int count_ = 0;
};
